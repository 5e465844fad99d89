#pragma once
// The words for what a slot transfer reports: the window's byte counter, the line
// that names where the slots came from, and the sentences that tell how a transfer
// ended; and beside them, the same for a terminal, where a line names the file it is
// about and the window's headlines ("Error on saving!") would say nothing.

#include <QString>

#include <vector>

#include "slots/SlotCsv.h"
#include "slots/SlotFile.h"
#include "slots/SlotReport.h"

namespace dz {

// "5, 7-9, 12": slot numbers, runs joined.
QString slotRanges(const std::vector<int>& numbers);
// "slot 5", "slots 5, 7-9".
QString slotsNamed(const std::vector<int>& numbers);

// The byte counter: "0" as a phase begins, the slot's bytes after it, "16128  OK!" after slot 63.
QString slotByteCount(const SlotProgress& progress);
// While a phase runs: "Try to read out...", "Backup: reading KAV72...", ...
QString slotPhaseLine(SlotPhase phase);
// The phase in a word, for a progress bar: "read", "backup", ...
QString slotPhaseName(SlotPhase phase);
// Once it has ended: "Read from KAV72!", "Error on saving!", ...
QString slotOutcomeLine(const SlotOutcome& outcome);
// How it ended, in full; names the slots concerned and the backup.
QString slotOutcomeMessage(const SlotOutcome& outcome);
// The line that names the backup.
QString slotBackupLine(const QString& path);

// Asked when the window is closed while a write or a clear runs: Yes lets it finish.
QString slotCloseQuestion(SlotTask task);

// A slot block of a length or number no block has.
QString slotBadBlockMessage();

// ---- For a terminal

// The one line that sums up a transfer that succeeded: "Read 63 slots in 0.9 s into
// backup.Mem", "Wrote 63 slots from backup.Mem in 1.9 s and read them back the same; the
// slots as they were before: PATH". `file` is the one read into or written from.
QString slotSummaryForTerminal(const SlotOutcome& outcome, const QString& file);
// How a transfer that did not succeed ended: the slots concerned and the backup; for a
// read, that `file` was not written; for a refused table, the table's name.
QString slotFailureForTerminal(const SlotOutcome& outcome, const QString& file);
// "Converted 63 slots from all.Mem into all.csv".
QString slotConvertSummary(std::size_t count, const QString& from, const QString& into);
// A slot block of a length or number no block has, as a note beside the progress.
QString slotBadBlockForTerminal();
// A slot file that cannot be used, or a table that does not fit the slots it meets,
// named: "names.csv: line 3, column Frequency: ...".
QString slotFileProblemForTerminal(const QString& path, const SlotFileContent& file);
QString slotTableProblemForTerminal(const QString& path, const CsvError& error);

}  // namespace dz
