#pragma once
// Shows what an operation reports at the screen's pace. An operation reports
// every column or block, hundreds of times a second; a widget repainted that
// often costs a round trip to the display server each time and delays the next
// answer. The pacer applies the latest report at most once a frame, and the last
// one always.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

namespace dz {

class Pacer final : public QObject {
    Q_OBJECT
public:
    static constexpr int kFrameMs = 16;  // about 60 a second

    explicit Pacer(std::function<void()> apply, QObject* parent = nullptr);

    // Something new to show: now, if a frame has passed since the last time, else at the next frame.
    void request();
    // Shows what is waiting now: the operation has ended.
    void flush();

private:
    void applyNow();

    std::function<void()> m_apply;
    QElapsedTimer m_since;
    QTimer m_later;
    bool m_waiting = false;
};

}  // namespace dz
