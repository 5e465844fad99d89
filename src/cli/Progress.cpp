/*
 * Reports a task's progress through a sink in one of three styles fixed at construction. start
 * resets the counters and closes any open bar line, then update clamps the count: Lines writes one
 * line for each new tenth, while Bar redraws in place. Bar redraws when the percent changes, or at
 * most every 200 ms otherwise. note shows a phase without an amount, and finish ends an open bar
 * line with a newline. Time comes from the injected clock, or else from the timer started in the
 * constructor.
 */
#include "cli/Progress.h"

#include <QStringList>

#include <algorithm>

#include "report/Quantities.h"

namespace dz {

namespace {

constexpr int kMaxBar = 30;
constexpr int kMinBar = 10;
constexpr qint64 kRedrawMs = 200;  // a terminal need not be written more often than the eye reads

// Under a minute this is plain seconds; otherwise minutes and zero-padded seconds, so 125 becomes
// "2 min 05 s".
QString duration(qint64 seconds)
{
    if (seconds < 60) {
        return QStringLiteral("%1 s").arg(seconds);
    }
    return QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

// The width is raised to at least 20, so the room drawBar works with is never below 19 columns.
Progress::Progress(Style style, Sink sink, Clock clock, int width)
    : m_style(style), m_sink(std::move(sink)), m_clock(std::move(clock)), m_width(std::max(width, 20))
{
    m_elapsed.start();
}

QString Progress::amount(qint64 done, qint64 total) const
{
    switch (m_unit) {
        case Unit::Bytes:
            return QStringLiteral("%1 of %2")
                .arg(QString::fromStdString(sizeText(done)), QString::fromStdString(sizeText(total)));
        case Unit::Columns:
            return QStringLiteral("%1 of %2")
                .arg(done)
                .arg(QString::fromStdString(countText(total, "column", "columns")));
        case Unit::Slots:
            return QStringLiteral("%1 of %2").arg(done).arg(QString::fromStdString(countText(total, "slot", "slots")));
    }
    return {};
}

void Progress::start(const QString& task, qint64 total, Unit unit)
{
    // Any open bar line is closed first, so that the new task starts on a line of its own.
    finish();
    m_task = task;
    // A total of zero or less becomes 1, so the divisions in update and drawBar never divide by
    // zero.
    m_total = std::max<qint64>(total, 1);
    m_unit = unit;
    m_done = 0;
    m_startMs = now();
    // -1 in these markers means nothing has been drawn yet, which forces the first update to draw
    // or to write a line.
    m_drawnMs = -1;
    m_tenthShown = -1;
    m_percentDrawn = -1;
    m_noteShown.clear();
}

void Progress::note(const QString& text, int seconds)
{
    if (m_style == Style::Silent) {
        return;
    }
    if (m_style == Style::Lines) {
        if (text != m_noteShown) {
            m_noteShown = text;
            m_sink(QStringLiteral("%1: %2\n").arg(m_task, text));
        }
        return;
    }
    QString line = QStringLiteral("%1: %2").arg(m_task, text);
    if (seconds >= 0) {
        line += QStringLiteral(" (%1)").arg(duration(seconds));
    }
    drawInPlace(line);
    // The note has replaced the bar, so the next update must redraw even if the percent has not
    // changed.
    m_percentDrawn = -1;
}

void Progress::update(qint64 done)
{
    m_done = std::clamp<qint64>(done, 0, m_total);
    if (m_style == Style::Silent) {
        return;
    }
    const int percent = static_cast<int>(m_done * 100 / m_total);
    if (m_style == Style::Lines) {
        // With 37 of 120 done, percent is 30 and the tenth is 3. A line goes out only when the
        // tenth rises, starting at 0, so a task writes at most eleven lines.
        const int tenth = percent / 10;
        if (tenth > m_tenthShown) {
            m_tenthShown = tenth;
            m_sink(QStringLiteral("%1: %2 % (%3)\n").arg(m_task).arg(tenth * 10).arg(amount(m_done, m_total)));
        }
        return;
    }
    const qint64 at = now();
    // The bar is redrawn on its first drawing, on a new percent, or once kRedrawMs have passed
    // since the last drawing.
    if (percent != m_percentDrawn || m_drawnMs < 0 || at - m_drawnMs >= kRedrawMs) {
        drawBar(at);
    }
}

void Progress::drawBar(qint64 at)
{
    const int percent = static_cast<int>(m_done * 100 / m_total);
    // The parts after the bar, most telling first; the ones that do not fit are left out.
    QStringList parts{QStringLiteral("%1 %").arg(percent, 3)};
    parts << amount(m_done, m_total);
    const qint64 spentMs = at - m_startMs;
    if (spentMs > 0 && m_done > 0) {
        if (m_unit == Unit::Bytes) {
            parts << QString::fromStdString(rateText(m_done, spentMs));
        }
        if (m_done < m_total) {
            // The time left extrapolates the average rate so far: 250 of 1000 done in 10000 ms
            // gives 750 * 10000 / 250 / 1000 = 30 s.
            parts << QStringLiteral("%1 left").arg(duration((m_total - m_done) * spentMs / m_done / 1000));
        }
    }
    const int room = m_width - 1;  // the last column would make some terminals wrap
    // The bar takes what the parts leave, within its bounds; parts that leave it too little go.
    const auto compose = [&](int keep, int bar) {
        const int filled = static_cast<int>(m_done * bar / m_total);
        QString line = QStringLiteral("%1 [%2%3]")
                           .arg(m_task, QString(filled, QLatin1Char('#')), QString(bar - filled, QLatin1Char('.')));
        for (int i = 0; i < keep; ++i) {
            line += (i == 0 ? QStringLiteral(" ") : QStringLiteral("  ")) + parts[i];
        }
        return line;
    };
    int keep = static_cast<int>(parts.size());
    int bar = kMinBar;
    // Parts are dropped from the end until the bar gets kMinBar columns. With only the percent
    // left, the bar keeps kMinBar even if the line overflows; drawInPlace then cuts the line to
    // the width.
    for (; keep >= 1; --keep) {
        // Composing with a zero-width bar measures everything but the bar's characters. With room
        // 79 and rest 45, bar is min(30, 34) = 30.
        const int rest = static_cast<int>(compose(keep, 0).size());
        bar = std::min(kMaxBar, room - rest);
        if (bar >= kMinBar || keep == 1) {
            bar = std::max(bar, kMinBar);
            break;
        }
    }
    drawInPlace(compose(std::max(keep, 1), bar));
    m_drawnMs = at;
    m_percentDrawn = percent;
}

void Progress::drawInPlace(const QString& line)
{
    // A carriage return and an erase to the end of the line overwrite the previous bar. No newline
    // is written, so the line stays open until finish.
    m_sink(QStringLiteral("\r\x1b[K") + line.left(m_width - 1));
    m_lineOpen = true;
}

void Progress::finish()
{
    if (m_lineOpen) {
        m_sink(QStringLiteral("\n"));
        m_lineOpen = false;
    }
}

}  // namespace dz
