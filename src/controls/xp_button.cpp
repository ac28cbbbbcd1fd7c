/*
 * Paints and runs a push button by hand. Property setters, focus changes, resizing and input end
 * in DrawButton, which paints one of seven looks into the image surface_; paintEvent just copies
 * that image to the screen. SetColors derives the working colours from the scheme and must run
 * before the redraw when a colour or the scheme changes. Mouse, Space, Enter, the access key and
 * Press() all end in ClickHandling, the one place that emits Click, and lastButton_ tells it
 * whether the press was a left one.
 */
#include "controls/xp_button.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QResizeEvent>
#include <QShortcutEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "controls/xp_button_accessible.h"
#include "platform/runtime/units.h"

namespace controls {
namespace {

using Colour = XPButton::Colour;

// Look 3's dark blue border and its corner pixels.
constexpr Colour kLook3Border = 0x733C00;
// Colour numbers hold red in the low byte and blue in the high one: 0x7B4D10 is red 16, green 77
// and blue 123, as ShadeColor splits them.
constexpr Colour kLook3Corner = 0x7B4D10;
// Look 3's blue inner frame of the focused or default button.
constexpr Colour kLook3FocusFrame = 0xE7AE8C;
constexpr Colour kLook3FocusBottom = 0xEF826B;
constexpr Colour kLook3FocusTop = 0xFFE7CE;
constexpr Colour kLook3FocusTop2 = 0xF7D7BD;
constexpr Colour kLook3FocusSides = 0xF0D1B5;
// Look 5's frame around the caption of the focused button.
constexpr Colour kLook5CaptionFrame = 0xCC9999;
// Scheme 3's fixed greys.
constexpr Colour kGreyFace = 0xC0C0C0;
constexpr Colour kGreyShadow = 0x808080;
constexpr Colour kGreyLight = 0xDFDFDF;
constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kBlack = 0x000000;

// Rounds to the nearest whole number, halves to the even one.
int RoundHalfEven(float value) { return static_cast<int>(std::nearbyint(value)); }

// Moves the three channels by the same amount: 0xC0C0C0 with -64 gives 0x808080.
Colour Additive(Colour colour, int amount) { return XPButton::ShadeColor(colour, amount, false); }
// Differs from Additive in the blue channel, which changes in proportion to its own value (see
// ShadeColor).
Colour Multiplicative(Colour colour, int amount) { return XPButton::ShadeColor(colour, amount, true); }

// The flags combine, so Shift held with Ctrl gives ShiftKey | CtrlKey. Other modifiers, such as
// the keypad flag, are dropped.
int ShiftState(Qt::KeyboardModifiers modifiers) {
  int shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= XPButton::ShiftKey;
  if (modifiers & Qt::ControlModifier) shift |= XPButton::CtrlKey;
  if (modifiers & Qt::AltModifier) shift |= XPButton::AltKey;
  return shift;
}

// Takes both the single button of a press or release and the set of buttons held during a move. A
// button other than these three adds nothing, so it alone gives 0.
int MouseButtonsCode(Qt::MouseButtons buttons) {
  int code = 0;
  if (buttons & Qt::LeftButton) code |= XPButton::LeftButton;
  if (buttons & Qt::RightButton) code |= XPButton::RightButton;
  if (buttons & Qt::MiddleButton) code |= XPButton::MiddleButton;
  return code;
}

// The virtual-key code of a key event (0 for keys without one).
int VirtualKey(const QKeyEvent* event) {
  const int key = event->key();
  // Qt's codes for the letters and for the digits of the main row equal their virtual-key codes,
  // so they pass unchanged.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    // Digits of the keypad have a range of their own: 5 gives 0x65 there, but 0x35 on the main
    // row.
    return (event->modifiers() & Qt::KeypadModifier) ? 0x60 + (key - Qt::Key_0) : key;
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    // KeyDown and KeyUp are still emitted for such a key, with the code 0.
    default: return 0;
  }
}

// The key sequence that triggers an access key: Alt with the key.
QKeySequence AccessKeySequence(QChar key) {
  // Qt's key codes for letters are those of the capitals, while AccessKeyOf returns lower case.
  return QKeySequence(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(key.toUpper().unicode())));
}

// Tells assistive technology that some of the button's states changed.
void AnnounceStates(XPButton* button, const QAccessible::State& changed) {
  QAccessibleStateChangeEvent event(button, changed);
  QAccessible::updateAccessibility(&event);
}

}  // namespace

XPButton::XPButton(QWidget* parent) : QWidget(parent) {
  InstallXPButtonAccessibility();
  setFocusPolicy(Qt::StrongFocus);
  // With tracking on, MouseMove is emitted also while no button is held.
  setMouseTracking(true);
  // Created: the colour scheme is still 0 here, so these are the system colours.
  lastButton_ = LeftButton;
  // Resized() sets the right and bottom edges. As the caption is centred, moving the left and top
  // edges in by 2 shifts the pressed caption 1 pixel to the right and down.
  pressedTextRect_.left = 2;
  pressedTextRect_.top = 2;
  SetColors();
  // This sets scheme 1, which takes the same default branch in SetColors as 0 does, so the colours
  // just set remain right.
  InitProperties();
}

XPButton::~XPButton() = default;

// Writes the fields directly and not through the setters, so nothing is drawn and no
// PropertyChanged is emitted. ReadProperties falls back on the same values for missing keys, so
// the two must be changed together.
void XPButton::InitProperties() {
  backColor_ = SystemColour(QPalette::Button);
  foreColor_ = SystemColour(QPalette::ButtonText);
  buttonType_ = 2;
  caption_.clear();
  enabled_ = true;
  font_ = font();
  colorScheme_ = 1;
  showFocusRect_ = true;
}

XPButton::Colour XPButton::SystemColour(int role) const {
  // Reads the active colour group whatever state the window is in, so the button keeps its colours
  // when its window is inactive. A disabled button gets its look from the drawing code instead.
  return runtime::BgrFromColor(palette().color(QPalette::Active, static_cast<QPalette::ColorRole>(role)));
}

// ---------------------------------------------------------------------------
// Properties

void XPButton::SetBackColor(Colour colour) {
  // Stored in any scheme, but SetColors uses it only in scheme 2. The redraw keeps lastState_, so
  // a button that is held down stays down, and it must be forced because neither caption nor state
  // has changed.
  backColor_ = colour;
  SetColors();
  DrawButton(lastState_, true);
  emit PropertyChanged(KeyBackColor);
}

void XPButton::SetForeColor(Colour colour) {
  foreColor_ = colour;
  SetColors();
  DrawButton(lastState_, true);
  emit PropertyChanged(KeyForeColor);
}

