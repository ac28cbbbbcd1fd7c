#pragma once
// XPButton: the program's own push button. It draws its whole face itself in one
// of seven looks (normal, pressed and disabled), cuts its window to the look's
// corners, shows the pressed look while a mouse button or Space is held on it,
// moves the focus with the arrow keys, takes an access key from an "&" in its
// caption and passes the usual mouse and keyboard events on to its container.
//
// Colours are 0x00BBGGRR values (red in the low byte). The face is drawn into a
// persistent image (Surface()) that every drawing clears and draws whole; the
// widget shows that image when it is painted.
//
// A button whose window is disabled, by its own Enabled or because the window
// that holds it is disabled (the main window while its database is closed for
// an operation), is drawn in its disabled look; only its own Enabled is the
// property. Every button speaks to assistive technology through the interface
// of xp_button_accessible.h: a push button named by its caption, with a press
// action that clicks it.
#include <QFont>
#include <QImage>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <cstdint>

#include "controls/property_bag.h"

class QPainter;

namespace controls {

class XPButton : public QWidget {
  Q_OBJECT

 public:
  using Colour = std::uint32_t;

  // Draw states of DrawButton.
  static constexpr std::uint8_t StateNormal = 0;
  static constexpr std::uint8_t StatePressed = 2;

  // Mouse buttons and shift keys as the events carry them.
  static constexpr int LeftButton = 1;
  static constexpr int RightButton = 2;
  static constexpr int MiddleButton = 4;
  static constexpr int ShiftKey = 1;
  static constexpr int CtrlKey = 2;
  static constexpr int AltKey = 4;

  // Key codes the control acts on.
  static constexpr int VkReturn = 13;
  static constexpr int VkSpace = 32;
  static constexpr int VkLeft = 37;
  static constexpr int VkUp = 38;
  static constexpr int VkRight = 39;
  static constexpr int VkDown = 40;

  // Keys of the stored settings.
  static constexpr const char* KeyButtonType = "BTYPE";
  static constexpr const char* KeyCaption = "TX";
  static constexpr const char* KeyEnabled = "ENAB";
  static constexpr const char* KeyFont = "FONT";
  static constexpr const char* KeyColorScheme = "COLTYPE";
  static constexpr const char* KeyShowFocusRect = "FOCUSR";
  static constexpr const char* KeyBackColor = "BCOL";
  static constexpr const char* KeyForeColor = "FCOL";

  // A new button: look 2, colour scheme 1, enabled, focus rectangle shown, no
  // caption, the system's button-face and button-text colours.
  explicit XPButton(QWidget* parent = nullptr);
  ~XPButton() override;

  // Properties. Every write ends with PropertyChanged naming its stored key.
  Colour BackColor() const { return backColor_; }
  void SetBackColor(Colour colour);
  Colour ForeColor() const { return foreColor_; }
  void SetForeColor(Colour colour);
  int ButtonType() const { return buttonType_; }
  void SetButtonType(int type);
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  QFont Font() const { return font_; }
  void SetFont(const QFont& font);
  int ColorScheme() const { return colorScheme_; }
  void SetColorScheme(int scheme);
  bool ShowFocusRect() const { return showFocusRect_; }
  void SetShowFocusRect(bool show);

  // Clicks the button as a left click of the mouse does (the pressed look and
  // MouseDown, the normal look and MouseUp, then Click). Nothing happens while
  // the button is hidden or its window is disabled.
  void Press();

  // The container's ambient flag that shows this control as its default button.
  // Changing it redraws the control in its last state.
  bool DisplayAsDefault() const { return displayAsDefault_; }
  void SetDisplayAsDefault(bool isDefault);

  // Stored settings: all eight keys, always, in their fixed order; reading takes
  // the new-button value for a missing key and draws the normal state.
  void WriteProperties(PropertyBag& bag) const;
  void ReadProperties(const PropertyBag& bag);

  // The access key of a caption, in lower case, or a null QChar when it has none.
  static QChar AccessKeyOf(const QString& caption);
  // The access key registered from the current caption.
  QChar AccessKey() const { return accessKey_; }

  // Shades each channel of a colour by an amount. Additive: red, green and blue
  // each move by the amount. Multiplicative: red and green move by the amount,
  // blue by blue * amount / 192. Every channel is clamped to 0..255.
  static Colour ShadeColor(Colour colour, int amount, bool multiplicative);

  // Fills the six drawing colours from ColorScheme: 2 derives them from
  // BackColor and ForeColor, 3 uses fixed greys, any other value the palette
  // (face Button, shadow Dark, light Midlight, highlight Light, dark shadow
  // Shadow, text ButtonText).
  void SetColors();
  // Builds ButtonRegion for ButtonType and the current size.
  void MakeRegion();
  // Draws the whole face in a state (StateNormal or StatePressed). Unforced, it
  // draws nothing when neither the state nor the caption changed since the last
  // drawing. Nothing is drawn while the control has no height.
  void DrawButton(std::uint8_t state, bool force);

