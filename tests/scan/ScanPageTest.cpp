// The "Display Copy" page in the window, against the simulated receiver: the
// area and its presets, the frame colour, the scan with every way it ends, and
// the picture's way out to the clipboard and into a bitmap file.

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <csignal>
#include <functional>

#include "ScanScreen.h"
#include "scan/ScanPage.h"
#include "scan/ScanPixels.h"
#include "scan/ScanProtocol.h"
#include "support/AppHarness.h"

namespace dztest {
namespace {

// The exact texts the page's message boxes must show; tests compare the whole list of boxes a scan
// opened.
const QString kComplete = QStringLiteral("All data received!");
const QString kNoAnswer = QStringLiteral("Device doesn't respond!");
const QString kTimeout = QStringLiteral("Timeout: Device doesn't respond!");
const QString kLinkLost = QStringLiteral("KAV doesn't respond to WLAN!");
const QColor kFrame(10, 200, 30);  // no pixel byte expands to it

// The colour the page should paint for a screen byte, converted through `dz::expandPixel` so
// expected and painted values come from the same mapping.
QColor expanded(uint8_t byte)
{
    const dz::Rgb c = dz::expandPixel(byte);
    return QColor(c.r, c.g, c.b);
}

// `withReceiver` false builds the harness without a receiver, so the no-link tests can use the
// same helpers.
class ScanPageTest : public testing::Test {
protected:
    explicit ScanPageTest(bool withReceiver = true) : h(withReceiver) {}

    // The receiver's log is kept so tests can look for exact request bytes. Boxes from start-up
    // are cleared so each test sees only its own. The window is really exposed, so `isVisible`
    // checks mean something.
    void SetUp() override
    {
        h.sim.with([](dzsim::SimState& s) { s.stats.keepLog = true; });
        h.start();
        h.dialogs.shown.clear();
        w().PC_main->setCurrentWidget(page());
        w().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w()));
    }

    dz::TFMain& w() { return *h.window; }
    dz::ScanPage* page() { return w().TS_Dispcpy; }
    // Coordinates are in the picture, frame included: area column c is at x = c + 5.
    QColor pixel(int x, int y) { return page()->I_Scan->bitmap().pixelColor(x, y); }
    dzsim::ScanJob scanJob()
    {
        // Copies the simulator's scan record inside `with`, so the test reads a snapshot instead
        // of live state.
        return h.sim.with([](dzsim::SimState& s) { return s.scan; });
    }
    // Queues the colour the harness's colour dialog will return, then triggers the frame square's
    // handler, which opens that dialog.
    void setFrame(const QColor& colour)
    {
        h.dialogs.colors.push_back(colour);
        page()->S_RahmenMouseUp();
    }
    void setArea(int x, int y, int width, int height)
    {
        // Width and height are set before X and Y because the area rules shrink X and Y to fit.
        // With W still 800, for example, X is held at 0, as the area-rules test shows.
        page()->SE_B->setValue(width);
        page()->SE_H->setValue(height);
        page()->SE_X->setValue(x);
        page()->SE_Y->setValue(y);
        ASSERT_EQ(page()->area().W, width);
        ASSERT_EQ(page()->area().H, height);
        ASSERT_EQ(page()->area().X, x);
        ASSERT_EQ(page()->area().Y, y);
    }
    // Scans and returns the boxes it showed; `timeMs` takes how long the scan ran.
    QStringList scan(qint64* timeMs = nullptr)
    {
        h.dialogs.shown.clear();
        QElapsedTimer t;
        t.start();
        page()->B_DispcpyClick();
        if (timeMs) {
            *timeMs = t.elapsed();
        }
        return h.dialogs.shown;
    }
    // Runs `action` from inside the running scan once the counter has reached `column`.
    void atColumn(int column, std::function<void()> action)
    {
        // A zero-interval timer fires on each turn of the scan's own event loop. It is parented to
        // the page, so it cannot outlive it.
        auto* poll = new QTimer(page());
        poll->setInterval(0);
        QObject::connect(poll, &QTimer::timeout, page(), [this, poll, column, action] {
            // `>=` instead of `==` because the counter can pass several columns between two polls.
            if (page()->L_Spalte->text().toInt() >= column) {
                // The timer stops and is deleted before `action` runs, so the action happens once
                // even if the counter keeps rising.
                poll->stop();
                poll->deleteLater();
                action();
            }
        });
        poll->start();
    }
    // Area columns [from, to) hold the screen as the receiver shows it, rows [0, rows).
    void expectScreenCopied(int from, int to, int rows)
    {
        const dzsim::ScanScreen screen;
        const dz::ScanArea a = page()->area();
        for (int c = from; c < to; ++c) {
            for (int r = 0; r < rows; ++r) {
                // Screen pixels are read at the area's origin plus c and r, and painted 5 pixels
                // in from the picture's corner.
                ASSERT_EQ(pixel(c + 5, r + 5), expanded(screen.at(a.X + c, a.Y + r)))
                    << "area column " << c << ", row " << r;
            }
        }
    }
    void expectColumnIs(int column, const QColor& colour, int rows)
    {
        for (int r = 0; r < rows; ++r) {
            // Used for a column that never came: it must still show the frame colour painted
            // before the scan.
            ASSERT_EQ(pixel(column + 5, r + 5), colour) << "area column " << column << ", row " << r;
        }
    }
    void expectIdle()
    {
        EXPECT_TRUE(page()->B_Dispcpy->isEnabled());
        EXPECT_FALSE(page()->B_Abort->isEnabled());
        EXPECT_FALSE(page()->B_Abort->isVisible());
        EXPECT_TRUE(page()->I_Scan->isVisible());
        // Besides the buttons, the link must be idle and the scan object no longer running, so a
        // following scan can start.
        EXPECT_TRUE(w().link().idle());
        EXPECT_FALSE(page()->scan().running());
    }