void XPButton::SetButtonType(int type) {
  buttonType_ = type;
  // The region depends on the type, so it is rebuilt here; otherwise the window would keep the
  // corners of the old look.
  Resized();
  DrawButton(StateNormal, true);
  emit PropertyChanged(KeyButtonType);
}

void XPButton::SetCaption(const QString& caption) {
  caption_ = caption;
  // Reads caption_, so the caption must be stored first.
  SetAccessKey();
  DrawButton(StateNormal, true);
  // The caption is the button's accessible name.
  QAccessibleEvent nameChanged(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&nameChanged);
  emit PropertyChanged(KeyCaption);
}

void XPButton::SetEnabled(bool enabled) {
  // Set before QWidget::setEnabled, whose change event ends in changeEvent. That finds the field
  // already equal to the widget's own state and so does not emit PropertyChanged a second time.
  enabled_ = enabled;
  DrawButton(StateNormal, true);
  QWidget::setEnabled(enabled);
  emit PropertyChanged(KeyEnabled);
}

void XPButton::SetFont(const QFont& font) {
  font_ = font;
  // DrawButton paints with the widget's font(), not with font_, so the widget must have the new
  // font before the redraw.
  QWidget::setFont(font);
  DrawButton(StateNormal, true);
  emit PropertyChanged(KeyFont);
}

void XPButton::SetColorScheme(int scheme) {
  colorScheme_ = scheme;
  SetColors();
  DrawButton(StateNormal, true);
  emit PropertyChanged(KeyColorScheme);
}

void XPButton::SetShowFocusRect(bool show) {
  showFocusRect_ = show;
  DrawButton(lastState_, true);
  emit PropertyChanged(KeyShowFocusRect);
}

void XPButton::SetDisplayAsDefault(bool isDefault) {
  // Emits no PropertyChanged, unlike the other setters: being the default button is not among the
  // settings that WriteProperties stores.
  displayAsDefault_ = isDefault;
  DrawButton(lastState_, true);
}

// ---------------------------------------------------------------------------
// Stored settings

void XPButton::WriteProperties(PropertyBag& bag) const {
  bag.WriteProperty(KeyButtonType, buttonType_);
  bag.WriteProperty(KeyCaption, caption_);
  bag.WriteProperty(KeyEnabled, enabled_);
  bag.WriteProperty(KeyFont, QVariant::fromValue(font_));
  bag.WriteProperty(KeyColorScheme, colorScheme_);
  bag.WriteProperty(KeyShowFocusRect, showFocusRect_);
  // The cast keeps the 32 bits but stores a colour with its top bit set as a negative number;
  // ReadProperties casts it back to Colour.
  bag.WriteProperty(KeyBackColor, static_cast<qint32>(backColor_));
  bag.WriteProperty(KeyForeColor, static_cast<qint32>(foreColor_));
}

// Loads the fields first and applies them afterwards, because SetColors, SetAccessKey and
// MakeRegion read them. As enabled_ is already set when QWidget::setEnabled runs, loading emits no
// PropertyChanged.
void XPButton::ReadProperties(const PropertyBag& bag) {
  buttonType_ = bag.ReadProperty(KeyButtonType, 2).toInt();
  caption_ = bag.ReadProperty(KeyCaption, QString()).toString();
  enabled_ = bag.ReadProperty(KeyEnabled, true).toBool();
  font_ = bag.ReadProperty(KeyFont, QVariant::fromValue(font())).value<QFont>();
  colorScheme_ = bag.ReadProperty(KeyColorScheme, 1).toInt();
  showFocusRect_ = bag.ReadProperty(KeyShowFocusRect, true).toBool();
  backColor_ = static_cast<Colour>(
      bag.ReadProperty(KeyBackColor, static_cast<qint32>(SystemColour(QPalette::Button))).toLongLong());
  foreColor_ = static_cast<Colour>(
      bag.ReadProperty(KeyForeColor, static_cast<qint32>(SystemColour(QPalette::ButtonText))).toLongLong());

  QWidget::setEnabled(enabled_);
  QWidget::setFont(font_);
  SetColors();
  SetAccessKey();
  // A control that is already sized gets the region of the look just read, so
  // the window's shape always matches the look it draws.
  if (buttonHeight_ > 0) {
    MakeRegion();
    setMask(buttonRegion_);
  }
  DrawButton(StateNormal, true);
}

// ---------------------------------------------------------------------------
// Access key

QChar XPButton::AccessKeyOf(const QString& caption) {
  // Returns the lower-case character after the marking "&", or a null QChar when there is none.
  // "&Save" gives "s", "Save && E&xit" gives "x" and "Rock && Roll" gives none. One "&&" is
  // skipped; a second one ends the search.
  if (caption.size() < 2) return {};
  const qsizetype first = caption.indexOf(QLatin1Char('&'));
  if (first < 0 || first == caption.size() - 1) return {};
  if (caption[first + 1] != QLatin1Char('&')) return caption[first + 1].toLower();
  // "&&" stands for a plain ampersand: only the next "&" may still mark a key.
  const qsizetype second = caption.indexOf(QLatin1Char('&'), first + 2);
  if (second < 0 || second == caption.size() - 1) return {};
  if (caption[second + 1] != QLatin1Char('&')) return caption[second + 1].toLower();
  return {};
}

void XPButton::SetAccessKey() {
  // The old key must be released first, or it would go on triggering the button after a change of
  // caption. The id 0 means that no key is held.
  if (accessKeyShortcutId_ != 0) {
    releaseShortcut(accessKeyShortcutId_);
    accessKeyShortcutId_ = 0;
  }
  accessKey_ = AccessKeyOf(caption_);
  if (!accessKey_.isNull()) {
    // The window context lets the key work while the focus is elsewhere in the same window.
    accessKeyShortcutId_ = grabShortcut(AccessKeySequence(accessKey_), Qt::WindowShortcut);
  }
}

// ---------------------------------------------------------------------------
// Notifications

bool XPButton::event(QEvent* event) {
  if (event->type() == QEvent::Shortcut) {
    const auto* shortcut = static_cast<QShortcutEvent*>(event);
    // Takes just the key of the present caption; any other shortcut event goes on to
    // QWidget::event.
    if (!accessKey_.isNull() && shortcut->key() == AccessKeySequence(accessKey_)) {
      AccessKeyHandling();
      return true;
    }
  }
  if (event->type() == QEvent::ToolTipChange) {
    // The tool tip is the button's accessible description.
    QAccessibleEvent descriptionChanged(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&descriptionChanged);
  }
  return QWidget::event(event);
}

