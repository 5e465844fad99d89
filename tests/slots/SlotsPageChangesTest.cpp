// Changes to the memory slots a user can trust: nothing wipes or discards them
// on a stray key, display-only cells take no typing, names keep every byte, and
// every change can be undone, copied as whole records and kept as CSV.

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include "slots/SlotCsv.h"
#include "slots/SlotsPageFixture.h"
#include "slots/StoreChange.h"
#include "ui/QtDialogs.h"

namespace dztest {
namespace {

// The seed with a name in slot 3 that holds the bytes Windows-1252 leaves undefined.
Bytes seedWithUndefinedName()
{
    Bytes b = seed();
    const std::string name("A\x81\x8D\x8F\x90\x9D", 6);
    std::copy(name.begin(), name.end(), b.begin() + 2 * 256 + 18);
    b[2 * 256 + 18 + 6] = 0;
    return b;
}

Bytes records(const Bytes& store, int first, int count)
{
    return Bytes(store.begin() + (first - 1) * 256, store.begin() + (first - 1 + count) * 256);
}

class SlotsPageChanges : public SlotsPageTest {
protected:
    void SetUp() override
    {
        SlotsPageTest::SetUp();
        writeFile(path("seed.Mem"), seed());
        open(path("seed.Mem"));
        ASSERT_FALSE(page()->isModified());
    }
    // The window shown and active, so that keys reach the grid and its shortcuts.
    QTableView* activeGrid()
    {
        w().show();
        w().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w()));
        page()->SG_Speicher->setFocus();
        return page()->SG_Speicher;
    }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(page()->SG_Speicher, Qt::Key(k), m); }
    bool modifiedEverywhere()
    {
        const bool page = h.window->TS_Speicher->isModified();
        EXPECT_EQ(w().isWindowModified(), page);
        EXPECT_EQ(w().windowTitle().endsWith(QStringLiteral("[*]")), page);
        EXPECT_EQ(h.window->TS_Speicher->L_Unsaved->isVisibleTo(&w()), page);
        return page;
    }
};

// ---- the clear question

TEST_F(SlotsPageChanges, EnterOnTheClearQuestionLeavesTheSlots)
{
    const auto before = simRecords();
    h.dialogs.answers = {std::nullopt};  // Enter
    QTest::mouseClick(page()->B_Loeschen, Qt::LeftButton);
    ASSERT_EQ(h.dialogs.defaults, std::vector<dz::DefaultAnswer>{dz::DefaultAnswer::No});
    EXPECT_TRUE(h.dialogs.asked.front().endsWith(QStringLiteral("Sicherung aller Speicherplätze angelegt.")));
    settle(20);
    EXPECT_EQ(requests(0x11), 0u);
    EXPECT_EQ(simRecords(), before);
}

