// Whole transfers against the simulated receiver, without any window: what arrives
// at the receiver, what the page would show, and how each failure ends.

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include "link/LinkFixture.h"
#include "update/UpdateTransfer.h"
#include "update/UpdateWording.h"

namespace dztest {
namespace {

using dz::UpdateTarget;

// What the page would show, in order, each change once; and the facts it was told.
class RecordingView final : public dz::UpdateView {
public:
    // sendLabels, bytesTexts and progress keep a value only when it differs from the one before,
    // so a repeat in them means some other value came between.
    QStringList sendLabels;
    QStringList bytesTexts;
    std::vector<int> progress;
    std::vector<bool> running;
    QStringList outcomes;
    // Every progress report, unfiltered, in the order it came.
    std::vector<dz::UpdateProgress> steps;
    dz::UpdateOutcome outcome;
    // True when the outcome arrived while the last running flag set was still true.
    bool runningWhenOutcomeShown = false;

    void showProgress(const dz::UpdateProgress& p) override
    {
        steps.push_back(p);
        // Appends only when the list is empty or its last entry differs, so consecutive equal
        // values are kept once.
        const auto changed = [](auto& list, const auto& value) {
            if (list.empty() || list.back() != value) {
                list.push_back(value);
            }
        };
        // An empty counter label is not recorded, so sendLabels holds only the labels actually
        // shown.
        if (const QString label = dz::updateCounterLabel(p); !label.isEmpty()) {
            changed(sendLabels, label);
        }
        changed(bytesTexts, dz::updateCounterText(p));
        changed(progress, dz::updatePercent(p));
    }
    void setTransferRunning(bool r) override { running.push_back(r); }
    void showOutcome(const dz::UpdateOutcome& o) override
    {
        outcome = o;
        outcomes << dz::StatusText(o);
        // Reads the last setTransferRunning call; with no call yet this is false.
        runningWhenOutcomeShown = !running.empty() && running.back();
    }
};

// i*131 alone repeats every 256 bytes (131 is odd, so its low byte walks all 256 values); XOR with
// i>>8 makes each 256-byte block differ, e.g. byte 0 is 0 but byte 256 is 1. A block lost, sent
// twice or out of place then changes the data.
Bytes pattern(std::size_t n)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) {
        b[i] = static_cast<uint8_t>((i * 131) ^ (i >> 8));
    }
    return b;
}

class Transfer : public LinkFixture {
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        // The receiver clears for 20 ms and the transfer ticks every 10 ms, so a short clearing
        // phase runs before the data in every test unless a test changes it.
        sim.with([](dzsim::SimState& s) { s.update.clearMs = 20; });
        config.clearingTickMs = 10;
        openLink();
    }

    dz::PreparedUpdate prepared(UpdateTarget target, std::size_t size, const char* name = "RADIO.KPF")
    {
        return dz::PreparedUpdate{target, pattern(size), dz::makeNameField(name)};
    }

    // A new UpdateTransfer per call; outcomes are checked as soon as run returns, so it must have
    // shown its one outcome by then.
    QString run(dz::PreparedUpdate update)
    {
        dz::UpdateTransfer transfer(*link, view, config);
        transfer.run(std::move(update));
        EXPECT_EQ(view.outcomes.size(), 1);
        // QStringList::value gives an empty string when no outcome came, so the comparison fails
        // instead of reading out of range.
        return view.outcomes.value(0);
    }

    dz::UpdateConfig config;
    RecordingView view;
};

struct SizeCase {
    UpdateTarget target;
    std::size_t size;
};

class TransferSize : public Transfer, public testing::WithParamInterface<SizeCase> {};

