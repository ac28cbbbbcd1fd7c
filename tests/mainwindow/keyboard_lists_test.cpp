// Every list whose click loads or shows something does so for a row chosen by
// the keyboard or through the accessibility interface, on the started program
// with the sample building: the Audits list and the Audit Detail page, the
// prompt list and its panel, the editors' lists, the UMPC room list and the
// random-room lists; and the retrieve's results window from the keyboard.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <string>

#include "audits/audit_detail_page.h"
#include "audits/audits_page.h"
#include "common/lookup_box.h"
#include "controls/xp_button.h"
#include "handheld/retrieve/palm_saved_audits.h"
#include "fixtures/started_program.h"
#include "kit/form_controls.h"
#include "kit/help_text_box.h"
#include "mainwindow/audit_main.h"
#include "mainwindow/umpc_audit.h"
#include "program/main_state.h"
#include "programme/edit_prompts.h"
#include "programme/edit_tables_prompt_groups.h"
#include "programme/prompt_actions.h"
#include "randomrooms/room_range.h"
#include "support/znt_test.h"

namespace {

// A window opened on a list: the list, and what the window shows for the row
// it has loaded.
struct Opened {
  std::shared_ptr<QWidget> window;  // null for a page of the main window
  QAbstractItemView* list = nullptr;
  std::function<QString()> shown;
};

class KeyboardListsTest;

struct ListCase {
  const char* name;
  std::function<Opened(KeyboardListsTest&)> open;
  int downs;         // Down presses from where the window leaves the list
  int row;           // the row they reach
  const char* shown;  // what the window then shows
};

class KeyboardListsTest : public fixtures::StartedProgramTest, public ::testing::WithParamInterface<ListCase> {
 public:
  mainwindow::Audit_Main& Main() { return Form(); }

  // Room 101's audits on the Audits page.
  void ShowRoom101() {
    QString room = QStringLiteral("101");
    Form().Audits->GetInspectionData_byRoom(room);
  }

  // The lookup box answers `answer`.
  void AnswerLookup(const QString& answer) {
    Ui().OnModal("New_SelectionBox_Database", [answer](QWidget&) {
      common::LookupRequest[2] = answer;
      return 1;
    });
  }

 protected:
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    ASSERT_FALSE(Start().has_value());
  }
};

// The shown page of an audit: its caption, the score of the list's row.
QString AuditShown(mainwindow::Audit_Main& form) { return form.AuditDetail->Label5[4]->text(); }

// Which of the Audit Detail panels shows, with the prompt taken over.
QString PromptShown(mainwindow::Audit_Main& form) {
  const audits::AuditDetailPage& page = *form.AuditDetail;
  QString panels;
  for (int i = 0; i < 3; ++i)
    if (!page.Frame4[i]->isHidden()) panels += page.Frame4[i]->title();
  return page.SelectedPromptCode + QStringLiteral(" ") + (panels.isEmpty() ? QStringLiteral("-") : panels);
}

// The number of the shown list among `lists`, "-" for none.
QString ShownList(const kit::ControlArray<QTreeWidget>& lists) {
  for (int i = 0; i < lists.Count(); ++i)
    if (!lists[i]->isHidden()) return QString::number(i);
  return QStringLiteral("-");
}

