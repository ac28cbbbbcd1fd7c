// The panels of the Audit Detail page on the started program with the sample
// building: a prompt click by type (questions, comments, reading with its
// gauge, paragraph), the comment buttons with their pickers and the rule for
// prompt comments, and the column sorting of the three lists.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "audits/audit_detail_page.h"
#include "audits/audits_page.h"
#include "audits/prompt_comments.h"
#include "audits/prompt_panels.h"
#include "common/lookup_box.h"
#include "database/building_db.h"
#include "database/records.h"
#include "fixtures/started_program.h"
#include "mainwindow/setup_page.h"
#include "program/main_state.h"
#include "support/locking_pc.h"

namespace {

using audits::AuditDetailPage;
using audits::AuditsPage;
using testsupport::UiCallKind;

// Window name under which both pickers, the category one and the comment one, reach the modal
// handler; a handler therefore tells them apart by counting its calls.
const QString kLookup = QStringLiteral("New_SelectionBox_Database");

// Reads the rows from top to bottom as the list holds them, so a comparison with the result checks
// the order as well as the contents. Child rows are not visited.
std::vector<std::string> Texts(QTreeWidget* list, int column) {
  std::vector<std::string> out;
  for (int i = 0; i < list->topLevelItemCount(); ++i) out.push_back(list->topLevelItem(i)->text(column).toStdString());
  return out;
}

// Base of the tests that need the running program. Its helpers call the event handlers of the
// pages directly, so the window need not be shown except where real mouse events are sent.
class PromptPanelsTest : public fixtures::StartedProgramTest {
 protected:
  // The base fixture is set up first, then the locale is fixed before Start(), so text formatted
  // through the default locale while the program runs has a decimal point, as in "21.5". A failed
  // assertion here skips the test body, but TearDown still runs.
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    savedLocale_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_FALSE(Start().has_value());
  }
  // The default locale belongs to the whole process, so it is put back for the tests that follow
  // in the same run.
  void TearDown() override {
    QLocale::setDefault(savedLocale_);
    fixtures::StartedProgramTest::TearDown();
  }
  AuditsPage& Page() { return *Form().Audits; }
  AuditDetailPage& Detail() { return *Form().AuditDetail; }

  // Lists the room's audits and shows the `row`-th of them.
  void ShowAudit(const QString& room, int row = 0) {
    // Types the room and presses Enter (13). Row 0 needs no click because the search itself
    // already shows the first audit found; a later row is made current and then clicked through
    // the handler.
    Page().Text1->setText(room);
    int key = 13;
    Page().Text1_KeyPress(key);
    if (row > 0) {
      Page().ListView1->setCurrentItem(Page().ListView1->topLevelItem(row));
      Page().ListView1_Click();
    }
  }
  // Matches the whole code in column 0. An unknown code records a failure without ending the test
  // and gives null, which ClickPrompt checks; tests that use the result directly need a code that
  // is in the shown audit.
  QTreeWidgetItem* PromptRow(const QString& code) {
    QTreeWidget* list = Detail().ListView3;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      if (list->topLevelItem(i)->text(0) == code) return list->topLevelItem(i);
    }
    ADD_FAILURE() << "no prompt row " << code.toStdString();
    return nullptr;
  }
  // Selects the row before calling the handler, because the handler goes by the selected row: with
  // none selected it shows no panel.
  void ClickPrompt(const QString& code) {
    QTreeWidgetItem* row = PromptRow(code);
    if (!row) return;
    Detail().ListView3->setCurrentItem(row);
    Detail().ListView3_Click();
  }
  // Which of the three panels show, as "C", "R", "P".
  std::string Panels() {
    // Asks isHidden() and not isVisible(), because in most tests the window is never shown and
    // isVisible() would be false for every panel. Two panels left open at once would come out as,
    // for example, "CR".
    std::string shown;
    const char* names[] = {"C", "R", "P"};
    for (int i = 0; i < 3; ++i)
      if (!Detail().Frame4[i]->isHidden()) shown += names[i];
    return shown;
  }
  // The comment codes in list order; column 0 is hidden from the user but filled.
  std::vector<std::string> Comments() { return Texts(Detail().ListView5, 0); }
  // Gives an empty string when nothing is selected, so a test can compare it with "" for an
  // emptied list.
  std::string SelectedComment() {
    const QList<QTreeWidgetItem*> selected = Detail().ListView5->selectedItems();
    return selected.isEmpty() ? std::string() : selected.first()->text(0).toStdString();
  }
  // The stored comments of an audit's prompt as "code/category".
  static std::vector<std::string> Stored(int audit, const char* prompt) {
    // Reads the table and not the list on screen, so the two can be checked against each other.
    // Rows come back sorted by code, while the list may have C100 last. A null category is written
    // as "<null>" to differ from an empty one.
    std::vector<std::string> out;
    for (const auto& row : database::BuildingDb->OpenQuery(
             QStringLiteral("SELECT [Prompt Comment], [Category] FROM [Audits- Prompt Comment] WHERE [Audit_ID] = ? "
                            "AND [Prompt] = ? ORDER BY [Prompt Comment]"),
             {dao::Variant(audit), dao::Variant(QString::fromUtf8(prompt))})
                              .rows)
      out.push_back((row[0].toString() + "/" + (row[1].isNull() ? QStringLiteral("<null>") : row[1].toString()))
                        .toStdString());
    return out;
  }
  // Writes the row straight to the table, past the page, so a list already on screen does not
  // change until its prompt is clicked again. A null `category` leaves that field of the record
  // unset.
  static void AddPromptComment(int audit, const char* prompt, const char* code, const char* category) {
    database::AuditsPromptCommentRecord c;
    c.auditId = audit;
    c.prompt = QString::fromUtf8(prompt);
    c.promptComment = QString::fromUtf8(code);
    if (category) c.category = QString::fromUtf8(category);
    dao::Recordset& rs = *database::TblAuditsPromptComment;
    rs.AddNew();
    c.Write(rs);
    rs.Update();
  }
  // Answers the lookups in turn with `answers` ("" cancels), keeping each
  // request as the box saw it.
  void AnswerLookups(std::vector<QString> answers) {
    // The handler copies the lookup globals on each call, then answers with the entry of the same
    // position: after the first push the size is 1, so answers_[0] is used. Calls beyond the end
    // of the list get an empty answer and cancel. The choice goes back in LookupRequest[2], with 1
    // for chosen and 0 for cancelled.
    answers_ = std::move(answers);
    requests_.clear();
    Ui().OnModal(kLookup, [this](QWidget&) {
      requests_.push_back({common::LookupRequest, common::LookupParameters, program::FormMessage});
      const QString answer = requests_.size() <= answers_.size() ? answers_[requests_.size() - 1] : QString();
      common::LookupRequest[2] = answer;
      return answer.isEmpty() ? 0 : 1;
    });
  }
  // A copy taken while the box is open, needed because the globals are used again by the next
  // lookup and FormMessage is empty once the adding is done.
  struct Request {
    std::array<QString, 11> request;
    dao::Variants parameters;
    QString formMessage;
  };
  // Kept in the fixture and not in AnswerLookups, because the handler still reads them after that
  // function has returned.
  std::vector<QString> answers_;
  std::vector<Request> requests_;

 private:
  QLocale savedLocale_;
};

