// The Palm page's scheme list and the recent activity of the chosen handheld
// user, filled from the sample building.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QTreeWidget>

#include "audits/audits_page.h"
#include "database/building_announcer.h"
#include "database/building_db.h"
#include "fixtures/started_program.h"
#include "handheld/activity_log.h"
#include "handheld/palm_page.h"
#include "handheld/send/prepare_tables.h"
#include "program/main_state.h"

namespace {

// Each test runs against a started program with the building database open, so the
// database::Tbl... objects and the form's pages can be used directly. SchemeEntries returns the
// scheme list's full texts in list order, so comparing them checks order and padding together.
class PalmPageTest : public fixtures::StartedProgramTest {
 protected:
  // The base SetUp runs first because the folders come from that fixture. Inside the class,
  // ProgramFolder() and DataFolder() are the fixture's functions, while the program:: names are
  // the globals they are copied into. The globals are all set before the form is reached and the
  // database opened.
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    program::ProgramFolder = ProgramFolder();
    program::DataFolder = DataFolder();
    program::CurrentDatabaseFile = QStringLiteral("ZNT_SAMPLE.MDB");
    program::RequiredDatabaseVersion = QStringLiteral("1.6.2");
    Form();
    database::OpenBuildingDatabase();
  }
  QStringList SchemeEntries() {
    QStringList entries;
    for (int i = 0; i < Form().Palm->Combo3->count(); ++i) entries << Form().Palm->Combo3->itemText(i);
    return entries;
  }
};

struct SchemeCase {
  const char* name;
  const char* remembered;
  const char* chosen;  // the entry chosen and the number remembered afterwards
};

class SchemeComboTest : public PalmPageTest, public ::testing::WithParamInterface<SchemeCase> {};

TEST_P(SchemeComboTest, ListsSchemesInKeyOrderAndChoosesTheRememberedOne) {
  // The leftover entry shows that loading replaces the list: the comparison below is exact, so an
  // entry that survived would fail it.
  Form().Palm->Combo3->addItem("left from before");
  // LoadSchemeCombo both reads and writes this number. It looks for the remembered scheme and
  // stores the one it ends up choosing, so "GONE" goes in and "QUICK" comes out.
  program::SelectedSchemeNumber = QString::fromUtf8(GetParam().remembered);
  Form().Palm->LoadSchemeCombo();
  EXPECT_EQ(SchemeEntries(), QStringList({"QUICK    (QUICK CHECK)", "STD      (STANDARD)"}));
  // The scheme number fills the first eight characters of an entry, padded with spaces. "STD
  // (STANDARD)" is cut to "STD     " and trimmed to "STD".
  EXPECT_EQ(Form().Palm->Combo3->currentText().left(8).trimmed(), QString::fromUtf8(GetParam().chosen));
  EXPECT_EQ(program::SelectedSchemeNumber, QString::fromUtf8(GetParam().chosen));
}

