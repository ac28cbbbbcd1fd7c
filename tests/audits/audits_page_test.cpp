// The Audits and Audit Detail pages on the started program with the sample
// building: the lists, the search boxes and their lookups, the arrows and
// their menu, the detail view, and the pages as drawn.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTreeWidget>

#include <ostream>
#include <string>
#include <vector>

#include "audits/audit_detail_page.h"
#include "audits/audits_page.h"
#include "common/lookup_box.h"
#include "database/building_db.h"
#include "database/records.h"
#include "fixtures/started_program.h"
#include "graphs/graphs_page.h"
#include "mainwindow/setup_page.h"
#include "platform/files/files.h"
#include "program/main_state.h"
#include "support/damaged_file.h"

namespace {

using audits::AuditDetailPage;
using audits::AuditsPage;
using program::FormMessage;

// The tests drive the pages through the same handlers the window calls and compare what the
// widgets then show. Enter runs a search, Rows, Prompts and Boxes turn the result into plain text,
// and AnswerLookup plays the user in the lookup box. Nothing is read from the database to check a
// list; the expected rows are those of the sample building.
class AuditsPageTest : public fixtures::StartedProgramTest {
 protected:
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    // A default-constructed QLocale is a copy of the current default, so it has to be taken before
    // setDefault.
    savedLocale_ = QLocale();
    // The expected texts hold English month names and decimal points. The locale is set before the
    // program starts, so the pages are built under it as well.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_FALSE(Start().has_value());
  }
  void TearDown() override {
    QLocale::setDefault(savedLocale_);
    fixtures::StartedProgramTest::TearDown();
  }
  AuditsPage& Page() { return *Form().Audits; }
  AuditDetailPage& Detail() { return *Form().AuditDetail; }

  // Types `text` into a box and presses Enter.
  void Enter(QLineEdit* box, const QString& text) {
    // setText sends no key, so the search starts only with the handler call below. The handler is
    // chosen by comparing the box's address.
    box->setText(text);
    int key = 13;
    if (box == Page().Text1) Page().Text1_KeyPress(key);
    if (box == Page().Text5) Page().Text5_KeyPress(key);
    if (box == Page().Text6) Page().Text6_KeyPress(key);
    // A handler that has dealt with Enter sets the key to 0. A box other than these three would
    // leave it at 13 and fail here.
    EXPECT_EQ(key, 0) << "Enter reaches the box";
  }
  // The list's rows as "room date time score".
  std::vector<std::string> Rows() {
    // Columns 3 to 6 hold the sort fields and are left out; column 7 is the score.
    std::vector<std::string> rows;
    QTreeWidget* list = Page().ListView1;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = list->topLevelItem(i);
      rows.push_back((item->text(0) + " " + item->text(1) + " " + item->text(2) + " " + item->text(7)).toStdString());
    }
    return rows;
  }
  // The prompt list's rows as "code weight score".
  std::vector<std::string> Prompts() {
    // Column 1, the prompt's name, is left out. The strings follow the order of the list, so a
    // comparison checks the order too.
    std::vector<std::string> rows;
    QTreeWidget* list = Detail().ListView3;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = list->topLevelItem(i);
      rows.push_back((item->text(0) + " " + item->text(2) + " " + item->text(3)).toStdString());
    }
    return rows;
  }
  // Answers the next lookup with `answer` ("" cancels), keeping the request.
  void AnswerLookup(const QString& answer) {
    // The answer is captured by value because the callback runs later, when the lookup opens. The
    // request is copied before slot 2 is overwritten: that slot carries the start value in and the
    // choice out. A result of 0 cancels and 1 accepts.
    Ui().OnModal(QStringLiteral("New_SelectionBox_Database"), [this, answer](QWidget&) {
      request_ = common::LookupRequest;
      formMessageDuring_ = FormMessage;
      common::LookupRequest[2] = answer;
      return answer.isEmpty() ? 0 : 1;
    });
  }
  // The order is room, room name, date, month, sort value and its description; the expected lists
  // in the tests follow it.
  QStringList Boxes() {
    return {Page().Text1->text(), Page().Label1->text(), Page().Text5->text(),
            Page().Label7->text(), Page().Text6->text(), Page().Label21->text()};
  }
  // The click handler works on the current row, so the row is made current first.
  void SelectRow(int row) {
    Page().ListView1->setCurrentItem(Page().ListView1->topLevelItem(row));
    Page().ListView1_Click();
  }

  // The request as it stood while the lookup was open. The tests read slot 1 as the query or
  // table, 2 as the start value and 5 as the caption.
  std::array<QString, 11> request_;
  QString formMessageDuring_;

 private:
  QLocale savedLocale_;
};

// ---- The audit list

