// The help text of one prompt on a copy of the sample building: what the box
// shows, what "Update" stores, its messages and the box's limit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include "programme/add_prompt_help.h"
#include "programme/programme_fixture.h"
#include "programme/programme_state.h"

namespace {

using programme::AddPromptHelp;

// The tests call the window's slots themselves and never run it modally. QDialog starts with the
// result Rejected, so a Rejected here means that nothing has closed the window with success yet.
class PromptHelpTest : public programmetest::ProgrammeTest {
 protected:
  // The window gets its prompt through the global PromptToEdit and not by an argument, so the code
  // is set before the window is built and loaded. The caller owns the window, which stays hidden.
  std::unique_ptr<AddPromptHelp> Open(const QString& prompt) {
    programme::PromptToEdit = prompt;
    auto window = std::make_unique<AddPromptHelp>();
    window->Form_Load();
    return window;
  }
  // The help is the fourth field of the row text. A section without an end runs to the end of the
  // string, so a help text with a bar in it comes back whole.
  static QString Help(const QString& prompt) { return PromptRow(prompt).section('|', 3); }
  // sendEvent delivers the press before it returns, so the box can be checked on the next line,
  // and it needs neither focus nor a visible window.
  static void TypeKey(QWidget* box, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(box, &press);
  }
};

TEST_F(PromptHelpTest, ShowsTheStoredHelpWithItsLineBreaks) {
  EXPECT_EQ(Open("00001")->Text1->toPlainText(), "") << "a prompt without help";
  EXPECT_EQ(Open("00010")->Text1->toPlainText(), "CHECK EVERY DISPENSER");
  // The stored break is the pair CR LF, while the box must show it as a single "\n".
  OtherConnection("UPDATE \"Prompts\" SET \"Help\" = 'FIRST' || char(13, 10) || 'SECOND' WHERE \"Prompt\" = '00003'");
  auto w = Open("00003");
  EXPECT_EQ(w->Text1->toPlainText(), "FIRST\nSECOND");
  EXPECT_EQ(w->windowTitle(), "Add auditor assistance to this prompt");
}

// Each case starts from 00010 with the help "CHECK EVERY DISPENSER", so that text in the stored
// column means the save left the row alone.
struct UpdateCase {
  const char* name;
  const char* typed;   // the box's text, line breaks as "\n"
  const char* stored;  // "Help" of 00010 afterwards
};

class HelpUpdate : public PromptHelpTest, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(HelpUpdate, StoresTheTrimmedTextAndCloses) {
  auto w = Open("00010");
  w->Text1->setPlainText(QString::fromUtf8(GetParam().typed));
  w->SkinButton3_Click();
  // The window also closes with Accepted when an empty text left the help unchanged, so the result
  // does not tell whether something was written.
  EXPECT_EQ(w->result(), QDialog::Accepted);
  EXPECT_EQ(Help("00010"), QString::fromUtf8(GetParam().stored));
  EXPECT_EQ(PromptRow("00010").section('|', 0, 2), "00010|RESTROOM SUPPLIES|Q") << "no other field changes";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HelpUpdate,
    ::testing::Values(UpdateCase{"Replaced", "Count the rolls", "Count the rolls"},
                      UpdateCase{"OuterBlanksRemoved", "   Count the rolls  ", "Count the rolls"},
                      UpdateCase{"LinesKept", "  Soap\nTowels\n\nPaper  ", "Soap\r\nTowels\r\n\r\nPaper"},
                      UpdateCase{"EmptyLeavesItUnchanged", "", "CHECK EVERY DISPENSER"},
                      UpdateCase{"BlanksOnlyLeaveItUnchanged", "     ", "CHECK EVERY DISPENSER"}),
    [](const auto& info) { return std::string(info.param.name); });

// A help text that could not be read is told; the text typed then is not
// stored over the one nobody saw.
TEST_F(PromptHelpTest, AHelpThatCannotBeReadIsToldAndNotReplaced) {
  const QString stored = Help("00010");
  std::unique_ptr<AddPromptHelp> w;
  // Only the load meets the damaged table. The save further down runs on a readable one again, so
  // its refusal comes from the load that failed.
  WhileDamaged("table", "Prompts", [&] {
    Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT READ");
    w = Open("00010");
  });
  const QString text = Ui().Last(testsupport::UiCallKind::MsgBox).text;
  EXPECT_TRUE(text.startsWith("The database " + SamplePath() + " cannot be read: ")) << text.toStdString();
  EXPECT_TRUE(text.endsWith(".  The help of prompt 00010 is not shown as stored, so it cannot be saved here; close "
                            "this window and try again."))
      << text.toStdString();
  EXPECT_EQ(w->Text1->toPlainText(), "");
  w->Text1->SetStoredText("NEW HELP");
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT READ");
  w->SkinButton3_Click();
  EXPECT_EQ(w->result(), QDialog::Rejected);
  EXPECT_EQ(Help("00010"), stored);
}

TEST_F(PromptHelpTest, AnUnsavedCodeCannotBeSavedAndTheWindowCloses) {
  // A code without a row opens with an empty box and no message; the save is what reports it.
  auto w = Open("00077");
  EXPECT_EQ(w->Text1->toPlainText(), "");
  w->Text1->setPlainText("Some help");
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT SAVE");
  w->SkinButton3_Click();
  const auto box = Ui().Last(testsupport::UiCallKind::MsgBox);
  EXPECT_EQ(box.text, "Invalid prompt number.");
  EXPECT_EQ(box.icon, ui::Icon::Warning);
  // Unlike a refused save, an unknown code closes the window after the warning, and no row is
  // added for it.
  EXPECT_EQ(w->result(), QDialog::Accepted);
  EXPECT_EQ(PromptRow("00077"), "");
}

TEST_F(PromptHelpTest, ARefusedSaveSaysSoAndKeepsTheWindowOpen) {
  // The trigger aborts an update of the help column with its own text, which must then turn up
  // inside the message.
  OtherConnection(
      "CREATE TRIGGER refuse_help BEFORE UPDATE OF \"Help\" ON \"Prompts\" "
      "BEGIN SELECT RAISE(ABORT, 'help is read-only'); END");
  auto w = Open("00010");
  w->Text1->setPlainText("New help");
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT SAVE");
  w->SkinButton3_Click();
  const auto box = Ui().Last(testsupport::UiCallKind::MsgBox);
  EXPECT_TRUE(box.text.startsWith("The prompt 00010 could not be saved: ")) << box.text.toStdString();
  EXPECT_TRUE(box.text.contains("help is read-only")) << box.text.toStdString();
  // The message ends in exactly one full stop, whether or not the engine's text brings its own.
  EXPECT_TRUE(box.text.endsWith(".") && !box.text.endsWith("..")) << box.text.toStdString();
  EXPECT_EQ(box.icon, ui::Icon::Exclamation);
  EXPECT_EQ(w->result(), QDialog::Rejected);
  EXPECT_EQ(w->Text1->toPlainText(), "New help");
  EXPECT_EQ(Help("00010"), "CHECK EVERY DISPENSER");
}

TEST_F(PromptHelpTest, TheBoxTakesNoMoreThan255StoredCharacters) {
  auto w = Open("00001");
  // A paste is cut to what fits.
  w->Text1->InsertPasted(QString(300, 'a'));
  EXPECT_EQ(w->Text1->toPlainText().size(), 255);
  // A full box takes no more keys.
  TypeKey(w->Text1, Qt::Key_B, "b");
  EXPECT_EQ(w->Text1->toPlainText(), QString(255, 'a'));
  // A line break counts two: with one place left it does not fit.
  w->Text1->setPlainText(QString(254, 'a'));
  // setPlainText leaves the cursor at the start; without this move the "b" below would land before
  // the 254 letters.
  w->Text1->moveCursor(QTextCursor::End);
  TypeKey(w->Text1, Qt::Key_Return, "\r");
  EXPECT_EQ(w->Text1->toPlainText(), QString(254, 'a'));
  TypeKey(w->Text1, Qt::Key_B, "b");
  EXPECT_EQ(w->Text1->toPlainText(), QString(254, 'a') + "b");
  // Lines that fit exactly are stored whole.
  w->Text1->clear();
  // The break takes two of the 255 places, so 100 + 2 leaves 153 for the second line and 47 of its
  // 200 letters are dropped.
  w->Text1->InsertPasted(QString(100, 'x') + "\r\n" + QString(200, 'y'));
  EXPECT_EQ(w->Text1->toPlainText(), QString(100, 'x') + "\n" + QString(153, 'y'));
  w->SkinButton3_Click();
  EXPECT_EQ(Help("00001"), QString(100, 'x') + "\r\n" + QString(153, 'y'));
}

TEST_F(PromptHelpTest, EnterStartsANewLine) {
  auto w = Open("00001");
  TypeKey(w->Text1, Qt::Key_A, "a");
  TypeKey(w->Text1, Qt::Key_Return, "\r");
  TypeKey(w->Text1, Qt::Key_B, "b");
  EXPECT_EQ(w->Text1->toPlainText(), "a\nb");
  // Return must stay in the box: a key the box ignored would go on to the dialog, where it could
  // press a default button.
  EXPECT_EQ(w->result(), QDialog::Rejected);
}

TEST_F(PromptHelpTest, IsLaidOutWithItsControlsInside) {
  auto w = Open("00010");
  w->show();
  const QImage shot = w->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  // geometry() is relative to the parent widget, so these comparisons hold while the box and the
  // button are direct children of the window.
  EXPECT_TRUE(w->rect().contains(w->Text1->geometry()));
  EXPECT_TRUE(w->rect().contains(w->SkinButton3->geometry()));
  EXPECT_LT(w->Text1->geometry().bottom(), w->SkinButton3->geometry().top());
  EXPECT_EQ(w->SkinButton3->text(), "Update");
  w->hide();
}

}  // namespace
