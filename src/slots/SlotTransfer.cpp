/*
 * Runs the read, write and clear exchanges with the receiver, each under a claim on the link and a
 * Run guard that flags the transfer as running to the view and times it. readSlots asks slot by
 * slot, stores each valid block by the slot number inside it, and gives up after three missed
 * slots in a row, a stop, a closed reply or a lost link. Writes and clears go through changeSlots:
 * a full backup read saved to a file, then a Plan that turns the receiver's records into the
 * records to send, sendSlots in slot order, and verify, which reads everything back and tells the
 * store which slots matched. The SlotOutcome returned carries everything the wording functions
 * report.
 */
#include "slots/SlotTransfer.h"

#include <QElapsedTimer>

#include <algorithm>

#include "link/EventWait.h"
#include "link/RecordWalk.h"
#include "slots/SlotWording.h"

namespace dz {

namespace {

// Turns the end of a reply that failed into an outcome kind: a refused reply counts as a lost
// link, and an interrupted one counts as a stop.
SlotOutcome::Kind endOf(const Reply& answer)
{
    switch (answer.end) {
        case Reply::End::LinkLost:
        case Reply::End::Refused:
            return SlotOutcome::Kind::LinkLost;
        case Reply::End::Closed:
        case Reply::End::Interrupted:
            return SlotOutcome::Kind::Stopped;
        case Reply::End::Timeout:
            return SlotOutcome::Kind::Timeout;
        default:
            return SlotOutcome::Kind::Rejected;  // an answer that is no acknowledgement
    }
}

}  // namespace

// Marks the transfer as running, tells the view, and gives the time it took at its end.
class SlotTransfer::Run {
public:
    Run(SlotTransfer& t, SlotTask task) : m_t(t)
    {
        // Clearing m_stopped here keeps a stop meant for an earlier transfer from ending this one.
        m_t.m_running = true;
        m_t.m_stopped = false;
        m_t.m_task = task;
        m_t.m_view.setTransferRunning(true);
        m_clock.start();
    }
    // Runs on every return path of the transfer, so the view is never left thinking a transfer
    // runs.
    ~Run()
    {
        m_t.m_running = false;
        m_t.m_view.setTransferRunning(false);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    SlotOutcome end(SlotOutcome o) const
    {
        // Timed from the Run's construction, so a write's time includes its backup read and its
        // verify read.
        o.elapsedMs = m_clock.elapsed();
        return o;
    }

private:
    SlotTransfer& m_t;
    QElapsedTimer m_clock;
};

SlotTransfer::SlotTransfer(DeviceLink& link, SlotStore& store, SlotView& view, SlotBackups backups)
    : m_link(link), m_store(store), m_view(view), m_backups(std::move(backups))
{
}

// came is indexed by slot number and bit 0 is never set, so the count starts at 1.
std::vector<int> SlotTransfer::Read::missing() const
{
    std::vector<int> numbers;
    for (int slot = 1; slot <= slot::kCount; ++slot) {
        if (!came.test(static_cast<std::size_t>(slot))) {
            numbers.push_back(slot);
        }
    }
    return numbers;
}

SlotTransfer::Read SlotTransfer::readSlots(SlotPhase phase, const std::function<void(int, const uint8_t*, int)>& took)
{
    Read read;
    // Progress starts at 0 of all slots before the first request.
    m_view.showProgress({phase, 0, 0, slot::kCount});
    pumpOnce();
    const uint8_t request = slotRequest::kRead;
    // Reset by every good block: if slots 10, 11 and 12 do not come, the loop ends before asking a
    // 13th time, and slots 10 to 63 count as missing.
    int missesInRow = 0;
    // A request brings the receiver's next slot: 63 requests for 63 slots, unless the
    // receiver has stopped answering.
    for (int asked = 1; asked <= slot::kCount && missesInRow < kMissesInRow; ++asked) {
        // Checked before each request, so stop() takes effect after the slot in flight.
        if (m_stopped) {
            read.stopped = true;
            break;
        }
        if (!m_link.linkUp()) {
            break;
        }
        const Reply answer = m_link.request({&request, 1}, Reading::Answer);
        // A closed reply ends the read as a stop, not as a miss.
        if (answer.end == Reply::End::Closed) {
            read.stopped = true;
            break;
        }
        if (!answer.ok() || answer.slotBlock.empty()) {
            ++missesInRow;  // this slot did not come; the next one is asked for all the same
            continue;
        }
        const std::optional<SlotBlock> block =
            parseSlotBlock(answer.slotBlock.data(), static_cast<int>(answer.slotBlock.size()));
        // A block that cannot be parsed counts both as bad and as a miss.
        if (!block) {
            ++read.badBlocks;
            ++missesInRow;
            m_view.showBadBlock();
            continue;
        }
        missesInRow = 0;
        // By its slot number: a block that went missing before it shifts nothing.
        const auto at = static_cast<std::size_t>(block->slot);
        // Only the bytes the block carried are copied; the rest of that record stays zero from the
        // Read's initialisation.
        std::copy_n(block->record, block->carried, read.records[at].bytes.begin());
        read.came.set(at);
        read.carried[at] = block->carried;
        if (took) {
            took(block->slot, block->record, block->carried);
        }
        m_view.showProgress({phase, block->slot, static_cast<int>(read.came.count()), slot::kCount});
    }
    // Read from the link as it is at the end, whatever ended the loop.
    read.linkLost = !m_link.linkUp();
    return read;
}

SlotOutcome SlotTransfer::readAll()
{
    SlotOutcome outcome;
    outcome.task = SlotTask::Read;
    if (!m_link.linkUp()) {
        outcome.kind = SlotOutcome::Kind::NotStarted;
        return outcome;
    }
    const DeviceLink::Claim held = m_link.claim(LinkOperation::SlotRead);
    if (!held) {
        outcome.kind = SlotOutcome::Kind::NotStarted;
        return outcome;
    }
    Run run(*this, SlotTask::Read);
    // Each block goes into the store as it comes, so a read that is stopped or loses the link
    // still keeps the slots that did come.
    const Read read = readSlots(SlotPhase::Reading, [this](int slot, const uint8_t* bytes, int carried) {
        m_store.readSlot(slot, bytes, carried);
    });
    outcome.missing = read.missing();
    outcome.badBlocks = read.badBlocks;
    // The store is told of the missing slots even when there are none.
    m_store.endRead(outcome.missing);
    // A complete read is Done even if a stop came after the last slot. Otherwise a stop wins over
    // a lost link, and three misses in a row give Incomplete.
    if (outcome.missing.empty()) {
        outcome.kind = SlotOutcome::Kind::Done;
    } else if (read.stopped) {
        outcome.kind = SlotOutcome::Kind::Stopped;
    } else if (read.linkLost) {
        outcome.kind = SlotOutcome::Kind::LinkLost;
    } else {
        outcome.kind = SlotOutcome::Kind::Incomplete;
    }
    return run.end(outcome);
}

SlotOutcome SlotTransfer::writeAll()
{
    // Slots the store does not hold are empty optionals and are never sent.
    return writeRecords(m_store.heldRecords());
}

SlotOutcome SlotTransfer::writeRecords(const HeldRecords& records)
{
    // The plan ignores what the backup read found on the receiver.
    return changeSlots(SlotTask::Write, [&records](const HeldRecords&) { return records; });
}

SlotOutcome SlotTransfer::writeTable(const SlotTable& table)
{
    // A table names the slots it changes; the others are not its business.
    SlotOutcome outcome =
        changeSlots(SlotTask::Write, [&table](const HeldRecords& receiver) -> std::variant<HeldRecords, QString> {
            // The table is applied to the receiver's records as the backup read found them, not to
            // the store.
            const CsvSlots applied = applySlotTable(table, receiver);
            if (applied.error) {
                return QString::fromStdString(describe(*applied.error));
            }
            HeldRecords out;
            for (const CsvSlot& s : applied.entries) {
                // Entries are 1-based slot numbers and HeldRecords is 0-based; slots the table
                // does not name stay empty and are not sent.
                out[static_cast<std::size_t>(s.slot - 1)] = s.record;
            }
            return out;
        });
    // changeSlots marks every slot not sent as skipped, which the wording reports as never read or
    // loaded; for a table, those are just slots it leaves alone.
    outcome.skipped.clear();
    return outcome;
}

SlotOutcome SlotTransfer::clearAll()
{
    // Every slot is planned, and the zero records are what verify compares the read-back against.
    return changeSlots(SlotTask::Clear, [](const HeldRecords&) {
        HeldRecords zeros;
        zeros.fill(SlotRecord{});
        return zeros;
    });
}

void SlotTransfer::sendSlots(SlotTask task, const HeldRecords& records, SlotOutcome& outcome)
{
    const SlotPhase phase = task == SlotTask::Clear ? SlotPhase::Clearing : SlotPhase::Writing;
    // The number of slots planned: with 40 held slots, progress counts to 40.
    const auto total =
        static_cast<int>(std::count_if(records.begin(), records.end(), [](const auto& r) { return r.has_value(); }));
    outcome.planned = total;
    m_view.showProgress({phase, 0, 0, total});
    pumpOnce();
    for (int slot = 1; slot <= slot::kCount; ++slot) {
        const std::optional<SlotRecord>& r = records[static_cast<std::size_t>(slot - 1)];
        if (!r) {
            continue;
        }
        if (m_stopped) {
            outcome.kind = SlotOutcome::Kind::Stopped;
            return;
        }
        const SlotWriteRequest bytes = task == SlotTask::Clear ? slotClearRequest(slot) : slotWriteRequest(slot, *r);
        const Reply answer = m_link.request(bytes, Reading::Answer);
        // A reply that is not an acknowledgement ends the send at that slot; the slots in written
        // went out before it.
        if (!answer.ok() || answer.code() != record::kAck) {
            outcome.kind = endOf(answer);
            outcome.failedSlot = slot;
            outcome.code = answer.code();
            return;
        }
        outcome.written.push_back(slot);
        m_view.showProgress({phase, slot, static_cast<int>(outcome.written.size()), total});
        pumpOnce();
    }
    // Reached only when every planned slot was acknowledged; an empty plan is Done with nothing
    // written.
    outcome.kind = SlotOutcome::Kind::Done;
}

void SlotTransfer::verify(const HeldRecords& sent, SlotOutcome& outcome)
{
    // Read back and compare what was sent, on the bytes each block carries.
    const Read check = readSlots(SlotPhase::Verifying, {});
    // A stop during the read-back leaves written as it is, so the message can name slots sent but
    // not read back.
    if (check.stopped) {
        outcome.kind = SlotOutcome::Kind::Stopped;
        return;
    }
    for (const int slot : outcome.written) {
        const auto at = static_cast<std::size_t>(slot);
        const SlotRecord& wanted = *sent[at - 1];
        // Only the bytes the read-back block carried are compared; a slot that did not come back
        // is caught by came before n is used.
        const auto n = static_cast<std::ptrdiff_t>(check.carried[at]);
        if (!check.came.test(at) ||
            !std::equal(wanted.bytes.begin(), wanted.bytes.begin() + n, check.records[at].bytes.begin())) {
            outcome.differing.push_back(slot);
        } else {
            // Only matching slots are marked as being on the receiver; a differing one stays
            // unconfirmed in the store.
            m_store.markWritten(slot, wanted);
        }
    }
    outcome.kind = outcome.differing.empty() ? SlotOutcome::Kind::Done : SlotOutcome::Kind::Differs;
}

SlotOutcome SlotTransfer::changeSlots(SlotTask task, const Plan& plan)
{
    SlotOutcome outcome;
    outcome.task = task;
    outcome.kind = SlotOutcome::Kind::NotStarted;
    if (!m_link.linkUp()) {
        return outcome;
    }
    const DeviceLink::Claim held =
        m_link.claim(task == SlotTask::Clear ? LinkOperation::SlotClear : LinkOperation::SlotWrite);
    if (!held) {
        return outcome;
    }
    Run run(*this, task);

    // What the receiver holds now goes to a file first: if that fails, nothing is written.
    const Read before = readSlots(SlotPhase::BackingUp, {});
    outcome.badBlocks = before.badBlocks;
    // Stopped during the backup, nothing has been sent yet.
    if (before.stopped) {
        outcome.kind = SlotOutcome::Kind::Stopped;
        return run.end(outcome);
    }
    outcome.missing = before.missing();
    // Any slot missing from the backup means no complete backup, so nothing is written.
    if (!outcome.missing.empty()) {
        outcome.kind = before.linkLost ? SlotOutcome::Kind::LinkLost : SlotOutcome::Kind::BackupIncomplete;
        return run.end(outcome);
    }
    MemoryFileContent backup;
    HeldRecords receiver;
    // Read arrays are indexed by slot number, and backup and HeldRecords by slot minus one.
    for (int slot = 1; slot <= slot::kCount; ++slot) {
        const auto at = static_cast<std::size_t>(slot);
        backup.records[at - 1] = before.records[at];
        receiver[at - 1] = before.records[at];
    }
    const SlotBackups::Saved saved = m_backups.save(backup);
    // An empty path means the backup was not saved; the error text goes out with the outcome.
    if (saved.path.isEmpty()) {
        outcome.kind = SlotOutcome::Kind::BackupNotSaved;
        outcome.error = saved.error;
        return run.end(outcome);
    }
    outcome.backupPath = saved.path;

    // The plan runs only after the backup is saved, so the file exists even if the table is then
    // refused.
    std::variant<HeldRecords, QString> planned = plan(receiver);
    if (const auto* why = std::get_if<QString>(&planned)) {
        outcome.kind = SlotOutcome::Kind::TableRefused;
        outcome.error = *why;
        return run.end(outcome);
    }
    const HeldRecords& sending = std::get<HeldRecords>(planned);
    // Only a write reports skipped slots; a clear plans all of them.
    if (task == SlotTask::Write) {
        for (int slot = 1; slot <= slot::kCount; ++slot) {
            if (!sending[static_cast<std::size_t>(slot - 1)]) {
                outcome.skipped.push_back(slot);
            }
        }
    }
    sendSlots(task, sending, outcome);
    // Verify runs only after every planned slot was acknowledged; a send that ended early returns
    // its kind and written list without a read-back.
    if (outcome.kind != SlotOutcome::Kind::Done) {
        return run.end(outcome);
    }
    verify(sending, outcome);
    return run.end(outcome);
}

}  // namespace dz
