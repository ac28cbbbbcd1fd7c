// The building-selection dialog of a group send: the list of the data
// folder's buildings, the remembered ticks, sorting, the scheme menu and the
// send list it writes.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QTreeWidget>

#include "database/building_db.h"
#include "handheld/palm_load_database.h"
#include "handheld/prepare_tables.h"
#include "kit/text_sort_item.h"
#include "program/main_state.h"
#include "send_fixture.h"
#include "support/znt_test.h"

namespace {

using namespace handheldtest;
using handheld::Palm_Load_Database;
using handheld::PalmDatabaseList;

// The data folder holds two buildings that the dialog lists, ZNT_B2.MDB and ZNT_SAMPLE.MDB, and
// two files it must pass over: ZNT_B3.MDB, which has no schemes, and ZNT_JUNK.MDB, a copy of a
// handheld file. ZNT_SAMPLE.MDB is also the current building, the one the program itself has open.
class PalmLoadDatabaseTest : public testsupport::ZntTest {
 protected:
  void SetUp() override {
    testsupport::ZntTest::SetUp();
    PrepareSendFolders(ProgramFolder(), DataFolder());
    EmptyTable(DataFolder() + "ZNT_B3.MDB", QStringLiteral("Scheme Names"));
    QFile::copy(handheld::HandheldFilePath(handheld::KxMainFile), DataFolder() + "ZNT_JUNK.MDB");
    ChangeDatabase(DataFolder() + "ZNT_B2.MDB", [](dao::Database& db) {
      auto rs = db.OpenTable("Building Info");
      rs->MoveFirst();
      // A DAO record takes new values only between Edit and Update, and without Update the change
      // is lost. ACME gives the two listed buildings different customers, so sorting by that
      // column has a known result.
      rs->Edit();
      rs->Set("Customer Name", dao::Variant("ACME"));
      rs->Update();
    });
    database::OpenBuildingDatabase();
  }
  // Runs a new dialog through loading and activation, in that order, and hands it to the caller.
  // Tests that open a second one check what outlives a window: the settings file and the sort
  // direction.
  std::unique_ptr<Palm_Load_Database> Open() {
    auto w = std::make_unique<Palm_Load_Database>();
    w->Form_Load();
    w->Form_Activate();
    return w;
  }
  // Each row: building, customer, scheme, database and "x" when ticked.
  static QStringList Rows(const Palm_Load_Database& w) {
    // A ticked row reads "EAST WING|NORTHFIELD COLLEGE|QUICK|ZNT_SAMPLE.MDB|x" and an unticked one
    // ends in a bare bar, so filtering the list for "|x" counts the ticks.
    QStringList rows;
    for (int i = 0; i < w.List1->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* r = w.List1->topLevelItem(i);
      rows << QStringList({r->text(0), r->text(1), r->text(2), r->text(3),
                           r->checkState(0) == Qt::Checked ? "x" : ""})
                  .join('|');
    }
    return rows;
  }
  // The row number is the position in the list as it now stands, so it means another building once
  // the list has been sorted.
  static void Tick(Palm_Load_Database& w, int row, bool on = true) {
    w.List1->topLevelItem(row)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
  }
  // The file that remembers the ticks, with one database name on each line.
  QString Settings() const { return DataFolder() + "palm_group_load.cfg"; }
};

TEST_F(PalmLoadDatabaseTest, ListsTheReadableBuildingsThatHaveASchemeInTheOrderFound) {
  // The lock files the preparation of the folder left behind.
  QFile::remove(DataFolder() + "ZNT_B2.MDB.lck");
  QFile::remove(DataFolder() + "ZNT_B3.MDB.lck");
  auto w = Open();
  EXPECT_EQ(Rows(*w), QStringList({"BUILDING TWO|ACME|STD|ZNT_B2.MDB|",
                                   "EAST WING|NORTHFIELD COLLEGE|QUICK|ZNT_SAMPLE.MDB|"}));
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Select database(s) to send to Palm Pilot"));
  EXPECT_FALSE(w->SkinButton1->isHidden());
  // The database name is hidden from the user but stays in the row, where it identifies the
  // building for the settings file and the send list.
  EXPECT_TRUE(w->List1->isColumnHidden(3));
  // The other databases were only read: no lock file is left beside them.
  EXPECT_FALSE(QFile::exists(DataFolder() + "ZNT_B2.MDB.lck"));
  EXPECT_FALSE(QFile::exists(DataFolder() + "ZNT_B3.MDB.lck"));
}

TEST_F(PalmLoadDatabaseTest, TheCurrentBuildingWithoutSchemesIsNotListed) {
  EmptyTable(DataFolder() + "ZNT_SAMPLE.MDB", QStringLiteral("Scheme Names"));
  auto w = Open();
  EXPECT_EQ(Rows(*w), QStringList({"BUILDING TWO|ACME|STD|ZNT_B2.MDB|"}));
}

TEST_F(PalmLoadDatabaseTest, RemembersTheTicksThroughTheSettingsFile) {
  // The lower-case name must still find its row, and the name of a database that is not in the
  // folder must do no harm.
  fixtures::WriteLines(Settings(), {"znt_sample.mdb", "ZNT_GONE.MDB"});
  auto w = Open();
  EXPECT_EQ(Rows(*w), QStringList({"BUILDING TWO|ACME|STD|ZNT_B2.MDB|",
                                   "EAST WING|NORTHFIELD COLLEGE|QUICK|ZNT_SAMPLE.MDB|x"}));
  // The last line matched nothing: no row is selected.
  EXPECT_TRUE(w->List1->selectedItems().isEmpty());
  Tick(*w, 0);
  // This button saves the ticks without sending. The file is written anew from the rows, so
  // ZNT_GONE.MDB drops out, the names take the list's spelling, and the send list stays empty.
  w->SkinButton3_Click();
  EXPECT_EQ(fixtures::ReadLines(Settings()), QStringList({"ZNT_B2.MDB", "ZNT_SAMPLE.MDB"}));
  EXPECT_TRUE(PalmDatabaseList[1][0].isEmpty());

  auto again = Open();
  EXPECT_EQ(Rows(*again).filter("|x").size(), 2);
  // The last line matched: its row is selected.
  ASSERT_EQ(again->List1->selectedItems().size(), 1);
  EXPECT_EQ(again->List1->selectedItems()[0]->text(3), QStringLiteral("ZNT_SAMPLE.MDB"));
}

TEST_F(PalmLoadDatabaseTest, AllTicksEveryRowOrUnticksThemAll) {
  auto w = Open();
  w->SkinButton2_Click();
  EXPECT_EQ(Rows(*w).filter("|x").size(), 2);
  Tick(*w, 1, false);
  // One of the two rows is still ticked here, and the click clears it instead of completing the
  // selection.
  w->SkinButton2_Click();
  EXPECT_EQ(Rows(*w).filter("|x").size(), 0);
  // Either form of highlight on the first row is accepted, selected or merely current.
  EXPECT_TRUE(w->List1->topLevelItem(0)->isSelected() || w->List1->currentItem() == w->List1->topLevelItem(0));
}

TEST_F(PalmLoadDatabaseTest, HeadingClicksSortAscendingThenDescendingAcrossShowings) {
  auto w = Open();
  w->SkinButton2_Click();
  w->List1_ColumnClick(1);  // customer: ACME, NORTHFIELD COLLEGE
  EXPECT_EQ(w->List1->topLevelItem(0)->text(3), QStringLiteral("ZNT_B2.MDB"));
  // The send list and the settings file take the rows in the order shown, so sorting also decides
  // the order of sending.
  w->SkinButton1_Click();
  EXPECT_EQ(PalmDatabaseList[1][0], QStringLiteral("ZNT_B2.MDB"));
  EXPECT_EQ(PalmDatabaseList[2][0], QStringLiteral("ZNT_SAMPLE.MDB"));
  EXPECT_EQ(fixtures::ReadLines(Settings()), QStringList({"ZNT_B2.MDB", "ZNT_SAMPLE.MDB"}));

  // The direction is kept for the next showing: its first click sorts
  // descending.
  handheld::ClearSendList();
  auto again = Open();
  // Nothing is ticked by hand this time; the ticks come back from the settings file written by the
  // first send.
  again->List1_ColumnClick(1);
  again->SkinButton1_Click();
  EXPECT_EQ(PalmDatabaseList[1][0], QStringLiteral("ZNT_SAMPLE.MDB"));
  EXPECT_EQ(PalmDatabaseList[2][0], QStringLiteral("ZNT_B2.MDB"));
}

TEST_F(PalmLoadDatabaseTest, HeadingsSortTextWithoutRegardToCase) {
  auto w = Open();
  for (const char* name : {"beta", "Alpha", "GAMMA"}) {
    // The list given to the constructor takes the row in and owns it, so the test does not delete
    // it.
    auto* row = new kit::TextSortItem(w->List1);
    row->setText(0, name);
  }
  w->List1_ColumnClick(0);
  QStringList order;
  for (int i = 0; i < w->List1->topLevelItemCount(); ++i) order << w->List1->topLevelItem(i)->text(0);
  // Ordered by character code, "beta" would come last, after "GAMMA", because capitals sort before
  // small letters.
  EXPECT_EQ(order, QStringList({"Alpha", "beta", "BUILDING TWO", "EAST WING", "GAMMA"}));
}

TEST_F(PalmLoadDatabaseTest, SendWritesTheTickedRowsAndLeavesTheRestOfTheList) {
  auto w = Open();
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT LOAD DATABASE(S)"));
  // With nothing ticked the send is refused as a whole: neither the send list nor the settings
  // file is written.
  w->SkinButton1_Click();
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).text, QStringLiteral("Please select at least one database."));
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).icon, ui::Icon::Warning);
  EXPECT_TRUE(PalmDatabaseList[1][0].isEmpty());
  EXPECT_FALSE(QFile::exists(Settings()));

  w->SkinButton2_Click();
  w->SkinButton1_Click();
  EXPECT_EQ(PalmDatabaseList[1], (handheld::SendListRow{"ZNT_B2.MDB", "STD"}));
  EXPECT_EQ(PalmDatabaseList[2], (handheld::SendListRow{"ZNT_SAMPLE.MDB", "QUICK"}));
  // Rows are filled from 1 upwards, and the first empty name marks the end of the list.
  EXPECT_TRUE(PalmDatabaseList[3][0].isEmpty());
  EXPECT_EQ(handheld::CountSendList(), 2);
}

