// The push button as assistive technology and the keyboard meet it: its
// interface (role, name, description, states, press action, announced
// changes), Enter, and the disabled look that a disabled container gives it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <ostream>
#include <string>
#include <vector>

#include "controls/xp_button_accessible.h"
#include "xp_button_test_support.h"

namespace {

using namespace xptest;

// GoogleTest finds this by argument-dependent lookup, because the case structs live in the same
// namespace, and prints the case name when a parameterised test fails. The constraint keeps it
// away from types without a name member.
template <typename Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Qt creates and caches the interface, so callers must not delete it. The result is null when Qt
// has no interface for the object, hence the ASSERT in the first test that uses it.
QAccessibleInterface* Face(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

// Runs what the press action left queued.
void RunQueued() { QCoreApplication::processEvents(); }

// The events a button raises, one line each.
struct Events {
  std::vector<std::string> lines;
  int clicks = 0;
  // The connections hold this object's address and are not cut when it goes away, so the button
  // must raise nothing after it is gone. Declare it after the button's owner and do not copy or
  // move it.
  explicit Events(XPButton& b) {
    // Builds one slot per signal, carrying the label to print. The signals pass their arguments by
    // reference so that handlers can change them; these slots only read them.
    auto mouse = [this](const char* name) {
      return [this, name](int& button, int& shift, float& x, float& y) {
        // A line reads label, button, shift, x, y. The coordinates are cut to whole numbers, so
        // 30.0 is recorded as 30.
        lines.push_back(std::string(name) + " " + std::to_string(button) + " " + std::to_string(shift) + " " +
                        std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)));
      };
    };
    QObject::connect(&b, &XPButton::MouseDown, mouse("MouseDown"));
    QObject::connect(&b, &XPButton::MouseUp, mouse("MouseUp"));
    QObject::connect(&b, &XPButton::Click, [this] {
      ++clicks;
      lines.emplace_back("Click");
    });
  }
};

// Held is the set of buttons down after the event: LeftButton for a press, NoButton for a release.
// Delivery is synchronous, so a test can check the button's state on the next line. The target
// must be large enough to contain (5, 5).
void SendMouse(QWidget& w, QEvent::Type type, Qt::MouseButtons held) {
  const QPointF at(5, 5);
  QMouseEvent event(type, at, w.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &event);
}

// Any key other than Space carries a carriage return as its text, which suits both Return and
// Enter.
void SendKey(QWidget& w, QEvent::Type type, int key, bool autoRepeat = false) {
  QKeyEvent event(type, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r"),
                  autoRepeat);
  QCoreApplication::sendEvent(&w, &event);
}

// ---------------------------------------------------------------------------
// Name, role, description and shortcut

struct NameCase {
  // Also becomes the suffix of the generated test name, so it must be unique within its table and
  // hold only letters, digits or underscores. The same holds for the name in the other case
  // structs.
  const char* name;
  // Raw caption, with its ampersand marks still in it.
  const char* caption;
  // What the name must be once the marks are resolved.
  const char* spoken;
  // Expected accelerator text; empty when the caption marks no key.
  const char* shortcut;
};

class NameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameTest, IsAPushButtonNamedByItsCaptionAsDrawn) {
  const NameCase& c = GetParam();
  Host host(60, 20);
  host.button->SetCaption(QString::fromUtf8(c.caption));
  QAccessibleInterface* face = Face(host.button);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->role(), QAccessible::PushButton);
  EXPECT_EQ(face->text(QAccessible::Name), QString::fromUtf8(c.spoken));
  EXPECT_EQ(face->text(QAccessible::Accelerator), QString::fromUtf8(c.shortcut));
  // The interface is the one the window's tree holds.
  QAccessibleInterface* parent = face->parent();
  // A parent must exist and must list this interface among its children, or a screen reader
  // walking down from the window would never reach the button.
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->object(), &host.window);
  EXPECT_GE(parent->indexOfChild(face), 0);
}

