#include "slots/SlotWording.h"

#include <QDir>
#include <QStringList>

#include "slots/SlotRecord.h"

namespace dz {

namespace {

const QString kWriteError = QStringLiteral("Error on saving!");
const QString kClearError = QStringLiteral("Fehler beim Speichern!");

QString failureLine(SlotTask task)
{
    return task == SlotTask::Clear ? kClearError : kWriteError;
}

QString count(std::size_t n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
}

// What the receiver holds after a write or a clear that did not run to its end.
QString whatWasWritten(const SlotOutcome& o)
{
    if (o.written.empty()) {
        return QStringLiteral("Nothing was written to KAV72.");
    }
    const QString done = o.task == SlotTask::Clear ? QStringLiteral("cleared") : QStringLiteral("written");
    return QStringLiteral("%1 %2 %3 in KAV72; the others keep what they had.")
        .arg(o.written.size() == 1 ? QStringLiteral("Slot") : QStringLiteral("Slots"), slotRanges(o.written),
             o.written.size() == 1 ? QStringLiteral("was ") + done : QStringLiteral("were ") + done);
}

QString readEnd(const SlotOutcome& o)
{
    const QString missing =
        QStringLiteral("%1 of 63 did not come (%2).").arg(o.missing.size()).arg(slotRanges(o.missing));
    switch (o.kind) {
        case SlotOutcome::Kind::Done:
            return QStringLiteral("Read %1 from KAV72.").arg(count(slot::kCount, "slot", "slots"));
        case SlotOutcome::Kind::LinkLost:
            return QStringLiteral("The link to KAV72 was lost during the read: ") + missing;
        case SlotOutcome::Kind::Stopped:
            return QStringLiteral("The read was stopped: ") + missing;
        default:
            return QStringLiteral("Not every slot came from KAV72: ") + missing;
    }
}

}  // namespace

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
    if (progress.slot == slot::kCount) {
        return QStringLiteral("16128  OK!");
    }
    return QString::number(progress.slot * slot::kRecordSize);
}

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
            return failureLine(o.task);
    }
}

QString slotBackupLine(const QString& path)
{
    return QStringLiteral("The slots as they were before: %1").arg(QDir::toNativeSeparators(path));
}

QString slotCloseQuestion(SlotTask task)
{
    const bool clearing = task == SlotTask::Clear;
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

QString slotOutcomeMessage(const SlotOutcome& o)
{
    using Kind = SlotOutcome::Kind;
    if (o.kind == Kind::NotStarted) {
        return {};
    }
    if (o.task == SlotTask::Read) {
        return readEnd(o);
    }
    const QString failure = failureLine(o.task);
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
                       "%1\nThe slots in KAV72 could not all be read for the backup (missing: %2). Nothing was "
                       "written; check the connection and try again.")
                .arg(failure, slotRanges(o.missing));
        case Kind::BackupNotSaved:
            return QStringLiteral("%1\nThe backup of the slots in KAV72 could not be saved: %2\nNothing was written.")
                .arg(failure, o.error);
        case Kind::TableRefused:
            return QStringLiteral("%1\nThe table does not fit the slots in KAV72: %2\nNothing was written.")
                .arg(failure, o.error);
        case Kind::Rejected:
            text = (o.code >= 0 ? QStringLiteral("%1\nKAV72 did not take slot %2 (it answered %3). %4")
                                      .arg(failure)
                                      .arg(o.failedSlot)
                                      .arg(o.code)
                                : QStringLiteral("%1\nKAV72's answer to the write of slot %2 was not understood. %3")
                                      .arg(failure)
                                      .arg(o.failedSlot))
                       .arg(whatWasWritten(o));
            break;
        case Kind::Timeout:
            text = QStringLiteral("%1\nKAV72 did not answer the write of slot %2. %3")
                       .arg(failure)
                       .arg(o.failedSlot)
                       .arg(whatWasWritten(o));
            break;
        case Kind::LinkLost:
            text = QStringLiteral("%1\nThe link to KAV72 was lost. %2").arg(failure, whatWasWritten(o));
            break;
        case Kind::Stopped:
            text = QStringLiteral("Stopped. %1").arg(whatWasWritten(o));
            break;
        case Kind::Incomplete:
        case Kind::NotStarted:
            break;
    }
    if (!o.skipped.empty()) {
        const QString line = o.skipped.size() == 1
                                 ? QStringLiteral("Slot %1 was never read or loaded, so it was not written.")
                                 : QStringLiteral("Slots %1 were never read or loaded, so they were not written.");
        text += QLatin1Char('\n') + line.arg(slotRanges(o.skipped)) +
                QStringLiteral(" The receiver keeps what it had there.");
    }
    if (!o.backupPath.isEmpty()) {
        text += QLatin1Char('\n') + slotBackupLine(o.backupPath);
    }
    return text;
}

}  // namespace dz