TEST_F(AuditsPageTest, ARoomListsItsAuditsColouredWithTheCountLine) {
  Enter(Page().Text1, "101");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"101 2024-03-04 09:15 am 76.00", "101 2024-04-08 02:30 pm 96.00"}));
  // Below the lowest passing room score of 80: red and bold, every cell.
  const QTreeWidgetItem* failing = Page().ListView1->topLevelItem(0);
  const QTreeWidgetItem* passing = Page().ListView1->topLevelItem(1);
  // Checks all eight columns, since colour and font are set per cell. 76 is below 80 and red; 96
  // is not and stays black.
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(failing->foreground(c).color(), QColor(255, 0, 0)) << c;
    EXPECT_TRUE(failing->font(c).bold()) << c;
    EXPECT_EQ(passing->foreground(c).color(), QColor(0, 0, 0)) << c;
    EXPECT_FALSE(passing->font(c).bold()) << c;
  }
  EXPECT_EQ(passing->text(3), "1");
  EXPECT_EQ(passing->text(6), "Z1");
  // (76 + 96) / 2 = 86.
  EXPECT_EQ(Page().Label17->text(), "2 inspections listed with an average score of 86. ");
  EXPECT_EQ(Page().Label1->text(), "RECEPTION");
  EXPECT_EQ(Form().Audits->LastSearchMode, "ROOM");
  // The first row is selected and shown in detail.
  EXPECT_EQ(Page().ListView1->currentItem(), failing);
  // Filling the list also loads the first audit on the detail page, without a click.
  EXPECT_EQ(Detail().CurrentAuditID->text(), "1");
}

TEST_F(AuditsPageTest, TheListHasItsHeadingsAndStaysInTheOrderAdded) {
  const QTreeWidgetItem* header = Page().ListView1->headerItem();
  QStringList headings;
  for (int c = 0; c < header->columnCount(); ++c) headings << header->text(c);
  EXPECT_EQ(headings, QStringList({"Room Number", "Date", "Time", "SF 1", "SF 2", "SF 3", "SF 4", "Score"}));
  Enter(Page().Text5, "2024-04-08");
  // One date brings audits of two rooms; with no heading clicked they stay in the order they were
  // added.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"101 2024-04-08 02:30 pm 96.00", "201 2024-04-08 03:00 pm 60.00"}));
}

TEST_F(AuditsPageTest, AListSortedByAHeadingIsSortedOnceFilled) {
  // The signal is sent as a click on the heading would send it, while the list is still empty. The
  // chosen order must be remembered and applied by the search that follows.
  emit Page().ListView1->header()->sectionClicked(7);  // the first click sorts descending
  Enter(Page().Text1, "101");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"101 2024-04-08 02:30 pm 96.00", "101 2024-03-04 09:15 am 76.00"}));
  EXPECT_TRUE(Page().ListView1Sort.on);
}

TEST_F(AuditsPageTest, ABlankKeyEmptiesTheListButKeepsTheModeAndTheDetail) {
  Enter(Page().Text1, "101");
  Page().Text5->setText("   ");
  QString blank = "   ";
  // The function takes both arguments by reference, so they need variables.
  int sortField = 1;
  Page().GetInspectionData_bySortField(blank, sortField);
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(Page().Label17->text(), "");
  // A blank key ends the search after the list and the count line are emptied. The mode still
  // names the last real search, and audit 1 stays on the detail page.
  EXPECT_EQ(Form().Audits->LastSearchMode, "ROOM");
  EXPECT_EQ(Detail().CurrentAuditID->text(), "1");
  EXPECT_EQ(Detail().ListView3->topLevelItemCount(), 5);
}

TEST_F(AuditsPageTest, TheRoomListSetsTheStoredGraphStyleUnderNono) {
  {
    // Without the blocker this change would store 0 as the graph style. It lasts only for the
    // block, so the signal tested below gets through.
    const QSignalBlocker quiet(Form().Graphs->Combo2);
    Form().Graphs->Combo2->setCurrentIndex(0);
  }
  program::GraphStyleIndex = 3;
  // A start value that FormMessage never has here, so a signal that was not sent can be told from
  // one sent with an empty message.
  QString during = "<not set>";
  QObject::connect(Form().Graphs->Combo2, &QComboBox::currentIndexChanged, Form().Graphs,
                   [&] { during = FormMessage; });
  Enter(Page().Text1, "102");
  EXPECT_EQ(Form().Graphs->Combo2->currentIndex(), 3);
  // The message is set only while the index changes and is empty again afterwards.
  EXPECT_EQ(during, "NONO");
  EXPECT_EQ(FormMessage, "");
  EXPECT_EQ(program::GraphStyleIndex, 3);
}

TEST_F(AuditsPageTest, TheGraphStyleListStoresItsIndex) {
  Form().Graphs->Combo2->setCurrentIndex(4);
  EXPECT_EQ(program::GraphStyleIndex, 4);
  // The second change goes down to a lower index, so the stored value has to follow in both
  // directions.
  Form().Graphs->Combo2->setCurrentIndex(1);
  EXPECT_EQ(program::GraphStyleIndex, 1);
}

