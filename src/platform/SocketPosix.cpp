/*
 * Implements the portable socket interface with direct POSIX/Linux calls, each handing back the
 * system's result with errno left as the call set it, so callers read lastError() next. Linux
 * flags (SOCK_CLOEXEC, SOCK_NONBLOCK, accept4, MSG_NOSIGNAL, MSG_DONTWAIT) set close-on-exec,
 * non-blocking mode and no-SIGPIPE in the same call that makes or uses a socket. poll() converts
 * the portable event bits to pollfd and back. The Waker is an eventfd counter that a poller sees
 * as readable. The quick receive depends on prepareQuickReceive() having first made the socket
 * blocking with a receive time-out.
 */
#include "platform/SocketNative.h"

#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <vector>

namespace dz::net {

namespace {

short toNativeEvents(short events)
{
    // Only readable and writable can be asked for. The system reports error and hang-up conditions
    // without being asked, so kFailed and kHungUp are never translated inward.
    return static_cast<short>(((events & kReadable) ? POLLIN : 0) | ((events & kWritable) ? POLLOUT : 0));
}

short fromNativeEvents(short events)
{
    // POLLNVAL, a descriptor that is not open, is reported as kFailed together with POLLERR.
    return static_cast<short>(((events & POLLIN) ? kReadable : 0) | ((events & POLLOUT) ? kWritable : 0) |
                              ((events & (POLLERR | POLLNVAL)) ? kFailed : 0) | ((events & POLLHUP) ? kHungUp : 0));
}

}  // namespace

void detail::startNetworking() {}

int lastError()
{
    return errno;
}

bool wouldBlock(int error)
{
    // EAGAIN and EWOULDBLOCK may be distinct values on some systems, so both count.
    return error == EAGAIN || error == EWOULDBLOCK;
}

bool interrupted(int error)
{
    return error == EINTR;
}

std::string errorText(int error)
{
    return std::strerror(error);
}

int timedOutError()
{
    return ETIMEDOUT;
}

int resetError()
{
    return ECONNRESET;
}

int notConnectedError()
{
    return ENOTCONN;
}

int unreachableError()
{
    return EHOSTUNREACH;
}

Handle openTcp(bool nonBlocking)
{
    // On failure ::socket returns -1, which is kNoSocket.
    return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
}

void close(Handle socket)
{
    ::close(socket);
}

bool shutdownBoth(Handle socket)
{
    // shutdown on a socket that never connected fails with ENOTCONN, and that case counts as
    // success.
    return ::shutdown(socket, SHUT_RDWR) == 0 || errno == ENOTCONN;
}

bool setNonBlocking(Handle socket, bool nonBlocking)
{
    const int flags = ::fcntl(socket, F_GETFL);
    // Read, modify, write: only O_NONBLOCK changes, and the other status flags stay. The result is
    // false when either fcntl fails.
    return flags >= 0 && ::fcntl(socket, F_SETFL, nonBlocking ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) == 0;
}

bool setNoDelay(Handle socket)
{
    const int one = 1;
    return ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) == 0;
}

bool setReceiveBuffer(Handle socket, int bytes)
{
    return ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) == 0;
}

bool setReuseAddress(Handle socket)
{
    const int one = 1;
    return ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) == 0;
}

int connect(Handle socket, const Address& to)
{
    const sockaddr_in s = detail::toNative(to);
    // On a non-blocking socket the usual result is EINPROGRESS, which inProgress() recognises;
    // pendingError() later gives the outcome.
    return ::connect(socket, reinterpret_cast<const sockaddr*>(&s), sizeof s) == 0 ? 0 : errno;
}

bool inProgress(int error)
{
    return error == EINPROGRESS;
}

int pendingError(Handle socket)
{
    int result = 0;
    socklen_t length = sizeof result;
    // Reading SO_ERROR returns and clears the socket's pending error; 0 means the connect
    // succeeded.
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &result, &length) != 0) {
        return errno;
    }
    return result;
}

