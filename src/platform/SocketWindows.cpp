/*
 * Implements the portable socket interface with Winsock. Errors come from WSAGetLastError(),
 * sockets are made with WSASocketW so no child process inherits them, and native() casts Handle, a
 * SOCKET kept as uintptr_t, back to SOCKET. Winsock has no per-call don't-wait flag, so send and
 * receive ignore dontWait and rely on the socket's own non-blocking mode, set by openTcp, accept
 * or prepareQuickReceive. receiveSoon waits with WSAPoll and then reads. The Waker is a UDP socket
 * bound and connected to its own loopback port, so a byte from wake() makes it readable in poll().
 */
#include "platform/SocketNative.h"

#include <mutex>
#include <vector>

namespace dz::net {

// Once for the process is enough.
void detail::startNetworking()
{
    static std::once_flag once;
    // call_once runs WSAStartup for version 2.2 exactly once, even when several threads make their
    // first socket call at the same time.
    std::call_once(once, [] {
        WSADATA data{};
        WSAStartup(MAKEWORD(2, 2), &data);
    });
}

namespace {

SOCKET native(Handle h)
{
    return static_cast<SOCKET>(h);
}

short toNativeEvents(short events)
{
    return static_cast<short>(((events & kReadable) ? POLLRDNORM : 0) | ((events & kWritable) ? POLLWRNORM : 0));
}

short fromNativeEvents(short events)
{
    // Priority-band data (POLLRDBAND) is also reported as readable, along with normal data.
    return static_cast<short>(((events & (POLLRDNORM | POLLRDBAND)) ? kReadable : 0) |
                              ((events & POLLWRNORM) ? kWritable : 0) |
                              ((events & (POLLERR | POLLNVAL)) ? kFailed : 0) | ((events & POLLHUP) ? kHungUp : 0));
}

}  // namespace

int lastError()
{
    return WSAGetLastError();
}

bool wouldBlock(int error)
{
    // A non-blocking Winsock call that cannot go on reports WSAEWOULDBLOCK only.
    return error == WSAEWOULDBLOCK;
}

bool interrupted(int error)
{
    return error == WSAEINTR;
}

std::string errorText(int error)
{
    wchar_t* text = nullptr;
    // ALLOCATE_BUFFER makes the system allocate the text and store its address in the argument,
    // hence the address of the pointer cast to wchar_t*; LocalFree releases it below.
    // MAX_WIDTH_MASK drops the message's own line breaks.
    const DWORD n =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                           FORMAT_MESSAGE_MAX_WIDTH_MASK,
                       nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string utf8;
    if (n > 0) {
        // The first call, with no output buffer, returns the UTF-8 byte count. n excludes the
        // terminating null, so no null lands in the string.
        const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
        utf8.resize(static_cast<std::size_t>(size));
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), utf8.data(), size, nullptr, nullptr);
        // System messages end with spaces or a line break; they are cut so the text fits inside a
        // sentence.
        while (!utf8.empty() && (utf8.back() == ' ' || utf8.back() == '\r' || utf8.back() == '\n')) {
            utf8.pop_back();
        }
    }
    // When FormatMessageW found nothing, text is still null, and LocalFree ignores a null handle.
    LocalFree(text);
    // A code with no system message, such as 12345, comes out as "Winsock error 12345".
    return utf8.empty() ? "Winsock error " + std::to_string(error) : utf8;
}

int timedOutError()
{
    return WSAETIMEDOUT;
}

int resetError()
{
    return WSAECONNRESET;
}

int notConnectedError()
{
    return WSAENOTCONN;
}

int unreachableError()
{
    return WSAEHOSTUNREACH;
}

Handle openTcp(bool nonBlocking)
{
    detail::startNetworking();
    // WSA_FLAG_NO_HANDLE_INHERIT: the socket stays out of child processes, as SOCK_CLOEXEC does.
    const SOCKET s =
        WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) {
        return kNoSocket;
    }
    // A socket that cannot be made non-blocking is closed so its handle is not left open.
    if (nonBlocking && !setNonBlocking(s, true)) {
        closesocket(s);
        return kNoSocket;
    }
    return s;
}

void close(Handle socket)
{
    closesocket(native(socket));
}

bool shutdownBoth(Handle socket)
{
    // WSAENOTCONN counts as done, as on POSIX.
    return ::shutdown(native(socket), SD_BOTH) == 0 || WSAGetLastError() == WSAENOTCONN;
}

bool setNonBlocking(Handle socket, bool nonBlocking)
{
    u_long mode = nonBlocking ? 1 : 0;
    // FIONBIO takes 1 for non-blocking and 0 for blocking.
    return ioctlsocket(native(socket), FIONBIO, &mode) == 0;
}

bool setNoDelay(Handle socket)
{
    const BOOL one = TRUE;
    return setsockopt(native(socket), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one) == 0;
}

bool setReceiveBuffer(Handle socket, int bytes)
{
    return setsockopt(native(socket), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes) == 0;
}

