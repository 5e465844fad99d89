// The slot transfers against the simulated receiver, without widgets: the read
// with its slot blocks, the write and the clear, and how each one ends.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <map>
#include <numeric>

#include "link/LinkFixture.h"
#include "slots/SlotTransfer.h"

namespace dztest {
namespace {

// With 256-byte records, 63 slots make the 16128-byte image that every whole-store check in this
// file expects.
constexpr int kSlots = 63;

// Records what the transfer shows; a hook runs at every shown row, inside the read.
class RecordingView final : public dz::SlotView {
public:
    // Each call is appended, so a test compares the whole sequence: a transfer that disables the
    // buttons at its start and enables them at its end leaves {false, true}.
    void setTransferButtonsEnabled(bool enabled) override { buttons.push_back(enabled); }
    // The text is recorded before the hook runs, so the hook already finds it in byteCounts. The
    // hook runs inside the transfer, which lets a test change the store at a chosen count.
    void showByteCount(const QString& text) override
    {
        byteCounts << text;
        if (onByteCount) {
            onByteCount(text);
        }
    }
    void showSource(const QString& text) override { sources << text; }
    // rows keeps only the last bytes shown for a row, while shownOrder keeps every call in order.
    // Together they test both which rows came and in what sequence.
    void ShowSlotRecord(const dz::SlotRecord& record, int row) override
    {
        rows[row] = Bytes(record.bytes.begin(), record.bytes.end());
        shownOrder.push_back(row);
        // The hook runs inside readAll before its next exchange, so a test can stop the transfer
        // or the simulator at an exact row.
        if (onRow) {
            onRow(row);
        }
    }
    void showMessage(const QString& text) override { messages << text; }
    // The list replaces the previous one, so only the last missing list shown is checked.
    void showMissing(const std::vector<int>& numbers) override { missing = numbers; }

    std::vector<bool> buttons;
    QStringList byteCounts;
    QStringList sources;
    std::map<int, Bytes> rows;
    std::vector<int> shownOrder;
    QStringList messages;
    std::vector<int> missing;
    // Set by a test before readAll; left empty, no hook runs.
    std::function<void(int row)> onRow;
    std::function<void(const QString& count)> onByteCount;
};

// Joins the records in slot order into one image, the same layout that store.bytes() returns, so
// the two compare directly.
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
    // 16128 bytes, one full store. Because 251 does not divide 256, each slot gets its own
    // pattern: byte 0 of slot 1 is 0xA0, and byte 0 of slot 2 (i = 256, 256 % 251 = 5) is 0xA5, so
    // a record landing one slot off is caught.
    Bytes b(16128);
    for (std::size_t i = 0; i < b.size(); ++i) {
        b[i] = static_cast<uint8_t>(0xA0 ^ (i % 251));
    }
    return b;
}

// Slots are 1-based: slot 1 starts at offset 0 and slot 63 at 62 × 256 = 15872. There is no bounds
// check, so the caller needs at least slot × 256 bytes.
Bytes recordAt(const Bytes& all, int slot)
{
    const auto at = all.begin() + (slot - 1) * 256;
    return Bytes(at, at + 256);
}

class SlotTransferTest : public LinkFixture {
protected:
    void SetUp() override
    {
        // The base fixture runs first, because the transfer is built from its link and the log
        // switch goes through its simulator.
        LinkFixture::SetUp();
        ASSERT_TRUE(backups.isValid());
        makeTransfer();
        // Turns on the request log that requestsOf reads.
        sim.with([](dzsim::SimState& s) { s.stats.keepLog = true; });
    }

    void makeTransfer()
    {
        // Built from whatever *link is at this moment, so shortWatchdog rebuilds the transfer
        // right after makeLink.
        transfer = std::make_unique<dz::SlotTransfer>(*link, store, view, dz::SlotBackups(backups.path()));
    }

    // A short watchdog: a silent receiver costs every slot one wait.
    void shortWatchdog()
    {
        // At 40 ms, the silent-receiver test expects at least 53 waits of 35 ms (1855 ms) and
        // still finishes quickly.
        config.watchdogMs = 40;
        makeLink();
        makeTransfer();
    }