TEST_F(AuditsPageTest, ClicksOnAnEmptyListDoNothing) {
  // Room B01 has no audits. With no current row a double click must not change the tab, and a
  // click must not load an audit.
  Enter(Page().Text1, "B01");
  ASSERT_TRUE(Rows().empty());
  Page().ListView1_DblClick();
  EXPECT_EQ(Form().TabStrip1->SelectedTab(), 1);
  Page().ListView1_Click();
  EXPECT_EQ(Detail().CurrentAuditID->text(), "");
}

// ---- The detail view

TEST_F(AuditsPageTest, ADoubleClickShowsTheAuditOnTheDetailPage) {
  Enter(Page().Text1, "101");
  // Row 1 is the second audit of room 101, which has number 3.
  SelectRow(1);
  Page().ListView1_DblClick();
  EXPECT_EQ(Form().TabStrip1->SelectedTab(), 2);
  EXPECT_EQ(Form().FrontPage(), Form().AuditDetail);
  EXPECT_EQ(Detail().Label5[4]->text(), "101 RECEPTION (MROE)");
  EXPECT_EQ(Detail().CurrentAuditID->text(), "3");
  // A prompt without weight and score shows a dash in both columns.
  EXPECT_EQ(Prompts(), (std::vector<std::string>{"00001 2 10", "00002 2 9", "00003 1 10", "00020 - -"}));
  EXPECT_EQ(Detail().Text7->toPlainText(), "GOOD");
  EXPECT_EQ(Detail().ListView3->topLevelItem(0)->text(1), "DUSTING");
  EXPECT_EQ(Detail().ListView3->topLevelItem(0)->text(4), "S");

  // "Show all prompts" adds the paragraph prompt without a paragraph, in grey.
  Detail().Option3[1]->click();
  ASSERT_EQ(Detail().ListView3->topLevelItemCount(), 5);
  const QTreeWidgetItem* remarks = Detail().ListView3->topLevelItem(4);
  EXPECT_EQ(remarks->text(0), "00030");
  EXPECT_EQ(remarks->text(1), "GENERAL REMARKS");
  // Grey marks a prompt listed only because all prompts are shown. Going back to the first option
  // takes it away again, from five rows to four.
  EXPECT_EQ(remarks->foreground(0).color(), QColor(128, 128, 128));
  Detail().Option3[0]->click();
  EXPECT_EQ(Detail().ListView3->topLevelItemCount(), 4);
}

TEST_F(AuditsPageTest, ThePromptListHasItsColumns) {
  const QTreeWidgetItem* header = Detail().ListView3->headerItem();
  QStringList headings;
  for (int c = 0; c < header->columnCount(); ++c) headings << header->text(c);
  EXPECT_EQ(headings, QStringList({"Number", "Name", "Weight", "Score", "Type"}));
  // The hidden columns keep their text, so code can still read the type from the row.
  EXPECT_TRUE(Detail().ListView3->isColumnHidden(4));
  EXPECT_EQ(Detail().ListView3->columnWidth(1), kit::Px(2200));
  const QTreeWidgetItem* questions = Detail().ListView4->headerItem();
  EXPECT_EQ(questions->text(3), "Sequence");
  EXPECT_TRUE(Detail().ListView4->isColumnHidden(2));
  EXPECT_TRUE(Detail().ListView4->isColumnHidden(3));
  // isVisibleTo asks whether the field itself is hidden, whether or not the page is on the tab in
  // front.
  EXPECT_FALSE(Detail().CurrentAuditID->isVisibleTo(&Detail()));
}

TEST_F(AuditsPageTest, AFailingPromptIsRedAgainstTheAcceptableScore) {
  Enter(Page().Text1, "101");  // audit 1: 00001 9, 00002 6, 00003 8 against 8
  const QTreeWidgetItem* floors = Detail().ListView3->topLevelItem(1);
  ASSERT_EQ(floors->text(0), "00002");
  // The score of 6 is below 8 and red. The next prompt has exactly 8, which still passes and stays
  // black.
  EXPECT_EQ(floors->foreground(3).color(), QColor(255, 0, 0));
  EXPECT_TRUE(floors->font(3).bold());
  EXPECT_EQ(Detail().ListView3->topLevelItem(2)->foreground(3).color(), QColor(0, 0, 0));
}

TEST_F(AuditsPageTest, AnEmptySearchKeepsTheCaptionAndTheComment) {
  Enter(Page().Text1, "101");
  SelectRow(1);
  ASSERT_EQ(Detail().Text7->toPlainText(), "GOOD");
  // Room B01 has no audits. The number and the prompts go, while the caption and the comment of
  // audit 3 stay on the page.
  Enter(Page().Text1, "B01");
  EXPECT_EQ(Detail().CurrentAuditID->text(), "");
  EXPECT_EQ(Detail().ListView3->topLevelItemCount(), 0);
  EXPECT_EQ(Detail().Label5[4]->text(), "101 RECEPTION (MROE)");
  EXPECT_EQ(Detail().Text7->toPlainText(), "GOOD");
}

