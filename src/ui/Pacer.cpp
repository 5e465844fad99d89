/*
 * Request marks a report as waiting. It applies the report at once when a frame has passed since
 * the last one, and otherwise starts a single-shot timer for the rest of the frame. Flush applies
 * a waiting report at once.
 */
#include "ui/Pacer.h"

namespace dz {

Pacer::Pacer(std::function<void()> apply, QObject* parent) : QObject(parent), m_apply(std::move(apply))
{
    m_later.setSingleShot(true);
    connect(&m_later, &QTimer::timeout, this, &Pacer::applyNow);
}

void Pacer::request()
{
    m_waiting = true;
    // An invalid timer means nothing has been applied yet, so the first request shows at once.
    if (!m_since.isValid() || m_since.elapsed() >= kFrameMs) {
        applyNow();
    } else if (!m_later.isActive()) {
        // With a report applied 5 ms ago, the timer is set for 11 ms; later requests inside that
        // time only mark themselves waiting.
        m_later.start(static_cast<int>(kFrameMs - m_since.elapsed()));
    }
}

void Pacer::flush()
{
    if (m_waiting) {
        applyNow();
    }
}

void Pacer::applyNow()
{
    // Stopping the timer keeps an apply made by flush or by a due request from being followed by a
    // second one.
    m_later.stop();
    m_waiting = false;
    m_since.start();
    m_apply();
}

}  // namespace dz