TEST_F(PalmLoadDatabaseTest, MoreThanAThousandTickedRowsAreRefused) {
  auto w = Open();
  // These thousand rows and the tick on row 0 make 1001, one more than is allowed. Their databases
  // need not exist, since the refusal comes from the number of ticks.
  for (int i = 0; i < 1000; ++i) {
    auto* row = new kit::TextSortItem(w->List1);
    row->setText(3, QStringLiteral("ZNT_%1.MDB").arg(i));
    row->setCheckState(0, Qt::Checked);
  }
  Tick(*w, 0);
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT LOAD DATABASE(S)"));
  w->SkinButton1_Click();
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).text,
            QStringLiteral("Please select no more than 1000 databases."));
  // The list is not cut down to the first thousand; nothing of it is written.
  EXPECT_TRUE(PalmDatabaseList[1][0].isEmpty());
  EXPECT_TRUE(PalmDatabaseList[2][0].isEmpty());
}

TEST_F(PalmLoadDatabaseTest, TheSchemeMenuListsEveryScheme) {
  ChangeDatabase(DataFolder() + "ZNT_B2.MDB", [](dao::Database& db) {
    auto rs = db.OpenTable("Scheme Names");
    for (int i = 1; i <= 11; ++i) {
      rs->AddNew();
      // The number is padded to two digits, so the schemes run from S01 to S11.
      rs->Set("Scheme Number", dao::Variant(QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0'))));
      rs->Set("Description", dao::Variant("EXTRA"));
      rs->Update();
    }
  });
  auto w = Open();
  // Without a selected row there is no menu.
  EXPECT_FALSE(w->FillSchemeMenu());

  w->List1->topLevelItem(0)->setSelected(true);  // ZNT_B2.MDB
  ASSERT_TRUE(w->FillSchemeMenu());
  QStringList shown;
  // Entries that the current building does not need stay in SELSCH but are hidden, so only visible
  // ones are counted. The star marks the checked one.
  for (QAction* entry : w->SELSCH) {
    if (entry->isVisible()) shown << entry->text() + (entry->isChecked() ? "*" : "");
  }
  // The building's own two schemes and the eleven added ones make 13, which puts STD at index 0
  // and S11 at index 12.
  ASSERT_EQ(shown.size(), 13);
  EXPECT_EQ(shown[0], QStringLiteral("STD*"));
  EXPECT_EQ(shown[12], QStringLiteral("S11"));

  // The index is the entry's place in SELSCH. The choice is written into the scheme column of the
  // selected row, and the next filling of the menu takes its check mark from there.
  w->SELSCH_Click(12);
  EXPECT_EQ(Rows(*w), QStringList({"BUILDING TWO|ACME|S11|ZNT_B2.MDB|",
                                   "EAST WING|NORTHFIELD COLLEGE|QUICK|ZNT_SAMPLE.MDB|"}));
  ASSERT_TRUE(w->FillSchemeMenu());
  EXPECT_TRUE(w->SELSCH[12]->isChecked());
  EXPECT_FALSE(w->SELSCH[0]->isChecked());

  // The current database's schemes come from its open table.
  w->List1->topLevelItem(0)->setSelected(false);
  w->List1->topLevelItem(1)->setSelected(true);
  ASSERT_TRUE(w->FillSchemeMenu());
  EXPECT_EQ(w->SELSCH[0]->text(), QStringLiteral("QUICK"));
  EXPECT_EQ(w->SELSCH[1]->text(), QStringLiteral("STD"));
  // This entry was visible for the building with thirteen schemes, so refilling must also hide
  // what the shorter list leaves over.
  EXPECT_FALSE(w->SELSCH[2]->isVisible());
}

TEST_F(PalmLoadDatabaseTest, NoMenuWhenTheRowsDatabaseCannotBeOpened) {
  auto w = Open();
  // The file goes after the dialog has listed it, so its row remains while the database behind it
  // can no longer be opened.
  ASSERT_TRUE(QFile::remove(DataFolder() + "ZNT_B2.MDB"));
  w->List1->topLevelItem(0)->setSelected(true);
  EXPECT_FALSE(w->FillSchemeMenu());
  for (QAction* entry : w->SELSCH) EXPECT_TRUE(entry->text().isEmpty());
  // The window goes on: the row can still be sent.
  Tick(*w, 0);
  // The send takes the name from the row, so it still goes through with the file gone.
  w->SkinButton1_Click();
  EXPECT_EQ(PalmDatabaseList[1][0], QStringLiteral("ZNT_B2.MDB"));
}

}  // namespace
