// The client's sockets, counted where Linux lists a process's descriptors.

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

#include "link/TcpClient.h"
#include "platform/Socket.h"
#include "support/LinkHarness.h"

namespace dztest {
namespace {

int openSocketCount()
{
    int sockets = 0;
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files)) {
        sockets += fd.symLinkTarget().contains(QStringLiteral("socket:")) ? 1 : 0;
    }
    return sockets;
}

// An open() handled while another one waits for its connect: one socket in the end, not two.
TEST(TcpClientOpen, InsideAnotherOpenLeavesOneSocket)
{
    // Listens and never accepts: the kernel completes the connects, and no accepted socket
    // of ours is counted.
    namespace net = dz::net;
    const net::Handle listener = net::openTcp(false);
    net::Address a{net::kLoopback, 0};
    ASSERT_TRUE(net::bind(listener, a));
    ASSERT_TRUE(net::listen(listener, 8));
    net::localAddress(listener, &a);

    dz::TcpClient client;
    client.setEndpoint(dz::Endpoint{"127.0.0.1", a.port});
    const int before = openSocketCount();
    bool innerOpened = false;
    QTimer::singleShot(0, [&] { innerOpened = client.open(); });
    EXPECT_TRUE(client.open());
    settle(20);
    EXPECT_TRUE(innerOpened);
    EXPECT_TRUE(client.connected());
    EXPECT_EQ(openSocketCount(), before + 1);
    client.close();
    EXPECT_EQ(openSocketCount(), before);
    net::close(listener);
}

}  // namespace
}  // namespace dztest