const ListCase kCases[] = {
    {"AuditsListShowsTheAuditOnTheDetailPage",
     [](KeyboardListsTest& t) {
       t.ShowRoom101();
       mainwindow::Audit_Main* form = &t.Main();
       return Opened{nullptr, form->Audits->ListView1, [form] { return AuditShown(*form); }};
     },
     1, 1, "101 RECEPTION (MROE)"},
    {"PromptListShowsThePromptsPanel",
     [](KeyboardListsTest& t) {
       t.ShowRoom101();
       mainwindow::Audit_Main* form = &t.Main();
       form->TabStrip1->SelectTab(2);
       return Opened{nullptr, form->AuditDetail->ListView3, [form] { return PromptShown(*form); }};
     },
     2, 1, "00002 Comments"},
    {"PromptsEditorLoadsThePrompt",
     [](KeyboardListsTest&) {
       auto w = std::make_shared<programme::EditPrompts>();
       w->Form_Load();
       programme::EditPrompts* p = w.get();
       return Opened{w, w->ListView1, [p] { return p->Text1->text() + QStringLiteral(" ") + p->Text2->text(); }};
     },
     2, 2, "00003 TRASH REMOVAL"},
    {"PromptActionsLoadTheQuestion",
     [](KeyboardListsTest&) {
       program::FormMessage = QStringLiteral("00010");
       program::FormMessage2 = QStringLiteral("Q");
       auto w = std::make_shared<programme::EditTables_PromptActions>();
       w->Form_Load();
       programme::EditTables_PromptActions* p = w.get();
       return Opened{w, w->List1, [p] { return p->Text2->StoredText(); }};
     },
     2, 1, "PAPER TOWELS STOCKED?"},
    {"QuestionGroupsLoadTheQuestion",
     [](KeyboardListsTest& t) {
       auto w = std::make_shared<programme::EditTables_PromptGroups>();
       w->Form_Load();
       t.AnswerLookup(QStringLiteral("RR"));
       w->Command4_Click();
       programme::EditTables_PromptGroups* p = w.get();
       return Opened{w, w->List1, [p] { return p->Text2->StoredText(); }};
     },
     2, 1, "ANY LEAKS?"},
    {"UmpcRoomListMovesItsScrollBar",
     [](KeyboardListsTest&) {
       auto w = std::make_shared<mainwindow::UMPC_Audit>();
       mainwindow::UMPC_Audit* p = w.get();
       return Opened{w, w->ListView7, [p] { return QString::number(p->VScroll1->value()); }};
     },
     1, 1, "2"},
    {"RandomRoomAreasShowTheGroupsCodes",
     [](KeyboardListsTest& t) {
       auto w = std::make_shared<randomrooms::RoomRange>(&t.Main());
       w->Form_Load();
       randomrooms::RoomRange* p = w.get();
       return Opened{w, w->List2, [p] { return ShownList(p->ListView3); }};
     },
     1, 1, "1"},
    {"RandomRoomPercentagesShowTheGroupsCodes",
     [](KeyboardListsTest& t) {
       auto w = std::make_shared<randomrooms::RoomRange>(&t.Main());
       w->Form_Load();
       w->show();
       w->Command1_Click();  // "Continue" to the how-many page
       randomrooms::RoomRange* p = w.get();
       return Opened{w, w->List1, [p] { return ShownList(p->ListView2); }};
     },
     2, 2, "2"},
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

TEST_P(KeyboardListsTest, TheDownKeyLoadsTheRowItReaches) {
  const ListCase& c = GetParam();
  Opened opened = c.open(*this);
  const QString before = opened.shown();
  for (int i = 0; i < c.downs; ++i) QTest::keyClick(opened.list, Qt::Key_Down);
  ASSERT_EQ(opened.list->currentIndex().row(), c.row);
  EXPECT_EQ(opened.shown(), QString::fromUtf8(c.shown)) << "before the keys: " << before.toStdString();
}

TEST_P(KeyboardListsTest, ARowSelectedThroughTheAccessibilityInterfaceIsLoaded) {
  const ListCase& c = GetParam();
  Opened opened = c.open(*this);
  // The lists lay their rows out once the events have run, as they have by
  // the time assistive technology reads them.
  QCoreApplication::processEvents();
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(opened.list);
  ASSERT_NE(face, nullptr);
  ASSERT_NE(face->tableInterface(), nullptr);
  ASSERT_TRUE(face->tableInterface()->selectRow(c.row));
  EXPECT_EQ(opened.shown(), QString::fromUtf8(c.shown));
}

INSTANTIATE_TEST_SUITE_P(EveryList, KeyboardListsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The retrieve's results window: Enter on a row shows its log, the log box is
// named, Tab leaves it for the button and Esc goes back to the list.

class RetrieveResultsKeysTest : public testsupport::ZntTest {
 protected:
  handheld::PalmSavedAudits& Window() { return handheld::SavedAuditsWindow(); }
  void TearDown() override {
    handheld::DiscardSavedAuditsWindow();
    testsupport::ZntTest::TearDown();
  }
};

TEST_F(RetrieveResultsKeysTest, EnterOnARowShowsItsLogWhichTabAndEscLeave) {
  for (const char* name : {"EAST", "SAMPLE"}) Window().AppendLog(Window().ResultsRow(name), QStringLiteral("log of ") + name);
  Window().show();
  QTreeWidget* list = Window().ListView1;
  ASSERT_TRUE(list->isVisible());
  // The focus entering the list makes its first row current, unchosen.
  list->setCurrentItem(list->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
  ASSERT_TRUE(Window().isVisible());
  QPlainTextEdit* log = Window().Text1[2];
  ASSERT_TRUE(log->isVisible());
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(Window().SkinButton1->Caption(), "Back");
  EXPECT_EQ(log->accessibleName(), "Log of SAMPLE");
  EXPECT_EQ(Window().focusWidget(), log);

  QTest::keyClick(log, Qt::Key_Tab);
  EXPECT_EQ(Window().focusWidget(), Window().SkinButton1);
  log->setFocus();
  QTest::keyClick(log, Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_NE(Window().focusWidget(), log);
  EXPECT_EQ(Window().LogText(2), "log of SAMPLE\r\n");
  EXPECT_EQ(log->toPlainText(), "log of SAMPLE\n");

  log->setFocus();
  QTest::keyClick(log, Qt::Key_Escape);
  EXPECT_TRUE(Window().isVisible());
  EXPECT_TRUE(list->isVisible());
  EXPECT_FALSE(log->isVisible());
  EXPECT_EQ(Window().SkinButton1->Caption(), "Finished");

  // Enter on the button finishes, as it always did.
  QTest::keyClick(Window().SkinButton1, Qt::Key_Return);
  EXPECT_FALSE(Window().isVisible());
  EXPECT_EQ(Window().result(), QDialog::Accepted);
}

}  // namespace
