// The random selection window's check lists from the keyboard: Space on a
// line's check box does what a click on it does.
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QCoreApplication>
#include <QTest>

#include "room_range_fixture.h"
#include "support/announcements.h"

namespace {

using namespace randomroomstest;
using randomrooms::GroupPercentTotal;
using randomrooms::RoomRange;
using Strings = std::vector<std::string>;

class RoomKeysTest : public RoomRangeTest {
 protected:
  QTreeWidget* Percentages() { return Window().ListView2[0]; }
  QString Selected(int line) { return Percentages()->topLevelItem(line)->text(RoomRange::PercentSelectedColumn); }
  // The results page for one room of R1, R2 and R3, its lines all unchecked.
  QTreeWidget* ResultsForOneRoomUnchecked() {
    for (const char* room : {"R1", "R2", "R3"}) Room(room);
    EXPECT_TRUE(Continue());
    Number("1");
    Window().Command2_Click();
    EXPECT_FALSE(Window().Frame4->isHidden());
    QTreeWidget* list = Window().ListView1;
    for (int i = 0; i < list->topLevelItemCount(); ++i) list->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    return list;
  }
};

TEST_F(RoomKeysTest, SpaceUncheckingAPercentageLineTakesItsPercentageOutOfTheTotal) {
  for (const char* type : {"A", "B", "C"}) {
    Code(0, type);
    Room(type, type);
  }
  ASSERT_TRUE(Continue());
  QTreeWidget* list = Percentages();
  list->setCurrentItem(list->topLevelItem(1));
  Window().rpmenu2_Click(6);
  ASSERT_EQ(Selected(1), "060");
  ASSERT_EQ(GroupPercentTotal[0], 60);

  QTest::keyClick(list, Qt::Key_Space);
  EXPECT_EQ(CheckedLines(list), Strings{});
  EXPECT_EQ(Selected(1), "");
  EXPECT_EQ(GroupPercentTotal[0], 0);
  // Checked again by Space it holds no percentage until one is chosen.
  QTest::keyClick(list, Qt::Key_Space);
  EXPECT_EQ(CheckedLines(list), Strings{"B"});
  EXPECT_EQ(GroupPercentTotal[0], 0);
  EXPECT_TRUE(program::FormMessage.isEmpty());
}

TEST_F(RoomKeysTest, SpaceCheckingOneRoomTooManyIsRefusedAsAClickIs) {
  QTreeWidget* list = ResultsForOneRoomUnchecked();
  ASSERT_FALSE(Window().Frame4->isHidden());
  list->setCurrentItem(list->topLevelItem(0));
  QTest::keyClick(list, Qt::Key_Space);
  ASSERT_EQ(CheckedLines(list).size(), 1u);

  QTest::keyClick(list, Qt::Key_Down);
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("TOO MANY ROOMS SELECTED"));
  QTest::keyClick(list, Qt::Key_Space);
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).text, "Please select up to a total of 1 rooms only.");
  EXPECT_EQ(CheckedLines(list), (Strings{list->topLevelItem(0)->text(0).toStdString()}));
}

TEST_F(RoomKeysTest, ContinueLeavesTheFocusInTheHowManyPagesBoxInUse) {
  for (const char* room : {"R1", "R2", "R3"}) Room(room);
  RoomRange& w = Window();
  w.show();
  QApplication::setActiveWindow(&w);
  // Continue from the keyboard: the focus stands on the button as the page turns.
  w.Command1->setFocus();
  ASSERT_TRUE(Continue());
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  EXPECT_TRUE(focused->isVisible()) << focused->objectName().toStdString();
  EXPECT_EQ(focused, w.Text1[1]) << focused->objectName().toStdString();
  // With "Number of rooms" chosen, that box has it after Back and Continue.
  Number("2");
  w.Command3_Click();
  ASSERT_FALSE(w.Frame3->isHidden());
  w.Command1->setFocus();
  ASSERT_TRUE(Continue());
  focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  EXPECT_TRUE(focused->isVisible()) << focused->objectName().toStdString();
  EXPECT_TRUE(focused->isEnabled()) << focused->objectName().toStdString();
  EXPECT_EQ(focused, w.Text1[0]) << focused->objectName().toStdString();
}

TEST_F(RoomKeysTest, TheHowManyPagesContinueLeavesTheFocusOnTheResultsList) {
  for (const char* room : {"R1", "R2", "R3"}) Room(room);
  RoomRange& w = Window();
  w.show();
  QApplication::setActiveWindow(&w);
  ASSERT_TRUE(Continue());
  Number("2");
  // Continue from the keyboard: the focus stands on the button as the page turns.
  w.Command2->setFocus();
  w.Command2_Click();
  ASSERT_FALSE(w.Frame4->isHidden());
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  EXPECT_TRUE(focused->isVisible()) << focused->objectName().toStdString();
  EXPECT_EQ(focused, w.ListView1) << focused->objectName().toStdString();
}

// Through the accessibility tree a line says it can be ticked, and Toggle
// ticks it as Space does, refused as a click is.
TEST_F(RoomKeysTest, ToggleThroughTheTreeTicksALineAsSpaceDoes) {
  QTreeWidget* list = ResultsForOneRoomUnchecked();
  ASSERT_FALSE(Window().Frame4->isHidden());
  // The list lays its rows out once shown, as it is when assistive technology reads it.
  Window().show();
  QCoreApplication::processEvents();
  QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(list)->tableInterface();
  ASSERT_NE(table, nullptr);
  auto toggle = [&](int row) {
    QAccessibleInterface* line = table->cellAt(row, 0);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->state().checkable);
    line->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCoreApplication::processEvents();
  };
  testsupport::Announcements heard;
  toggle(0);
  EXPECT_EQ(CheckedLines(list), (Strings{list->topLevelItem(0)->text(0).toStdString()}));
  EXPECT_TRUE(table->cellAt(0, 0)->state().checked);
  // The tick is told on the line that speaks for the row.
  EXPECT_EQ(heard.CheckedChanges(), QStringList{table->cellAt(0, 0)->text(QAccessible::Name)});
  heard.Clear();
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("TOO MANY ROOMS SELECTED"));
  toggle(1);
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).text, "Please select up to a total of 1 rooms only.");
  EXPECT_EQ(CheckedLines(list), (Strings{list->topLevelItem(0)->text(0).toStdString()}));
  EXPECT_TRUE(heard.CheckedChanges().isEmpty()) << "a refused tick, turned back, was told";
}

}  // namespace
