#include "link/EventWait.h"

#include <QAbstractEventDispatcher>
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
    // Only there to wake the dispatcher when the time is up. A timer may fire a little early
    // (Windows' do, and wine's): it is started again for what is left.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
#ifdef Q_OS_WIN
    // Windows' dispatcher hands out the events posted before a wait, and then sleeps on even
    // when they have ended it (a cancel, the wake timer itself). So the innermost wait looks
    // once more just before the dispatcher sleeps, and wakes it when it is over.
    static int s_depth = 0;
    const int depth = ++s_depth;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &wake, [&] {
        if (s_depth == depth && (done() || (timeoutMs >= 0 && !wake.isActive()))) {
            QAbstractEventDispatcher::instance()->wakeUp();
        }
    });
    struct Leave {
        ~Leave() { --s_depth; }
    } leave;
#endif
    // processEvents() rather than a nested QEventLoop: a QEventLoop returns at once
    // while the application is quitting, which would turn every wait into a spin.
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        if (timeoutMs >= 0 && !wake.isActive()) {
            wake.start(static_cast<int>((deadline.remainingTimeNSecs() + 999999) / 1000000));
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        g_lastPumpNs = nowNs();
    }
    return true;
}

}  // namespace dz
