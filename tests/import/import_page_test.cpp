// The Import page's controls and its drive, folder and file lists.
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>

#include "import/import_fixture.h"
#include "mainwindow/audit_main.h"
#include "mainwindow/setup_page.h"
#include "support/file_permissions.h"

namespace {

using importtest::ImportTest;

// Option2 is indexed by sort field number, with 0 for none. Buttons 1 and 2 exist but must be both
// disabled and hidden, so the building number can only go into field 3, field 4 or nowhere.
TEST_F(ImportTest, ThePageOffersTheSortFieldsThreeAndFour) {
  EXPECT_EQ(Page().Label16[0]->text(), "Import an existing Tidalon Version 6.02 or higher database");
  EXPECT_EQ(Page().Label16[1]->text(), "Select a sort field to place the building number");
  EXPECT_EQ(Page().Label15->text(), "Import Database:");
  EXPECT_EQ(Page().Label20->text(), "Importing database(s), please wait...");
  // isHidden reads the widget's own flag, so it tells the truth though the window is not shown;
  // isVisible would need each parent to be shown too.
  EXPECT_TRUE(Page().Label20->isHidden());
  EXPECT_TRUE(Page().ProgressBar1->isHidden());
  const std::tuple<int, const char*, bool> options[] = {
      {0, "none", true}, {1, "1", false}, {2, "2", false}, {3, "3", true}, {4, "4", true}};
  for (const auto& [index, caption, offered] : options) {
    QRadioButton* option = Page().Option2[index];
    EXPECT_EQ(option->text(), caption);
    EXPECT_EQ(option->isEnabled(), offered) << index;
    EXPECT_EQ(!option->isHidden(), offered) << index;
  }
  EXPECT_TRUE(Page().Option2[4]->isChecked()) << "chosen when the window loads";
  // The value follows the checked button: 4 at the start, then 0 once "none" is checked.
  EXPECT_EQ(Page().BuildingNumberSortField(), 4);
  Page().Option2[0]->setChecked(true);
  EXPECT_EQ(Page().BuildingNumberSortField(), 0);
  EXPECT_EQ(Page().File2->selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(ImportTest, TheFolderListShowsItsSourcesAndAnUnreadableFolderChangesNothing) {
  Write("RQV_1.mdb", Source());
  Write("rqv_2.MDB", Source());
  // This empty file has the right extension but no RQV_ at the start of its name. The count of 2
  // below holds only if the list leaves it out.
  QFile other(Sources() + "ZNT_OTHER.MDB");
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.close();
  // Made before SetPath, so that the folder list has an entry for it to double-click.
  const QString locked = Sources() + "locked";
  ASSERT_TRUE(QDir().mkpath(locked));
  // The start-up's folder is shown, not only the folders below it.
  EXPECT_FALSE(Page().FolderBox->text().isEmpty());
  EXPECT_EQ(Page().FolderBox->text(), Page().Dir2->Path());
  EXPECT_TRUE(Page().FolderBox->isReadOnly());
  Page().Dir2->SetPath(Sources());
  // Path() has no slash at its end while Sources() has one, hence the added "/".
  EXPECT_EQ(Page().File2->Path() + "/", Sources()) << "the folder's change lists its files";
  EXPECT_EQ(Page().FolderBox->text() + "/", Sources()) << "and shows the folder";
  ASSERT_EQ(Page().File2->count(), 2);
  // Prefix and extension match in either case, and the name is shown as it is written on disk.
  EXPECT_EQ(Page().File2->item(0)->text(), "RQV_1.mdb");
  EXPECT_EQ(Page().File2->item(1)->text(), "rqv_2.MDB");

  // Mode 0 takes away the right to list the folder. Root would list it all the same, so the checks
  // below count only when the bind object reports ok.
  ASSERT_EQ(chmod(locked.toLocal8Bit().constData(), 0), 0);
  {
    testsupport::PermissionsBind bind;
    ASSERT_TRUE(bind.ok()) << bind.error().toStdString();
    const QList<QListWidgetItem*> entries = Page().Dir2->findItems("locked", Qt::MatchExactly);
    ASSERT_EQ(entries.size(), 1);
    // Taken before the double-click, to show that the failed change neither empties nor refills
    // the folder list.
    const int folders = Page().Dir2->count();
    // Emitting the signal runs the connected handler without a mouse event.
    emit Page().Dir2->itemDoubleClicked(entries.first());
    EXPECT_EQ(Page().Dir2->Path() + "/", Sources());
    EXPECT_EQ(Page().Dir2->count(), folders);
    EXPECT_EQ(Page().File2->count(), 2);
    EXPECT_EQ(Page().FolderBox->text() + "/", Sources());
  }
  // A folder of mode 0 cannot be listed, which a recursive removal of the temporary tree would
  // need.
  ASSERT_EQ(chmod(locked.toLocal8Bit().constData(), 0755), 0);
  // Up by "..": the folder above is shown.
  const QList<QListWidgetItem*> up = Page().Dir2->findItems("..", Qt::MatchExactly);
  ASSERT_EQ(up.size(), 1);
  emit Page().Dir2->itemDoubleClicked(up.first());
  EXPECT_EQ(Page().FolderBox->text() + "/", TempRoot());
  EXPECT_EQ(Page().File2->Path(), Page().FolderBox->text());
}

// The file the focus marks as it enters the list (which a screen reader
// hears as the one at hand) is the chosen one, which "Import" takes: it
// answered "NO DATABASE SELECTED" until Space chose it. A file chosen before
// stays the only one chosen.
TEST_F(ImportTest, TheFileTheFocusMarksIsTheOneChosen) {
  Write("RQV_1.mdb", Source());
  Write("RQV_2.mdb", Source());
  Page().File2->SetPath(Sources());
  ASSERT_EQ(Page().File2->count(), 2);
  // Tab 5 brings the Setup page to the front and sub-tab 3 the Import page; a list on a page that
  // is not shown could not take the focus.
  Form().TabStrip1->SelectTab(5);
  Form().TabStrip2->SelectTab(3);
  Form().show();
  // hasFocus is true only inside the active window, and processEvents delivers the pending show
  // and activation events first.
  QApplication::setActiveWindow(&Form());
  QApplication::processEvents();
  ASSERT_TRUE(Page().File2->isVisible());
  // Nothing may be chosen yet, or the selection found after setFocus would prove nothing.
  ASSERT_TRUE(Page().File2->selectedItems().isEmpty());
  Page().File2->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(Page().File2->hasFocus());
  EXPECT_EQ(Page().File2->currentRow(), 0);
  ASSERT_EQ(Page().File2->selectedItems().size(), 1);
  EXPECT_EQ(Page().File2->selectedItems().first()->text(), "RQV_1.mdb");

  // The focus has to leave the list first, since setFocus on a widget that already has it sends no
  // new focus event. setSelected does not itself move the current row, so row 1 is chosen while
  // the mark can still be on row 0.
  Page().Command10->setFocus(Qt::TabFocusReason);
  Page().File2->clearSelection();
  Page().File2->item(1)->setSelected(true);
  Page().File2->setFocus(Qt::BacktabFocusReason);
  ASSERT_EQ(Page().File2->selectedItems().size(), 1);
  EXPECT_EQ(Page().File2->selectedItems().first()->text(), "RQV_2.mdb");
}

// The page's controls and the run's label and bar overlap nothing, and the
// sub-tab strips lying over the frame's top cover none of them.
TEST_F(ImportTest, ControlsDoNotOverlap) {
  mainwindow::SetupPage* setup = Form().Setup;
  // The strip and the page's controls have different parents, so their rectangles are all brought
  // into the Setup page's coordinates before they are compared.
  const QRect strip(Form().TabStrip2->mapTo(setup, QPoint(0, 0)), Form().TabStrip2->size());
  std::vector<std::pair<QString, QRect>> placed;
  for (QWidget* w : Page().findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (w->isHidden()) continue;
    placed.emplace_back(w->objectName(), QRect(w->mapTo(setup, QPoint(0, 0)), w->size()));
    EXPECT_FALSE(placed.back().second.intersects(strip)) << w->objectName().toStdString();
  }
  // Both are hidden until an import runs, so the loop's isHidden test would pass them over; they
  // are added by hand.
  placed.emplace_back("Label20", Page().Label20->geometry());
  placed.emplace_back("ProgressBar1", Page().ProgressBar1->geometry());
  // The Setup page's own controls above the sub-pages.
  const std::vector<QWidget*> subPages = setup->SubPages();
  // The sub-pages are left out because they lie in the same place by design, and the Import page's
  // controls are already in the list.
  for (QWidget* w : setup->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (w->isHidden() || w == Page().Label20 || w == Page().ProgressBar1) continue;
    if (std::find(subPages.begin(), subPages.end(), w) != subPages.end()) continue;
    // Only controls that end at or above the page's top edge count: with the page at y 100, one at
    // y 80 with height 20 is taken, with height 21 not.
    if (w->y() + w->height() <= Page().y()) placed.emplace_back(w->objectName(), w->geometry());
  }
  for (size_t i = 0; i < placed.size(); ++i) {
    // Starting at i + 1 compares each pair once and no control with itself. Rectangles that only
    // touch do not intersect.
    for (size_t j = i + 1; j < placed.size(); ++j) {
      EXPECT_FALSE(placed[i].second.intersects(placed[j].second))
          << placed[i].first.toStdString() << " and " << placed[j].first.toStdString();
    }
  }
}

}  // namespace