// The row found under the list row's key in other letter case is not the
// audit listed: the page keeps no number, so nothing edits the wrong audit.
TEST_F(AuditsPageTest, ARowFoundUnderAnotherKeyLeavesNoAuditNumber) {
  Enter(Page().Text1, "101");
  // Audit 3 is shown first, so the empty number at the end proves that the old one was cleared and
  // did not simply never appear.
  SelectRow(1);
  ASSERT_EQ(Detail().CurrentAuditID->text(), "3");
  // The row now differs from the stored "09:15 am" in letter case only. The database search still
  // finds a row, but the exact comparison with the list's key does not match.
  Page().ListView1->topLevelItem(0)->setText(2, "09:15 AM");
  SelectRow(0);
  EXPECT_EQ(Detail().CurrentAuditID->text(), "");
  EXPECT_EQ(Detail().ListView3->topLevelItemCount(), 0);
}

// ---- The search boxes

TEST_F(AuditsPageTest, EnterInTheBoxes) {
  // An empty room box does nothing, not even emptying the list.
  Enter(Page().Text1, "101");
  // The rows of room 101 are still listed, which shows that the search ended before the list was
  // emptied.
  Enter(Page().Text1, "  ");
  EXPECT_EQ(Rows().size(), 2u);
  // A leading blank: the audits are found, the name is not.
  Enter(Page().Text1, " 102");
  EXPECT_EQ(Rows().size(), 1u);
  EXPECT_EQ(Page().Label1->text(), "");
  // The date box empties the others and describes its date.
  Enter(Page().Text5, "2024-03-04");
  // Typing a date leaves the room box and its name empty, so only one kind of search is shown at a
  // time.
  EXPECT_EQ(Boxes(), QStringList({"", "", "2024-03-04", "March '24", "", ""}));
  EXPECT_EQ(Rows().size(), 2u);
  EXPECT_EQ(Form().Audits->LastSearchMode, "DATE");
  // The sort-field box with the second option.
  Page().Option1[1]->click();
  Enter(Page().Text6, "W");
  EXPECT_EQ(Boxes(), QStringList({"", "", "", "", "W", "WEST"}));
  // The value is looked for in the sort field chosen by the option button, here the second. Only
  // the audit of room 201 carries "W" there.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"201 2024-04-08 03:00 pm 60.00"}));
  EXPECT_EQ(Form().Audits->LastSearchMode, "SORTFIELD");
  // An empty sort-field box empties the other boxes and the list.
  Page().Text1->setText("101");
  // The room box was filled by hand just before, so its emptying can be seen.
  Enter(Page().Text6, "");
  EXPECT_EQ(Boxes(), QStringList({"", "", "", "", "", ""}));
  EXPECT_TRUE(Rows().empty());
}

TEST_F(AuditsPageTest, TypedKeysAreUpperCased) {
  int key = 'r';
  Page().Text1_KeyPress(key);
  EXPECT_EQ(key, 'R');
  // The box itself upper-cases what the user types.
  Page().Text6->clear();
  // This event goes through the window's own key handling, whereas the call above tests the
  // handler alone.
  QKeyEvent w(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, QStringLiteral("w"));
  QApplication::sendEvent(Page().Text6, &w);
  EXPECT_EQ(Page().Text6->text(), "W");
}

// One run of a lookup: which one is opened, what the user chooses, and the boxes and number of
// rows expected afterwards. An empty answer stands for Cancel.
struct LookupCase {
  const char* name;
  int button;  // 1 room, 5 date, 6 sort field
  const char* answer;
  QStringList boxes;  // after
  int rows;
};

// googletest prints a failing parameter with this operator; without it the message would not show
// the case's name.
std::ostream& operator<<(std::ostream& os, const LookupCase& c) { return os << c.name; }

class LookupTest : public AuditsPageTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(LookupTest, ListsTheValueChosenOrChangesNothing) {
  const LookupCase& c = GetParam();
  // Comes before the search because choosing a sort field empties every box and the list.
  Page().Option1[1]->click();  // sort field 2, "Wing"
  // The state a cancelled lookup must keep: room 101, its name and two rows.
  Enter(Page().Text1, "101");
  AnswerLookup(QString::fromUtf8(c.answer));
  if (c.button == 1) Page().PickRoomToSearch();
  if (c.button == 5) Page().PickDateToSearch();
  if (c.button == 6) Page().PickSortFieldToSearch();
  // Makes sure that the lookup opened; a cancelled case would otherwise pass if nothing happened
  // at all.
  EXPECT_EQ(Ui().ModalCount(QStringLiteral("New_SelectionBox_Database")), 1);
  EXPECT_EQ(Boxes(), c.boxes);
  EXPECT_EQ(static_cast<int>(Rows().size()), c.rows);
  // The lookup sets this message for its own time only. Left behind, it would be read by whatever
  // looks at it next.
  EXPECT_EQ(FormMessage, "");
}

