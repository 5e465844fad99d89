/*
 * Turns transfer outcomes, progress and file problems into the texts the window and a terminal
 * front end show. For the window, slotOutcomeMessage uses readEnd for a read, and writeEnd for a
 * write or a clear, putting the short failure line above writeEnd for the kinds hasHeadline lists.
 * For the terminal, slotSummaryForTerminal words a finished transfer, and slotFailureForTerminal
 * words every other outcome and falls back to writeEnd. Lists of slots are shortened to ranges by
 * slotRanges throughout. An outcome that never started gives empty text in the window's functions.
 */
#include "slots/SlotWording.h"

#include <QDir>
#include <QStringList>

#include "report/Quantities.h"
#include "slots/SlotRecord.h"

namespace dz {

namespace {

const QString kWriteError = QStringLiteral("Error on saving!");
const QString kClearError = QStringLiteral("Fehler beim Speichern!");

// Writes and clears each have their own failure line.
QString failureLine(SlotTask task)
{
    return task == SlotTask::Clear ? kClearError : kWriteError;
}

QString count(std::size_t n, const char* one, const char* many)
{
    // The singular only for exactly 1: count(63, "slot", "slots") gives "63 slots".
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
}

// What the receiver holds after a write or a clear that did not run to its end.
QString whatWasWritten(const SlotOutcome& o)
{
    // Says what the receiver holds after a write or a clear that ended early. An empty written
    // list means nothing was written.
    if (o.written.empty()) {
        return QStringLiteral("Nothing was written to KAV72.");
    }
    const QString done = o.task == SlotTask::Clear ? QStringLiteral("cleared") : QStringLiteral("written");
    // If every planned slot went out, the failure came during the read-back. With 40 planned and
    // 40 written, it reads "Slots 1-40 were written ..., but not read back."
    if (static_cast<int>(o.written.size()) == o.planned) {
        // Every slot went out; only the read-back did not run to its end.
        return QStringLiteral("%1 %2 %3 in KAV72, but not read back.")
            .arg(o.written.size() == 1 ? QStringLiteral("Slot") : QStringLiteral("Slots"), slotRanges(o.written),
                 o.written.size() == 1 ? QStringLiteral("was ") + done : QStringLiteral("were ") + done);
    }
    // Fewer slots went out than were planned: written {1, 2, 3} gives "Slots 1-3 were written ...;
    // the others keep what they had."
    return QStringLiteral("%1 %2 %3 in KAV72; the others keep what they had.")
        .arg(o.written.size() == 1 ? QStringLiteral("Slot") : QStringLiteral("Slots"), slotRanges(o.written),
             o.written.size() == 1 ? QStringLiteral("was ") + done : QStringLiteral("were ") + done);
}

QString skippedLine(const std::vector<int>& skipped)
{
    const QString line = skipped.size() == 1
                             ? QStringLiteral("Slot %1 was never read or loaded, so it was not written.")
                             : QStringLiteral("Slots %1 were never read or loaded, so they were not written.");
    // The sentence about the receiver keeping its records is added in both the singular and the
    // plural.
    return line.arg(slotRanges(skipped)) + QStringLiteral(" The receiver keeps what it had there.");
}

QString readEnd(const SlotOutcome& o)
{
    // Built before the switch and left unused when the read is Done. Missing {5, 6, 7, 20} gives
    // "4 of 63 did not come (5-7, 20)."
    const QString missing =
        QStringLiteral("%1 of 63 did not come (%2).").arg(o.missing.size()).arg(slotRanges(o.missing));
    switch (o.kind) {
        case SlotOutcome::Kind::Done:
            return QStringLiteral("Read %1 from KAV72.").arg(count(slot::kCount, "slot", "slots"));
        case SlotOutcome::Kind::LinkLost:
            return QStringLiteral("The link to KAV72 was lost during the read: ") + missing;
        case SlotOutcome::Kind::Stopped:
            return QStringLiteral("The read was stopped: ") + missing;
        // The default covers Incomplete: the read ended after missed slots with the link still up.
        default:
            return QStringLiteral("Not every slot came from KAV72: ") + missing;
    }
}

}  // namespace

// Collapses each run of consecutive numbers into "first-last": {1, 2, 3, 5, 7, 8} gives "1-3, 5,
// 7-8", and an empty list gives an empty string. Input is expected in ascending order; {3, 2}
// stays "3, 2".
QString slotRanges(const std::vector<int>& numbers)
{
    QStringList parts;
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) {
            ++j;
        }
        parts << (j == i ? QString::number(numbers[i]) : QStringLiteral("%1-%2").arg(numbers[i]).arg(numbers[j]));
        i = j + 1;
    }
    return parts.join(QStringLiteral(", "));
}

