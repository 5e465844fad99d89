// The memory-slot page in the window, against the simulated receiver: the grid,
// its texts, editing, the three transfers and the memory files.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <csignal>

#include "slots/SlotCsv.h"
#include "slots/SlotsPageFixture.h"
#include "update/UpdatePage.h"

namespace dztest {
namespace {

TEST_F(SlotsPageTest, GridAndControlsAsLaidOut)
{
    // The fixed column is the vertical header, so the model itself has 11 columns, one per field
    // of a slot, and 63 rows, one per slot.
    const QTableView* g = page()->SG_Speicher;
    ASSERT_EQ(g->model()->rowCount(), 63);
    ASSERT_EQ(g->model()->columnCount(), 11);
    // The first width is the vertical header's, so the list holds 12 values: 40 for the slot
    // numbers, then the 11 columns from Name to Nr.
    QList<int> widths{g->verticalHeader()->width()};
    for (int c = 0; c < 11; ++c) {
        widths << g->columnWidth(c);
    }
    EXPECT_EQ(widths, (QList<int>{40, 152, 75, 60, 58, 72, 55, 48, 72, 49, 47, 41}));
    EXPECT_EQ(g->horizontalHeader()->height(), 20);
    EXPECT_EQ(g->rowHeight(0), 20);
    EXPECT_EQ(g->rowHeight(62), 20);
    // The columns are named, in the page's language.
    QStringList headings;
    for (int c = 0; c < 11; ++c) {
        headings << g->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_FALSE(g->model()->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString().isEmpty()) << c;
    }
    EXPECT_EQ(headings, (QStringList{QStringLiteral("Name"), QStringLiteral("Frequenz"), QStringLiteral("Mode"),
                                     QStringLiteral("U-Wert"), QStringLiteral("S-Wert"), QStringLiteral("kHz"),
                                     QStringLiteral("Ohm"), QStringLiteral("dB"), QStringLiteral("Unten"),
                                     QStringLiteral("Oben"), QStringLiteral("Nr.")}));
    // The fixed column numbers the slots.
    EXPECT_EQ(g->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
    EXPECT_EQ(g->model()->headerData(62, Qt::Vertical).toString(), QStringLiteral("63"));
    EXPECT_EQ(page()->Label1->text(), QStringLiteral("Speicherplätze:"));
    EXPECT_EQ(page()->Label2->text(), QStringLiteral("Datei:"));
    EXPECT_EQ(page()->Label3->text(), QStringLiteral("Bytes:"));
    EXPECT_EQ(page()->L_SBytes->text(), QStringLiteral("0"));
    EXPECT_EQ(page()->LB_Speicher->count(), 1);
    EXPECT_EQ(source(), QStringLiteral("keine"));
    EXPECT_EQ(page()->B_Laden->text(), QStringLiteral("Laden vom KAV72"));
    EXPECT_EQ(page()->B_Speichern->text(), QStringLiteral("Speichern im KAV72"));
    EXPECT_EQ(page()->B_Loeschen->text(), QStringLiteral("Alles Löschen"));
    EXPECT_TRUE(page()->B_Laden->isEnabled());
    EXPECT_FALSE(page()->B_Speichern->isEnabled());
    EXPECT_TRUE(page()->B_Loeschen->isEnabled());
    EXPECT_EQ(page()->findChild<QTableView*>(QStringLiteral("SG_Speicher")), g);
    // Nothing is held yet: no row shows anything, and no cell takes typing.
    EXPECT_TRUE(page()->cellText(2, 1).isEmpty());
    // With no record loaded, even the name cell, which takes typing once a slot is held, must
    // report no editable flag.
    EXPECT_FALSE(page()->model()->flags(page()->cellIndex(1, 1)) & Qt::ItemIsEditable);

    // Everything fits on the page beside the grid, and the grid scrolls to its last row.
    w().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w()));
    const QRect area = page()->rect();
    // The grid, the clear button and the byte counter stand for the corners of the layout; each
    // must lie wholly inside the page's own rectangle.
    for (const QWidget* c : {static_cast<const QWidget*>(g), static_cast<const QWidget*>(page()->B_Loeschen),
                             static_cast<const QWidget*>(page()->L_SBytes)}) {
        EXPECT_TRUE(area.contains(c->geometry())) << c->objectName().toStdString();
    }
    EXPECT_FALSE(g->geometry().intersects(page()->B_Laden->geometry()));
    // A vertical range above zero means the 63 rows overflow and scroll, while a horizontal
    // maximum of zero means all 11 columns fit the width.
    EXPECT_GT(g->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0);
}

// One locale and the texts it must give: slot12 for row 12 of the simulator's records, and zero
// for row 7, whose record the test blanks first.
struct LocaleCase {
    const char* name;
    QLocale locale;
    QStringList slot12;
    QStringList zero;
};

void PrintTo(const LocaleCase& c, std::ostream* os)
{
    *os << c.name;
}

class SlotsPageLocale : public SlotsPageTest, public testing::WithParamInterface<LocaleCase> {};

TEST_P(SlotsPageLocale, ReadShowsEverySlotInItsRow)
{
    // Index 6 is slot 7: its 256 bytes become zeros, so row 7 shows how an all-zero record is
    // rendered in each locale.
    h.sim.with([](dzsim::SimState& s) { s.memory.records[6] = Bytes(256, 0); });
    page()->setLocale(GetParam().locale);
    // Clicked on the shown page: its replies are not taken for the spectrum page's.
    QTest::mouseClick(page()->B_Laden, Qt::LeftButton);
    // rowTexts reads columns 1 to 11, so each expected list holds the 11 cell texts in column
    // order, from name to number.
    EXPECT_EQ(rowTexts(*page(), 12), GetParam().slot12);
    EXPECT_EQ(rowTexts(*page(), 7), GetParam().zero);
    EXPECT_EQ(page()->cellText(1, 4), QStringLiteral("Flughafen Köln"));
    for (int row = 1; row <= 63; ++row) {
        EXPECT_FALSE(page()->cellText(2, row).isEmpty()) << "row " << row;
    }
    // The store must hold exactly the 63 records the simulator sent, 63 × 256 = 16128 bytes, which
    // is also the count the byte label reports.
    EXPECT_EQ(storeBytes(), concat(simRecords()));
    EXPECT_EQ(page()->L_SBytes->text(), QStringLiteral("16128  OK!"));
    EXPECT_EQ(source(), QStringLiteral("Read from KAV72!"));
    EXPECT_TRUE(page()->B_Speichern->isEnabled());
    EXPECT_TRUE(page()->B_Laden->isEnabled());
    EXPECT_TRUE(h.dialogs.shown.isEmpty()) << h.dialogs.shown.join(QLatin1Char('|')).toStdString();
}

const QStringList kSlot12German{
    QStringLiteral("2m FM Anruf"), QStringLiteral("00.145.500,0"), QStringLiteral("Auto"),   QStringLiteral("12.500"),
    QStringLiteral(" +1.500"),     QStringLiteral("75 kHz"),       QStringLiteral("50 Ohm"), QStringLiteral(" 0 dB"),
    QStringLiteral("Auto"),        QStringLiteral("Auto"),         QStringLiteral("12")};
const QStringList kSlot12English{
    QStringLiteral("2m FM Anruf"), QStringLiteral("00.145,500.0"), QStringLiteral("Auto"),   QStringLiteral("12,500"),
    QStringLiteral(" +1,500"),     QStringLiteral("75 kHz"),       QStringLiteral("50 Ohm"), QStringLiteral(" 0 dB"),
    QStringLiteral("Auto"),        QStringLiteral("Auto"),         QStringLiteral("12")};
// Texts of a record that is all zero bytes; only the frequency depends on the locale, so it is
// passed in and the other ten cells are fixed.
QStringList zeroRow(const char* frequency)
{
    return {QString(),
            QString::fromLatin1(frequency),
            QStringLiteral("Auto"),
            QStringLiteral("0"),
            QStringLiteral("  0"),
            QStringLiteral("75 kHz"),
            QStringLiteral("50 Ohm"),
            QStringLiteral(" 0 dB"),
            QStringLiteral("Auto"),
            QStringLiteral("Auto"),
            QStringLiteral("0")};
}

// Each case is named by its name field, which gives the generated tests readable names such as
// Locales/SlotsPageLocale.ReadShowsEverySlotInItsRow/German.
INSTANTIATE_TEST_SUITE_P(Locales, SlotsPageLocale,
                         testing::Values(LocaleCase{"German", QLocale(QLocale::German, QLocale::Germany), kSlot12German,
                                                    zeroRow("00.000.000,0")},
                                         LocaleCase{"English", QLocale(QLocale::English, QLocale::UnitedStates),
                                                    kSlot12English, zeroRow("00.000.000.0")}),
                         [](const testing::TestParamInfo<LocaleCase>& p) { return std::string(p.param.name); });

TEST_F(SlotsPageTest, FileMenuOpensMemoryFilesOnlyOnThisPage)
{
    // Filters use the pipe-separated form of description and pattern pairs; this one must appear
    // only when the slot page is current.
    const QString memOpen = QStringLiteral("Memory file *.Mem|*.Mem|CSV *.csv|*.csv");
    w().PC_main->setCurrentWidget(w().TS_Download);
    w().MI_OeffnenClick();
    for (const auto& d : h.dialogs.fileDialogs) {
        EXPECT_NE(d.Filter, memOpen);
    }
    // The download page's dialogs are dropped so that the counts below cover only what this page
    // asks for.
    h.dialogs.fileDialogs.clear();

    w().PC_main->setCurrentWidget(page());
    // No file is queued in h.dialogs.files, so both the open and the save dialog come back empty,
    // and nothing is loaded or written.
    w().MI_OeffnenClick();  // cancelled
    w().MI_SpeichernClick();
    ASSERT_EQ(h.dialogs.fileDialogs.size(), 2u);
    EXPECT_EQ(h.dialogs.fileDialogs[0].DefaultExt, QStringLiteral("*.Mem"));
    EXPECT_EQ(h.dialogs.fileDialogs[0].Filter, memOpen);
    EXPECT_EQ(h.dialogs.fileDialogs[1].DefaultExt, QStringLiteral("*.Mem"));
    EXPECT_EQ(h.dialogs.fileDialogs[1].Filter, QStringLiteral("Speicherplatz-Datei *.Mem|*.Mem|CSV *.csv|*.csv"));
    // The shared dialogs keep what this page set.
    EXPECT_EQ(w().OD_App.Filter, memOpen);
    EXPECT_EQ(w().SD_Datei.DefaultExt, QStringLiteral("*.Mem"));
    EXPECT_EQ(source(), QStringLiteral("keine"));
    EXPECT_FALSE(page()->B_Speichern->isEnabled());
}

TEST_F(SlotsPageTest, SaveThenOpenGivesBackTheSameBytesAndRows)
{
    page()->B_LadenClick();
    const Bytes read = storeBytes();
    QStringList rows;
    for (int row = 1; row <= 63; ++row) {
        // Each row becomes one pipe-joined string, so a difference in any of the 63 rows shows up
        // as a mismatch in the list.
        rows << rowTexts(*page(), row).join(QLatin1Char('|'));
    }
    save(path("backup.Mem"));
    EXPECT_EQ(readFile(path("backup.Mem")), read);
    EXPECT_EQ(source(), QStringLiteral("backup.Mem"));

    // Renaming slot 2 makes the store differ from the saved file, so the later open has something
    // to undo.
    edit(1, 2, QStringLiteral("Anders"));
    ASSERT_NE(storeBytes(), read);
    open(path("backup.Mem"));
    EXPECT_EQ(storeBytes(), read);
    QStringList reopened;
    for (int row = 1; row <= 63; ++row) {
        reopened << rowTexts(*page(), row).join(QLatin1Char('|'));
    }
    EXPECT_EQ(reopened, rows);
    EXPECT_EQ(source(), QStringLiteral("backup.Mem"));
    EXPECT_TRUE(h.dialogs.shown.isEmpty()) << h.dialogs.shown.join(QLatin1Char('|')).toStdString();
}

TEST_F(SlotsPageTest, ReadSaveOpenWriteLeavesTheReceiverAsItWas)
{
    const Bytes original = concat(simRecords());
    page()->B_LadenClick();
    save(path("all.Mem"));
    // The single queued answer confirms the clear question; the clear then writes zeros to all 63
    // slots of the simulator.
    h.dialogs.answers = {true};
    page()->B_LoeschenClick();
    // 16128 zero bytes: every one of the 63 records of 256 bytes was overwritten.
    ASSERT_EQ(concat(simRecords()), Bytes(16128, 0));

    open(path("all.Mem"));
    ASSERT_TRUE(page()->B_Speichern->isEnabled());
    // The write must restore every byte captured before the clear, which proves the saved file
    // carried all 63 records intact.
    QTest::mouseClick(page()->B_Speichern, Qt::LeftButton);
    EXPECT_EQ(concat(simRecords()), original);
    EXPECT_EQ(page()->L_SBytes->text(), QStringLiteral("16128  OK!"));
    // The clear and the write each say what the read-back found and where the backup went.
    ASSERT_EQ(h.dialogs.shown.size(), 2) << h.dialogs.shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(
        h.dialogs.shown[0].startsWith(QStringLiteral("All 63 slots in KAV72 were cleared and read back empty.")));
    EXPECT_TRUE(
        h.dialogs.shown[1].startsWith(QStringLiteral("63 slots were written to KAV72 and read back the same.")));
    EXPECT_TRUE(h.dialogs.shown[1].contains(QStringLiteral("The slots as they were before: ")));
    // isWindowModified is the flag for unsaved changes; after a write that was read back the same
    // it stays false.
    EXPECT_FALSE(w().isWindowModified()) << "a verified write leaves nothing unsaved";
}

TEST_F(SlotsPageTest, SlotsThatDidNotComeAreGreyedAndCounted)
{
    // The simulator withholds slot 7, so the read ends with 62 of 63 slots and a second line
    // naming the missing one.
    h.sim.with([](dzsim::SimState& s) { s.memory.missingSlot = 7; });
    page()->B_LadenClick();
    EXPECT_EQ(page()->LB_Speicher->count(), 2);
    EXPECT_EQ(page()->LB_Speicher->item(0)->text(), QStringLiteral("Read from KAV72 incomplete!"));
    EXPECT_EQ(page()->LB_Speicher->item(1)->text(), QStringLiteral("1 of 63 missing: 7"));
    const QAbstractItemModel* m = page()->model();
    const QModelIndex missing = page()->cellIndex(2, 7);
    const QModelIndex came = page()->cellIndex(2, 8);
    // The slot that did not come is greyed and explains itself in a tooltip, while slot 8, which
    // came, carries no tooltip.
    EXPECT_EQ(m->data(missing, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::gray));
    EXPECT_FALSE(m->data(missing, Qt::ToolTipRole).toString().isEmpty());
    EXPECT_TRUE(m->data(came, Qt::ToolTipRole).toString().isEmpty());
    // Nothing was here before the read: the slot is not held, and a write leaves it alone.
    EXPECT_FALSE(page()->store().held(7));
    EXPECT_FALSE(w().isWindowModified());
}

TEST_F(SlotsPageTest, ClearAsksAndDoesNothingOnNo)
{
    const auto before = simRecords();
    h.dialogs.answers = {false};
    QTest::mouseClick(page()->B_Loeschen, Qt::LeftButton);
    // The question is asked once, and because the answer is no, no write request reaches the
    // simulator and its records stay as they were.
    EXPECT_EQ(h.dialogs.asked, QStringList{QStringLiteral("Wirklich alle Speicherplätze im KAV72 löschen? Vorher wird "
                                                          "eine Sicherung aller Speicherplätze angelegt.")});
    // settle gives the event loop time, so a write started late would still be counted before the
    // checks.
    settle(20);
    EXPECT_EQ(requests(0x11), 0u);
    EXPECT_EQ(simRecords(), before);
    EXPECT_FALSE(page()->B_Speichern->isEnabled());

    h.dialogs.answers = {true};
    QTest::mouseClick(page()->B_Loeschen, Qt::LeftButton);
    // With yes, one write request goes out per slot, 63 in all, and all 16128 bytes on the
    // simulator become zero.
    EXPECT_EQ(requests(0x11), 63u);
    EXPECT_EQ(concat(simRecords()), Bytes(16128, 0));
    EXPECT_EQ(page()->L_SBytes->text(), QStringLiteral("16128  OK!"));
    // Clearing touches neither the store nor the grid; with nothing held there is nothing to write.
    EXPECT_TRUE(page()->store().empty());
    EXPECT_TRUE(page()->cellText(1, 1).isEmpty());
    EXPECT_FALSE(page()->B_Speichern->isEnabled());
}

TEST_F(SlotsPageTest, ClosingTheWindowEndsAReadWithoutReconnecting)
{
    w().show();
    const uint64_t connections = h.sim.stats().connections;
    // readWith holds back slot 4, so three blocks have come and the fourth request is pending when
    // the window closes.
    readWith(4, [&] { w().close(); });
    EXPECT_EQ(requests(0x10), 4u);
    // Waiting twice the watchdog period gives the read time to move on; the request count staying
    // at 4 shows it ended instead.
    settle(2 * h.config.link.watchdogMs);
    EXPECT_EQ(requests(0x10), 4u);
    // An unchanged connection count and a closed link show the close did not open a fresh
    // connection to carry on.
    EXPECT_EQ(h.sim.stats().connections, connections);
    EXPECT_FALSE(w().link().connected());
}

// While a transfer runs the grid shows the slots and takes no change: a read replaces
// them, and a write sends them as they were when it was asked for.
// Closing while the receiver's slots are written: going at once would leave them half
// new, half old. Enter lets the write finish; No stops it after the slot in flight.
// Either way the outcome, with the slots written and the backup, is shown, and then
// the window closes.
struct CloseCase {
    const char* name;
    // nullopt stands for accepting the default answer, as Enter does; false answers no; viaMenu
    // picks the File close command over closing the window.
    std::optional<bool> answer;
    bool viaMenu;
};

void PrintTo(const CloseCase& c, std::ostream* os)
{
    *os << c.name;
}

class SlotsPageClose : public SlotsPageTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(SlotsPageClose, DuringAWriteAsksAndEndsTheWriteCleanly)
{
    Bytes mine = seed();
    for (std::size_t i = 0; i < mine.size(); i += 256) {
        // Offset 18 is the first byte of the name within each 256-byte record, so every slot in
        // the file differs from the seed.
        mine[i + 18] = 'Q';  // every name changes
    }
    writeFile(path("mine.Mem"), mine);
    open(path("mine.Mem"));
    const Bytes before = concat(simRecords());
    w().show();
    // The queued answer is handed to the close question; with nullopt the harness takes the
    // default, which is checked below to be Yes.
    h.dialogs.answers = {GetParam().answer};
    int sentWhenAsked = 0;
    // After at least 10 slots have been sent the window is closed, and the number sent so far is
    // taken right after the close call returns.
    writeWith(10, [&] {
        GetParam().viaMenu ? w().MI_BeendenClick() : static_cast<void>(w().close());
        sentWhenAsked = static_cast<int>(requests(0x11));
    });
    ASSERT_EQ(h.dialogs.asked.size(), 1) << h.dialogs.asked.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(h.dialogs.asked[0].contains(QStringLiteral("being written to KAV72")));
    EXPECT_EQ(h.dialogs.defaults[0], dz::DefaultAnswer::Yes);
    ASSERT_TRUE(waitFor([&] { return !w().isVisible(); }, 5000)) << "the window closes once the write has ended";