bool setReuseAddress(Handle)
{
    // Reports success so that callers behave as they do on POSIX.
    return true;
}

int connect(Handle socket, const Address& to)
{
    const sockaddr_in s = detail::toNative(to);
    return ::connect(native(socket), reinterpret_cast<const sockaddr*>(&s), sizeof s) == 0 ? 0 : WSAGetLastError();
}

bool inProgress(int error)
{
    // A non-blocking Winsock connect usually reports WSAEWOULDBLOCK, so that code counts as in
    // progress alongside WSAEINPROGRESS.
    return error == WSAEWOULDBLOCK || error == WSAEINPROGRESS;
}

int pendingError(Handle socket)
{
    int result = 0;
    int length = sizeof result;
    if (getsockopt(native(socket), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&result), &length) != 0) {
        return WSAGetLastError();
    }
    return result;
}

bool bind(Handle socket, const Address& at)
{
    const sockaddr_in s = detail::toNative(at);
    return ::bind(native(socket), reinterpret_cast<const sockaddr*>(&s), sizeof s) == 0;
}

bool listen(Handle socket, int backlog)
{
    return ::listen(native(socket), backlog) == 0;
}

Handle accept(Handle listener)
{
    // Winsock's accept takes no flags, so non-blocking mode and TCP_NODELAY are set on the new
    // socket afterwards.
    const SOCKET s = ::accept(native(listener), nullptr, nullptr);
    if (s == INVALID_SOCKET) {
        return kNoSocket;
    }
    setNonBlocking(s, true);
    setNoDelay(s);
    return s;
}

bool localAddress(Handle socket, Address* address)
{
    sockaddr_in s{};
    int length = sizeof s;
    if (getsockname(native(socket), reinterpret_cast<sockaddr*>(&s), &length) != 0) {
        return false;
    }
    *address = detail::fromNative(s);
    return true;
}

// Winsock has no MSG_DONTWAIT: a socket that must not block is non-blocking throughout.
long send(Handle socket, const void* data, std::size_t count, bool)
{
    // Winsock takes the length as int.
    return ::send(native(socket), static_cast<const char*>(data), static_cast<int>(count), 0);
}

long receive(Handle socket, void* buffer, std::size_t capacity, bool)
{
    return ::recv(native(socket), static_cast<char*>(buffer), static_cast<int>(capacity), 0);
}

bool prepareQuickReceive(Handle socket, int)
{
    // waitMs is not stored here; receiveSoon gets it again and does the waiting.
    return setNonBlocking(socket, true);
}

long receiveSoon(Handle socket, void* buffer, std::size_t capacity, int waitMs)
{
    WSAPOLLFD p{native(socket), POLLRDNORM, 0};
    // A time-out is turned into WSAEWOULDBLOCK, so callers test wouldBlock() the same way on both
    // platforms. A negative result leaves WSAPoll's own error for lastError().
    const int ready = WSAPoll(&p, 1, waitMs);
    if (ready == 0) {
        WSASetLastError(WSAEWOULDBLOCK);
        return -1;
    }
    if (ready < 0) {
        return -1;
    }
    // The socket is non-blocking, so this recv returns at once even if the readiness WSAPoll
    // reported has gone.
    return ::recv(native(socket), static_cast<char*>(buffer), static_cast<int>(capacity), 0);
}

int poll(PollEntry* entries, std::size_t count, int timeoutMs)
{
    // Unlike the POSIX side, single-entry waits also go through this per-thread vector.
    thread_local std::vector<WSAPOLLFD> polled;
    polled.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        polled[i] = WSAPOLLFD{native(entries[i].socket), toNativeEvents(entries[i].events), 0};
    }
    const int ready = WSAPoll(polled.data(), static_cast<ULONG>(count), timeoutMs);
    for (std::size_t i = 0; i < count; ++i) {
        entries[i].revents = fromNativeEvents(polled[i].revents);
    }
    return ready;
}

Waker::Waker()
{
    detail::startNetworking();
    const SOCKET s =
        WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) {
        return;
    }
    // Port 0 lets the system choose. localAddress reads back the chosen port, and connecting to it
    // makes the socket's own sends arrive at itself. If any step fails, m_handle stays kNoSocket
    // and valid() is false.
    Address self{kLoopback, 0};
    if (!net::bind(s, self) || !localAddress(s, &self) || net::connect(s, self) != 0 || !setNonBlocking(s, true)) {
        closesocket(s);
        return;
    }
    m_handle = s;
}

Waker::~Waker()
{
    if (m_handle != kNoSocket) {
        closesocket(native(m_handle));
    }
}

void Waker::wake()
{
    // Each wake queues one more one-byte datagram.
    const char one = 1;
    ::send(native(m_handle), &one, 1, 0);
}

void Waker::drain()
{
    char scrap[16];
    // Each wake is a separate datagram, so recv repeats until the non-blocking socket has nothing
    // left and returns -1.
    while (::recv(native(m_handle), scrap, sizeof scrap, 0) > 0) {
    }
}

}  // namespace dz::net
