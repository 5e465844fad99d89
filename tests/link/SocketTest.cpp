// The socket layer on its own, on both of its sides (POSIX here, Winsock under wine): the
// hot path's read, the poll, and the waker the simulated receiver sleeps on.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/Socket.h"

namespace {

namespace net = dz::net;

// A connected loopback pair: the client as the link has it (non-blocking, quick receive),
// the server side as the simulator accepts it.
class SocketPair : public testing::Test {
protected:
    void SetUp() override
    {
        listener = net::openTcp(true);
        ASSERT_NE(listener, net::kNoSocket);
        net::Address at{net::kLoopback, 0};
        ASSERT_TRUE(net::bind(listener, at));
        ASSERT_TRUE(net::listen(listener, 1));
        ASSERT_TRUE(net::localAddress(listener, &at));
        client = net::openTcp(false);
        ASSERT_EQ(net::connect(client, at), 0);
        net::PollEntry waiting{listener, net::kReadable, 0};
        ASSERT_EQ(net::poll(&waiting, 1, 5000), 1);
        server = net::accept(listener);
        ASSERT_NE(server, net::kNoSocket);
        ASSERT_TRUE(net::prepareQuickReceive(client, 2));
    }
    void TearDown() override
    {
        for (const net::Handle s : {client, server, listener}) {
            if (s != net::kNoSocket) {
                net::close(s);
            }
        }
    }

    net::Handle listener = net::kNoSocket;
    net::Handle client = net::kNoSocket;
    net::Handle server = net::kNoSocket;
};

TEST_F(SocketPair, TheQuickReceiveWaitsBrieflyReadsWhatCameAndSeesTheClose)
{
    char buffer[16];
    // Nothing sent: the wait ends without data, and says so as "would block".
    EXPECT_EQ(net::receiveSoon(client, buffer, sizeof buffer, 2), -1);
    EXPECT_TRUE(net::wouldBlock(net::lastError())) << net::errorText(net::lastError());

    ASSERT_EQ(net::send(server, "answer", 6, true), 6);
    net::PollEntry readable{client, net::kReadable, 0};
    ASSERT_EQ(net::poll(&readable, 1, 5000), 1);
    EXPECT_TRUE(readable.revents & net::kReadable);
    ASSERT_EQ(net::receiveSoon(client, buffer, sizeof buffer, 2), 6);
    EXPECT_EQ(std::string(buffer, 6), "answer");

    // The server's accepted socket never blocks: nothing there is "would block" at once.
    EXPECT_EQ(net::receive(server, buffer, sizeof buffer, true), -1);
    EXPECT_TRUE(net::wouldBlock(net::lastError()));

    ASSERT_TRUE(net::shutdownBoth(server));
    ASSERT_EQ(net::poll(&readable, 1, 5000), 1);
    EXPECT_EQ(net::receiveSoon(client, buffer, sizeof buffer, 2), 0);
}

TEST(SocketErrors, ARefusedConnectAndAddressesThatAreNone)
{
    // A port just given up: nothing listens there.
    net::Handle probe = net::openTcp(false);
    net::Address at{net::kLoopback, 0};
    ASSERT_TRUE(net::bind(probe, at));
    ASSERT_TRUE(net::localAddress(probe, &at));
    net::close(probe);
    probe = net::openTcp(false);
    EXPECT_NE(net::connect(probe, at), 0);
    net::close(probe);

    net::Address parsed;
    ASSERT_TRUE(net::parseIpv4("127.0.0.42", &parsed));
    EXPECT_EQ(parsed.ip, 0x7F00002Au);
    EXPECT_EQ(net::ipv4Text(parsed), "127.0.0.42");
    EXPECT_FALSE(net::parseIpv4("256.0.0.1", &parsed));
    EXPECT_FALSE(net::parseIpv4("localhost", &parsed));
    ASSERT_TRUE(net::resolve("127.0.0.1", 55555, &parsed));
    EXPECT_EQ(parsed.ip, net::kLoopback);
    EXPECT_EQ(parsed.port, 55555);
}

// The simulator's thread sleeps in poll() with its waker among the sockets; stop() wakes it.
TEST(SocketWaker, WakesAPollAndIsQuietOnceDrained)
{
    net::Waker waker;
    ASSERT_TRUE(waker.valid());
    net::PollEntry entry{waker.handle(), net::kReadable, 0};
    EXPECT_EQ(net::poll(&entry, 1, 0), 0);
    waker.wake();
    EXPECT_EQ(net::poll(&entry, 1, 5000), 1);
    EXPECT_TRUE(entry.revents & net::kReadable);
    waker.drain();
    EXPECT_EQ(net::poll(&entry, 1, 0), 0);
}

}  // namespace
