// The results window of a retrieve: its rows and logs, the sort, the log box
// behind a row, the button and the layout.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include "controls/xp_button.h"
#include "handheld/retrieve/palm_saved_audits.h"
#include "kit/page_layout.h"
#include "support/layout_check.h"
#include "support/znt_test.h"

namespace {

using handheld::PalmSavedAudits;

// Every test works on the window that SavedAuditsWindow() returns: Fill() or the test puts rows
// and logs in, the click handlers or Qt events are triggered, and the list, boxes and button are
// read back. A row and its log are tied only by the box number kept in the row's ColTextBox
// column, because a sort moves rows but not boxes. Rows are therefore looked up by their text once
// their position may have changed.
class SavedAuditsTest : public testsupport::ZntTest {
 protected:
  PalmSavedAudits& Window() { return handheld::SavedAuditsWindow(); }
  // name, saved, skipped, log line
  void Fill() {
    // The saved counts are chosen so that text order and number order differ: 9, 10, 2 sort as
    // text to 10, 2, 9, but as numbers to 2, 9, 10. Filling in this order gives EAST box 1, SAMPLE
    // box 2 and WEST box 3.
    const struct {
      const char* name;
      int saved;
      int skipped;
    } rows[] = {{"EAST", 9, 0}, {"SAMPLE", 10, 2}, {"WEST", 2, 1}};
    for (const auto& row : rows) {
      // ResultsRow() returns the box number, not a list position, and the same number addresses
      // the counts and the log below.
      const int box = Window().ResultsRow(row.name);
      Window().AddToCount(box, PalmSavedAudits::ColSaved, row.saved);
      Window().AddToCount(box, PalmSavedAudits::ColSkipped, row.skipped);
      Window().AppendLog(box, QStringLiteral("log of ") + row.name);
    }
  }
  // Reads the column from top to bottom as displayed, so the result also shows the current sort
  // order.
  QStringList Column(int column) {
    QStringList texts;
    for (int i = 0; i < Window().ListView1->topLevelItemCount(); ++i) {
      texts << Window().ListView1->topLevelItem(i)->text(column);
    }
    return texts;
  }
  void Select(const QString& name) {
    for (int i = 0; i < Window().ListView1->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = Window().ListView1->topLevelItem(i);
      if (item->text(0) == name) {
        // Current item and selected state are separate in a QTreeWidget, and the tests check both,
        // so both are set. An unknown name changes nothing.
        Window().ListView1->setCurrentItem(item);
        item->setSelected(true);
      }
    }
  }
  // The control in front of the shared rectangle.
  QWidget* InFront() {
    // isVisible() needs the window itself to be shown, so without a show() before it the result is
    // nullptr.
    if (Window().ListView1->isVisible()) return Window().ListView1;
    // Box numbers start at 1, so entry 0 is passed over.
    for (size_t i = 1; i < Window().Text1.size(); ++i) {
      if (Window().Text1[i]->isVisible()) return Window().Text1[i];
    }
    return nullptr;
  }
};

TEST_F(SavedAuditsTest, ADatabaseKeepsOneRowAndItsCountsAddUp) {
  EXPECT_EQ(Window().ResultsRow("SAMPLE"), 1);
  EXPECT_EQ(Window().ResultsRow("EAST"), 2);
  // Asking again for a known name returns its old number and adds no third row.
  EXPECT_EQ(Window().ResultsRow("SAMPLE"), 1);
  Window().AddToCount(1, PalmSavedAudits::ColSaved, 2);
  Window().AddToCount(1, PalmSavedAudits::ColSaved, 1);
  Window().AppendLog(1, "first");
  Window().AppendLog(1, "second");
  EXPECT_EQ(Column(0), QStringList({"SAMPLE", "EAST"}));
  // The two additions give 2 + 1 = 3, and a row that was never counted shows 0, not an empty cell.
  EXPECT_EQ(Column(1), QStringList({"3", "0"}));
  EXPECT_EQ(Column(3), QStringList({"1", "2"}));
  // LogText() keeps the CR LF line ends, while the text box hands back the same lines with a plain
  // LF.
  EXPECT_EQ(Window().LogText(1), "first\r\nsecond\r\n");
  EXPECT_EQ(Window().Text1[1]->toPlainText(), "first\nsecond\n");  // the box shows the lines
  // The box number column has no width, yet its text stays readable to the code that looks up the
  // log.
  EXPECT_EQ(Window().ListView1->columnWidth(3), 0);
  // A log put back (a building rolled back) goes on from what was put back.
  Window().SetLogText(1, "first\r\n");
  Window().AppendLog(1, "third");
  EXPECT_EQ(Window().LogText(1), "first\r\nthird\r\n");
  EXPECT_EQ(Window().Text1[1]->toPlainText(), "first\nthird\n");
}

// Through the accessibility tree a row is read with its counts, and the
// column that only numbers the row's log box is left out.
TEST_F(SavedAuditsTest, TheTreeReadsARowWithItsCountsAndLeavesOutTheBoxNumber) {
  Fill();
  Window().show();
  QCoreApplication::processEvents();
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(Window().ListView1);
  ASSERT_NE(list, nullptr);
  QAccessibleTableInterface* table = list->tableInterface();
  ASSERT_NE(table, nullptr);
  int sample = -1;
  for (int i = 0; i < Window().ListView1->topLevelItemCount(); ++i)
    if (Window().ListView1->topLevelItem(i)->text(0) == "SAMPLE") sample = i;
  ASSERT_GE(sample, 0);
  // The name of the row's first cell joins database, saved and skipped. The last 2 is the skipped
  // count; SAMPLE's box number is also 2 and would show up as a fourth part.
  EXPECT_EQ(table->cellAt(sample, PalmSavedAudits::ColDatabase)->text(QAccessible::Name), "SAMPLE, 10, 2");
  // The cell still exists, so the column indexes stay valid, and it is only marked invisible.
  EXPECT_TRUE(table->cellAt(sample, PalmSavedAudits::ColTextBox)->state().invisible);
  EXPECT_FALSE(table->cellAt(sample, PalmSavedAudits::ColSaved)->state().invisible);
  // The column headings come first among the list's children, so a column index picks its heading.
  // The role check below confirms that.
  QAccessibleInterface* heading = list->child(PalmSavedAudits::ColTextBox);
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->role(), QAccessible::ColumnHeader);
  EXPECT_TRUE(heading->state().invisible);
  Window().hide();
}