TEST_P(TransferSize, DeliversEveryByteInOrderExactlyOnce)
{
    const SizeCase c = GetParam();
    EXPECT_EQ(run(prepared(c.target, c.size)), QStringLiteral("File transfer finished successfully!"));
    // One block of filler follows the last acknowledgement, unanswered.
    EXPECT_TRUE(waitFor([&] { return sim.with([](dzsim::SimState& s) { return s.update.closingBlocks; }) == 1; }));
    sim.with([&](dzsim::SimState& s) {
        EXPECT_EQ(s.update.target,
                  c.target == UpdateTarget::Pocket ? dzsim::UpdateJob::Target::Pocket : dzsim::UpdateJob::Target::Lan);
        EXPECT_EQ(s.update.declaredSize, c.size);
        EXPECT_EQ(s.update.data, pattern(c.size));
        EXPECT_EQ(s.update.sequenceErrors, 0);
        EXPECT_TRUE(s.update.closingBlocksFiller);
        if (c.target == UpdateTarget::Pocket) {
            // The name field is checked for the pocket target only.
            EXPECT_EQ(s.update.nameField, dz::makeNameField("RADIO.KPF"));
        }
    });
    EXPECT_EQ(view.progress.back(), 100);
    // Running is set once at the start and cleared once at the end; with runningWhenOutcomeShown
    // true, the outcome appears before it is cleared.
    EXPECT_EQ(view.running, (std::vector<bool>{true, false}));
    EXPECT_TRUE(view.runningWhenOutcomeShown);
}

// Sizes just under, at and over one 256-byte block, around four blocks (1000 and 1001), and one
// past 65536 bytes, for both targets.
INSTANTIATE_TEST_SUITE_P(Sizes, TransferSize,
                         testing::Values(SizeCase{UpdateTarget::Lan, 1}, SizeCase{UpdateTarget::Lan, 255},
                                         SizeCase{UpdateTarget::Lan, 256}, SizeCase{UpdateTarget::Lan, 257},
                                         SizeCase{UpdateTarget::Lan, 1000}, SizeCase{UpdateTarget::Lan, 1001},
                                         SizeCase{UpdateTarget::Lan, 70000}, SizeCase{UpdateTarget::Pocket, 1},
                                         SizeCase{UpdateTarget::Pocket, 255}, SizeCase{UpdateTarget::Pocket, 256},
                                         SizeCase{UpdateTarget::Pocket, 257}, SizeCase{UpdateTarget::Pocket, 1000},
                                         SizeCase{UpdateTarget::Pocket, 1001}, SizeCase{UpdateTarget::Pocket, 70000}));

TEST_F(Transfer, LanImageOfThousandBytesCountsUpInBlocksAndFillsTheBar)
{
    // No clearing, so the counter and bar show only the data phase.
    sim.with([](dzsim::SimState& s) { s.update.clearMs = 0; });
    EXPECT_EQ(run(prepared(UpdateTarget::Lan, 1000)), QStringLiteral("File transfer finished successfully!"));
    EXPECT_EQ(view.bytesTexts, (QStringList{"0", "256", "512", "768", "1024"}));
    // Percent of 1000 is rounded down: 256 gives 25.6 and shows 25, 512 gives 51, 768 gives 76;
    // the last block counts 1024 yet the bar shows 100.
    EXPECT_EQ(view.progress, (std::vector<int>{0, 25, 51, 76, 100}));
    EXPECT_EQ(view.sendLabels, (QStringList{"Clearing memory:", "Bytes sent:"}));
}

TEST_F(Transfer, ClearingPhaseCountsAndOutlastsTheWatchdog)
{
    // Clearing lasts three of the link's watchdog intervals, yet success is expected, so a
    // clearing the receiver is still in is not ended by the watchdog.
    sim.with([&](dzsim::SimState& s) { s.update.clearMs = 3 * this->LinkFixture::config.watchdogMs; });
    EXPECT_EQ(run(prepared(UpdateTarget::Pocket, 600)), QStringLiteral("File transfer finished successfully!"));
    // Counted in clearing ticks: well past 10 before the first acknowledgement put 0 back.
    ASSERT_GE(view.bytesTexts.size(), 12);
    // During clearing the counter shows ticks, not bytes: 0, 1, 2, 3 every 10 ms.
    EXPECT_EQ(view.bytesTexts.mid(0, 4), (QStringList{"0", "1", "2", "3"}));
    const int zeroAgain = static_cast<int>(view.bytesTexts.lastIndexOf(QStringLiteral("0")));
    // bytesTexts keeps only changes, so a later "0" can only be the data phase starting over after
    // the ticks; past index 10 means more than ten ticks came first.
    EXPECT_GT(zeroAgain, 10);
    EXPECT_EQ(view.sendLabels.first(), QStringLiteral("Clearing memory:"));
}