// ---- Questions

TEST_F(PromptPanelsTest, AQuestionPromptListsItsAnswersWithTheirResultAndNoPanel) {
  ShowAudit("102");
  ClickPrompt("00002");  // a score prompt first: its panel must not stay
  ASSERT_EQ(Panels(), "C");
  ClickPrompt("00010");
  EXPECT_EQ(Detail().SelectedPromptCode, "00010");
  EXPECT_EQ(Panels(), "");
  QTreeWidget* list = Detail().ListView4;
  EXPECT_EQ(Texts(list, 0),
            (std::vector<std::string>{"SOAP DISPENSER FILLED?", "PAPER TOWELS STOCKED?", "ANY LEAKS?"}));
  // The result compares each answer with the preferred one: "no" fails for the paper towels but
  // passes for the leaks, where no is the wanted answer.
  EXPECT_EQ(Texts(list, 1), (std::vector<std::string>{"yes", "no", "no"}));
  EXPECT_EQ(Texts(list, 3), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(Texts(list, 4), (std::vector<std::string>{"pass", "fail", "pass"}));
  // Only the question of a failing answer is red and bold.
  EXPECT_EQ(list->topLevelItem(1)->foreground(0).color(), QColor(255, 0, 0));
  EXPECT_TRUE(list->topLevelItem(1)->font(0).bold());
  EXPECT_FALSE(list->topLevelItem(1)->font(4).bold());
  EXPECT_EQ(list->topLevelItem(0)->foreground(0).color(), QColor(0, 0, 0));
  EXPECT_FALSE(list->topLevelItem(0)->font(0).bold());
}

TEST_F(PromptPanelsTest, AnAnswerWhoseQuestionIsGoneIsLeftOut) {
  // Deletes question 2 of the prompt but leaves the audit's stored answer to it. The list then
  // goes from 1 to 3, without a blank row for the answer that has no question text.
  dao::Recordset& q = *database::TblPromptQuestions;
  q.SetIndex("PromptSequence");
  q.Seek("=", {dao::Variant("00010"), dao::Variant(2)});
  ASSERT_FALSE(q.NoMatch());
  q.Delete();
  ShowAudit("102");
  ClickPrompt("00010");
  EXPECT_EQ(Texts(Detail().ListView4, 3), (std::vector<std::string>{"1", "3"}));
}

// `fails` is the expected outcome of comparing `text`, the answer as shown, with `preferred`, the
// raw value of the question.
struct AnswerCase {
  const char* name;
  dao::Variant answer;
  dao::Variant preferred;
  const char* text;
  bool fails;
};

// Lets GoogleTest print the case by name when it fails instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const AnswerCase& c) { return os << c.name; }

// Derives from the plain parameter fixture because the functions tested take only values and need
// no started program or database.
class AnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerTest, ReadsTheAnswerAndItsResult) {
  // The two functions are chained as in use: AnswerFails gets the text that AnswerText made, not
  // the raw answer.
  const AnswerCase& c = GetParam();
  EXPECT_EQ(audits::AnswerText(c.answer), c.text);
  EXPECT_EQ(audits::AnswerFails(c.preferred, audits::AnswerText(c.answer)), c.fails);
}