void XPButton::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A window disabled or enabled directly (setEnabled) is a write of Enabled.
  // A disabled container leaves the property as it is, but the button shows
  // that it takes no input: it is drawn in its disabled look until the
  // container is enabled again.
  if (event->type() == QEvent::EnabledChange) {
    // Qt sets WA_ForceDisabled when the widget itself was disabled, not when it merely follows its
    // parent. With a disabled container `own` stays true, so enabled_ is kept and no
    // PropertyChanged goes out, though the button is redrawn.
    const bool own = !testAttribute(Qt::WA_ForceDisabled);
    const bool written = own != enabled_;
    enabled_ = own;
    DrawButton(StateNormal, true);
    QAccessible::State changed;
    changed.disabled = true;
    AnnounceStates(this, changed);
    if (written) emit PropertyChanged(KeyEnabled);
  }
}

void XPButton::paintEvent(QPaintEvent* /*event*/) {
  // There is no image until DrawButton has run with a real size.
  if (surface_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, surface_);
}

void XPButton::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Resized();
}

// Refreshes the cached size and what depends on it: the caption and focus rectangles, the region
// and the mask. These must be right before the redraw at the end, which also returns a pressed
// button to its normal look.
void XPButton::Resized() {
  buttonHeight_ = height();
  buttonWidth_ = width();
  textRect_ = {0, 0, buttonWidth_, buttonHeight_};
  pressedTextRect_.right = buttonWidth_;
  pressedTextRect_.bottom = buttonHeight_;
  // Right and bottom are exclusive: a button of 100 by 30 has its focus rectangle on columns 4 to
  // 95 and rows 4 to 25.
  focusRect_ = {4, 4, buttonWidth_ - 4, buttonHeight_ - 4};
  MakeRegion();
  setMask(buttonRegion_);
  DrawButton(StateNormal, true);
}

void XPButton::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Must be set before the redraw, which works out from it whether focus is shown.
  hasFocus_ = true;
  DrawButton(lastState_, true);
}

void XPButton::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  hasFocus_ = false;
  DrawButton(lastState_, true);
}

// The common start of a press by mouse, Space or Press(). It records the button for ClickHandling
// to check later. The right button leaves the look alone but still emits MouseDown.
void XPButton::PressHandling(int button, int shift, float x, float y) {
  lastButton_ = button;
  if (button != RightButton) DrawButton(StatePressed, false);
  emit MouseDown(button, shift, x, y);
}

void XPButton::ReleaseHandling(int button, int shift, float x, float y) {
  // The look goes back to normal before MouseUp is emitted, so a slow handler does not leave the
  // button looking pressed in surface_.
  if (button != RightButton) DrawButton(StateNormal, false);
  emit MouseUp(button, shift, x, y);
}

void XPButton::ClickHandling() {
  // A right or middle press ends without Click. The enabled state is tested again at this point
  // because a handler of MouseDown or MouseUp may have disabled the button.
  if (lastButton_ != LeftButton || !DrawnEnabled()) return;
  DrawButton(StateNormal, true);
  // Show the normal look before the container's handler runs.
  repaint();
  emit Click();
}

void XPButton::AccessKeyHandling() {
  // Without this, an earlier right click would still be the last button and would block the click.
  lastButton_ = LeftButton;
  ClickHandling();
}

void XPButton::Press() {
  // A hidden or disabled button ignores the call altogether. Otherwise the signals come in the
  // order MouseDown, MouseUp, Click, as for a mouse.
  if (!DrawnEnabled() || !isVisible()) return;
  // At the middle of the button, with no shift key, as a mouse click there.
  const float x = static_cast<float>(buttonWidth_) / 2;
  const float y = static_cast<float>(buttonHeight_) / 2;
  PressHandling(LeftButton, 0, x, y);
  ReleaseHandling(LeftButton, 0, x, y);
  ClickHandling();
}

void XPButton::mousePressEvent(QMouseEvent* event) {
  const int button = MouseButtonsCode(event->button());
  // Kept apart from lastButton_, which key presses change too, so the release can be matched with
  // the mouse press that began it.
  pressedButton_ = button;
  clickPending_ = true;
  PressHandling(button, ShiftState(event->modifiers()), static_cast<float>(event->position().x()),
                static_cast<float>(event->position().y()));
}

void XPButton::mouseMoveEvent(QMouseEvent* event) {
  const Qt::MouseButtons held = event->buttons();
  float x = static_cast<float>(event->position().x());
  float y = static_cast<float>(event->position().y());
  // With the left button held, dragging out of the button shows it raised and dragging back in
  // shows it pressed again. While another button is held the look does not change.
  if (held == Qt::NoButton || held == Qt::LeftButton) {
    // A pointer exactly on the right or bottom edge still counts as inside.
    if (x < 0 || y < 0 || x > static_cast<float>(buttonWidth_) || y > static_cast<float>(buttonHeight_)) {
      DrawButton(StateNormal, false);
    } else if (held == Qt::LeftButton) {
      DrawButton(StatePressed, false);
    }
  }
  int button = MouseButtonsCode(held);
  int shift = ShiftState(event->modifiers());
  emit MouseMove(button, shift, x, y);
}

void XPButton::mouseReleaseEvent(QMouseEvent* event) {
  const int button = MouseButtonsCode(event->button());
  const QPoint where = event->position().toPoint();
  // A click is a press and a release of the same button, released over the
  // button's shape; the second press of a double click starts none.
  const bool isClick = clickPending_ && button == pressedButton_ &&
                       (buttonRegion_.isEmpty() ? rect().contains(where) : buttonRegion_.contains(where));
  // The decision is made and the flag cleared before MouseUp goes out, so a further release
  // without a new press cannot count as a click.
  clickPending_ = false;
  ReleaseHandling(button, ShiftState(event->modifiers()), static_cast<float>(event->position().x()),
                  static_cast<float>(event->position().y()));
  if (isClick) ClickHandling();
}

void XPButton::mouseDoubleClickEvent(QMouseEvent* /*event*/) {
  clickPending_ = false;
  // Qt sends this event in place of the second press. The button goes down once more and emits
  // MouseDown with fixed arguments; the release that follows gives MouseUp but no Click.
  if (lastButton_ == LeftButton) PressHandling(LeftButton, ShiftKey, 1, 1);
}

