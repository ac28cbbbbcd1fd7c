// The push button as a control: properties and stored settings, the mouse and
// keyboard events, clicks, the access key and the arrow-key focus moves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QShortcutEvent>

#include <functional>
#include <ostream>
#include <vector>

#include "xp_button_test_support.h"

namespace {

using namespace xptest;

// Table rows print as their names in test output.
template <typename Case>
  requires requires(const Case& c) { c.name; }
// Test output finds this by argument-dependent lookup, since the case structs live in the same
// unnamed namespace. The constraint leaves out types without a name member, so a case struct
// lacking one needs its own overload, as AccessKeyCase has.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// ---------------------------------------------------------------------------
// Event recording and sending

// Every event the button raises, as one line each, in order.
struct Recorder {
  // A line is the event name followed by its arguments in signal order, so a left press at (5, 5)
  // without modifiers reads "MouseDown 1 0 5 5". Tests compare these strings exactly, so a change
  // of format here breaks their expected lists.
  std::vector<std::string> events;
  // Kept apart from the lines so that tests interested only in the number of clicks need not
  // search them.
  int clicks = 0;

  // The lambdas hold this and are connected without a context object, so the connections last as
  // long as the button does. The recorder must therefore stay at its address, and the button must
  // raise nothing once the recorder is gone. Slots run in the order they were connected: a test
  // handler connected before the recorder has already changed the arguments by the time they are
  // written down here.
  explicit Recorder(XPButton& b) {
    // Builds one slot per event name. The parameters are non-const references because the signals
    // let a handler change the values; the recorder only reads them.
    auto mouse = [this](const char* name) {
      return [this, name](int& button, int& shift, float& x, float& y) {
        // Positions are cut to whole numbers towards zero, so fractions of a pixel never show up
        // in the expected lines.
        events.push_back(std::string(name) + " " + std::to_string(button) + " " + std::to_string(shift) + " " +
                         std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)));
      };
    };
    QObject::connect(&b, &XPButton::Click, [this] {
      ++clicks;
      events.push_back("Click");
    });
    QObject::connect(&b, &XPButton::MouseDown, mouse("MouseDown"));
    QObject::connect(&b, &XPButton::MouseUp, mouse("MouseUp"));
    QObject::connect(&b, &XPButton::KeyDown, [this](int& key, int& shift) {
      events.push_back("KeyDown " + std::to_string(key) + " " + std::to_string(shift));
    });
    QObject::connect(&b, &XPButton::KeyUp, [this](int& key, int& shift) {
      events.push_back("KeyUp " + std::to_string(key) + " " + std::to_string(shift));
    });
    QObject::connect(&b, &XPButton::KeyPress, [this](int& key) { events.push_back("KeyPress " + std::to_string(key)); });
  }
};

// Sends the event straight to the widget and synchronously, so the drawn state and the recorded
// lines can be checked as soon as this returns. The event can live on the stack because sendEvent
// does not take ownership.
void Mouse(QWidget& w, QEvent::Type type, Qt::MouseButton button, QPointF at, Qt::MouseButtons held) {
  // The fourth argument is the button that caused the event, the fifth the buttons down once it
  // has happened. The callers below must keep the two consistent, as Qt does for real input.
  QMouseEvent event(type, at, w.mapToGlobal(at), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &event);
}

// A press counts the new button among those held.
void Press(QWidget& w, Qt::MouseButton button, QPointF at = {5, 5}) {
  Mouse(w, QEvent::MouseButtonPress, button, at, button);
}
// A release no longer counts the released button as held, hence NoButton.
void Release(QWidget& w, Qt::MouseButton button, QPointF at = {5, 5}) {
  Mouse(w, QEvent::MouseButtonRelease, button, at, Qt::NoButton);
}
// A move is caused by no button, so what the control learns about buttons here comes from held
// alone.
void MoveTo(QWidget& w, QPointF at, Qt::MouseButtons held) { Mouse(w, QEvent::MouseMove, Qt::NoButton, at, held); }

// The text is given separately from the key because the control reports them separately: the key
// gives KeyDown and KeyUp, the text KeyPress. The default empty text suits keys that produce no
// character, such as the arrows.
void Key(QWidget& w, QEvent::Type type, int key, const QString& text = {}, bool autoRepeat = false,
         Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent event(type, key, modifiers, text, autoRepeat);
  QCoreApplication::sendEvent(&w, &event);
}

// With autoRepeat set this stands for one of the presses that arrive while the key is held down.
void SpaceDown(QWidget& w, bool autoRepeat = false) {
  Key(w, QEvent::KeyPress, Qt::Key_Space, QStringLiteral(" "), autoRepeat);
}
void SpaceUp(QWidget& w, bool autoRepeat = false) {
  Key(w, QEvent::KeyRelease, Qt::Key_Space, QStringLiteral(" "), autoRepeat);
}

// Hands the shortcut event directly to the widget instead of typing Alt and the key, so neither an
// active window nor Qt's shortcut lookup is involved. The button has to compare the key with its
// own access key, which is why a test can send it a key that does not match.
bool AltKey(QWidget& w, Qt::Key key) {
  QShortcutEvent event(QKeySequence(QKeyCombination(Qt::AltModifier, key)), 0);
  return QCoreApplication::sendEvent(&w, &event);
}