// Both -1 and 1 read as yes, and 1 passes against a preferred -1, so the comparison is between yes
// and no and not between numbers. Null and text read as no. A null preference lets the answer
// pass, while one that is text, such as "T", makes it fail. The lambda names the tests, so case
// names must be plain letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerTest,
    ::testing::Values(AnswerCase{"minusOneIsYes", dao::Variant(-1), dao::Variant(-1), "yes", false},
                      AnswerCase{"oneIsYes", dao::Variant(1), dao::Variant(-1), "yes", false},
                      AnswerCase{"yesWhereNoIsPreferred", dao::Variant(-1), dao::Variant(0), "yes", true},
                      AnswerCase{"noWhereYesIsPreferred", dao::Variant(0), dao::Variant(-1), "no", true},
                      AnswerCase{"nullIsNo", dao::Variant(), dao::Variant(0), "no", false},
                      AnswerCase{"textIsNo", dao::Variant("Y"), dao::Variant(0), "no", false},
                      AnswerCase{"noPreferenceIsPassed", dao::Variant(-1), dao::Variant(), "yes", false},
                      AnswerCase{"aPreferenceThatIsNoNumberFails", dao::Variant(-1), dao::Variant("T"), "yes", true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Comments

TEST_F(PromptPanelsTest, AScorePromptShowsItsCommentsWithTheCountLine) {
  ShowAudit("101");
  ClickPrompt("00002");
  EXPECT_EQ(Panels(), "C");
  EXPECT_EQ(Comments(), (std::vector<std::string>{"C200", "C210"}));
  EXPECT_EQ(Texts(Detail().ListView5, 1), (std::vector<std::string>{"FLOOR DIRTY", "FLOOR STAINED"}));
  EXPECT_EQ(Texts(Detail().ListView5, 2), (std::vector<std::string>{"PRMPT", "PRMPT"}));
  EXPECT_EQ(Detail().Label23->text(), "2 comments.");
  // The click selects the first row by itself, so the remove button has a row to work on straight
  // away.
  EXPECT_EQ(SelectedComment(), "C200");
  EXPECT_EQ(Detail().SelectedPromptCode, "00002");
}

TEST_F(PromptPanelsTest, ACommentWhoseCodeLeftTheCatalogueIsLeftOut) {
  // The prompt's own row for C200 stays stored; just its catalogue entry goes. The count line
  // counts the rows shown, so it says 1, in the singular, although two are stored.
  dao::Recordset& c = *database::TblComments;
  c.SetIndex("PrimaryKey");
  c.Seek("=", {dao::Variant("C200")});
  ASSERT_FALSE(c.NoMatch());
  c.Delete();
  ShowAudit("101");
  ClickPrompt("00002");
  EXPECT_EQ(Comments(), (std::vector<std::string>{"C210"}));
  EXPECT_EQ(Detail().Label23->text(), "1 comment.");
}

// The prompt with two comments is clicked first so that there are rows and a count line to clear.
// A prompt that has none leaves the line empty, unlike removing the last comment, which makes it
// read "no comments." (see RemoveTest).
TEST_F(PromptPanelsTest, AScorePromptWithoutCommentsShowsAnEmptyListAndCountLine) {
  ShowAudit("101");
  ClickPrompt("00002");
  ClickPrompt("00001");
  EXPECT_EQ(Panels(), "C");
  EXPECT_TRUE(Comments().empty());
  EXPECT_EQ(Detail().Label23->text(), "");
}

// Code and category remain in hidden columns 0 and 2; the tests read them there, and just the
// description in column 1 is seen.
TEST_F(PromptPanelsTest, TheCommentsListShowsOnlyTheComment) {
  QTreeWidget* list = Detail().ListView5;
  EXPECT_TRUE(list->isColumnHidden(0));
  EXPECT_FALSE(list->isColumnHidden(1));
  EXPECT_EQ(list->columnWidth(1), kit::Px(2800));
  EXPECT_TRUE(list->isColumnHidden(2));
}

// ---- Readings

struct ReadingCase {
  // The three limits and the reading are written to the tables before the page is opened.
  // `gaugeSteps` is (reading - low) / (high - low) * 1000 and is not looked at when `gauge` is
  // false.
  const char* name;
  double reading, low, target, high;
  const char* line;
  bool red;
  bool gauge;
  int gaugeSteps;  // where the gauge stands, of 1000
};

std::ostream& operator<<(std::ostream& os, const ReadingCase& c) { return os << c.name; }

// Takes the parameter through WithParamInterface because PromptPanelsTest is already a GoogleTest
// fixture; TestWithParam would bring in a second Test base.
class ReadingTest : public PromptPanelsTest, public ::testing::WithParamInterface<ReadingCase> {};

TEST_P(ReadingTest, ShowsTheReadingItsLimitsAndTheGauge) {
  const ReadingCase& c = GetParam();
  // The range belongs to the prompt alone, so it is found by one key value, while the reading
  // below belongs to an audit and needs audit 1 as well. Both are changed before ShowAudit, so the
  // page reads the new values.
  dao::Recordset& range = *database::TblPromptReadings;
  range.SetIndex("PrimaryKey");
  range.Seek("=", {dao::Variant("00020")});
  ASSERT_FALSE(range.NoMatch());
  // Edit opens the row that Seek found, Set changes its fields and Update stores them, so the
  // order of these calls matters.
  range.Edit();
  range.Set("Lowest Range", dao::Variant(c.low));
  range.Set("Target Reading", dao::Variant(c.target));
  range.Set("Highest Range", dao::Variant(c.high));
  range.Update();
  dao::Recordset& reading = *database::TblAuditsReading;
  reading.SetIndex("PrimaryKey");
  reading.Seek("=", {dao::Variant(1), dao::Variant("00020")});
  ASSERT_FALSE(reading.NoMatch());
  reading.Edit();
  reading.Set("Reading", dao::Variant(c.reading));
  reading.Update();

  ShowAudit("101");
  ClickPrompt("00020");
  EXPECT_EQ(Panels(), "R");
  EXPECT_EQ(Detail().Label22->text(), c.line);
  // Red means on a limit or beyond it, blue strictly between them: with 5 to 15, a reading of 12
  // is blue, while 5 and 15 are already red.
  EXPECT_EQ(Detail().Label22->palette().color(QPalette::WindowText), c.red ? QColor(255, 0, 0) : QColor(0, 0, 255));
  // QString::number writes up to six significant digits and no trailing zeros, so 15.0 is expected
  // as "high - 15".
  EXPECT_EQ(Detail().Label11[0]->text(), QStringLiteral("high - ") + QString::number(c.high));
  EXPECT_EQ(Detail().Label11[1]->text(), QStringLiteral("target - ") + QString::number(c.target));
  EXPECT_EQ(Detail().Label11[2]->text(), QStringLiteral("low - ") + QString::number(c.low));
  EXPECT_EQ(!Detail().ProgressBar2->isHidden(), c.gauge);
  // A hidden gauge may keep an earlier value, so its position is compared just for the cases that
  // show it.
  if (c.gauge) {
    EXPECT_EQ(Detail().ProgressBar2->value(), c.gaugeSteps);
  }
}

// For 12 between 5 and 15 the gauge stands at 7 / 10 * 1000 = 700; for 21.5 between 18 and 24 at
// 3.5 / 6 * 1000 = 583.3, so 583. A reading below the low limit still shows the gauge, at 0, but
// one above the high limit hides it. So do a high limit of 0 and one that is not above the low
// limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingTest,
    ::testing::Values(ReadingCase{"between", 12, 5, 10, 15, "Reading - 12  ", false, true, 700},
                      ReadingCase{"atHigh", 15, 5, 10, 15, "Reading - 15  ", true, true, 1000},
                      ReadingCase{"atLow", 5, 5, 10, 15, "Reading - 5  ", true, true, 0},
                      ReadingCase{"belowLowStandsAtLow", 3, 5, 10, 15, "Reading - 3  ", true, true, 0},
                      ReadingCase{"aboveHighHasNoGauge", 20, 5, 10, 15, "Reading - 20  ", true, false, 0},
                      ReadingCase{"highZero", 0, -5, 0, 0, "Reading - 0  ", true, false, 0},
                      ReadingCase{"highNotAboveLow", 7, 10, 8, 5, "Reading - 7  ", true, false, 0},
                      ReadingCase{"decimals", 21.5, 18, 21, 24, "Reading - 21.5  ", false, true, 583}),
    [](const auto& info) { return std::string(info.param.name); });

// The audit's reading is still stored; without the prompt's range there are no limits to show it
// against, so the number is not shown either.
TEST_F(PromptPanelsTest, AReadingWithoutARangeShowsNoPanel) {
  dao::Recordset& range = *database::TblPromptReadings;
  range.SetIndex("PrimaryKey");
  range.Seek("=", {dao::Variant("00020")});
  ASSERT_FALSE(range.NoMatch());
  range.Delete();
  ShowAudit("101");
  ClickPrompt("00020");
  EXPECT_EQ(Panels(), "");
  EXPECT_EQ(Detail().Label22->text(), "");
  EXPECT_TRUE(Detail().ProgressBar2->isHidden());
}

TEST(GaugeValuesTest, KeepsTheOriginalControlsRefusals) {
  // One gauge object goes through all the calls, because what is tested is which values survive a
  // refused call.
  audits::GaugeValues gauge;
  // The values are given as reading, high, target, low: 15 becomes the top, 5 the bottom and 12
  // the value.
  EXPECT_TRUE(audits::SetGauge(gauge, {12, 15, 10, 5}));
  EXPECT_EQ(gauge.Min(), 5.0f);
  EXPECT_EQ(gauge.Max(), 15.0f);
  EXPECT_EQ(gauge.Value(), 12.0f);
  // A refused setting keeps the value it had.
  EXPECT_FALSE(audits::SetGauge(gauge, {20, 15, 10, 5}));
  // 20 lies above the top of 15, so the call answers false and the gauge still stands at 12.
  EXPECT_EQ(gauge.Value(), 12.0f);
  // The ends go back to 0 first, so a range below 0 is refused at its top.
  EXPECT_FALSE(audits::SetGauge(gauge, {-3, -1, -2, -5}));
  // The top is tried while the bottom still stands at 0, so a top of -1 is refused and a top of 1
  // is taken; after that the bottom can move down to -5. This is also why the "highZero" reading
  // has no gauge.
  EXPECT_TRUE(audits::SetGauge(gauge, {-3, 1, 0, -5}));
  EXPECT_EQ(gauge.Min(), -5.0f);
}

// ---- The mouse on the prompt list

// Real presses and releases through the list: only the left button chooses a
// prompt and shows its panel; outside administrator mode the right button does
// nothing at all.
TEST_F(PromptPanelsTest, OnlyTheLeftButtonShowsThePanelsOfThePromptClicked) {
  // Set before any click so that the right button meets the ordinary, non-administrator behaviour.
  program::AdminMode = program::FlagOff;
  ShowAudit("101");
  // Real mouse events need a visible list with its rows laid out, so the window is shown and the
  // tab of the detail page chosen before the row's position is asked for.
  Form().show();
  Form().TabStrip1->SelectTab(2);
  ClickPrompt("00030");
  ASSERT_EQ(Panels(), "P");
  QTreeWidget* list = Detail().ListView3;
  // visualItemRect answers in viewport coordinates, which is why the clicks below are sent to the
  // viewport and not to the list itself.
  const QPoint scored = list->visualItemRect(PromptRow("00002")).center();

  QTest::mouseClick(list->viewport(), Qt::RightButton, {}, scored);
  // Runs whatever the click has queued before checking, so that a delayed change of panel would be
  // noticed too.
  QCoreApplication::processEvents();
  EXPECT_EQ(Panels(), "P");
  EXPECT_EQ(Detail().SelectedPromptCode.toStdString(), "00030");

  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, scored);
  QCoreApplication::processEvents();
  EXPECT_EQ(Panels(), "C");
  EXPECT_EQ(Detail().SelectedPromptCode.toStdString(), "00002");
}