void XPButton::keyPressEvent(QKeyEvent* event) {
  int keyCode = VirtualKey(event);
  int shift = ShiftState(event->modifiers());
  emit KeyDown(keyCode, shift);
  // The handler may have changed the key code: act on the value it left.
  lastKey_ = (keyCode >= 0 && keyCode <= 255) ? static_cast<std::uint8_t>(keyCode) : 0;
  switch (keyCode) {
    case VkSpace:
      // The click waits until Space is let go (keyReleaseEvent). While it is held, each repeat
      // emits MouseDown again, but the look is drawn once, since DrawButton skips an unchanged
      // state.
      PressHandling(LeftButton, ShiftKey, 1, 1);
      break;
    case VkRight:
    case VkDown:
      focusNextPrevChild(true);
      break;
    case VkLeft:
    case VkUp:
      focusNextPrevChild(false);
      break;
    case VkReturn:
      // Enter presses the button, as it presses the program's other buttons;
      // a held Enter clicks once.
      if (!event->isAutoRepeat()) AccessKeyHandling();
      break;
    default:
      break;
  }
  // Keys that produce no text emit no KeyPress. This runs after the key has been acted on, so for
  // Enter the Click comes before KeyPress(13).
  for (const QChar ch : event->text()) {
    int keyAscii = ch.unicode();
    emit KeyPress(keyAscii);
  }
  // Accepting the event keeps it from the parent: a dialog does not see Enter or Esc while the
  // button has the focus.
  event->accept();
}

void XPButton::keyReleaseEvent(QKeyEvent* event) {
  event->accept();
  // Held keys repeat their press only; the release comes once, when let go.
  if (event->isAutoRepeat()) return;
  int keyCode = VirtualKey(event);
  int shift = ShiftState(event->modifiers());
  emit KeyUp(keyCode, shift);
  // lastKey_ holds the code as the KeyDown handler left it, so a handler that turned Space into 0
  // has also called off this click.
  if (lastKey_ == VkSpace && keyCode == VkSpace) {
    ReleaseHandling(LeftButton, ShiftKey, 1, 1);
    // A mouse press made while Space was down may have recorded another button.
    lastButton_ = LeftButton;
    ClickHandling();
  }
}

// ---------------------------------------------------------------------------
// Colours and region

XPButton::Colour XPButton::ShadeColor(Colour colour, int amount, bool multiplicative) {
  // The channels are taken as the original's signed 32-bit arithmetic did:
  // division truncates towards zero and the remainder keeps the sign.
  const std::int64_t c = static_cast<std::int32_t>(colour);
  std::int64_t red = c & 255;
  std::int64_t green = (c / 256) % 256;
  std::int64_t blue = (c / 65536) % 256;
  if (multiplicative) {
    // Blue gets only its own share of the amount, blue / 192, while red and green get the whole:
    // with 48, a blue of 96 becomes 120 but a red of 96 becomes 144. A blue of 0 stays 0.
    blue = blue + (blue * amount) / 192;
  } else {
    blue = blue + amount;
  }
  red = red + amount;
  green = green + amount;
  // Without the limits a red of 266 would carry 1 into green when the channels are packed below.
  red = std::clamp<std::int64_t>(red, 0, 255);
  green = std::clamp<std::int64_t>(green, 0, 255);
  blue = std::clamp<std::int64_t>(blue, 0, 255);
  return static_cast<Colour>(red + 256 * green + 65536 * blue);
}

// Fills the six working colours that the looks draw with; it does not redraw. Scheme 2 derives
// them from the button's own two colours, 3 uses fixed greys, and any other number, 0 and 1
// included, takes the palette's.
void XPButton::SetColors() {
  switch (colorScheme_) {
    case 2:
      faceColor_ = backColor_;
      // A back colour of 0xC0C0C0 gives shadow 0x808080, light 0xDFDFDF, highlight 0xEFEFEF and
      // dark shadow 0x000000.
      shadowColor_ = Additive(backColor_, -64);
      lightColor_ = Additive(backColor_, 31);
      highlightColor_ = Additive(backColor_, 47);
      darkShadowColor_ = Additive(backColor_, -192);
      textColor_ = foreColor_;
      break;
    case 3:
      faceColor_ = kGreyFace;
      shadowColor_ = kGreyShadow;
      lightColor_ = kGreyLight;
      highlightColor_ = kWhite;
      darkShadowColor_ = kBlack;
      textColor_ = kBlack;
      break;
    default:
      faceColor_ = SystemColour(QPalette::Button);
      shadowColor_ = SystemColour(QPalette::Dark);
      lightColor_ = SystemColour(QPalette::Midlight);
      highlightColor_ = SystemColour(QPalette::Light);
      darkShadowColor_ = SystemColour(QPalette::Shadow);
      textColor_ = SystemColour(QPalette::ButtonText);
      break;
  }
}

void XPButton::MakeRegion() {
  const int W = buttonWidth_;
  const int H = buttonHeight_;
  // Looks without a case below keep this full rectangle. The region is both the window's mask and
  // the area in which a mouse release counts as a click.
  QRegion region(0, 0, std::max(W, 0), std::max(H, 0));
  auto remove = [&region](int x, int y) { region -= QRegion(x, y, 1, 1); };
  switch (buttonType_) {
    case 1:
      remove(0, 0);
      remove(W - 1, 0);
      remove(0, H - 1);
      remove(W - 1, H - 1);
      break;
    case 3:
    case 4:
      // Three pixels go at each corner. The pixel at (1, 1) and its three mirror images stay,
      // because looks 3 and 4 draw their corner pixels there.
      remove(0, 0);
      remove(1, 0);
      remove(0, 1);
      remove(W - 2, 0);
      remove(W - 1, 0);
      remove(W - 1, 1);
      remove(0, H - 1);
      remove(1, H - 1);
      remove(0, H - 2);
      remove(W - 2, H - 1);
      remove(W - 1, H - 1);
      remove(W - 1, H - 2);
      break;
    case 5:
      // Look 5 loses just the top right and bottom left pixels: the two places that neither of its
      // two shifted frames covers.
      remove(W - 1, 0);
      remove(0, H - 1);
      break;
    default:
      break;
  }
  buttonRegion_ = region;
}

// ---------------------------------------------------------------------------
// Drawing

