// The tablet room list: filled once from the shared "Room Info" cursor, its
// scroll bar and selection kept together, header sorting as text without
// regard to case, and its launch from the main window's UMPC Audit page.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>

#include <memory>
#include <vector>

#include "database/building_db.h"
#include "graphs/graphs_page.h"
#include "lib/sample_building.h"
#include "mainwindow/audit_main.h"
#include "mainwindow/umpc_audit.h"
#include "mainwindow/umpc_page.h"
#include "mainwindow_fixture.h"
#include "platform/dao/dao.h"
#include "platform/runtime/units.h"
#include "program/main_state.h"

namespace {

using namespace mainwindow;
using namespace kit;
using namespace program;

// These tests write small buildings with chosen rooms, open the tablet list on them and compare
// its rows, its selection and its scroll bar. OpenBuilding has to run before a UMPC_Audit is made,
// because the list is filled from the shared cursor at that moment and does not follow it later.
// The scroll bar's value is the selected row's position counted from 1. Tests move it from both
// sides, by setting the value or by sending keys and clicks to the list.
struct Room {
  // The fields are variants so that a test can leave one without a value by passing
  // dao::Variant().
  dao::Variant number;
  dao::Variant name;
  dao::Variant type;
};

class UmpcAuditTest : public mwtest::MainWindowTest {
 protected:
  void TearDown() override {
    // The database and its cursor are globals that outlive a test. Left open, they would give the
    // test without a building some rooms to list.
    database::CloseBuildingDatabase();
    mwtest::MainWindowTest::TearDown();
  }

  // Opens a building named `file` that holds exactly `rooms`, with the shared
  // "Room Info" cursor on it as the open routine leaves it.
  void OpenBuilding(const QString& file, const std::vector<Room>& rooms) {
    // A test may call this twice. The earlier building is closed before the globals are pointed at
    // the new one.
    database::CloseBuildingDatabase();
    const QString path = DataFolder() + file;
    // The sample comes with rooms of its own, which the loop below removes.
    tools::WriteSampleBuilding(path);
    database::BuildingDb = dao::OpenDatabase(path);
    database::TblRoomInfo = database::BuildingDb->OpenTable("Room Info");
    dao::Recordset& t = *database::TblRoomInfo;
    while (t.RecordCount() > 0) {
      // After a Delete the cursor still stands on the removed record, so each round moves to a
      // live one first. The count falls by one each time, and an empty table skips the loop.
      t.MoveFirst();
      t.Delete();
    }
    for (const Room& r : rooms) {
      t.AddNew();
      t.Set("Room Number", r.number);
      t.Set("Room Name", r.name);
      t.Set("Room Type", r.type);
      // Only Update stores the record begun by AddNew; without it the values set above would be
      // dropped.
      t.Update();
    }
    t.SetIndex("RoomType");  // the open routine leaves no particular order
  }

  static std::vector<Room> NumberedRooms(int count) {
    std::vector<Room> rooms;
    // Rooms are added from the highest number down, so a list in ascending order must have been
    // sorted. A count of 3 gives R03, R02, R01. The padding to two digits keeps text order and
    // number order the same up to 99.
    for (int i = count; i >= 1; --i) {
      rooms.push_back({QString("R%1").arg(i, 2, 10, QChar('0')), QString("ROOM %1").arg(i), "OFFICE"});
    }
    return rooms;
  }