// The last argument names each test after its case. googletest needs unique names made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookupTest,
    ::testing::Values(
        LookupCase{"roomChosen", 1, "102", {"102", "RESTROOM EAST", "", "", "", ""}, 1},
        LookupCase{"roomCancelled", 1, "", {"101", "RECEPTION", "", "", "", ""}, 2},
        LookupCase{"dateChosen", 5, "2024-04-08", {"", "", "2024-04-08", "April '24", "", ""}, 2},
        LookupCase{"dateCancelled", 5, "", {"101", "RECEPTION", "", "", "", ""}, 2},
        LookupCase{"sortValueChosen", 6, "E", {"", "", "", "", "E", "EAST"}, 3},
        LookupCase{"sortValueCancelled", 6, "", {"101", "RECEPTION", "", "", "", ""}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AuditsPageTest, TheLookupsAskForRoomsDatesAndSortFieldCodes) {
  // The blanks show that the box's text is trimmed before it becomes the start value, "101".
  Page().Text1->setText(" 101 ");
  // Queued again before each of the three lookups. Cancelling leaves the boxes as they were set.
  AnswerLookup("");
  Page().PickRoomToSearch();
  EXPECT_EQ(formMessageDuring_, "SQL_Defined");
  EXPECT_EQ(request_[1],
            "SELECT DISTINCTROW [Room Number],[Room Name] FROM [Room Info] GROUP BY [Room Number],[Room Name]");
  EXPECT_EQ(request_[2], "101");
  EXPECT_EQ(request_[5], "Room Number:");
  EXPECT_EQ(request_[8], "Room Info");
  // The query is also run, so that its text is known to be valid: five rooms here and two dates
  // below.
  EXPECT_EQ(database::BuildingDb->OpenQuery(request_[1]).count(), 5);

  AnswerLookup("");
  Page().Text5->setText("2024-03-04 ");
  Page().PickDateToSearch();
  EXPECT_EQ(formMessageDuring_, "SQL_Defined");
  EXPECT_EQ(request_[1], "SELECT DISTINCTROW [Date] FROM [Audit Main] GROUP BY [Date]");
  EXPECT_EQ(request_[2], "2024-03-04");
  EXPECT_EQ(request_[5], "Date:");
  EXPECT_EQ(database::BuildingDb->OpenQuery(request_[1]).count(), 2);

  AnswerLookup("");
  // Emptied first, so the check shows that this lookup does not set the message. It passes the
  // name of a table in slot 1 where the other two pass a query.
  FormMessage.clear();
  Page().Option1[2]->click();
  Page().PickSortFieldToSearch();
  EXPECT_EQ(formMessageDuring_, "");
  EXPECT_EQ(request_[1], "Sort Field 3");
  EXPECT_EQ(request_[5], "Department:");
}

TEST_F(AuditsPageTest, ASortFieldWithoutANameGivesTheCaptionAlone) {
  dao::Recordset& info = *database::TblBuildingInfo;
  // Edit works on the current row, so the recordset is moved to one first.
  info.MoveFirst();
  info.Edit();
  // A default-constructed Variant stores null, which must become an empty name in front of the
  // colon.
  info.Set("Sort Field 4 Desc", dao::Variant());
  info.Update();
  Page().Option1[3]->click();
  AnswerLookup("");
  Page().PickSortFieldToSearch();
  EXPECT_EQ(request_[5], ":");
}

TEST_F(AuditsPageTest, ChoosingASortFieldEmptiesEveryBoxAndTheList) {
  Enter(Page().Text1, "101");
  // No single search fills room and date together, so the date and its month are set by hand to
  // see every box emptied.
  Page().Text5->setText("2024-03-04");
  Page().Label7->setText("March '24");
  Page().Option1[2]->click();
  EXPECT_EQ(Page().Frame6->title(), "Department");
  EXPECT_EQ(Boxes(), QStringList({"", "", "", "", "", ""}));
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(Page().Label17->text(), "");
  // Button 2 gives sort field 3, as the buttons count from 0.
  EXPECT_EQ(Page().SelectedSortField(), 3);
}

// ---- The arrows and their menu

TEST_F(AuditsPageTest, TheArrowsStepAndList) {
  Page().Text1->setText("101");
  // Index 0 steps forward and index 1 back. From 101 the next room is 102, which is listed with
  // its one audit.
  Page().Command13_Click(0);
  EXPECT_EQ(Boxes(), QStringList({"102", "RESTROOM EAST", "", "", "", ""}));
  EXPECT_EQ(Rows().size(), 1u);
  // Stepping back from an empty box starts at the end, so the newest date comes first.
  Page().Command11_Click(1);  // from an empty date box: the newest date
  EXPECT_EQ(Boxes(), QStringList({"", "", "2024-04-08", "April '24", "", ""}));
  EXPECT_EQ(Rows().size(), 2u);
  // Forward from the newest date there is no later one, so the step goes round to 2024-03-04.
  Page().Command11_Click(0);  // wraps to the oldest
  EXPECT_EQ(Page().Text5->text(), "2024-03-04");
  // The first option is still chosen, and a forward step from an empty box takes the first code,
  // "1".
  Page().Command12_Click(0);  // the first code of "Sort Field 1"
  EXPECT_EQ(Boxes(), QStringList({"", "", "", "", "1", "FIRST FLOOR"}));
  EXPECT_EQ(Rows().size(), 3u);
  EXPECT_EQ(Form().Audits->LastSearchMode, "SORTFIELD");
}

TEST_F(AuditsPageTest, ASortFieldCodeNoRoomCarriesIsShownWithAnEmptyList) {
  // Code 3 is added to the code table only. No room uses it, so the step from "2" finds the code
  // but its search finds no audit.
  database::SortFieldRecord extra{"3", "THIRD FLOOR"};
  database::TblSortField1->AddNew();
  extra.Write(*database::TblSortField1);
  database::TblSortField1->Update();
  Page().Text6->setText("2");
  Page().Command12_Click(0);
  EXPECT_EQ(Boxes(), QStringList({"", "", "", "", "3", "THIRD FLOOR"}));
  EXPECT_TRUE(Rows().empty());
}

TEST_F(AuditsPageTest, AnEmptySortFieldTableEmptiesTheBoxAndTheList) {
  database::TblSortField4->MoveFirst();
  // The table's only code is deleted, but the audits still carry "Z1". Searching by the typed
  // value therefore works, and only the arrow, which steps through the table, finds nothing.
  database::TblSortField4->Delete();
  Page().Option1[3]->click();
  Enter(Page().Text6, "Z1");
  ASSERT_EQ(Rows().size(), 2u);
  Page().Command12_Click(0);
  EXPECT_EQ(Boxes(), QStringList({"", "", "", "", "", ""}));
  EXPECT_TRUE(Rows().empty());
}

// ---- Searches that cannot read the building

class UnreadableBuildingTest : public AuditsPageTest {
 protected:
  // Zeroes the table or index `name` ("Audit Main.Room" is an index) of the
  // closed building, as a bad sector leaves it, and opens it again.
  void Damage(const char* name, bool index) {
    // The file is changed directly, so the program must not have it open; what it had already read
    // would hide the damage.
    database::CloseBuildingDatabase();
    if (index) {
      testsupport::ZeroIndexRootPage(Path(), name);
    } else {
      testsupport::ZeroTableRootPage(Path(), QString::fromLatin1(name));
    }
    database::OpenBuildingDatabase();
    ASSERT_TRUE(database::BuildingDatabaseIsOpen());
    // Drops the calls recorded while opening, so the tests count only the messages of the search.
    Ui().ClearCalls();
  }
  QString Path() { return files::ResolvePath(SamplePath()); }
  // A copy of the sound building beside it, which RestoreSoundCopy puts back
  // in its place (closed meanwhile, open again after).
  void KeepSoundCopy() {
    // Closed before the copy, so that the file holds everything written so far.
    database::CloseBuildingDatabase();
    ASSERT_TRUE(QFile::copy(Path(), Path() + QStringLiteral(".sound")));
    database::OpenBuildingDatabase();
  }
  void RestoreSoundCopy() {
    database::CloseBuildingDatabase();
    // QFile::copy does not overwrite an existing file, so the damaged building has to be deleted
    // first.
    files::DeleteFile(Path());
    ASSERT_TRUE(QFile::copy(Path() + QStringLiteral(".sound"), Path()));
    database::OpenBuildingDatabase();
  }
  // The one message shown, "title: text".
  std::string Told() {
    const auto boxes = Ui().MessageBoxes();
    // With no message or more than one it returns the number as text, so a failed comparison says
    // what was wrong.
    if (boxes.size() != 1) return "messages: " + std::to_string(boxes.size());
    return (boxes[0].title + QStringLiteral(": ") + boxes[0].text).toStdString();
  }
  // Builds the whole message in the form Told returns. The reason says why reading failed, and the
  // last part what that means for the list.
  std::string CannotRead(const QString& reason, const char* then) {
    return ("CANNOT LIST AUDITS: The database " + Path() + " cannot be read: " + reason + ".  " + then).toStdString();
  }
};

// A search whose walk fails says that the building cannot be read, in place
// of an empty list that reads as a key without audits.
TEST_F(UnreadableBuildingTest, ASearchThatCannotReadSaysSo) {
  struct Case {
    const char* what;
    const char* damaged;
    bool index;
    int box;  // 1 room, 5 date, 6 sort-field value
    const char* key;
  };
  // The first two cases damage only an index the search walks and leave the table intact; the
  // third damages the audits themselves.
  const Case cases[] = {
      {"room, its index", "Audit Main.Room", true, 1, "101"},
      {"date, its index", "Audit Main.Date", true, 5, "2024-03-04"},
      {"sort-field value, the audits", "Audit Main", false, 6, "1"},
  };
  const QString path = Path();
  KeepSoundCopy();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Must follow the restored copy of the case before, so that only one thing is damaged at a
    // time.
    Damage(c.damaged, c.index);
    QLineEdit* box = c.box == 1 ? Page().Text1 : c.box == 5 ? Page().Text5 : Page().Text6;
    Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT LIST AUDITS"));
    Enter(box, QString::fromLatin1(c.key));
    // A fatal check, because the lines below use the first message.
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
    EXPECT_EQ(Ui().MessageBoxes()[0].title, QStringLiteral("CANNOT LIST AUDITS"));
    const QString text = Ui().MessageBoxes()[0].text;
    // The beginning and the end are compared separately, which leaves any detail between them
    // free.
    EXPECT_TRUE(text.startsWith("The database " + path + " cannot be read: ")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(path + " is not a database or is damaged.  No audits could be listed."))
        << text.toStdString();
    EXPECT_EQ(Ui().MessageBoxes()[0].icon, ui::Icon::Exclamation);
    EXPECT_TRUE(Rows().empty());
    // A search that fails halfway must not leave a transaction open, or later work would run
    // inside it.
    EXPECT_EQ(dao::TransactionDepth(), 0);
    RestoreSoundCopy();
  }
}