    // Lists only *.Mem files lying directly in the backup folder.
    QStringList backupFiles() { return QDir(backups.path()).entryList({QStringLiteral("*.Mem")}, QDir::Files); }
    Bytes backupBytes()
    {
        // With no backup, value(0) is empty and the path is the folder itself; the open then fails
        // and empty bytes come back, which fails the comparison instead of throwing.
        QFile f(QDir(backups.path()).filePath(backupFiles().value(0)));
        if (!f.open(QIODevice::ReadOnly)) {
            return {};
        }
        const QByteArray b = f.readAll();
        return Bytes(b.begin(), b.end());
    }
    QString backupLine() const
    {
        // Rebuilt from lastBackup with native separators, so the expected messages match the
        // transfer's own text on any platform.
        return QStringLiteral("The slots as they were before: ") + QDir::toNativeSeparators(transfer->lastBackup());
    }

    std::array<Bytes, kSlots> simRecords()
    {
        // Returns the simulator's 63 records by value through sim.with, for comparison after the
        // transfer.
        return sim.with([](dzsim::SimState& s) { return s.memory.records; });
    }
    template <class F>
    void onSimSlots(F f)
    {
        // Hands the simulator's slot job to f. The tests use it to plant faults before the link
        // opens.
        sim.with([&](dzsim::SimState& s) { f(s.memory); });
    }
    // A failed ASSERT here ends only this helper, not the calling test.
    void fillStore(const Bytes& bytes) { ASSERT_TRUE(store.load(bytes)); }
    // Keeps the logged requests in the order they were sent, so the nth 0x11 request lines up with
    // slot n.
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
    dz::SlotStream store;
    RecordingView view;
    std::unique_ptr<dz::SlotTransfer> transfer;
};

QStringList countsUpTo(int last)
{
    // Gives the expected byte-count texts: "0" first, then 256 per slot. countsUpTo(2) gives {"0",
    // "256", "512"}, and slot 63 shows "16128  OK!" instead of a bare number.
    QStringList out{QStringLiteral("0")};
    for (int slot = 1; slot <= last; ++slot) {
        out << (slot == 63 ? QStringLiteral("16128  OK!") : QString::number(slot * 256));
    }
    return out;
}

TEST_F(SlotTransferTest, CompleteReadFillsEverySlotByteForByte)
{
    // The link must be open first; without it the transfer does nothing at all.
    openLink();
    transfer->readAll();
    const Bytes expected = concat(simRecords());
    EXPECT_EQ(store.bytes(), expected);
    EXPECT_EQ(view.rows.size(), 63u);
    for (int slot = 1; slot <= kSlots; ++slot) {
        EXPECT_EQ(view.rows[slot], recordAt(expected, slot)) << "row " << slot;
    }
    EXPECT_EQ(view.byteCounts, countsUpTo(63));
    EXPECT_EQ(view.byteCounts.last(), QStringLiteral("16128  OK!"));
    EXPECT_EQ(view.sources, (QStringList{QStringLiteral("Try to read out..."), QStringLiteral("Read from KAV72!")}));
    EXPECT_EQ(view.buttons, (std::vector<bool>{false, true}));
    EXPECT_TRUE(view.messages.isEmpty());
    // Exactly one request per slot, each the single byte 0x10.
    EXPECT_EQ(requestsOf(0x10), std::vector<Bytes>(63, Bytes{0x10}));
    EXPECT_FALSE(transfer->running());
}

TEST_F(SlotTransferTest, ShortBlocksKeepTheEightRecordBytesTheyCannotCarry)
{
    // In this mode the simulator's blocks carry only the first 248 bytes of a record.
    onSimSlots([](dzsim::SlotsJob& j) { j.shortBlocks = true; });
    fillStore(oldStore());
    openLink();
    transfer->readAll();
    const Bytes fromSim = concat(simRecords());
    const Bytes old = oldStore();
    for (int slot = 1; slot <= kSlots; ++slot) {
        const Bytes r = recordAt(store.bytes(), slot);
        // The first 248 bytes come from the receiver, and the last 8 stay as the old store had
        // them.
        EXPECT_TRUE(std::equal(r.begin(), r.begin() + 248, fromSim.begin() + (slot - 1) * 256)) << slot;
        EXPECT_TRUE(std::equal(r.begin() + 248, r.end(), old.begin() + (slot - 1) * 256 + 248)) << slot;
    }
    EXPECT_EQ(view.byteCounts.last(), QStringLiteral("16128  OK!"));
}

TEST_F(SlotTransferTest, FirstReadOfAShortStoreLeavesZerosWhereNoBlockCame)
{
    onSimSlots([](dzsim::SlotsJob& j) { j.missingSlot = 63; });
    const Bytes one(256, 0x77);
    // Leaves a store holding one record, so the read must grow it to the full 16128 bytes.
    store.storeRecordBytes(1, one.data(), 256);  // a store of one record
    openLink();
    transfer->readAll();
    ASSERT_EQ(store.size(), 16128u);
    // No block came for slot 63, so the grown store holds zeros there.
    EXPECT_EQ(recordAt(store.bytes(), 63), Bytes(256, 0));
    EXPECT_EQ(recordAt(store.bytes(), 1), simRecords()[0]);
}

TEST_F(SlotTransferTest, AMissingBlockShiftsNothing)
{
    onSimSlots([](dzsim::SlotsJob& j) { j.missingSlot = 5; });
    fillStore(oldStore());
    openLink();
    transfer->readAll();
    const auto fromSim = simRecords();
    for (int slot = 1; slot <= kSlots; ++slot) {
        // Only slot 5 keeps its old bytes; every other slot holds its own record, not one moved up
        // into the gap.
        const Bytes expected = slot == 5 ? recordAt(oldStore(), 5) : fromSim[static_cast<std::size_t>(slot - 1)];
        EXPECT_EQ(recordAt(store.bytes(), slot), expected) << "slot " << slot;
    }
    EXPECT_EQ(view.rows.count(5), 0u);
    EXPECT_EQ(view.rows.size(), 62u);
    EXPECT_EQ(view.missing, std::vector<int>{5});
    EXPECT_TRUE(view.messages.isEmpty());
    // The read went on past the gap, and does not claim to be complete.
    EXPECT_EQ(view.sources.last(), QStringLiteral("Read from KAV72 incomplete!"));
    // The count still ends with OK while the source line reports the read as incomplete.
    EXPECT_EQ(view.byteCounts.last(), QStringLiteral("16128  OK!"));
}

TEST_F(SlotTransferTest, ASilentReceiverIsAskedForEverySlotAndTheMissingOnesAreNamed)
{
    // Each of the 53 silent slots waits out the watchdog, so a short one keeps the test quick.
    shortWatchdog();
    dzsim::Faults f;
    // Ten slots are answered; slots 11 to 63, 53 of them, get no answer.
    f.silenceAfter = 10;
    sim.setFaults(f);
    openLink();
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(transfer->readAll(), dz::SlotTransfer::Result::Failed);
    // Lower bound of 53 × (40 − 5) = 1855 ms: every silent slot waited, with 5 ms of slack for
    // timer jitter.
    EXPECT_GE(t.elapsed(), 53 * (config.watchdogMs - 5));
    // The read keeps asking after the first silence: all 63 slots are requested.
    EXPECT_EQ(requestsSeen(0x10), 63u);
    EXPECT_EQ(view.rows.size(), 10u);
    std::vector<int> silent(53);
    // Fills 11, 12, …, 63: the exact missing list expected.
    std::iota(silent.begin(), silent.end(), 11);
    EXPECT_EQ(view.missing, silent);
    EXPECT_EQ(view.sources.last(), QStringLiteral("Read from KAV72 incomplete!"));
    for (int slot = 11; slot <= kSlots; ++slot) {
        // Unanswered slots stay unknown in the store instead of being filled.
        EXPECT_FALSE(store.known(slot)) << "slot " << slot;
    }
}

struct BadBlock {
    const char* name;
    // Marks the given slot's block as bad in one particular way.
    void (*set)(dzsim::SlotsJob&, int slot);
};

// Lets gtest print the parameter by its name instead of its bytes.
void PrintTo(const BadBlock& b, std::ostream* os)
{
    *os << b.name;
}

class SlotTransferBadBlock : public SlotTransferTest, public testing::WithParamInterface<BadBlock> {};

TEST_P(SlotTransferBadBlock, IsAnErrorOnReadingAndStoresNothing)
{
    // Slot 9 gets the bad block; the cases differ only in which field set changes.
    onSimSlots([](dzsim::SlotsJob& j) { GetParam().set(j, 9); });
    fillStore(oldStore());
    openLink();
    transfer->readAll();
    // One error message for the whole read, yet the other slots are still stored.
    EXPECT_EQ(view.messages, QStringList{QStringLiteral("Error on reading!")});
    const auto fromSim = simRecords();
    for (int slot = 1; slot <= kSlots; ++slot) {
        const Bytes expected = slot == 9 ? recordAt(oldStore(), 9) : fromSim[static_cast<std::size_t>(slot - 1)];
        EXPECT_EQ(recordAt(store.bytes(), slot), expected) << "slot " << slot;
    }
    EXPECT_EQ(view.rows.count(9), 0u);
    // A block naming a slot out of range creates no row beyond 63.
    EXPECT_EQ(view.rows.count(64), 0u);
    // The store is not grown by the bad block.
    EXPECT_EQ(store.size(), 16128u);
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
    transfer->readAll();
    // The wait for the sixth block ended with the link, not by the watchdog later.
    EXPECT_LT(t.elapsed(), config.watchdogMs);
    // Counted by the fixture; the loss is reported exactly once.
    EXPECT_EQ(linkLost, 1);
    EXPECT_FALSE(link->linkUp());
    EXPECT_EQ(view.shownOrder, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(recordAt(store.bytes(), 6), recordAt(oldStore(), 6));
    EXPECT_EQ(view.sources.last(), QStringLiteral("Read from KAV72 incomplete!"));
    // The buttons come back on even though the read ended early.
    EXPECT_EQ(view.buttons.back(), true);
    EXPECT_FALSE(transfer->running());
}

TEST_F(SlotTransferTest, ReceiverGoneInsideAReadEndsItAndNoSearchGetsIn)
{
    // Gone while the third block is shown; a search asked for meanwhile is refused, so it
    // cannot take the link down under the read either.
    openLink();
    // Runs inside readAll while row 3 is shown: the simulator goes away, and a search asked for
    // then must be refused.
    view.onRow = [&](int row) {
        if (row == 3) {
            sim.stop();
            EXPECT_EQ(link->FindConnection(), dz::DeviceLink::SearchResult::Refused);
        }
    };
    bool gaveUp = false;
    // A fallback timer that only fires if the read is still running ten watchdog periods later and
    // events get processed; gaveUp then fails the check below.
    QTimer::singleShot(10 * config.watchdogMs, [&] {
        gaveUp = true;
        transfer->stop();
    });
    transfer->readAll();
    EXPECT_FALSE(gaveUp);
    EXPECT_EQ(view.shownOrder, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(view.sources.last(), QStringLiteral("Read from KAV72 incomplete!"));
}

TEST_F(SlotTransferTest, StopEndsAReadAfterTheExchangeThatRuns)
{
    openLink();
    // Stopping at row 3 lets the third exchange finish, so only three requests go out and the link
    // stays up.
    view.onRow = [&](int row) {
        if (row == 3) {
            transfer->stop();
        }
    };
    transfer->readAll();
    EXPECT_EQ(requestsOf(0x10).size(), 3u);
    EXPECT_TRUE(link->linkUp());
}

TEST_F(SlotTransferTest, NothingHappensWithoutTheLink)
{
    // No openLink here, so each of the three calls must return without sending anything.
    transfer->readAll();
    transfer->writeAll();
    transfer->clearAll();
    // Lets anything queued run before counting requests.
    settle(30);
    EXPECT_EQ(requestsSeen(), 0u);
    EXPECT_TRUE(view.buttons.empty());
    EXPECT_TRUE(view.byteCounts.isEmpty());
    EXPECT_TRUE(view.sources.isEmpty());
}

TEST_F(SlotTransferTest, WriteBacksUpSendsEveryRecordAndReadsThemBack)
{
    Bytes mine = oldStore();
    fillStore(mine);
    const Bytes receiverBefore = concat(simRecords());
    openLink();
    EXPECT_EQ(transfer->writeAll(), dz::SlotTransfer::Result::Done);
    EXPECT_EQ(concat(simRecords()), mine);
    // 126 read requests: a full read for the backup before writing, and a full read-back after it.
    EXPECT_EQ(requestsOf(0x10).size(), 2u * 63u) << "the backup and the read-back";
    ASSERT_EQ(backupFiles().size(), 1);
    EXPECT_TRUE(backupFiles()[0].startsWith(QStringLiteral("slots-")));
    // The backup holds what the receiver had before the write.
    EXPECT_EQ(backupBytes(), receiverBefore);
    const auto writes = requestsOf(0x11);
    ASSERT_EQ(writes.size(), 63u);
    for (int slot = 1; slot <= kSlots; ++slot) {
        const Bytes& w = writes[static_cast<std::size_t>(slot - 1)];
        // A write request is 260 bytes: 4 header bytes and a 256-byte record. Byte 1 is the slot
        // number, and bytes 2 and 3 are zero here.
        ASSERT_EQ(w.size(), 260u);
        EXPECT_EQ(w[1], slot);
        EXPECT_EQ(w[2], 0);
        EXPECT_EQ(w[3], 0);
    }
    EXPECT_EQ(view.byteCounts, countsUpTo(63));
    EXPECT_EQ(view.buttons, (std::vector<bool>{false, true}));
    EXPECT_EQ(view.messages,
              QStringList{QStringLiteral("63 slots were written to KAV72 and read back the same.\n") + backupLine()});
}

TEST_F(SlotTransferTest, AnEditWhileTheWriteRunsIsNeitherSentNorTakenForAFault)
{
    fillStore(oldStore());
    const Bytes pressed = store.bytes();
    view.onByteCount = [&](const QString& count) {
        // "2560" is 10 × 256, shown once slot 10 is done. Slot 20 is changed in the store after
        // the write has started.
        if (count == QStringLiteral("2560")) {  // slot 10 is in; slot 20 changes under the write
            const Bytes edit(256, 0xEE);
            store.storeRecordBytes(20, edit.data(), 256);
        }
    };
    openLink();
    EXPECT_EQ(transfer->writeAll(), dz::SlotTransfer::Result::Done);
    // The receiver gets the store as it was when the write began, and the read-back compares
    // against that same state, so the edit is neither sent nor reported.
    EXPECT_EQ(concat(simRecords()), pressed);
    EXPECT_TRUE(view.messages.value(0).startsWith(QStringLiteral("63 slots were written")))
        << view.messages.value(0).toStdString();
    EXPECT_EQ(recordAt(store.bytes(), 20), Bytes(256, 0xEE)) << "the edit stays in the store";
}

TEST_F(SlotTransferTest, ASlotStoredWronglyIsNamedByTheReadBack)
{
    // The simulator stores slot 7 differently from what it was sent, so only the read-back can
    // catch it.
    onSimSlots([](dzsim::SlotsJob& j) { j.wrongStoreSlot = 7; });
    fillStore(oldStore());
    openLink();
    EXPECT_EQ(transfer->writeAll(), dz::SlotTransfer::Result::Failed);
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_TRUE(view.messages[0].startsWith(QStringLiteral("Slot 7 read back differently")))
        << view.messages[0].toStdString();
    // Even a failed write names the backup that was taken.
    EXPECT_TRUE(view.messages[0].endsWith(backupLine()));
}

TEST_F(SlotTransferTest, ShortBlocksAreComparedOnTheBytesTheyCarry)
{
    // Read-back blocks carry 248 bytes, so only those can be compared; the write still counts as
    // done.
    onSimSlots([](dzsim::SlotsJob& j) { j.shortBlocks = true; });
    fillStore(oldStore());
    openLink();
    EXPECT_EQ(transfer->writeAll(), dz::SlotTransfer::Result::Done);
    EXPECT_TRUE(view.messages.value(0).startsWith(QStringLiteral("63 slots were written")))
        << view.messages.value(0).toStdString();
}

TEST_F(SlotTransferTest, WriteSendsOnlyTheRecordsTheStoreHolds)
{
    const auto before = simRecords();
    // 612 bytes of 0x42; slots 1 and 2 take 256 each and slot 3 only 100.
    const Bytes two(2 * 256 + 100, 0x42);
    store.storeRecordBytes(1, two.data(), 256);
    store.storeRecordBytes(2, two.data(), 256);
    store.storeRecordBytes(3, two.data(), 100);
    openLink();
    transfer->writeAll();
    const auto records = simRecords();
    EXPECT_EQ(records[0], Bytes(256, 0x42));
    Bytes third(256, 0);
    std::fill(third.begin(), third.begin() + 100, 0x42);
    // Slot 3 is sent padded to 256 bytes with zeros after its 100 bytes.
    EXPECT_EQ(records[2], third);
    for (std::size_t i = 3; i < records.size(); ++i) {
        EXPECT_EQ(records[i], before[i]) << "slot " << i + 1 << " was never read or loaded";
    }
    // One write request for each of the three held slots; unheld slots are skipped.
    EXPECT_EQ(requestsOf(0x11).size(), 3u);
    EXPECT_EQ(view.messages,
              QStringList{QStringLiteral("3 slots were written to KAV72 and read back the same.\n"
                                         "Slots 4-63 were never read or loaded, so they were not written."
                                         " The receiver keeps what it had there.\n") +
                          backupLine()});
}

TEST_F(SlotTransferTest, AnIncompleteReadThenAWriteLeavesTheSlotsThatDidNotComeAlone)
{
    dzsim::Faults f;
    // The read ends after nine slots, so only slots 1 to 9 are held in the store.
    f.dropAfter = 9;  // the read ends with the link after nine slots
    sim.setFaults(f);
    openLink();
    transfer->readAll();
    ASSERT_FALSE(link->linkUp());
    // Faults are cleared before reconnecting, so the write runs normally.
    sim.setFaults(dzsim::Faults{});
    const auto before = simRecords();
    openLink();
    transfer->writeAll();
    EXPECT_EQ(requestsOf(0x11).size(), 9u);
    // The nine held slots go back unchanged and the others are not sent, so the receiver is
    // identical.
    EXPECT_EQ(simRecords(), before) << "nine slots written back as they were read, the rest untouched";
}

struct Refusal {
    const char* name;
    // Picks clearAll over writeAll; message is the first line that is expected.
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
    // The simulator answers busy to the tenth write request.
    onSimSlots([](dzsim::SlotsJob& j) { j.busyWriteSlot = 10; });
    const auto before = simRecords();
    fillStore(oldStore());
    openLink();
    GetParam().clear ? transfer->clearAll() : transfer->writeAll();
    EXPECT_EQ(view.messages, QStringList{QString::fromUtf8(GetParam().message) + QLatin1Char('\n') + backupLine()});
    // Ten write requests, the busy one included; nothing is sent after the refusal.
    EXPECT_EQ(requestsOf(0x11).size(), 10u);
    // 2304 is 9 × 256: the count stops at the last slot that was accepted.
    EXPECT_EQ(view.byteCounts.last(), QStringLiteral("2304"));
    EXPECT_EQ(view.buttons, (std::vector<bool>{false, true}));
    const auto after = simRecords();
    for (int slot = 1; slot <= kSlots; ++slot) {
        const auto i = static_cast<std::size_t>(slot - 1);
        const Bytes written = GetParam().clear ? Bytes(256, 0) : recordAt(oldStore(), slot);
        // Slots 1 to 9 hold what was sent (zeros for a clear, the store's records for a write);
        // slot 10 and later are untouched.
        EXPECT_EQ(after[i], slot < 10 ? written : before[i]) << "slot " << slot;
    }
}

INSTANTIATE_TEST_SUITE_P(Transfers, SlotTransferRefused,
                         testing::Values(Refusal{"Write", false, "Error on saving!"},
                                         Refusal{"Clear", true, "Fehler beim Speichern!"}),
                         [](const testing::TestParamInfo<Refusal>& p) { return std::string(p.param.name); });

TEST_F(SlotTransferTest, WithoutAWholeBackupNothingIsWritten)
{
    shortWatchdog();
    dzsim::Faults f;
    // Only slots 1 and 2 answer the backup read, so the message lists 3 to 63 as missing.
    f.silenceAfter = 2;
    sim.setFaults(f);
    fillStore(oldStore());
    const auto before = simRecords();
    openLink();
    EXPECT_EQ(transfer->writeAll(), dz::SlotTransfer::Result::Failed);
    EXPECT_EQ(view.messages,
              QStringList{QStringLiteral("Error on saving!\nThe slots in KAV72 could not all be read for "
                                         "the backup (missing: 3-63). Nothing was written; check the "
                                         "connection and try again.")});
    EXPECT_EQ(requestsOf(0x11).size(), 0u);
    EXPECT_EQ(simRecords(), before);
    // An incomplete backup is not saved as a file either.
    EXPECT_TRUE(backupFiles().isEmpty());
}

TEST_F(SlotTransferTest, ABackupThatCannotBeSavedMeansNothingIsWritten)
{
    // A plain file now sits where the backup folder is to be, so no backup can be saved under it.
    QFile blocker(QDir(backups.path()).filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The transfer is rebuilt with the file as its backup folder.
    transfer = std::make_unique<dz::SlotTransfer>(*link, store, view, dz::SlotBackups(blocker.fileName()));
    fillStore(oldStore());
    openLink();
    EXPECT_EQ(transfer->writeAll(), dz::SlotTransfer::Result::Failed);
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_TRUE(
        view.messages[0].startsWith(QStringLiteral("Error on saving!\nThe backup of the slots in KAV72 could "
                                                   "not be saved")))
        << view.messages[0].toStdString();
    EXPECT_EQ(requestsOf(0x11).size(), 0u);
}

TEST_F(SlotTransferTest, ASilentReceiverAfterTheBackupFailsTheWriteAndNamesTheBackup)
{
    dzsim::Faults f;
    // The 63 backup reads and the first two writes get answers, then nothing more.
    f.silenceAfter = 63 + 2;
    sim.setFaults(f);
    fillStore(oldStore());
    openLink();
    transfer->writeAll();
    EXPECT_EQ(view.messages, QStringList{QStringLiteral("Error on saving!\n") + backupLine()});
    // 512 is 2 × 256: the count stops after the two answered writes.
    EXPECT_EQ(view.byteCounts.last(), QStringLiteral("512"));
}

TEST_F(SlotTransferTest, ClearWritesZerosToEverySlotAndLeavesTheStore)
{
    fillStore(oldStore());
    openLink();
    transfer->clearAll();
    const auto clears = requestsOf(0x11);
    ASSERT_EQ(clears.size(), 63u);
    for (int slot = 1; slot <= kSlots; ++slot) {
        // Each clear request is all zeros apart from byte 0 and the slot number in byte 1.
        Bytes expected(260, 0);
        expected[0] = 0x11;
        expected[1] = static_cast<uint8_t>(slot);
        EXPECT_EQ(clears[static_cast<std::size_t>(slot - 1)], expected) << "slot " << slot;
    }
    EXPECT_EQ(concat(simRecords()), Bytes(16128, 0));
    // A clear changes only the receiver: the local store and the shown rows stay as they were.
    EXPECT_EQ(store.bytes(), oldStore());
    EXPECT_EQ(view.byteCounts.last(), QStringLiteral("16128  OK!"));
    EXPECT_TRUE(view.rows.empty());
    EXPECT_EQ(view.messages,
              QStringList{QStringLiteral("All 63 slots in KAV72 were cleared and read back empty.\n") + backupLine()});
    EXPECT_EQ(backupFiles().size(), 1);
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
    dz::SlotStream records;
    ASSERT_TRUE(records.load(Bytes(16128, 0x11)));
    const QDateTime start(QDate(2026, 12, 11), QTime(9, 0, 0));
    QStringList made;
    // 22 saves, one second apart; together with the save below that makes 23 files saved.
    for (int i = 0; i < 22; ++i) {
        const auto saved = backups.save(records, start.addSecs(i));
        ASSERT_TRUE(saved.error.isEmpty()) << saved.error.toStdString();
        made << QFileInfo(saved.path).fileName();
    }
    // Saved in the same second as the last one, the backup gets a "-02" suffix instead of
    // replacing it.
    const auto again = backups.save(records, start.addSecs(21));  // the same second as the last one
    EXPECT_EQ(QFileInfo(again.path).fileName(), QStringLiteral("slots-20261211-090021-02.Mem"));
    const QStringList kept = QDir(backups.folder()).entryList({QStringLiteral("*.Mem")}, QDir::Files, QDir::Name);
    EXPECT_EQ(kept.size(), dz::SlotBackups::kKept);
    EXPECT_EQ(made.first(), QStringLiteral("slots-20261211-090000.Mem"));
    // With 23 saved, the oldest ones are pruned: made[0] and made[2] are gone while made[3] is
    // kept.
    EXPECT_FALSE(kept.contains(made[0]));
    EXPECT_FALSE(kept.contains(made[2]));
    EXPECT_TRUE(kept.contains(made[3]));
    // Sorted by name, '-' comes before '.', so the suffixed name sorts just ahead of the plain one
    // with the same second, which stays last.
    EXPECT_EQ(kept.last(), QStringLiteral("slots-20261211-090021.Mem"));
    EXPECT_TRUE(kept.contains(QStringLiteral("slots-20261211-090021-02.Mem")));
}

}  // namespace
}  // namespace dztest
