/*
 * Builds the loopback endpoints and shortened link settings that link tests run against, and wraps
 * Qt's test waits so tests can handle events while they wait. deadEndpoint and FullListener both
 * bind port 0 and read back the port they were given; one closes its socket at once, the other
 * keeps listening without accepting.
 */
#include "support/LinkHarness.h"

#include <QTest>

#include "platform/Clock.h"
#include "platform/Socket.h"

namespace dztest {

namespace net = dz::net;

dz::LinkConfig fastLinkConfig(const dz::Endpoint& device)
{
    dz::LinkConfig c;
    c.device = device;
    c.probeTimeoutMs = 300;
    c.connectTimeoutMs = 600;
    c.watchdogMs = 400;
    c.keepAliveFirstMs = 60000;
    c.keepAliveMs = 60000;
    c.readyWaitMs = 500;
    c.settleMs = 20;
    c.searchReplyMs = 300;
    c.drainMs = 20;
    return c;
}

dz::Endpoint deadEndpoint()
{
    const net::Handle socket = net::openTcp(false);
    net::Address a{net::kLoopback, 0};
    net::bind(socket, a);
    net::localAddress(socket, &a);
    // The socket is closed before returning, so nothing listens on the port it was given.
    net::close(socket);
    return dz::Endpoint{"127.0.0.1", a.port};
}

FullListener::FullListener()
{
    m_socket = net::openTcp(false);
    net::Address a{net::kLoopback, 0};
    net::bind(m_socket, a);
    net::listen(m_socket, 0);
    net::localAddress(m_socket, &a);
    m_port = a.port;
}

FullListener::~FullListener()
{
    net::close(m_socket);
}

bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    return QTest::qWaitFor(done, timeoutMs);
}

void settle(int ms)
{
    QTest::qWait(ms);
}

double processCpuMs()
{
    return dz::processCpuMs();
}

}  // namespace dztest
