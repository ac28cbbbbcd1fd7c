// The several-line box of the overall comment: it shares the kit's key and
// paste handling but counts a line break as one character, takes a limit of 0
// as none, lets Tab and Shift+Tab move the focus on and keeps its cursor when
// it takes the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTextCursor>

#include "common/text_area.h"
#include "support/znt_test.h"

namespace {

// Feeds the box key events, clipboard pastes and focus changes, then compares its text, its cursor
// and the window's focus widget with what is expected. Typing goes through Type, which sends one
// key press per character.
class TextAreaTest : public testsupport::ZntTest {};

void Type(QWidget* box, const QString& text) {
  for (const QChar c : text) {
    // The key code is 0 because the box is to take the character from the event's text.
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &key);
  }
}

TEST_F(TextAreaTest, TypingAndPastingStopAtTheLimitWithALineBreakCountingOne) {
  struct Case {
    const char* name;
    int limit;
    const char* loaded;
    const char* typed;
    const char* pasted;
    const char* shown;
  } cases[] = {
      {"a line break counts one", 7, "ab\ncd", "x", "yz", "ab\ncdxy"},
      {"a full box takes nothing", 5, "ab\ncd", "x", "y", "ab\ncd"},
      {"a pasted CR LF is one line break", 8, "ab", "", "c\r\nd\re", "abc\nd\ne"},
      {"no limit", 0, "ab", "cd", "ef", "abcdef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    common::TextArea box(c.limit);
    box.setPlainText(QString::fromUtf8(c.loaded));
    // setPlainText leaves the cursor at the start, so without this the typed text would go in
    // front of the loaded text.
    box.moveCursor(QTextCursor::End);
    Type(&box, QString::fromUtf8(c.typed));
    QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
    // In the first case "ab\ncd" counts 5 of 7; "x" makes 6, so only the "y" of "yz" still fits.
    box.paste();
    EXPECT_EQ(box.toPlainText(), QString::fromUtf8(c.shown));
  }
}

TEST_F(TextAreaTest, TabAndShiftTabMoveTheFocusOnAndTypeNothing) {
  QWidget window;
  auto* before = new QLineEdit(&window);
  auto* box = new common::TextArea(50, &window);
  auto* after = new QLineEdit(&window);
  window.show();
  box->setPlainText(QStringLiteral("overall comment"));
  struct Case {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    QWidget* reached;
  } cases[] = {{"Tab", Qt::NoModifier, after}, {"Shift+Tab", Qt::ShiftModifier, before}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous round moved the focus away, so each case has to start by taking it back.
    box->setFocus();
    ASSERT_EQ(window.focusWidget(), box);
    QTest::keyClick(box, Qt::Key_Tab, c.modifiers);
    EXPECT_EQ(window.focusWidget(), c.reached);
    EXPECT_EQ(box->toPlainText(), "overall comment");
  }
}

TEST_F(TextAreaTest, TheFocusKeepsTheCursor) {
  common::TextArea box(50);
  box.setPlainText(QStringLiteral("overall comment"));
  box.moveCursor(QTextCursor::End);
  // Tab is the reason for which a QLineEdit selects its whole text; this box must not do so.
  QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(&box, &focusIn);
  EXPECT_FALSE(box.textCursor().hasSelection());
  // 15 is the length of "overall comment", so the cursor is still at its end.
  EXPECT_EQ(box.textCursor().position(), 15);
}

}  // namespace
