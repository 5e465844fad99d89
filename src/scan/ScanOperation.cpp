/*
 * Drives one display scan over the link. run() claims the link, fills the view's frame, runs
 * scan() when the link is up, and then shows and returns the outcome. scan() sends the request,
 * and each reply goes to OnScanRecord, which paints the column, marks it in m_came and says
 * whether to acknowledge, stop or fail. cancel() sets a flag and interrupts the link's wait, so
 * the loop sends the cancel byte on its next turn. The outcome's kind starts as BadRecord; the
 * time-out, link-lost, refused, cancelled, done and incomplete exits replace it.
 */
#include "scan/ScanOperation.h"

#include <QElapsedTimer>

#include <algorithm>

#include "link/EventWait.h"

namespace dz {

ScanOperation::ScanOperation(DeviceLink& link, ScanView& view) : m_link(link), m_view(view) {}

ScanOutcome ScanOperation::run()
{
    const DeviceLink::Claim held = m_link.claim(LinkOperation::Scan);
    // Another operation holds the link: the default outcome comes back and nothing is sent or
    // shown.
    if (!held) {
        return ScanOutcome{};
    }
    QElapsedTimer clock;
    clock.start();
    m_view.FillFrame();
    // Cleared so that the previous scan's missing columns and counts do not carry over.
    m_outcome = ScanOutcome{};
    if (m_link.linkUp()) {
        scan();
    } else {
        m_outcome.kind = ScanOutcome::Kind::NoLink;
    }
    m_outcome.elapsedMs = clock.elapsed();
    m_view.setImageVisible(true);
    pumpOnce();
    m_view.showOutcome(m_outcome);
    return m_outcome;
}

void ScanOperation::scan()
{
    m_running = true;
    m_cancelled = false;
    const ScanArea area = m_view.area();
    const ScanRequest request = buildScanRequest(area);
    m_progress = ScanProgress{};
    m_progress.width = area.W;
    // A negative width gives no entries at all.
    m_came.assign(static_cast<std::size_t>(std::max(area.W, 0)), false);
    m_outcome.width = area.W;
    m_outcome.height = area.H;
    show();
    m_view.setImageVisible(false);
    // Record length and rows per column are fixed by H at the start, so a height changed in the
    // view mid-scan does not change how records are read.
    m_columnLength = columnRecordLength(area.H);
    m_rowsPerColumn = area.H;
    m_view.setScanRunning(true);
    // Covers exits that set no kind of their own, such as a Bad record.
    m_outcome.kind = ScanOutcome::Kind::BadRecord;

    Reply answer = m_link.request(request, Reading::Whole);
    const uint8_t ack = scanRequest::kAck;
    for (;;) {
        // Tested before the reply, so a wait cut short by cancel() ends as Cancelled rather than
        // as a time-out or lost link.
        if (m_cancelled) {
            const uint8_t cancel = scanRequest::kCancel;
            m_link.send({&cancel, 1});
            m_outcome.kind = ScanOutcome::Kind::Cancelled;
            break;
        }
        if (!answer.ok()) {
            // Any reply end other than Timeout or LinkLost counts as a bad record.
            m_outcome.kind = answer.end == Reply::End::Timeout    ? ScanOutcome::Kind::Timeout
                             : answer.end == Reply::End::LinkLost ? ScanOutcome::Kind::LinkLost
                                                                  : ScanOutcome::Kind::BadRecord;
            break;
        }
        const Step step = OnScanRecord(answer.payload);
        if (step != Step::Next) {
            break;
        }
        // The counter may still be below zero before any record has set it; the acknowledged count
        // never goes under 0.
        m_progress.acknowledged = std::max(m_progress.counter, 0);
        // The next acknowledgement goes out only after this record has been handled, so at most
        // one is outstanding.
        answer = m_link.request({&ack, 1}, Reading::Whole);
        show();
    }
    m_outcome.columnsIn = m_progress.columnsIn;
    // Every column never received is reported as missing. After a last column, m_came was trimmed
    // to the area's width, so columns beyond a narrowed area are not listed.
    for (std::size_t i = 0; i < m_came.size(); ++i) {
        if (!m_came[i]) {
            m_outcome.missing.push_back(static_cast<int>(i));
        }
    }
    m_view.setScanRunning(false);
    m_running = false;
}

void ScanOperation::cancel()
{
    // Ignored when no scan runs or the link is down; the flag would otherwise stay set with
    // nothing to clear it.
    if (!m_running || !m_link.linkUp()) {
        return;
    }
    m_cancelled = true;
    m_link.interruptWait();
}

ScanOperation::Step ScanOperation::OnScanRecord(std::span<const uint8_t> payload)
{
    const ScanArea area = m_view.area();
    // A height raised since the start paints no more rows than the records carry; the
    // rows below keep what they showed.
    const int rows = std::min(area.H, m_rowsPerColumn);
    // The view's current width goes to the reader along with the record length and rows fixed at
    // the start.
    const ScanRecord record =
        readScanRecord(payload.data(), static_cast<int>(payload.size()), m_columnLength, area.W, rows);
    switch (record.kind) {
        case ScanRecord::Kind::Status:
            // A nonzero status means the receiver refused the scan; the status is kept for the
            // message.
            if (record.status != 0) {
                m_outcome.kind = ScanOutcome::Kind::Refused;
                m_outcome.status = record.status;
                return Step::Failed;
            }
            m_progress.counter = 0;
            show();
            return Step::Next;
        case ScanRecord::Kind::Bad:
            m_outcome.kind = ScanOutcome::Kind::BadRecord;
            return Step::Failed;
        case ScanRecord::Kind::Column:
            break;
    }
    m_view.paintColumn(record.index, record.pixels, record.rows);
    const auto at = static_cast<std::size_t>(record.index);
    if (at >= m_came.size()) {
        m_came.resize(at + 1, false);  // the user widened the area meanwhile
    }
    // A repeated column index is painted again but counted only once.
    if (!m_came[at]) {
        m_came[at] = true;
        ++m_progress.columnsIn;
    }
    // The counter is the next column expected: after column 5 it reads 6.
    m_progress.counter = record.index + 1;
    if (record.last) {
        m_progress.lastCame = true;
        show();
        // The last column ends the scan; it is complete only when no column before it is missing.
        const int width = std::min<int>(area.W, static_cast<int>(m_came.size()));
        const bool whole = std::all_of(m_came.begin(), m_came.begin() + width, [](bool came) { return came; });
        m_outcome.kind = whole ? ScanOutcome::Kind::Done : ScanOutcome::Kind::Incomplete;
        if (m_came.size() > static_cast<std::size_t>(width)) {
            m_came.resize(static_cast<std::size_t>(width));  // columns beyond a narrowed area are not missing
        }
        return Step::Done;
    }
    show();
    return Step::Next;
}

}  // namespace dz