// ---- Paragraphs and other types

TEST_F(PromptPanelsTest, AParagraphIsEditableOnlyInAdministratorMode) {
  // The text is the same in both modes; the mode just decides whether the box is enabled. It is
  // set before the prompt is clicked, and the audit is shown afresh in each pass.
  for (program::Flag admin : {program::FlagOff, program::FlagOn}) {
    program::AdminMode = admin;
    ShowAudit("101");
    ClickPrompt("00030");
    EXPECT_EQ(Panels(), "P");
    EXPECT_EQ(Detail().Text8->toPlainText(), "WINDOWS NEED CLEANING");
    EXPECT_EQ(Detail().Text8->isEnabled(), admin == program::FlagOn);
  }
  // A paragraph row without a paragraph shows an empty box.
  dao::Recordset& p = *database::TblAuditsParagraph;
  // The row stays and just its text becomes null. That still counts as a paragraph, so the panel
  // is shown, unlike a reading that has lost its range.
  p.SetIndex("PrimaryKey");
  p.Seek("=", {dao::Variant(1), dao::Variant("00030")});
  ASSERT_FALSE(p.NoMatch());
  p.Edit();
  p.Set("Paragraph", dao::Variant());
  p.Update();
  ShowAudit("101");
  ClickPrompt("00030");
  EXPECT_EQ(Panels(), "P");
  EXPECT_EQ(Detail().Text8->toPlainText(), "");
}

TEST_F(PromptPanelsTest, AnotherTypeEmptiesTheQuestionsReadingAndParagraphAndShowsNoPanel) {
  ShowAudit("101");
  ClickPrompt("00020");
  ASSERT_FALSE(Detail().Label22->text().isEmpty());
  // The click on 00020 fills just the reading, so leftovers are planted in the question list, the
  // paragraph and its edited flag; otherwise their being empty later would prove nothing. The list
  // takes ownership of the new item.
  Detail().ListView4->addTopLevelItem(new QTreeWidgetItem(QStringList{"LEFT OVER"}));
  Detail().Text8->setPlainText("LEFT OVER");
  Detail().ParagraphEdited = program::FlagOn;
  // Column 4 holds the prompt's type. Changing it on screen alone is enough, because the click
  // goes by the text in the list and not by the table.
  PromptRow("00001")->setText(4, "X");
  ClickPrompt("00001");
  EXPECT_EQ(Detail().SelectedPromptCode, "00001");
  EXPECT_EQ(Detail().ParagraphEdited, program::FlagOff);
  EXPECT_EQ(Panels(), "");
  EXPECT_EQ(Detail().ListView4->topLevelItemCount(), 0);
  EXPECT_EQ(Detail().Label22->text(), "");
  EXPECT_EQ(Detail().Label11[0]->text(), "");
  EXPECT_EQ(Detail().Text8->toPlainText(), "");
}

TEST_F(PromptPanelsTest, AClickThatLeavesNoRowSelectedKeepsThePromptAndShowsNoPanel) {
  ShowAudit("101");
  ClickPrompt("00002");
  // clearSelection leaves the current item in place, so this tells apart a handler that goes by
  // the selection from one that goes by the current row.
  Detail().ListView3->clearSelection();
  Detail().ListView3_Click();
  EXPECT_EQ(Detail().SelectedPromptCode, "00002");
  EXPECT_EQ(Panels(), "");
}

TEST_F(PromptPanelsTest, AnotherAuditHidesThePanelsAndTheirContents) {
  ShowAudit("101");
  // Two clicks fill both the reading labels and the comment list, so the change of audit has
  // contents of two panels to empty, including those of the one already hidden.
  ClickPrompt("00020");
  ClickPrompt("00002");
  ASSERT_EQ(Panels(), "C");
  ShowAudit("101", 1);  // the room's other audit
  EXPECT_EQ(Detail().CurrentAuditID->text(), "3");
  EXPECT_EQ(Panels(), "");
  EXPECT_TRUE(Detail().ProgressBar2->isHidden());
  EXPECT_TRUE(Comments().empty());
  EXPECT_EQ(Detail().Label23->text(), "");
  EXPECT_EQ(Detail().Label11[1]->text(), "");
}

