// The overall comment and the paragraph of the Audit Detail page on the
// started program with the sample building: upper-casing, the stored forms,
// and the paragraph saved under the audit and prompt it was typed for.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTreeWidget>

#include <optional>
#include <string>

#include "audits/audit_detail_page.h"
#include "audits/audit_texts.h"
#include "audits/audits_page.h"
#include "database/building_db.h"
#include "database/update_commands.h"
#include "fixtures/started_program.h"
#include "mainwindow/audit_main.h"
#include "program/main_state.h"
#include "support/locking_pc.h"

namespace {

using audits::AuditDetailPage;
using program::FlagOff;
using program::FlagOn;

// The tests show an audit through the room search of the Audits page, change a text on the detail
// page and read the stored value back with a query of their own. A paragraph is saved in two
// steps: typing sets ParagraphEdited, and leaving the box stores the text only while that flag is
// on.
class AuditTextsTest : public fixtures::StartedProgramTest {
 protected:
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    ASSERT_FALSE(Start().has_value());
    savedAdmin_ = program::AdminMode;
    program::AdminMode = FlagOn;
  }
  void TearDown() override {
    program::AdminMode = savedAdmin_;
    fixtures::StartedProgramTest::TearDown();
  }
  AuditDetailPage& Detail() { return *Form().AuditDetail; }
  void ShowRoom(const QString& room) {
    Form().Audits->Text1->setText(room);
    int key = 13;
    Form().Audits->Text1_KeyPress(key);
  }
  // Makes the row with this code in the first column current and then calls the click handler, in
  // the order of a real click. The prompt list must already be filled by ShowRoom.
  void SelectPrompt(const QString& code) {
    QTreeWidget* list = Detail().ListView3;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      if (list->topLevelItem(i)->text(0) == code) {
        list->setCurrentItem(list->topLevelItem(i));
        Detail().ListView3_Click();
        return;
      }
    }
    // ADD_FAILURE does not end the test, so the caller runs on with the earlier selection.
    ADD_FAILURE() << "no prompt row " << code.toStdString();
  }
  void TypeParagraph(const QString& text) {
    // Setting the text does not count as typing; the key handler called next is what marks the
    // paragraph as edited.
    Detail().Text8->setPlainText(text);
    Detail().Text8_KeyPress();
  }
  static std::optional<std::string> StoredComment(int audit) {
    const auto rows = database::BuildingDb
                          ->OpenQuery(QStringLiteral("SELECT [Comment] FROM [Audit Main] WHERE [Audit_ID] = ?"),
                                      {dao::Variant(audit)})
                          .rows;
    // A missing row and a null field both give nullopt, so a comment stored as one blank can be
    // told from no comment.
    if (rows.empty() || rows.front()[0].isNull()) return std::nullopt;
    return rows.front()[0].toString().toStdString();
  }
  static std::optional<std::string> StoredParagraph(int audit, const char* prompt) {
    const auto rows = database::BuildingDb
                          ->OpenQuery(QStringLiteral("SELECT [Paragraph] FROM [Audits- Paragraph] WHERE [Audit_ID] = ? "
                                                     "AND [Prompt] = ?"),
                                      {dao::Variant(audit), dao::Variant(QString::fromUtf8(prompt))})
                          .rows;
    // Here nullopt means that the row itself is gone, which is how an emptied paragraph is
    // expected to be stored.
    if (rows.empty()) return std::nullopt;
    return rows.front()[0].toString().toStdString();
  }

 private:
  program::Flag savedAdmin_ = FlagOff;
};

TEST_F(AuditTextsTest, TheKeyHandlerUpperCases) {
  // The handler changes the key code in place; a digit has no upper case and comes back as it was.
  int key = 'g';
  Detail().Text7_KeyPress(key);
  EXPECT_EQ(key, 'G');
  key = '5';
  Detail().Text7_KeyPress(key);
  EXPECT_EQ(key, '5');
}

