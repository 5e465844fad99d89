// The progress on standard error: a line per tenth into a file or a pipe, a bar
// with rate and time left on a terminal, never wider than the terminal, nothing
// when quiet.

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include "cli/Progress.h"

namespace dz {
namespace {

struct Recorded {
    QString text;
    qint64 nowMs = 0;
    Progress make(Progress::Style style, int width = Progress::kDefaultWidth)
    {
        return Progress(
            style, [this](const QString& t) { text += t; }, [this] { return nowMs; }, width);
    }
    // What the terminal shows: each redraw replaces the line before.
    QStringList drawn() const
    {
        QStringList out;
        for (const QString& part : text.split(QLatin1Char('\r'), Qt::SkipEmptyParts)) {
            out << QString(part).remove(QStringLiteral("\x1b[K")).remove(QLatin1Char('\n'));
        }
        return out;
    }
};

TEST(Progress, LinesGiveOneLinePerTenthReached)
{
    Recorded r;
    Progress p = r.make(Progress::Style::Lines);
    p.start(QStringLiteral("scan"), 800, Progress::Unit::Columns);
    for (int done = 0; done <= 800; ++done) {
        p.update(done);
    }
    p.finish();
    const QStringList lines = r.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 11) << r.text.toStdString();
    EXPECT_EQ(lines.first(), QStringLiteral("scan: 0 % (0 of 800 columns)"));
    EXPECT_EQ(lines[3], QStringLiteral("scan: 30 % (240 of 800 columns)"));
    EXPECT_EQ(lines.last(), QStringLiteral("scan: 100 % (800 of 800 columns)"));

    // A jump over several tenths gives one line, for the tenth reached; sizes in KiB and MiB.
    r.text.clear();
    p.start(QStringLiteral("update"), 1 << 20, Progress::Unit::Bytes);
    p.update(0);
    p.update(550 * 1024);
    p.update(560 * 1024);
    p.note(QStringLiteral("waiting"));
    p.note(QStringLiteral("waiting"), 3);
    EXPECT_EQ(r.text, QStringLiteral("update: 0 % (0 bytes of 1.0 MiB)\nupdate: 50 % (550.0 KiB of 1.0 MiB)\n"
                                     "update: waiting\n"));
}

TEST(Progress, BarShowsPercentAmountRateAndTimeLeftInPlace)
{
    Recorded r;
    Progress p = r.make(Progress::Style::Bar);
    p.start(QStringLiteral("update"), 1 << 20, Progress::Unit::Bytes);
    r.nowMs = 2000;
    p.update(256 * 1024);
    EXPECT_TRUE(r.text.startsWith(QStringLiteral("\r"))) << "drawn over the line before";
    EXPECT_FALSE(r.text.contains(QLatin1Char('\n')));
    for (const char* part : {"update [", " 25 %", "256.0 KiB of 1.0 MiB", "128 KiB/s", "6 s left"}) {
        EXPECT_TRUE(r.text.contains(QString::fromLatin1(part))) << part << " in " << r.text.toStdString();
    }
    r.text.clear();
    r.nowMs = 2050;
    p.update(256 * 1024 + 1);
    EXPECT_TRUE(r.text.isEmpty()) << "the same percent so soon is not drawn again";
    r.nowMs = 8000;
    p.update(1 << 20);
    EXPECT_TRUE(r.text.contains(QStringLiteral("100 %")));
    EXPECT_FALSE(r.text.contains(QStringLiteral("left")));
    p.finish();
    EXPECT_TRUE(r.text.endsWith(QLatin1Char('\n'))) << "what follows starts on its own line";
}

// A line as wide as the terminal makes it wrap: every line is narrower, whatever it says.
TEST(Progress, NeverWiderThanTheTerminal)
{
    for (const int width : {40, 80, 200}) {
        Recorded r;
        Progress p = r.make(Progress::Style::Bar, width);
        p.start(QStringLiteral("update"), 1 << 20, Progress::Unit::Bytes);
        p.note(QStringLiteral("the receiver clears its memory, which can take a good while on a full one"), 95);
        for (int step = 0; step <= 16; ++step) {
            r.nowMs += 250;
            p.update(step * (1 << 16));
        }
        p.start(QStringLiteral("slots write"), 63, Progress::Unit::Slots);
        r.nowMs += 300;
        p.update(17);
        p.finish();
        const QStringList lines = r.drawn();
        ASSERT_FALSE(lines.isEmpty());
        for (const QString& line : lines) {
            EXPECT_LT(line.size(), width) << width << ": " << line.toStdString();
        }
        // The bar and its percent always fit; the rest as far as there is room.
        EXPECT_TRUE(lines.last().contains(QRegularExpression(QStringLiteral("^slots write \\[[#.]+\\]  26 %"))))
            << lines.last().toStdString();
        EXPECT_EQ(lines.last().contains(QStringLiteral("17 of 63 slots")), width >= 80)
            << width << ": " << lines.last().toStdString();
    }
}

TEST(Progress, SilentWritesNothing)
{
    Recorded r;
    Progress p = r.make(Progress::Style::Silent);
    p.start(QStringLiteral("scan"), 10, Progress::Unit::Columns);
    p.note(QStringLiteral("waiting"), 1);
    p.update(5);
    p.update(10);
    p.finish();
    EXPECT_TRUE(r.text.isEmpty());
}

}  // namespace
}  // namespace dz