TEST_F(PromptPanelsTest, LeavingThePageHidesThePanelsAndClearsThePromptSelection) {
  ShowAudit("101");
  Form().TabStrip1->SelectTab(2);
  ClickPrompt("00002");
  ASSERT_EQ(Panels(), "C");
  // Tab 2 is the detail page; choosing tab 1 leaves it. No handler is called by hand here, so the
  // change of tab must do the clearing itself.
  Form().TabStrip1->SelectTab(1);
  EXPECT_EQ(Panels(), "");
  EXPECT_TRUE(Detail().ListView3->selectedItems().isEmpty());
}

// ---- Adding and removing comments

TEST_F(PromptPanelsTest, AddAsksForACategoryThenForOneOfItsComments) {
  ShowAudit("101");
  ClickPrompt("00002");
  // One answer for each box, in the order they open: first the category, then a comment out of it.
  AnswerLookups({"PRMPT", "C100"});
  Detail().Command14_Click();
  ASSERT_EQ(requests_.size(), 2u);
  EXPECT_EQ(requests_[0].request[1], audits::CategoryPickerQuery());
  EXPECT_EQ(requests_[0].request[5], "Category:");
  EXPECT_EQ(requests_[0].request[8], "Comments- Category- Describe");
  EXPECT_EQ(requests_[0].request[9], "Category");
  EXPECT_EQ(requests_[0].request[10], "Description");
  EXPECT_EQ(requests_[0].formMessage, "SQL_Defined");
  EXPECT_EQ(requests_[1].request[1], audits::CommentPickerQuery());
  EXPECT_EQ(requests_[1].request[5], "Comment Code:");
  EXPECT_EQ(requests_[1].request[8], "Comments");
  EXPECT_EQ(requests_[1].request[9], "Comment Code");
  EXPECT_EQ(requests_[1].request[10], "DC Description");
  // The chosen category travels as a bound parameter beside the query text and is not written into
  // it.
  EXPECT_EQ(requests_[1].parameters, (dao::Variants{dao::Variant("PRMPT")}));
  // The message is set while the first box is open and must be empty again afterwards, so that it
  // does not reach a later form.
  EXPECT_EQ(program::FormMessage, "");
  // The new comment goes to the end of the list and becomes the selected one, while Stored() sorts
  // by code and so has C100 first.
  EXPECT_EQ(Comments(), (std::vector<std::string>{"C200", "C210", "C100"}));
  EXPECT_EQ(SelectedComment(), "C100");
  EXPECT_EQ(Detail().Label23->text(), "3 comments.");
  EXPECT_EQ(Stored(1, "00002"), (std::vector<std::string>{"C100/PRMPT", "C200/PRMPT", "C210/PRMPT"}));
}

TEST_F(PromptPanelsTest, TheCommentPickerListsTheCategorysCommentsAndNothingForATypedQuery) {
  ShowAudit("101");
  ClickPrompt("00002");
  const struct {
    const char* category;
    QStringList codes;
  } cases[] = {
      {"PRMPT", {"C100", "C200", "C210", "C300", "C400"}},
      {"GEN", {"N100"}},
      {"X' OR '1'='1", {}},
  };
  // The third category contains quotes and a condition. Bound as a parameter it is just an unknown
  // name and lists nothing; pasted into the SQL text it would match every comment.
  for (const auto& c : cases) {
    int calls = 0;
    QStringList listed;
    // The handler captures locals of this pass by reference, so it is replaced in each pass. The
    // first call answers the category box; the second fills the comment box, reads its rows and
    // cancels.
    Ui().OnModal(kLookup, [&](QWidget& window) {
      auto& box = static_cast<common::New_SelectionBox_Database&>(window);
      if (++calls == 1) {
        common::LookupRequest[2] = QString::fromUtf8(c.category);
        return 1;
      }
      // The rows are read after Form_Activate, which is called by hand because the handler takes
      // the place of showing the box.
      box.Form_Activate();
      for (int i = 0; i < box.RowCount(); ++i) listed << box.RowText(i, 0);
      common::LookupRequest[2].clear();
      return 0;
    });
    Detail().Command14_Click();
    EXPECT_EQ(calls, 2) << c.category;
    EXPECT_EQ(listed, c.codes) << c.category;
  }
  // The second box was cancelled in every pass, so the stored comments are the two from the
  // sample.
  EXPECT_EQ(Stored(1, "00002"), (std::vector<std::string>{"C200/PRMPT", "C210/PRMPT"}));
}

TEST_F(PromptPanelsTest, OneCategoryIsTakenWithoutAsking) {
  // Removing GEN leaves PRMPT as the one category to choose from. The single request then carries
  // PRMPT as its parameter, which shows that it came from the comment picker.
  dao::Recordset& d = *database::TblCommentsCategoryDescribe;
  d.SetIndex("PrimaryKey");
  d.Seek("=", {dao::Variant("GEN")});
  ASSERT_FALSE(d.NoMatch());
  d.Delete();
  ShowAudit("101");
  ClickPrompt("00002");
  AnswerLookups({"C100"});
  Detail().Command14_Click();
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].parameters, (dao::Variants{dao::Variant("PRMPT")}));
  EXPECT_EQ(Stored(1, "00002"), (std::vector<std::string>{"C100/PRMPT", "C200/PRMPT", "C210/PRMPT"}));
}

// `acceptable` is the limit typed on the setup page, `score` the text put into the prompt's row,
// and `appa` turns the direction of the comparison round.
struct RuleCase {
  const char* name;
  const char* category;
  bool appa;
  const char* acceptable;
  const char* score;
  bool added;
};

std::ostream& operator<<(std::ostream& os, const RuleCase& c) { return os << c.name; }

class PromptCommentRuleTest : public PromptPanelsTest, public ::testing::WithParamInterface<RuleCase> {};

// Scoring mode and limit are set before the audit is shown. The score is changed just in column 3
// of the list, so the rule is seen to read the row on screen and not the stored score.
TEST_P(PromptCommentRuleTest, APromptCommentNeedsAFailingScore) {
  const RuleCase& c = GetParam();
  program::AppaScoring = program::ToFlag(c.appa);
  Form().Setup->Text9[1]->setText(c.acceptable);
  ShowAudit("101");
  ClickPrompt("00001");
  PromptRow("00001")->setText(3, c.score);
  // The second answer must be a code the chosen category really has: N100 belongs to GEN, C100 to
  // PRMPT.
  const QString code = QString::fromUtf8(c.category) == "GEN" ? "N100" : "C100";
  AnswerLookups({c.category, code});
  // Announced before the click, because the message box opens and is answered inside
  // Command14_Click.
  if (!c.added) Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT ASSIGN PROMPT COMMENT"));
  Detail().Command14_Click();
  if (c.added) {
    EXPECT_EQ(Comments(), (std::vector<std::string>{code.toStdString()}));
    EXPECT_EQ(Stored(1, "00001").size(), 1u);
  } else {
    const auto box = Ui().Last(UiCallKind::MsgBox);
    EXPECT_EQ(box.text,
              "To add a 'prompt comment', the selected item must have a score greater than zero, and that score must "
              "not be passing.");
    EXPECT_EQ(box.icon, ui::Icon::Information);
    EXPECT_EQ(requests_.size(), 1u);  // the comment is not asked for
    EXPECT_TRUE(Stored(1, "00001").empty());
  }
}