    AppHarness h;
};

// Checks the whole 800 × 480 copy, the exact request in the receiver's log, and the 5-pixel frame
// all around in a picture of 810 × 490.
TEST_F(ScanPageTest, FullWvgaScanCopiesTheScreenPixelForPixel)
{
    setFrame(kFrame);
    EXPECT_EQ(scan(), QStringList{kComplete});

    EXPECT_EQ(page()->L_Spalte->text(), QStringLiteral("800"));
    EXPECT_EQ(page()->PB_Scan->value(), 100);
    const dzsim::ScanJob job = scanJob();
    EXPECT_EQ(job.scans, 1);
    // 800 columns give 800 acknowledgements: 1 after the status record plus 799 after columns
    // 0–798.
    EXPECT_EQ(job.acks, 800) << "one after the status record and one after every column but the last";
    EXPECT_EQ(job.cancels, 0);
    const dzsim::Bytes request{0x08, 0x00, 0x00, 0x00, 0x00, 0x20, 0x03, 0xE0, 0x01, 0x00};
    const auto log = h.sim.stats().log;
    EXPECT_NE(std::find(log.begin(), log.end(), request), log.end());
    expectIdle();

    expectScreenCopied(0, 800, 480);
    // The area fills x 5–804 and y 5–484, so rows 0–4 and 485–489 are frame; the first and last
    // row of each band are sampled.
    for (int x = 0; x < 810; ++x) {
        for (int y : {0, 4, 485, 489}) {
            ASSERT_EQ(pixel(x, y), kFrame) << x << "," << y;
        }
    }
    for (int y = 0; y < 490; ++y) {
        for (int x : {0, 4, 805, 809}) {
            ASSERT_EQ(pixel(x, y), kFrame) << x << "," << y;
        }
    }
}

// The diagram preset asks the receiver for 520 × 387 from row 93, and the picture shrinks to that
// area plus 10: 530 × 397.
TEST_F(ScanPageTest, DiagramVgaScanCopiesTheDiagramInsideASmallerFrame)
{
    setFrame(kFrame);
    page()->RB_DVGA->click();
    EXPECT_EQ(scan(), QStringList{kComplete});

    const dzsim::ScanJob job = scanJob();
    EXPECT_EQ(std::tie(job.lastX, job.lastY, job.lastW, job.lastH), std::make_tuple(0, 93, 520, 387));
    EXPECT_EQ(job.acks, 520);
    EXPECT_EQ(page()->L_Spalte->text(), QStringLiteral("520"));
    EXPECT_EQ(page()->I_Scan->size(), QSize(530, 397));
    expectScreenCopied(0, 520, 387);
    // (529, 396) is the picture's last pixel. x = 525 is the right band (5 + 520), and y = 392 the
    // bottom band (5 + 387).
    EXPECT_EQ(pixel(529, 396), kFrame);
    EXPECT_EQ(pixel(525, 100), kFrame);
    EXPECT_EQ(pixel(100, 392), kFrame);
}

// Every way a scan ends early, each on a small area: the message, what stays
// painted, and that the next scan works once the fault is lifted.
struct EndCase {
    const char* name;
    std::function<void(dzsim::SimState&)> fault;
    // A list, because a dropped link opens two boxes: one for the link and one for the scan.
    QStringList messages;
    int paintedColumns;  // columns 0..n-1 hold the screen; column n keeps the frame colour
};