// A double ampersand stands for a literal one and a single ampersand marks the next letter. In
// "A&&B&C" the pair gives "&" and the last mark picks C, so the name is "A&BC" and the key Alt+C.
// In "X&" nothing follows the mark, so it stays in the name.
INSTANTIATE_TEST_SUITE_P(Captions, NameTest,
                         ::testing::Values(NameCase{"Plain", "Send database to palm", "Send database to palm", ""},
                                           NameCase{"Dots", "...", "...", ""},
                                           NameCase{"AccessKey", "&Open", "Open", "Alt+O"},
                                           NameCase{"Ampersand", "Save && Exit", "Save & Exit", ""},
                                           NameCase{"AmpersandThenKey", "A&&B&C", "A&BC", "Alt+C"},
                                           NameCase{"TrailingMark", "X&", "X&", ""},
                                           NameCase{"Empty", "", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Accessible, DescriptionIsTheToolTipAndAnOwnNameWins) {
  Host host(60, 20);
  host.button->SetCaption(QStringLiteral("..."));
  QAccessibleInterface* face = Face(host.button);
  EXPECT_EQ(face->text(QAccessible::Description), QString());
  host.button->setToolTip(QStringLiteral("Look up a room"));
  EXPECT_EQ(face->text(QAccessible::Description), QStringLiteral("Look up a room"));
  // The caption is still "..." here, so reading "Room lookup" shows that an explicit accessible
  // name takes precedence over it.
  host.button->setAccessibleName(QStringLiteral("Room lookup"));
  EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Room lookup"));
}

TEST(Accessible, TheNameFollowsTheCaption) {
  Host host(60, 20);
  // Taken once, before either caption is set, so the test fails if the interface keeps a copy of
  // the name from when it was created.
  QAccessibleInterface* face = Face(host.button);
  host.button->SetCaption(QStringLiteral("Graph"));
  EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Graph"));
  host.button->SetCaption(QStringLiteral("&Print"));
  EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Print"));
}

// ---------------------------------------------------------------------------
// States

TEST(Accessible, FocusableAndFocused) {
  Host host(60, 20);
  // A widget only reports focus while its window is active, so without this the ASSERT on hasFocus
  // below could fail.
  QApplication::setActiveWindow(&host.window);
  QAccessibleInterface* face = Face(host.button);
  EXPECT_TRUE(face->state().focusable);
  // Drops any focus the button may already have, so the unfocused reading does not depend on how
  // the host was shown.
  host.button->clearFocus();
  EXPECT_FALSE(face->state().focused);
  host.button->setFocus();
  ASSERT_TRUE(host.button->hasFocus());
  EXPECT_TRUE(face->state().focused);
}

TEST(Accessible, PressedWhileTheMouseHoldsIt) {
  Host host(60, 20);
  QAccessibleInterface* face = Face(host.button);
  SendMouse(*host.button, QEvent::MouseButtonPress, Qt::LeftButton);
  EXPECT_TRUE(face->state().pressed);
  SendMouse(*host.button, QEvent::MouseButtonRelease, Qt::NoButton);
  EXPECT_FALSE(face->state().pressed);
}

// The ways a button stops taking input.
struct DisableCase {
  const char* name;
  void (*disable)(Host&);
  void (*enable)(Host&);
  // True when the route goes through the button's own property, false when only an ancestor is
  // disabled and Enabled() keeps returning true.
  bool ownPropertyFollows;  // Enabled itself changes
};

class DisabledTest : public ::testing::TestWithParam<DisableCase> {};

TEST_P(DisabledTest, ReportsUnavailableAndItsPressDoesNothing) {
  const DisableCase& c = GetParam();
  Host host(60, 20);
  host.button->SetCaption(QStringLiteral("Update"));
  Events events(*host.button);
  QAccessibleInterface* face = Face(host.button);
  QAccessibleActionInterface* actions = face->actionInterface();
  ASSERT_NE(actions, nullptr);
  EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
  EXPECT_FALSE(face->state().disabled);

  c.disable(host);
  EXPECT_TRUE(face->state().disabled);
  EXPECT_EQ(host.button->Enabled(), !c.ownPropertyFollows);
  // The action list is computed on demand: the same interface offered the press action a moment
  // ago.
  EXPECT_FALSE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
  // Called although the action is no longer listed, since a client may act on a list it read
  // earlier. The queue is then run so that a late click would be counted too.
  actions->doAction(QAccessibleActionInterface::pressAction());
  RunQueued();
  EXPECT_EQ(events.clicks, 0);
  // Stricter than the click count: no MouseDown or MouseUp may be raised either.
  EXPECT_TRUE(events.lines.empty());

  c.enable(host);
  EXPECT_FALSE(face->state().disabled);
  // The same call now works, which shows that the silence above came from the disabled state and
  // not from a dead action.
  actions->doAction(QAccessibleActionInterface::pressAction());
  RunQueued();
  EXPECT_EQ(events.clicks, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DisabledTest,
    ::testing::Values(DisableCase{"OwnEnabled", [](Host& h) { h.button->SetEnabled(false); },
                                  [](Host& h) { h.button->SetEnabled(true); }, true},
                      DisableCase{"ContainerDisabled", [](Host& h) { h.window.setEnabled(false); },
                                  [](Host& h) { h.window.setEnabled(true); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The press action

TEST(PressAction, ClicksAsTheMouseDoesOnceTheCallHasReturned) {
  Host host(60, 20);
  host.button->SetCaption(QStringLiteral("Send database to palm"));
  Events events(*host.button);
  QAccessibleActionInterface* actions = Face(host.button)->actionInterface();
  actions->doAction(QAccessibleActionInterface::pressAction());
  // Nothing yet: a handler that opens a modal window must not hold the caller.
  EXPECT_EQ(events.clicks, 0);
  RunQueued();
  // The press lands at the centre of the 60 by 20 button, (30, 10), with button 1 and no shift
  // state. Click must come last, after MouseUp.
  EXPECT_EQ(events.lines, (std::vector<std::string>{"MouseDown 1 0 30 10", "MouseUp 1 0 30 10", "Click"}));
  EXPECT_EQ(host.button->LastState(), XPButton::StateNormal);
}

TEST(PressAction, AHiddenButtonIsNotPressed) {
  Host host(60, 20);
  Events events(*host.button);
  QAccessibleActionInterface* actions = Face(host.button)->actionInterface();
  // Hidden only after the interface was fetched, so the check has to happen when the action is
  // invoked or run.
  host.button->hide();
  actions->doAction(QAccessibleActionInterface::pressAction());
  RunQueued();
  EXPECT_EQ(events.clicks, 0);
}

// A modal window keeps the press from the windows it blocks, as it keeps the
// mouse's click from them; the modal window's own buttons stay pressable.
struct ModalCase {
  const char* name;
  Qt::WindowModality modality;
  // When true, the test presses a second button placed inside the modal window instead of the
  // host's.
  bool buttonInTheModalWindow;
  // Chooses the modal window's parent: the host window, or an unrelated one.
  bool modalBelongsToTheButtonsWindow;
  // Clicks expected while the modal window is open.
  int clicks;
};

class ModalPressTest : public ::testing::TestWithParam<ModalCase> {};

TEST_P(ModalPressTest, PressesOnlyWhereTheMouseCouldClick) {
  const ModalCase& c = GetParam();
  Host host(60, 20);
  // Declared before the modal window, as the host is, because either may be its parent. Locals are
  // destroyed in reverse order, so the modal window leaves its parent first; otherwise the parent
  // would delete an object on the stack.
  QWidget other;
  QWidget modal(c.modalBelongsToTheButtonsWindow ? &host.window : &other, Qt::Dialog);
  modal.setWindowModality(c.modality);
  XPButton* button = host.button;
  if (c.buttonInTheModalWindow) {
    // Owned by the modal window. It must be created before that window is shown, since a child
    // added to a visible window stays hidden until shown itself.
    button = new XPButton(&modal);
    button->setGeometry(0, 0, 60, 20);
  }
  other.show();
  modal.show();
  // Guards the premise: without an active modal window the zero-click cases would prove nothing.
  ASSERT_EQ(QApplication::activeModalWidget(), &modal);
  Events events(*button);
  Face(button)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  RunQueued();
  EXPECT_EQ(events.clicks, c.clicks);
  // Closed, it blocks nothing.
  modal.hide();
  Face(button)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  RunQueued();
  // Hiding the modal window hides a button inside it, so that count stays at 1. The host's button
  // gains one click: 0 becomes 1 where it was blocked, and 1 becomes 2 where it was not.
  EXPECT_EQ(events.clicks, c.clicks + (c.buttonInTheModalWindow ? 0 : 1));
}

// An application-modal window blocks every other window, whoever its parent is. A window-modal one
// blocks only its parent's windows, so the one over the unrelated window still lets the host's
// button take 1 click.
INSTANTIATE_TEST_SUITE_P(
    Windows, ModalPressTest,
    ::testing::Values(ModalCase{"AnotherApplicationModalWindow", Qt::ApplicationModal, false, false, 0},
                      ModalCase{"AnApplicationModalWindowOverTheButtons", Qt::ApplicationModal, false, true, 0},
                      ModalCase{"AWindowModalWindowOverTheButtons", Qt::WindowModal, false, true, 0},
                      ModalCase{"AWindowModalWindowOverAnotherWindow", Qt::WindowModal, false, false, 1},
                      ModalCase{"TheButtonsOwnModalWindow", Qt::ApplicationModal, true, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Enter

struct EnterCase {
  const char* name;
  bool autoRepeat;
  bool keyDownClears;  // a KeyDown handler sets the key code to 0
  // Total over both keys, so one click per key gives 2.
  int clicks;
};

class EnterTest : public ::testing::TestWithParam<EnterCase> {};

TEST_P(EnterTest, PressesTheButton) {
  const EnterCase& c = GetParam();
  Host host(60, 20);
  Events events(*host.button);
  // The signal hands over the key code by reference, so setting it to 0 lets a handler swallow the
  // key before the button acts on it.
  if (c.keyDownClears) QObject::connect(host.button, &XPButton::KeyDown, [](int& key, int&) { key = 0; });
  // Return is the key on the main block and Enter the one on the keypad; Qt gives them different
  // codes.
  for (int key : {static_cast<int>(Qt::Key_Return), static_cast<int>(Qt::Key_Enter)}) {
    SendKey(*host.button, QEvent::KeyPress, key, c.autoRepeat);
    SendKey(*host.button, QEvent::KeyRelease, key, c.autoRepeat);
  }
  EXPECT_EQ(events.clicks, c.clicks);
}

INSTANTIATE_TEST_SUITE_P(Keys, EnterTest,
                         ::testing::Values(EnterCase{"ReturnAndEnter", false, false, 2},
                                           EnterCase{"HeldKeyRepeats", true, false, 0},
                                           EnterCase{"KeyDownHandlerTakesIt", false, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The disabled look that a disabled container gives

// Look 3 on scheme 3's fixed grey face: B = M(0xC0C0C0, 48) = RGB(240, 240, 240).
constexpr Colour kBorderNormal = Rgb(0, 60, 115);
constexpr Colour kCornerNormal = Rgb(16, 77, 123);
// Red and green drop by the stated amount and blue by 1.25 times as much: 240 - 24 = 216 and 240 -
// 30 = 210. The two colours below follow the same pattern, with blue falling by 105 and by 90.
constexpr Colour kFaceDisabled = Rgb(216, 216, 210);    // M(B, -24)
constexpr Colour kBorderDisabled = Rgb(156, 156, 135);  // M(B, -84)
constexpr Colour kCornerDisabled = Rgb(168, 168, 150);  // M(B, -72)

struct LookCase {
  const char* name;
  // Disables something above the button (its window or a frame between them).
  void (*disable)(QWidget& window, QWidget& frame, bool off);
};

class ContainerLookTest : public ::testing::TestWithParam<LookCase> {};

TEST_P(ContainerLookTest, DrawsTheDisabledLookWhileTheContainerIsDisabled) {
  const LookCase& c = GetParam();
  QWidget window;
  window.resize(200, 120);
  auto* frame = new QWidget(&window);
  frame->setGeometry(10, 10, 100, 50);
  auto* b = new XPButton(frame);
  b->setGeometry(0, 0, 20, 12);
  b->SetColorScheme(3);
  b->SetButtonType(3);
  window.show();
  QStringList written;
  // Connected after the scheme and type are set, so that those writes are not recorded and the
  // list must stay empty to the end.
  QObject::connect(b, &XPButton::PropertyChanged, [&written](const QString& key) { written.append(key); });

  // Samples the left edge halfway down for the border, then two diagonally opposite corners one
  // pixel in: (1, 1) and (18, 10) on a 20 by 12 surface whose last pixel is (19, 11). The label
  // tells which stage failed.
  auto expectLook = [b](Colour border, Colour corner, const char* when) {
    EXPECT_EQ(Hex(PixelAt(b->Surface(), 0, 5)), Hex(border)) << when;
    EXPECT_EQ(Hex(PixelAt(b->Surface(), 1, 1)), Hex(corner)) << when;
    EXPECT_EQ(Hex(PixelAt(b->Surface(), 18, 10)), Hex(corner)) << when;
  };
  expectLook(kBorderNormal, kCornerNormal, "before");
  c.disable(window, *frame, true);
  expectLook(kBorderDisabled, kCornerDisabled, "disabled");
  EXPECT_EQ(Hex(PixelAt(b->Surface(), 10, 1)), Hex(kFaceDisabled));
  // The look changed while the button's own property did not: it must be drawn from the effective
  // state, not from Enabled() alone.
  EXPECT_TRUE(b->Enabled());
  c.disable(window, *frame, false);
  expectLook(kBorderNormal, kCornerNormal, "enabled again");
  // The property was never written.
  EXPECT_TRUE(written.isEmpty());
}

// The frame case disables only the widget between window and button, so it shows that any ancestor
// counts, not just the top-level window.
INSTANTIATE_TEST_SUITE_P(Containers, ContainerLookTest,
                         ::testing::Values(LookCase{"Window", [](QWidget& w, QWidget&, bool off) { w.setEnabled(!off); }},
                                           LookCase{"Frame", [](QWidget&, QWidget& f, bool off) { f.setEnabled(!off); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ContainerLook, AnOwnDisabledButtonStaysDisabledWhenTheContainerReturns) {
  Host host(20, 12);
  host.button->SetColorScheme(3);
  host.button->SetButtonType(3);
  host.button->SetEnabled(false);
  host.window.setEnabled(false);
  // The container's return must not switch the button back on, since its own property is still
  // false.
  host.window.setEnabled(true);
  EXPECT_FALSE(host.button->Enabled());
  EXPECT_EQ(Hex(PixelAt(host.button->Surface(), 0, 5)), Hex(kBorderDisabled));
  host.button->SetEnabled(true);
  // Only now are both the button and its container enabled, so the normal border must come back.
  EXPECT_EQ(Hex(PixelAt(host.button->Surface(), 0, 5)), Hex(kBorderNormal));
}

}  // namespace
