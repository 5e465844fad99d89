/*
 * Adapts the window operations' views to the terminal: progress goes to a shared Progress, and
 * running, visibility and outcome calls are ignored. The scan view paints into a black 810 × 490
 * RGB picture with every column offset by a 5-pixel margin. FillFrame fills a block the size of
 * the area plus that margin on each side, and picture either returns the whole image or crops the
 * area back out.
 */
#include "cli/CliViews.h"

#include <algorithm>

#include "scan/ScanPixels.h"
#include "slots/SlotWording.h"

namespace dz {

namespace {

// A full WVGA area of 800 × 480 plus the margin on both sides gives exactly 810 × 490.
constexpr int kPictureWidth = 810;  // the window's picture, whatever the area
constexpr int kPictureHeight = 490;
constexpr int kMargin = 5;

}  // namespace

void CliUpdateView::showProgress(const UpdateProgress& p)
{
    // The rate and the time left count from the first data block, not from the clearing.
    if (!m_started || (p.phase == UpdatePhase::Sending && m_shown != UpdatePhase::Sending)) {
        m_progress.start(QStringLiteral("update"), p.fileSize, Progress::Unit::Bytes);
        m_started = true;
    }
    m_shown = p.phase;
    switch (p.phase) {
        case UpdatePhase::Starting:
            break;
        case UpdatePhase::Clearing:
            m_progress.note(QStringLiteral("the receiver clears its memory"), static_cast<int>(p.counter / 2));
            break;
        case UpdatePhase::Sending:
            m_progress.update(p.bytesSent);
            break;
    }
}

CliScanView::CliScanView(Progress& progress, ScanArea area)
    : m_progress(progress), m_area(area), m_picture(kPictureWidth, kPictureHeight, QImage::Format_RGB888)
{
    // Black, so whatever the frame and columns do not paint stays black.
    m_picture.fill(Qt::black);
    // The total is the area's width, counted in columns.
    m_progress.start(QStringLiteral("scan"), area.W, Progress::Unit::Columns);
}

void CliScanView::FillFrame()
{
    fillTopLeft(
        PixelRows{m_picture.bits(), m_picture.width(), m_picture.height(), static_cast<int>(m_picture.bytesPerLine())},
        m_area.W + 2 * kMargin, m_area.H + 2 * kMargin, Rgb{});
}

void CliScanView::showProgress(const ScanProgress& progress)
{
    m_progress.update(progress.columnsIn);
}

void CliScanView::paintColumn(int index, const uint8_t* pixels, int rows)
{
    // Column index 0 lands at x 5, row 0 at y 5, inside the frame.
    dz::paintColumn(
        PixelRows{m_picture.bits(), m_picture.width(), m_picture.height(), static_cast<int>(m_picture.bytesPerLine())},
        index + kMargin, kMargin, pixels, rows);
}

QImage CliScanView::picture(bool framed) const
{
    // Unframed: an area of 400 × 240 gives a 400 × 240 copy taken from (5, 5).
    return framed ? m_picture : m_picture.copy(kMargin, kMargin, m_area.W, m_area.H);
}

void CliSlotView::showProgress(const SlotProgress& progress)
{
    // Slot 0 starts a new progress line, named after the phase, with that phase's total.
    if (progress.slot == 0) {
        m_progress.start(slotPhaseName(progress.phase), progress.total, Progress::Unit::Slots);
    }
    m_progress.update(progress.done);
}

void CliSlotView::showBadBlock()
{
    m_progress.note(slotBadBlockForTerminal());
}

}  // namespace dz
