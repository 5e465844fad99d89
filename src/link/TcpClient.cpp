#include "link/TcpClient.h"

#include <QDeadlineTimer>
#include <QSocketNotifier>

#include <algorithm>

#include "link/EventWait.h"

namespace dz {

namespace {

constexpr int kSendStallMs = 5000;  // a send that cannot go on for this long has failed
// A reply on a good link comes within a fraction of this; waiting for it in the kernel
// is far cheaper than a pass through the event dispatcher, and holds events back for
// no longer than this.
constexpr int kQuickWaitMs = 2;

// A non-blocking connect, with the event queue handled while it is under way.
// Returns the connected socket, or kNoSocket with the reason in `error`.
net::Handle connectWithin(const Endpoint& endpoint, int timeoutMs, int* error)
{
    net::Address address;
    if (!net::resolve(endpoint.host, endpoint.port, &address)) {
        *error = net::unreachableError();
        return net::kNoSocket;
    }
    const net::Handle socket = net::openTcp(true);
    if (socket == net::kNoSocket) {
        *error = net::lastError();
        return net::kNoSocket;
    }
    net::setNoDelay(socket);
    if (const int started = net::connect(socket, address); started != 0) {
        if (!net::inProgress(started)) {
            *error = started;
            net::close(socket);
            return net::kNoSocket;
        }
        bool writable = false;
        QSocketNotifier notifier(static_cast<qintptr>(socket), QSocketNotifier::Write);
        QObject::connect(&notifier, &QSocketNotifier::activated, &notifier, [&] {
            writable = true;
            notifier.setEnabled(false);
        });
        if (!pumpUntil([&] { return writable; }, timeoutMs)) {
            notifier.setEnabled(false);
            *error = net::timedOutError();
            net::close(socket);
            return net::kNoSocket;
        }
        if (const int result = net::pendingError(socket); result != 0) {
            *error = result;
            net::close(socket);
            return net::kNoSocket;
        }
    }
    *error = 0;
    return socket;
}

}  // namespace

TcpClient::TcpClient(QObject* parent) : QObject(parent) {}

TcpClient::~TcpClient()
{
    m_onError = nullptr;
    close();
}

bool TcpClient::open()
{
    if (connected()) {
        return true;
    }
    int error = 0;
    const net::Handle socket = connectWithin(m_endpoint, m_connectTimeoutMs, &error);
    if (socket == net::kNoSocket) {
        return connected() || fail(error);
    }
    // The connect handles events while it waits: an open() among them may have won.
    if (connected()) {
        net::close(socket);
        return true;
    }
    net::prepareQuickReceive(socket, kQuickWaitMs);
    m_socket = socket;
    m_readNotifier = new QSocketNotifier(static_cast<qintptr>(m_socket), QSocketNotifier::Read, this);
    m_readNotifier->setEnabled(false);
    // Level-triggered: it fires once, then stays off until somebody waits again.
    connect(m_readNotifier, &QSocketNotifier::activated, this, [this] {
        m_readable = true;
        m_readNotifier->setEnabled(false);
    });
    return true;
}

bool TcpClient::fail(int error)
{
    if (m_onError) {
        m_onError(error);
    }
    return false;
}

bool TcpClient::sendBuf(const uint8_t* data, int count)
{
    if (!connected()) {
        return fail(net::notConnectedError());
    }
    int sent = 0;
    while (sent < count) {
        const long n = net::send(m_socket, data + sent, static_cast<std::size_t>(count - sent), true);
        if (n > 0) {
            sent += static_cast<int>(n);
            continue;
        }
        const int error = n < 0 ? net::lastError() : net::resetError();
        if (net::interrupted(error)) {
            continue;
        }
        if (net::wouldBlock(error)) {
            net::PollEntry p{m_socket, net::kWritable, 0};
            if (net::poll(&p, 1, kSendStallMs) > 0) {
                continue;
            }
            return fail(net::timedOutError());
        }
        return fail(error);
    }
    return true;
}

void TcpClient::armReadNotifier()
{
    m_readable = false;
    ++m_readWaiters;
    m_readNotifier->setEnabled(true);
}

void TcpClient::disarmReadNotifier()
{
    if (--m_readWaiters == 0 && m_readNotifier) {
        m_readNotifier->setEnabled(false);
    }
}

bool TcpClient::waitForData(int timeoutMs, const std::function<bool()>& giveUp, bool quickWait)
{
    const QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    bool quick = quickWait;
    for (;;) {
        if (!connected()) {
            return false;
        }
        net::PollEntry p{m_socket, net::kReadable, 0};
        const int ready = net::poll(&p, 1, quick ? std::min<int>(kQuickWaitMs, std::max(0, timeoutMs)) : 0);
        quick = false;
        if (ready > 0) {
            // Readable: data, or the peer's close, which the read then reports.
            return true;
        }
        if (ready < 0 && !net::interrupted(net::lastError())) {
            return fail(net::lastError());
        }
        if ((giveUp && giveUp()) || deadline.hasExpired()) {
            return false;
        }
        armReadNotifier();
        const net::Handle socket = m_socket;
        pumpUntil([&] { return m_readable || m_socket != socket || (giveUp && giveUp()); },
                  static_cast<int>(deadline.remainingTime()));
        if (m_socket == socket) {
            disarmReadNotifier();
        }
    }
}

// What a read's result means for the caller: the count, 0 for nothing now (or nothing
// within the quick wait), -1 for a failure or the peer's close, reported on the way.
int TcpClient::received(long n)
{
    if (n > 0) {
        return static_cast<int>(n);
    }
    const int error = n < 0 ? net::lastError() : net::resetError();
    if (net::wouldBlock(error)) {
        return 0;
    }
    fail(error);
    return -1;
}

int TcpClient::receiveSoon(uint8_t* buffer, int capacity)
{
    return receive(buffer, capacity, true);
}

int TcpClient::receiveBuf(uint8_t* buffer, int capacity)
{
    return receive(buffer, capacity, false);
}

int TcpClient::receive(uint8_t* buffer, int capacity, bool soon)
{
    if (!connected()) {
        fail(net::notConnectedError());
        return -1;
    }
    if (capacity <= 0) {
        return 0;
    }
    const auto size = static_cast<std::size_t>(capacity);
    long n = 0;
    do {
        n = soon ? net::receiveSoon(m_socket, buffer, size, kQuickWaitMs) : net::receive(m_socket, buffer, size, true);
    } while (n < 0 && net::interrupted(net::lastError()));
    return received(n);
}

void TcpClient::discardPending()
{
    uint8_t scrap[1024];
    while (connected()) {
        const long n = net::receive(m_socket, scrap, sizeof scrap, true);
        if (n > 0) {
            continue;
        }
        const int error = n < 0 ? net::lastError() : net::resetError();
        if (net::interrupted(error)) {
            continue;
        }
        if (!net::wouldBlock(error)) {
            fail(error);
        }
        return;
    }
}

void TcpClient::close()
{
    if (!connected()) {
        return;
    }
    delete m_readNotifier;
    m_readNotifier = nullptr;
    m_readWaiters = 0;
    const net::Handle socket = m_socket;
    m_socket = net::kNoSocket;
    const bool shutDown = net::shutdownBoth(socket);
    const int shutdownError = net::lastError();
    net::close(socket);
    if (!shutDown) {
        fail(shutdownError);
    }
}

bool probeConnect(const Endpoint& endpoint, int timeoutMs)
{
    int error = 0;
    const net::Handle socket = connectWithin(endpoint, timeoutMs, &error);
    if (socket == net::kNoSocket) {
        return false;
    }
    net::close(socket);
    return true;
}

}  // namespace dz