  Colour FaceColor() const { return faceColor_; }
  Colour LightColor() const { return lightColor_; }
  Colour HighlightColor() const { return highlightColor_; }
  Colour ShadowColor() const { return shadowColor_; }
  Colour DarkShadowColor() const { return darkShadowColor_; }
  Colour TextColor() const { return textColor_; }
  QRegion ButtonRegion() const { return buttonRegion_; }
  std::uint8_t LastState() const { return lastState_; }
  bool HasFocus() const { return hasFocus_; }
  // The drawn face.
  const QImage& Surface() const { return surface_; }

 signals:
  // A click with the left button, Space released, or the access key with Alt.
  void Click();
  // button: 1 left, 2 right, 4 middle (a set while moving); shift: 1 Shift,
  // 2 Ctrl, 4 Alt; x and y in pixels of the button. Space and the second press of
  // a double click report button 1, shift 1 at (1, 1). Key codes are
  // virtual-key codes. Handlers may change the arguments: the button acts on the
  // key code that a KeyDown or KeyUp handler leaves.
  void MouseDown(int& button, int& shift, float& x, float& y);
  void MouseMove(int& button, int& shift, float& x, float& y);
  void MouseUp(int& button, int& shift, float& x, float& y);
  void KeyPress(int& keyAscii);
  void KeyDown(int& keyCode, int& shift);
  void KeyUp(int& keyCode, int& shift);
  // A property was written; the container saves the settings.
  void PropertyChanged(const QString& key);

 protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
  };
  enum class Phase { Normal, Pressed, Disabled };

  void InitProperties();
  void SetAccessKey();
  void Resized();
  void PressHandling(int button, int shift, float x, float y);
  void ReleaseHandling(int button, int shift, float x, float y);
  void ClickHandling();
  void AccessKeyHandling();
  // Whether the button is drawn and acts as enabled: its own Enabled and its
  // window's (a disabled container disables the window too).
  bool DrawnEnabled() const { return enabled_ && isEnabled(); }
  Colour SystemColour(int role) const;

  // Drawing primitives on the surface (valid only inside DrawButton).
  void DrawRect(int x, int y, int width, int height, Colour colour, bool frameOnly);
  void DrawLine(int x1, int y1, int x2, int y2, Colour colour);
  void DrawPixel(int x, int y, Colour colour);
  void DrawFocus();
  void DrawText(const Rect& rect);
  void SetTextColour(Colour colour) { currentTextColour_ = colour; }
  void EmbossedText();
  void SetSurfaceBold(bool bold);

  void DrawLook1(Phase phase);
  void DrawLook2(Phase phase);
  void DrawLook3(Phase phase);
  void DrawLook4(Phase phase);
  void DrawLook5(Phase phase);
  void DrawLook6(Phase phase);
  void DrawLook7(Phase phase);
  void DrawLook3Border(Colour line, Colour corner);
  void DrawLook4NormalEdges();
  void DrawLook5CaptionFrame();

  // Properties.
  Colour backColor_ = 0;
  Colour foreColor_ = 0;
  int buttonType_ = 0;
  QString caption_;
  bool enabled_ = false;
  QFont font_;
  int colorScheme_ = 0;
  bool showFocusRect_ = false;
  bool displayAsDefault_ = false;

  // Control state.
  int lastButton_ = LeftButton;
  std::uint8_t lastKey_ = 0;
  bool hasFocus_ = false;
  bool clickPending_ = false;
  int pressedButton_ = 0;
  QChar accessKey_;
  int accessKeyShortcutId_ = 0;

  // Drawing fields.
  Colour faceColor_ = 0;
  Colour lightColor_ = 0;
  Colour highlightColor_ = 0;
  Colour shadowColor_ = 0;
  Colour darkShadowColor_ = 0;
  Colour textColor_ = 0;
  int buttonWidth_ = 0;
  int buttonHeight_ = 0;
  Rect textRect_;
  Rect pressedTextRect_;
  Rect focusRect_;
  QRegion buttonRegion_;
  std::uint8_t lastState_ = StateNormal;
  QString lastCaption_;

  // The drawing surface: its image, the painter while a drawing runs, its
  // current text colour (lines set it too), and whether the drawing under way
  // shows the focus.
  QImage surface_;
  QPainter* painter_ = nullptr;
  Colour currentTextColour_ = 0;
  bool focusShown_ = false;
};

}  // namespace controls