// Assistive technology opens a row's log by the row's Press, as Enter does.
TEST_F(SavedAuditsTest, PressOnARowShowsItsLogAsEnterDoes) {
  Fill();
  Window().show();
  QCoreApplication::processEvents();
  QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(Window().ListView1)->tableInterface();
  ASSERT_NE(table, nullptr);
  int west = -1;
  for (int i = 0; i < Window().ListView1->topLevelItemCount(); ++i)
    if (Window().ListView1->topLevelItem(i)->text(0) == "WEST") west = i;
  ASSERT_GE(west, 0);
  // The action is taken from a count cell, not from the name, to show that Press works from
  // another cell of the row.
  QAccessibleActionInterface* row = table->cellAt(west, PalmSavedAudits::ColSaved)->actionInterface();
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(row->actionNames().contains(QAccessibleActionInterface::pressAction()));
  row->doAction(QAccessibleActionInterface::pressAction());
  QCoreApplication::processEvents();
  // The box is found through the row's own number and not its position; WEST was filled third, so
  // this is box 3.
  const int box = Window().ListView1->topLevelItem(west)->text(PalmSavedAudits::ColTextBox).toInt();
  ASSERT_EQ(InFront(), Window().Text1[static_cast<size_t>(box)]);
  EXPECT_EQ(Window().Text1[static_cast<size_t>(box)]->toPlainText().trimmed(), "log of WEST");
  EXPECT_EQ(Window().SkinButton1->Caption(), "Back");
  // With a log in front this click only returns to the list, so the window still has to be hidden
  // separately.
  Window().SkinButton1_Click();
  Window().hide();
}

TEST_F(SavedAuditsTest, ColumnClicksAlternateTheDirectionAndSortAsText) {
  Fill();
  Select("WEST");
  // Compared by character, "10" comes before "2" and "2" before "9". WEST moves from the third row
  // to the second and must stay the current one.
  Window().ListView1_ColumnClick(PalmSavedAudits::ColSaved);
  EXPECT_EQ(Column(1), QStringList({"10", "2", "9"}));  // as text, ascending
  EXPECT_EQ(Window().ListView1->currentItem()->text(0), "WEST");
  // The direction turns with each click, whichever column is clicked, so this first click on
  // another column already sorts descending.
  Window().ListView1_ColumnClick(PalmSavedAudits::ColSkipped);
  EXPECT_EQ(Column(2), QStringList({"2", "1", "0"}));  // the next click sorts descending
  EXPECT_EQ(Window().ListView1->currentItem()->text(0), "WEST");
  EXPECT_TRUE(Window().ListView1->currentItem()->isSelected());
}

TEST_F(SavedAuditsTest, ASortWithoutSelectionOnlySorts) {
  Fill();
  Window().ListView1->setCurrentItem(nullptr);
  Window().ListView1_ColumnClick(PalmSavedAudits::ColDatabase);
  // The first click sorts ascending, which for the names is the order they were filled in. What
  // matters is that the sort selects no row of its own accord.
  EXPECT_EQ(Column(0), QStringList({"EAST", "SAMPLE", "WEST"}));
  EXPECT_TRUE(Window().ListView1->selectedItems().isEmpty());
}

