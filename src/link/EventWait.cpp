#include "link/EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include "platform/Clock.h"

namespace dz {

namespace {

// About 60 times a second: more often the eye does not see, and each costs the loop time.
constexpr qint64 kPumpSpacingNs = 16000000;

qint64 nowNs()
{
    return CoarseClock::now().time_since_epoch().count();
}

qint64 g_lastPumpNs = 0;

}  // namespace

void pumpOnce()
{
    g_lastPumpNs = nowNs();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void pumpIfDue()
{
    if (nowNs() - g_lastPumpNs >= kPumpSpacingNs) {
        pumpOnce();
    }
}

bool pumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    if (done()) {
        return true;
    }
    const QDeadlineTimer deadline =
        timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs, Qt::PreciseTimer);
    // Only there to wake the dispatcher when the time is up.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    if (timeoutMs >= 0) {
        wake.start(timeoutMs);
    }
    // processEvents() rather than a nested QEventLoop: a QEventLoop returns at once
    // while the application is quitting, which would turn every wait into a spin.
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        g_lastPumpNs = nowNs();
    }
    return true;
}

}  // namespace dz
