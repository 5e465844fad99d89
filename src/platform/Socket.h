#pragma once
// TCP over IPv4 for the link, the simulated receiver, the tests and the benchmarks: one
// interface, a POSIX side and a Winsock side. Plain C++, no Qt. Errors are the
// platform's own codes (errno, WSAGetLastError()): lastError() right after the call.

#include <cstddef>
#include <cstdint>
#include <string>

namespace dz::net {

#ifdef _WIN32
using Handle = std::uintptr_t;  // SOCKET
inline constexpr Handle kNoSocket = ~Handle{0};
#else
using Handle = int;
inline constexpr Handle kNoSocket = -1;
#endif

struct Address {
    uint32_t ip = 0;  // host byte order: 127.0.0.1 is 0x7F000001
    uint16_t port = 0;
};
inline constexpr uint32_t kLoopback = 0x7F000001;

int lastError();
bool wouldBlock(int error);
bool interrupted(int error);
std::string errorText(int error);
// The codes the link reports when no call failed: a time-out, a closed peer, no socket.
int timedOutError();
int resetError();
int notConnectedError();
int unreachableError();

// The first IPv4 address of `host` ("127.0.0.1", a name), with `port`.
bool resolve(const std::string& host, uint16_t port, Address* address);
// Dotted text to address; false when it is no IPv4 address.
bool parseIpv4(const std::string& text, Address* address);
std::string ipv4Text(const Address& address);

// A TCP socket that no child process inherits; kNoSocket on failure.
Handle openTcp(bool nonBlocking);
void close(Handle socket);
// Shuts the connection down both ways; a socket that was not connected counts as done.
bool shutdownBoth(Handle socket);

bool setNonBlocking(Handle socket, bool nonBlocking);
bool setNoDelay(Handle socket);
bool setReceiveBuffer(Handle socket, int bytes);
// Lets a listener take its address again at once. Winsock's option of that name lets
// another socket take a port in use, so there it does nothing.
bool setReuseAddress(Handle socket);

// 0 when connected; otherwise the error, where wouldBlock() or inProgress() mean it goes on.
int connect(Handle socket, const Address& to);
bool inProgress(int error);
// The outcome of a connect that went on: 0 or its error.
int pendingError(Handle socket);
bool bind(Handle socket, const Address& at);
bool listen(Handle socket, int backlog);
// A connection waiting on `listener`, non-blocking, with Nagle off; kNoSocket when none.
Handle accept(Handle listener);
bool localAddress(Handle socket, Address* address);

// The count sent or received, or -1 (see lastError()); 0 from receive() is the peer's close.
// `dontWait` returns at once where the socket would block. No SIGPIPE on POSIX.
long send(Handle socket, const void* data, std::size_t count, bool dontWait);
long receive(Handle socket, void* buffer, std::size_t capacity, bool dontWait);

// The hot path's read. prepareQuickReceive() makes a connected socket ready for it:
//  - POSIX: blocking, with a receive time-out of `waitMs`, so that receiveSoon() waits and
//    reads in one call; every other call on it passes dontWait;
//  - Winsock: non-blocking, and receiveSoon() waits with WSAPoll, then reads. Not SO_RCVTIMEO:
//    after its time-out Winsock calls the socket's state indeterminate, and Qt's socket
//    notifier makes the socket non-blocking anyway.
// receiveSoon() returns as receive(); nothing within `waitMs` is -1 with wouldBlock().
bool prepareQuickReceive(Handle socket, int waitMs);
long receiveSoon(Handle socket, void* buffer, std::size_t capacity, int waitMs);

enum PollEvents : short {
    kReadable = 1,  // data, a connection to accept, or the peer's close
    kWritable = 2,
    kFailed = 4,  // reported only
    kHungUp = 8,  // reported only
};
struct PollEntry {
    Handle socket = kNoSocket;
    short events = 0;
    short revents = 0;
};
// poll() / WSAPoll(): how many entries are ready, 0 after `timeoutMs` (negative: no limit), -1 on error.
int poll(PollEntry* entries, std::size_t count, int timeoutMs);

// Wakes a thread that sleeps in poll(): an eventfd on Linux, a loopback datagram socket
// connected to itself on Windows.
class Waker {
public:
    Waker();
    ~Waker();
    Waker(const Waker&) = delete;
    Waker& operator=(const Waker&) = delete;

    bool valid() const { return m_handle != kNoSocket; }
    Handle handle() const { return m_handle; }  // readable once woken
    void wake();
    void drain();

private:
    Handle m_handle = kNoSocket;
};

}  // namespace dz::net