// The program's own boxes: Enter presses the button the question names as its default.
TEST(QtDialogsConfirm, EnterGivesTheDefaultAnswer)
{
    for (const auto& [defaultAnswer, yes] :
         {std::pair{dz::DefaultAnswer::No, false}, std::pair{dz::DefaultAnswer::Yes, true}}) {
        dz::QtDialogs dialogs;
        QTimer press;
        press.setInterval(5);
        QObject::connect(&press, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        press.start();
        EXPECT_EQ(dialogs.confirm(QStringLiteral("Wirklich?"), defaultAnswer), yes);
    }
}

// ---- display-only cells

struct TabCase {
    const char* name;
    int from;  // an editable column
    Qt::Key key;
    int to;  // the display-only column next to it
};

void PrintTo(const TabCase& c, std::ostream* os)
{
    *os << c.name;
}

class SlotsPageTab : public SlotsPageChanges, public testing::WithParamInterface<TabCase> {};

TEST_P(SlotsPageTab, OutOfAnEditorOpensNoEditorInADisplayOnlyCell)
{
    QTableView* g = activeGrid();
    setCurrentCell(g, 2, GetParam().from - 1);
    key(Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    const QString shown = page()->cellText(GetParam().to, 3);
    QTest::keyClick(editor, GetParam().key);
    ASSERT_EQ(g->currentIndex().column() + 1, GetParam().to);
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("999"));
    key(Qt::Key_Return);
    setCurrentCell(g, 10, 0);
    EXPECT_EQ(page()->cellText(GetParam().to, 3), shown);
    // Whichever way an editor is asked for, a display-only cell does not take one.
    for (int column = 2; column <= 10; ++column) {
        EXPECT_FALSE(page()->model()->flags(page()->cellIndex(column, 3)) & Qt::ItemIsEditable) << "column " << column;
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, SlotsPageTab,
                         testing::Values(TabCase{"TabFromTheName", 1, Qt::Key_Tab, 2},
                                         TabCase{"BacktabFromTheNumber", 11, Qt::Key_Backtab, 10}),
                         [](const testing::TestParamInfo<TabCase>& p) { return std::string(p.param.name); });

// ---- name bytes

TEST_F(SlotsPageChanges, ANameByteUndefinedInTheCodePageSurvivesTheCell)
{
    writeFile(path("undefined.Mem"), seedWithUndefinedName());
    open(path("undefined.Mem"));
    // The name as the cell shows it, with one more letter: every byte goes back.
    edit(1, 3, page()->cellText(1, 3) + QLatin1Char('!'));
    const std::string name = page()->store().record(3).name();
    EXPECT_EQ(name, std::string("A\x81\x8D\x8F\x90\x9D!", 7) + std::string(10, ' '));
}

// ---- unsaved changes

class SlotsPageDiscard;

struct DiscardCase {
    const char* name;
    // Tries to replace the slots, or to close; true once it has.
    std::function<bool(SlotsPageDiscard&)> act;
};

void PrintTo(const DiscardCase& c, std::ostream* os)
{
    *os << c.name;
}

class SlotsPageDiscard : public SlotsPageChanges, public testing::WithParamInterface<DiscardCase> {
public:
    // Public for the table's actions.
    void openOther() { open(path("other.Mem")); }
    dz::SlotsPage& slotsPage() { return *page(); }
    dz::TFMain& window() { return w(); }
};

TEST_P(SlotsPageDiscard, AsksFirstAndNoOrEnterKeepsTheChanges)
{
    writeFile(path("other.Mem"), Bytes(16128, 0x42));
    w().show();
    edit(1, 2, QStringLiteral("Geändert"));
    ASSERT_TRUE(modifiedEverywhere());
    const Bytes edited = storeBytes();

    for (const std::optional<bool> answer : {std::optional<bool>(false), std::optional<bool>()}) {
        h.dialogs.asked.clear();
        h.dialogs.answers = {answer};
        EXPECT_FALSE(GetParam().act(*this));
        ASSERT_EQ(h.dialogs.asked.size(), 1);
        EXPECT_TRUE(h.dialogs.asked[0].contains(QStringLiteral("neither written to the KAV72 nor saved")));
        EXPECT_EQ(h.dialogs.defaults.back(), dz::DefaultAnswer::No);
        EXPECT_EQ(storeBytes(), edited);
        EXPECT_TRUE(w().isVisible());
        EXPECT_TRUE(modifiedEverywhere());
    }
    h.dialogs.answers = {true};
    EXPECT_TRUE(GetParam().act(*this));
}

INSTANTIATE_TEST_SUITE_P(Actions, SlotsPageDiscard,
                         testing::Values(DiscardCase{"OpenAMemoryFile",
                                                     [](SlotsPageDiscard& test) {
                                                         test.openOther();
                                                         return test.storeBytes() == Bytes(16128, 0x42);
                                                     }},
                                         DiscardCase{"ReadTheReceiver",
                                                     [](SlotsPageDiscard& test) {
                                                         auto& p = test.slotsPage();
                                                         p.B_LadenClick();
                                                         return p.L_SBytes->text() == QStringLiteral("16128  OK!");
                                                     }},
                                         DiscardCase{"CloseTheWindow",
                                                     [](SlotsPageDiscard& test) {
                                                         auto& w = test.window();
                                                         w.close();
                                                         return !w.isVisible();
                                                     }}),
                         [](const testing::TestParamInfo<DiscardCase>& p) { return std::string(p.param.name); });

// The mark says whether anything here is neither written nor saved, whatever led there.
TEST_F(SlotsPageChanges, TheMarkIsExactAfterSavesReadsAndWrites)
{
    w().show();
    edit(1, 2, QStringLiteral("Eins"));
    ASSERT_TRUE(modifiedEverywhere());
    save(path("saved.Mem"));
    EXPECT_FALSE(modifiedEverywhere());
    EXPECT_EQ(w().windowTitle(), QStringLiteral("USB / WLAN Interface to KAV Dizuro"));

    // A complete read replaces the edit, once the user lets it go.
    edit(1, 2, QStringLiteral("Zwei"));
    h.dialogs.answers = {true};
    page()->B_LadenClick();
    EXPECT_FALSE(modifiedEverywhere());
    EXPECT_EQ(storeBytes(), concat(simRecords()));
    EXPECT_FALSE(page()->undoStack()->canUndo());

    // A read that misses the edited slot leaves the edit, still to lose; a complete read after it leaves nothing.
    edit(1, 10, QStringLiteral("Drei"));
    h.sim.with([](dzsim::SimState& s) { s.memory.missingSlot = 10; });
    h.dialogs.answers = {true};
    page()->B_LadenClick();
    EXPECT_TRUE(modifiedEverywhere());
    EXPECT_EQ(page()->store().record(10).name(), "Drei" + std::string(13, ' '));
    h.sim.with([](dzsim::SimState& s) { s.memory.missingSlot = -1; });
    h.dialogs.asked.clear();
    h.dialogs.answers = {true};
    page()->B_LadenClick();
    EXPECT_EQ(h.dialogs.asked.size(), 1) << "the edit in slot 10 would be lost: asked";
    EXPECT_FALSE(modifiedEverywhere());

    // A read that misses slots where nothing was changed leaves nothing to lose: no question next time.
    h.sim.with([](dzsim::SimState& s) { s.memory.missingSlot = 20; });
    page()->B_LadenClick();
    EXPECT_FALSE(modifiedEverywhere());

    // A write read back the same leaves nothing unsaved.
    h.sim.with([](dzsim::SimState& s) { s.memory.missingSlot = -1; });
    edit(1, 2, QStringLiteral("Vier"));
    ASSERT_TRUE(modifiedEverywhere());
    page()->B_SpeichernClick();
    EXPECT_FALSE(modifiedEverywhere());
    h.dialogs.asked.clear();
    open(path("saved.Mem"));
    EXPECT_TRUE(h.dialogs.asked.isEmpty());
}

// ---- undo, redo, copy and paste

// One step on the undo stack: undone, the slots it touched are as they were, held or not.
TEST(StoreChange, UndoGivesBackTheRecordsAndTheirHeldMarks)
{
    dz::SlotStore store;
    const Bytes ones(256, 1);
    store.readSlot(3, ones.data(), 256);
    std::pair<int, int> told;
    store.changed = [&told](int first, int last) { told = {first, last}; };
    dz::SlotRecord other;
    other.bytes.fill(0xEE);
    QUndoStack stack;
    stack.push(new dz::StoreChange(store, store.recordsChange({{3, other}, {4, other}}, dz::SlotOrigin::Paste), {}));
    EXPECT_EQ(told, std::pair(3, 4));
    EXPECT_EQ(store.record(4), other);
    stack.undo();
    EXPECT_EQ(store.record(3).bytes[0], 1);
    EXPECT_EQ(store.origin(3), dz::SlotOrigin::Read);
    EXPECT_FALSE(store.held(4));
    stack.redo();
    EXPECT_EQ(store.record(3), other);
    EXPECT_TRUE(store.held(4));
}

TEST_F(SlotsPageChanges, UndoAndRedoStepThroughEditPasteAndImport)
{
    QTableView* g = activeGrid();
    const Bytes start = storeBytes();
    const QString name7 = page()->cellText(1, 7);
    edit(1, 3, QStringLiteral("Neu"));
    const Bytes edited = storeBytes();

    setCurrentCell(g, 0, 4);
    key(Qt::Key_C, Qt::ControlModifier);
    setCurrentCell(g, 4, 4);
    key(Qt::Key_V, Qt::ControlModifier);
    const Bytes pasted = storeBytes();
    ASSERT_EQ(records(pasted, 5, 1), records(start, 1, 1));

    QFile csv(path("import.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("Slot,Frequency,Name\n7,1234.5,\"Import, neu\"\n");
    csv.close();
    h.dialogs.asked.clear();
    open(path("import.csv"));
    EXPECT_TRUE(h.dialogs.asked.isEmpty());  // an import discards nothing
    const Bytes imported = storeBytes();
    ASSERT_EQ(page()->store().record(7).frequency(), 12345);
    EXPECT_EQ(page()->cellText(1, 7), QStringLiteral("Import, neu"));

    const std::vector<Bytes> states{start, edited, pasted, imported};
    for (int i = 3; i > 0; --i) {
        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(storeBytes(), states[static_cast<std::size_t>(i - 1)]) << "undo to " << i - 1;
    }
    EXPECT_FALSE(page()->isModified());  // back where the file left the slots
    EXPECT_EQ(page()->cellText(1, 3), QStringLiteral("ATIS Frankfurt"));
    EXPECT_EQ(page()->cellText(1, 7), name7);

    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(storeBytes(), edited);
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(storeBytes(), pasted);
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(storeBytes(), imported);
    EXPECT_EQ(page()->cellText(1, 7), QStringLiteral("Import, neu"));
    EXPECT_TRUE(page()->isModified());
}

TEST_F(SlotsPageChanges, CopyAndPasteMoveWholeRecords)
{
    QTableView* g = activeGrid();
    const Bytes start = storeBytes();
    setCurrentCell(g, 1, 2);
    g->selectionModel()->select(QItemSelection(g->model()->index(1, 0), g->model()->index(3, 10)),
                                QItemSelectionModel::ClearAndSelect);
    key(Qt::Key_C, Qt::ControlModifier);

    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    const QByteArray raw = mime->data(QStringLiteral("application/x-dizuro-slots"));
    EXPECT_EQ(Bytes(raw.begin(), raw.end()), records(start, 2, 3));
    // The same rows as CSV text, for a spreadsheet: slots 2 to 4 with their whole records.
    const dz::CsvSlots text = dz::csvToSlots(mime->text().toStdString());
    ASSERT_FALSE(text.error);
    ASSERT_EQ(text.entries.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(text.entries[static_cast<std::size_t>(i)].slot, i + 2);
        EXPECT_EQ(Bytes(text.entries[static_cast<std::size_t>(i)].record.bytes.begin(),
                        text.entries[static_cast<std::size_t>(i)].record.bytes.end()),
                  records(start, i + 2, 1));
    }

    // Into slot 62: two fit, the third would be beyond the last slot.
    setCurrentCell(g, 61, 3);
    key(Qt::Key_V, Qt::ControlModifier);
    Bytes expected = start;
    std::copy_n(start.begin() + 256, 512, expected.begin() + 61 * 256);
    EXPECT_EQ(storeBytes(), expected);
    EXPECT_EQ(rowTexts(*page(), 62), rowTexts(*page(), 2));
    EXPECT_EQ(rowTexts(*page(), 63), rowTexts(*page(), 3));

    // Pasted while on a name cell: leaving that cell does not rewrite what came; one undo takes it all back.
    setCurrentCell(g, 60, 0);
    key(Qt::Key_V, Qt::ControlModifier);
    expected = start;
    std::copy_n(start.begin() + 256, 3 * 256, expected.begin() + 60 * 256);
    setCurrentCell(g, 10, 0);
    EXPECT_EQ(storeBytes(), expected);
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(storeBytes(), start);
    EXPECT_FALSE(page()->isModified());
}

// ---- CSV files

TEST_F(SlotsPageChanges, ACsvFileKeepsAndGivesBackEveryByte)
{
    Bytes withUndefined = seedWithUndefinedName();
    writeFile(path("undefined.Mem"), withUndefined);
    open(path("undefined.Mem"));
    save(path("slots.csv"));
    EXPECT_EQ(h.dialogs.fileDialogs.back().DefaultExt, QStringLiteral("*.Mem"));
    const Bytes file = readFile(path("slots.csv"));
    EXPECT_EQ(std::string(file.begin(), file.end()), dz::slotsToCsv(withUndefined));
    EXPECT_FALSE(page()->isModified());

    open(path("seed.Mem"));
    open(path("slots.csv"));
    EXPECT_EQ(storeBytes(), withUndefined);
    EXPECT_EQ(source(), QStringLiteral("slots.csv"));
    EXPECT_TRUE(h.dialogs.shown.isEmpty()) << h.dialogs.shown.join(QLatin1Char('|')).toStdString();
}

TEST_F(SlotsPageChanges, ABadCsvFileSaysWhereAndChangesNothing)
{
    QFile csv(path("bad.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("Slot,Name,Mode\n1,Eins,USB\n2,Zwei,FM\n");
    csv.close();
    open(path("bad.csv"));
    ASSERT_EQ(h.dialogs.shown.size(), 1);
    EXPECT_TRUE(h.dialogs.shown[0].contains(QStringLiteral("line 3, column Mode"))) << h.dialogs.shown[0].toStdString();
    EXPECT_EQ(storeBytes(), seed());
    EXPECT_EQ(page()->cellText(1, 1), QStringLiteral("Tower EDDF"));
    EXPECT_FALSE(page()->undoStack()->canUndo());
    EXPECT_EQ(source(), QStringLiteral("seed.Mem"));
}

}  // namespace
}  // namespace dztest