bool bind(Handle socket, const Address& at)
{
    const sockaddr_in s = detail::toNative(at);
    return ::bind(socket, reinterpret_cast<const sockaddr*>(&s), sizeof s) == 0;
}

bool listen(Handle socket, int backlog)
{
    return ::listen(socket, backlog) == 0;
}

Handle accept(Handle listener)
{
    // accept4 makes the new socket non-blocking and close-on-exec in the same call; Nagle is then
    // switched off on it.
    const Handle fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) {
        setNoDelay(fd);
    }
    return fd;
}

bool localAddress(Handle socket, Address* address)
{
    sockaddr_in s{};
    socklen_t length = sizeof s;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&s), &length) != 0) {
        return false;
    }
    *address = detail::fromNative(s);
    return true;
}

long send(Handle socket, const void* data, std::size_t count, bool dontWait)
{
    // MSG_NOSIGNAL: a send to a closed peer returns -1 with EPIPE instead of raising SIGPIPE.
    return ::send(socket, data, count, MSG_NOSIGNAL | (dontWait ? MSG_DONTWAIT : 0));
}

long receive(Handle socket, void* buffer, std::size_t capacity, bool dontWait)
{
    return ::recv(socket, buffer, capacity, dontWait ? MSG_DONTWAIT : 0);
}

bool prepareQuickReceive(Handle socket, int waitMs)
{
    // The wait is given in microseconds: waitMs 5 becomes {0 s, 5000 µs}.
    const timeval quick{0, waitMs * 1000};
    return setNonBlocking(socket, false) && ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &quick, sizeof quick) == 0;
}

long receiveSoon(Handle socket, void* buffer, std::size_t capacity, int)
{
    // waitMs is not needed here. The SO_RCVTIMEO set by prepareQuickReceive bounds this blocking
    // recv. When the time-out expires it returns -1 with EAGAIN/EWOULDBLOCK, which wouldBlock()
    // recognises.
    return ::recv(socket, buffer, capacity, 0);
}

int poll(PollEntry* entries, std::size_t count, int timeoutMs)
{
    if (count == 1) {
        // The link's waits poll one socket, thousands of times a second: no vector for them.
        pollfd p{entries[0].socket, toNativeEvents(entries[0].events), 0};
        const int ready = ::poll(&p, 1, timeoutMs);
        entries[0].revents = fromNativeEvents(p.revents);
        return ready;
    }
    // The simulated receiver polls all its sockets at every turn: the array is kept.
    thread_local std::vector<pollfd> native;
    // resize reuses the capacity left by earlier calls. Because the vector is thread_local,
    // threads polling at once never share it.
    native.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        native[i] = pollfd{entries[i].socket, toNativeEvents(entries[i].events), 0};
    }
    // The count includes entries that show only error or hang-up bits, not just the events asked
    // for.
    const int ready = ::poll(native.data(), native.size(), timeoutMs);
    for (std::size_t i = 0; i < count; ++i) {
        entries[i].revents = fromNativeEvents(native[i].revents);
    }
    return ready;
}

// The counter starts at 0. EFD_NONBLOCK keeps wake() and drain() from blocking; EFD_CLOEXEC keeps
// the descriptor out of child processes.
Waker::Waker() : m_handle(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

Waker::~Waker()
{
    if (m_handle != kNoSocket) {
        ::close(m_handle);
    }
}

void Waker::wake()
{
    const uint64_t one = 1;
    // Adds 1 to the counter, which leaves the descriptor readable in poll() until drain() runs.
    [[maybe_unused]] const auto written = ::write(m_handle, &one, sizeof one);
}

void Waker::drain()
{
    uint64_t count = 0;
    // One read returns the whole counter and resets it to zero, so several wakes are drained
    // together. With the counter already at zero, the non-blocking read just fails with EAGAIN.
    [[maybe_unused]] const auto got = ::read(m_handle, &count, sizeof count);
}

}  // namespace dz::net