void XPButton::DrawButton(std::uint8_t state, bool force) {
  // The test covers caption and state only, so a change of colour, font, focus, size or type must
  // pass force or it will not show.
  if (!force && caption_ == lastCaption_ && state == lastState_) return;
  // Before the first sizing there is nothing to draw on, and the state is not recorded either.
  if (buttonHeight_ == 0) return;
  const bool wasPressed = lastState_ == StatePressed;
  lastState_ = state;
  lastCaption_ = caption_;
  focusShown_ = hasFocus_ && showFocusRect_;
  if (buttonWidth_ <= 0 || buttonHeight_ < 0) return;

  // The image is made in device pixels while all drawing stays in logical ones: 100 by 30 at a
  // ratio of 1.5 needs 150 by 45. It is made anew only when the size or the ratio changes.
  const qreal ratio = devicePixelRatioF();
  const QSize pixels(static_cast<int>(std::ceil(buttonWidth_ * ratio)),
                     static_cast<int>(std::ceil(buttonHeight_ * ratio)));
  if (surface_.size() != pixels || surface_.devicePixelRatio() != ratio) {
    surface_ = QImage(pixels, QImage::Format_RGB32);
    surface_.setDevicePixelRatio(ratio);
  }
  // Clear the surface to the face colour.
  surface_.fill(runtime::ColorFromBgr(faceColor_));

  QPainter painter(&surface_);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setFont(font());
  // The drawing helpers paint through this pointer, which is valid only from here to the end of
  // the look. They must not be called from anywhere else.
  painter_ = &painter;

  bool drawLook = true;
  // Disabled stands unless the button is drawn enabled. An enabled button in a state other than
  // normal or pressed, and a button type outside 1 to 7, leave just the face colour.
  Phase phase = Phase::Disabled;
  if (DrawnEnabled()) {
    SetTextColour(textColor_);
    if (state == StateNormal) {
      phase = Phase::Normal;
    } else if (state == StatePressed) {
      phase = Phase::Pressed;
    } else {
      drawLook = false;
    }
  }
  if (drawLook) {
    switch (buttonType_) {
      case 1: DrawLook1(phase); break;
      case 2: DrawLook2(phase); break;
      case 3: DrawLook3(phase); break;
      case 4: DrawLook4(phase); break;
      case 5: DrawLook5(phase); break;
      case 6: DrawLook6(phase); break;
      case 7: DrawLook7(phase); break;
      default: break;
    }
  }

  painter_ = nullptr;
  painter.end();
  update();
  // Assistive technology is told only when the button really goes down or up, not at every redraw.
  if (wasPressed != (state == StatePressed)) {
    QAccessible::State changed;
    changed.pressed = true;
    AnnounceStates(this, changed);
  }
}

void XPButton::DrawRect(int x, int y, int width, int height, Colour colour, bool frameOnly) {
  if (width <= 0 || height <= 0) return;
  const QColor c = runtime::ColorFromBgr(colour);
  if (!frameOnly) {
    painter_->fillRect(QRect(x, y, width, height), c);
    return;
  }
  // The frame lies inside the rectangle: a width of 10 from x = 0 colours columns 0 and 9.
  painter_->fillRect(QRect(x, y, width, 1), c);
  painter_->fillRect(QRect(x, y + height - 1, width, 1), c);
  painter_->fillRect(QRect(x, y, 1, height), c);
  painter_->fillRect(QRect(x + width - 1, y, 1, height), c);
}

void XPButton::DrawLine(int x1, int y1, int x2, int y2, Colour colour) {
  // The line's colour becomes the surface's foreground colour, which is also the
  // colour of text drawn after it.
  currentTextColour_ = colour;
  const QColor c = runtime::ColorFromBgr(colour);
  // The end point is not drawn.
  if (y1 == y2) {
    if (x2 > x1) painter_->fillRect(QRect(x1, y1, x2 - x1, 1), c);
    // Drawn backwards, the start is still included and the end left out: from 10 to 5 it fills
    // columns 6 to 10.
    if (x1 > x2) painter_->fillRect(QRect(x2 + 1, y1, x1 - x2, 1), c);
    return;
  }
  if (x1 == x2) {
    if (y2 > y1) painter_->fillRect(QRect(x1, y1, 1, y2 - y1), c);
    if (y1 > y2) painter_->fillRect(QRect(x1, y2 + 1, 1, y1 - y2), c);
    return;
  }
  // Bresenham's method: `error` tells which axis to step next, and a diagonal move steps both.
  // From (0, 0) to (4, 2) it draws (0, 0), (1, 1), (2, 1) and (3, 2), then stops at the end point.
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  int x = x1;
  int y = y1;
  while (x != x2 || y != y2) {
    painter_->fillRect(QRect(x, y, 1, 1), c);
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
}

void XPButton::DrawPixel(int x, int y, Colour colour) {
  // Unlike DrawLine, this leaves the colour of later text unchanged, as DrawRect does.
  painter_->fillRect(QRect(x, y, 1, 1), runtime::ColorFromBgr(colour));
}

void XPButton::DrawFocus() {
  SetTextColour(textColor_);
  const Rect& r = focusRect_;
  if (r.right <= r.left || r.bottom <= r.top) return;
  // A dotted rectangle that inverts every other pixel of its edge.
  painter_->save();
  // Combining with white by exclusive-or inverts a pixel, so the dots stand out on light and dark
  // faces. The save and restore around it keep this mode from later drawing.
  painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  auto dot = [this](int x, int y) {
    if (((x + y) & 1) == 0) painter_->fillRect(QRect(x, y, 1, 1), Qt::white);
  };
  for (int x = r.left; x < r.right; ++x) {
    dot(x, r.top);
    // A rectangle one row high must not be dotted twice, as a second inversion would undo the
    // first.
    if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
  }
  // Leaves out the top and bottom rows, whose corner pixels the loop above has already inverted.
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    dot(r.left, y);
    if (r.right - 1 > r.left) dot(r.right - 1, y);
  }
  painter_->restore();
}

void XPButton::DrawText(const Rect& rect) {
  if (caption_.isEmpty() || rect.right <= rect.left || rect.bottom <= rect.top) return;
  // Uses the colour set last, by SetTextColour or by DrawLine. A look must therefore draw its
  // caption before its lines or set the colour again.
  painter_->setPen(runtime::ColorFromBgr(currentTextColour_));
  painter_->drawText(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
                     Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic | Qt::TextExpandTabs, caption_);
}

void XPButton::EmbossedText() {
  // The light copy goes first, 1 pixel to the right and down, and the dark one over it. In the
  // other order the light copy would cover the dark text.
  SetTextColour(highlightColor_);
  DrawText(pressedTextRect_);
  SetTextColour(shadowColor_);
  DrawText(textRect_);
}

void XPButton::SetSurfaceBold(bool bold) {
  // Changes the painter's font only; the font of the widget and the stored one stay as they are.
  QFont f = painter_->font();
  f.setBold(bold);
  painter_->setFont(f);
}