QString slotsNamed(const std::vector<int>& numbers)
{
    return (numbers.size() == 1 ? QStringLiteral("slot ") : QStringLiteral("slots ")) + slotRanges(numbers);
}

QString slotByteCount(const SlotProgress& progress)
{
    // The last slot shows a fixed text instead of its byte count.
    if (progress.slot == slot::kCount) {
        return QStringLiteral("16128  OK!");
    }
    // Bytes so far: the slot number times the record size.
    return QString::number(progress.slot * slot::kRecordSize);
}

// The progress line for each phase; the empty return covers only a value outside the enum.
QString slotPhaseLine(SlotPhase phase)
{
    switch (phase) {
        case SlotPhase::Reading:
            return QStringLiteral("Try to read out...");
        case SlotPhase::BackingUp:
            return QStringLiteral("Backup: reading KAV72...");
        case SlotPhase::Writing:
            return QStringLiteral("Writing to KAV72...");
        case SlotPhase::Clearing:
            return QStringLiteral("Clearing KAV72...");
        case SlotPhase::Verifying:
            return QStringLiteral("Verifying: reading KAV72 again...");
    }
    return {};
}

// The short name of each phase, used where the phase is named inside another text.
QString slotPhaseName(SlotPhase phase)
{
    switch (phase) {
        case SlotPhase::Reading:
            return QStringLiteral("slots read");
        case SlotPhase::BackingUp:
            return QStringLiteral("backup");
        case SlotPhase::Writing:
            return QStringLiteral("slots write");
        case SlotPhase::Clearing:
            return QStringLiteral("slots clear");
        case SlotPhase::Verifying:
            return QStringLiteral("verify");
    }
    return {};
}

QString slotOutcomeLine(const SlotOutcome& o)
{
    if (o.kind == SlotOutcome::Kind::NotStarted) {
        return {};
    }
    // A read reports only whether it succeeded; its details come from readEnd.
    if (o.task == SlotTask::Read) {
        return o.ok() ? QStringLiteral("Read from KAV72!") : QStringLiteral("Read from KAV72 incomplete!");
    }
    switch (o.kind) {
        case SlotOutcome::Kind::Done:
            return o.task == SlotTask::Clear ? QStringLiteral("KAV72 cleared and verified")
                                             : QStringLiteral("Written to KAV72 and verified");
        case SlotOutcome::Kind::Stopped:
            return o.written.empty()
                       ? QStringLiteral("Stopped: nothing written")
                       : QStringLiteral("Stopped: KAV72 partly %1")
                             .arg(o.task == SlotTask::Clear ? QStringLiteral("cleared") : QStringLiteral("written"));
        case SlotOutcome::Kind::Differs:
            return QStringLiteral("Verify failed");
        default:
            // Every other failure, including BackupIncomplete and TableRefused, gets the task's
            // generic failure line.
            return failureLine(o.task);
    }
}

QString slotBackupLine(const QString& path)
{
    // The path is shown with the platform's separators.
    return QStringLiteral("The slots as they were before: %1").arg(QDir::toNativeSeparators(path));
}

QString slotCloseQuestion(SlotTask task)
{
    const bool clearing = task == SlotTask::Clear;
    // %2 says what the slots already done hold if the transfer is stopped: zeros for a clear, the
    // new records for a write.
    return QStringLiteral(
               "%1\n\nYes: let it finish, then close.\nNo: stop after the slot in hand, then close. KAV72 then "
               "holds %2 in the slots done so far and its old records in the others.\n\nEither way the slots "
               "done and the backup of the old ones are named before the window closes.")
        .arg(clearing ? QStringLiteral("The memory slots in KAV72 are being cleared.")
                      : QStringLiteral("The memory slots are being written to KAV72."),
             clearing ? QStringLiteral("zeros") : QStringLiteral("the new records"));
}

QString slotBadBlockMessage()
{
    return QStringLiteral("Error on reading!");
}