TEST_F(Transfer, AcceptanceAndClearingInOneReadGoOnToTheData)
{
    dzsim::Faults f;
    // The receiver sends its acceptance and its memory-clear answer in one read, which the
    // transfer must split into two.
    f.coalesce = true;
    sim.setFaults(f);
    sim.with([](dzsim::SimState& s) { s.update.clearMs = 0; });
    EXPECT_EQ(run(prepared(UpdateTarget::Lan, 700)), QStringLiteral("File transfer finished successfully!"));
    sim.with([](dzsim::SimState& s) { EXPECT_EQ(s.update.data, pattern(700)); });
}

TEST_F(Transfer, BusyAnswersCountAndTheRealAnswerFollows)
{
    sim.with([](dzsim::SimState& s) {
        // Busy answers are timed by the simulated receiver: two in a row, 20 ms apart.
        s.update.busyEvery = 2;
        s.update.busyRepeats = 2;
        s.update.busyGapMs = 20;
    });
    EXPECT_EQ(run(prepared(UpdateTarget::Lan, 1024)), QStringLiteral("File transfer finished successfully!"));
    sim.with([](dzsim::SimState& s) { EXPECT_EQ(s.update.data, pattern(1024)); });
    // After the acknowledgement of 256 bytes, two busy answers count on from there.
    EXPECT_TRUE(view.bytesTexts.contains(QStringLiteral("257")));
    EXPECT_TRUE(view.bytesTexts.contains(QStringLiteral("258")));
}

class StartAnswer : public Transfer, public testing::WithParamInterface<int> {};

TEST_P(StartAnswer, NotAcceptedEndsWithTheQueueMessageAndSendsNoData)
{
    // Run once with 0 and once with 85 as the receiver's answer to the start.
    sim.with([](dzsim::SimState& s) { s.update.startAnswer = static_cast<uint8_t>(GetParam()); });
    EXPECT_EQ(run(prepared(UpdateTarget::Pocket, 1000)),
              QStringLiteral("NACK_RX_Queue: Configuration can not be saved!"));
    // The receiver saw no data request, and the counter never left 0.
    sim.with([](dzsim::SimState& s) { EXPECT_EQ(s.update.requests, 0); });
    EXPECT_EQ(view.bytesTexts.last(), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Codes, StartAnswer, testing::Values(0, 85));

struct FailureCase {
    const char* name;
    void (*set)(dzsim::Faults&);
    const char* outcome;
    int linkLost;
};

class TransferFailure : public Transfer, public testing::WithParamInterface<FailureCase> {};

TEST_P(TransferFailure, EndsWithItsMessage)
{
    dzsim::Faults f;
    // Each case's set function fills its own faults before they go to the simulated receiver.
    GetParam().set(f);
    sim.setFaults(f);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(run(prepared(UpdateTarget::Lan, 5000)), QString::fromLatin1(GetParam().outcome));
    // linkLost is the fixture's count of link losses; only a closed connection raises it.
    EXPECT_EQ(linkLost, GetParam().linkLost);
    // Each failure must end well within the watchdog plus two seconds, not hang.
    EXPECT_LT(t.elapsed(), LinkFixture::config.watchdogMs + 2000);
    // After any failure the link must be left with no exchange running.
    EXPECT_TRUE(link->idle());
}

INSTANTIATE_TEST_SUITE_P(Faults, TransferFailure,
                         testing::Values(FailureCase{"SilenceMidTransfer", [](dzsim::Faults& f) { f.silenceAfter = 5; },
                                                     "Timeout: Device doesn't respond!", 0},
                                         FailureCase{"LinkClosedMidTransfer", [](dzsim::Faults& f) { f.dropAfter = 5; },
                                                     "File cannot be loaded into KAV!", 1},
                                         FailureCase{"UnknownRecord", [](dzsim::Faults& f) { f.unknownCodeAt = 5; },
                                                     "File cannot be loaded into KAV!", 0},
                                         FailureCase{"AcceptanceInTheDataPhase",
                                                     [](dzsim::Faults& f) {
                                                         // A well-formed frame put into the stream at 5 in
                                                         // place of the receiver's own, while data is being
                                                         // sent.
                                                         f.rawAt[5] = dzsim::makeFrame({90, 0, 0, 0});
                                                     },
                                                     "Exception caused by device driver!", 0},
                                         FailureCase{"FrameTooLong", [](dzsim::Faults& f) { f.oversizeAt = 4; },
                                                     "File cannot be loaded into KAV!", 0}),
                         [](const testing::TestParamInfo<FailureCase>& p) { return std::string(p.param.name); });

TEST_F(Transfer, KeepAliveStaysQuietDuringALongClearing)
{
    sim.with([](dzsim::SimState& s) { s.update.clearMs = 300; });
    LinkFixture::config.keepAliveMs = 50;
    // The link opened in SetUp used the old keep-alive interval, so a new link is made and opened
    // for the 50 ms one to apply.
    makeLink();
    openLink();
    EXPECT_EQ(run(prepared(UpdateTarget::Lan, 300)), QStringLiteral("File transfer finished successfully!"));
    // Keep-alive requests go out as code 0x55; none may reach the receiver while the 300 ms
    // clearing runs.
    EXPECT_EQ(requestsSeen(0x55), 0u);
}

}  // namespace
}  // namespace dztest