// Look 1: raised, square corners clipped.
void XPButton::DrawLook1(Phase phase) {
  // The caption comes before the edges because DrawLine would change its colour. The outer lines
  // stop 1 pixel short of the corners, which MakeRegion has cut away.
  const int W = buttonWidth_;
  const int H = buttonHeight_;
  if (phase == Phase::Disabled) {
    EmbossedText();
  } else {
    DrawText(phase == Phase::Pressed ? pressedTextRect_ : textRect_);
  }
  // Pressing swaps the light and dark sides, which makes the raised edge look sunken.
  const Colour frames = phase == Phase::Pressed ? shadowColor_ : highlightColor_;
  const Colour inner = phase == Phase::Pressed ? highlightColor_ : shadowColor_;
  DrawLine(1, 0, W - 1, 0, darkShadowColor_);
  DrawLine(1, H - 1, W - 1, H - 1, darkShadowColor_);
  DrawLine(0, 1, 0, H - 1, darkShadowColor_);
  DrawLine(W - 1, 1, W - 1, H - 1, darkShadowColor_);
  // Two full frames are drawn in one colour, then the `inner` lines cover their right and bottom
  // sides, so the order matters.
  DrawRect(1, 1, W - 2, H - 2, frames, true);
  DrawRect(2, 2, W - 4, H - 4, frames, true);
  DrawLine(W - 2, 1, W - 2, H - 1, inner);
  DrawLine(W - 3, 2, W - 3, H - 1, inner);
  DrawLine(1, H - 2, W - 1, H - 2, inner);
  DrawLine(2, H - 3, W - 2, H - 3, inner);
  if (phase != Phase::Disabled && focusShown_) DrawFocus();
}

// Look 2: classic, with a frame round the default button.
void XPButton::DrawLook2(Phase phase) {
  const int W = buttonWidth_;
  const int H = buttonHeight_;
  // Shared by the normal and the disabled look. The light frames leave the last column and row
  // free for the dark lines, which come after them and overlap their ends.
  auto raisedEdge = [&] {
    DrawRect(0, 0, W - 1, H - 1, highlightColor_, true);
    DrawRect(1, 1, W - 2, H - 2, lightColor_, true);
    DrawLine(W - 1, 0, W - 1, H, darkShadowColor_);
    DrawLine(W - 2, 1, W - 2, H - 1, shadowColor_);
    DrawLine(0, H - 1, W - 1, H - 1, darkShadowColor_);
    DrawLine(1, H - 2, W - 2, H - 2, shadowColor_);
  };
  switch (phase) {
    case Phase::Normal:
      DrawText(textRect_);
      // For the default button the raised edge moves in by 1 pixel to make room for a dark outline
      // round the whole button.
      if (showFocusRect_ && displayAsDefault_) {
        DrawRect(1, 1, W - 2, H - 2, highlightColor_, true);
        DrawRect(2, 2, W - 4, H - 4, lightColor_, true);
        DrawLine(W - 2, 1, W - 2, H - 1, darkShadowColor_);
        DrawLine(W - 3, 2, W - 3, H - 1, shadowColor_);
        DrawLine(1, H - 2, W - 1, H - 2, darkShadowColor_);
        DrawLine(2, H - 3, W - 2, H - 3, shadowColor_);
        // The normal look draws the dotted rectangle in this branch only, so a focused button
        // shows it here just while it is also the default one.
        if (focusShown_) DrawFocus();
        DrawRect(0, 0, W, H, darkShadowColor_, true);
      } else {
        raisedEdge();
      }
      break;
    case Phase::Pressed:
      DrawText(pressedTextRect_);
      // With focus display on, a pressed button gets a flat dark frame; with it off, a sunken
      // edge, the reverse of raisedEdge.
      if (showFocusRect_) {
        DrawRect(0, 0, W, H, darkShadowColor_, true);
        DrawRect(1, 1, W - 2, H - 2, shadowColor_, true);
        if (focusShown_) DrawFocus();
      } else {
        DrawRect(0, 0, W - 1, H - 1, darkShadowColor_, true);
        DrawRect(1, 1, W - 2, H - 2, shadowColor_, true);
        DrawLine(W - 1, 0, W - 1, H, highlightColor_);
        DrawLine(W - 2, 1, W - 2, H - 1, lightColor_);
        DrawLine(0, H - 1, W - 1, H - 1, highlightColor_);
        DrawLine(1, H - 2, W - 2, H - 2, lightColor_);
      }
      break;
    case Phase::Disabled:
      EmbossedText();
      raisedEdge();
      break;
  }
}

// The lines leave 2 pixels free at each end, where the region is cut, and the corner pixels close
// the gaps diagonally. At a width of 100 the top line covers columns 2 to 97.
void XPButton::DrawLook3Border(Colour line, Colour corner) {
  const int W = buttonWidth_;
  const int H = buttonHeight_;
  DrawLine(2, 0, W - 2, 0, line);
  DrawLine(2, H - 1, W - 2, H - 1, line);
  DrawLine(0, 2, 0, H - 2, line);
  DrawLine(W - 1, 2, W - 1, H - 2, line);
  DrawPixel(1, 1, corner);
  DrawPixel(1, H - 2, corner);
  DrawPixel(W - 2, 1, corner);
  DrawPixel(W - 2, H - 2, corner);
}

