// The window's layout with the program's own look: controls where they were laid out at
// the first size, the room a larger window gives to the pages, the grid and the picture,
// and nothing on top of anything else, at any size.

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStyleOptionMenuItem>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "scan/ScanPage.h"
#include "slots/SlotsPage.h"
#include "support/AppHarness.h"
#include "ui/AppStyle.h"
#include "update/UpdatePage.h"

namespace dztest {
namespace {

const QSize kFirstClient(1007, 586);

struct AnchorCase {
    const char* name;
    Qt::Edges edges;
    QSize grown;
    QRect expected;
};

void PrintTo(const AnchorCase& c, std::ostream* os)
{
    *os << c.name;
}

class Anchoring : public testing::TestWithParam<AnchorCase> {};

TEST_P(Anchoring, FollowsOnlyTheEdgesItIsAnchoredTo)
{
    EXPECT_EQ(dz::anchoredGeometry(QRect(10, 20, 100, 50), GetParam().edges, GetParam().grown), GetParam().expected);
}

const Qt::Edges kAll = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;

INSTANTIATE_TEST_SUITE_P(Rows, Anchoring,
                         testing::Values(AnchorCase{"stays", Qt::LeftEdge | Qt::TopEdge, {300, 200}, {10, 20, 100, 50}},
                                         AnchorCase{"moves_right", Qt::RightEdge, {300, 200}, {310, 20, 100, 50}},
                                         AnchorCase{"moves_down", Qt::BottomEdge, {300, 200}, {10, 220, 100, 50}},
                                         AnchorCase{"stretches", kAll, {300, 200}, {10, 20, 400, 250}},
                                         AnchorCase{"stretches_across_moves_down",
                                                    Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge,
                                                    {300, 200},
                                                    {10, 220, 400, 50}},
                                         AnchorCase{"shrinks_back", kAll, {-50, -20}, {10, 20, 50, 30}},
                                         AnchorCase{"never_below_nothing", kAll, {-500, -500}, {10, 20, 0, 0}}),
                         [](const auto& row) { return std::string(row.param.name); });

// Every control the pages and the window place, by objectName, with its place on its
// parent; controls inside a group box count as the group's.
using Layout = std::map<QString, QRect>;

QList<QWidget*> placedControls(QWidget* parent)
{
    QList<QWidget*> out;
    for (QWidget* c : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!c->objectName().isEmpty() && !c->isWindow()) {
            out << c;
        }
    }
    return out;
}

class WindowLayout : public testing::Test {
protected:
    void SetUp() override
    {
        // The program's look: its font decides the tab bar's height, and with it the pages' room.
        ASSERT_TRUE(dz::applyAppStyle(*qApp));
        h.build();
        w().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w()));
    }

    dz::TFMain& w() { return *h.window; }
    QSize client() { return w().centralWidget()->size(); }

    void resizeClient(QSize size)
    {
        w().resize(size + (w().size() - client()));
        ASSERT_TRUE(waitFor([&] { return client() == size.expandedTo(kFirstClient); }))
            << client().width() << " x " << client().height();
    }

    QList<QWidget*> pages() { return {w().TS_Download, w().TS_Dispcpy, w().TS_Speicher}; }

    // The page control sizes only the page it shows: each page is checked as the current one.
    void showPage(QWidget* page)
    {
        w().PC_main->setCurrentWidget(page);
        ASSERT_TRUE(waitFor([&] { return page->isVisible() && page->size() == page->parentWidget()->size(); }));
    }

    // The page with its group boxes, each with the controls placed on it.
    static QList<QWidget*> containers(QWidget* page)
    {
        QList<QWidget*> out{page};
        for (QGroupBox* g : page->findChildren<QGroupBox*>()) {
            out << g;
        }
        return out;
    }

    Layout layout()
    {
        Layout out;
        QList<QWidget*> parents{w().centralWidget()};
        for (QWidget* page : pages()) {
            showPage(page);
            parents += containers(page);
            for (QWidget* parent : parents) {
                for (QWidget* c : placedControls(parent)) {
                    out[parent->objectName() + QLatin1Char('/') + c->objectName()] = c->geometry();
                }
            }
            parents.clear();
        }
        return out;
    }

    // Each shown control lies inside its parent and on no other one, on every page.
    void expectNothingOverlaps()
    {
        QList<QWidget*> parents{w().centralWidget()};
        for (QWidget* page : pages()) {
            showPage(page);
            parents += containers(page);
            for (QWidget* parent : parents) {
                expectApart(parent);
            }
            parents.clear();
        }
    }

    static void expectApart(QWidget* parent)
    {
        QList<QWidget*> shown;
        for (QWidget* c : placedControls(parent)) {
            if (!c->isHidden()) {
                shown << c;
            }
        }
        for (int i = 0; i < shown.size(); ++i) {
            const QRect a = shown[i]->geometry();
            const std::string name = parent->objectName().toStdString() + "/" + shown[i]->objectName().toStdString();
            // The line under the menu is laid out wider than the client area: it is cut at the edge.
            if (shown[i]->objectName() != QLatin1String("Bevel1")) {
                EXPECT_TRUE(parent->rect().contains(a)) << name << " at " << testing::PrintToString(a) << " outside "
                                                        << testing::PrintToString(parent->rect());
            }
            for (int j = i + 1; j < shown.size(); ++j) {
                EXPECT_FALSE(a.intersects(shown[j]->geometry()))
                    << name << " and " << shown[j]->objectName().toStdString();
            }
        }
    }

    AppHarness h{false};
};

