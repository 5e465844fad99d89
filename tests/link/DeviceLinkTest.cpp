// The link against the simulated receiver: framing on a real socket, the watchdog,
// the keep-alive, link failures, and one operation at a time.

#include <QTimer>

#include "link/EventWait.h"
#include "link/LinkFixture.h"
#include "link/TcpClient.h"

namespace dztest {
namespace {

using Link = LinkFixture;
using dz::LinkOperation;
using End = dz::Reply::End;

// Copies a reply's payload into Bytes, so that it can be compared with an expected frame.
Bytes bytesOf(const dz::Reply& r)
{
    return Bytes(r.payload.begin(), r.payload.end());
}

// Runs once for each sync answer byte the simulator is set to give.
class DeviceMode : public LinkFixture, public testing::WithParamInterface<int> {};

TEST_P(DeviceMode, SyncReturnsTheReceiversAnswerAndGivesTheLinkBack)
{
    // The answer is set before the link opens. The query must then return it unchanged, leave no
    // claim held and stop the watchdog.
    sim.with([&](dzsim::SimState& s) { s.sync.imageAnswer = static_cast<uint8_t>(GetParam()); });
    openLink();
    EXPECT_EQ(link->QueryDeviceMode(), GetParam());
    EXPECT_TRUE(link->idle());
    EXPECT_FALSE(link->watchdog().isActive());
}

// 0 is included among the answers, so that a zero answer is checked as well as 85 and 90.
INSTANTIATE_TEST_SUITE_P(Answers, DeviceMode, testing::Values(85, 90, 0));

TEST_F(Link, AnswersSplitIntoSingleBytesAreReassembled)
{
    dzsim::Faults f;
    // The simulator sends each answer one byte at a time, and both the sync and the version
    // request must still read whole frames.
    f.split = true;
    sim.setFaults(f);
    openLink();
    EXPECT_EQ(link->QueryDeviceMode(), 85);
    link->RequestVersion();
    EXPECT_EQ(versions, QStringList{QStringLiteral("LAN V05; KAV0054 V107")});
}

TEST_F(Link, FramesCoalescedInOneWriteComeOneExchangeAtATimeInOrder)
{
    dzsim::Faults f;
    // Two frames are joined into the single raw write at position 1. request() must return only
    // the first, and receive() the second.
    Bytes both = frameOf({85, 0, 0, 0});
    const Bytes second = frameOf({18, 5, 0, 0, 0x54, 0, 7, 1});
    both.insert(both.end(), second.begin(), second.end());
    f.rawAt[1] = both;
    sim.setFaults(f);
    openLink();
    // The claim is held to the end of the test. request() and receive() are refused without one,
    // as a later test shows.
    const auto held = link->claim(LinkOperation::Scan);
    ASSERT_TRUE(held);
    const dz::Reply first = link->request({0x55}, dz::Reading::Whole);
    ASSERT_EQ(first.end, End::Frame);
    EXPECT_EQ(bytesOf(first), (Bytes{85, 0, 0, 0}));
    const dz::Reply next = link->receive(dz::Reading::Records);
    ASSERT_EQ(next.end, End::Frame);
    EXPECT_EQ(bytesOf(next), (Bytes{18, 5, 0, 0, 0x54, 0, 7, 1}));
    EXPECT_EQ(versions, QStringList{QStringLiteral("LAN V05; KAV0054 V107")});
    // One request in all shows that the second frame came from the same write and was not asked
    // for again.
    EXPECT_EQ(requestsSeen(), 1u);
}

TEST_F(Link, SilentReceiverIsEndedByTheWatchdogWhileTheWaitSleeps)
{
    dzsim::Faults f;
    // The receiver never answers. The query gives kTimeout only after about watchdogMs, with 20 ms
    // of slack, and the link stays up, so a timeout is not counted as a lost link.
    f.silenceAfter = 0;
    sim.setFaults(f);
    openLink();
    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = processCpuMs();
    EXPECT_EQ(link->QueryDeviceMode(), dz::reply::kTimeout);
    const double cpu = processCpuMs() - cpuBefore;
    EXPECT_GE(wall.elapsed(), config.watchdogMs - 20);
    EXPECT_TRUE(link->linkUp());
    // A wait that spun would use the whole wall time.
    EXPECT_LT(cpu, 0.3 * static_cast<double>(wall.elapsed())) << cpu << " ms of CPU in " << wall.elapsed() << " ms";
}

// A named fault for the simulator, together with the End that the link must report for it.
struct BadFrame {
    const char* name;
    void (*set)(dzsim::Faults&);
    End end;
};

class MalformedAnswer : public LinkFixture, public testing::WithParamInterface<BadFrame> {};

// Each malformed answer ends the exchange with its own End and no code (-1), without reporting a
// lost link or taking the link down.
TEST_P(MalformedAnswer, EndsTheExchangeWithoutACodeOrAMessage)
{
    dzsim::Faults f;
    GetParam().set(f);
    sim.setFaults(f);
    openLink();
    const auto held = link->claim(LinkOperation::Sync);
    const dz::Reply r = link->request({0x55}, dz::Reading::Answer);
    EXPECT_EQ(r.end, GetParam().end);
    EXPECT_EQ(r.code(), -1);
    EXPECT_EQ(linkLost, 0);
    EXPECT_TRUE(link->linkUp());
}

// A length above 1024 or below 4 gives BadFrame, and an unknown record code gives UnknownRecord.
// The last argument turns each case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Frames, MalformedAnswer,
    testing::Values(BadFrame{"LengthAbove1024", [](dzsim::Faults& f) { f.oversizeAt = 1; }, End::BadFrame},
                    BadFrame{"LengthBelow4", [](dzsim::Faults& f) { f.undersizeAt = 1; }, End::BadFrame},
                    BadFrame{"UnknownRecordCode", [](dzsim::Faults& f) { f.unknownCodeAt = 1; }, End::UnknownRecord}),
    [](const testing::TestParamInfo<BadFrame>& p) { return std::string(p.param.name); });

TEST_F(Link, NothingIsSentWithoutAClaimOrWhileTheLinkIsDown)
{
    // Refused in three states: with no claim and no link, with a claim but no link, and with a
    // link but no claim. send() gives false in the last.
    EXPECT_EQ(link->request({0x55}).end, End::Refused);  // no claim, no link
    {
        const auto held = link->claim(LinkOperation::Sync);
        EXPECT_EQ(link->request({0x55}).end, End::Refused);  // the link is down
        EXPECT_FALSE(link->watchdog().isActive());
    }
    openLink();
    EXPECT_EQ(link->request({0x55}).end, End::Refused);  // up, but not claimed
    EXPECT_FALSE(link->send(Bytes{0x55}));
    settle(50);
    // After 50 ms the simulator has seen no request, so a refusal sends nothing at all.
    EXPECT_EQ(requestsSeen(), 0u);
}

TEST_F(Link, OneOperationAtATimeTheSecondIsRefusedWithoutAByte)
{
    openLink();
    QList<LinkOperation> changes;
    QObject::connect(link.get(), &dz::DeviceLink::operationChanged, [&](LinkOperation op) { changes << op; });
    {
        // While Scan is held, a second claim fails; the query gives -1; FindConnection gives
        // Refused; and RequestVersion neither sends anything nor changes the operation.
        const auto held = link->claim(LinkOperation::Scan);
        ASSERT_TRUE(held);
        EXPECT_FALSE(link->idle());
        EXPECT_FALSE(link->claim(LinkOperation::SlotRead));
        EXPECT_EQ(link->QueryDeviceMode(), -1);
        EXPECT_EQ(link->FindConnection(), dz::DeviceLink::SearchResult::Refused);
        link->RequestVersion();
        EXPECT_EQ(link->operation(), LinkOperation::Scan);
        EXPECT_TRUE(link->linkUp());
    }
    settle(50);
    EXPECT_EQ(requestsSeen(), 0u);
    // operationChanged fires once for the claim and once for its release, when held leaves scope.
    EXPECT_EQ(changes, (QList<LinkOperation>{LinkOperation::Scan, LinkOperation::None}));
    EXPECT_TRUE(link->idle());
    EXPECT_EQ(link->QueryDeviceMode(), 85);
}

// The answer 85 to the abandoned send arrives after the claim is released. The next query must
// read its own answer, 90, not that late one.
TEST_F(Link, LateReplyOfAnAbandonedExchangeIsNotTakenForTheNextAnswer)
{
    openLink();
    {
        const auto held = link->claim(LinkOperation::Scan);
        ASSERT_TRUE(link->send(Bytes{0x55}));  // answered 85, never read
    }
    EXPECT_TRUE(waitFor([&] { return requestsSeen(0x55) == 1; }));
    settle(20);
    sim.with([](dzsim::SimState& s) { s.sync.imageAnswer = 90; });
    EXPECT_EQ(link->QueryDeviceMode(), 90);
}

TEST_F(Link, DropMidExchangeReportsOnceAndEndsTheWait)
{
    dzsim::Faults f;
    // The simulator drops the connection at once. The query gives -1, the loss is reported exactly
    // once, the keep-alive stops and the version list ends empty.
    f.dropAfter = 0;
    sim.setFaults(f);
    openLink();
    EXPECT_EQ(link->QueryDeviceMode(), -1);
    EXPECT_EQ(linkLost, 1);
    EXPECT_FALSE(link->linkUp());
    EXPECT_FALSE(link->connected());
    EXPECT_FALSE(link->keepAlive().isActive());
    EXPECT_EQ(versions.last(), QString());
}

TEST_F(Link, EveryWaitEndsTheHoldersCancelAndTheClosingEndThemAtOnce)
{
    dzsim::Faults f;
    f.silenceAfter = 0;
    sim.setFaults(f);
    openLink();
    const auto held = link->claim(LinkOperation::Scan);
    QElapsedTimer t;
    t.start();
    // interruptWait 30 ms in ends the request as Interrupted, well before the watchdog.
    QTimer::singleShot(30, [&] { link->interruptWait(); });
    EXPECT_EQ(link->request({0x55}).end, End::Interrupted);
    EXPECT_LT(t.elapsed(), config.watchdogMs);

    // A wait without a request still has a watchdog.
    t.restart();
    // With the watchdog stopped, receive() still ends by timeout after about watchdogMs.
    link->stopWatchdog();
    EXPECT_EQ(link->receive().end, End::Timeout);
    EXPECT_GE(t.elapsed(), config.watchdogMs - 20);

    t.restart();
    // Closing during a request ends it as Closed at once and leaves the link disconnected.
    QTimer::singleShot(30, [&] { link->DrainAndClose(); });
    EXPECT_EQ(link->request({0x55}).end, End::Closed);
    EXPECT_LT(t.elapsed(), config.watchdogMs);
    EXPECT_FALSE(link->connected());
}

TEST_F(Link, KeepAliveSendsItsByteAndSwallowsTheAnswer)
{
    openLink();
    // Timer1Timer is the keep-alive tick. It sends 0x55, and its answer must not reach the next
    // exchange.
    link->Timer1Timer();
    EXPECT_TRUE(waitFor([&] { return requestsSeen(0x55) == 1; }));
    settle(50);
    // Its answer (85) is gone: the next exchange gets its own.
    sim.with([](dzsim::SimState& s) { s.sync.imageAnswer = 90; });
    EXPECT_EQ(link->QueryDeviceMode(), 90);
}

TEST_F(Link, AnOperationStartedDuringTheKeepAlivesWaitBeginsOnceItsAnswerIsIn)
{
    openLink();
    // The keep-alive's answer comes late, well after the operation asks: later than a
    // slow link's 200 ms, within the watchdog's time.
    ASSERT_GT(config.watchdogMs, 300);
    // The keep-alive's answer is held back 250 ms. The operation must wait for it and then send
    // its own request, so the simulator sees two 0x55 and the query gets 90.
    sim.with([](dzsim::SimState& s) { s.faults.answerDelayMs = 250; });
    link->Timer1Timer();
    ASSERT_TRUE(waitFor([&] { return requestsSeen(0x55) == 1; }));
    sim.with([](dzsim::SimState& s) {
        s.sync.imageAnswer = 90;
        s.faults.answerDelayMs = 0;
    });
    EXPECT_EQ(link->QueryDeviceMode(), 90);
    EXPECT_EQ(requestsSeen(0x55), 2u);
}

TEST_F(Link, KeepAliveStaysQuietInsideAnOperationButStillTicks)
{
    openLink();
    int ticks = 0;
    QObject::connect(link.get(), &dz::DeviceLink::keepAliveTicked, [&] { ++ticks; });
    // With Update claimed, the tick sends nothing, but keepAliveTicked still fires once.
    const auto held = link->claim(LinkOperation::Update);
    link->Timer1Timer();
    settle(50);
    EXPECT_EQ(requestsSeen(), 0u);
    EXPECT_EQ(ticks, 1);
}

TEST_F(Link, NoKeepAliveAfterALinkErrorUntilTheLinkIsFoundAgain)
{
    dzsim::Faults f;
    f.dropAfter = 0;
    sim.setFaults(f);
    openLink();
    // After the link is lost, the tick sends nothing more.
    link->QueryDeviceMode();
    ASSERT_FALSE(link->linkUp());
    EXPECT_FALSE(link->keepAlive().isActive());
    const uint64_t before = requestsSeen();
    link->Timer1Timer();
    settle(50);
    EXPECT_EQ(requestsSeen(), before);
}

TEST_F(Link, EveryRequestRestartsTheKeepAliveWithItsLongInterval)
{
    // makeLink arms the keep-alive with the first interval, 30000 ms, and each request then
    // re-arms it with the long one, 60000 ms.
    config.keepAliveFirstMs = 30000;
    config.keepAliveMs = 60000;
    makeLink();
    EXPECT_TRUE(link->keepAlive().isActive());
    EXPECT_EQ(link->keepAlive().interval(), 30000);
    openLink();
    link->QueryDeviceMode();
    EXPECT_TRUE(link->keepAlive().isActive());
    EXPECT_EQ(link->keepAlive().interval(), 60000);
}

}  // namespace
}  // namespace dztest