class ScanEnds : public ScanPageTest, public testing::WithParamInterface<EndCase> {};

// Each early end is checked on a 40 × 60 area at (100, 40). After the fault is lifted and the link
// restored if needed, a clean scan must copy the whole area again.
TEST_P(ScanEnds, WithItsMessageAndThePaintedColumnsKept)
{
    const EndCase& c = GetParam();
    setFrame(kFrame);
    setArea(100, 40, 40, 60);
    h.sim.with(c.fault);

    qint64 ms = 0;
    EXPECT_EQ(scan(&ms), c.messages);
    // A fault may delay the end by at most the link's watchdog plus a second; a scan that hangs
    // longer fails here.
    EXPECT_LE(ms, h.config.link.watchdogMs + 1000);
    expectIdle();
    expectScreenCopied(0, c.paintedColumns, 60);
    expectColumnIs(c.paintedColumns, kFrame, 60);

    // Resets the simulator's scan record as well as its faults, so no leftover trigger column
    // fires on the second scan.
    h.sim.with([](dzsim::SimState& s) { s.scan = dzsim::ScanJob{}; });
    h.sim.setFaults({});
    // If the failure left WLAN unchecked, the menu reconnects. The device field filling in marks
    // the link as back.
    if (!w().CB_WLAN->isChecked()) {
        w().MI_WLANClick();
        ASSERT_TRUE(waitFor([this] { return !w().EWLANDevice->text().isEmpty(); }));
    }
    EXPECT_EQ(scan(), QStringList{kComplete});
    expectScreenCopied(0, 40, 60);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ScanEnds,
    testing::Values(
        EndCase{"StatusOtherThanZero", [](dzsim::SimState& s) { s.scan.status = 3; }, {kNoAnswer}, 0},
        EndCase{"ColumnOneByteTooLong", [](dzsim::SimState& s) { s.scan.wrongLengthColumn = 10; }, {kNoAnswer}, 10},
        EndCase{"ColumnIndexEqualToW", [](dzsim::SimState& s) { s.scan.indexBeyondColumn = 10; }, {kNoAnswer}, 10},
        EndCase{"ReceiverFallsSilent", [](dzsim::SimState& s) { s.scan.silentColumn = 10; }, {kTimeout}, 10},
        EndCase{"LinkDropsMidScan",
                [](dzsim::SimState& s) { s.faults.dropAfter = s.faultRequests + 11; },
                {kLinkLost, kNoAnswer},
                10}),
    [](const testing::TestParamInfo<EndCase>& i) { return std::string(i.param.name); });

TEST_F(ScanPageTest, CancelEndsTheScanAndKeepsWhatCame)
{
    // After the cancel only the "no answer" box may show; the receiver must see exactly one cancel
    // and be inactive.
    setFrame(kFrame);
    // Slow answers, so that the scan is still running when the cancel comes.
    h.sim.with([](dzsim::SimState& s) { s.faults.answerDelayMs = 2; });
    atColumn(10, [this] {
        // While scanning, only Abort is usable.
        EXPECT_TRUE(page()->B_Abort->isEnabled());
        EXPECT_FALSE(page()->B_Dispcpy->isEnabled());
        page()->B_AbortClick();
    });
    EXPECT_EQ(scan(), QStringList{kNoAnswer});
    expectIdle();
    // The cancel byte is on its way; the receiver takes it in its own time.
    EXPECT_TRUE(waitFor([this] { return scanJob().cancels == 1; }));
    const dzsim::ScanJob job = scanJob();
    EXPECT_EQ(job.cancels, 1);
    EXPECT_FALSE(job.active);
    // The label's last count decides what must be painted. Columns before it hold the screen, and
    // the column at it keeps the frame.
    const int painted = page()->L_Spalte->text().toInt();
    EXPECT_GE(painted, 10);
    EXPECT_LT(painted, 800);
    expectScreenCopied(0, painted, 480);
    expectColumnIs(painted, kFrame, 480);
}

// Closing from inside the scan must end it well within the watchdog, leave the link with no
// operation and disconnected, and stop any further acknowledgements.
TEST_F(ScanPageTest, ClosingTheWindowEndsTheScanAtOnce)
{
    h.sim.with([](dzsim::SimState& s) { s.faults.answerDelayMs = 2; });
    QElapsedTimer sinceClose;
    atColumn(10, [&] {
        sinceClose.start();
        w().close();
    });
    page()->B_DispcpyClick();
    EXPECT_LT(sinceClose.elapsed(), h.config.link.watchdogMs) << "the scan waited for its watchdog";
    EXPECT_FALSE(page()->scan().running());
    EXPECT_EQ(w().link().operation(), dz::LinkOperation::None);
    EXPECT_FALSE(w().link().connected());
    settle(50);  // an acknowledgement sent just before the close may still be on its way
    const int acks = scanJob().acks;
    // A count that has not moved over a further 100 ms shows the closed page sent nothing more.
    settle(100);
    EXPECT_EQ(scanJob().acks, acks) << "nothing more was asked for";
    EXPECT_LT(acks, 800);
}

