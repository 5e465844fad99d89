// Every operation against the receiver's ways of ending it, without any window:
// each outcome kind comes from a switch of the simulated receiver, and the typed
// outcome carries the facts a front end words (bytes, columns, slots, backup).

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include "link/LinkFixture.h"
#include "scan/ScanOperation.h"
#include "scan/ScanWording.h"
#include "slots/SlotTransfer.h"
#include "slots/SlotWording.h"
#include "update/UpdateTransfer.h"
#include "update/UpdateWording.h"

namespace dztest {
namespace {

// Discards everything the update transfer reports while it runs, so a test reads only the outcome
// that `run` returns.
class NoUpdateView final : public dz::UpdateView {
public:
    void setTransferRunning(bool) override {}
    void showProgress(const dz::UpdateProgress&) override {}
    void showOutcome(const dz::UpdateOutcome&) override {}
};

// Reports a fixed area of 40 × 30 at the origin and paints nothing. Progress is passed on to
// `onProgress`, so a test can act from inside a running scan.
class NoScanView final : public dz::ScanView {
public:
    // The scan tables below rely on this width: every scan outcome must report 40 columns.
    dz::ScanArea area() const override { return {0, 0, 40, 30}; }
    void FillFrame() override {}
    void setImageVisible(bool) override {}
    void setScanRunning(bool) override {}
    void showProgress(const dz::ScanProgress& p) override
    {
        // An empty `std::function` throws `bad_function_call` when called, so progress is
        // forwarded only when a test has set the hook.
        if (onProgress) {
            onProgress(p);
        }
    }
    void paintColumn(int, const uint8_t*, int) override {}
    void showOutcome(const dz::ScanOutcome&) override {}
    // Set by `Outcomes::scan` only when the caller passes a `during` callback.
    std::function<void(const dz::ScanProgress&)> onProgress;
};

// Discards slot-transfer output but forwards progress, so a test can stop a transfer at a chosen
// phase and slot.
class NoSlotView final : public dz::SlotView {
public:
    void setTransferRunning(bool) override {}
    void showProgress(const dz::SlotProgress& p) override
    {
        // Same guard as in the scan view: without it, a run with no `during` callback would call
        // an empty function.
        if (onProgress) {
            onProgress(p);
        }
    }
    void showBadBlock() override {}
    std::function<void(const dz::SlotProgress&)> onProgress;
};

// Gives each test an open link to the simulated receiver, a temporary backup folder and a slot
// store. Its helpers each run one operation against a silent view and return only the typed
// outcome.
class Outcomes : public LinkFixture {
protected:
    // The base `SetUp` runs first because `sim` and `openLink` belong to it. The backup folder is
    // checked before any slot transfer tries to save into it.
    void SetUp() override
    {
        LinkFixture::SetUp();
        ASSERT_TRUE(backups.isValid());
        // A short memory-clear time keeps update runs quick; the interrupt test raises it to 300
        // ms again.
        sim.with([](dzsim::SimState& s) { s.update.clearMs = 20; });
        openLink();
    }
    // Each call starts from a default-constructed `Faults`, so only the fields the callback sets
    // differ from the defaults when the set reaches the simulator.
    void fault(const std::function<void(dzsim::Faults&)>& set)
    {
        dzsim::Faults f;
        set(f);
        sim.setFaults(f);
    }
    // Sends `size` bytes of 0x5A, named "A.BIN", to the LAN target. A clearing tick of 10 ms makes
    // the transfer poll the receiver's clearing often.
    dz::UpdateOutcome update(std::size_t size = 4000)
    {
        NoUpdateView view;
        dz::UpdateConfig fast;
        fast.clearingTickMs = 10;
        dz::UpdateTransfer transfer(*link, view, fast);
        return transfer.run(
            dz::PreparedUpdate{dz::UpdateTarget::Lan, std::vector<uint8_t>(size, 0x5A), dz::makeNameField("A.BIN")});
    }
    // The callback gets the operation as well as the progress, so it can call `cancel` mid-run.
    // The lambda captures `operation` by reference, which is valid because `run` returns before it
    // goes out of scope.
    dz::ScanOutcome scan(const std::function<void(dz::ScanOperation&, const dz::ScanProgress&)>& during = {})
    {
        NoScanView view;
        dz::ScanOperation operation(*link, view);
        if (during) {
            view.onProgress = [&](const dz::ScanProgress& p) { during(operation, p); };
        }
        return operation.run();
    }
    // `run` picks the transfer's entry point, so one helper serves read, write and clear alike.
    // Backups go into the fixture's temporary folder.
    dz::SlotOutcome slotTransfer(const std::function<dz::SlotOutcome(dz::SlotTransfer&)>& run,
                                 const std::function<void(dz::SlotTransfer&, const dz::SlotProgress&)>& during = {})
    {
        NoSlotView view;
        dz::SlotTransfer transfer(*link, store, view, dz::SlotBackups(backups.path()));
        if (during) {
            // `transfer` is captured by reference and lives until `run(transfer)` returns, so
            // `during` can call `stop` on it.
            view.onProgress = [&](const dz::SlotProgress& p) { during(transfer, p); };
        }
        return run(transfer);
    }