// Another program holds the building under an exclusive lock: the search
// says it is in use; once the lock has ended, the same search lists the
// room's two audits.
TEST_F(UnreadableBuildingTest, ASearchAfterAnotherProgramsLockListsTheAudits) {
  QProcess other;
  other.start(QStringLiteral(ZNT_TEST_HELPER_DIR) + QStringLiteral("/sqlite_client"), {Path()});
  // Waits for one whole line. waitForReadyRead may return after part of a line, so the loop asks
  // canReadLine again; after 30 seconds without data it gives up.
  auto answer = [&other] {
    while (!other.canReadLine()) {
      if (!other.waitForReadyRead(30000)) return QStringLiteral("no answer");
    }
    return QString::fromUtf8(other.readLine()).trimmed();
  };
  ASSERT_TRUE(other.waitForStarted(30000));
  ASSERT_EQ(answer(), QStringLiteral("open"));
  other.write("BEGIN EXCLUSIVE\n");
  // The lock is certain only once the helper has answered, so the search must not start before
  // this.
  ASSERT_EQ(answer(), QStringLiteral("ok"));
  const int wait = dao::BusyTimeout();
  // Shortens the wait for the lock to 100 ms, so that the search gives up quickly. The old value
  // is put back before any check can end the test.
  dao::SetBusyTimeout(100);
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT LIST AUDITS"));
  Enter(Page().Text1, "101");
  dao::SetBusyTimeout(wait);
  EXPECT_EQ(Told(), CannotRead(database::InUseByAnotherProgram(), "No audits could be listed."));
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(dao::TransactionDepth(), 0);

  other.write("ROLLBACK\nquit\n");
  other.closeWriteChannel();
  // The answer to ROLLBACK shows that the lock is gone before the search is tried again.
  EXPECT_EQ(answer(), QStringLiteral("ok"));
  if (!other.waitForFinished(30000)) other.kill();
  // Forgets the first message, so the empty list at the end speaks for the second search alone.
  Ui().ClearCalls();
  Enter(Page().Text1, "101");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"101 2024-03-04 09:15 am 76.00", "101 2024-04-08 02:30 pm 96.00"}));
  EXPECT_TRUE(Ui().MessageBoxes().empty());
}