// The last index ends a scan; it is complete only when no column before it is missing.
// A column that never came keeps the frame colour, and the message says how many.
struct GapCase {
    const char* name;
    // A plain function pointer that alters the scan record to make one column go missing.
    void (*set)(dzsim::ScanJob&);
    int missing;  // the column that never came
};

void PrintTo(const GapCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScanGap : public ScanPageTest, public testing::WithParamInterface<GapCase> {};

// The lambda passed to `with` captures nothing yet can call `GetParam`, because that is a static
// member of the parameter interface. The bar still reaches 100, because the last index ended the
// scan.
TEST_P(ScanGap, IsNoCompleteScan)
{
    setFrame(kFrame);
    setArea(0, 0, 40, 50);
    h.sim.with([](dzsim::SimState& s) { GetParam().set(s.scan); });
    EXPECT_EQ(scan(), QStringList{QStringLiteral("Data incomplete: 1 of 40 columns missing!")});
    const int gap = GetParam().missing;
    expectScreenCopied(0, gap, 50);
    expectColumnIs(gap, kFrame, 50);
    expectScreenCopied(gap + 1, 40, 50);
    EXPECT_EQ(page()->PB_Scan->value(), 100);
}

INSTANTIATE_TEST_SUITE_P(Receivers, ScanGap,
                         testing::Values(
                             // 1, 0, 3, 2, ..., 39: the column sent after the last index never came.
                             GapCase{"OutOfOrder", [](dzsim::ScanJob& j) { j.outOfOrder = true; }, 38},
                             GapCase{"OneColumnTwice", [](dzsim::ScanJob& j) { j.repeatedColumn = 11; }, 12}),
                         [](const testing::TestParamInfo<GapCase>& p) { return std::string(p.param.name); });

// With no status record first, acknowledgements go only after each column but the last: 30 columns
// give 29.
TEST_F(ScanPageTest, ReceiverThatStartsWithColumnZeroGetsOneAcknowledgementFewer)
{
    setArea(0, 0, 30, 20);
    h.sim.with([](dzsim::SimState& s) { s.scan.startWithColumn = true; });
    EXPECT_EQ(scan(), QStringList{kComplete});
    EXPECT_EQ(scanJob().acks, 29);
    expectScreenCopied(0, 30, 20);
}

// A one-column area must still reach the full bar and count 1; a rounding that left the bar short
// would show here.
TEST_F(ScanPageTest, SingleColumnScanEndsWithAFullBar)
{
    setArea(300, 0, 1, 480);
    EXPECT_EQ(scan(), QStringList{kComplete});
    EXPECT_EQ(page()->L_Spalte->text(), QStringLiteral("1"));
    EXPECT_EQ(page()->PB_Scan->value(), 100);
    expectScreenCopied(0, 1, 480);
}

// The picture grows to 490 rows with the new height, but the records still carry the 100 rows the
// scan was started with.
TEST_F(ScanPageTest, HeightRaisedDuringTheScanPaintsOnlyWhatTheRecordsCarry)
{
    setFrame(kFrame);  // the whole picture, 810 × 490, takes the frame colour
    setArea(0, 0, 50, 100);
    h.sim.with([](dzsim::SimState& s) { s.faults.answerDelayMs = 2; });
    atColumn(10, [this] { page()->SE_H->setValue(480); });
    EXPECT_EQ(scan(), QStringList{kComplete});
    EXPECT_EQ(page()->I_Scan->height(), 490);
    expectScreenCopied(0, 50, 100);
    // The records' padding is not picture: the rows below keep the frame colour.
    for (int r = 100; r < 480; ++r) {
        // Column 49 (x = 54), the last one copied, is checked below row 100: nothing past the rows
        // the scan asked for may be painted from the padding.
        ASSERT_EQ(pixel(49 + 5, r + 5), kFrame) << "row " << r;
    }
}

// Lowering the width to 5 at column 20 makes every later arriving index lie beyond the new width.
// The scan then ends as a bad record, with the same box as an index equal to W.
TEST_F(ScanPageTest, WidthLoweredBelowAnArrivingColumnEndsTheScanAsABadRecord)
{
    setArea(0, 0, 60, 40);
    h.sim.with([](dzsim::SimState& s) { s.faults.answerDelayMs = 2; });
    atColumn(20, [this] { page()->SE_B->setValue(5); });
    EXPECT_EQ(scan(), QStringList{kNoAnswer});
    expectIdle();
}

// The presets land on their row from any area, the odd ones included.
struct PresetCase {
    const char* name;
    dz::ScanArea from;
    bool fromVga;
};

class Presets : public ScanPageTest, public testing::WithParamInterface<PresetCase> {};

// For each preset, the page first returns to the starting preset and the case's area; clicking the
// preset must then give its fixed area and a picture 10 larger in each direction.
TEST_P(Presets, LandOnTheirRowFromAnyArea)
{
    struct Row {
        QRadioButton* button;
        dz::ScanArea result;
        QSize image;
    };
    dz::ScanPage* p = page();
    const Row rows[] = {
        {p->RB_GVGA, {0, 0, 640, 480}, {650, 490}},
        {p->RB_GWVGA, {0, 0, 800, 480}, {810, 490}},
        {p->RB_DVGA, {0, 93, 520, 387}, {530, 397}},
        {p->RB_DWVGA, {0, 93, 648, 387}, {658, 397}},
    };
    for (const Row& row : rows) {
        (GetParam().fromVga ? p->RB_GVGA : p->RB_GWVGA)->setChecked(true);
        const dz::ScanArea& a = GetParam().from;
        p->SE_B->setValue(a.W);
        p->SE_H->setValue(a.H);
        p->SE_X->setValue(a.X);
        p->SE_Y->setValue(a.Y);
        row.button->click();
        const dz::ScanArea got = p->area();
        EXPECT_EQ(std::tie(got.X, got.Y, got.W, got.H),
                  std::tie(row.result.X, row.result.Y, row.result.W, row.result.H))
            << row.button->text().toStdString();
        EXPECT_EQ(p->I_Scan->size(), row.image) << row.button->text().toStdString();
    }
}

// The cases include an empty area in the far corner and a 1 × 1 area at the last VGA pixel, so a
// preset must also work from degenerate areas.
INSTANTIATE_TEST_SUITE_P(Areas, Presets,
                         testing::Values(PresetCase{"AtStart", {0, 0, 800, 480}, false},
                                         PresetCase{"EmptyInTheCorner", {790, 470, 0, 0}, false},
                                         PresetCase{"WideAndShifted", {50, 0, 700, 480}, false},
                                         PresetCase{"SmallInTheMiddle", {100, 200, 300, 100}, true},
                                         PresetCase{"OneByOne", {639, 479, 1, 1}, true}),
                         [](const testing::TestParamInfo<PresetCase>& i) { return std::string(i.param.name); });

// The rules keep X + W and Y + H within the screen. At 800 wide, W = 700 holds X at 100. At 640
// wide, X = 100 holds W at 540. At 480 high, Y = 200 holds H at 280. The picture is always W + 10
// by H + 10.
TEST_F(ScanPageTest, AreaRulesHoldTheAreaInsideTheScreenAsTheUserTypes)
{
    dz::ScanPage* p = page();
    // Typing goes through the edit's text, as a user would, instead of `setValue`, so the rules
    // are checked on that path too.
    const auto type = [](dz::SpinEdit* edit, const QString& text) {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    };
    // Full WVGA at full width: X cannot grow until W has been lowered.
    for (int x : {1, 10, 790}) {
        p->SE_X->setValue(x);
        EXPECT_EQ(p->SE_X->Value(), 0) << x;
    }
    p->SE_B->setValue(700);
    p->SE_X->setValue(150);
    EXPECT_EQ(p->SE_X->Value(), 100);
    EXPECT_EQ(p->I_Scan->width(), 710) << "X never resizes the picture";

    p->RB_GVGA->setChecked(true);
    p->SE_X->setValue(100);
    type(p->SE_B, QStringLiteral("700"));
    EXPECT_EQ(p->SE_B->Value(), 540);
    EXPECT_EQ(p->I_Scan->width(), 550);

    p->SE_H->setValue(100);
    p->SE_Y->setValue(200);
    type(p->SE_H, QStringLiteral("400"));
    EXPECT_EQ(p->SE_H->Value(), 280);
    EXPECT_EQ(p->I_Scan->height(), 290);

    // A text that is no number reads as 0, so the rules and the scan see 0.
    p->SE_Y->selectAll();
    QTest::keyClick(p->SE_Y, Qt::Key_Backspace);
    ASSERT_TRUE(p->SE_Y->cleanText().isEmpty());
    EXPECT_EQ(p->SE_Y->Value(), 0);
    EXPECT_EQ(p->area().Y, 0);
}

TEST_F(ScanPageTest, FrameColourFillsExactlyTheVisiblePart)
{
    dz::ScanPage* p = page();
    const QImage before = p->I_Scan->bitmap();
    // No colour is queued, so the dialog returns nothing. The picture and the frame colour must
    // stay as they were: black.
    p->S_RahmenMouseUp();  // cancelled
    EXPECT_EQ(p->I_Scan->bitmap(), before);
    EXPECT_EQ(p->S_Rahmen->colour(), QColor(Qt::black));
    EXPECT_EQ(p->frameColour(), QColor(Qt::black));

    p->RB_DVGA->click();
    setFrame(kFrame);
    EXPECT_EQ(p->S_Rahmen->colour(), kFrame);
    const QImage& after = p->I_Scan->bitmap();
    for (int y = 0; y < 490; ++y) {
        for (int x = 0; x < 810; ++x) {
            // After the diagram preset, only the visible 530 × 397 part takes the new frame
            // colour; the rest keeps its earlier pixels.
            const bool inside = x <= 529 && y <= 396;
            ASSERT_EQ(after.pixelColor(x, y), inside ? kFrame : before.pixelColor(x, y)) << x << "," << y;
        }
    }
    // Released over the square, with any button, it opens the colour choice.
    h.dialogs.colors.push_back(QColor(Qt::blue));
    // A right-button release at (3, 20) on the square opens the dialog too, and the queued blue is
    // painted from (0, 0).
    QTest::mouseClick(p->S_Rahmen, Qt::RightButton, {}, QPoint(3, 20));
    EXPECT_EQ(p->frameColour(), QColor(Qt::blue));
    EXPECT_EQ(p->I_Scan->bitmap().pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(ScanPageTest, PageAsLaidOut)
{
    dz::ScanPage* p = page();
    EXPECT_EQ(w().PC_main->indexOf(p), 1);
    // The picture sits at (8, 8) on the page at its full WVGA size with frame, 810 × 490.
    EXPECT_EQ(QRect(p->I_Scan->mapTo(p, QPoint(0, 0)), p->I_Scan->size()), QRect(8, 8, 810, 490));
    EXPECT_EQ(p->GroupBox1->geometry(), QRect(832, 8, 129, 305));
    EXPECT_EQ(p->GroupBox1->title(), QStringLiteral("Area"));
    EXPECT_TRUE(p->RB_GWVGA->isChecked());
    EXPECT_EQ(p->B_Dispcpy->text(), QStringLiteral("Scan"));
    EXPECT_EQ(p->B_Clip->text(), QStringLiteral("To Clipboard"));
    EXPECT_EQ(p->L_Spaltet->text(), QStringLiteral("Column:"));
    EXPECT_FALSE(p->B_Abort->isVisible());
    for (dz::SpinEdit* e : {p->SE_X, p->SE_Y, p->SE_B, p->SE_H}) {
        EXPECT_EQ(e->minimum(), 0);
    }
    EXPECT_EQ(p->SE_X->maximum(), 790);
    EXPECT_EQ(p->SE_Y->maximum(), 470);
    EXPECT_EQ(p->SE_B->maximum(), 800);
    EXPECT_EQ(p->SE_H->maximum(), 480);
    // The start fills the picture with the frame colour, black.
    EXPECT_EQ(p->I_Scan->bitmap().format(), QImage::Format_RGB888);
    EXPECT_EQ(p->I_Scan->bitmap().pixelColor(809, 489), QColor(Qt::black));
}

// The second scan, on VGA, repaints only x 0–649. Points further right still hold the first WVGA
// scan, and the clipboard carries the whole 810 × 490 image.
TEST_F(ScanPageTest, ClipboardTakesTheWholeBitmapEarlierScanIncluded)
{
    setFrame(kFrame);
    ASSERT_EQ(scan(), QStringList{kComplete});
    page()->RB_GVGA->click();
    ASSERT_EQ(scan(), QStringList{kComplete});
    page()->B_Clip->click();

    const QImage clip = QGuiApplication::clipboard()->image();
    ASSERT_EQ(clip.size(), QSize(810, 490));
    const dzsim::ScanScreen screen;
    // Picture x 700 is screen x 695 after the 5-pixel frame offset, left over from the WVGA scan.
    EXPECT_EQ(clip.pixelColor(700, 100), expanded(screen.at(695, 95))) << "from the WVGA scan";
    // x = 647 lies in the VGA picture's right frame band, 645–649.
    EXPECT_EQ(clip.pixelColor(647, 300), kFrame) << "the VGA frame";
    EXPECT_EQ(clip.pixelColor(100, 100), expanded(screen.at(95, 95)));
    EXPECT_EQ(clip.convertToFormat(QImage::Format_RGB888), page()->I_Scan->bitmap());
}

class ScanFileTest : public ScanPageTest {
protected:
    // One full scan with a frame before each file test gives the picture real content. Its box is
    // cleared so file tests count only their own.
    void SetUp() override
    {
        ScanPageTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        setFrame(kFrame);
        ASSERT_EQ(scan(), QStringList{kComplete});
        h.dialogs.shown.clear();
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    void save(const QString& file)
    {
        h.dialogs.files.push_back(file);
        w().MI_SpeichernClick();
    }
    static QByteArray read(const QString& file)
    {
        QFile f(file);
        // An empty array marks a file that could not be opened, which the callers treat as nothing
        // written.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Reads `width` bytes from `at`, least significant first. For example, 2A 03 00 00 goes 0 → 0
    // → 0x03 → 0x032A = 810.
    static uint32_t le(const QByteArray& b, int at, int width)
    {
        uint32_t v = 0;
        for (int i = width - 1; i >= 0; --i) {
            v = v << 8 | static_cast<uint8_t>(b[at + i]);
        }
        return v;
    }

    QTemporaryDir dir;
};

TEST_F(ScanFileTest, SaveWritesAnUncompressed24BitBitmapOfTheWholePicture)
{
    save(path("screen"));  // the name as the dialog returned it, no extension added
    ASSERT_EQ(h.dialogs.fileDialogs.size(), 1u);
    EXPECT_EQ(h.dialogs.fileDialogs[0].DefaultExt, QStringLiteral("*.BMP"));
    EXPECT_EQ(h.dialogs.fileDialogs[0].Filter, QStringLiteral("Bilddatei *.BMP|*.BMP|PNG-Bilddatei *.PNG|*.PNG"));
    EXPECT_EQ(h.dialogs.fileDialogs[0].FilterIndex, 1) << "the bitmap is offered first";
    EXPECT_TRUE(h.dialogs.shown.isEmpty());

    const QByteArray b = read(path("screen"));
    ASSERT_GE(b.size(), 54);
    EXPECT_EQ(b.left(2), QByteArray("BM"));
    // These are the standard BMP header offsets: 2 for the file size, 10 for the pixel data
    // offset, 18 and 22 for width and height, 28 for bits per pixel and 30 for compression.
    EXPECT_EQ(le(b, 2, 4), static_cast<uint32_t>(b.size()));
    EXPECT_EQ(le(b, 18, 4), 810u);
    EXPECT_EQ(le(b, 22, 4), 490u);
    EXPECT_EQ(le(b, 28, 2), 24u);
    EXPECT_EQ(le(b, 30, 4), 0u) << "uncompressed";
    const uint32_t offset = le(b, 10, 4);
    // Each row is padded to 4 bytes: 810 × 3 = 2430, which rounds up to 2432. The file is
    // therefore the offset plus 2432 × 490 bytes.
    const uint32_t rowBytes = (810 * 3 + 3) / 4 * 4;
    EXPECT_EQ(static_cast<uint32_t>(b.size()), offset + rowBytes * 490);

    // Bottom-up rows of blue, green, red: sample against the picture.
    const QImage& picture = page()->I_Scan->bitmap();
    for (const QPoint pt : {QPoint(0, 0), QPoint(5, 5), QPoint(330, 200), QPoint(804, 484), QPoint(809, 489)}) {
        // Rows are stored bottom-up, so picture row y is file row 489 − y. Each pixel is stored as
        // blue, green, red.
        const int at = static_cast<int>(offset + (489 - pt.y()) * rowBytes + pt.x() * 3);
        const QColor c(static_cast<uint8_t>(b[at + 2]), static_cast<uint8_t>(b[at + 1]), static_cast<uint8_t>(b[at]));
        EXPECT_EQ(c, picture.pixelColor(pt)) << pt.x() << "," << pt.y();
    }
    QImage back;
    ASSERT_TRUE(back.load(path("screen"), "BMP"));
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB888), picture);

    // An existing file is overwritten without a question.
    page()->RB_DVGA->click();
    setFrame(QColor(Qt::white));
    save(path("screen"));
    ASSERT_TRUE(back.load(path("screen"), "BMP"));
    EXPECT_EQ(back.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_TRUE(h.dialogs.asked.isEmpty());
}

TEST_F(ScanFileTest, FormatFollowsTheTypedExtensionElseTheChosenFilter)
{
    struct Case {
        const char* name;
        int filter;
        const char* format;
    };
    // A known typed extension decides the format. Without one, filter 1 gives BMP and filter 2
    // gives PNG, as "d", "e" and "f.txt" show.
    const Case cases[] = {
        {"a.png", 1, "PNG"}, {"b.PNG", 1, "PNG"}, {"c.bmp", 2, "BMP"},
        {"d", 2, "PNG"},     {"e", 1, "BMP"},     {"f.txt", 2, "PNG"},
    };
    for (const Case& c : cases) {
        h.dialogs.filterChoices.push_back(c.filter);
        save(path(c.name));
        const QByteArray magic = std::string(c.format) == "PNG" ? QByteArray("\x89PNG") : QByteArray("BM");
        EXPECT_TRUE(read(path(c.name)).startsWith(magic)) << c.name;
        QImage back;
        ASSERT_TRUE(back.load(path(c.name), c.format)) << c.name;
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGB888), page()->I_Scan->bitmap()) << c.name;
        // The next save offers the bitmap first again.
        EXPECT_EQ(h.dialogs.fileDialogs.back().FilterIndex, 1);
    }
    EXPECT_TRUE(h.dialogs.shown.isEmpty());
}

TEST_F(ScanFileTest, FailedSaveLeavesTheOldFileAndSaysSo)
{
    save(path("kept.BMP"));
    const QByteArray old = read(path("kept.BMP"));
    ASSERT_FALSE(old.isEmpty());
    setFrame(QColor(Qt::white));

    // A disk that fills up: the file size limit cuts the write short.
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of the signal
    // ending the test process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    save(path("kept.BMP"));
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_EQ(h.dialogs.shown.size(), 1);
    EXPECT_TRUE(h.dialogs.shown[0].contains(QStringLiteral("left as it was"))) << h.dialogs.shown[0].toStdString();
    EXPECT_EQ(read(path("kept.BMP")), old);
    // Only the old file is in the folder, so the failed save left no partial or temporary file
    // behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.BMP")});

    // A folder that is not there.
    h.dialogs.shown.clear();
    save(path("gone/picture.BMP"));
    ASSERT_EQ(h.dialogs.shown.size(), 1);
    EXPECT_TRUE(h.dialogs.shown[0].startsWith(QStringLiteral("Cannot save the picture")))
        << h.dialogs.shown[0].toStdString();
}

TEST_F(ScanFileTest, SaveOnOtherPagesOrCancelledWritesNothing)
{
    // A dialog that returns nothing stands for a cancel, and no file may appear.
    h.dialogs.files.push_back(std::nullopt);
    w().MI_SpeichernClick();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // The page at index 0 has nothing to save, so the save menu must not open a file dialog there.
    w().PC_main->setCurrentIndex(0);
    const std::size_t dialogs = h.dialogs.fileDialogs.size();
    w().MI_SpeichernClick();
    EXPECT_EQ(h.dialogs.fileDialogs.size(), dialogs) << "the update page has nothing to save";
    EXPECT_TRUE(h.dialogs.shown.isEmpty());
}

class ScanWithoutLink : public ScanPageTest {
protected:
    // Builds the harness without a receiver, so the link never comes up.
    ScanWithoutLink() : ScanPageTest(false) {}
};

// Without a link, the scan still fills the area's part of the picture, 110 × 60, with the current
// frame colour. It shows one box, leaves the column count at 0 and sends nothing.
TEST_F(ScanWithoutLink, FillsTheFrameSaysSoAndSendsNothing)
{
    ASSERT_FALSE(w().CB_WLAN->isChecked());
    setArea(0, 0, 100, 50);
    setFrame(kFrame);
    const QImage before = page()->I_Scan->bitmap();
    setFrame(QColor(Qt::red));
    EXPECT_EQ(scan(), QStringList{QStringLiteral("No connection available!")});
    EXPECT_EQ(pixel(0, 0), QColor(Qt::red));
    EXPECT_EQ(pixel(109, 59), QColor(Qt::red));
    // (110, 60) is just outside the 110 × 60 part, so it keeps the pixel from before the scan.
    EXPECT_EQ(pixel(110, 60), before.pixelColor(110, 60));
    expectIdle();
    EXPECT_EQ(page()->L_Spalte->text(), QStringLiteral("0"));

    page()->B_AbortClick();  // does nothing without the link
    // The single box is still the scan's own.
    EXPECT_TRUE(h.dialogs.shown.size() == 1);
}

}  // namespace
}  // namespace dztest
