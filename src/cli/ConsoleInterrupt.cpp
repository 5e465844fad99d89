#include "cli/ConsoleInterrupt.h"

#include <QMetaObject>

#include <atomic>

#ifdef _WIN32
#include <windows.h>
#else
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>
#endif

namespace dz {

namespace {

std::atomic<ConsoleInterrupt*> g_instance{nullptr};

#ifdef _WIN32

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI onConsoleEvent(DWORD)
{
    static std::atomic<bool> once{false};
    ConsoleInterrupt* instance = g_instance.load();
    if (instance == nullptr || once.exchange(true)) {
        return FALSE;  // the default: the process ends
    }
    QMetaObject::invokeMethod(instance, "deliver", Qt::QueuedConnection);
    return TRUE;
}

#else

// The signal handler may only write to a file descriptor; the notifier on the other end
// wakes the event loop.
int g_pipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
}

#endif

}  // namespace

ConsoleInterrupt::ConsoleInterrupt(std::function<void()> onInterrupt, QObject* parent)
    : QObject(parent), m_onInterrupt(std::move(onInterrupt))
{
    g_instance = this;
#ifdef _WIN32
    ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
#else
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, notifier] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(g_pipe[0], &byte, 1);
        notifier->setEnabled(false);
        deliver();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Once: the second signal finds the default handler and ends the program.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
#endif
}

ConsoleInterrupt::~ConsoleInterrupt()
{
#ifdef _WIN32
    ::SetConsoleCtrlHandler(onConsoleEvent, FALSE);
#else
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    for (int& fd : g_pipe) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
#endif
    g_instance = nullptr;
}

void ConsoleInterrupt::deliver()
{
    if (m_happened) {
        return;
    }
    m_happened = true;
    if (m_onInterrupt) {
        m_onInterrupt();
    }
}

}  // namespace dz