namespace dztest {
namespace {

// A receiver that accepts and never says its memory is clear: the clearing phase stops
// counting once it has heard nothing for the keep-alive's interval, and the watchdog ends it.
TEST(TransferWaits, ClearingThatNeverEndsIsEndedAfterTheKeepAliveIntervalAndTheWatchdog)
{
    dzsim::SimReceiver sim;
    ASSERT_TRUE(sim.start());
    // 600000 ms of clearing, far longer than the test waits.
    sim.with([](dzsim::SimState& s) { s.update.clearMs = 600000; });
    dz::LinkConfig config = fastLinkConfig(dz::Endpoint{"127.0.0.1", sim.port()});
    config.keepAliveMs = 300;
    dz::DeviceLink link(config);
    ASSERT_TRUE(link.OpenAtStart());
    RecordingView view;
    dz::UpdateTransfer transfer(link, view, dz::UpdateConfig{10, 1000});
    QElapsedTimer t;
    t.start();
    transfer.run(dz::PreparedUpdate{UpdateTarget::Lan, pattern(1000), dz::makeNameField("L.BIN")});
    EXPECT_EQ(view.outcomes, QStringList{QStringLiteral("Timeout: Device doesn't respond!")});
    // The lower bound shows the two intervals are waited in turn: the keep-alive's 300 ms of
    // silence, then the watchdog, 50 ms spared for timer slack.
    EXPECT_GE(t.elapsed(), config.keepAliveMs + config.watchdogMs - 50);
    EXPECT_LT(t.elapsed(), config.keepAliveMs + config.watchdogMs + 1000);
    EXPECT_EQ(sim.stats().byCode[0x55], 0u) << "no keep-alive byte went into the running exchange";
    EXPECT_TRUE(link.idle());
}

// A search asked for between two blocks used to take the link flag down under the
// transfer, whose next block then waited for ever; now it is refused and the transfer ends
// as it would alone.
TEST_F(Transfer, SearchAskedForBetweenTwoBlocksIsRefusedAndTheTransferCompletes)
{
    dz::DeviceLink::SearchResult search = dz::DeviceLink::SearchResult::Found;
    int blocks = 0;
    QTimer poll;
    // Polled every 1 ms; blocks keeps it to one search, asked for once the receiver has seen three
    // requests.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (blocks == 0 && sim.with([](dzsim::SimState& s) { return s.update.requests; }) >= 3) {
            ++blocks;
            search = link->FindConnection();
        }
    });
    poll.start(1);
    // Each answer is held back 2 ms, leaving the poll room to act between two blocks.
    sim.with([](dzsim::SimState& s) { s.faults.answerDelayMs = 2; });
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(run(prepared(UpdateTarget::Lan, 5000)), QStringLiteral("File transfer finished successfully!"));
    EXPECT_EQ(blocks, 1);
    EXPECT_EQ(search, dz::DeviceLink::SearchResult::Refused);
    // The bound is less than a frame wait plus the watchdog, so no block waited out its full frame
    // wait.
    EXPECT_LT(t.elapsed(), config.frameWaitMs + LinkFixture::config.watchdogMs);
    // A refused search leaves the link up.
    EXPECT_TRUE(link->linkUp());
}

}  // namespace
}  // namespace dztest