namespace {

// The window's box puts the failure line above these.
bool hasHeadline(SlotOutcome::Kind kind)
{
    using Kind = SlotOutcome::Kind;
    // Kinds whose writeEnd text does not already open with a failure sentence of its own; Done,
    // Differs, Stopped and Incomplete get no headline.
    switch (kind) {
        case Kind::BackupIncomplete:
        case Kind::BackupNotSaved:
        case Kind::TableRefused:
        case Kind::Rejected:
        case Kind::Timeout:
        case Kind::LinkLost:
            return true;
        default:
            return false;
    }
}

// How a write or a clear ended, in full but for the window's failure line: the slots
// concerned and the backup.
QString writeEnd(const SlotOutcome& o)
{
    using Kind = SlotOutcome::Kind;
    // Kinds that return early leave out the skipped and backup lines appended below.
    QString text;
    switch (o.kind) {
        case Kind::Done:
            text = o.task == SlotTask::Clear
                       ? QStringLiteral("All 63 slots in KAV72 were cleared and read back empty.")
                       : QStringLiteral("%1 written to KAV72 and read back the same.")
                             .arg(o.written.size() == 1 ? QStringLiteral("1 slot was")
                                                        : QStringLiteral("%1 slots were").arg(o.written.size()));
            break;
        case Kind::Differs:
            text = QStringLiteral(
                       "%1 %2 read back differently from what was sent (or did not come back). Check it in "
                       "the receiver, and write again.")
                       .arg(o.differing.size() == 1 ? QStringLiteral("Slot") : QStringLiteral("Slots"),
                            slotRanges(o.differing));
            break;
        case Kind::BackupIncomplete:
            return QStringLiteral(
                       "The slots in KAV72 could not all be read for the backup (missing: %1). Nothing was "
                       "written; check the connection and try again.")
                .arg(slotRanges(o.missing));
        case Kind::BackupNotSaved:
            return QStringLiteral("The backup of the slots in KAV72 could not be saved: %1\nNothing was written.")
                .arg(o.error);
        case Kind::TableRefused:
            return QStringLiteral("The table does not fit the slots in KAV72: %1\nNothing was written.").arg(o.error);
        case Kind::Rejected:
            // A reply code of 0 or more is quoted. In the first text the inner arg fills %1 and %2
            // and the outer one fills %3; in the second the inner fills %1 and the outer %2.
            text =
                (o.code >= 0
                     ? QStringLiteral("KAV72 did not take slot %1 (it answered %2). %3").arg(o.failedSlot).arg(o.code)
                     : QStringLiteral("KAV72's answer to the write of slot %1 was not understood. %2")
                           .arg(o.failedSlot))
                    .arg(whatWasWritten(o));
            break;
        case Kind::Timeout:
            text = QStringLiteral("KAV72 did not answer the write of slot %1. %2")
                       .arg(o.failedSlot)
                       .arg(whatWasWritten(o));
            break;
        case Kind::LinkLost:
            text = QStringLiteral("The link to KAV72 was lost. %1").arg(whatWasWritten(o));
            break;
        case Kind::Stopped:
            text = QStringLiteral("Stopped. %1").arg(whatWasWritten(o));
            break;
        // Incomplete and NotStarted add no sentence; any skipped and backup lines still follow.
        case Kind::Incomplete:
        case Kind::NotStarted:
            break;
    }
    // Only a write fills skipped; writeTable clears it.
    if (!o.skipped.empty()) {
        text += QLatin1Char('\n') + skippedLine(o.skipped);
    }
    if (!o.backupPath.isEmpty()) {
        text += QLatin1Char('\n') + slotBackupLine(o.backupPath);
    }
    return text;
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString slotCount(std::size_t n)
{
    // Singular or plural count text, through countText.
    return QString::fromStdString(countText(static_cast<int64_t>(n), "slot", "slots"));
}

}  // namespace

QString slotOutcomeMessage(const SlotOutcome& o)
{
    if (o.kind == SlotOutcome::Kind::NotStarted) {
        return {};
    }
    if (o.task == SlotTask::Read) {
        return readEnd(o);
    }
    // With a headline, the message is the failure line, a line break, then writeEnd's text.
    return hasHeadline(o.kind) ? failureLine(o.task) + QLatin1Char('\n') + writeEnd(o) : writeEnd(o);
}

QString slotSummaryForTerminal(const SlotOutcome& o, const QString& file)
{
    // The duration covers the whole transfer, measured by Run.
    const QString took = QString::fromStdString(durationText(o.elapsedMs));
    switch (o.task) {
        case SlotTask::Read:
            // The text is that of a finished transfer whatever o.kind is: a read always claims all
            // the slots.
            return QStringLiteral("Read %1 in %2 into %3").arg(slotCount(slot::kCount), took, shown(file));
        case SlotTask::Write: {
            QString line = QStringLiteral("Wrote %1 from %2 in %3 and read them back the same")
                               .arg(slotCount(o.written.size()), shown(file), took);
            // One slot replaces the whole line, so "them" becomes "it".
            if (o.written.size() == 1) {
                line = QStringLiteral("Wrote 1 slot from %1 in %2 and read it back the same").arg(shown(file), took);
            }
            if (!o.skipped.empty()) {
                line += QStringLiteral("; %1 kept what %2 (never read or loaded)")
                            .arg(slotsNamed(o.skipped),
                                 o.skipped.size() == 1 ? QStringLiteral("it had") : QStringLiteral("they had"));
            }
            // The backup path is appended for every write, since only a finished transfer is
            // worded here.
            return line + QStringLiteral("; the slots as they were before: %1").arg(shown(o.backupPath));
        }
        case SlotTask::Clear:
            return QStringLiteral("Cleared %1 in %2 and read them back empty; the slots as they were before: %3")
                .arg(slotCount(slot::kCount), took, shown(o.backupPath));
    }
    return {};
}

QString slotFailureForTerminal(const SlotOutcome& o, const QString& file)
{
    using Kind = SlotOutcome::Kind;
    if (o.kind == Kind::NotStarted) {
        // NotStarted covers both a link that is down and a claim that failed.
        return QStringLiteral("the link to KAV72 is down or busy; nothing was sent");
    }
    if (o.task == SlotTask::Read) {
        // One missing slot is named alone; several get ranges and a count, such as "slots 5-7, 20
        // (4 of 63) did not come".
        const QString missing =
            o.missing.size() == 1
                ? QStringLiteral("slot %1 did not come").arg(o.missing.front())
                : QStringLiteral("%1 (%2 of 63) did not come").arg(slotsNamed(o.missing)).arg(o.missing.size());
        // Every failed read ends by saying the target file was not written.
        const QString notWritten = QStringLiteral("%1 was not written.").arg(shown(file));
        switch (o.kind) {
            case Kind::LinkLost:
                return QStringLiteral("The link to KAV72 was lost during the read: %1. %2").arg(missing, notWritten);
            case Kind::Stopped:
                return QStringLiteral("Stopped: %1. %2").arg(missing, notWritten);
            default:
                return QStringLiteral("Not every slot came from KAV72: %1. %2").arg(missing, notWritten);
        }
    }
    // Here the table's file is named, which writeEnd's window text does not do.
    if (o.kind == Kind::TableRefused) {
        return QStringLiteral("%1: the table does not fit the slots in KAV72: %2. Nothing was written.")
            .arg(shown(file), o.error);
    }
    // All other write or clear failures use the window's full text, without the headline.
    return writeEnd(o);
}

QString slotConvertSummary(std::size_t count, const QString& from, const QString& into)
{
    return QStringLiteral("Converted %1 from %2 into %3").arg(slotCount(count), shown(from), shown(into));
}

QString slotBadBlockForTerminal()
{
    return QStringLiteral("a slot block of a length or a number no slot has was passed over");
}

QString slotTableProblemForTerminal(const QString& path, const CsvError& error)
{
    return QStringLiteral("%1: %2").arg(shown(path), QString::fromStdString(describe(error)));
}

QString slotFileProblemForTerminal(const QString& path, const SlotFileContent& file)
{
    using Problem = SlotFileContent::Problem;
    switch (file.problem) {
        // A file without a problem gives empty text.
        case Problem::None:
            break;
        case Problem::Unreadable:
            return QStringLiteral("%1: cannot be read (%2)").arg(shown(path), file.why);
        case Problem::TooLarge:
            return QStringLiteral("%1: far too large for a memory file or a table").arg(shown(path));
        case Problem::TooShort:
            // The second arg fills %3 with the full store size, after %1 and %2 are filled.
            return QStringLiteral(
                       "%1: holds %2, but a memory file holds the 63 slots in %3 bytes; a table (.csv) "
                       "may hold fewer")
                .arg(shown(path), QString::fromStdString(countText(file.size, "byte", "bytes")))
                .arg(slot::kStoreSize);
        case Problem::BadTable:
            return slotTableProblemForTerminal(path, file.csv);
    }
    return {};
}

}  // namespace dz
