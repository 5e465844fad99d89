#pragma once
// The words for what a display scan reports, for the window and the command line alike.

#include <QString>

#include "scan/ScanReport.h"

namespace dz {

// L_Spalte.
QString scanCounterText(const ScanProgress& progress);
// PB_Scan, 0 to 100: it trails the counter by one column and is full when the last one is in.
int scanPercent(const ScanProgress& progress);
// The closing message: "All data received!", ...
QString StatusText(const ScanOutcome& outcome);
// One line that sums up a scan that succeeded: "Copied 800 × 480 pixels in 1.4 s".
QString scanSummary(const ScanOutcome& outcome);
// For a terminal: how a scan that did not succeed ended, and that `file` was not written.
QString scanFailureForTerminal(const ScanOutcome& outcome, const QString& file);

}  // namespace dz