// Normally a score passes from the limit upwards: with 7, a score of 5 fails and gets the comment,
// while 7 and 9 do not. With `appa` it passes from the limit downwards: with 3, a score of 5
// fails, while 3 and 1 pass. A score of 0 means unscored and is refused in both modes. GEN is not
// bound by the rule.
INSTANTIATE_TEST_SUITE_P(Cases, PromptCommentRuleTest,
                         ::testing::Values(RuleCase{"failing5", "PRMPT", false, "7", "5", true},
                                           RuleCase{"passing7", "PRMPT", false, "7", "7", false},
                                           RuleCase{"passing9", "PRMPT", false, "7", "9", false},
                                           RuleCase{"unscored0", "PRMPT", false, "7", "0", false},
                                           RuleCase{"appaFailing5", "PRMPT", true, "3", "5", true},
                                           RuleCase{"appaPassing3", "PRMPT", true, "3", "3", false},
                                           RuleCase{"appaPassing1", "PRMPT", true, "3", "1", false},
                                           RuleCase{"appaUnscored0", "PRMPT", true, "3", "0", false},
                                           RuleCase{"otherCategoryPassing", "GEN", false, "7", "9", true},
                                           RuleCase{"otherCategoryUnscored", "GEN", false, "7", "0", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PromptPanelsTest, ACodeAlreadyListedIsNotAddedUnderAnotherCategory) {
  ShowAudit("101");
  ClickPrompt("00002");
  // C200 is already listed under PRMPT. Both boxes are still asked, and the choice is then
  // dropped, since a code may stand once for a prompt whatever its category.
  AnswerLookups({"GEN", "C200"});
  Detail().Command14_Click();
  EXPECT_EQ(requests_.size(), 2u);
  EXPECT_EQ(Comments(), (std::vector<std::string>{"C200", "C210"}));
  EXPECT_EQ(Stored(1, "00002"), (std::vector<std::string>{"C200/PRMPT", "C210/PRMPT"}));
}

TEST_F(PromptPanelsTest, AddingACommentStoredMeanwhileKeepsOneRow) {
  ShowAudit("101");
  ClickPrompt("00002");
  // Added after the click, so the list does not have C100 and cannot stop the duplicate; the
  // saving itself has to end with a single row.
  AddPromptComment(1, "00002", "C100", "PRMPT");  // by another PC, not listed here
  AnswerLookups({"PRMPT", "C100"});
  Detail().Command14_Click();
  EXPECT_EQ(Stored(1, "00002"), (std::vector<std::string>{"C100/PRMPT", "C200/PRMPT", "C210/PRMPT"}));
}

TEST_F(PromptPanelsTest, WithoutAnAuditOrAPromptTheButtonsDoNothing) {
  ShowAudit("101");
  ClickPrompt("00002");
  // A search that lists nothing leaves no audit shown.
  ShowAudit("ZZZ");
  ASSERT_EQ(Detail().CurrentAuditID->text(), "");
  // Answers are ready although none should be used: if a picker did open, it would be recorded in
  // requests_ and could go on to add a comment.
  AnswerLookups({"PRMPT", "C100"});
  Detail().Command14_Click();
  EXPECT_TRUE(requests_.empty());
  // Counts the whole table and not one prompt's rows, so a deletion under any other audit or
  // prompt would show as well.
  const long long before = database::TblAuditsPromptComment->RecordCount();
  // The failed search has emptied the list, so a selected row is planted; without it the remove
  // button would have nothing to act on and the missing audit would not be tested.
  Detail().ListView5->addTopLevelItem(new QTreeWidgetItem(QStringList{"C200", "", "PRMPT"}));
  Detail().ListView5->topLevelItem(0)->setSelected(true);
  Detail().Command19_Click();
  EXPECT_EQ(database::TblAuditsPromptComment->RecordCount(), before);

  // No prompt clicked yet.
  Detail().SelectedPromptCode.clear();
  // Now an audit is shown again but the prompt code is empty, so this tests the second condition
  // by itself.
  ShowAudit("101");
  Detail().Command14_Click();
  EXPECT_TRUE(requests_.empty());
}

// `left` is in list order, `selected` is the code chosen after the removal ("" for none), and
// `label` is the count line.
struct RemoveCase {
  const char* name;
  int audit;
  const char* prompt;
  int row;  // removed
  std::vector<std::string> left;
  const char* selected;
  const char* label;
};

std::ostream& operator<<(std::ostream& os, const RemoveCase& c) { return os << c.name; }

class RemoveTest : public PromptPanelsTest, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(RemoveTest, RemovesTheRowAndSelectsItsNeighbour) {
  const RemoveCase& c = GetParam();
  // Stored last, so it also stands last in the list: C200, C210, C100. The cases count their rows
  // in that order.
  AddPromptComment(1, "00002", "C100", "PRMPT");  // a third comment on audit 1's prompt
  // Room 101 lists audit 1 first and audit 3 second, hence row 1 for audit 3.
  if (c.audit == 3) {
    ShowAudit("101", 1);
  } else {
    ShowAudit("101");
  }
  ClickPrompt(c.prompt);
  QTreeWidgetItem* row = Detail().ListView5->topLevelItem(c.row);
  ASSERT_NE(row, nullptr);
  // The prompt click has already selected the first row, so that selection is taken away before
  // the row to remove is chosen.
  Detail().ListView5->clearSelection();
  row->setSelected(true);
  Detail().Command19_Click();
  EXPECT_EQ(Comments(), c.left);
  EXPECT_EQ(SelectedComment(), c.selected);
  EXPECT_EQ(Detail().Label23->text(), c.label);
  // The table follows the list.
  std::vector<std::string> stored;
  // Cuts "C100/PRMPT" down to "C100", because the cases name codes without their category.
  for (const auto& s : Stored(c.audit, c.prompt)) stored.push_back(s.substr(0, s.find('/')));
  std::vector<std::string> left = c.left;
  // Stored() is sorted by code and the list is not: {"C200", "C100"} has to become C100, C200
  // before the two can be compared.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(stored, left);
}

// Removing the middle of three selects the row that moves up into its place, C100; removing the
// last selects the one before it, C210. When the list runs empty nothing is selected and the line
// says so in words.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveTest,
    ::testing::Values(RemoveCase{"theOnly", 3, "00001", 0, {}, "", "no comments."},
                      RemoveCase{"theSecondOfThree", 1, "00002", 1, {"C200", "C100"}, "C100", "2 comments."},
                      RemoveCase{"theLastOfThree", 1, "00002", 2, {"C200", "C210"}, "C210", "2 comments."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PromptPanelsTest, ACommentWithoutACategoryIsRemovedForGood) {
  // In SQL a null is not equal to anything, so a delete that compares the category with "=" would
  // pass over this row.
  AddPromptComment(1, "00002", "C100", nullptr);
  ShowAudit("101");
  ClickPrompt("00002");
  ASSERT_EQ(Comments(), (std::vector<std::string>{"C200", "C210", "C100"}));
  Detail().ListView5->clearSelection();
  Detail().ListView5->topLevelItem(2)->setSelected(true);
  Detail().Command19_Click();
  EXPECT_EQ(Stored(1, "00002"), (std::vector<std::string>{"C200/PRMPT", "C210/PRMPT"}));
  // Clicking the prompt again reads the table afresh, which shows that the comment has gone there
  // too and not just from the list.
  ClickPrompt("00002");
  EXPECT_EQ(Comments(), (std::vector<std::string>{"C200", "C210"}));
}

TEST_F(PromptPanelsTest, SelectCommentInListTakesTheFirstCodeThatBeginsSo) {
  QTreeWidget* list = Detail().ListView5;
  list->addTopLevelItem(new QTreeWidgetItem(QStringList{"A10"}));
  list->addTopLevelItem(new QTreeWidgetItem(QStringList{"A1"}));
  // The match ignores case and needs just the beginning, so "a1" takes A10, the first such row,
  // although A1 further down fits exactly. The call also brings the count line up to date.
  Detail().SelectCommentInList("a1");
  EXPECT_EQ(SelectedComment(), "A10");
  EXPECT_EQ(Detail().Label23->text(), "2 comments.");
  // No row beginning so leaves the selection as it was.
  Detail().SelectCommentInList("B");
  EXPECT_EQ(SelectedComment(), "A10");
}

using testsupport::LockingPc;

// Runs one statement on the database with plain SQLite in a child process (a
// sqlite_client), as another program would; answers its reply.
QString RunPlainSql(const QString& path, const QString& statement) {
  // The client talks in lines: it says "open" once it has the database, answers each statement
  // with one line and ends on "quit". Callers compare the returned line with "ok", and the trouble
  // texts below differ from that.
  QProcess client;
  client.start(QStringLiteral(ZNT_TEST_HELPER_DIR) + QStringLiteral("/sqlite_client"), {path});
  // Waits until a whole line has arrived, since output may come in pieces. A silence of 30 seconds
  // gives "no answer" instead of hanging the test run.
  auto readLine = [&client] {
    while (!client.canReadLine()) {
      if (!client.waitForReadyRead(30000)) return QStringLiteral("no answer");
    }
    return QString::fromUtf8(client.readLine()).trimmed();
  };
  if (!client.waitForStarted(30000) || readLine() != QLatin1String("open")) return QStringLiteral("not open");
  client.write(statement.toUtf8() + "\n");
  const QString answer = readLine();
  client.write("quit\n");
  // Closing the input after "quit" tells the client that nothing more will come; one that has
  // still not ended after 30 seconds is killed. The reply already read is returned either way.
  client.closeWriteChannel();
  if (!client.waitForFinished(30000)) client.kill();
  return answer;
}

// Adding replaces a stored row by deleting it and inserting the new one. The trigger lets the
// delete through and aborts the insert, so the old C100 row survives just if both steps are undone
// together.
TEST_F(PromptPanelsTest, ARefusedAddKeepsTheRowItWouldReplaceAndSaysSo) {
  ShowAudit("101");
  ClickPrompt("00002");
  AddPromptComment(1, "00002", "C100", "PRMPT");  // by another PC, not listed here
  // The database takes deletes but refuses every new comment row.
  ASSERT_EQ(RunPlainSql(SamplePath(),
                        "CREATE TRIGGER refuse_comments BEFORE INSERT ON \"Audits- Prompt Comment\" BEGIN SELECT "
                        "RAISE(ABORT, 'no new comments'); END"),
            "ok");
  AnswerLookups({"PRMPT", "C100"});
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT SAVE"));
  Detail().Command14_Click();
  const auto box = Ui().Last(UiCallKind::MsgBox);
  EXPECT_TRUE(box.text.startsWith("The changes could not be saved: ")) << box.text.toStdString();
  // The database's own message may already end in a full stop; this checks that the box shows
  // exactly one.
  EXPECT_TRUE(box.text.endsWith(".") && !box.text.endsWith("..")) << box.text.toStdString();
  EXPECT_EQ(box.icon, ui::Icon::Exclamation);
  // The row the add deleted first is back, and the list is as it was.
  EXPECT_EQ(Stored(1, "00002"), (std::vector<std::string>{"C100/PRMPT", "C200/PRMPT", "C210/PRMPT"}));
  // The list is checked as well as the table: C100 must not appear on screen when it could not be
  // saved.
  EXPECT_EQ(Comments(), (std::vector<std::string>{"C200", "C210"}));
}

TEST_F(PromptPanelsTest, AnAddThatMeetsAnotherPcsLockSaysSo) {
  ShowAudit("101");
  ClickPrompt("00002");
  {
    // The other connection lives just in this block, so it has let go of the database before the
    // table is read back below.
    LockingPc other(SamplePath());
    ASSERT_TRUE(other.ok());
    AnswerLookups({"PRMPT", "C100"});
    Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT SAVE"));
    Detail().Command14_Click();
  }
  EXPECT_EQ(Stored(1, "00002"), (std::vector<std::string>{"C200/PRMPT", "C210/PRMPT"}));
  EXPECT_EQ(Comments(), (std::vector<std::string>{"C200", "C210"}));
}

TEST_F(PromptPanelsTest, ARefusedRemoveKeepsTheRowAndSaysSo) {
  ShowAudit("101");
  ClickPrompt("00002");
  {
    LockingPc other(SamplePath());
    ASSERT_TRUE(other.ok());
    Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT DELETE"));
    // No row is chosen here because the prompt click has already selected C200, which is the one
    // the button tries to remove.
    Detail().Command19_Click();
    const auto box = Ui().Last(UiCallKind::MsgBox);
    EXPECT_TRUE(box.text.startsWith("Nothing has been deleted: ")) << box.text.toStdString();
    EXPECT_EQ(box.icon, ui::Icon::Exclamation);
  }
  EXPECT_EQ(Comments(), (std::vector<std::string>{"C200", "C210"}));
  EXPECT_EQ(Stored(1, "00002"), (std::vector<std::string>{"C200/PRMPT", "C210/PRMPT"}));
}

// ---- Sorting by a heading

class ListSortingTest : public PromptPanelsTest {
 protected:
  // Stores a further audit for room 101, past the page, so it must be called before the search
  // that should list it. Date and time are kept as text in the form the list shows.
  static void AddAudit(int id, const char* date, const char* time, double score) {
    database::AuditMainRecord a;
    a.auditId = id;
    a.roomNumber = "101";
    a.date = QString::fromUtf8(date);
    a.time = QString::fromUtf8(time);
    a.schemeNumber = "STD";
    a.auditorId = "JDOE";
    a.score = score;
    dao::Recordset& rs = *database::TblAuditMain;
    rs.AddNew();
    a.Write(rs);
    rs.Update();
  }
  // Sends the header's own signal in place of a mouse click, so the window need not be shown; the
  // page's sorting has to be connected to that signal.
  static void ClickHeading(QTreeWidget* list, int column) { emit list->header()->sectionClicked(column); }
};

TEST_F(ListSortingTest, TheFirstClickSortsDescendingAndEveryNextOneTurnsTheDirection) {
  AddAudit(11, "2023-12-01", "01:15 pm", 100.0);
  AddAudit(12, "2024-01-20", "09:00 am", 85.5);
  ShowAudit("101");
  QTreeWidget* list = Page().ListView1;
  // Rows stand in the order they were added until a heading is clicked.
  ASSERT_EQ(Texts(list, 1), (std::vector<std::string>{"2024-03-04", "2024-04-08", "2023-12-01", "2024-01-20"}));
  // The direction belongs to the list and not to a column: the four clicks below give descending,
  // ascending, descending and ascending, whichever heading they meet.
  ClickHeading(list, 1);
  EXPECT_EQ(Texts(list, 1), (std::vector<std::string>{"2024-04-08", "2024-03-04", "2024-01-20", "2023-12-01"}));
  // Another heading: the direction turns again.
  ClickHeading(list, 7);
  // Scores are compared as text, so in ascending order "100.00" comes before "76.00" because 1
  // sorts before 7.
  EXPECT_EQ(Texts(list, 7), (std::vector<std::string>{"100.00", "76.00", "85.50", "96.00"}));
  ClickHeading(list, 2);
  // Times are text as well: descending puts "09:15 am" before "02:30 pm", although the afternoon
  // is later in the day.
  EXPECT_EQ(Texts(list, 2), (std::vector<std::string>{"09:15 am", "09:00 am", "02:30 pm", "01:15 pm"}));
  ClickHeading(list, 2);
  EXPECT_EQ(Texts(list, 2), (std::vector<std::string>{"01:15 pm", "02:30 pm", "09:00 am", "09:15 am"}));
  // A new search keeps the list sorted.
  ShowAudit("101");
  EXPECT_EQ(Texts(list, 2), (std::vector<std::string>{"01:15 pm", "02:30 pm", "09:00 am", "09:15 am"}));
}

TEST_F(ListSortingTest, TheSelectedAuditStaysSelectedAndShown) {
  // Has the same date as an audit already in the room, so after sorting by date the row can be
  // recognised just by its time.
  AddAudit(11, "2024-03-04", "01:15 pm", 100.0);
  ShowAudit("101");
  QTreeWidget* list = Page().ListView1;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    if (list->topLevelItem(i)->text(2) == "01:15 pm") list->setCurrentItem(list->topLevelItem(i));
  }
  Page().ListView1_Click();
  ASSERT_EQ(Detail().CurrentAuditID->text(), "11");
  // Two sorts in different directions move the rows about. The selection has to follow its audit
  // and not stay at the old row position, and the detail page must still show audit 11.
  ClickHeading(list, 1);
  ClickHeading(list, 2);
  const QList<QTreeWidgetItem*> selected = list->selectedItems();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected.first()->text(2), "01:15 pm");
  EXPECT_EQ(selected.first()->text(1), "2024-03-04");
  EXPECT_EQ(Detail().CurrentAuditID->text(), "11");
}

TEST_F(ListSortingTest, APromptClickPutsTheQuestionsBackInSequenceOrder) {
  // Question and answer are both stored, because an answer without its question would be left out
  // of the list. Number 10 is chosen to have a sequence number of two digits.
  database::PromptQuestionsRecord q;
  q.prompt = "00010";
  q.sequenceNumber = 10;
  q.status = true;
  q.question = "FLOOR DRY?";
  q.preferredAnswer = true;
  dao::Recordset& questions = *database::TblPromptQuestions;
  questions.AddNew();
  q.Write(questions);
  questions.Update();
  dao::Recordset& answers = *database::TblAuditsAnswer;
  answers.AddNew();
  database::AuditsAnswerRecord{2, "00010", 10, true}.Write(answers);
  answers.Update();

  ShowAudit("102");
  ClickPrompt("00010");
  QTreeWidget* list = Detail().ListView4;
  ClickHeading(list, 1);  // "Answer", descending
  EXPECT_EQ(Texts(list, 1), (std::vector<std::string>{"yes", "yes", "no", "no"}));
  // The second click leaves the direction ascending, and the prompt click below keeps it while
  // going back to the sequence column.
  ClickHeading(list, 1);  // ascending
  ClickPrompt("00010");
  // The sequence numbers are sorted as text, so "10" stands between "1" and "2".
  EXPECT_EQ(Texts(list, 3), (std::vector<std::string>{"1", "10", "2", "3"}));
}

TEST_F(ListSortingTest, ANewAuditSortsThePromptsByNumberInTheDirectionChosen) {
  ShowAudit("101");
  QTreeWidget* list = Detail().ListView3;
  // One click leaves the direction descending. The next audit goes back to the prompt number
  // column but keeps that direction, so 00020 comes first.
  ClickHeading(list, 3);  // "Score", descending
  EXPECT_EQ(Texts(list, 3).front(), "9");
  ShowAudit("101", 1);
  EXPECT_EQ(Texts(list, 0), (std::vector<std::string>{"00020", "00003", "00002", "00001"}));
}

TEST_F(ListSortingTest, AListWithoutRowsOrSelectionIsOnlySorted) {
  QTreeWidget* list = Page().ListView1;
  // This click on the empty list counts as the first one and sets descending; the click after the
  // search is therefore the second and sorts the dates ascending.
  ClickHeading(list, 0);
  EXPECT_EQ(list->topLevelItemCount(), 0);
  EXPECT_TRUE(Page().ListView1Sort.on);
  ShowAudit("101");
  // With nothing selected before the sort, nothing may be selected after it.
  list->clearSelection();
  ClickHeading(list, 1);
  EXPECT_TRUE(list->selectedItems().isEmpty());
  EXPECT_EQ(Texts(list, 1), (std::vector<std::string>{"2024-03-04", "2024-04-08"}));
}

}  // namespace