TEST_F(AuditTextsTest, UpdateStoresTheCommentUpperCasedAndTrimmed) {
  // Each case gives the text typed, the mode, the text stored and the text shown afterwards. A box
  // of nothing but blanks is stored as a single blank yet shown empty, a tab inside the text is
  // kept, and the last case stores without administrator mode.
  const struct {
    const char* box;
    bool admin;
    const char* stored;
    const char* shown;
  } cases[] = {{"  good job  ", true, "GOOD JOB", "GOOD JOB"},
               {"", true, " ", ""},
               {"    ", true, " ", ""},
               {"Tabs\tstay ", true, "TABS\tSTAY", "TABS\tSTAY"},
               {" check windows", false, "CHECK WINDOWS", "CHECK WINDOWS"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    program::AdminMode = c.admin ? FlagOn : FlagOff;
    // Lists the room again for each case, so every update starts from audit 1 as loaded.
    ShowRoom("101");  // audit 1
    Detail().Text7->setPlainText(QString::fromUtf8(c.box));
    Detail().Command20_Click();
    EXPECT_EQ(StoredComment(1), std::string(c.stored));
    EXPECT_EQ(Detail().Text7->toPlainText().toStdString(), c.shown);
  }
  // Audit 3 is in the same room. Its trailing blank would have been trimmed had the update touched
  // it.
  EXPECT_EQ(StoredComment(3), std::string("GOOD "));
}

// The box stops typing and pasting at the field's 255 characters, so
// "Update" is never refused for a comment too long; a loaded text is shown
// whole.
TEST_F(AuditTextsTest, TheOverallCommentTakesTypingAndPastingUpToItsField) {
  ShowRoom("101");
  QPlainTextEdit* box = Detail().Text7;
  box->setEnabled(true);  // as the start-up in administrator mode leaves it
  // Sends real key events, one per character, so that the box's own limit and upper-casing take
  // part; setPlainText would pass both by. The key code is 0 because the character travels in the
  // event's text.
  const auto type = [box](const QString& text) {
    for (const QChar c : text) {
      QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(box, &key);
    }
  };
  // 300 characters are over the limit of 255. Loading must not cut them, but there is no room for
  // a typed character.
  const QString loaded(300, QLatin1Char('L'));
  box->setPlainText(loaded);
  EXPECT_EQ(box->toPlainText(), loaded);
  type("ab");
  EXPECT_EQ(box->toPlainText(), loaded);

  box->setPlainText(QString(250, QLatin1Char('A')));
  // setPlainText leaves the cursor at the start, and the letters would go in front of the text.
  box->moveCursor(QTextCursor::End);
  type("bc");  // upper-cased by the window
  type("D");   // typed as it is
  EXPECT_EQ(box->toPlainText(), QString(250, QLatin1Char('A')) + "BCD");
  QApplication::clipboard()->setText("efghij");
  box->paste();
  // 250 + 3 = 253 characters leave room for two, so only "ef" of the six is pasted. Pasted text
  // keeps its letter case, unlike typed text.
  EXPECT_EQ(box->toPlainText(), QString(250, QLatin1Char('A')) + "BCDef");
  type("xY");
  // The box was full at 255, so both letters are dropped.
  EXPECT_EQ(box->toPlainText().size(), 255);
  // Over a selection there is room again.
  box->selectAll();
  type("new");
  EXPECT_EQ(box->toPlainText(), "NEW");

  // Exactly 255 characters is the longest text the field takes, and it must arrive whole.
  box->setPlainText(QString(255, QLatin1Char('Z')));
  Detail().Command20_Click();
  EXPECT_EQ(StoredComment(1), std::string(255, 'Z'));
}

TEST_F(AuditTextsTest, UpdateWithNoAuditShownWritesNothing) {
  ShowRoom("101");
  // With an empty number the update has no audit to write to. The box is still trimmed and
  // upper-cased, but audit 1 keeps its comment.
  Detail().CurrentAuditID->clear();
  Detail().Text7->setPlainText(" new ");
  Detail().Command20_Click();
  EXPECT_EQ(StoredComment(1), std::string("CHECK WINDOWS "));
  EXPECT_EQ(Detail().Text7->toPlainText(), "NEW");
}

TEST_F(AuditTextsTest, LeavingTheParagraphStoresWhatWasTyped) {
  // Leading blanks are cut while a line break at the end stays. An empty text or one of blanks
  // alone removes the row.
  const struct {
    const char* typed;
    std::optional<std::string> stored;
  } cases[] = {{"  Leaks under sink\n", "Leaks under sink\n"}, {"", std::nullopt}, {"   ", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ShowRoom("101");
    SelectPrompt("00030");
    // Confirms that the prompt was selected and the sample's paragraph loaded before it is typed
    // over.
    ASSERT_EQ(Detail().Text8->toPlainText(), "WINDOWS NEED CLEANING");
    TypeParagraph(QString::fromUtf8(c.typed));
    EXPECT_EQ(Detail().ParagraphEdited, FlagOn);
    Detail().Text8_LostFocus();
    EXPECT_EQ(StoredParagraph(1, "00030"), c.stored);
    EXPECT_EQ(Detail().ParagraphEdited, FlagOff);
    // Put the sample's paragraph back for the next case.
    audits::StoreParagraph(1, QStringLiteral("00030"), QStringLiteral("WINDOWS NEED CLEANING"));
  }
}

TEST_F(AuditTextsTest, LeavingWithoutTypingWritesNothing) {
  ShowRoom("101");
  SelectPrompt("00030");
  // The key handler is not called, so ParagraphEdited stays off and leaving the box has nothing to
  // save.
  Detail().Text8->setPlainText("changed without a key");
  Detail().Text8_LostFocus();
  EXPECT_EQ(StoredParagraph(1, "00030"), std::string("WINDOWS NEED CLEANING"));
}

TEST_F(AuditTextsTest, AParagraphIsSavedUnderItsOwnAuditWhenTheListIsFilledAgain) {
  ShowRoom("101");
  SelectPrompt("00030");
  // Typed but not yet saved. The pending text belongs to audit 1, so it has to be stored before
  // the next list puts audit 2's number on the page.
  TypeParagraph("FOR AUDIT ONE");
  ShowRoom("102");  // shows audit 2 before the box loses the focus
  EXPECT_EQ(StoredParagraph(1, "00030"), std::string("FOR AUDIT ONE"));
  // Audit 2 has no paragraph for this prompt; a save made after the change of audit would have
  // created one.
  EXPECT_EQ(StoredParagraph(2, "00030"), std::nullopt);
  EXPECT_EQ(Detail().ParagraphEdited, FlagOff);
  EXPECT_EQ(Detail().Text8->toPlainText(), "");
}

TEST_F(AuditTextsTest, AParagraphThatMeetsAnotherPcsLockStaysPending) {
  ShowRoom("101");
  SelectPrompt("00030");
  TypeParagraph("NEW TEXT");
  {
    // The lock lasts to the end of this block, so the first attempt to save fails and the second,
    // after it, succeeds.
    testsupport::LockingPc other(SamplePath());
    ASSERT_TRUE(other.ok());
    Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT SAVE");
    Detail().Text8_LostFocus();
    EXPECT_TRUE(Ui().Last(testsupport::UiCallKind::MsgBox).text.startsWith("The changes could not be saved: "));
  }
  EXPECT_EQ(StoredParagraph(1, "00030"), std::string("WINDOWS NEED CLEANING"));
  // The flag must stay on after a failed save. Were it cleared, leaving the box again would skip
  // the save and the typed text would be lost.
  EXPECT_EQ(Detail().ParagraphEdited, FlagOn);
  // Leaving the box again saves it.
  Detail().Text8_LostFocus();
  EXPECT_EQ(StoredParagraph(1, "00030"), std::string("NEW TEXT"));
}

// Commands that close the database save a paragraph still being typed first,
// under its own audit and prompt; nothing else of the audit is removed.
TEST_F(AuditTextsTest, CommandsThatCloseTheDatabaseSaveAPendingParagraph) {
  enum class Command { RecentFile, UpdateAll };
  const struct {
    const char* name;
    Command command;
  } cases[] = {{"a recent file", Command::RecentFile}, {"the update of all databases", Command::UpdateAll}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShowRoom("101");
    SelectPrompt("00030");
    // The case's name is part of the text, so the second case cannot pass on what the first one
    // stored.
    TypeParagraph(QStringLiteral("TYPED BEFORE ") + QString::fromUtf8(c.name));
    // Counts the paragraphs of all audits. The prompt already has one, so saving must replace it
    // and leave the total unchanged.
    const auto rowsBefore = database::BuildingDb
                                ->OpenQuery(QStringLiteral("SELECT COUNT(*) FROM [Audits- Paragraph]"), {})
                                .rows.front()[0]
                                .toLong();
    if (c.command == Command::RecentFile) {
      // The entry names the sample building itself, so the checks below read the same data after
      // it is opened again.
      Form().OPT_SWITCHTO[1]->setText(QStringLiteral("ZNT_SAMPLE.MDB"));
      Form().OPT_SWITCHTO_Click(1);
    } else {
      // Only an administrator's program may run the update.
      const program::Flag savedUpdateAdministrator = program::UpdateAdministrator;
      program::UpdateAdministrator = FlagOn;
      // Both boxes are queued before the call, in the order they appear.
      Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("PERFORM UPDATE?"));
      Ui().ExpectMsgBox(ui::Answer::OK);  // the summary
      database::OPTUPDATEDB_Click();
      program::UpdateAdministrator = savedUpdateAdministrator;
    }
    // Ends the test if the building was not opened again, because the queries below go through
    // BuildingDb.
    ASSERT_TRUE(database::BuildingDatabaseIsOpen());
    EXPECT_EQ(StoredParagraph(1, "00030"), "TYPED BEFORE " + std::string(c.name));
    EXPECT_EQ(database::BuildingDb->OpenQuery(QStringLiteral("SELECT COUNT(*) FROM [Audits- Paragraph]"), {})
                  .rows.front()[0]
                  .toLong(),
              rowsBefore);
    EXPECT_EQ(Detail().ParagraphEdited, FlagOff);
  }
}

}  // namespace
