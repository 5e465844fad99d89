#pragma once
// Ctrl+C and SIGTERM (a console's Ctrl+C, Ctrl+Break and close on Windows), handed
// to the event loop's thread. The first one asks the running operation to stop,
// so that it can end cleanly and say what it left behind; a second one ends the
// program at once, as if nothing caught it.

#include <QObject>

#include <functional>

namespace dz {

class ConsoleInterrupt final : public QObject {
    Q_OBJECT
public:
    explicit ConsoleInterrupt(std::function<void()> onInterrupt, QObject* parent = nullptr);
    ~ConsoleInterrupt() override;
    ConsoleInterrupt(const ConsoleInterrupt&) = delete;
    ConsoleInterrupt& operator=(const ConsoleInterrupt&) = delete;

    bool happened() const { return m_happened; }

private:
    Q_INVOKABLE void deliver();

    std::function<void()> m_onInterrupt;
    bool m_happened = false;
};

}  // namespace dz