    const bool finish = GetParam().answer.value_or(true);
    // Example: with no answered after 10 requests, written is 10; slots 1 to 10 must match mine
    // and slots 11 to 63 the records from before.
    const int written = finish ? 63 : sentWhenAsked;
    EXPECT_EQ(requests(0x11), static_cast<uint64_t>(written));
    const Bytes after = concat(simRecords());
    for (int slot = 1; slot <= 63; ++slot) {
        const auto at = static_cast<std::ptrdiff_t>((slot - 1) * 256);
        // Offsets are (slot − 1) × 256, so slot 63 starts at byte 15872 in both the simulator's
        // bytes and the file's bytes.
        const Bytes& want = slot <= written ? mine : before;
        EXPECT_TRUE(std::equal(after.begin() + at, after.begin() + at + 256, want.begin() + at)) << "slot " << slot;
    }
    ASSERT_EQ(h.dialogs.shown.size(), 1);
    EXPECT_TRUE(h.dialogs.shown[0].contains(QStringLiteral("The slots as they were before: ")))
        << h.dialogs.shown[0].toStdString();
    EXPECT_TRUE(h.dialogs.shown[0].contains(finish ? QStringLiteral("63 slots were written")
                                                   : QStringLiteral("Stopped. Slots 1-%1 were written").arg(written)))
        << h.dialogs.shown[0].toStdString();
}

// The three cases cover finishing the write, stopping it, and asking the same question from the
// File close command.
INSTANTIATE_TEST_SUITE_P(Answers, SlotsPageClose,
                         testing::Values(CloseCase{"EnterFinishesTheWrite", std::nullopt, false},
                                         CloseCase{"NoStopsAfterTheSlotInFlight", false, false},
                                         CloseCase{"FileCloseAsksTheSameQuestion", false, true}),
                         [](const testing::TestParamInfo<CloseCase>& p) { return std::string(p.param.name); });

// A paste into a slot that did not come, undone: the slot is not held again, and the
// write that follows leaves it alone on the receiver.
TEST_F(SlotsPageTest, AnUndonePasteIntoAMissingSlotIsNotWritten)
{
    // Slot 5 is held back during the read, so the store has no record for it before the paste.
    h.sim.with([](dzsim::SimState& s) { s.memory.missingSlot = 5; });
    page()->B_LadenClick();
    ASSERT_FALSE(page()->store().held(5));
    w().show();
    w().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w()));
    page()->SG_Speicher->setFocus();
    // Ctrl+C on row 1 copies slot 1, and Ctrl+V on model row 4 pastes it into slot 5, which makes
    // that slot held.
    setCurrentCell(page()->SG_Speicher, 0, 0);
    QTest::keyClick(page()->SG_Speicher, Qt::Key_C, Qt::ControlModifier);
    setCurrentCell(page()->SG_Speicher, 4, 0);
    QTest::keyClick(page()->SG_Speicher, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(page()->store().held(5));
    // Ctrl+Z undoes the paste and returns slot 5 to not held, not to a held record of zeros, and
    // leaves nothing unsaved.
    QTest::keyClick(page()->SG_Speicher, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(page()->store().held(5));
    EXPECT_TRUE(page()->cellText(1, 5).isEmpty());
    EXPECT_FALSE(w().isWindowModified());

    // -1 lets the simulator answer for every slot, so any skip of slot 5 on the write comes from
    // the page and not from the simulator.
    h.sim.with([](dzsim::SimState& s) { s.memory.missingSlot = -1; });
    const auto before = simRecords();
    page()->B_SpeichernClick();
    // 62 requests: the write goes through every held slot and passes over slot 5, whose record on
    // the simulator stays untouched.
    EXPECT_EQ(requests(0x11), 62u);
    EXPECT_EQ(simRecords()[4], before[4]);
}

TEST_F(SlotsPageTest, TheGridTakesNoChangeWhileATransferRuns)
{
    writeFile(path("seed.Mem"), seed());
    open(path("seed.Mem"));
    QGuiApplication::clipboard()->clear();
    // The edit to slot 1 gives the undo stack an entry, so the disabled Undo action below proves
    // the lock and not an empty stack.
    edit(1, 1, QStringLiteral("Vorher"));  // something to undo
    const Bytes before = storeBytes();
    const QColor idle = page()->SG_Speicher->palette().color(QPalette::Base);
    bool looked = false;
    h.dialogs.answers = {true};  // discard "Vorher": the read replaces it
    readWith(11, [&] {
        looked = true;
        EXPECT_FALSE(page()->model()->flags(page()->cellIndex(1, 2)) & Qt::ItemIsEditable);
        EXPECT_NE(page()->SG_Speicher->palette().color(QPalette::Base), idle) << "read-only, and it shows";
        const Bytes during = storeBytes();
        // An edit and an undo during the read must leave the store exactly as it was when the
        // action began.
        edit(1, 2, QStringLiteral("X"));
        page()->undoStack()->undo();
        EXPECT_FALSE(page()->findChild<QAction*>(QStringLiteral("A_Undo"))->isEnabled());
        EXPECT_FALSE(page()->findChild<QAction*>(QStringLiteral("A_Paste"))->isEnabled());
        EXPECT_FALSE(w().MI_Oeffnen->isEnabled()) << "no file replaces the slots under a read";
        // The handler is called directly, though its menu item is disabled, to check that the page
        // refuses a file load under a running read.
        w().MI_OeffnenClick();
        EXPECT_EQ(storeBytes(), during);
    });
    ASSERT_TRUE(looked);
    Bytes expected = concat(simRecords());
    // Slot 11 starts at 10 × 256 = 2560; it never came, so it keeps the bytes the store held
    // before the read, including nothing the read sent.
    std::copy_n(before.begin() + 10 * 256, 256, expected.begin() + 10 * 256);  // slot 11 never came
    EXPECT_EQ(storeBytes(), expected);
    // Once the read ends the grid returns to its normal base color, its cells take typing again
    // and Open is enabled.
    EXPECT_EQ(page()->SG_Speicher->palette().color(QPalette::Base), idle);
    EXPECT_TRUE(page()->model()->flags(page()->cellIndex(1, 2)) & Qt::ItemIsEditable);
    EXPECT_TRUE(w().MI_Oeffnen->isEnabled());
    EXPECT_EQ(page()->L_SBytes->text(), QStringLiteral("16128  OK!"));
}

struct FileFault {
    const char* name;
    // make creates the bad file at the given path, and mentions is a text the error dialog must
    // contain.
    void (*make)(const QString& path);
    const char* mentions;
};

void PrintTo(const FileFault& f, std::ostream* os)
{
    *os << f.name;
}

class SlotsPageBadFile : public SlotsPageTest, public testing::WithParamInterface<FileFault> {};

TEST_P(SlotsPageBadFile, IsRefusedAndChangesNothing)
{
    const QString file = path("bad.Mem");
    GetParam().make(file);
    open(file);
    ASSERT_EQ(h.dialogs.shown.size(), 1);
    // The message names the file in the platform's separators and states what was wrong, and the
    // store, the source label and the write button keep their empty state.
    EXPECT_TRUE(h.dialogs.shown[0].contains(QDir::toNativeSeparators(file))) << h.dialogs.shown[0].toStdString();
    EXPECT_TRUE(h.dialogs.shown[0].contains(QString::fromLatin1(GetParam().mentions)))
        << h.dialogs.shown[0].toStdString();
    EXPECT_TRUE(page()->store().empty());
    EXPECT_EQ(source(), QStringLiteral("keine"));
    EXPECT_FALSE(page()->B_Speichern->isEnabled());
    EXPECT_TRUE(page()->cellText(2, 1).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Files, SlotsPageBadFile,
                         testing::Values(FileFault{"OneByteShort",
                                                   [](const QString& p) { writeFile(p, Bytes(16127, 1)); }, "16127"},
                                         FileFault{"Empty", [](const QString& p) { writeFile(p, {}); }, "16128"},
                                         FileFault{"Missing", [](const QString&) {}, "Cannot load"},
                                         FileFault{"FarTooLarge",
                                                   [](const QString& p) {
                                                       writeFile(p, {});
                                                       // 64 MiB plus one byte; resize extends the empty
                                                       // file without writing data, so the page must refuse
                                                       // it by size before reading.
                                                       QFile::resize(p, 64 * 1024 * 1024 + 1);  // sparse: costs no disk
                                                   },
                                                   "far too large"}),
                         [](const testing::TestParamInfo<FileFault>& p) { return std::string(p.param.name); });

TEST_F(SlotsPageTest, ALongerFileLoadsAndSavesWhole)
{
    Bytes longer = seed();
    // 300 bytes of 0x5A follow the 16128 record bytes, 16428 in all; the slots load from the start
    // and the save writes back all of them, extra bytes included.
    longer.resize(16128 + 300, 0x5A);
    writeFile(path("long.Mem"), longer);
    open(path("long.Mem"));
    EXPECT_EQ(page()->cellText(1, 1), QStringLiteral("Tower EDDF"));
    EXPECT_FALSE(page()->cellText(1, 63).isEmpty());
    save(path("again.Mem"));
    EXPECT_EQ(readFile(path("again.Mem")), longer);
}

// A memory file cannot say which slots are missing: a zero record in it would later be
// written over a healthy slot. The slots that are here go to a CSV file instead.
TEST_F(SlotsPageTest, SlotsThatAreNotAllHereAreNotSavedAsAMemoryFile)
{
    // With slot 5 missing and slot 6 edited, the store has unsaved changes but not all 63 records.
    h.sim.with([](dzsim::SimState& s) { s.memory.missingSlot = 5; });
    page()->B_LadenClick();
    edit(1, 6, QStringLiteral("Bearbeitet"));
    ASSERT_TRUE(w().isWindowModified());
    // The old file is filled with 0x11 so that any overwrite would show; the refused save must
    // leave all 16128 of those bytes.
    writeFile(path("old.Mem"), Bytes(16128, 0x11));
    save(path("old.Mem"));
    ASSERT_EQ(h.dialogs.shown.size(), 1);
    // The refusal names the missing slot in parentheses and points to CSV as the format that can
    // hold a partial set.
    EXPECT_TRUE(h.dialogs.shown[0].contains(QStringLiteral("(5)"))) << h.dialogs.shown[0].toStdString();
    EXPECT_TRUE(h.dialogs.shown[0].contains(QStringLiteral("CSV"))) << h.dialogs.shown[0].toStdString();
    EXPECT_EQ(readFile(path("old.Mem")), Bytes(16128, 0x11));
    EXPECT_TRUE(w().isWindowModified()) << "nothing was saved";

    save(path("here.csv"));
    EXPECT_FALSE(w().isWindowModified());
    const Bytes text = readFile(path("here.csv"));
    const dz::CsvSlots table = dz::csvToSlots(std::string(text.begin(), text.end()));
    ASSERT_FALSE(table.error);
    // The CSV holds one entry per held slot, 62 here, and none for slot 5; saving it clears the
    // unsaved flag.
    ASSERT_EQ(table.entries.size(), 62u);
    EXPECT_TRUE(std::none_of(table.entries.begin(), table.entries.end(), [](const auto& e) { return e.slot == 5; }));

    // The page holds slot 5 no more than the file does: a write leaves it alone.
    h.sim.with([](dzsim::SimState& s) { s.memory.missingSlot = -1; });
    const auto before = simRecords();
    page()->B_SpeichernClick();
    EXPECT_EQ(requests(0x11), 62u);
    EXPECT_EQ(simRecords()[4], before[4]);
}

TEST_F(SlotsPageTest, ASaveThatCannotBeMadeSaysSo)
{
    writeFile(path("plain"), Bytes(3, 1));
    // The path goes below a regular file, so its parent folder can never be created and the save
    // must fail.
    const QString below = path("plain") + QStringLiteral("/slots.Mem");  // a folder that is a file
    page()->B_LadenClick();
    save(below);
    ASSERT_EQ(h.dialogs.shown.size(), 1);
    EXPECT_TRUE(h.dialogs.shown[0].contains(QStringLiteral("Cannot save"))) << h.dialogs.shown[0].toStdString();
    EXPECT_TRUE(h.dialogs.shown[0].contains(QDir::toNativeSeparators(below)));
    EXPECT_EQ(readFile(path("plain")), Bytes(3, 1));
    // A failed save leaves the source label on the read and does not name the file that could not
    // be written.
    EXPECT_EQ(source(), QStringLiteral("Read from KAV72!"));
}

TEST_F(SlotsPageTest, ASaveThatFailsHalfWayKeepsTheOldFile)
{
    const Bytes old(100, 0x0F);
    writeFile(path("kept.Mem"), old);
    page()->B_LadenClick();
    // Files may grow to 4 KiB only: the write of 16128 bytes fails on the way, as on a full disk.
    rlimit before{};
    // RLIMIT_FSIZE caps the size of any file this process writes; the old limit is kept to put
    // back right after the save.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // Over the limit the kernel raises SIGXFSZ, which ends the process by default; ignoring it
    // turns the overflow into a failed write.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // 4096 bytes is less than the 16128 to write, so the save fails part way through its data.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    save(path("kept.Mem"));
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_EQ(h.dialogs.shown.size(), 1);
    EXPECT_TRUE(h.dialogs.shown[0].contains(QStringLiteral("left as it was"))) << h.dialogs.shown[0].toStdString();
    EXPECT_EQ(readFile(path("kept.Mem")), old);
    // Only kept.Mem remains in the folder: whatever the save wrote on its way was removed, and the
    // old 100 bytes are intact.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.Mem")});
    EXPECT_EQ(source(), QStringLiteral("Read from KAV72!"));
}

// Edits of a store loaded from the simulator's records.
struct EditCase {
    const char* name;
    int column;
    const char* typed;  // UTF-8
    const char* cell;   // what the cell shows afterwards
    // at is an offset into slot 3's record, which starts at 2 × 256 = 512 in the store; 18 is the
    // name's start.
    int at;             // where in slot 3's record the edit writes; -1: nothing
    const char* bytes;  // what it writes there, Windows-1252
};

void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.name;
}

class SlotsPageEdit : public SlotsPageTest, public testing::WithParamInterface<EditCase> {};

TEST_P(SlotsPageEdit, StoresWhatTheCellShows)
{
    writeFile(path("seed.Mem"), seed());
    open(path("seed.Mem"));
    ASSERT_EQ(page()->cellText(1, 3), QStringLiteral("ATIS Frankfurt"));
    edit(GetParam().column, 3, QString::fromUtf8(GetParam().typed));
    EXPECT_EQ(page()->cellText(GetParam().column, 3), QString::fromUtf8(GetParam().cell));
    Bytes expected = seed();
    if (GetParam().at >= 0) {
        const std::string b = GetParam().bytes;
        // The expected store is the seed with only these bytes replaced, so an edit that writes
        // anywhere else fails the comparison.
        std::copy(b.begin(), b.end(), expected.begin() + 2 * 256 + GetParam().at);
    }
    EXPECT_EQ(storeBytes(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, SlotsPageEdit,
    testing::Values(EditCase{"ThreeLetters", 1, "Abc", "Abc              ", 18, "Abc              "},
                    EditCase{"TwentyLetters", 1, "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQ", 18, "ABCDEFGHIJKLMNOPQ"},
                    EditCase{"Untouched", 1, "ATIS Frankfurt", "ATIS Frankfurt", -1, ""},
                    EditCase{"Emptied", 1, "", "ATIS Frankfurt", -1, ""},
                    EditCase{"Umlaut", 1, "M\u00FChle \u20AC", "M\u00FChle \u20AC          ", 18,
                             "M\xFChle \x80          "},
                    EditCase{"NotInTheCodePage", 1, "\u0141\u00F3d\u017A", "?\u00F3d?             ", 18,
                             "?\xF3"
                             "d?             "},
                    EditCase{"Number7", 11, "7", "7", 1, "\xC7"}, EditCase{"Number12", 11, "12", "12", 1, "\xCC"},
                    EditCase{"NumberLetter", 11, "A", "3", -1, ""}, EditCase{"Number16", 11, "16", "3", -1, ""},
                    EditCase{"NumberEmptied", 11, "", "3", -1, ""}),
    [](const testing::TestParamInfo<EditCase>& p) { return std::string(p.param.name); });

TEST_F(SlotsPageTest, OnlyNameAndNumberCellsTakeTyping)
{
    QTableView* g = page()->SG_Speicher;
    for (int column = 1; column <= 11; ++column) {
        setCurrentCell(g, 0, column - 1);
        // Typing is turned on per current cell, by switching the grid's edit triggers; only the
        // name and number columns enable it.
        const bool editable = g->editTriggers() != QAbstractItemView::NoEditTriggers;
        EXPECT_EQ(editable, column == 1 || column == 11) << "column " << column;
        // EditCol and EditRow count from 1, so the current model cell (0, column − 1) reads back
        // as column and row 1.
        EXPECT_EQ(page()->EditCol, column);
        EXPECT_EQ(page()->EditRow, 1);
    }
    writeFile(path("seed.Mem"), seed());
    open(path("seed.Mem"));
    w().show();
    w().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w()));
    g->setFocus();
    setCurrentCell(g, 2, 1);
    // F2 on the frequency cell of slot 3 opens no editor, so the typed 999 is lost and the store
    // stays the seed.
    QTest::keyClick(g, Qt::Key_F2);
    QTest::keyClicks(g, QStringLiteral("999"));
    setCurrentCell(g, 2, 0);
    EXPECT_EQ(page()->cellText(2, 3), QStringLiteral("00.118.125,0"));
    EXPECT_EQ(storeBytes(), seed());
}

class SlotsPageTyping : public SlotsPageTest {
protected:
    // Types `text` into the name cell of slot 3 through the cell editor and leaves it open.
    QLineEdit* typeName(const QString& text)
    {
        writeFile(path("seed.Mem"), seed());
        open(path("seed.Mem"));
        w().show();
        w().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w()));
        QTableView* g = page()->SG_Speicher;
        g->setFocus();
        setCurrentCell(g, 2, 0);
        QTest::keyClick(g, Qt::Key_F2);
        // The editor is found as the focused widget after F2; selectAll makes the typed text
        // replace the name instead of adding to it.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        EXPECT_NE(editor, nullptr);
        if (editor != nullptr) {
            editor->selectAll();
            QTest::keyClicks(editor, text);
        }
        return editor;
    }
    std::string storedName() { return page()->store().record(3).name(); }
};

TEST_F(SlotsPageTyping, LeavingTheGridStoresTheTypedName)
{
    ASSERT_NE(typeName(QStringLiteral("Neu")), nullptr);
    // Moving focus off the grid commits the open editor, which stores "Neu" padded with 14 spaces
    // to the 17-character name.
    page()->LB_Speicher->setFocus();
    EXPECT_EQ(storedName(), "Neu" + std::string(14, ' '));
    EXPECT_EQ(page()->cellText(1, 3), QStringLiteral("Neu              "));
}

TEST_F(SlotsPageTyping, SavingFromTheMenuWhileTypingSavesTheTypedName)
{
    ASSERT_NE(typeName(QStringLiteral("Neu")), nullptr);
    // The menu save must commit the still open editor before writing, so the file holds the typed
    // name.
    save(path("typed.Mem"));
    const Bytes saved = readFile(path("typed.Mem"));
    ASSERT_EQ(saved.size(), 16128u);
    // Slot 3's name lies at bytes 530 to 546 of the file, that is 512 + 18 up to 512 + 35.
    EXPECT_EQ(std::string(saved.begin() + 2 * 256 + 18, saved.begin() + 2 * 256 + 35), "Neu" + std::string(14, ' '));
}

}  // namespace
}  // namespace dztest