// An arrow whose step cannot read the building says so and leaves the boxes
// as they were, instead of emptying its box and listing nothing.
TEST_F(UnreadableBuildingTest, AnArrowThatCannotReadSaysSoAndKeepsTheBoxes) {
  struct Case {
    const char* what;
    const char* damaged;
    int box;
    const char* text;
  };
  // The arrows step through other tables than the searches read: rooms and sort-field codes have
  // their own, dates come from the audits.
  const Case cases[] = {
      {"the room arrow", "Room Info", 1, "101"},
      {"the date arrow", "Audit Main", 5, "2024-03-04"},
      {"the sort-field arrow", "Sort Field 1", 6, "1"},
  };
  const QString path = Path();
  KeepSoundCopy();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Damage(c.damaged, false);
    QLineEdit* box = c.box == 1 ? Page().Text1 : c.box == 5 ? Page().Text5 : Page().Text6;
    // Only the text is set. Pressing Enter would start a search and might show a message before
    // the arrow is tried.
    box->setText(QString::fromLatin1(c.text));
    const QStringList before = Boxes();
    Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT LIST AUDITS"));
    if (c.box == 1) Page().Command13_Click(0);
    if (c.box == 5) Page().Command11_Click(0);
    if (c.box == 6) Page().Command12_Click(0);
    // The size check below does not end the test, so the text is read only if there is a message.
    const QString text = Ui().MessageBoxes().empty() ? QString() : Ui().MessageBoxes().back().text;
    EXPECT_EQ(Ui().MessageBoxes().size(), 1u);
    EXPECT_TRUE(text.startsWith("The database " + path + " cannot be read: ")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(" is not a database or is damaged.  The list stays as it was.")) << text.toStdString();
    // Boxes covers all six texts, so an arrow that emptied the other boxes before its step failed
    // would show here.
    EXPECT_EQ(Boxes(), before);
    EXPECT_EQ(dao::TransactionDepth(), 0);
    // Leaves every box empty for the next case, which fills only its own.
    box->clear();
    RestoreSoundCopy();
  }
}

