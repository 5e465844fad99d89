// The slot transfers against the simulated receiver, without widgets: the read
// with its slot blocks, the write and the clear, what each reports while it runs
// and how it ends.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <numeric>

#include "link/LinkFixture.h"
#include "slots/SlotTransfer.h"
#include "slots/SlotWording.h"

namespace dztest {
namespace {

constexpr int kSlots = 63;

// Records what the transfer reports; a hook runs at every progress step, inside the transfer.
class RecordingView final : public dz::SlotView {
public:
    void setTransferRunning(bool running) override { runs.push_back(running); }
    void showProgress(const dz::SlotProgress& p) override
    {
        steps.push_back(p);
        if (p.slot == 0) {
            lines << dz::slotPhaseLine(p.phase);
        }
        if (p.phase != dz::SlotPhase::BackingUp && p.phase != dz::SlotPhase::Verifying) {
            byteCounts << dz::slotByteCount(p);
        }
        if (p.phase == dz::SlotPhase::Reading && p.slot != 0) {
            shownOrder.push_back(p.slot);
        }
        if (onProgress) {
            onProgress(p);
        }
    }
    void showBadBlock() override { ++badBlocks; }

    std::vector<bool> runs;
    std::vector<dz::SlotProgress> steps;
    QStringList lines;
    QStringList byteCounts;
    std::vector<int> shownOrder;
    int badBlocks = 0;
    std::function<void(const dz::SlotProgress&)> onProgress;
};

Bytes concat(const std::array<Bytes, kSlots>& records)
{
    Bytes all;
    for (const Bytes& r : records) {
        all.insert(all.end(), r.begin(), r.end());
    }
    return all;
}

// What the store holds before a read, so that what a read leaves alone is seen.
Bytes oldStore()
{
    Bytes b(16128);
    for (std::size_t i = 0; i < b.size(); ++i) {
        b[i] = static_cast<uint8_t>(0xA0 ^ (i % 251));
    }
    return b;
}

Bytes recordAt(const Bytes& all, int slot)
{
    const auto at = all.begin() + (slot - 1) * 256;
    return Bytes(at, at + 256);
}

Bytes bytesOf(const dz::SlotRecord& r)
{
    return Bytes(r.bytes.begin(), r.bytes.end());
}

Bytes storeBytes(const dz::SlotStore& store)
{
    Bytes all;
    for (int slot = 1; slot <= kSlots; ++slot) {
        const Bytes r = bytesOf(store.record(slot));
        all.insert(all.end(), r.begin(), r.end());
    }
    return all;
}

class SlotTransferTest : public LinkFixture {
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        ASSERT_TRUE(backups.isValid());
        makeTransfer();
        sim.with([](dzsim::SimState& s) { s.stats.keepLog = true; });
    }

    void makeTransfer()
    {
        transfer = std::make_unique<dz::SlotTransfer>(*link, store, view, dz::SlotBackups(backups.path()));
    }

    // A short watchdog: a silent receiver costs every slot one wait.
    void shortWatchdog()
    {
        config.watchdogMs = 40;
        makeLink();
        makeTransfer();
    }

    QStringList backupFiles() { return QDir(backups.path()).entryList({QStringLiteral("*.Mem")}, QDir::Files); }
    Bytes backupBytes()
    {
        QFile f(QDir(backups.path()).filePath(backupFiles().value(0)));
        if (!f.open(QIODevice::ReadOnly)) {
            return {};
        }
        const QByteArray b = f.readAll();
        return Bytes(b.begin(), b.end());
    }
    static QString backupLine(const dz::SlotOutcome& o) { return dz::slotBackupLine(o.backupPath); }

