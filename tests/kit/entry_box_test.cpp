// The entry box that limits what the user types or pastes, never what the
// program puts in.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include <ostream>
#include <string>

#include "kit/entry_box.h"
#include "support/znt_test.h"

namespace {

using kit::EntryBox;

// Keys as the user types them, at the cursor.
void Type(QWidget* box, const QString& text) {
  // Each character is a key press of its own with key code 0, so the box has only the event's text
  // to go by. The events are delivered at once, and the text is up to date on return.
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &press);
  }
}

void Backspace(QWidget* box) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  QApplication::sendEvent(box, &press);
}

class EntryBoxTest : public testsupport::ZntTest {};

// The three inputs are applied in the order loaded, typed, pasted, and the result is the text
// after the last of them. A limit of 0 sets no limit.
struct EditCase {
  const char* name;
  int limit;
  bool upperCase;
  bool digitsOnly;
  const char* loaded;  // set by the program
  const char* typed;   // then typed at the end ("" for none)
  const char* pasted;  // then pasted at the end ("" for none)
  const char* result;
};

// Lets the test framework print a failing case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const EditCase& c) { return os << c.name; }

// The parameter comes from the interface class, since the fixture already brings the framework's
// test base and a second one would clash.
class EntryBoxEdit : public EntryBoxTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EntryBoxEdit, LimitsTheUserOnly) {
  const EditCase& c = GetParam();
  EntryBox box(c.limit, c.upperCase, c.digitsOnly);
  box.setText(QString::fromLatin1(c.loaded));
  EXPECT_EQ(box.text(), QString::fromLatin1(c.loaded)) << "what the program sets is kept whole";
  // The cursor goes to the end with nothing selected; a selection would be replaced by the first
  // key.
  box.end(false);
  Type(&box, QString::fromLatin1(c.typed));
  if (*c.pasted != '\0') box.Paste(QString::fromLatin1(c.pasted));
  EXPECT_EQ(box.text(), QString::fromLatin1(c.result));
}

// With a limit of 5, "ab" leaves room for three characters, so pasting "cdefgh" gives "abcde".
// Typing is judged key by key, so "a3" after "12" loses only the letter and gives "123", while the
// paste "3x" is refused whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntryBoxEdit,
    ::testing::Values(
        EditCase{"TypingStopsAtTheLimit", 5, false, false, "", "100.25", "", "100.2"},
        EditCase{"APasteIsCutToWhatFits", 5, false, false, "ab", "", "cdefgh", "abcde"},
        EditCase{"ALongerLoadedTextIsKept", 5, false, false, "100.25", "", "", "100.25"},
        EditCase{"ALongerLoadedTextIsNotLengthened", 5, false, false, "100.25", "9", "77", "100.25"},
        EditCase{"ANameOf44IsKept", 30, false, false, "THE NORTH WING OF THE OLD ADMINISTRATION BLD",
                 "X", "", "THE NORTH WING OF THE OLD ADMINISTRATION BLD"},
        EditCase{"NoLimit", 0, false, false, "", "abcdefghij", "klm", "abcdefghijklm"},
        EditCase{"TypedLettersAreUpperCased", 10, true, false, "", "mop", "", "MOP"},
        EditCase{"LoadedSmallLettersStay", 10, true, false, "mop", "", "", "mop"},
        EditCase{"DigitsOnlyRefusesALetter", 5, false, true, "12", "a3", "", "123"},
        EditCase{"DigitsOnlyRefusesAPasteWithALetter", 5, false, true, "12", "", "3x", "12"},
        EditCase{"DigitsOnlyKeepsALoadedLetter", 5, false, true, "1a", "2", "", "1a2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EntryBoxTest, ALongerLoadedTextMayBeShortenedButNotRefilled) {
  EntryBox box(5);
  box.setText(QStringLiteral("100.25"));
  box.end(false);
  // Six characters become five, which is just the limit, so the next key finds no room.
  Backspace(&box);
  EXPECT_EQ(box.text(), QStringLiteral("100.2"));
  Type(&box, QStringLiteral("5"));
  EXPECT_EQ(box.text(), QStringLiteral("100.2")) << "the box is at its limit again";
  EXPECT_EQ(box.Limit(), 5);
}

TEST_F(EntryBoxTest, ThePasteKeyAndTheContextMenusPasteFollowTheLimit) {
  QApplication::clipboard()->setText(QStringLiteral("abcdefgh"));
  EntryBox keyed(5);
  // The event carries no text, so the box must know the paste by its key and modifier.
  QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString());
  QApplication::sendEvent(&keyed, &paste);
  EXPECT_EQ(keyed.text(), QStringLiteral("abcde"));

  // The context menu's "Paste", clicked as the user does.
  EntryBox box(5);
  box.show();
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), box.mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(&box, &menuEvent);
  // A guarded pointer, because the menu is deleted before the test ends.
  QPointer<QMenu> menu = box.findChild<QMenu*>();
  ASSERT_FALSE(menu.isNull());
  QAction* pasteItem = nullptr;
  for (QAction* action : menu->actions()) {
    // Matched by its start, as the item's text may go on with the shortcut.
    if (action->text().startsWith(QLatin1String("&Paste"))) pasteItem = action;
  }
  ASSERT_NE(pasteItem, nullptr);
  const QPointF at = menu->actionGeometry(pasteItem).center();
  // A menu item is triggered by the release over it, after the press has made it current, so both
  // events are sent.
  QMouseEvent press(QEvent::MouseButtonPress, at, menu->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(menu, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, menu->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(menu, &release);
  EXPECT_EQ(box.text(), QStringLiteral("abcde"));

  // Once the menu is gone, what the program sets is kept whole again.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The deferred deletion has to have run before the next step, which tests the box without its
  // menu.
  EXPECT_TRUE(menu.isNull());
  // Six characters against a limit of 5: were the limit still applied to the program's text,
  // "100.2" would be left.
  box.setText(QStringLiteral("100.25"));
  EXPECT_EQ(box.text(), QStringLiteral("100.25"));
}

}  // namespace