TEST_F(AuditsPageTest, TheMenuSetsTheMinimumWithOneCheckMark) {
  // Returns every checked entry and not just the first, so a second mark left behind would fail
  // the comparison.
  auto checked = [this] {
    std::vector<int> marks;
    for (int i = 1; i <= 12; ++i)
      if (Form().POPUP_SFR[i]->isChecked()) marks.push_back(i);
    return marks;
  };
  EXPECT_EQ(checked(), std::vector<int>{12});
  Form().POPUP_SFR_Click(5);
  EXPECT_EQ(checked(), std::vector<int>{5});
  EXPECT_EQ(program::RoomSearchAuditMinimum, 5);
  // Goes through the menu entry itself, which also tests that its signal is connected to the
  // handler.
  Form().POPUP_SFR[2]->trigger();
  EXPECT_EQ(checked(), std::vector<int>{2});
  EXPECT_EQ(program::RoomSearchAuditMinimum, 2);
  Form().POPUP_SFR_Click(12);
  EXPECT_EQ(checked(), std::vector<int>{12});
  // Entry 12 stands for no minimum and stores 0; the other entries tried here store their own
  // number.
  EXPECT_EQ(program::RoomSearchAuditMinimum, 0);
}

TEST_F(AuditsPageTest, TheRoomArrowsSkipRoomsBelowTheMinimum) {
  // From now on the arrows stop only at rooms with two audits or more.
  Form().POPUP_SFR_Click(2);
  // Only room 101 has two audits: from it the step goes round to it again.
  Page().Text1->setText("102");
  Page().Command13_Click(0);
  EXPECT_EQ(Page().Text1->text(), "101");
  // The other direction comes back to 101 too, since no second room qualifies.
  Page().Command13_Click(1);
  EXPECT_EQ(Page().Text1->text(), "101");
  EXPECT_EQ(Rows().size(), 2u);
  // From an empty box with no room having enough: nothing changes.
  Form().POPUP_SFR_Click(3);
  // No room has three audits. The date box and its two rows were there before the step and must
  // outlast it.
  Page().Text1->clear();
  Page().Text5->setText("2024-03-04");
  Page().Command13_Click(0);
  EXPECT_EQ(Page().Text1->text(), "");
  EXPECT_EQ(Page().Text5->text(), "2024-03-04");
  EXPECT_EQ(Rows().size(), 2u);
  // The pointer must be back to normal even when the step finds no room.
  EXPECT_EQ(ui::MousePointer(), ui::Pointer::Default);
}

TEST_F(AuditsPageTest, TheRightButtonOnARoomArrowOpensTheMenuWithoutWaiting) {
  Form().show();
  // The second argument is the mouse button: 1 is the left and opens nothing, 2 is the right.
  Page().Command13_MouseUp(0, 1);
  EXPECT_FALSE(Form().POPUP_SEARCHAREAS->isVisible());
  Page().Command13_MouseUp(1, 2);
  // Can be checked at once because the handler returns while the menu is still open; a menu that
  // waited for a choice would stop the test.
  EXPECT_TRUE(Form().POPUP_SEARCHAREAS->isVisible());
  Form().POPUP_SEARCHAREAS->hide();
}

// ---- The pages as drawn

TEST_F(AuditsPageTest, BothPagesAreLaidOut) {
  Form().show();
  Enter(Page().Text1, "101");
  // Lets the pending layout and paint events run, so that the positions and the picture are final.
  QApplication::processEvents();
  const QImage audits = Form().grab().toImage();
  ASSERT_FALSE(audits.isNull());
  // The three search frames stand one under the other above the list, each
  // control inside its frame and none over another.
  const QWidget* frames[] = {Page().Frame1, Page().Frame2, Page().Frame6};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(frames[i]->isVisible());
    // Each frame must end above the next one, and the last above the list.
    EXPECT_LE(frames[i]->geometry().bottom(), (i < 2 ? frames[i + 1]->geometry().top() : Page().ListView1->y()));
    const auto children = frames[i]->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* a : children) {
      // A child's geometry is given in its parent's coordinates, so it is compared with the
      // frame's rect() and not with its geometry().
      EXPECT_TRUE(frames[i]->rect().contains(a->geometry())) << a->objectName().toStdString();
      for (const QWidget* b : children) {
        // A control always overlaps itself.
        if (a == b) continue;
        EXPECT_FALSE(a->geometry().intersects(b->geometry())) << a->objectName().toStdString();
      }
    }
  }
  EXPECT_TRUE(Page().Command13[0]->isVisible());
  EXPECT_EQ(Page().Command13[0]->Caption(), ">");
  EXPECT_EQ(Page().Command13[1]->Caption(), "<");

  Page().ListView1_DblClick();
  QApplication::processEvents();
  const QImage detail = Form().grab().toImage();
  ASSERT_FALSE(detail.isNull());
  EXPECT_TRUE(Detail().ListView3->isVisible());
  EXPECT_FALSE(Page().isVisible());
  // Two equal pictures would mean that the double click changed the tab without drawing the other
  // page.
  EXPECT_NE(detail, audits);
}

}  // namespace
