#pragma once
// One display scan: the request, then one acknowledgement per column until the
// area's last column has come, a record was wrong, the user cancelled or the
// receiver fell silent. Only one acknowledgement is ever outstanding.
//
//   08 00 00 00 00 20 03 E0 01 00  -> status 0
//   00                             -> column 0
//   00                             -> column 1   ... until column W − 1

#include <cstdint>
#include <span>
#include <vector>

#include "link/DeviceLink.h"
#include "scan/ScanView.h"

namespace dz {

class ScanOperation {
public:
    ScanOperation(DeviceLink& link, ScanView& view);
    ScanOperation(const ScanOperation&) = delete;
    ScanOperation& operator=(const ScanOperation&) = delete;

    // Runs the whole scan and returns once its outcome has been shown. NotStarted,
    // sending nothing, while another operation holds the link.
    ScanOutcome run();
    // Ends the running scan; the columns painted so far stay.
    void cancel();

    bool running() const { return m_running; }
    const ScanProgress& progress() const { return m_progress; }

private:
    enum class Step { Next, Done, Failed };

    // The request and the acknowledgements, with the link up; ends with the exchange.
    void scan();
    // One record of the answer, whole: the status, or a column to paint.
    Step OnScanRecord(std::span<const uint8_t> payload);
    void show() { m_view.showProgress(m_progress); }

    DeviceLink& m_link;
    ScanView& m_view;
    ScanProgress m_progress;
    ScanOutcome m_outcome;
    std::vector<bool> m_came;  // by column index
    bool m_running = false;
    bool m_cancelled = false;
    int m_rowsPerColumn = 0;  // the rows each column record carries: H when the scan began
    int m_columnLength = 0;   // the length of each column record, fixed by H when the scan began
};

}  // namespace dz
