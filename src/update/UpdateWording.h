#pragma once
// The words for what a software transfer reports, for the window and the command
// line alike.

#include <QString>

#include "update/UpdateReport.h"
#include "update/UpdateStart.h"

namespace dz {

// L_Send: what the counter counts; empty while it has not said yet.
QString updateCounterLabel(const UpdateProgress& progress);
// L_Bytes.
QString updateCounterText(const UpdateProgress& progress);
// PB_Sent, 0 to 100.
int updatePercent(const UpdateProgress& progress);
// The closing message of the window: "File transfer finished successfully!", ...
QString StatusText(const UpdateOutcome& outcome);
// Why a transfer did not start, as the window says it: "No  *.KPF File!", ...
QString StatusText(const UpdateRefusal& refusal);
// The same for a terminal, naming the file: "Würfel.KPF: the name must end in .KPF or .kpf".
QString updateRefusalForTerminal(const UpdateRefusal& refusal);
// What an ended transfer leaves on the receiver, beyond the message; empty when nothing.
QString updateAftermath(const UpdateOutcome& outcome);
// For a terminal: how a transfer that did not succeed ended, naming the file, and what
// it leaves on the receiver.
QString updateFailureForTerminal(const UpdateOutcome& outcome, const QString& file);
// One line that sums up a transfer that succeeded: "Wrote 1.0 MiB in 21.3 s (49 KiB/s)".
QString updateSummary(const UpdateOutcome& outcome);

}  // namespace dz
