#pragma once
// What the window's operations show, as the command line shows it: the progress
// on standard error, the picture in memory, and the outcome kept for the caller,
// who decides the exit status.

#include <QImage>
#include <QStringList>

#include <vector>

#include "cli/Progress.h"
#include "scan/ScanView.h"
#include "slots/SlotView.h"
#include "update/UpdateTransfer.h"

namespace dz {

class CliUpdateView final : public UpdateView {
public:
    CliUpdateView(Progress& progress, qint64 fileSize);

    void setSendLabel(const QString& text) override;
    void setBytesText(const QString& text) override;
    void setProgress(int percent) override;
    void setTransferRunning(bool) override {}
    void showOutcome(const QString& text) override { m_outcome = text; }

    const QString& outcome() const { return m_outcome; }
    // The receiver took the update: it has begun to clear its memory or to take blocks.
    bool accepted() const { return m_accepted; }

private:
    Progress& m_progress;
    bool m_clearing = false;
    bool m_accepted = false;
    QString m_outcome;
};

// The window's 810 × 490 picture, painted as the page paints it, with a black frame.
class CliScanView final : public ScanView {
public:
    CliScanView(Progress& progress, ScanArea area);

    ScanArea area() const override { return m_area; }
    void FillFrame() override;
    void setImageVisible(bool) override {}
    void setScanRunning(bool) override {}
    void showColumnCounter(const QString& text) override;
    void setProgress(int) override {}
    void paintColumn(int index, const uint8_t* pixels, int rows) override;
    void showMessage(const QString& text) override { m_message = text; }

    const QString& message() const { return m_message; }
    // Columns of the area that never came.
    int missingColumns() const;
    // The area alone, or the whole picture with its frame.
    QImage picture(bool framed) const;

private:
    Progress& m_progress;
    ScanArea m_area;
    QImage m_picture;
    std::vector<bool> m_painted;
    QString m_message;
};

class CliSlotView final : public SlotView {
public:
    explicit CliSlotView(Progress& progress) : m_progress(progress) {}

    void setTransferRunning(bool) override {}
    void showProgress(const SlotProgress& progress) override;
    void showBadBlock() override;

private:
    Progress& m_progress;
};

}  // namespace dz