TEST_F(WindowLayout, OpensAtTheFirstSizeWithTheControlsWhereTheyWereLaidOut)
{
    EXPECT_EQ(client(), kFirstClient);
    EXPECT_EQ(w().PC_main->geometry(), QRect(11, 40, 985, 536));
    EXPECT_EQ(w().GroupBox2->geometry(), QRect(256, 5, 169, 26));
    EXPECT_EQ(w().EWLANDevice->geometry(), QRect(432, 7, 185, 21));

    const dz::UpdatePage* update = w().TS_Download;
    EXPECT_EQ(update->GB_Download->geometry(), QRect(32, 88, 345, 169));
    EXPECT_EQ(update->GroupBox3->geometry(), QRect(448, 96, 193, 97));
    EXPECT_EQ(update->B_Sync->geometry(), QRect(496, 216, 97, 25));

    const dz::ScanPage* scan = w().TS_Dispcpy;
    showPage(w().TS_Dispcpy);
    EXPECT_EQ(QRect(scan->I_Scan->mapTo(scan, QPoint(0, 0)), scan->I_Scan->size()), QRect(8, 8, 810, 490));
    EXPECT_EQ(scan->GroupBox1->geometry(), QRect(832, 8, 129, 305));
    EXPECT_EQ(scan->PB_Scan->geometry(), QRect(824, 360, 150, 17));
    EXPECT_EQ(scan->B_Clip->geometry(), QRect(856, 464, 89, 25));
    // The whole picture is in view: nothing to scroll.
    EXPECT_EQ(scan->SA_Scan->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(scan->SA_Scan->verticalScrollBar()->maximum(), 0);

    const dz::SlotsPage* memory = w().TS_Speicher;
    EXPECT_EQ(memory->SG_Speicher->geometry().topLeft(), QPoint(8, 24));
    EXPECT_EQ(memory->SG_Speicher->height(), 476);
    EXPECT_EQ(memory->B_Laden->geometry(), QRect(816, 24, 157, 25));

    expectNothingOverlaps();
}

TEST_F(WindowLayout, ALargerWindowGivesThePagesTheGridAndThePictureTheRoomAndShrinksBackAsLaidOut)
{
    const Layout first = layout();
    dz::ScanPage* scan = w().TS_Dispcpy;
    dz::SlotsPage* memory = w().TS_Speicher;
    const QRect grid = memory->SG_Speicher->geometry();
    const QRect pictureArea = scan->SA_Scan->geometry();
    showPage(memory);
    const QSize page = memory->size();
    ASSERT_GT(memory->SG_Speicher->verticalScrollBar()->maximum(), 0) << "63 rows do not fit at the first size";
    EXPECT_EQ(memory->SG_Speicher->columnWidth(0), 152);

    const QSize grown(300, 900);
    resizeClient(kFirstClient + grown);
    EXPECT_EQ(w().PC_main->geometry(), QRect(QPoint(11, 40), QSize(985, 536) + grown));
    EXPECT_EQ(memory->size(), page + grown);
    EXPECT_EQ(scan->SA_Scan->geometry(), QRect(pictureArea.topLeft(), pictureArea.size() + grown));
    EXPECT_EQ(memory->SG_Speicher->geometry(), QRect(grid.topLeft(), grid.size() + grown));
    // The controls beside the picture and the grid keep to the right edge.
    EXPECT_EQ(scan->B_Dispcpy->geometry(), first.at(QStringLiteral("TS_Dispcpy/B_Dispcpy")).translated(300, 0));
    EXPECT_EQ(memory->B_Loeschen->geometry(), first.at(QStringLiteral("TS_Speicher/B_Loeschen")).translated(300, 0));
    // The update page has nothing to grow; its controls stay.
    EXPECT_EQ(w().TS_Download->B_Sync->geometry(), first.at(QStringLiteral("TS_Download/B_Sync")));
    // Tall enough for all 63 rows: the grid has nothing left to scroll.
    ASSERT_TRUE(memory->isVisible());
    EXPECT_EQ(memory->SG_Speicher->verticalScrollBar()->maximum(), 0);
    // The names get the width: no empty band beside the last column.
    int columns = 0;
    for (int c = 0; c < 11; ++c) {
        columns += memory->SG_Speicher->columnWidth(c);
    }
    EXPECT_GE(memory->SG_Speicher->columnWidth(0), 152 + 300);
    EXPECT_EQ(columns, memory->SG_Speicher->viewport()->width());
    expectNothingOverlaps();

    resizeClient(kFirstClient + QSize(120, 40));
    showPage(memory);
    EXPECT_GT(memory->SG_Speicher->verticalScrollBar()->maximum(), 0);
    expectNothingOverlaps();

    resizeClient(kFirstClient);
    EXPECT_EQ(layout(), first);
    EXPECT_EQ(memory->SG_Speicher->columnWidth(0), 152);
}

TEST_F(WindowLayout, NeverSmallerThanTheFirstSize)
{
    const QSize first = w().size();
    w().resize(600, 400);
    EXPECT_EQ(w().size(), first);
    QApplication::processEvents();
    EXPECT_EQ(client(), kFirstClient);
    EXPECT_EQ(w().PC_main->geometry(), QRect(11, 40, 985, 536));
}

// QMenu's own item text: what the menu draws, shortcut included.
struct MenuItems : QMenu {
    using QMenu::initStyleOption;
};

TEST_F(WindowLayout, MenusShowTheShortcutOfEveryItemThatHasOne)
{
    const std::map<QString, QKeySequence> keys{{QStringLiteral("MI_Oeffnen"), QKeySequence::Open},
                                               {QStringLiteral("MI_Speichern"), QKeySequence::Save},
                                               {QStringLiteral("MI_Beenden"), QKeySequence::Quit}};
    std::set<QString> withKeys;
    for (QAction* top : w().MM_KAV36->actions()) {
        for (const QAction* item : top->menu()->actions()) {
            if (item->isSeparator()) {
                continue;
            }
            QStyleOptionMenuItem option;
            (top->menu()->*(&MenuItems::initStyleOption))(&option, item);
            const auto expected = keys.find(item->objectName());
            if (expected == keys.end() || expected->second.isEmpty()) {
                EXPECT_EQ(option.text, item->text()) << item->objectName().toStdString();
                continue;
            }
            withKeys.insert(item->objectName());
            EXPECT_EQ(item->shortcut(), expected->second) << item->objectName().toStdString();
            EXPECT_EQ(option.text,
                      item->text() + QLatin1Char('\t') + item->shortcut().toString(QKeySequence::NativeText))
                << item->objectName().toStdString();
        }
    }
    std::set<QString> expected;
    for (const auto& [name, key] : keys) {
        if (!key.isEmpty()) {
            expected.insert(name);
        }
    }
    EXPECT_EQ(withKeys, expected);
}

}  // namespace
}  // namespace dztest