TEST_F(SavedAuditsTest, ADoubleClickAfterSortingShowsThatDatabasesLogAndBackReturns) {
  Fill();
  Window().show();
  Window().ListView1_ColumnClick(PalmSavedAudits::ColSaved);
  Window().ListView1_ColumnClick(PalmSavedAudits::ColSaved);  // descending: 9, 2, 10
  Window().ListView1->setCurrentItem(Window().ListView1->topLevelItem(0));
  Window().ListView1->topLevelItem(0)->setSelected(true);
  // Descending as text puts "9" on top, so the first row is EAST, whose log is in box 1.
  ASSERT_EQ(Window().ListView1->currentItem()->text(0), "EAST");
  Window().ListView1_DblClick();
  EXPECT_EQ(Window().SkinButton1->Caption(), "Back");
  ASSERT_EQ(InFront(), Window().Text1[1]);
  EXPECT_EQ(Window().Text1[1]->toPlainText().trimmed(), "log of EAST");

  // One key would insert and the other would delete; the log must withstand both.
  QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
  QApplication::sendEvent(Window().Text1[1], &key);
  QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, "\b");
  QApplication::sendEvent(Window().Text1[1], &back);
  EXPECT_EQ(Window().Text1[1]->toPlainText().trimmed(), "log of EAST");

  // The button has two meanings: as "Back" it exchanges the log for the list and leaves the window
  // open, and only as "Finished" does it close the window.
  Window().SkinButton1_Click();
  EXPECT_EQ(Window().SkinButton1->Caption(), "Finished");
  EXPECT_EQ(InFront(), Window().ListView1);
  EXPECT_TRUE(Window().isVisible());
  Window().SkinButton1_Click();
  EXPECT_FALSE(Window().isVisible());
}

TEST_F(SavedAuditsTest, EnterOnTheListPressesFinishedAndALogBoxKeepsIt) {
  Fill();
  Window().show();
  EXPECT_TRUE(Window().SkinButton1->DisplayAsDefault());
  Select("SAMPLE");
  Window().ListView1_DblClick();
  // SAMPLE was filled second, so its log is box 2.
  ASSERT_EQ(InFront(), Window().Text1[2]);
  // Enter in a log box is discarded like every typed key: the log stays.
  QKeyEvent enterInLog(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QApplication::sendEvent(Window().Text1[2], &enterInLog);
  EXPECT_TRUE(Window().isVisible());
  EXPECT_EQ(Window().SkinButton1->Caption(), "Back");

  Window().SkinButton1_Click();
  ASSERT_EQ(InFront(), Window().ListView1);
  // The list without a current row passes Enter on to the window, which
  // presses "Finished" (Enter on a row shows its log).
  Window().ListView1->setCurrentItem(nullptr);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QApplication::sendEvent(Window().ListView1, &enter);
  EXPECT_FALSE(Window().isVisible());
  // The dialog ends as accepted, which merely hiding it would not bring about.
  EXPECT_EQ(Window().result(), QDialog::Accepted);
}

TEST_F(SavedAuditsTest, ADoubleClickWithoutSelectionBringsNoBoxForward) {
  Fill();
  Window().show();
  Window().ListView1->setCurrentItem(nullptr);
  Window().ListView1_DblClick();
  // Without a current row there is no box number to follow, so the list stays in front.
  EXPECT_EQ(InFront(), Window().ListView1);
}

TEST_F(SavedAuditsTest, TheWindowIsLaidOutAsDrawn) {
  Fill();
  EXPECT_EQ(Window().windowTitle(), "Palm data activity");
  EXPECT_EQ(Window().size(), QSize(kit::Px(6360), kit::Px(3990)));
  EXPECT_EQ(Window().Frame1->geometry(), QRect(kit::Px(120), kit::Px(120), kit::Px(6015),
                                               kit::Px(3135)));
  // Each box covers exactly the list's rectangle, so showing a log in place of the list moves
  // nothing else in the window.
  for (size_t i = 1; i < Window().Text1.size(); ++i) {
    EXPECT_EQ(Window().Text1[i]->geometry(), Window().ListView1->geometry());
  }
  // Entry 0 and the boxes 1 to 20.
  EXPECT_EQ(Window().Text1.size(), 21u);
  EXPECT_GE(Window().SkinButton1->geometry().top(), Window().Frame1->geometry().bottom());
  Window().show();
  QApplication::processEvents();
  // The window ends a margin below its button as wide as the one above the
  // list (there stood an empty band of about 55 px).
  EXPECT_EQ(Window().height() - Window().SkinButton1->geometry().bottom() - 1, Window().Frame1->geometry().top())
      << "the band under the button";
  const QStringList faults = testsupport::LayoutFaults(Window());
  EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
  EXPECT_EQ(Window().SkinButton1->Caption(), "Finished");
  EXPECT_EQ(InFront(), Window().ListView1);
  const QImage grab = Window().grab().toImage();
  ASSERT_FALSE(grab.isNull());
  // The button's area is drawn: not all one colour.
  const QRect button = Window().SkinButton1->geometry();
  // The reference pixel lies two rows below the middle of the button's top edge. One pixel of
  // another colour along the middle row is enough, and the scan stops there.
  const QRgb corner = grab.pixel(button.center().x(), button.top() + 2);
  bool differs = false;
  for (int x = button.left(); x <= button.right() && !differs; ++x) {
    if (grab.pixel(x, button.center().y()) != corner) differs = true;
  }
  EXPECT_TRUE(differs);
}

}  // namespace
