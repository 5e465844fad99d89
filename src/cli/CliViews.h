#pragma once
// What the window's operations show, as the command line shows it: the progress
// on standard error, the picture in memory, and the outcome kept for the caller,
// who decides the exit status.

#include <QImage>

#include "cli/Progress.h"
#include "scan/ScanView.h"
#include "slots/SlotView.h"
#include "update/UpdateTransfer.h"

namespace dz {

class CliUpdateView final : public UpdateView {
public:
    explicit CliUpdateView(Progress& progress) : m_progress(progress) {}

    void setTransferRunning(bool) override {}
    void showProgress(const UpdateProgress& progress) override;
    void showOutcome(const UpdateOutcome&) override {}

private:
    Progress& m_progress;
    bool m_started = false;
    UpdatePhase m_shown = UpdatePhase::Starting;
};

// The window's 810 × 490 picture, painted as the page paints it, with a black frame.
class CliScanView final : public ScanView {
public:
    CliScanView(Progress& progress, ScanArea area);

    ScanArea area() const override { return m_area; }
    void FillFrame() override;
    void setImageVisible(bool) override {}
    void setScanRunning(bool) override {}
    void showProgress(const ScanProgress& progress) override;
    void paintColumn(int index, const uint8_t* pixels, int rows) override;
    void showOutcome(const ScanOutcome&) override {}

    // The area alone, or the whole picture with its frame.
    QImage picture(bool framed) const;

private:
    Progress& m_progress;
    ScanArea m_area;
    QImage m_picture;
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