    std::array<Bytes, kSlots> simRecords()
    {
        return sim.with([](dzsim::SimState& s) { return s.memory.records; });
    }
    template <class F>
    void onSimSlots(F f)
    {
        sim.with([&](dzsim::SimState& s) { f(s.memory); });
    }
    // The store as a memory file of these bytes would leave it.
    void fillStore(const Bytes& bytes)
    {
        std::array<dz::SlotRecord, 63> records;
        for (int slot = 1; slot <= kSlots; ++slot) {
            std::copy_n(bytes.begin() + (slot - 1) * 256, 256,
                        records[static_cast<std::size_t>(slot - 1)].bytes.begin());
        }
        store.load(records, {});
    }
    std::vector<Bytes> requestsOf(uint8_t code)
    {
        std::vector<Bytes> out;
        for (const Bytes& r : sim.stats().log) {
            if (r[0] == code) {
                out.push_back(r);
            }
        }
        return out;
    }

    QTemporaryDir backups;
    dz::SlotStore store;
    RecordingView view;
    std::unique_ptr<dz::SlotTransfer> transfer;
};

QStringList countsUpTo(int last)
{
    QStringList out{QStringLiteral("0")};
    for (int slot = 1; slot <= last; ++slot) {
        out << (slot == 63 ? QStringLiteral("16128  OK!") : QString::number(slot * 256));
    }
    return out;
}

std::vector<int> range(int first, int last)
{
    std::vector<int> out(static_cast<std::size_t>(last - first + 1));
    std::iota(out.begin(), out.end(), first);
    return out;
}

// ---- reads

TEST_F(SlotTransferTest, CompleteReadFillsEverySlotByteForByte)
{
    openLink();
    const dz::SlotOutcome o = transfer->readAll();
    EXPECT_EQ(o.kind, dz::SlotOutcome::Kind::Done);
    EXPECT_TRUE(o.missing.empty());
    EXPECT_EQ(storeBytes(store), concat(simRecords()));
    EXPECT_TRUE(store.complete());
    EXPECT_FALSE(store.modified());
    EXPECT_EQ(view.byteCounts, countsUpTo(63));
    EXPECT_EQ(view.lines, QStringList{QStringLiteral("Try to read out...")});
    EXPECT_EQ(dz::slotOutcomeLine(o), QStringLiteral("Read from KAV72!"));
    EXPECT_EQ(view.runs, (std::vector<bool>{true, false}));
    EXPECT_EQ(view.badBlocks, 0);
    EXPECT_EQ(requestsOf(0x10), std::vector<Bytes>(63, Bytes{0x10}));
    EXPECT_FALSE(transfer->running());
}

TEST_F(SlotTransferTest, ShortBlocksKeepTheEightRecordBytesTheyCannotCarry)
{
    onSimSlots([](dzsim::SlotsJob& j) { j.shortBlocks = true; });
    fillStore(oldStore());
    openLink();
    transfer->readAll();
    const Bytes fromSim = concat(simRecords());
    const Bytes old = oldStore();
    for (int slot = 1; slot <= kSlots; ++slot) {
        const Bytes r = bytesOf(store.record(slot));
        EXPECT_TRUE(std::equal(r.begin(), r.begin() + 248, fromSim.begin() + (slot - 1) * 256)) << slot;
        EXPECT_TRUE(std::equal(r.begin() + 248, r.end(), old.begin() + (slot - 1) * 256 + 248)) << slot;
    }
    EXPECT_EQ(view.byteCounts.last(), QStringLiteral("16128  OK!"));
}

TEST_F(SlotTransferTest, AMissingBlockShiftsNothingAndLeavesItsSlotAsItWas)
{
    onSimSlots([](dzsim::SlotsJob& j) { j.missingSlot = 5; });
    fillStore(oldStore());
    openLink();
    const dz::SlotOutcome o = transfer->readAll();
    const auto fromSim = simRecords();
    for (int slot = 1; slot <= kSlots; ++slot) {
        const Bytes expected = slot == 5 ? recordAt(oldStore(), 5) : fromSim[static_cast<std::size_t>(slot - 1)];
        EXPECT_EQ(bytesOf(store.record(slot)), expected) << "slot " << slot;
    }
    EXPECT_EQ(o.kind, dz::SlotOutcome::Kind::Incomplete);
    EXPECT_EQ(o.missing, std::vector<int>{5});
    EXPECT_TRUE(store.missedByLastRead(5));
    EXPECT_EQ(store.origin(5), dz::SlotOrigin::File);
    EXPECT_EQ(view.shownOrder.size(), 62u);
    EXPECT_EQ(dz::slotOutcomeLine(o), QStringLiteral("Read from KAV72 incomplete!"));
    EXPECT_EQ(view.byteCounts.last(), QStringLiteral("16128  OK!"));
}

TEST_F(SlotTransferTest, AFirstReadThatMissesASlotLeavesItUnheld)
{
    onSimSlots([](dzsim::SlotsJob& j) { j.missingSlot = 63; });
    openLink();
    const dz::SlotOutcome o = transfer->readAll();
    EXPECT_EQ(o.missing, std::vector<int>{63});
    EXPECT_FALSE(store.held(63));
    EXPECT_EQ(store.missing(), std::vector<int>{63});
    EXPECT_FALSE(store.modified()) << "what came is on the receiver; nothing else is here";
}

// A receiver that stops answering does not hold the read for 63 watchdog waits.
TEST_F(SlotTransferTest, ThreeSlotsInARowThatDoNotComeEndTheRead)
{
    shortWatchdog();
    dzsim::Faults f;
    f.silenceAfter = 10;
    sim.setFaults(f);
    openLink();
    const dz::SlotOutcome o = transfer->readAll();
    EXPECT_EQ(o.kind, dz::SlotOutcome::Kind::Incomplete);
    EXPECT_EQ(requestsSeen(0x10), 13u);
    EXPECT_EQ(o.missing, range(11, 63));
    EXPECT_EQ(view.shownOrder, range(1, 10));
    EXPECT_EQ(store.missing(), range(11, 63));
    EXPECT_TRUE(dz::slotOutcomeMessage(o).contains(QStringLiteral("53 of 63 did not come (11-63)")))
        << dz::slotOutcomeMessage(o).toStdString();

    // Two misses in a row are not three: the read goes on past them.
    sim.setFaults({});
    onSimSlots([](dzsim::SlotsJob& j) { j.nextRead = 1; });
    dzsim::Faults gaps;
    gaps.rawAt = {{5, {}}, {6, {}}};  // requests 5 and 6 get nothing
    sim.setFaults(gaps);
    const dz::SlotOutcome again = transfer->readAll();
    EXPECT_EQ(again.missing, (std::vector<int>{5, 6}));
}

struct BadBlock {
    const char* name;
    void (*set)(dzsim::SlotsJob&, int slot);
};

void PrintTo(const BadBlock& b, std::ostream* os)
{
    *os << b.name;
}

class SlotTransferBadBlock : public SlotTransferTest, public testing::WithParamInterface<BadBlock> {};

TEST_P(SlotTransferBadBlock, IsAnErrorOnReadingAndStoresNothing)
{
    onSimSlots([](dzsim::SlotsJob& j) { GetParam().set(j, 9); });
    fillStore(oldStore());
    openLink();
    const dz::SlotOutcome o = transfer->readAll();
    EXPECT_EQ(view.badBlocks, 1);
    EXPECT_EQ(o.badBlocks, 1);
    const auto fromSim = simRecords();
    for (int slot = 1; slot <= kSlots; ++slot) {
        const Bytes expected = slot == 9 ? recordAt(oldStore(), 9) : fromSim[static_cast<std::size_t>(slot - 1)];
        EXPECT_EQ(bytesOf(store.record(slot)), expected) << "slot " << slot;
    }
    EXPECT_EQ(o.missing, std::vector<int>{9});
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, SlotTransferBadBlock,
    testing::Values(BadBlock{"WrongLength", [](dzsim::SlotsJob& j, int slot) { j.wrongLengthSlot = slot; }},
                    BadBlock{"SlotOutOfRange", [](dzsim::SlotsJob& j, int slot) { j.outOfRangeSlot = slot; }}),
    [](const testing::TestParamInfo<BadBlock>& p) { return std::string(p.param.name); });

TEST_F(SlotTransferTest, LinkLostDuringAReadEndsIt)
{
    dzsim::Faults f;
    f.dropAfter = 5;  // the receiver goes away when the sixth read arrives
    sim.setFaults(f);
    fillStore(oldStore());
    openLink();
    QElapsedTimer t;
    t.start();
    const dz::SlotOutcome o = transfer->readAll();
    // The wait for the sixth block ended with the link, not by the watchdog later.
    EXPECT_LT(t.elapsed(), config.watchdogMs);
    EXPECT_EQ(linkLost, 1);
    EXPECT_FALSE(link->linkUp());
    EXPECT_EQ(o.kind, dz::SlotOutcome::Kind::LinkLost);
    EXPECT_EQ(view.shownOrder, range(1, 5));
    EXPECT_EQ(bytesOf(store.record(6)), recordAt(oldStore(), 6));
    EXPECT_EQ(view.runs.back(), false);
    EXPECT_FALSE(transfer->running());
}

TEST_F(SlotTransferTest, ReceiverGoneInsideAReadEndsItAndNoSearchGetsIn)
{
    // Gone while the third block is in; a search asked for meanwhile is refused, so it
    // cannot take the link down under the read either.
    openLink();
    view.onProgress = [&](const dz::SlotProgress& p) {
        if (p.slot == 3) {
            sim.stop();
            EXPECT_EQ(link->FindConnection(), dz::DeviceLink::SearchResult::Refused);
        }
    };
    bool gaveUp = false;
    QTimer::singleShot(10 * config.watchdogMs, [&] {
        gaveUp = true;
        transfer->stop();
    });
    const dz::SlotOutcome o = transfer->readAll();
    EXPECT_FALSE(gaveUp);
    EXPECT_EQ(view.shownOrder, range(1, 3));
    EXPECT_FALSE(o.ok());
}

TEST_F(SlotTransferTest, StopEndsAReadAfterTheExchangeThatRuns)
{
    openLink();
    view.onProgress = [&](const dz::SlotProgress& p) {
        if (p.slot == 3) {
            transfer->stop();
        }
    };
    const dz::SlotOutcome o = transfer->readAll();
    EXPECT_EQ(o.kind, dz::SlotOutcome::Kind::Stopped);
    EXPECT_EQ(requestsOf(0x10).size(), 3u);
    EXPECT_TRUE(link->linkUp());
}

TEST_F(SlotTransferTest, NothingHappensWithoutTheLink)
{
    for (const dz::SlotOutcome& o : {transfer->readAll(), transfer->writeAll(), transfer->clearAll()}) {
        EXPECT_EQ(o.kind, dz::SlotOutcome::Kind::NotStarted);
        EXPECT_TRUE(dz::slotOutcomeMessage(o).isEmpty());
    }
    settle(30);
    EXPECT_EQ(requestsSeen(), 0u);
    EXPECT_TRUE(view.runs.empty());
    EXPECT_TRUE(view.steps.empty());
}

// ---- writes and clears

TEST_F(SlotTransferTest, WriteBacksUpSendsEveryRecordAndReadsThemBack)
{
    Bytes mine = oldStore();
    fillStore(mine);
    const Bytes receiverBefore = concat(simRecords());
    openLink();
    const dz::SlotOutcome o = transfer->writeAll();
    EXPECT_EQ(o.kind, dz::SlotOutcome::Kind::Done);
    EXPECT_EQ(concat(simRecords()), mine);
    EXPECT_EQ(requestsOf(0x10).size(), 2u * 63u) << "the backup and the read-back";
    ASSERT_EQ(backupFiles().size(), 1);
    EXPECT_TRUE(backupFiles()[0].startsWith(QStringLiteral("slots-")));
    EXPECT_EQ(QFileInfo(o.backupPath).fileName(), backupFiles()[0]);
    EXPECT_EQ(backupBytes(), receiverBefore);
    const auto writes = requestsOf(0x11);
    ASSERT_EQ(writes.size(), 63u);
    for (int slot = 1; slot <= kSlots; ++slot) {
        const Bytes& w = writes[static_cast<std::size_t>(slot - 1)];
        ASSERT_EQ(w.size(), 260u);
        EXPECT_EQ(w[1], slot);
        EXPECT_EQ(w[2], 0);
        EXPECT_EQ(w[3], 0);
    }
    EXPECT_EQ(o.written, range(1, 63));
    EXPECT_EQ(view.byteCounts, countsUpTo(63));
    EXPECT_EQ(view.lines,
              (QStringList{QStringLiteral("Backup: reading KAV72..."), QStringLiteral("Writing to KAV72..."),
                           QStringLiteral("Verifying: reading KAV72 again...")}));
    EXPECT_EQ(view.runs, (std::vector<bool>{true, false}));
    EXPECT_EQ(dz::slotOutcomeMessage(o),
              QStringLiteral("63 slots were written to KAV72 and read back the same.\n") + backupLine(o));
    EXPECT_FALSE(store.modified());
}

TEST_F(SlotTransferTest, AWriteSendsTheSlotsAsTheyWereWhenItWasAskedFor)
{
    fillStore(oldStore());
    const Bytes pressed = storeBytes(store);
    view.onProgress = [&](const dz::SlotProgress& p) {
        if (p.phase == dz::SlotPhase::BackingUp && p.slot == 10) {  // slot 20 changes under the write
            store.apply(store.recordsChange({{20, dz::SlotRecord{}}}, dz::SlotOrigin::Edit));
        }
    };
    openLink();
    const dz::SlotOutcome o = transfer->writeAll();
    EXPECT_EQ(o.kind, dz::SlotOutcome::Kind::Done);
    EXPECT_EQ(concat(simRecords()), pressed);
    EXPECT_EQ(store.record(20), dz::SlotRecord{}) << "the change stays in the store";
    EXPECT_EQ(store.modifiedSlots(), std::vector<int>{20}) << "and is neither written nor saved";
}

TEST_F(SlotTransferTest, ASlotStoredWronglyIsNamedByTheReadBack)
{
    onSimSlots([](dzsim::SlotsJob& j) { j.wrongStoreSlot = 7; });
    fillStore(oldStore());
    store.apply(store.recordsChange({{7, dz::SlotRecord{}}}, dz::SlotOrigin::Edit));
    openLink();
    const dz::SlotOutcome o = transfer->writeAll();
    EXPECT_EQ(o.kind, dz::SlotOutcome::Kind::Differs);
    EXPECT_EQ(o.differing, std::vector<int>{7});
    EXPECT_TRUE(dz::slotOutcomeMessage(o).startsWith(QStringLiteral("Slot 7 read back differently")))
        << dz::slotOutcomeMessage(o).toStdString();
    EXPECT_TRUE(dz::slotOutcomeMessage(o).endsWith(backupLine(o)));
    EXPECT_EQ(store.modifiedSlots(), std::vector<int>{7}) << "a slot that did not arrive as sent stays unsaved";
}

TEST_F(SlotTransferTest, ShortBlocksAreComparedOnTheBytesTheyCarry)
{
    onSimSlots([](dzsim::SlotsJob& j) { j.shortBlocks = true; });
    fillStore(oldStore());
    openLink();
    EXPECT_EQ(transfer->writeAll().kind, dz::SlotOutcome::Kind::Done);
}

TEST_F(SlotTransferTest, WriteSendsOnlyTheSlotsTheStoreHolds)
{
    const auto before = simRecords();
    const Bytes mine(256, 0x42);
    store.readSlot(1, mine.data(), 256);
    store.readSlot(2, mine.data(), 256);
    store.readSlot(3, mine.data(), 100);
    openLink();
    const dz::SlotOutcome o = transfer->writeAll();
    const auto records = simRecords();
    EXPECT_EQ(records[0], Bytes(256, 0x42));
    Bytes third(256, 0);
    std::fill(third.begin(), third.begin() + 100, 0x42);
    EXPECT_EQ(records[2], third);
    for (std::size_t i = 3; i < records.size(); ++i) {
        EXPECT_EQ(records[i], before[i]) << "slot " << i + 1 << " was never read or loaded";
    }
    EXPECT_EQ(requestsOf(0x11).size(), 3u);
    EXPECT_EQ(o.skipped, range(4, 63));
    EXPECT_EQ(dz::slotOutcomeMessage(o), QStringLiteral("3 slots were written to KAV72 and read back the same.\n"
                                                        "Slots 4-63 were never read or loaded, so they were not "
                                                        "written. The receiver keeps what it had there.\n") +
                                             backupLine(o));
}

TEST_F(SlotTransferTest, AnIncompleteReadThenAWriteLeavesTheSlotsThatDidNotComeAlone)
{
    dzsim::Faults f;
    f.dropAfter = 9;  // the read ends with the link after nine slots
    sim.setFaults(f);
    openLink();
    transfer->readAll();
    ASSERT_FALSE(link->linkUp());
    sim.setFaults(dzsim::Faults{});
    const auto before = simRecords();
    openLink();
    transfer->writeAll();
    EXPECT_EQ(requestsOf(0x11).size(), 9u);
    EXPECT_EQ(simRecords(), before) << "nine slots written back as they were read, the rest untouched";
}

// A table that leaves columns out starts from the receiver's own record, as the backup
// found it: the slot keeps every byte the table does not name.
TEST_F(SlotTransferTest, ATableChangesOnlyWhatItNamesOverTheReceiversRecords)
{
    const auto before = simRecords();
    const dz::ReadSlotTable table = dz::readSlotTable("Slot,Name\n5,Hamburg\n");
    ASSERT_FALSE(table.error);
    openLink();
    const dz::SlotOutcome o = transfer->writeTable(table.table);
    EXPECT_EQ(o.kind, dz::SlotOutcome::Kind::Done);
    EXPECT_EQ(o.written, std::vector<int>{5});
    EXPECT_TRUE(o.skipped.empty()) << "a table names the slots it changes";
    const auto after = simRecords();
    Bytes expected = before[4];
    std::copy_n("Hamburg", 8, expected.begin() + 18);
    EXPECT_EQ(after[4], expected);
    for (int slot = 1; slot <= kSlots; ++slot) {
        if (slot != 5) {
            EXPECT_EQ(after[static_cast<std::size_t>(slot - 1)], before[static_cast<std::size_t>(slot - 1)]) << slot;
        }
    }
    EXPECT_EQ(dz::slotOutcomeMessage(o),
              QStringLiteral("1 slot was written to KAV72 and read back the same.\n") + backupLine(o));
}

struct Refusal {
    const char* name;
    bool clear;
    const char* message;
};

void PrintTo(const Refusal& r, std::ostream* os)
{
    *os << r.name;
}

class SlotTransferRefused : public SlotTransferTest, public testing::WithParamInterface<Refusal> {};

TEST_P(SlotTransferRefused, TheTenthAnsweredBusyStopsWithAMessage)
{
    onSimSlots([](dzsim::SlotsJob& j) { j.busyWriteSlot = 10; });
    const auto before = simRecords();
    fillStore(oldStore());
    openLink();
    const dz::SlotOutcome o = GetParam().clear ? transfer->clearAll() : transfer->writeAll();
    EXPECT_EQ(o.kind, dz::SlotOutcome::Kind::Rejected);
    EXPECT_EQ(o.failedSlot, 10);
    EXPECT_EQ(o.code, 85);
    EXPECT_EQ(o.written, range(1, 9));
    EXPECT_EQ(dz::slotOutcomeMessage(o), QString::fromUtf8(GetParam().message) + QLatin1Char('\n') + backupLine(o));
    EXPECT_EQ(requestsOf(0x11).size(), 10u);
    EXPECT_EQ(view.byteCounts.last(), QStringLiteral("2304"));
    EXPECT_EQ(view.runs, (std::vector<bool>{true, false}));
    const auto after = simRecords();
    for (int slot = 1; slot <= kSlots; ++slot) {
        const auto i = static_cast<std::size_t>(slot - 1);
        const Bytes written = GetParam().clear ? Bytes(256, 0) : recordAt(oldStore(), slot);
        EXPECT_EQ(after[i], slot < 10 ? written : before[i]) << "slot " << slot;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Transfers, SlotTransferRefused,
    testing::Values(Refusal{"Write", false,
                            "Error on saving!\nKAV72 did not take slot 10 (it answered 85). Slots 1-9 were written "
                            "in KAV72; the others keep what they had."},
                    Refusal{"Clear", true,
                            "Fehler beim Speichern!\nKAV72 did not take slot 10 (it answered 85). Slots 1-9 were "
                            "cleared in KAV72; the others keep what they had."}),
    [](const testing::TestParamInfo<Refusal>& p) { return std::string(p.param.name); });

// Stopped (the window closes, Ctrl+C): the slot in flight is finished, nothing after it
// goes out, and the outcome names what was written and the backup.
TEST_F(SlotTransferTest, StopEndsAWriteAfterTheSlotInFlightAndNamesWhatWasWritten)
{
    const auto before = simRecords();
    fillStore(oldStore());
    view.onProgress = [&](const dz::SlotProgress& p) {
        if (p.phase == dz::SlotPhase::Writing && p.slot == 12) {
            transfer->stop();
        }
    };
    openLink();
    const dz::SlotOutcome o = transfer->writeAll();
    EXPECT_EQ(o.kind, dz::SlotOutcome::Kind::Stopped);
    EXPECT_EQ(o.written, range(1, 12));
    EXPECT_EQ(requestsOf(0x11).size(), 12u);
    const auto after = simRecords();
    for (int slot = 1; slot <= kSlots; ++slot) {
        const auto i = static_cast<std::size_t>(slot - 1);
        EXPECT_EQ(after[i], slot <= 12 ? recordAt(oldStore(), slot) : before[i]) << "slot " << slot;
    }
    EXPECT_EQ(
        dz::slotOutcomeMessage(o),
        QStringLiteral("Stopped. Slots 1-12 were written in KAV72; the others keep what they had.\n") + backupLine(o));
}

TEST_F(SlotTransferTest, WithoutAWholeBackupNothingIsWritten)
{
    shortWatchdog();
    dzsim::Faults f;
    f.silenceAfter = 2;
    sim.setFaults(f);
    fillStore(oldStore());
    const auto before = simRecords();
    openLink();
    const dz::SlotOutcome o = transfer->writeAll();
    EXPECT_EQ(o.kind, dz::SlotOutcome::Kind::BackupIncomplete);
    EXPECT_EQ(dz::slotOutcomeMessage(o), QStringLiteral("Error on saving!\nThe slots in KAV72 could not all be read "
                                                        "for the backup (missing: 3-63). Nothing was written; check "
                                                        "the connection and try again."));
    EXPECT_EQ(requestsOf(0x11).size(), 0u);
    EXPECT_EQ(simRecords(), before);
    EXPECT_TRUE(backupFiles().isEmpty());
}

TEST_F(SlotTransferTest, ABackupThatCannotBeSavedMeansNothingIsWritten)
{
    QFile blocker(QDir(backups.path()).filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    transfer = std::make_unique<dz::SlotTransfer>(*link, store, view, dz::SlotBackups(blocker.fileName()));
    fillStore(oldStore());
    openLink();
    const dz::SlotOutcome o = transfer->writeAll();
    EXPECT_EQ(o.kind, dz::SlotOutcome::Kind::BackupNotSaved);
    EXPECT_TRUE(dz::slotOutcomeMessage(o).startsWith(
        QStringLiteral("Error on saving!\nThe backup of the slots in KAV72 could not be saved")))
        << dz::slotOutcomeMessage(o).toStdString();
    EXPECT_EQ(requestsOf(0x11).size(), 0u);
}

TEST_F(SlotTransferTest, ASilentReceiverAfterTheBackupFailsTheWriteAndNamesTheBackup)
{
    dzsim::Faults f;
    f.silenceAfter = 63 + 2;
    sim.setFaults(f);
    fillStore(oldStore());
    openLink();
    const dz::SlotOutcome o = transfer->writeAll();
    EXPECT_EQ(o.kind, dz::SlotOutcome::Kind::Timeout);
    EXPECT_EQ(dz::slotOutcomeMessage(o),
              QStringLiteral("Error on saving!\nKAV72 did not answer the write of slot 3. Slots 1-2 were written in "
                             "KAV72; the others keep what they had.\n") +
                  backupLine(o));
    EXPECT_EQ(view.byteCounts.last(), QStringLiteral("512"));
}

TEST_F(SlotTransferTest, ClearWritesZerosToEverySlotAndLeavesTheStore)
{
    fillStore(oldStore());
    openLink();
    const dz::SlotOutcome o = transfer->clearAll();
    const auto clears = requestsOf(0x11);
    ASSERT_EQ(clears.size(), 63u);
    for (int slot = 1; slot <= kSlots; ++slot) {
        Bytes expected(260, 0);
        expected[0] = 0x11;
        expected[1] = static_cast<uint8_t>(slot);
        EXPECT_EQ(clears[static_cast<std::size_t>(slot - 1)], expected) << "slot " << slot;
    }
    EXPECT_EQ(concat(simRecords()), Bytes(16128, 0));
    EXPECT_EQ(storeBytes(store), oldStore());
    EXPECT_EQ(view.byteCounts.last(), QStringLiteral("16128  OK!"));
    EXPECT_EQ(dz::slotOutcomeMessage(o),
              QStringLiteral("All 63 slots in KAV72 were cleared and read back empty.\n") + backupLine(o));
    EXPECT_EQ(backupFiles().size(), 1);
    EXPECT_FALSE(store.modified()) << "the slots here are in the file they came from";
}

}  // namespace
}  // namespace dztest

namespace dztest {
namespace {

TEST(SlotBackups, KeepTheNewestTwentyAndNeverOverwriteOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const dz::SlotBackups backups(QDir(dir.path()).filePath(QStringLiteral("backups")));
    dz::MemoryFileContent records;
    records.records.fill(dz::SlotRecord{});
    const QDateTime start(QDate(2026, 12, 11), QTime(9, 0, 0));
    QStringList made;
    for (int i = 0; i < 22; ++i) {
        const auto saved = backups.save(records, start.addSecs(i));
        ASSERT_TRUE(saved.error.isEmpty()) << saved.error.toStdString();
        made << QFileInfo(saved.path).fileName();
    }
    const auto again = backups.save(records, start.addSecs(21));  // the same second as the last one
    EXPECT_EQ(QFileInfo(again.path).fileName(), QStringLiteral("slots-20261211-090021-02.Mem"));
    const QStringList kept = QDir(backups.folder()).entryList({QStringLiteral("*.Mem")}, QDir::Files, QDir::Name);
    EXPECT_EQ(kept.size(), dz::SlotBackups::kKept);
    EXPECT_EQ(made.first(), QStringLiteral("slots-20261211-090000.Mem"));
    EXPECT_FALSE(kept.contains(made[0]));
    EXPECT_FALSE(kept.contains(made[2]));
    EXPECT_TRUE(kept.contains(made[3]));
    EXPECT_EQ(kept.last(), QStringLiteral("slots-20261211-090021.Mem"));
    EXPECT_TRUE(kept.contains(QStringLiteral("slots-20261211-090021-02.Mem")));
}

}  // namespace
}  // namespace dztest