  static QStringList Column(const QTreeWidget& list, int column) {
    QStringList out;
    for (int i = 0; i < list.topLevelItemCount(); ++i) out << list.topLevelItem(i)->text(column);
    return out;
  }
  static QString Selected(const QTreeWidget& list) {
    const auto rows = list.selectedItems();
    // The marker keeps "nothing selected" apart from a selected room whose number is empty.
    return rows.isEmpty() ? QString("<none>") : rows.first()->text(0);
  }
  static bool InView(const QTreeWidget& list, const QString& number) {
    const auto found = list.findItems(number, Qt::MatchExactly, 0);
    if (found.isEmpty()) return false;
    // The whole row has to fit in the viewport; a row cut by its edge counts as out of view.
    return list.viewport()->rect().contains(list.visualItemRect(found.first()));
  }
  static void Key(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    // sendEvent delivers at once, so the handlers for press and release have both run when this
    // returns.
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
  }
  static void ClickRow(QTreeWidget* list, int position) {
    // Positions count from 1 like the scroll bar, the tree's rows from 0. The row has to be in
    // view, since the click goes to the place where it is painted.
    const QPoint at = list->visualItemRect(list->topLevelItem(position - 1)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // On release the left button is named as the cause but is no longer among the buttons held
    // down.
    QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // Item views receive their mouse events on the viewport, not on the list widget itself.
    QCoreApplication::sendEvent(list->viewport(), &press);
    QCoreApplication::sendEvent(list->viewport(), &release);
  }
};

// ---------------------------------------------------------------------------
// Filling

TEST_F(UmpcAuditTest, ListsEveryRoomByNumberWithoutRegardToCase) {
  // In plain character order "B2" and "C3" would come before "a1", as capitals sort first. The
  // list has to ignore case. Values left out appear as empty text.
  OpenBuilding("ZNT_A.MDB", {{"C3", "HALL", dao::Variant()}, {"a1", dao::Variant(), dao::Variant()},
                             {"B2", "LAB", "SCI"}});
  UMPC_Audit list;
  EXPECT_EQ(Column(*list.ListView7, 0), QStringList({"a1", "B2", "C3"}));
  EXPECT_EQ(Column(*list.ListView7, 1), QStringList({"", "LAB", "HALL"}));
  EXPECT_EQ(Column(*list.ListView7, 2), QStringList({"", "SCI", ""}));
  EXPECT_EQ(list.ListView7->headerItem()->text(0), "Number");
  EXPECT_EQ(list.ListView7->headerItem()->text(1), "Name");
  EXPECT_EQ(list.ListView7->headerItem()->text(2), "Type");
  EXPECT_EQ(Selected(*list.ListView7), "a1");
  // The range is the row positions 1 to 3, and the value 1 belongs to the first row, selected by
  // the filling.
  EXPECT_EQ(list.VScroll1->minimum(), 1);
  EXPECT_EQ(list.VScroll1->maximum(), 3);
  EXPECT_EQ(list.VScroll1->value(), 1);
  EXPECT_EQ(list.VScroll1->pageStep(), 10);
  EXPECT_FALSE(list.Frame_Rooms->isHidden());
}

TEST_F(UmpcAuditTest, WindowIsLaidOutWithinItsFrame) {
  UMPC_Audit list;
  list.show();
  // A twip is 1/1440 inch, so at 96 dots per inch 15 twips make a pixel: 10455 gives 697 and 7245
  // gives 483.
  EXPECT_EQ(list.size(), QSize(runtime::TwipsToPixels(10455), runtime::TwipsToPixels(7245)));
  EXPECT_TRUE(list.rect().contains(list.Frame_Rooms->geometry()));
  const QRect frame = list.Frame_Rooms->rect();
  for (QWidget* w : std::vector<QWidget*>{list.Command23, list.Command21, list.ListView7, list.VScroll1}) {
    // A child's geometry is given in its parent's coordinates, so it is compared with the frame's
    // rect(), which starts at (0, 0), and not with the frame's geometry().
    EXPECT_TRUE(frame.contains(w->geometry())) << w->objectName().toStdString();
  }
  EXPECT_FALSE(list.Command23->geometry().intersects(list.Command21->geometry()));
  EXPECT_FALSE(list.Command21->geometry().intersects(list.ListView7->geometry()));
  // The wide scroll bar stands at the list's right edge, over its own bar.
  EXPECT_EQ(list.VScroll1->geometry().top(), list.ListView7->geometry().top());
  EXPECT_GE(list.VScroll1->geometry().right(), list.ListView7->geometry().right());
}

TEST_F(UmpcAuditTest, BuildingWithoutRoomsChangesNothing) {
  OpenBuilding("ZNT_EMPTY.MDB", {});
  UMPC_Audit list;
  list.show();
  EXPECT_EQ(list.ListView7->topLevelItemCount(), 0);
  EXPECT_EQ(list.VScroll1->maximum(), 0);
  // Read here and not assumed, since the point is only that nothing below moves it.
  const int before = list.VScroll1->value();
  // With no row to select, the click, the key, the header and the Audit button each have to do
  // nothing: no room is noted and the window stays.
  list.ListView7_Click();
  Key(list.ListView7, Qt::Key_Down);
  list.ListView7_ColumnClick(0);
  list.Command21->click();
  EXPECT_EQ(list.VScroll1->value(), before);
  EXPECT_EQ(list.ChosenRoom(), "");
  EXPECT_TRUE(list.isVisible());
}

TEST_F(UmpcAuditTest, NoOpenBuildingGivesAnEmptyList) {
  UMPC_Audit list;
  EXPECT_EQ(list.ListView7->topLevelItemCount(), 0);
}

// ---------------------------------------------------------------------------
// Scroll bar and selection

TEST_F(UmpcAuditTest, ScrollBarSelectsTheRowAtItsValue) {
  OpenBuilding("ZNT_A.MDB", NumberedRooms(30));
  UMPC_Audit list;
  list.show();
  // R25 starts out of view, so finding it in view below proves that selecting a row also scrolls
  // to it.
  ASSERT_FALSE(InView(*list.ListView7, "R25"));
  // The values go down the list, back up and to the last row, so scrolling is tried in both
  // directions.
  for (int value : {25, 3, 30}) {
    list.VScroll1->setValue(value);
    const QString number = QString("R%1").arg(value, 2, 10, QChar('0'));
    EXPECT_EQ(Selected(*list.ListView7), number);
    EXPECT_TRUE(InView(*list.ListView7, number)) << number.toStdString();
  }
}

struct FollowCase {
  const char* name;
  int startAt;   // scroll bar value set first
  int action;    // a key, or 0 for a mouse click on row `clickRow`
  int clickRow;
  int expected;  // the scroll bar's value afterwards
};

std::ostream& operator<<(std::ostream& os, const FollowCase& c) { return os << c.name; }

class ScrollBarFollows : public UmpcAuditTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(ScrollBarFollows, TheSelectedRow) {
  const FollowCase& c = GetParam();
  OpenBuilding("ZNT_A.MDB", NumberedRooms(30));
  UMPC_Audit list;
  list.show();
  // This also moves the selection, so a key starts from that row: from 10, Up leads to 9.
  list.VScroll1->setValue(c.startAt);
  // No key used here has the code 0, so 0 is free to mean a click.
  if (c.action == 0) {
    ClickRow(list.ListView7, c.clickRow);
  } else {
    Key(list.ListView7, c.action);
  }
  EXPECT_EQ(list.VScroll1->value(), c.expected);
  // The rooms are numbered without gaps and sorted, so position 9 is room R09 and one expected
  // number serves both checks.
  EXPECT_EQ(Selected(*list.ListView7), QString("R%1").arg(c.expected, 2, 10, QChar('0')));
}

INSTANTIATE_TEST_SUITE_P(Cases, ScrollBarFollows,
                         ::testing::Values(FollowCase{"click_third_row", 1, 0, 3, 3},
                                           FollowCase{"key_down", 1, Qt::Key_Down, 0, 2},
                                           FollowCase{"key_up", 10, Qt::Key_Up, 0, 9},
                                           FollowCase{"key_end", 1, Qt::Key_End, 0, 30},
                                           FollowCase{"key_home", 20, Qt::Key_Home, 0, 1}));

TEST_F(UmpcAuditTest, ScrollBarSelectsTheWholeNumberNotALongerOne) {
  // Sorted descending, "100" stands before "10": the third row, "10", must
  // be the one selected, not the first row that begins with its number.
  OpenBuilding("ZNT_A.MDB", {{"10", "A", "T"}, {"100", "B", "T"}, {"2", "C", "T"}});
  UMPC_Audit list;
  // The list starts ascending, so one click turns it. Numbers compare as text, which puts "2"
  // before "100" when descending.
  list.ListView7_ColumnClick(0);
  ASSERT_EQ(Column(*list.ListView7, 0), QStringList({"2", "100", "10"}));
  list.VScroll1->setValue(3);
  EXPECT_EQ(Selected(*list.ListView7), "10");
}

// ---------------------------------------------------------------------------
// Header sorting

struct SortCase {
  const char* name;
  std::vector<int> clicks;  // columns clicked, in order
  QStringList numbers;      // the order of the rows afterwards
};

std::ostream& operator<<(std::ostream& os, const SortCase& c) { return os << c.name; }

class HeaderSort : public UmpcAuditTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(HeaderSort, TurnsTheOrderAndKeepsTheSelectedRoom) {
  const SortCase& c = GetParam();
  // Each column gives another order, and mixed case would show up in two of them. Descending by
  // name is Zed, Mid, alpha and by type T3, T2, t1; with case counted, "alpha" and "t1" would come
  // first.
  OpenBuilding("ZNT_A.MDB", {{"a1", "Zed", "T2"}, {"B2", "alpha", "t1"}, {"C3", "Mid", "T3"}});
  UMPC_Audit list;
  list.show();
  list.VScroll1->setValue(2);  // "B2"
  for (int column : c.clicks) list.ListView7_ColumnClick(column);
  EXPECT_EQ(Column(*list.ListView7, 0), c.numbers);
  // The selection stays with the room, not with the position: sorted by name descending, B2 moves
  // from the second row to the third.
  EXPECT_EQ(Selected(*list.ListView7), "B2");
}

// There is one direction for all columns, and each click turns it. In order_turns_across_columns
// the first click sorts numbers descending, so the second sorts names ascending: alpha, Mid, Zed,
// which is B2, C3, a1.
INSTANTIATE_TEST_SUITE_P(Cases, HeaderSort,
                         ::testing::Values(SortCase{"number_first_click_descending", {0}, {"C3", "B2", "a1"}},
                                           SortCase{"number_second_click_ascending", {0, 0}, {"a1", "B2", "C3"}},
                                           SortCase{"name_descending", {1}, {"a1", "C3", "B2"}},
                                           SortCase{"order_turns_across_columns", {0, 1}, {"B2", "C3", "a1"}},
                                           SortCase{"type_descending", {2}, {"C3", "a1", "B2"}}));

TEST_F(UmpcAuditTest, HeaderClickFromTheHeaderItself) {
  OpenBuilding("ZNT_A.MDB", {{"a1", "X", "T"}, {"B2", "Y", "T"}});
  UMPC_Audit list;
  // The other tests call the handler themselves; this one emits the header's own signal and so
  // checks that the two are connected.
  emit list.ListView7->header()->sectionClicked(0);
  EXPECT_EQ(Column(*list.ListView7, 0), QStringList({"B2", "a1"}));
}

// ---------------------------------------------------------------------------
// Buttons

TEST_F(UmpcAuditTest, AuditNotesTheSelectedRoomAndCloseOnlyHides) {
  OpenBuilding("ZNT_A.MDB", NumberedRooms(5));
  UMPC_Audit list;
  list.show();
  list.VScroll1->setValue(4);
  // Audit records the room for ChosenRoom() and leaves both the window and the selection as they
  // are.
  list.Command21->click();
  EXPECT_EQ(list.ChosenRoom(), "R04");
  EXPECT_TRUE(list.isVisible());
  EXPECT_EQ(Selected(*list.ListView7), "R04");
  list.Command23->click();
  EXPECT_FALSE(list.isVisible());
  // Closing only hides the window, so its rows are still there to be shown again.
  EXPECT_EQ(list.ListView7->topLevelItemCount(), 5);
}

// ---------------------------------------------------------------------------
// From the main window

TEST_F(UmpcAuditTest, LaunchedListIsFilledOnceAndTheTabKeepsThePageInFront) {
  OpenBuilding("ZNT_A.MDB", {{"A1", "FIRST", "T"}});
  Audit_Main main;
  std::vector<UMPC_Audit*> windows;
  std::vector<QStringList> rows;
  Ui().OnModal("UMPC_Audit", [&](QWidget& window) {
    // The cast gives null for a window of another type; a null and an empty list are then
    // recorded. The rows are copied at each showing, since the list could change before the
    // checks.
    auto* list = dynamic_cast<UMPC_Audit*>(&window);
    windows.push_back(list);
    rows.push_back(list ? Column(*list->ListView7, 0) : QStringList());
    return 0;
  });
  main.TabStrip1->SelectTab(6);
  // The first launch, by the button. It sets UmpcModeLaunched, which the later return to this tab
  // depends on.
  main.Umpc->Command22->click();
  EXPECT_EQ(UmpcModeLaunched, FlagOn);

  // Another building is opened meanwhile; the list keeps its first rooms.
  OpenBuilding("ZNT_B.MDB", {{"B1", "OTHER", "T"}, {"B2", "OTHER", "T"}});
  main.TabStrip1->SelectTab(4);
  // Once launched, selecting tab 6 shows the list again without the button. That makes the second
  // entry in windows.
  main.TabStrip1->SelectTab(6);

  ASSERT_EQ(windows.size(), 2u);
  // The same window object is shown both times, which is why the rooms of ZNT_B.MDB do not appear.
  EXPECT_EQ(windows[0], windows[1]);
  EXPECT_EQ(rows[0], QStringList({"A1"}));
  EXPECT_EQ(rows[1], QStringList({"A1"}));
  // Tab 6 was selected last, yet page 4 stays current: after the launch the tab only shows the
  // list and goes back to the page that was in front.
  EXPECT_EQ(CurrentMainPage, 4);
  EXPECT_EQ(main.TabStrip1->SelectedTab(), 4);
  EXPECT_EQ(main.FrontPage(), main.Graphs);
  EXPECT_FALSE(main.TabStrip1->isHidden());
}

}  // namespace
