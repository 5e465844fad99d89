// The simulator's CPU time while its peer does not read. Counted for the whole process:
// under wine the test's own waiting costs a quarter of a core in wine's server, so this
// measures Linux only.

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "SimReceiver.h"
#include "platform/Socket.h"
#include "support/LinkHarness.h"

namespace dztest {
namespace {

// A peer that sends and never reads: the simulator's answers back up behind a full socket,
// and it must wait for the socket to take them, not poll it in a loop.
TEST(Simulator, WaitsWithoutSpinningWhileItsPeerDoesNotRead)
{
    dzsim::SimReceiver sim;
    ASSERT_TRUE(sim.start());
    namespace net = dz::net;
    const net::Handle socket = net::openTcp(false);
    net::setReceiveBuffer(socket, 4096);
    ASSERT_EQ(net::connect(socket, net::Address{net::kLoopback, sim.port()}), 0);
    // Thirty thousand slot reads, 8 MB of answers that nobody reads: far more than the sockets hold.
    const std::vector<uint8_t> questions(30000, 0x10);
    std::size_t sent = 0;
    while (sent < questions.size()) {
        const long n = net::send(socket, questions.data() + sent, questions.size() - sent, false);
        ASSERT_GT(n, 0);
        sent += static_cast<std::size_t>(n);
    }
    ASSERT_TRUE(waitFor([&] { return sim.stats().requests == questions.size(); }, 10000));
    settle(300);
    QElapsedTimer wall;
    wall.start();
    const double before = processCpuMs();
    settle(400);
    const double cpu = processCpuMs() - before;
    EXPECT_LT(cpu, 0.25 * static_cast<double>(wall.elapsed())) << cpu << " ms of CPU in " << wall.elapsed() << " ms";
    net::close(socket);
}

}  // namespace
}  // namespace dztest