// Look 3: gradient face with a dark blue rounded border.
void XPButton::DrawLook3(Phase phase) {
  const int W = buttonWidth_;
  const int H = buttonHeight_;
  // The other shades of the face are taken from this lighter one: 0xC0C0C0 becomes 0xF0F0F0.
  const Colour base = Multiplicative(faceColor_, 48);
  switch (phase) {
    case Phase::Normal: {
      // The face darkens by up to 25 from top to bottom. At a height of 25 the step is 1, so in
      // row 10 a base of 0xF0F0F0 has red 230 and blue 228. Row 0 is left to the border.
      const float step = static_cast<float>(25.0 / H);
      for (int i = 1; i <= H; ++i) {
        DrawLine(0, i, W, i, Multiplicative(base, RoundHalfEven(-step * static_cast<float>(i))));
      }
      // The gradient's lines changed the text colour.
      SetTextColour(textColor_);
      DrawText(textRect_);
      DrawLook3Border(kLook3Border, kLook3Corner);
      // Focus shows as a blue frame in this look, without a dotted rectangle. A default button
      // gets the same frame even without the focus, while focus display is on.
      if ((showFocusRect_ && displayAsDefault_) || focusShown_) {
        DrawRect(1, 2, W - 2, H - 4, kLook3FocusFrame, true);
        DrawLine(2, H - 2, W - 2, H - 2, kLook3FocusBottom);
        DrawLine(2, 1, W - 2, 1, kLook3FocusTop);
        DrawLine(1, 2, W - 1, 2, kLook3FocusTop2);
        DrawLine(2, 3, 2, H - 3, kLook3FocusSides);
        DrawLine(W - 3, 3, W - 3, H - 3, kLook3FocusSides);
      } else {
        // Without the frame, these lines shade the edge: darkest along the bottom and right,
        // lighter than the base at the top. Their ends overlap, so their order decides the corner
        // pixels.
        DrawLine(2, H - 2, W - 2, H - 2, Multiplicative(base, -48));
        DrawLine(1, H - 3, W - 2, H - 3, Multiplicative(base, -32));
        DrawLine(W - 2, 2, W - 2, H - 2, Multiplicative(base, -36));
        DrawLine(W - 3, 3, W - 3, H - 3, Multiplicative(base, -24));
        DrawLine(2, 1, W - 2, 1, Multiplicative(base, 16));
        DrawLine(1, 2, W - 2, 2, Multiplicative(base, 10));
        DrawLine(1, 2, 1, H - 2, Multiplicative(base, -5));
        DrawLine(2, 3, 2, H - 3, Multiplicative(base, -10));
      }
      break;
    }
    case Phase::Pressed: {
      const Colour pressed = Multiplicative(base, -32);
      const float step = static_cast<float>(15.0 / H);
      // Runs the other way from the normal look: i counts from the bottom, so the shade deepens
      // towards the top, by up to 15.
      for (int i = 1; i <= H; ++i) {
        DrawLine(0, H - i, W, H - i, Multiplicative(pressed, RoundHalfEven(-step * static_cast<float>(i))));
      }
      SetTextColour(textColor_);
      DrawText(pressedTextRect_);
      DrawLook3Border(kLook3Border, kLook3Corner);
      DrawLine(2, H - 2, W - 2, H - 2, Multiplicative(pressed, 16));
      DrawLine(1, H - 3, W - 2, H - 3, Multiplicative(pressed, 10));
      DrawLine(W - 2, 2, W - 2, H - 2, Multiplicative(pressed, 5));
      DrawLine(W - 3, 3, W - 3, H - 3, pressed);
      DrawLine(2, 1, W - 2, 1, Multiplicative(pressed, -32));
      DrawLine(1, 2, W - 2, 2, Multiplicative(pressed, -24));
      DrawLine(1, 2, 1, H - 2, Multiplicative(pressed, -32));
      DrawLine(2, 2, 2, H - 2, Multiplicative(pressed, -22));
      break;
    }
    case Phase::Disabled:
      // A flat face without gradient. Text and border are darker shades of the same base: a base
      // red of 240 gives 216 for the face, 156 for the border and 136 for the text.
      DrawRect(0, 0, W, H, Multiplicative(base, -24), false);
      SetTextColour(Multiplicative(base, -104));
      DrawText(textRect_);
      DrawLook3Border(Multiplicative(base, -84), Multiplicative(base, -72));
      break;
  }
}

// Used by the normal and the disabled look after the face and the caption. The edge is built from
// overlapping lines, with single pixels set last to correct the corners, so the order must be
// kept.
void XPButton::DrawLook4NormalEdges() {
  const int W = buttonWidth_;
  const int H = buttonHeight_;
  DrawLine(2, 0, W - 2, 0, darkShadowColor_);
  DrawLine(2, H - 1, W - 2, H - 1, darkShadowColor_);
  DrawLine(0, 2, 0, H - 2, darkShadowColor_);
  DrawLine(W - 1, 2, W - 1, H - 2, darkShadowColor_);
  DrawPixel(1, 1, darkShadowColor_);
  DrawPixel(1, H - 2, darkShadowColor_);
  DrawPixel(W - 2, 1, darkShadowColor_);
  DrawPixel(W - 2, H - 2, darkShadowColor_);
  DrawPixel(1, 2, faceColor_);
  DrawPixel(2, 1, faceColor_);
  DrawLine(3, 2, W - 3, 2, highlightColor_);
  DrawLine(2, 2, 2, H - 3, highlightColor_);
  DrawPixel(3, 3, highlightColor_);
  DrawLine(W - 3, 1, W - 3, H - 3, faceColor_);
  DrawLine(1, H - 3, W - 3, H - 3, faceColor_);
  DrawPixel(W - 4, H - 4, faceColor_);
  DrawLine(W - 2, 3, W - 2, H - 2, shadowColor_);
  DrawLine(3, H - 2, W - 2, H - 2, shadowColor_);
  // The two face-coloured lines above both end just before this point, as an end point is not
  // drawn; this pixel fills the corner between them.
  DrawPixel(W - 3, H - 3, shadowColor_);
  DrawPixel(2, H - 2, faceColor_);
  // Replaces a pixel of the face-coloured line along the bottom, so it must come after that line.
  // The pixel at (W - 3, 2) does the same for the line on the right.
  DrawPixel(2, H - 3, lightColor_);
  DrawPixel(W - 2, 2, faceColor_);
  DrawPixel(W - 3, 2, lightColor_);
}

// Look 4: rounded, light face.
void XPButton::DrawLook4(Phase phase) {
  // This look shows neither focus nor the default button in any phase.
  const int W = buttonWidth_;
  const int H = buttonHeight_;
  switch (phase) {
    case Phase::Normal:
      DrawRect(1, 1, W - 2, H - 2, lightColor_, false);
      DrawText(textRect_);
      DrawLook4NormalEdges();
      break;
    case Phase::Disabled:
      DrawRect(1, 1, W - 2, H - 2, lightColor_, false);
      EmbossedText();
      DrawLook4NormalEdges();
      break;
    case Phase::Pressed: {
      // Darker steps of the shadow colour for the pressed face and its edges: a shadow of 0x808080
      // gives 0x707070, 0x606060 and 0x404040.
      const Colour dark16 = Additive(shadowColor_, -16);
      const Colour dark32 = Additive(shadowColor_, -32);
      const Colour dark64 = Additive(shadowColor_, -64);
      DrawRect(1, 1, W - 2, H - 2, dark16, false);
      // The pressed face is dark, so the caption changes to the light colour to stay readable.
      SetTextColour(lightColor_);
      DrawText(pressedTextRect_);
      DrawLine(2, 0, W - 2, 0, darkShadowColor_);
      DrawLine(2, H - 1, W - 2, H - 1, darkShadowColor_);
      DrawLine(0, 2, 0, H - 2, darkShadowColor_);
      DrawLine(W - 1, 2, W - 1, H - 2, darkShadowColor_);
      DrawRect(1, 1, W - 2, H - 2, dark64, true);
      DrawRect(2, 2, W - 4, H - 4, dark32, true);
      DrawPixel(2, 2, dark64);
      DrawPixel(3, 3, dark32);
      DrawPixel(1, 1, darkShadowColor_);
      DrawPixel(1, H - 2, darkShadowColor_);
      DrawPixel(W - 2, 1, darkShadowColor_);
      DrawPixel(W - 2, H - 2, darkShadowColor_);
      DrawLine(W - 3, 1, W - 3, H - 3, shadowColor_);
      DrawLine(1, H - 3, W - 2, H - 3, shadowColor_);
      DrawPixel(W - 4, H - 4, shadowColor_);
      DrawLine(W - 2, 3, W - 2, H - 2, dark16);
      DrawLine(3, H - 2, W - 2, H - 2, dark16);
      DrawPixel(W - 2, H - 3, dark32);
      DrawPixel(W - 3, H - 2, dark32);
      DrawPixel(2, H - 2, dark32);
      DrawPixel(2, H - 3, dark16);
      DrawPixel(1, H - 3, dark16);
      DrawPixel(W - 2, 2, dark32);
      DrawPixel(W - 3, 2, dark16);
      DrawPixel(W - 3, 1, dark16);
      break;
    }
  }
}