    // Holds the old slots a transfer saves before changing the receiver; it is removed with the
    // fixture.
    QTemporaryDir backups;
    // Holds the slots a write sends. Write tests fill all 63 before running.
    dz::SlotStore store;
};

// ---- updates: 4000 bytes to the LAN driver, 16 blocks after the start request

struct UpdateRow {
    const char* name;
    // Puts the simulated receiver into the state that yields this row's outcome, before `update`
    // runs.
    std::function<void(Outcomes&)> prepare;
    dz::UpdateOutcome::Kind kind;
    // Whether the receiver's memory was already cleared when the transfer ended; this decides
    // whether the aftermath text asks for the update to be run again.
    bool memoryCleared;
    const char* says;  // the window's text
};

// Lets gtest print a row by its name instead of dumping the struct's bytes.
void PrintTo(const UpdateRow& r, std::ostream* os)
{
    *os << r.name;
}

// The table's `prepare` lambdas receive an `Outcomes&` from outside the class. They cast it to
// this type, which makes `fault` public and exposes `sim` through `receiver`.
class UpdateOutcomes : public Outcomes, public testing::WithParamInterface<UpdateRow> {
public:
    using Outcomes::fault;
    dzsim::SimReceiver& receiver() { return sim; }
};

// Whatever the ending, `fileSize` is the full 4000. `bytesSent` reaches 4000 only for `Done`, and
// the "run the update again" advice appears exactly when memory was cleared and the outcome is not
// ok.
TEST_P(UpdateOutcomes, EndAsTheReceiverMakesThem)
{
    const UpdateRow& row = GetParam();
    row.prepare(*this);
    const dz::UpdateOutcome o = update();
    EXPECT_EQ(o.kind, row.kind);
    EXPECT_EQ(o.memoryCleared, row.memoryCleared);
    EXPECT_EQ(o.fileSize, 4000);
    // For example, the Timeout row has `memoryCleared` set but kind `Timeout`, so `bytesSent` must
    // stop short of 4000. The streamed value shows how far it got.
    EXPECT_EQ(o.bytesSent == 4000, row.kind == dz::UpdateOutcome::Kind::Done) << o.bytesSent;
    EXPECT_EQ(dz::StatusText(o), QString::fromUtf8(row.says));
    // StartRefused has `memoryCleared` false, so its aftermath must not contain the advice, even
    // though the outcome failed.
    EXPECT_EQ(dz::updateAftermath(o).contains(QStringLiteral("run the update again")), row.memoryCleared && !o.ok());
}

using UK = dz::UpdateOutcome::Kind;
INSTANTIATE_TEST_SUITE_P(
    Receivers, UpdateOutcomes,
    testing::Values(UpdateRow{"Done", [](Outcomes&) {}, UK::Done, true, "File transfer finished successfully!"},
                    UpdateRow{"StartRefused",
                              [](Outcomes& test) {
                                  // A start answer of 0 refuses the transfer before any block. The
                                  // row therefore expects the memory still uncleared.
                                  static_cast<UpdateOutcomes&>(test).receiver().with(
                                      [](dzsim::SimState& s) { s.update.startAnswer = 0; });
                              },
                              UK::Refused, false, "NACK_RX_Queue: Configuration can not be saved!"},
                    UpdateRow{"BlockAnsweredWith90",
                              [](Outcomes& test) {
                                  static_cast<UpdateOutcomes&>(test).fault([](dzsim::Faults& f) {
                                      // Injects the raw frame {90, 0, 0, 0} at position 5 of the
                                      // exchange sequence; the transfer classes it as
                                      // `ReceiverError`.
                                      f.rawAt = {{5, frameOf({90, 0, 0, 0})}};
                                  });
                              },
                              UK::ReceiverError, true, "Exception caused by device driver!"},
                    UpdateRow{"SilentAfterTheStart",
                              [](Outcomes& test) {
                                  // The receiver stops answering after four requests. The transfer
                                  // must give up as `Timeout` with the memory already cleared.
                                  static_cast<UpdateOutcomes&>(test).fault(
                                      [](dzsim::Faults& f) { f.silenceAfter = 4; });
                              },
                              UK::Timeout, true, "Timeout: Device doesn't respond!"},
                    UpdateRow{"LinkDropped",
                              [](Outcomes& test) {
                                  // The simulator drops the connection after four requests. The
                                  // window text for `LinkLost` is the same as for `BadAnswer`
                                  // below.
                                  static_cast<UpdateOutcomes&>(test).fault([](dzsim::Faults& f) { f.dropAfter = 4; });
                              },
                              UK::LinkLost, true, "File cannot be loaded into KAV!"},
                    UpdateRow{"UnknownRecord",
                              [](Outcomes& test) {
                                  // A record with an unknown code at position 5 ends the transfer
                                  // as `BadAnswer`.
                                  static_cast<UpdateOutcomes&>(test).fault(
                                      [](dzsim::Faults& f) { f.unknownCodeAt = 5; });
                              },
                              UK::BadAnswer, true, "File cannot be loaded into KAV!"}),
    [](const testing::TestParamInfo<UpdateRow>& p) { return std::string(p.param.name); });

// The interrupt fires only if the event loop turns while `update` waits, and the longer clearing
// time makes sure that wait is still going on.
TEST_F(Outcomes, AnInterruptedUpdateSaysSoAndWhatItLeft)
{
    // 300 ms of clearing outlasts the 100 ms timer, so `interruptWait` lands during the clearing
    // wait.
    sim.with([](dzsim::SimState& s) { s.update.clearMs = 300; });
    QTimer::singleShot(100, [&] { link->interruptWait(); });
    const dz::UpdateOutcome o = update();
    EXPECT_EQ(o.kind, dz::UpdateOutcome::Kind::Interrupted);
    EXPECT_TRUE(o.memoryCleared) << "it was stopped while the receiver cleared its memory";
}

// ---- scans: an area of 40 × 30

struct ScanRow {
    const char* name;
    // A plain function pointer suffices here because the rows' lambdas capture nothing.
    void (*set)(dzsim::SimState&);
    dz::ScanOutcome::Kind kind;
    // How many of the area's 40 columns the outcome lists as missing.
    int missing;
    const char* says;
};

void PrintTo(const ScanRow& r, std::ostream* os)
{
    *os << r.name;
}

class ScanOutcomes : public Outcomes, public testing::WithParamInterface<ScanRow> {};

// The width always comes from `NoScanView::area`, so it is 40 whether or not the receiver sent
// anything.
TEST_P(ScanOutcomes, EndAsTheReceiverMakesThem)
{
    const ScanRow& row = GetParam();
    sim.with([&](dzsim::SimState& s) { row.set(s); });
    const dz::ScanOutcome o = scan();
    EXPECT_EQ(o.kind, row.kind);
    EXPECT_EQ(o.width, 40);
    EXPECT_EQ(static_cast<int>(o.missing.size()), row.missing);
    EXPECT_EQ(dz::StatusText(o), QString::fromUtf8(row.says));
}

using SK = dz::ScanOutcome::Kind;
// Trace of the counts: status 3 refuses the scan before any column, so 40 are missing. A bad
// record at column 7 leaves 0–6, so 40 − 7 = 33 are missing. Silence at 20 leaves 20. A link drop
// after 10 requests leaves 9 columns, so 31 are missing.
INSTANTIATE_TEST_SUITE_P(
    Receivers, ScanOutcomes,
    testing::Values(ScanRow{"Done", [](dzsim::SimState&) {}, SK::Done, 0, "All data received!"},
                    ScanRow{"StatusNo", [](dzsim::SimState& s) { s.scan.status = 3; }, SK::Refused, 40,
                            "Device doesn't respond!"},
                    ScanRow{"WrongLength", [](dzsim::SimState& s) { s.scan.wrongLengthColumn = 7; }, SK::BadRecord, 33,
                            "Device doesn't respond!"},
                    ScanRow{"IndexBeyond", [](dzsim::SimState& s) { s.scan.indexBeyondColumn = 7; }, SK::BadRecord, 33,
                            "Device doesn't respond!"},
                    ScanRow{"Silent", [](dzsim::SimState& s) { s.scan.silentColumn = 20; }, SK::Timeout, 20,
                            "Timeout: Device doesn't respond!"},
                    ScanRow{"ColumnTwice", [](dzsim::SimState& s) { s.scan.repeatedColumn = 11; }, SK::Incomplete, 1,
                            "Data incomplete: 1 of 40 columns missing!"},
                    ScanRow{"LinkDropped", [](dzsim::SimState& s) { s.faults.dropAfter = 10; }, SK::LinkLost, 31,
                            "Device doesn't respond!"}),
    [](const testing::TestParamInfo<ScanRow>& p) { return std::string(p.param.name); });

// The cancel at counter 10 must report exactly 10 columns in. The second half checks that a scan
// started after the link is gone ends as `NoLink`.
TEST_F(Outcomes, ACancelledScanSaysSoAndNoScanRunsWithoutTheLink)
{
    const dz::ScanOutcome cancelled = scan([](dz::ScanOperation& op, const dz::ScanProgress& p) {
        if (p.counter == 10) {
            op.cancel();
        }
    });
    EXPECT_EQ(cancelled.kind, dz::ScanOutcome::Kind::Cancelled);
    EXPECT_EQ(cancelled.columnsIn, 10);

    // The receiver goes away; the next exchange finds the link gone.
    sim.dropConnections();
    // `waitFor` polls the lambda until it returns true. Each poll sends a mode query, so the link
    // has an exchange on which it can find the connection gone.
    ASSERT_TRUE(waitFor([&] {
        link->QueryDeviceMode();
        return !link->linkUp();
    }));
    EXPECT_EQ(scan().kind, dz::ScanOutcome::Kind::NoLink);
}

// ---- slot transfers

struct SlotRow {
    const char* name;
    // Selects `readAll`, `writeAll` or `clearAll` in the test body.
    dz::SlotTask task;
    void (*set)(dzsim::SimState&);
    dz::SlotOutcome::Kind kind;
    // Slot numbers the outcome reports as not read.
    std::vector<int> missing;
    // How many slots the outcome lists as written into the receiver.
    int written;
};

void PrintTo(const SlotRow& r, std::ostream* os)
{
    *os << r.name;
}

class SlotOutcomes : public Outcomes, public testing::WithParamInterface<SlotRow> {};

// Write rows first give the store all 63 slots, each a 256-byte buffer of 0x33 handed to
// `readSlot`, so a write has content for every slot.
TEST_P(SlotOutcomes, EndAsTheReceiverMakesThem)
{
    const SlotRow& row = GetParam();
    if (row.task == dz::SlotTask::Write) {
        const std::vector<uint8_t> mine(256, 0x33);
        for (int slot = 1; slot <= 63; ++slot) {
            store.readSlot(slot, mine.data(), 256);
        }
    }
    sim.with([&](dzsim::SimState& s) { row.set(s); });
    const dz::SlotOutcome o = slotTransfer([&](dz::SlotTransfer& t) {
        // `Clear` breaks out of the switch to the shared `return`, so every enum value yields an
        // outcome and the lambda has a single return type.
        switch (row.task) {
            case dz::SlotTask::Read:
                return t.readAll();
            case dz::SlotTask::Write:
                return t.writeAll();
            case dz::SlotTask::Clear:
                break;
        }
        return t.clearAll();
    });
    EXPECT_EQ(o.kind, row.kind);
    EXPECT_EQ(o.missing, row.missing);
    EXPECT_EQ(static_cast<int>(o.written.size()), row.written);
    // What was written and where the old slots are: said whenever something reached the receiver.
    if (o.changedReceiver()) {
        // The backup must exist on disk, and the message must name it with the platform's
        // separators, as a user would type it.
        EXPECT_TRUE(QFile::exists(o.backupPath));
        EXPECT_TRUE(dz::slotOutcomeMessage(o).contains(QDir::toNativeSeparators(o.backupPath)));
    }
}

using LK = dz::SlotOutcome::Kind;
using Task = dz::SlotTask;
// The write rows show that 63 exchanges come before the first write. `dropAfter` = 63 + 3 leaves 3
// slots written, and silence after 62 leaves slot 63 unread, so nothing is written and the outcome
// is `BackupIncomplete`. A busy slot 5 stops the write after slots 1–4.
INSTANTIATE_TEST_SUITE_P(
    Receivers, SlotOutcomes,
    testing::Values(
        SlotRow{"ReadDone", Task::Read, [](dzsim::SimState&) {}, LK::Done, {}, 0},
        SlotRow{
            "ReadMissing", Task::Read, [](dzsim::SimState& s) { s.memory.missingSlot = 8; }, LK::Incomplete, {8}, 0},
        SlotRow{
            "ReadDropped", Task::Read, [](dzsim::SimState& s) { s.faults.dropAfter = 61; }, LK::LinkLost, {62, 63}, 0},
        SlotRow{"WriteDone", Task::Write, [](dzsim::SimState&) {}, LK::Done, {}, 63},
        SlotRow{
            "WriteRejected", Task::Write, [](dzsim::SimState& s) { s.memory.busyWriteSlot = 5; }, LK::Rejected, {}, 4},
        SlotRow{"WriteStoredWrongly",
                Task::Write,
                [](dzsim::SimState& s) { s.memory.wrongStoreSlot = 9; },
                LK::Differs,
                {},
                63},
        SlotRow{
            "WriteDropped", Task::Write, [](dzsim::SimState& s) { s.faults.dropAfter = 63 + 3; }, LK::LinkLost, {}, 3},
        SlotRow{"BackupSilent",
                Task::Write,
                [](dzsim::SimState& s) { s.faults.silenceAfter = 62; },
                LK::BackupIncomplete,
                {63},
                0},
        SlotRow{"ClearDone", Task::Clear, [](dzsim::SimState&) {}, LK::Done, {}, 63}),
    [](const testing::TestParamInfo<SlotRow>& p) { return std::string(p.param.name); });

// Three checks in one test. A stop while writing slot 20 leaves 20 written. A stop while reading
// back slot 5 leaves all 63 written but not read back. A backup path that is a file blocks any
// write.
TEST_F(Outcomes, AStoppedWriteNamesWhatItWroteAndABackupThatCannotBeSavedWritesNothing)
{
    // Fills the store so `writeAll` has 63 slots to send; 0x44 tells these slots apart from the
    // 0x33 used in the table.
    const std::vector<uint8_t> mine(256, 0x44);
    for (int slot = 1; slot <= 63; ++slot) {
        store.readSlot(slot, mine.data(), 256);
    }
    const dz::SlotOutcome stopped = slotTransfer([](dz::SlotTransfer& t) { return t.writeAll(); },
                                                 [](dz::SlotTransfer& t, const dz::SlotProgress& p) {
                                                     // The phase check matters: the same slot number also
                                                     // appears during the backup and read-back phases.
                                                     if (p.phase == dz::SlotPhase::Writing && p.slot == 20) {
                                                         t.stop();
                                                     }
                                                 });
    EXPECT_EQ(stopped.kind, dz::SlotOutcome::Kind::Stopped);
    EXPECT_EQ(stopped.written.size(), 20u);
    EXPECT_TRUE(
        dz::slotOutcomeMessage(stopped).contains(QStringLiteral("Slots 1-20 were written in KAV72; the others keep")));

    // Stopped in the read-back: every slot went out, and the message does not say otherwise.
    const dz::SlotOutcome unverified = slotTransfer([](dz::SlotTransfer& t) { return t.writeAll(); },
                                                    [](dz::SlotTransfer& t, const dz::SlotProgress& p) {
                                                        // By the read-back phase all 63 slots were already
                                                        // sent, so the message has to say "1-63" even though
                                                        // verification stopped at slot 5.
                                                        if (p.phase == dz::SlotPhase::Verifying && p.slot == 5) {
                                                            t.stop();
                                                        }
                                                    });
    EXPECT_EQ(unverified.kind, dz::SlotOutcome::Kind::Stopped);
    EXPECT_TRUE(dz::slotOutcomeMessage(unverified)
                    .contains(QStringLiteral("Slots 1-63 were written in KAV72, but not read back.")))
        << dz::slotOutcomeMessage(unverified).toStdString();

    // The backup folder is a file: nothing may be written without a backup.
    QFile blocker(QDir(backups.path()).filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    dz::SlotStore other;
    NoSlotView view;
    // A fresh store and view keep this run apart from the two stopped writes above.
    dz::SlotTransfer blocked(*link, other, view, dz::SlotBackups(blocker.fileName()));
    // Counts requests with code 0x11 before the clear. An unchanged count afterwards shows that no
    // such request went out once the backup failed.
    const uint64_t writes = requestsSeen(0x11);
    const dz::SlotOutcome o = blocked.clearAll();
    EXPECT_EQ(o.kind, dz::SlotOutcome::Kind::BackupNotSaved);
    EXPECT_FALSE(o.error.isEmpty());
    EXPECT_EQ(requestsSeen(0x11), writes);
}

}  // namespace
}  // namespace dztest