// The last argument turns each case's name into the test's suffix. GoogleTest accepts only
// letters, digits and underscores there and needs the names to be unique, hence names such as
// unknownFallsBackToFirst.
INSTANTIATE_TEST_SUITE_P(Cases, SchemeComboTest,
                         ::testing::Values(SchemeCase{"remembered", "STD", "STD"},
                                           SchemeCase{"unknownFallsBackToFirst", "GONE", "QUICK"},
                                           SchemeCase{"noneRemembered", "", "QUICK"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PalmPageTest, ASchemeWithoutDescriptionIsLeftOut) {
  {
    // Seek searches the index selected at the time, so SetIndex has to come first. The NoMatch
    // check stops the test before Edit could work on a row that was not found.
    database::TblSchemeNames->SetIndex("PrimaryKey");
    database::TblSchemeNames->Seek("=", {dao::Variant("STD")});
    ASSERT_FALSE(database::TblSchemeNames->NoMatch());
    database::TblSchemeNames->Edit();
    database::TblSchemeNames->Set("Description", dao::Variant());
    database::TblSchemeNames->Update();
  }
  // The remembered scheme is the very one that lost its description, so this also checks that the
  // choice falls back to the first entry still listed and that the number is rewritten to match.
  program::SelectedSchemeNumber = "STD";
  Form().Palm->LoadSchemeCombo();
  EXPECT_EQ(SchemeEntries(), QStringList({"QUICK    (QUICK CHECK)"}));
  EXPECT_EQ(program::SelectedSchemeNumber, QStringLiteral("QUICK"));
}

// The counters are the expected texts of the first column, in the order shown. The user must also
// be among the names the test adds to List1, as an unknown name ends up selecting nobody.
struct ActivityCase {
  const char* name;
  const char* user;  // "" selects nobody
  QStringList counters;
};

class ActivityTest : public PalmPageTest, public ::testing::WithParamInterface<ActivityCase> {};

TEST_P(ActivityTest, ListsTheChosenUsersRows) {
  Form().Palm->List1->addItems({"HANDHELD1", "HANDHELD2", "NOBODY"});
  // The planted row must be gone in each case, including the two that expect an empty list. This
  // tells a list that was emptied from one that was never touched.
  Form().Palm->ListView2->addTopLevelItem(new QTreeWidgetItem(QStringList{"stale"}));
  const QString user = QString::fromUtf8(GetParam().user);
  const auto found = Form().Palm->List1->findItems(user, Qt::MatchExactly);
  // Row -1 means no current item. The caption is then expected to be "Recent Activity for " with
  // nothing after it.
  Form().Palm->List1->setCurrentRow(user.isEmpty() || found.isEmpty() ? -1 : Form().Palm->List1->row(found.first()));
  // The call is made directly because setting row -1 when no row is current changes nothing, and
  // Qt then sends no signal that could refresh the list.
  Form().Palm->ShowPalmActivity();
  EXPECT_EQ(Form().Palm->Label12->text(), "Recent Activity for " + user);
  QStringList counters;
  for (int i = 0; i < Form().Palm->ListView2->topLevelItemCount(); ++i) counters << Form().Palm->ListView2->topLevelItem(i)->text(0);
  EXPECT_EQ(counters, GetParam().counters);
}

// The sample data holds three activity rows: 0000001 and 0000002 belong to HANDHELD1, 0000003 to
// HANDHELD2. Tests further down rely on these counts too.
INSTANTIATE_TEST_SUITE_P(Users, ActivityTest,
                         ::testing::Values(ActivityCase{"twoRows", "HANDHELD1", {"0000001", "0000002"}},
                                           ActivityCase{"oneRow", "HANDHELD2", {"0000003"}},
                                           ActivityCase{"noRows", "NOBODY", {}},
                                           ActivityCase{"noSelection", "", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PalmPageTest, TheActivityRowCarriesItsColumns) {
  // HANDHELD2 has a single activity row, so the top item is certain to be the one whose columns
  // are checked.
  Form().Palm->List1->addItem("HANDHELD2");
  Form().Palm->List1->setCurrentRow(0);
  Form().Palm->List1_Click();
  ASSERT_EQ(Form().Palm->ListView2->topLevelItemCount(), 1);
  const QTreeWidgetItem* row = Form().Palm->ListView2->topLevelItem(0);
  EXPECT_EQ(row->text(1), QStringLiteral("2024-04-08"));
  EXPECT_EQ(row->text(2), QStringLiteral("3:30 pm"));
  EXPECT_EQ(row->text(3), QStringLiteral("Retrieved 2 audits"));
}

TEST_F(PalmPageTest, TheActivityListHasItsColumnsAndTheChosenRoomsAreSortedAsText) {
  EXPECT_EQ(Form().Palm->ListView2->headerItem()->text(3), QStringLiteral("Activity"));
  handheld::SetChosenRooms({"B2", "a1", "A3"});
  // The order follows character codes, in which capitals come before small letters: "A3", "B2",
  // "a1". A sort that ignored case would put "a1" first.
  EXPECT_EQ(handheld::List5, (QStringList{"A3", "B2", "a1"}));
}

// The activity list is announced by its caption as the caption stands for
// the user chosen now, also once the window's captions have been tied.
TEST_F(PalmPageTest, TheActivityListIsNamedForTheUserChosenNow) {
  handheld::PalmPage& palm = *Form().Palm;
  palm.List1->addItems({"HANDHELD1", "HANDHELD2"});
  Form().show();
  // The second pass is the one that matters: a name fixed when the captions were tied would still
  // say HANDHELD1 once row 1 is current.
  for (int row : {0, 1}) {
    palm.List1->setCurrentRow(row);
    const QString expected = "Recent Activity for " + palm.List1->item(row)->text();
    ASSERT_EQ(palm.Label12->text(), expected);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(palm.ListView2);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->text(QAccessible::Name).toStdString(), expected.toStdString());
  }
}

// A long activity is read whole in its row on screen: the column ends inside
// the list, its text wraps there and the row is as tall as the wrapped text;
// the tool tip still holds the whole text.
TEST_F(PalmPageTest, ALongActivityIsShownWholeInItsRow) {
  const QString longest = QStringLiteral(
      "No audits retrieved (3 audits of rooms the building lacks), 12 room changes saved, 4 audits already exist.");
  // The new row is filed under the user named in this global, which is why HANDHELD2 lists two
  // rows below instead of one. It is cleared afterwards so that the name does not linger.
  program::FormMessage2 = QStringLiteral("HANDHELD2");
  ASSERT_TRUE(handheld::AppendPalmActivity(longest));
  program::FormMessage2.clear();
  handheld::PalmPage& palm = *Form().Palm;
  palm.List1->addItems({"HANDHELD1", "HANDHELD2"});
  Form().show();
  palm.List1->setCurrentRow(1);
  // Pending layout and resize events have to run before any positions are read, or the sizes
  // measured below could be out of date.
  QCoreApplication::processEvents();
  QTreeWidget* list = palm.ListView2;
  ASSERT_EQ(list->topLevelItemCount(), 2);
  const QHeaderView* header = list->header();
  // The left edge of the last column plus its width gives its right edge. If that lay beyond the
  // viewport, the text could only be read by scrolling sideways.
  EXPECT_LE(header->sectionPosition(3) + header->sectionSize(3), list->viewport()->width());
  // The room the cell leaves its text: its width less the text margins.
  const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = list->topLevelItem(i);
    const QString text = row->text(3);
    const QRect cell = list->visualRect(list->model()->index(i, 3));
    // The height of 10000 is merely ample, so that the width alone decides where the text wraps. A
    // cell 300 wide with a margin of 3 leaves 294 for the text.
    const QRect wrapped = list->fontMetrics().boundingRect(QRect(0, 0, cell.width() - 2 * margin, 10000),
                                                           Qt::TextWordWrap, text);
    EXPECT_GE(cell.height(), wrapped.height()) << text.toStdString();
    // Wrapping happens only between words, so a single word wider than the column would show up
    // here as a rectangle wider than the room allowed.
    EXPECT_LE(wrapped.width(), cell.width() - 2 * margin) << text.toStdString();
    EXPECT_EQ(row->toolTip(3), text);
  }
  // The long one takes more than one line.
  const QRect longCell = list->visualRect(list->model()->index(1, 3));
  EXPECT_GE(longCell.height(), 2 * list->fontMetrics().height());
  EXPECT_EQ(list->topLevelItem(1)->text(3), longest);
}

TEST_F(PalmPageTest, ChoosingAUserWithTheKeyboardShowsTheirActivity) {
  Form().Palm->List1->addItems({"HANDHELD1", "HANDHELD2"});
  Form().Palm->List1->setCurrentRow(0);
  Form().Palm->List1->setFocus();
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  // sendEvent hands the key to the list and returns once it is handled, so the results can be
  // checked at once. No click handler is called here: the change of current row alone has to
  // refresh the page.
  QApplication::sendEvent(Form().Palm->List1, &down);
  ASSERT_EQ(Form().Palm->List1->currentItem()->text(), QStringLiteral("HANDHELD2"));
  EXPECT_EQ(Form().Palm->Label12->text(), QStringLiteral("Recent Activity for HANDHELD2"));
  ASSERT_EQ(Form().Palm->ListView2->topLevelItemCount(), 1);
  EXPECT_EQ(Form().Palm->ListView2->topLevelItem(0)->text(0), QStringLiteral("0000003"));
}

// A user chosen through the accessibility interface, which selects the row
// and leaves the current row where it was, is the user whose activity is
// shown and to whom a transfer goes.
TEST_F(PalmPageTest, AUserSelectedThroughTheAccessibilityInterfaceIsTheChosenOne) {
  handheld::PalmPage& palm = *Form().Palm;
  palm.List1->addItems({"HANDHELD1", "HANDHELD2"});
  palm.List1->setCurrentRow(0);
  ASSERT_EQ(palm.Label12->text(), QStringLiteral("Recent Activity for HANDHELD1"));
  // Selecting through the selection model does not move the current row by itself. The page has to
  // bring it along, or currentItem would still be HANDHELD1 below.
  palm.List1->selectionModel()->select(palm.List1->model()->index(1, 0), QItemSelectionModel::ClearAndSelect);
  // The transfers take the user of the current row.
  ASSERT_NE(palm.List1->currentItem(), nullptr);
  EXPECT_EQ(palm.List1->currentItem()->text().toStdString(), "HANDHELD2");
  EXPECT_EQ(palm.Label12->text().toStdString(), "Recent Activity for HANDHELD2");
  ASSERT_EQ(palm.ListView2->topLevelItemCount(), 1);
  EXPECT_EQ(palm.ListView2->topLevelItem(0)->text(0), QStringLiteral("0000003"));
}

// Counts the activity rows of one user, or of everybody when the user is empty. It reads through
// the program's own table object, so it changes that table's index and leaves its position at the
// end.
int ActivityRows(const QString& user) {
  int rows = 0;
  auto& activity = *database::TblActivityPalm;
  activity.SetIndex("PalmUserID");
  // An empty table has no first record to move to, so it is answered before MoveFirst.
  if (activity.RecordCount() == 0) return 0;
  for (activity.MoveFirst(); !activity.IsEOF(); activity.MoveNext()) {
    if (user.isEmpty() || activity.Get("PalmUserID").toString() == user) ++rows;
  }
  return rows;
}

struct ClearCase {
  const char* name;
  int item;           // 0 current user, 1 all users
  const char* user;   // the selected user, "" for none
  int handheld1Left;  // rows of HANDHELD1 afterwards
  int handheld2Left;
};

class ClearActivityTest : public PalmPageTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearActivityTest, DeletesTheChosenRowsAndEmptiesTheList) {
  Form().Palm->List1->addItems({"HANDHELD1", "HANDHELD2"});
  const QString user = QString::fromUtf8(GetParam().user);
  const auto found = Form().Palm->List1->findItems(user, Qt::MatchExactly);
  // No entry matches an empty name, so the case without a user ends at row -1 here without a test
  // of its own.
  Form().Palm->List1->setCurrentRow(found.isEmpty() ? -1 : Form().Palm->List1->row(found.first()));
  Form().Palm->ShowPalmActivity();
  // The caption is kept from before the clearing because it must stay the same: the rows go, but
  // the chosen user does not.
  const QString caption = Form().Palm->Label12->text();
  Form().CLEARPALMACTITIVY[GetParam().item]->trigger();
  EXPECT_EQ(Form().Palm->ListView2->topLevelItemCount(), 0);
  EXPECT_EQ(Form().Palm->Label12->text(), caption);
  EXPECT_EQ(ActivityRows("HANDHELD1"), GetParam().handheld1Left);
  EXPECT_EQ(ActivityRows("HANDHELD2"), GetParam().handheld2Left);
}

// With no user selected, the current-user item deletes nothing, so 2 and 1 rows remain although
// the list on screen is empty. The all-users item ignores the selection: HANDHELD2 is chosen, yet
// HANDHELD1's rows go as well.
INSTANTIATE_TEST_SUITE_P(Cases, ClearActivityTest,
                         ::testing::Values(ClearCase{"currentUser", 0, "HANDHELD1", 0, 1},
                                           ClearCase{"noUserSelected", 0, "", 2, 1},
                                           ClearCase{"allUsers", 1, "HANDHELD2", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PalmPageTest, ColumnClicksSortAsTextDescendingFirstThenFlipAndKeepTheSelection) {
  QTreeWidget* list = Form().Palm->ListView2;
  for (const char* action : {"b second", "A first", "c third"}) {
    auto* row = new QTreeWidgetItem(list);
    // Creating the item with the list as its parent has already added it, so the count includes
    // the new row and the numbers run from 0000001 to 0000003.
    row->setText(0, "000000" + QString::number(list->topLevelItemCount()));
    row->setText(3, QString::fromUtf8(action));
  }
  list->setCurrentItem(list->topLevelItem(1));  // "0000002", "A first"
  auto column = [list](int c) {
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(c);
    return texts;
  };
  Form().Palm->ListView2_ColumnClick(3);
  EXPECT_EQ(column(3), QStringList({"c third", "b second", "A first"}));
  // The selection has to follow the item and not its position: "0000002" moves from the second
  // place to the last in this sort and is still current.
  EXPECT_EQ(list->currentItem()->text(0), QStringLiteral("0000002"));
  Form().Palm->ListView2_ColumnClick(3);
  EXPECT_EQ(column(3), QStringList({"A first", "b second", "c third"}));
  // The order flips whichever column is clicked.
  Form().Palm->ListView2_ColumnClick(0);
  // This is the third click in all, so the order is descending again even though column 0 is
  // clicked for the first time.
  EXPECT_EQ(column(0), QStringList({"0000003", "0000002", "0000001"}));
  EXPECT_EQ(list->currentItem()->text(0), QStringLiteral("0000002"));
}

}  // namespace

namespace {

// A send, a retrieve or an import announces what it changed; each page
// refreshes the part it shows and leaves the others as they are.
struct DataChangeCase {
  const char* name;
  database::DataChanges changes;
  // True in these three fields means that the stale entry planted in that list must be gone after
  // the announcement; false means that it must still be there.
  bool activityListedAgain;
  bool schemesLoadedAgain;
  bool auditsListedAgain;
};

class DataChangeTest : public PalmPageTest, public ::testing::WithParamInterface<DataChangeCase> {};

TEST_P(DataChangeTest, EachPageRefreshesWhatTheAnnouncementNames) {
  handheld::PalmPage& palm = *Form().Palm;
  audits::AuditsPage& page = *Form().Audits;
  palm.List1->addItems({"HANDHELD1"});
  // Choosing the user refreshes the activity list by itself, so the stale row is planted only
  // after this. Planted earlier, it would vanish before the announcement.
  palm.List1->setCurrentRow(0);
  palm.ListView2->clear();
  palm.ListView2->addTopLevelItem(new QTreeWidgetItem(QStringList{"stale"}));
  palm.Combo3->clear();
  palm.Combo3->addItem("left from before");
  // The audits page lists by this room number, and the refreshed list must start with a row for
  // 101.
  page.Text1->setText("101");
  page.ListView1->clear();
  page.ListView1->addTopLevelItem(new QTreeWidgetItem(QStringList{"stale"}));

  database::AnnounceDataChanged(GetParam().changes);

  // The list counts as untouched only if the planted row is its sole row. The count is tested
  // first, so an empty list is never asked for its first item.
  const bool activityStale = palm.ListView2->topLevelItemCount() == 1 && palm.ListView2->topLevelItem(0)->text(0) == "stale";
  EXPECT_EQ(!activityStale, GetParam().activityListedAgain);
  if (GetParam().activityListedAgain) {
    EXPECT_EQ(palm.ListView2->topLevelItemCount(), 2);
  }
  // findText gives -1 when no entry matches, so a negative result means that the leftover entry
  // was cleared away.
  EXPECT_EQ(palm.Combo3->findText("left from before") < 0, GetParam().schemesLoadedAgain);
  const bool auditsStale = page.ListView1->topLevelItemCount() == 1 && page.ListView1->topLevelItem(0)->text(0) == "stale";
  EXPECT_EQ(!auditsStale, GetParam().auditsListedAgain);
  if (GetParam().auditsListedAgain) {
    ASSERT_GT(page.ListView1->topLevelItemCount(), 0);
    EXPECT_EQ(page.ListView1->topLevelItem(0)->text(0), "101");
  }
}

// Changes are flags joined with |, so a retrieve can name activity and audits in one announcement.
// The failed retrieve names audits alone, and the activity list must then keep its stale row.
INSTANTIATE_TEST_SUITE_P(
    Changes, DataChangeTest,
    ::testing::Values(DataChangeCase{"send", database::DataChange::HandheldActivity, true, false, false},
                      DataChangeCase{"retrieve", database::DataChange::HandheldActivity | database::DataChange::Audits,
                                     true, false, true},
                      DataChangeCase{"failedRetrieve", database::DataChange::Audits, false, false, true},
                      DataChangeCase{"import", database::DataChange::Schemes, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
