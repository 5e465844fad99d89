#pragma once
// The progress of a long operation, for standard error: a bar redrawn in place
// when it goes to a terminal, never wider than the terminal; one line per tenth
// when it goes to a file or a pipe; nothing at all when the user asked for quiet.

#include <QElapsedTimer>
#include <QString>

#include <functional>

namespace dz {

class Progress {
public:
    enum class Style { Bar, Lines, Silent };
    // What is counted: bytes are shown in KiB and MiB, the rest as they are.
    enum class Unit { Bytes, Columns, Slots };
    using Sink = std::function<void(const QString& text)>;
    using Clock = std::function<qint64()>;  // milliseconds, from any start

    static constexpr int kDefaultWidth = 80;

    // Without a clock, the time since construction. `width` is the terminal's, in characters.
    Progress(Style style, Sink sink, Clock clock = {}, int width = kDefaultWidth);
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // A task: its name, the amount that makes 100 % and what is counted. The rate and the
    // time left count from here.
    void start(const QString& task, qint64 total, Unit unit);
    // A phase without an amount, such as the receiver clearing its memory; `seconds` how long it has taken.
    void note(const QString& text, int seconds = -1);
    void update(qint64 done);
    // Leaves the bar's line, so that whatever follows starts on a line of its own.
    void finish();

private:
    void drawBar(qint64 at);
    // A line for the bar's place: cut to the width, so that a terminal never wraps it.
    void drawInPlace(const QString& line);
    // "512.0 KiB of 1.0 MiB", "7 of 63 slots".
    QString amount(qint64 done, qint64 total) const;
    qint64 now() const { return m_clock ? m_clock() : m_elapsed.elapsed(); }

    Style m_style;
    Sink m_sink;
    Clock m_clock;
    int m_width;
    QElapsedTimer m_elapsed;
    QString m_task;
    Unit m_unit = Unit::Bytes;
    qint64 m_total = 0;
    qint64 m_done = 0;
    qint64 m_startMs = 0;
    qint64 m_drawnMs = -1;
    int m_tenthShown = -1;
    int m_percentDrawn = -1;
    QString m_noteShown;
    bool m_lineOpen = false;  // the bar's line has no newline yet
};

}  // namespace dz