void XPButton::DrawLook5CaptionFrame() {
  // Measures with the painter's font, so the bold face that DrawLook5 has set is counted.
  const QFontMetricsF metrics(painter_->font(), &surface_);
  const float tw = static_cast<float>(metrics.horizontalAdvance(caption_));
  const float th = static_cast<float>(metrics.height());
  // Leaves 3 pixels on each side of the text: a button 100 wide with text 40 wide gives x = 60 / 2
  // - 3 = 27 and a frame 46 wide, around text on columns 30 to 69.
  const int x = RoundHalfEven(static_cast<float>(buttonWidth_) - tw) / 2 - 3;
  const int y = RoundHalfEven(static_cast<float>(buttonHeight_) - th) / 2 - 1;
  DrawRect(x, y, RoundHalfEven(tw + 6), RoundHalfEven(th + 2), kLook5CaptionFrame, true);
}

// Look 5: flat, bold caption.
void XPButton::DrawLook5(Phase phase) {
  const int W = buttonWidth_;
  const int H = buttonHeight_;
  // Must come before any text or measuring, since both use the painter's font.
  SetSurfaceBold(true);
  switch (phase) {
    case Phase::Normal:
      DrawRect(1, 1, W - 1, H - 1, Additive(faceColor_, 12), false);
      DrawText(textRect_);
      DrawRect(1, 1, W - 1, H - 1, highlightColor_, true);
      // The dark frame has the size of the light one but lies 1 pixel further up and left, which
      // gives an engraved edge. Drawn second, it wins where the two cross.
      DrawRect(0, 0, W - 1, H - 1, Additive(shadowColor_, -26), true);
      // This pixel and the next soften the two points where the frames cross.
      DrawPixel(1, H - 2, Additive(shadowColor_, 26));
      DrawPixel(W - 2, 1, Additive(shadowColor_, 26));
      if (focusShown_) DrawLook5CaptionFrame();
      break;
    case Phase::Pressed:
      DrawRect(1, 1, W - 2, H - 2, Additive(shadowColor_, 16), false);
      DrawRect(0, 0, W - 1, H - 1, Additive(shadowColor_, -26), true);
      DrawLine(W - 1, 1, W - 1, H, highlightColor_);
      DrawLine(1, H - 1, W - 1, H - 1, highlightColor_);
      // The caption comes out in the colour of the last line.
      DrawText(textRect_);
      if (focusShown_) DrawLook5CaptionFrame();
      break;
    case Phase::Disabled:
      SetTextColour(shadowColor_);
      DrawText(textRect_);
      DrawRect(0, 0, W, H, shadowColor_, true);
      break;
  }
  // Puts the painter's weight back to that of the stored font.
  SetSurfaceBold(font_.bold());
}

// Look 6: flat, light border.
void XPButton::DrawLook6(Phase phase) {
  const int W = buttonWidth_;
  const int H = buttonHeight_;
  const Colour light8 = Additive(lightColor_, 8);
  if (phase == Phase::Disabled) {
    SetTextColour(shadowColor_);
    DrawText(textRect_);
  } else {
    DrawText(phase == Phase::Pressed ? pressedTextRect_ : textRect_);
  }
  // As in look 1, pressing swaps the two edge colours. The full frames come first and the lines
  // then cover their right and bottom sides, 2 pixels deep.
  const Colour frames = phase == Phase::Pressed ? shadowColor_ : light8;
  const Colour lines = phase == Phase::Pressed ? light8 : shadowColor_;
  DrawRect(0, 0, W, H, frames, true);
  DrawRect(1, 1, W - 2, H - 2, frames, true);
  DrawLine(W - 1, 0, W - 1, H, lines);
  DrawLine(W - 2, 1, W - 2, H - 1, lines);
  DrawLine(0, H - 1, W, H - 1, lines);
  DrawLine(1, H - 2, W - 1, H - 2, lines);
  if (phase != Phase::Disabled && focusShown_) DrawFocus();
}

// Look 7: flat, thin edge.
void XPButton::DrawLook7(Phase phase) {
  // The edge is a single pixel: a full frame whose right and bottom sides are then covered by the
  // opposite colour. The caption precedes the lines, which would change its colour.
  const int W = buttonWidth_;
  const int H = buttonHeight_;
  switch (phase) {
    case Phase::Normal:
      DrawText(textRect_);
      DrawRect(0, 0, W, H, highlightColor_, true);
      DrawLine(W - 1, 0, W - 1, H, shadowColor_);
      DrawLine(0, H - 1, W, H - 1, shadowColor_);
      if (focusShown_) DrawFocus();
      break;
    case Phase::Pressed:
      DrawText(pressedTextRect_);
      DrawRect(0, 0, W, H, shadowColor_, true);
      DrawLine(W - 1, 0, W - 1, H, highlightColor_);
      // Stops before the bottom right pixel, which the line on the right has already drawn in the
      // same colour.
      DrawLine(0, H - 1, W - 1, H - 1, highlightColor_);
      if (focusShown_) DrawFocus();
      break;
    case Phase::Disabled:
      EmbossedText();
      DrawRect(0, 0, W, H, highlightColor_, true);
      DrawLine(W - 1, 0, W - 1, H, shadowColor_);
      DrawLine(0, H - 1, W - 1, H - 1, shadowColor_);
      break;
  }
}

}  // namespace controls
