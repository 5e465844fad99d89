#pragma once
// The words for what a slot transfer reports, for the window and the command line
// alike: the byte counter, the line that names where the slots came from, and the
// sentences that tell how a transfer ended.

#include <QString>

#include <vector>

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

}  // namespace dz