// ---------------------------------------------------------------------------
// A new button and its properties

TEST(NewButton, HasTheNewInstanceValues) {
  QWidget parent;
  QPalette palette;
  palette.setColor(QPalette::Button, QColor(11, 22, 33));
  palette.setColor(QPalette::ButtonText, QColor(44, 55, 66));
  parent.setPalette(palette);
  QFont font(QStringLiteral("DejaVu Serif"));
  font.setPointSizeF(13);
  parent.setFont(font);
  // Created after the parent has its palette and font, so the checks below show the button taking
  // its starting values from its surroundings. The colours are unusual ones, which keeps a fixed
  // default from passing by chance.
  XPButton b(&parent);
  EXPECT_EQ(b.ButtonType(), 2);
  EXPECT_EQ(b.ColorScheme(), 1);
  EXPECT_TRUE(b.Enabled());
  EXPECT_TRUE(b.isEnabled());
  EXPECT_TRUE(b.ShowFocusRect());
  EXPECT_TRUE(b.Caption().isEmpty());
  // The back colour comes from the palette's Button role and the fore colour from ButtonText. In
  // the starting scheme the face has the back colour too.
  EXPECT_EQ(Hex(b.BackColor()), Hex(Rgb(11, 22, 33)));
  EXPECT_EQ(Hex(b.ForeColor()), Hex(Rgb(44, 55, 66)));
  EXPECT_EQ(b.Font(), b.font());
  EXPECT_EQ(b.Font().family(), QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(Hex(b.FaceColor()), Hex(Rgb(11, 22, 33)));
  EXPECT_FALSE(b.HasFocus());
  EXPECT_TRUE(b.AccessKey().isNull());
  EXPECT_EQ(b.focusPolicy(), Qt::StrongFocus);
}

struct WriteCase {
  const char* name;
  std::function<void(XPButton&)> write;
  // The name the change notice carries, which is also the key the value is stored under.
  const char* key;
  std::uint8_t stateAfter;  // the button was pressed before the write
};

class PropertyWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(PropertyWriteTest, RedrawsAndTellsTheContainer) {
  const WriteCase& c = GetParam();
  Host host(30, 15);
  XPButton& b = *host.button;
  // Starting from the pressed look tells two kinds of redraw apart: one that repeats the last
  // state leaves StatePressed, one that starts afresh leaves StateNormal.
  b.DrawButton(XPButton::StatePressed, true);
  QStringList changed;
  QObject::connect(&b, &XPButton::PropertyChanged, [&changed](const QString& key) { changed.append(key); });
  c.write(b);
  // Comparing the whole list also catches a second notice, or one under another key, from a single
  // write.
  EXPECT_EQ(changed, QStringList{QString::fromLatin1(c.key)});
  EXPECT_EQ(b.LastState(), c.stateAfter);
}

// The two colours and the focus rectangle redraw in the state last drawn. Type, caption, enabled,
// font and scheme go back to the normal look.
INSTANTIATE_TEST_SUITE_P(
    Table, PropertyWriteTest,
    ::testing::Values(
        WriteCase{"BackColor", [](XPButton& b) { b.SetBackColor(Rgb(1, 2, 3)); }, "BCOL", XPButton::StatePressed},
        WriteCase{"ForeColor", [](XPButton& b) { b.SetForeColor(Rgb(1, 2, 3)); }, "FCOL", XPButton::StatePressed},
        WriteCase{"ShowFocusRect", [](XPButton& b) { b.SetShowFocusRect(false); }, "FOCUSR",
                  XPButton::StatePressed},
        WriteCase{"ButtonType", [](XPButton& b) { b.SetButtonType(4); }, "BTYPE", XPButton::StateNormal},
        WriteCase{"Caption", [](XPButton& b) { b.SetCaption(QStringLiteral("&Go")); }, "TX", XPButton::StateNormal},
        WriteCase{"Enabled", [](XPButton& b) { b.SetEnabled(false); }, "ENAB", XPButton::StateNormal},
        WriteCase{"Font", [](XPButton& b) { b.SetFont(QFont(QStringLiteral("DejaVu Sans Mono"))); }, "FONT",
                  XPButton::StateNormal},
        WriteCase{"ColorScheme", [](XPButton& b) { b.SetColorScheme(3); }, "COLTYPE", XPButton::StateNormal}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

TEST(Properties, ColourWritesRecomputeTheSchemeTwoColours) {
  XPButton b;
  b.SetColorScheme(2);
  b.SetBackColor(Rgb(100, 150, 200));
  // In scheme 2 the shadow is the back colour less 64 in each channel: 100, 150, 200 becomes 36,
  // 86, 136.
  EXPECT_EQ(Hex(b.ShadowColor()), Hex(Rgb(36, 86, 136)));
  b.SetForeColor(Rgb(7, 8, 9));
  EXPECT_EQ(Hex(b.TextColor()), Hex(Rgb(7, 8, 9)));
}

TEST(Properties, EnabledFollowsToTheWindow) {
  Host host;
  host.button->SetEnabled(false);
  EXPECT_FALSE(host.button->isEnabled());
  host.button->SetEnabled(true);
  EXPECT_TRUE(host.button->isEnabled());
}

TEST(Properties, DirectWindowEnableIsAPropertyWrite) {
  Host host(20, 12);
  XPButton& b = *host.button;
  b.SetColorScheme(3);
  b.SetButtonType(5);
  QStringList changed;
  QObject::connect(&b, &XPButton::PropertyChanged, [&changed](const QString& key) { changed.append(key); });
  // This is the widget's own setEnabled, not the control's SetEnabled. It must still reach the
  // Enabled property and send exactly one ENAB notice, or the stored setting and the real state
  // would drift apart.
  b.setEnabled(false);
  EXPECT_FALSE(b.Enabled());
  EXPECT_EQ(changed, QStringList{"ENAB"});
  EXPECT_EQ(Hex(PixelAt(b.Surface(), 5, 5)), Hex(0xC0C0C0));  // look 5 disabled: plain face
  b.setEnabled(true);
  EXPECT_TRUE(b.Enabled());
  // The disabled face 0xC0 is 192 in each channel, and 192 + 12 = 204. The changed pixel also
  // proves that enabling redrew the surface.
  EXPECT_EQ(Hex(PixelAt(b.Surface(), 5, 5)), Hex(Rgb(204, 204, 204)));  // face + 12
}

TEST(Properties, DisabledContainerLeavesEnabledAlone) {
  Host host(20, 12);
  // Qt disables children along with their parent, so isEnabled turns false while the button's own
  // property must stay true. Treating this as a property write would store a disabled button
  // merely because its container was disabled at the time.
  host.window.setEnabled(false);
  EXPECT_FALSE(host.button->isEnabled());
  EXPECT_TRUE(host.button->Enabled());
  host.window.setEnabled(true);
  EXPECT_TRUE(host.button->Enabled());
  // The click at the end shows that the button really works again, beyond what the flags report.
  Recorder r(*host.button);
  Press(*host.button, Qt::LeftButton);
  Release(*host.button, Qt::LeftButton);
  EXPECT_EQ(r.clicks, 1);
}

TEST(Properties, FontGoesToTheSurface) {
  XPButton b;
  QFont f(QStringLiteral("DejaVu Sans Mono"));
  f.setBold(true);
  b.SetFont(f);
  EXPECT_EQ(b.font().family(), QStringLiteral("DejaVu Sans Mono"));
  EXPECT_TRUE(b.font().bold());
}

TEST(Properties, AmbientDefaultChangeRedrawsInTheLastState) {
  Host host(20, 12);
  XPButton& b = *host.button;
  b.SetColorScheme(3);
  b.DrawButton(XPButton::StateNormal, true);
  // The corner pixel is enough to tell the looks apart: white for the raised edge, black for the
  // frame of a default button.
  EXPECT_EQ(Hex(PixelAt(b.Surface(), 0, 0)), Hex(0xFFFFFF));  // raised edge
  b.SetDisplayAsDefault(true);
  EXPECT_EQ(Hex(PixelAt(b.Surface(), 0, 0)), Hex(0x000000));  // default frame
  // Drawn pressed first so that the next change has a state other than normal to preserve.
  b.DrawButton(XPButton::StatePressed, true);
  b.SetDisplayAsDefault(false);
  EXPECT_EQ(b.LastState(), XPButton::StatePressed);
}

// ---------------------------------------------------------------------------
// Stored settings

TEST(StoredSettings, WritesAllEightKeysInOrder) {
  XPButton b;
  controls::PropertyBag bag;
  b.WriteProperties(bag);
  // The bag lists keys in the order they were first written, so this pins the order of the writes
  // in WriteProperties as well as the set of keys.
  EXPECT_EQ(bag.Keys(), (QStringList{"BTYPE", "TX", "ENAB", "FONT", "COLTYPE", "FOCUSR", "BCOL", "FCOL"}));
  // Default values are written too.
  EXPECT_EQ(bag.ReadProperty("BTYPE").toInt(), 2);
  // QString compares null and empty as equal, so either form of an empty caption passes.
  EXPECT_EQ(bag.ReadProperty("TX").toString(), QString());
  EXPECT_TRUE(bag.ReadProperty("ENAB").toBool());
}

TEST(StoredSettings, RoundTrip) {
  Host source;
  XPButton& a = *source.button;
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSizeF(8.25);
  font.setBold(true);
  // The settings are moved off their new-instance values, for example type 5 instead of 2 and
  // scheme 2 instead of 1. A key that was not stored or not read back would then show up as a
  // default in the target.
  a.SetButtonType(5);
  a.SetCaption(QStringLiteral("Save && &Exit"));
  a.SetEnabled(false);
  a.SetFont(font);
  a.SetColorScheme(2);
  a.SetShowFocusRect(false);
  a.SetBackColor(14670300);
  a.SetForeColor(Rgb(4, 5, 6));
  controls::PropertyBag bag;
  a.WriteProperties(bag);

  // The target gets a known size because the shape and pixel checks further down depend on it.
  Host target(40, 20);
  XPButton& b = *target.button;
  b.ReadProperties(bag);
  EXPECT_EQ(b.ButtonType(), 5);
  EXPECT_EQ(b.Caption(), QStringLiteral("Save && &Exit"));
  EXPECT_FALSE(b.Enabled());
  EXPECT_FALSE(b.isEnabled());
  EXPECT_EQ(b.Font(), font);
  EXPECT_EQ(b.font().family(), QStringLiteral("DejaVu Sans"));
  EXPECT_TRUE(b.font().bold());
  EXPECT_EQ(b.ColorScheme(), 2);
  EXPECT_FALSE(b.ShowFocusRect());
  EXPECT_EQ(b.BackColor(), 14670300u);
  EXPECT_EQ(Hex(b.ForeColor()), Hex(Rgb(4, 5, 6)));
  // What reading sets up: colours, access key, the look's shape and its face.
  EXPECT_EQ(b.FaceColor(), 14670300u);
  // The double ampersand is a literal one, so the marker is the single ampersand before Exit, and
  // the key is kept in lower case.
  EXPECT_EQ(b.AccessKey(), QChar('e'));
  // At a width of 40 the last column is 39, so this is the top right corner pixel, which look 5
  // cuts out of the button's shape.
  EXPECT_FALSE(b.ButtonRegion().contains(QPoint(39, 0)));
  EXPECT_EQ(Hex(PixelAt(b.Surface(), 0, 5)), Hex(b.ShadowColor()));  // look 5's disabled frame

  // Writing into a second bag and comparing key by key shows that reading and writing agree on
  // every stored value, including those not checked one by one above.
  controls::PropertyBag again;
  b.WriteProperties(again);
  for (const QString& key : bag.Keys()) {
    EXPECT_EQ(again.ReadProperty(key), bag.ReadProperty(key)) << key.toStdString();
  }
}

TEST(StoredSettings, MissingKeysReadAsNewInstanceValues) {
  XPButton b;
  QPalette palette;
  palette.setColor(QPalette::Button, QColor(11, 22, 33));
  palette.setColor(QPalette::ButtonText, QColor(44, 55, 66));
  b.setPalette(palette);
  // Everything is moved off its starting value first, so the empty bag has to reset each property
  // rather than leave it as it is.
  b.SetButtonType(6);
  b.SetCaption(QStringLiteral("&x"));
  b.SetEnabled(false);
  b.SetColorScheme(3);
  b.SetShowFocusRect(false);
  b.SetBackColor(1);
  b.SetForeColor(2);
  controls::PropertyBag empty;
  b.ReadProperties(empty);
  EXPECT_EQ(b.ButtonType(), 2);
  EXPECT_TRUE(b.Caption().isEmpty());
  EXPECT_TRUE(b.AccessKey().isNull());
  EXPECT_TRUE(b.Enabled());
  EXPECT_TRUE(b.isEnabled());
  EXPECT_EQ(b.ColorScheme(), 1);
  EXPECT_TRUE(b.ShowFocusRect());
  // With no stored colours the palette supplies them again, replacing the 1 and 2 set above.
  EXPECT_EQ(Hex(b.BackColor()), Hex(Rgb(11, 22, 33)));
  EXPECT_EQ(Hex(b.ForeColor()), Hex(Rgb(44, 55, 66)));
  EXPECT_EQ(Hex(b.FaceColor()), Hex(Rgb(11, 22, 33)));
}

TEST(StoredSettings, ReadingSendsNoChangeNotices) {
  XPButton a;
  controls::PropertyBag bag;
  a.WriteProperties(bag);
  XPButton b;
  QStringList changed;
  QObject::connect(&b, &XPButton::PropertyChanged, [&changed](const QString& key) { changed.append(key); });
  // The notice tells the container that a value differs from what is stored. Loading must stay
  // silent, as the values come from the store itself.
  b.ReadProperties(bag);
  EXPECT_TRUE(changed.isEmpty());
}

TEST(PropertyBag, KeepsFirstPlaceAndDefaults) {
  controls::PropertyBag bag;
  bag.WriteProperty("A", 1);
  bag.WriteProperty("B", 2);
  // Writing A again replaces its value but keeps its place, so the keys stay A, B while A reads 3.
  // The default passed to ReadProperty counts only when the key is absent: C gives 9, and A gives
  // 7 once removed.
  bag.WriteProperty("A", 3);
  EXPECT_EQ(bag.Keys(), (QStringList{"A", "B"}));
  EXPECT_EQ(bag.ReadProperty("A", 0).toInt(), 3);
  EXPECT_EQ(bag.ReadProperty("C", 9).toInt(), 9);
  bag.Remove("A");
  EXPECT_FALSE(bag.Contains("A"));
  EXPECT_EQ(bag.ReadProperty("A", 7).toInt(), 7);
}

// ---------------------------------------------------------------------------
// Mouse

TEST(Mouse, LeftClickClicks) {
  Host host;
  Recorder r(*host.button);
  Press(*host.button, Qt::LeftButton);
  EXPECT_EQ(host.button->LastState(), XPButton::StatePressed);
  Release(*host.button, Qt::LeftButton);
  EXPECT_EQ(host.button->LastState(), XPButton::StateNormal);
  // Buttons are reported as 1 for left, 2 for right and 4 for middle. MouseUp comes before Click,
  // so a handler of the one can rely on the other not having run yet.
  EXPECT_EQ(r.events, (std::vector<std::string>{"MouseDown 1 0 5 5", "MouseUp 1 0 5 5", "Click"}));
}

TEST(Mouse, RightButtonDrawsNothingAndDoesNotClick) {
  Host host;
  XPButton& b = *host.button;
  Recorder r(b);
  Press(b, Qt::RightButton);
  EXPECT_EQ(b.LastState(), XPButton::StateNormal);
  Release(b, Qt::RightButton);
  EXPECT_EQ(r.events, (std::vector<std::string>{"MouseDown 2 0 5 5", "MouseUp 2 0 5 5"}));
  // A left click afterwards clicks as usual.
  Press(b, Qt::LeftButton);
  // The control must not go on treating the right button as the last one pressed, or this click
  // would be lost.
  Release(b, Qt::LeftButton);
  EXPECT_EQ(r.clicks, 1);
}

TEST(Mouse, MiddleButtonShowsThePressedLookButDoesNotClick) {
  Host host;
  XPButton& b = *host.button;
  Recorder r(b);
  Press(b, Qt::MiddleButton);
  // The pressed look and the click are decided separately: the middle button gets the look, and
  // its release puts back the normal one, yet no Click follows.
  EXPECT_EQ(b.LastState(), XPButton::StatePressed);
  Release(b, Qt::MiddleButton);
  EXPECT_EQ(b.LastState(), XPButton::StateNormal);
  EXPECT_EQ(r.events, (std::vector<std::string>{"MouseDown 4 0 5 5", "MouseUp 4 0 5 5"}));
}

TEST(Mouse, ReleaseOutsideDoesNotClick) {
  Host host(20, 12);
  Recorder r(*host.button);
  Press(*host.button, Qt::LeftButton);
  // The button is 20 wide, so x = 30 lies outside although the press began inside.
  Release(*host.button, Qt::LeftButton, {30, 5});
  EXPECT_EQ(r.clicks, 0);
}

TEST(Mouse, DoubleClickClicksOnce) {
  Host host;
  XPButton& b = *host.button;
  Recorder r(b);
  Press(b, Qt::LeftButton, {7, 8});
  Release(b, Qt::LeftButton, {7, 8});
  // Qt sends a double-click event in place of the second press, so the full sequence is press,
  // release, double click, release. The control answers it with a pressed look and a MouseDown
  // whose arguments are a fixed 1 1 1 1 instead of the real position (7, 8). The release after it
  // raises MouseUp but no second Click.
  Mouse(b, QEvent::MouseButtonDblClick, Qt::LeftButton, {7, 8}, Qt::LeftButton);
  EXPECT_EQ(b.LastState(), XPButton::StatePressed);
  Release(b, Qt::LeftButton, {7, 8});
  EXPECT_EQ(r.events, (std::vector<std::string>{"MouseDown 1 0 7 8", "MouseUp 1 0 7 8", "Click",
                                                "MouseDown 1 1 1 1", "MouseUp 1 0 7 8"}));
}

struct MoveCase {
  const char* name;
  QPointF at;
  Qt::MouseButtons held;
  std::uint8_t before;
  std::uint8_t after;
};

class MouseMoveTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MouseMoveTest, DrawsByPlaceAndButtons) {
  const MoveCase& c = GetParam();
  Host host(20, 12);
  XPButton& b = *host.button;
  // The starting state is drawn directly, without a press, so the outcome depends only on the last
  // state, the position and the buttons the move event carries.
  b.DrawButton(c.before, true);
  int moves = 0;
  QObject::connect(&b, &XPButton::MouseMove, [&moves](int&, int&, float&, float&) { ++moves; });
  MoveTo(b, c.at, c.held);
  EXPECT_EQ(b.LastState(), c.after);
  // The move is reported once whether or not it changes the drawing.
  EXPECT_EQ(moves, 1);
}

// On a 20 by 12 button the far edge belongs to the inside: (20, 12) counts as inside and 20.5 as
// outside. The test must use the fractional position, since cutting 20.5 to 20 would turn it into
// an inside point. Only the left button alone brings the pressed look back; the right button, or
// two at once, leave the drawing untouched.
INSTANTIATE_TEST_SUITE_P(
    Table, MouseMoveTest,
    ::testing::Values(
        MoveCase{"LeftHeldLeaves", {25, 5}, Qt::LeftButton, XPButton::StatePressed, XPButton::StateNormal},
        MoveCase{"LeftHeldLeavesAbove", {5, -1}, Qt::LeftButton, XPButton::StatePressed, XPButton::StateNormal},
        MoveCase{"LeftHeldComesBack", {5, 5}, Qt::LeftButton, XPButton::StateNormal, XPButton::StatePressed},
        MoveCase{"RightEdgeCountsAsInside", {20, 12}, Qt::LeftButton, XPButton::StateNormal,
                 XPButton::StatePressed},
        MoveCase{"JustPastTheEdgeIsOutside", {20.5, 5}, Qt::LeftButton, XPButton::StatePressed,
                 XPButton::StateNormal},
        MoveCase{"NoButtonInsideKeepsTheState", {5, 5}, Qt::NoButton, XPButton::StatePressed,
                 XPButton::StatePressed},
        MoveCase{"NoButtonOutsideDrawsNormal", {30, 5}, Qt::NoButton, XPButton::StatePressed,
                 XPButton::StateNormal},
        MoveCase{"RightHeldOutsideDrawsNothing", {30, 5}, Qt::RightButton, XPButton::StatePressed,
                 XPButton::StatePressed},
        MoveCase{"TwoButtonsDrawNothing", {5, 5}, Qt::LeftButton | Qt::RightButton, XPButton::StateNormal,
                 XPButton::StateNormal}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST(Mouse, HandlerSeesTheHeldButtonsAndModifiers) {
  Host host;
  XPButton& b = *host.button;
  std::vector<int> seen;
  QObject::connect(&b, &XPButton::MouseMove, [&seen](int& button, int& shift, float&, float&) {
    seen = {button, shift};
  });
  QMouseEvent event(QEvent::MouseMove, QPointF(3, 3), b.mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                    Qt::LeftButton | Qt::MiddleButton, Qt::ShiftModifier | Qt::AltModifier);
  QCoreApplication::sendEvent(&b, &event);
  // Both values are sums of bits. Left 1 and middle 4 make 5, and Shift 1 and Alt 4 make 5.
  EXPECT_EQ(seen, (std::vector<int>{5, 5}));
}

// ---------------------------------------------------------------------------
// Keyboard

TEST(Keys, SpaceClicksOnRelease) {
  Host host;
  XPButton& b = *host.button;
  Recorder r(b);
  SpaceDown(b);
  EXPECT_EQ(b.LastState(), XPButton::StatePressed);
  EXPECT_EQ(r.clicks, 0);
  SpaceUp(b);
  EXPECT_EQ(b.LastState(), XPButton::StateNormal);
  // Space is played through the mouse events: the press raises MouseDown between KeyDown and
  // KeyPress, and the release raises MouseUp and then Click after KeyUp. The simulated mouse
  // events carry the fixed arguments 1 1 1 1.
  EXPECT_EQ(r.events, (std::vector<std::string>{"KeyDown 32 0", "MouseDown 1 1 1 1", "KeyPress 32", "KeyUp 32 0",
                                                "MouseUp 1 1 1 1", "Click"}));
}

TEST(Keys, HeldSpaceRepeatsThePressAndClicksOnce) {
  Host host;
  XPButton& b = *host.button;
  Recorder r(b);
  SpaceDown(b);
  for (int i = 0; i < 2; ++i) {
    // Qt reports a held key as pairs of release and press, both marked as repeats. The repeated
    // releases must be ignored, or each pair would click.
    SpaceUp(b, true);
    SpaceDown(b, true);
  }
  SpaceUp(b);
  int keyDowns = 0;
  int mouseDowns = 0;
  int keyUps = 0;
  for (const std::string& e : r.events) {
    // rfind with position 0 looks only at the start of the string, so this adds 1 for a line
    // beginning with the name and 0 otherwise.
    keyDowns += e.rfind("KeyDown", 0) == 0;
    mouseDowns += e.rfind("MouseDown", 0) == 0;
    keyUps += e.rfind("KeyUp", 0) == 0;
  }
  // One real press and two repeats give three KeyDown and three MouseDown lines, while only the
  // final, real release gives a KeyUp and the click.
  EXPECT_EQ(keyDowns, 3);
  EXPECT_EQ(mouseDowns, 3);
  EXPECT_EQ(keyUps, 1);
  EXPECT_EQ(r.clicks, 1);
}

TEST(Keys, AnotherKeyBetweenSpaceDownAndUpCancelsTheClick) {
  Host host;
  XPButton& b = *host.button;
  Recorder r(b);
  SpaceDown(b);
  Key(b, QEvent::KeyPress, Qt::Key_A, QStringLiteral("a"));
  // Drops the lines of both key presses so that the comparison covers the release alone.
  r.events.clear();
  SpaceUp(b);
  EXPECT_EQ(r.events, (std::vector<std::string>{"KeyUp 32 0"}));
  // The other key broke the sequence, so the release stops after KeyUp. Nothing on that path draws
  // the normal look, and the button stays pressed.
  EXPECT_EQ(b.LastState(), XPButton::StatePressed);
}

TEST(Keys, KeyDownHandlerCanCancelSpace) {
  Host host;
  XPButton& b = *host.button;
  // Setting the key to 0 through the reference is how a handler swallows it. Connected before the
  // recorder, it runs first, and the button afterwards sees 0 and plays no mouse events.
  QObject::connect(&b, &XPButton::KeyDown, [](int& key, int&) { key = 0; });
  Recorder r(b);
  SpaceDown(b);
  SpaceUp(b);
  EXPECT_EQ(r.clicks, 0);
  EXPECT_EQ(b.LastState(), XPButton::StateNormal);
  for (const std::string& e : r.events) EXPECT_NE(e.rfind("MouseDown", 0), 0u) << e;
}

TEST(Keys, KeyUpHandlerCanCancelTheClick) {
  Host host;
  XPButton& b = *host.button;
  // Here the press has already gone through, so this shows that the release checks the handler's
  // answer again before it clicks.
  QObject::connect(&b, &XPButton::KeyUp, [](int& key, int&) { key = 0; });
  Recorder r(b);
  SpaceDown(b);
  SpaceUp(b);
  EXPECT_EQ(r.clicks, 0);
}

struct KeyCodeCase {
  const char* name;
  int qtKey;
  Qt::KeyboardModifiers modifiers;
  QString text;
  // The lines expected from one press and one release together, in order.
  std::vector<std::string> events;
};

class KeyCodeTest : public ::testing::TestWithParam<KeyCodeCase> {};

TEST_P(KeyCodeTest, RaisesTheKeyEvents) {
  const KeyCodeCase& c = GetParam();
  Host host;
  XPButton& b = *host.button;
  Recorder r(b);
  Key(b, QEvent::KeyPress, c.qtKey, c.text, false, c.modifiers);
  Key(b, QEvent::KeyRelease, c.qtKey, c.text, false, c.modifiers);
  EXPECT_EQ(r.events, c.events);
}

// KeyDown and KeyUp name the key, so A gives 65 with or without Shift, while KeyPress gives the
// character typed, 97 for "a" and 65 for "A". F2 and Delete come with no text and so raise no
// KeyPress. Return clicks on the press, before its KeyPress, unlike Space, which waits for the
// release.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyCodeTest,
    ::testing::Values(KeyCodeCase{"Letter", Qt::Key_A, Qt::NoModifier, "a", {"KeyDown 65 0", "KeyPress 97", "KeyUp 65 0"}},
                      KeyCodeCase{"ShiftedLetter",
                                  Qt::Key_A,
                                  Qt::ShiftModifier,
                                  "A",
                                  {"KeyDown 65 1", "KeyPress 65", "KeyUp 65 1"}},
                      // Enter presses the button, as it presses the toolkit's buttons.
                      KeyCodeCase{"Return", Qt::Key_Return, Qt::NoModifier, "\r",
                                  {"KeyDown 13 0", "Click", "KeyPress 13", "KeyUp 13 0"}},
                      KeyCodeCase{"CtrlF2", Qt::Key_F2, Qt::ControlModifier, "", {"KeyDown 113 2", "KeyUp 113 2"}},
                      KeyCodeCase{"Delete", Qt::Key_Delete, Qt::NoModifier, "", {"KeyDown 46 0", "KeyUp 46 0"}}),
    [](const ::testing::TestParamInfo<KeyCodeCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Access key

struct AccessKeyCase {
  const char* caption;
  // A null character means that the caption has no access key.
  QChar key;
};

// This struct has no name member, so the template above does not take it; the caption, in quotes,
// identifies the row and keeps the empty one visible.
void PrintTo(const AccessKeyCase& c, std::ostream* os) { *os << '"' << c.caption << '"'; }

class AccessKeyTest : public ::testing::TestWithParam<AccessKeyCase> {};

TEST_P(AccessKeyTest, FromCaption) {
  const AccessKeyCase& c = GetParam();
  EXPECT_EQ(XPButton::AccessKeyOf(QString::fromUtf8(c.caption)), c.key) << c.caption;
}

// A single ampersand marks the character after it, and a double one is skipped as literal text:
// "&&&x" is one literal pair and then a marked x. A marker with nothing after it, as in "X&",
// gives no key. The search gets past one literal pair but not two, so "A&&B&C" gives c while
// "A&&B&&C&D" gives none.
INSTANTIATE_TEST_SUITE_P(Table, AccessKeyTest,
                         ::testing::Values(AccessKeyCase{"&Open", 'o'}, AccessKeyCase{"Save && Exit", QChar()},
                                           AccessKeyCase{"A&&B&C", 'c'}, AccessKeyCase{"X&", QChar()},
                                           AccessKeyCase{"A&&B&&C&D", QChar()}, AccessKeyCase{"", QChar()},
                                           AccessKeyCase{"&", QChar()}, AccessKeyCase{"&&", QChar()},
                                           AccessKeyCase{"Open", QChar()}, AccessKeyCase{"E&xit", 'x'},
                                           AccessKeyCase{"A&&", QChar()}, AccessKeyCase{"&&&x", 'x'},
                                           AccessKeyCase{"Save && &Exit", 'e'}, AccessKeyCase{"&1st", '1'}));

TEST(AccessKey, ClicksWithAlt) {
  Host host;
  XPButton& b = *host.button;
  b.SetCaption(QStringLiteral("A&&B&C"));
  EXPECT_EQ(b.AccessKey(), QChar('c'));
  Recorder r(b);
  // B follows the literal pair and is therefore not the access key, so this must do nothing.
  AltKey(b, Qt::Key_B);
  EXPECT_EQ(r.clicks, 0);
  AltKey(b, Qt::Key_C);
  // The access key raises Click alone, without the mouse or key events that Space produces.
  EXPECT_EQ(r.events, (std::vector<std::string>{"Click"}));
}

TEST(AccessKey, ClicksEvenAfterARightPress) {
  Host host;
  XPButton& b = *host.button;
  b.SetCaption(QStringLiteral("&Open"));
  Press(b, Qt::RightButton);
  Release(b, Qt::RightButton);
  // Created after the right press and release, so it counts only what the access key causes. The
  // click by access key must not depend on which mouse button was used last.
  Recorder r(b);
  AltKey(b, Qt::Key_O);
  EXPECT_EQ(r.clicks, 1);
}

TEST(AccessKey, FollowsTheCaption) {
  Host host;
  XPButton& b = *host.button;
  b.SetCaption(QStringLiteral("&Open"));
  // The new caption has only a literal ampersand, so the old key must be dropped and not merely
  // left unreplaced.
  b.SetCaption(QStringLiteral("Save && Exit"));
  EXPECT_TRUE(b.AccessKey().isNull());
  Recorder r(b);
  AltKey(b, Qt::Key_O);
  EXPECT_EQ(r.clicks, 0);
}

// ---------------------------------------------------------------------------
// A disabled button raises no Click

TEST(Disabled, NoClickByAnyRoute) {
  Host host;
  XPButton& b = *host.button;
  b.SetCaption(QStringLiteral("&Open"));
  b.SetEnabled(false);
  Recorder r(b);
  // Tries the mouse, Space and the access key in turn; a single count of zero covers all three.
  Press(b, Qt::LeftButton);
  Release(b, Qt::LeftButton);
  SpaceDown(b);
  SpaceUp(b);
  AltKey(b, Qt::Key_O);
  EXPECT_EQ(r.clicks, 0);
}

TEST(Disabled, EnabledAgainClicks) {
  Host host;
  XPButton& b = *host.button;
  b.SetCaption(QStringLiteral("&Open"));
  b.SetEnabled(false);
  b.SetEnabled(true);
  Recorder r(b);
  AltKey(b, Qt::Key_O);
  Press(b, Qt::LeftButton);
  Release(b, Qt::LeftButton);
  // One click comes from the access key and one from the mouse.
  EXPECT_EQ(r.clicks, 2);
}

// ---------------------------------------------------------------------------
// Arrow keys move the focus along the window's tab order

struct ArrowCase {
  const char* name;
  // An index into the window's tab order: 0 to 2 are the buttons, 3 is the line edit. This one
  // must stay below 3, because the test casts that widget to XPButton.
  int from;
  Qt::Key key;
  int to;
};

class ArrowTest : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(ArrowTest, MovesTheFocus) {
  const ArrowCase& c = GetParam();
  QWidget window;
  // Qt's default tab order is the order in which the children were created, so filling this list
  // while creating them makes its indexes match the focus chain. The window owns the widgets and
  // deletes them.
  std::vector<QWidget*> order;
  for (int i = 0; i < 3; ++i) {
    auto* button = new XPButton(&window);
    button->setGeometry(10 + 40 * i, 10, 30, 15);
    order.push_back(button);
  }
  auto* edit = new QLineEdit(&window);  // any kind of control takes part
  edit->setGeometry(10, 40, 80, 20);
  order.push_back(edit);
  window.show();
  // Only the active window has a focus widget. The assertion after the events have run stops the
  // test early if activation failed, instead of blaming the arrow keys.
  window.activateWindow();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), &window);
  order[c.from]->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), order[c.from]);
  Key(*order[c.from], QEvent::KeyPress, c.key);
  EXPECT_EQ(QApplication::focusWidget(), order[c.to]);
  // Index 3 is a QLineEdit, for which the cast would be invalid.
  if (c.to < 3) {
    EXPECT_TRUE(static_cast<XPButton*>(order[c.to])->HasFocus());
  }
  EXPECT_FALSE(static_cast<XPButton*>(order[c.from])->HasFocus());
}

// Right and Down go one step on, Left and Up one step back. Stepping back from index 0 wraps round
// to 3, the last control.
INSTANTIATE_TEST_SUITE_P(Table, ArrowTest,
                         ::testing::Values(ArrowCase{"RightMovesOn", 1, Qt::Key_Right, 2},
                                           ArrowCase{"DownMovesOn", 0, Qt::Key_Down, 1},
                                           ArrowCase{"LeftMovesBack", 2, Qt::Key_Left, 1},
                                           ArrowCase{"UpMovesBack", 1, Qt::Key_Up, 0},
                                           ArrowCase{"RightReachesOtherControls", 2, Qt::Key_Right, 3},
                                           ArrowCase{"LeftFromFirstWraps", 0, Qt::Key_Left, 3}),
                         [](const ::testing::TestParamInfo<ArrowCase>& info) { return std::string(info.param.name); });

TEST(ArrowKeys, CancelledByTheKeyDownHandler) {
  QWidget window;
  auto* first = new XPButton(&window);
  auto* second = new XPButton(&window);
  // Moved aside so that the two buttons do not lie on top of each other; it is there to give the
  // arrow key somewhere to go.
  second->move(40, 0);
  window.show();
  window.activateWindow();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), &window);
  first->setFocus();
  // The same zeroing that cancels Space must also stop the focus move, so the button has to look
  // at the key after its handlers have run.
  QObject::connect(first, &XPButton::KeyDown, [](int& key, int&) { key = 0; });
  Key(*first, QEvent::KeyPress, Qt::Key_Right);
  EXPECT_EQ(QApplication::focusWidget(), first);
}

}  // namespace
