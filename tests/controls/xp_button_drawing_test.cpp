// The push button's colours, window shape and faces, checked pixel by pixel.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QPalette>
#include <QSet>

#include <ostream>
#include <utility>
#include <vector>

#include "xp_button_test_support.h"

namespace {

using namespace xptest;

// Table rows print as their names in test output.
template <typename Case>
  requires requires(const Case& c) { c.name; }
// GoogleTest finds this overload through the namespace of the row type. The constraint limits it
// to rows with a name member, so a row struct without one, such as RegionCase, needs a PrintTo of
// its own or its raw bytes are printed.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// ---------------------------------------------------------------------------
// ShadeColor

struct ShadeCase {
  const char* name;
  Colour colour;
  int amount;
  // True does not mean that the whole colour is scaled: red and green still move by the plain
  // amount, and blue alone changes in proportion to itself. False moves the three channels by the
  // same amount.
  bool multiplicative;
  Colour expected;
};

class ShadeColorTest : public ::testing::TestWithParam<ShadeCase> {};

TEST_P(ShadeColorTest, Shades) {
  const ShadeCase& c = GetParam();
  // Both sides go through Hex so that a failure prints six hex digits instead of a decimal number.
  // Colours are laid out as 0x00BBGGRR, so Rgb(148, 198, 250) prints as 0xfac694, with blue first.
  EXPECT_EQ(Hex(XPButton::ShadeColor(c.colour, c.amount, c.multiplicative)), Hex(c.expected));
}

// The multiplicative rows fit blue + blue * amount / 192, with the quotient cut towards zero. For
// blue 200 and amount 48 that is 200 + 9600 / 192 = 250. For blue 100 and amount -5 it is -500 /
// 192 = -2.6, cut to -2, which gives 98; rounding down would give 97. Channels are then limited to
// 0..255, as in 250 + 16, which ends at 255.
INSTANTIATE_TEST_SUITE_P(
    Table, ShadeColorTest,
    ::testing::Values(
        ShadeCase{"MultiplicativeScalesOnlyBlue", Rgb(100, 150, 200), 48, true, Rgb(148, 198, 250)},
        ShadeCase{"AdditiveMovesAllChannels", Rgb(100, 150, 200), -64, false, Rgb(36, 86, 136)},
        ShadeCase{"AdditiveClampsAt255", Rgb(250, 10, 5), 16, false, Rgb(255, 26, 21)},
        ShadeCase{"NegativeProductTruncatesTowardsZero", Rgb(10, 20, 100), -5, true, Rgb(5, 15, 98)},
        ShadeCase{"WhiteByMinus25", Rgb(255, 255, 255), -25, true, Rgb(230, 230, 222)},
        ShadeCase{"WhiteByMinus1", Rgb(255, 255, 255), -1, true, Rgb(254, 254, 254)},
        ShadeCase{"LargeNegativeTruncatesNotFloors", Rgb(40, 40, 40), -104, true, Rgb(0, 0, 19)},
        ShadeCase{"EveryChannelClampsHigh", Rgb(200, 200, 200), 100, true, Rgb(255, 255, 255)},
        ShadeCase{"AdditiveClampsAtZero", Rgb(100, 150, 200), -192, false, Rgb(0, 0, 8)},
        ShadeCase{"ZeroAmountKeepsColour", Rgb(1, 2, 3), 0, true, Rgb(1, 2, 3)},
        // A system-colour reference (high bit set) is taken as a plain number.
        ShadeCase{"HighBitValueIsNotTranslated", 0x8000000Fu, 0, false, Rgb(15, 0, 0)}),
    [](const ::testing::TestParamInfo<ShadeCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// SetColors

struct SixColours {
  // ColoursOf, kPaletteColours and the SchemeCase rows fill this struct by position, and the
  // members share one type. A changed order would still compile but would compare the wrong
  // colours, so change it in those places together.
  Colour face, shadow, light, highlight, darkShadow, text;
};

SixColours ColoursOf(const XPButton& b) {
  return {b.FaceColor(), b.ShadowColor(), b.LightColor(), b.HighlightColor(), b.DarkShadowColor(), b.TextColor()};
}

// A palette whose six button roles are all different.
QPalette DistinctPalette() {
  // Setting a role without naming a colour group sets it for the active, inactive and disabled
  // groups alike, so the expected colours do not depend on the state of the widget.
  QPalette p;
  p.setColor(QPalette::Button, QColor(10, 20, 30));
  p.setColor(QPalette::Dark, QColor(40, 50, 60));
  p.setColor(QPalette::Midlight, QColor(70, 80, 90));
  p.setColor(QPalette::Light, QColor(100, 110, 120));
  p.setColor(QPalette::Shadow, QColor(130, 140, 150));
  p.setColor(QPalette::ButtonText, QColor(160, 170, 180));
  return p;
}

// These are DistinctPalette's numbers in the order of SixColours. The role names do not match the
// member names one to one: Midlight becomes light, Light becomes highlight, Dark becomes shadow
// and Shadow becomes darkShadow. Since the six values differ, a swapped pair fails.
constexpr SixColours kPaletteColours{Rgb(10, 20, 30),    Rgb(40, 50, 60),    Rgb(70, 80, 90),
                                     Rgb(100, 110, 120), Rgb(130, 140, 150), Rgb(160, 170, 180)};

struct SchemeCase {
  const char* name;
  int scheme;
  SixColours expected;
};

class SetColorsTest : public ::testing::TestWithParam<SchemeCase> {};

TEST_P(SetColorsTest, FillsTheSixColours) {
  const SchemeCase& c = GetParam();
  XPButton button;
  // The palette and the button's own two colours are set for every scheme, with different values,
  // so a scheme that reads from the wrong source gives a visibly wrong result.
  button.setPalette(DistinctPalette());
  button.SetBackColor(Rgb(100, 150, 200));
  button.SetForeColor(Rgb(1, 2, 3));
  button.SetColorScheme(c.scheme);
  const SixColours got = ColoursOf(button);
  EXPECT_EQ(Hex(got.face), Hex(c.expected.face));
  EXPECT_EQ(Hex(got.shadow), Hex(c.expected.shadow));
  EXPECT_EQ(Hex(got.light), Hex(c.expected.light));
  EXPECT_EQ(Hex(got.highlight), Hex(c.expected.highlight));
  EXPECT_EQ(Hex(got.darkShadow), Hex(c.expected.darkShadow));
  EXPECT_EQ(Hex(got.text), Hex(c.expected.text));
}

// Schemes 0 and 4 expect the same colours as 1, so the palette is also the fallback for numbers
// without a meaning of their own. The OwnColours row is the back colour (100, 150, 200) moved
// evenly by -64, +31, +47 and -192; the last one stops at zero in red and green and leaves (0, 0,
// 8). The greys can be written as plain hex because their three channels are equal, so byte order
// does not matter.
INSTANTIATE_TEST_SUITE_P(
    Table, SetColorsTest,
    ::testing::Values(
        SchemeCase{"SystemColours", 1, kPaletteColours},
        SchemeCase{"SchemeZeroIsSystem", 0, kPaletteColours},
        SchemeCase{"SchemeFourIsSystem", 4, kPaletteColours},
        SchemeCase{"OwnColours",
                   2,
                   {Rgb(100, 150, 200), Rgb(36, 86, 136), Rgb(131, 181, 231), Rgb(147, 197, 247), Rgb(0, 0, 8),
                    Rgb(1, 2, 3)}},
        SchemeCase{"FixedGreys", 3, {0xC0C0C0, 0x808080, 0xDFDFDF, 0xFFFFFF, 0, 0}}),
    [](const ::testing::TestParamInfo<SchemeCase>& info) { return std::string(info.param.name); });

TEST(SetColors, SystemColoursAreReadOnlyWhenColoursAreSet) {
  XPButton button;
  button.setPalette(DistinctPalette());
  button.SetColorScheme(1);
  QPalette changed = DistinctPalette();
  changed.setColor(QPalette::Button, QColor(1, 1, 1));
  // A new palette alone must leave the six stored colours as they were when the scheme was set.
  // They change when SetColors reads the palette again, so code that changes the palette has to
  // call it.
  button.setPalette(changed);
  EXPECT_EQ(Hex(button.FaceColor()), Hex(Rgb(10, 20, 30)));
  button.SetColors();
  EXPECT_EQ(Hex(button.FaceColor()), Hex(Rgb(1, 1, 1)));
}

// ---------------------------------------------------------------------------
// MakeRegion

struct RegionCase {
  int type;
  // Pixels cut out of the window shape, as x and y in the 10 by 6 window of the test. The right
  // column is therefore 9 and the bottom row 5, and the rows have to be rewritten if W or H
  // changes.
  std::vector<std::pair<int, int>> removed;
};

// RegionCase has no name member, so the constrained template above does not accept it and the type
// number serves as the label.
void PrintTo(const RegionCase& c, std::ostream* os) { *os << "type " << c.type; }

class MakeRegionTest : public ::testing::TestWithParam<RegionCase> {};

TEST_P(MakeRegionTest, RemovesTheCornerPixels) {
  const RegionCase& c = GetParam();
  constexpr int W = 10;
  constexpr int H = 6;
  Host host(W, H);
  // The host builds the button before its type is known, so the region compared below exists only
  // if SetButtonType builds the shape again.
  host.button->SetButtonType(c.type);
  const QRegion region = host.button->ButtonRegion();
  QSet<std::pair<int, int>> removed(c.removed.begin(), c.removed.end());
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      EXPECT_EQ(region.contains(QPoint(x, y)), !removed.contains({x, y})) << "pixel " << x << "," << y;
    }
  }
  // The loop stays inside the window, so these two points check that the region ends there: column
  // W and row H are the first ones outside.
  EXPECT_FALSE(region.contains(QPoint(W, 0)));
  EXPECT_FALSE(region.contains(QPoint(0, H)));
  // The window takes the region as its shape.
  EXPECT_EQ(host.button->mask(), region);
}

// Types 3 and 4 lose three pixels at each corner, 12 of the 60. Type 1 loses the four corner
// pixels, and type 5 just the top right and bottom left ones. The remaining types, among them 0
// and 8 outside the seven looks, keep the full rectangle.
INSTANTIATE_TEST_SUITE_P(
    Table, MakeRegionTest,
    ::testing::Values(RegionCase{0, {}}, RegionCase{1, {{0, 0}, {9, 0}, {0, 5}, {9, 5}}},
                      RegionCase{2, {}},
                      RegionCase{3,
                                 {{0, 0}, {1, 0}, {0, 1}, {8, 0}, {9, 0}, {9, 1},
                                  {0, 5}, {1, 5}, {0, 4}, {8, 5}, {9, 5}, {9, 4}}},
                      RegionCase{4,
                                 {{0, 0}, {1, 0}, {0, 1}, {8, 0}, {9, 0}, {9, 1},
                                  {0, 5}, {1, 5}, {0, 4}, {8, 5}, {9, 5}, {9, 4}}},
                      RegionCase{5, {{9, 0}, {0, 5}}}, RegionCase{6, {}}, RegionCase{7, {}},
                      RegionCase{8, {}}),
    [](const ::testing::TestParamInfo<RegionCase>& info) { return "Type" + std::to_string(info.param.type); });

// Type 5 cuts the top right and bottom left pixels, so after the resize to 30 by 15 the cuts
// belong at (29, 0) and (0, 14). The old cut at (9, 0) must be filled again; a region kept from
// the 10 by 6 size would fail there. The bottom right pixel is not cut in this type.
TEST(MakeRegion, FollowsTheNewSize) {
  Host host(10, 6);
  host.button->SetButtonType(5);
  host.button->resize(30, 15);
  const QRegion region = host.button->ButtonRegion();
  EXPECT_FALSE(region.contains(QPoint(29, 0)));
  EXPECT_FALSE(region.contains(QPoint(0, 14)));
  EXPECT_TRUE(region.contains(QPoint(9, 0)));
  EXPECT_TRUE(region.contains(QPoint(29, 14)));
}

// ---------------------------------------------------------------------------
// Faces of the seven looks, pixel by pixel. Scheme 2 on RGB(100, 150, 200) gives
// six different colours, so a pixel drawn in the wrong one shows.

constexpr Colour F = Rgb(100, 150, 200);   // face
// This and the next three constants are the face moved by -64, +31, +47 and -192 in each channel,
// limited to 0..255. They repeat the OwnColours row of the SetColors table, so a change to that
// derivation has to be made in both places.
constexpr Colour S = Rgb(36, 86, 136);     // shadow
constexpr Colour L = Rgb(131, 181, 231);   // light
constexpr Colour HL = Rgb(147, 197, 247);  // highlight
constexpr Colour D = Rgb(0, 0, 8);         // dark shadow
// Look 3's border and corner pixels.
constexpr Colour kBorder = Rgb(0, 60, 115);
constexpr Colour kCorner = Rgb(16, 77, 123);

enum class Look { Normal, Pressed, Disabled };

struct Px {
  int x, y;
  Colour colour;
};

// One face to draw, with the pixels sampled from it. The button is 20 by 12, so x 19 is the right
// edge and y 11 the bottom one. Points such as (0, 5) or (5, 11) test an edge away from its
// corners, and (5, 5) usually lies on the plain inside.
struct FaceCase {
  const char* name;
  int type;
  Look look;
  bool isDefault;       // the container's default-button flag
  bool showFocusRect;
  std::vector<Px> pixels;
};

// Puts a button into the state that the pixel tables assume: own colours on the face F. The fore
// colour has to stay equal to kFore, since the caption tests look for text by that value, and it
// differs from the shades used for edges.
void Prepare(XPButton& b, int type, bool showFocusRect, bool isDefault) {
  b.SetColorScheme(2);
  b.SetBackColor(F);
  b.SetForeColor(Rgb(250, 0, 0));
  b.SetButtonType(type);
  b.SetShowFocusRect(showFocusRect);
  b.SetDisplayAsDefault(isDefault);
}

// The two drawing states are forced, because an unforced call for the state already shown draws
// nothing. Disabled is not a drawing state: it is reached through SetEnabled, which has to redraw
// the surface without a DrawButton call.
void Show(XPButton& b, Look look) {
  switch (look) {
    case Look::Normal: b.DrawButton(XPButton::StateNormal, true); break;
    case Look::Pressed: b.DrawButton(XPButton::StatePressed, true); break;
    case Look::Disabled: b.SetEnabled(false); break;
  }
}

class FaceTest : public ::testing::TestWithParam<FaceCase> {};

TEST_P(FaceTest, DrawsThePixels) {
  const FaceCase& c = GetParam();
  Host host(20, 12);
  XPButton& b = *host.button;
  Prepare(b, c.type, c.showFocusRect, c.isDefault);
  Show(b, c.look);
  const QImage& image = b.Surface();
  // A surface of another size ends the test here, before pixels outside the image are read.
  ASSERT_EQ(image.size(), QSize(20, 12));
  for (const Px& p : c.pixels) {
    EXPECT_EQ(Hex(PixelAt(image, p.x, p.y)), Hex(p.colour)) << "pixel " << p.x << "," << p.y;
  }
}

// Colours without a name are offsets of the named ones. Look 4 pressed uses S moved by -16, -32
// and -64, so (36, 86, 136) becomes (20, 70, 120), (4, 54, 104) and (0, 22, 72). Look 5 uses F
// moved by +12, -38, -48 and -90, and look 6 F moved by +39. Look 3 shades B: disabled is M(B,
// -24) inside, M(B, -84) on the border and M(B, -72) at the corner pixels.
INSTANTIATE_TEST_SUITE_P(
    Looks, FaceTest,
    ::testing::Values(
        FaceCase{"Look1Normal", 1, Look::Normal, false, true,
                 {{5, 0, D}, {0, 5, D}, {19, 5, D}, {5, 11, D}, {1, 1, HL}, {1, 5, HL}, {5, 1, HL},
                  {2, 5, HL}, {5, 2, HL}, {18, 5, S}, {17, 5, S}, {5, 10, S}, {5, 9, S}, {18, 1, S}, {5, 5, F}}},
        FaceCase{"Look1Pressed", 1, Look::Pressed, false, true,
                 {{5, 0, D}, {0, 5, D}, {1, 5, S}, {5, 1, S}, {2, 5, S}, {18, 5, HL}, {17, 5, HL},
                  {5, 10, HL}, {5, 9, HL}, {5, 5, F}}},
        FaceCase{"Look1Disabled", 1, Look::Disabled, false, true,
                 {{5, 0, D}, {1, 5, HL}, {2, 5, HL}, {18, 5, S}, {5, 10, S}, {5, 5, F}}},
        FaceCase{"Look2Normal", 2, Look::Normal, false, true,
                 {{0, 0, HL}, {5, 0, HL}, {0, 5, HL}, {18, 0, HL}, {1, 5, L}, {5, 1, L}, {19, 0, D},
                  {19, 5, D}, {5, 11, D}, {18, 5, S}, {5, 10, S}, {2, 5, F}, {5, 5, F}}},
        FaceCase{"Look2NormalDefault", 2, Look::Normal, true, true,
                 {{0, 0, D}, {0, 5, D}, {19, 5, D}, {5, 11, D}, {1, 5, HL}, {5, 1, HL}, {2, 5, L},
                  {18, 5, D}, {17, 5, S}, {5, 10, D}, {5, 9, S}, {5, 5, F}}},
        // Without the focus rectangle the default frame is not drawn.
        FaceCase{"Look2NormalDefaultNoFocusRect", 2, Look::Normal, true, false,
                 {{0, 0, HL}, {1, 5, L}, {19, 5, D}, {18, 5, S}}},
        FaceCase{"Look2Pressed", 2, Look::Pressed, false, true,
                 {{0, 5, D}, {19, 5, D}, {5, 11, D}, {1, 5, S}, {18, 5, S}, {5, 10, S}, {2, 5, F}}},
        FaceCase{"Look2PressedSunken", 2, Look::Pressed, false, false,
                 {{0, 5, D}, {5, 0, D}, {1, 5, S}, {19, 5, HL}, {5, 11, HL}, {18, 5, L}, {5, 10, L}, {2, 5, F}}},
        FaceCase{"Look2Disabled", 2, Look::Disabled, true, true,
                 {{0, 0, HL}, {1, 5, L}, {19, 5, D}, {18, 5, S}, {5, 11, D}, {5, 10, S}, {5, 5, F}}},
        // B = M(face, 48) = RGB(148, 198, 250); row 5 of the gradient is M(B, -10).
        FaceCase{"Look3Normal", 3, Look::Normal, false, true,
                 {{5, 0, kBorder}, {0, 5, kBorder}, {19, 5, kBorder}, {5, 11, kBorder}, {1, 1, kCorner},
                  {1, 10, kCorner}, {18, 1, kCorner}, {18, 10, kCorner}, {10, 5, Rgb(138, 188, 237)},
                  {10, 3, Rgb(142, 192, 243)}, {5, 10, Rgb(100, 150, 188)}, {5, 9, Rgb(116, 166, 209)},
                  {18, 5, Rgb(112, 162, 204)}, {17, 5, Rgb(124, 174, 219)}, {5, 1, Rgb(164, 214, 255)},
                  {5, 2, Rgb(158, 208, 255)}, {1, 5, Rgb(143, 193, 244)}, {2, 5, Rgb(138, 188, 237)}}},
        FaceCase{"Look3NormalDefault", 3, Look::Normal, true, true,
                 {{5, 0, kBorder}, {1, 1, kCorner}, {1, 5, Rgb(140, 174, 231)}, {18, 5, Rgb(140, 174, 231)},
                  {5, 9, Rgb(140, 174, 231)}, {5, 10, Rgb(107, 130, 239)}, {5, 1, Rgb(206, 231, 255)},
                  {5, 2, Rgb(189, 215, 247)}, {2, 5, Rgb(181, 209, 240)}, {17, 5, Rgb(181, 209, 240)},
                  {10, 5, Rgb(138, 188, 237)}}},
        // P = M(B, -32) = RGB(116, 166, 209); row 5 is M(P, -9), the gradient runs bottom up.
        FaceCase{"Look3Pressed", 3, Look::Pressed, false, true,
                 {{5, 0, kBorder}, {0, 5, kBorder}, {1, 1, kCorner}, {10, 5, Rgb(107, 157, 200)},
                  {10, 6, Rgb(108, 158, 201)}, {5, 10, Rgb(132, 182, 226)}, {5, 9, Rgb(126, 176, 219)},
                  {18, 5, Rgb(121, 171, 214)}, {17, 5, Rgb(116, 166, 209)}, {5, 1, Rgb(84, 134, 175)},
                  {5, 2, Rgb(92, 142, 183)}, {1, 5, Rgb(84, 134, 175)}, {2, 5, Rgb(94, 144, 186)},
                  {2, 2, Rgb(94, 144, 186)}}},
        FaceCase{"Look3Disabled", 3, Look::Disabled, false, true,
                 {{10, 5, Rgb(124, 174, 219)}, {5, 1, Rgb(124, 174, 219)}, {5, 0, Rgb(64, 114, 141)},
                  {0, 5, Rgb(64, 114, 141)}, {1, 1, Rgb(76, 126, 157)}, {18, 10, Rgb(76, 126, 157)}}},
        FaceCase{"Look4Normal", 4, Look::Normal, false, true,
                 {{5, 0, D}, {0, 5, D}, {1, 1, D}, {18, 10, D}, {1, 2, F}, {2, 1, F}, {5, 2, HL}, {2, 5, HL},
                  {3, 3, HL}, {17, 5, F}, {5, 9, F}, {16, 8, F}, {18, 5, S}, {5, 10, S}, {17, 9, S},
                  {2, 10, F}, {2, 9, L}, {18, 2, F}, {17, 2, L}, {5, 5, L}, {1, 5, L}}},
        FaceCase{"Look4Pressed", 4, Look::Pressed, false, true,
                 {{5, 0, D}, {1, 1, D}, {5, 5, Rgb(20, 70, 120)}, {1, 5, Rgb(0, 22, 72)}, {5, 1, Rgb(0, 22, 72)},
                  {2, 5, Rgb(4, 54, 104)}, {2, 2, Rgb(0, 22, 72)}, {3, 3, Rgb(4, 54, 104)}, {17, 5, S},
                  {5, 9, S}, {16, 8, S}, {18, 5, Rgb(20, 70, 120)}, {5, 10, Rgb(20, 70, 120)},
                  {18, 9, Rgb(4, 54, 104)}, {1, 9, Rgb(20, 70, 120)}, {18, 2, Rgb(4, 54, 104)},
                  {17, 1, Rgb(20, 70, 120)}}},
        FaceCase{"Look4Disabled", 4, Look::Disabled, false, true,
                 {{5, 0, D}, {5, 2, HL}, {18, 5, S}, {5, 5, L}, {2, 9, L}}},
        FaceCase{"Look5Normal", 5, Look::Normal, false, true,
                 {{5, 5, Rgb(112, 162, 212)}, {19, 5, HL}, {5, 11, HL}, {1, 5, HL}, {19, 11, HL},
                  {0, 5, Rgb(10, 60, 110)}, {5, 0, Rgb(10, 60, 110)}, {18, 5, Rgb(10, 60, 110)},
                  {5, 10, Rgb(10, 60, 110)}, {1, 10, Rgb(62, 112, 162)}, {18, 1, Rgb(62, 112, 162)}, {19, 0, F},
                  {0, 11, F}}},
        FaceCase{"Look5Pressed", 5, Look::Pressed, false, true,
                 {{5, 5, Rgb(52, 102, 152)}, {0, 5, Rgb(10, 60, 110)}, {18, 5, Rgb(10, 60, 110)}, {19, 5, HL},
                  {5, 11, HL}, {19, 0, F}, {0, 11, F}}},
        FaceCase{"Look5Disabled", 5, Look::Disabled, false, true, {{5, 5, F}, {0, 5, S}, {19, 5, S}, {5, 11, S}}},
        FaceCase{"Look6Normal", 6, Look::Normal, false, true,
                 {{0, 5, Rgb(139, 189, 239)}, {1, 5, Rgb(139, 189, 239)}, {5, 0, Rgb(139, 189, 239)},
                  {5, 1, Rgb(139, 189, 239)}, {19, 5, S}, {18, 5, S}, {5, 11, S}, {5, 10, S}, {19, 0, S},
                  {5, 5, F}}},
        FaceCase{"Look6Pressed", 6, Look::Pressed, false, true,
                 {{0, 5, S}, {1, 5, S}, {5, 0, S}, {19, 5, Rgb(139, 189, 239)}, {18, 5, Rgb(139, 189, 239)},
                  {5, 11, Rgb(139, 189, 239)}, {5, 5, F}}},
        FaceCase{"Look6Disabled", 6, Look::Disabled, false, true,
                 {{0, 5, Rgb(139, 189, 239)}, {19, 5, S}, {5, 10, S}, {5, 5, F}}},
        FaceCase{"Look7Normal", 7, Look::Normal, false, true,
                 {{0, 5, HL}, {5, 0, HL}, {19, 5, S}, {5, 11, S}, {19, 0, S}, {1, 5, F}}},
        FaceCase{"Look7Pressed", 7, Look::Pressed, false, true,
                 {{0, 5, S}, {5, 0, S}, {19, 5, HL}, {5, 11, HL}, {19, 11, HL}, {1, 5, F}}},
        FaceCase{"Look7Disabled", 7, Look::Disabled, false, true,
                 {{0, 5, HL}, {5, 0, HL}, {19, 5, S}, {5, 11, S}, {19, 11, S}}}),
    [](const ::testing::TestParamInfo<FaceCase>& info) { return std::string(info.param.name); });

// Looks outside 1..7 draw only the face colour, in every state.
TEST(Face, UnknownLooksDrawOnlyTheFace) {
  // 0 and 8 are the nearest values on either side of the seven looks. The caption, the default
  // flag and the focus rectangle are switched on so that drawing one of them would leave a pixel
  // in another colour.
  for (int type : {0, 8}) {
    for (Look look : {Look::Normal, Look::Pressed, Look::Disabled}) {
      Host host(20, 12);
      Prepare(*host.button, type, true, true);
      host.button->SetCaption(QStringLiteral("Wide caption"));
      Show(*host.button, look);
      const QImage& image = host.button->Surface();
      for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 20; ++x) {
          // A fatal check stops at the first wrong pixel; otherwise one wrong face could report
          // 240 failures.
          ASSERT_EQ(Hex(PixelAt(image, x, y)), Hex(F)) << "type " << type << " pixel " << x << "," << y;
        }
      }
    }
  }
}

TEST(Face, DisabledLookWinsOverThePressedState) {
  Host host(20, 12);
  Prepare(*host.button, 3, true, false);
  host.button->SetEnabled(false);
  // The pressed state is still recorded while the button is disabled, but the pixel has to be the
  // disabled one: (124, 174, 219) at (10, 5), where the pressed face would show (107, 157, 200)
  // and the normal one (138, 188, 237).
  host.button->DrawButton(XPButton::StatePressed, true);
  EXPECT_EQ(host.button->LastState(), XPButton::StatePressed);
  EXPECT_EQ(Hex(PixelAt(host.button->Surface(), 10, 5)), Hex(Rgb(124, 174, 219)));
}

// ---------------------------------------------------------------------------
// Look 3's gradient on the usual system face (B is white).

struct GradientCase {
  const char* name;
  int height;
  bool pressed;
  std::vector<int> amounts;  // per i = 1..H
};

class GradientTest : public ::testing::TestWithParam<GradientCase> {};

TEST_P(GradientTest, RowsFollowTheRoundedAmounts) {
  const GradientCase& c = GetParam();
  Host host(30, c.height);
  XPButton& b = *host.button;
  QPalette palette;
  // The gradient starts from the face shaded by 48. Here red and green reach 284 and 281 and blue
  // 216 + 54 = 270, so the three channels stop at 255 and B is white.
  palette.setColor(QPalette::Button, QColor(236, 233, 216));
  b.setPalette(palette);
  b.SetColorScheme(1);
  b.SetButtonType(3);
  b.DrawButton(c.pressed ? XPButton::StatePressed : XPButton::StateNormal, true);
  const Colour white = Rgb(255, 255, 255);
  // The pressed gradient starts from a darker base: white shaded by -32 is (223, 223, 213), as
  // blue loses 255 * 32 / 192 = 42.5, cut to 42.
  const Colour base = c.pressed ? XPButton::ShadeColor(white, -32, true) : white;
  // Rows 3 to H - 4 of the middle column hold nothing but the gradient.
  for (int y = 3; y <= c.height - 4; ++y) {
    // A pressed face runs the gradient from the bottom up. With height 10, row 3 takes i = 7 and
    // the amount -10, while row 6 takes i = 4 and -6. A normal face uses the row number itself, so
    // row 3 takes the third amount.
    const int i = c.pressed ? c.height - y : y;
    const Colour expected = XPButton::ShadeColor(base, c.amounts[i - 1], true);
    EXPECT_EQ(Hex(PixelAt(b.Surface(), 15, y)), Hex(expected)) << "row " << y;
  }
}

// The amounts are -25 * i / 17 and -15 * i / 10, rounded to the nearest whole number with halves
// going to the even one. In the pressed row i = 1 gives 1.5 and becomes 2, but i = 3 gives 4.5 and
// becomes 4. Rounding halves up would give 5 there.
INSTANTIATE_TEST_SUITE_P(
    Table, GradientTest,
    ::testing::Values(
        GradientCase{"Normal17", 17, false, {-1, -3, -4, -6, -7, -9, -10, -12, -13, -15, -16, -18, -19, -21, -22, -24, -25}},
        GradientCase{"Pressed10", 10, true, {-2, -3, -4, -6, -8, -9, -10, -12, -14, -15}}),
    [](const ::testing::TestParamInfo<GradientCase>& info) { return std::string(info.param.name); });

// The table test gets its expected colours from ShadeColor, so this one pins two rows as plain
// numbers: blue loses 255 * 4 / 192 = 5 on row 3 and 255 * 19 / 192 = 25 on row 13. It makes no
// DrawButton call, so the setters have to bring the surface up to date.
TEST(Gradient, RowsOnTheUsualSystemFace) {
  Host host(30, 17);
  QPalette palette;
  palette.setColor(QPalette::Button, QColor(236, 233, 216));
  host.button->setPalette(palette);
  host.button->SetColorScheme(1);
  host.button->SetButtonType(3);
  // M(white, -4) on row 3 and M(white, -19) on row 13.
  EXPECT_EQ(Hex(PixelAt(host.button->Surface(), 15, 3)), Hex(Rgb(251, 251, 250)));
  EXPECT_EQ(Hex(PixelAt(host.button->Surface(), 15, 13)), Hex(Rgb(236, 236, 230)));
}

// ---------------------------------------------------------------------------
// Focus

void GiveFocus(XPButton& b) {
  // The event is sent straight to the button and handled before sendEvent returns. The tests
  // therefore do not depend on the window being active, as a real change of focus would.
  QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
  QCoreApplication::sendEvent(&b, &in);
}

struct FocusCase {
  const char* name;
  int type;
  bool showFocusRect;
  bool dotted;  // the dotted rectangle inverts (4, 4) and keeps (5, 4)
};

class FocusTest : public ::testing::TestWithParam<FocusCase> {};

TEST_P(FocusTest, DottedRectangle) {
  const FocusCase& c = GetParam();
  Host host(20, 12);
  XPButton& b = *host.button;
  Prepare(b, c.type, c.showFocusRect, false);
  b.DrawButton(XPButton::StateNormal, true);
  // Both pixels are read before the focus arrives, because the expected result is relative to what
  // the look has drawn there.
  const Colour before44 = PixelAt(b.Surface(), 4, 4);
  const Colour before54 = PixelAt(b.Surface(), 5, 4);
  GiveFocus(b);
  ASSERT_TRUE(b.HasFocus());
  // Inverting flips the 24 colour bits and leaves the top byte zero, so F (100, 150, 200) becomes
  // (155, 105, 55). The dots alternate: (4, 4) is inverted and its neighbour (5, 4) is kept.
  const Colour expected44 = c.dotted ? (before44 ^ 0xFFFFFFu) : before44;
  EXPECT_EQ(Hex(PixelAt(b.Surface(), 4, 4)), Hex(expected44));
  EXPECT_EQ(Hex(PixelAt(b.Surface(), 5, 4)), Hex(before54));
  // Corners of the focus rectangle (4, 4)-(16, 8), excluded edges.
  if (c.dotted) {
    // The right and bottom edges do not belong to the rectangle, so (15, 7) is its last dot and
    // (16, 8) must still show the face.
    EXPECT_EQ(Hex(PixelAt(b.Surface(), 15, 7)), Hex(F ^ 0xFFFFFFu));
    EXPECT_EQ(Hex(PixelAt(b.Surface(), 16, 8)), Hex(F));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, FocusTest,
                         ::testing::Values(FocusCase{"Look1", 1, true, true}, FocusCase{"Look1Hidden", 1, false, false},
                                           FocusCase{"Look6", 6, true, true}, FocusCase{"Look7", 7, true, true},
                                           // Look 2 shows its focus only on the default button.
                                           FocusCase{"Look2NotDefault", 2, true, false},
                                           FocusCase{"Look3", 3, true, false}, FocusCase{"Look4", 4, true, false}),
                         [](const ::testing::TestParamInfo<FocusCase>& info) { return std::string(info.param.name); });

TEST(Focus, Look3ShowsTheBlueFrameOnlyWithFocusRect) {
  for (bool show : {true, false}) {
    Host host(20, 12);
    Prepare(*host.button, 3, show, false);
    GiveFocus(*host.button);
    const Colour frame = PixelAt(host.button->Surface(), 1, 5);
    // One comparison covers both passes: the blue frame has to be there when the focus rectangle
    // is allowed and absent when it is not.
    EXPECT_EQ(frame == Rgb(140, 174, 231), show) << "ShowFocusRect " << show;
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(host.button, &out);
    EXPECT_FALSE(host.button->HasFocus());
    // Losing the focus brings back the normal edge in both passes; (143, 193, 244) is B shaded by
    // -5.
    EXPECT_EQ(Hex(PixelAt(host.button->Surface(), 1, 5)), Hex(Rgb(143, 193, 244)));
  }
}

TEST(Focus, RedrawKeepsTheLastState) {
  Host host(20, 12);
  Prepare(*host.button, 1, true, false);
  host.button->DrawButton(XPButton::StatePressed, true);
  GiveFocus(*host.button);
  EXPECT_EQ(host.button->LastState(), XPButton::StatePressed);
  // In look 1 this pixel is HL when pressed and S when normal, so a focus redraw that fell back to
  // the normal state would show here.
  EXPECT_EQ(Hex(PixelAt(host.button->Surface(), 18, 5)), Hex(HL));
}

TEST(Focus, Look5FramesTheCaption) {
  Host host(80, 24);
  Prepare(*host.button, 5, true, false);
  host.button->SetCaption(QStringLiteral("Go"));
  // Counts the pixels in the frame's own colour. The count of zero before the focus shows that
  // nothing else on this button uses that colour. The later check asks for a lower bound only,
  // since the frame's size depends on the font.
  auto framePixels = [&] {
    int n = 0;
    const QImage& image = host.button->Surface();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += PixelAt(image, x, y) == Rgb(153, 153, 204);
    return n;
  };
  EXPECT_EQ(framePixels(), 0);
  GiveFocus(*host.button);
  EXPECT_GT(framePixels(), 20);
}

// ---------------------------------------------------------------------------
// Captions: their colours and the pressed offset. A full block character gives
// solid pixels in the text colour.

const QString kBlock = QString(QChar(0x2588)) + QChar(0x2588);

// Without antialiasing every caption pixel has one of the drawing colours.
QFont BigFont() {
  QFont f;
  // A size in pixels keeps the glyphs independent of the screen's resolution, so the caption fits
  // the 80 by 40 button used by the tests.
  f.setPixelSize(16);
  f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

// The smallest rectangle around the pixels of exactly this colour. It starts as a null rectangle,
// which takes on the first pixel united with it, and stays empty when the colour does not occur;
// callers test for that with isEmpty.
QRect BoundsOf(const QImage& image, Colour colour) {
  QRect bounds;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (PixelAt(image, x, y) == colour) bounds |= QRect(x, y, 1, 1);
  return bounds;
}

struct CaptionCase {
  const char* name;
  int type;
  Look look;
  Colour present;  // solid caption colour
  Colour absent;   // a colour the caption must not have
};

class CaptionTest : public ::testing::TestWithParam<CaptionCase> {};

constexpr Colour kFore = Rgb(250, 0, 0);

TEST_P(CaptionTest, DrawsTheCaptionInItsColour) {
  const CaptionCase& c = GetParam();
  Host host(80, 40);
  XPButton& b = *host.button;
  Prepare(b, c.type, true, false);
  b.SetFont(BigFont());
  b.SetCaption(kBlock);
  Show(b, c.look);
  const QImage& image = b.Surface();
  // Inside the edges only.
  const QImage inner = image.copy(6, 6, 68, 28);
  // The crop takes 6 pixels off each side and leaves 68 by 28. It matters because S and HL also
  // colour the edges of several looks, and an edge pixel would otherwise count as caption.
  EXPECT_FALSE(BoundsOf(inner, c.present).isEmpty()) << Hex(c.present).toStdString();
  EXPECT_TRUE(BoundsOf(inner, c.absent).isEmpty()) << Hex(c.absent).toStdString();
}

// Look 1 disabled has two rows because its caption is drawn in two colours, and both must show.
// The caption of look 3 disabled, (44, 94, 115), is B shaded by -104: blue loses 250 * 104 / 192 =
// 135. Look 3 normal names B itself as the absent colour, so a text colour left over from the
// gradient fails.
INSTANTIATE_TEST_SUITE_P(
    Table, CaptionTest,
    ::testing::Values(CaptionCase{"Look1Normal", 1, Look::Normal, kFore, S},
                      CaptionCase{"Look1DisabledEmbossed", 1, Look::Disabled, HL, kFore},
                      CaptionCase{"Look1DisabledShadow", 1, Look::Disabled, S, kFore},
                      // Look 3's text colour is set back after the gradient.
                      CaptionCase{"Look3Normal", 3, Look::Normal, kFore, Rgb(148, 198, 250)},
                      CaptionCase{"Look3Disabled", 3, Look::Disabled, Rgb(44, 94, 115), kFore},
                      CaptionCase{"Look4PressedLight", 4, Look::Pressed, L, kFore},
                      // Look 5's pressed caption takes the colour of the last line drawn.
                      CaptionCase{"Look5PressedHighlight", 5, Look::Pressed, HL, kFore},
                      CaptionCase{"Look5Disabled", 5, Look::Disabled, S, kFore},
                      CaptionCase{"Look6Disabled", 6, Look::Disabled, S, kFore},
                      CaptionCase{"Look7Pressed", 7, Look::Pressed, kFore, HL}),
    [](const ::testing::TestParamInfo<CaptionCase>& info) { return std::string(info.param.name); });

class PressedOffsetTest : public ::testing::TestWithParam<int> {};

TEST_P(PressedOffsetTest, PressedCaptionMovesOnePixelRightAndDown) {
  const int type = GetParam();
  Host host(80, 40);
  XPButton& b = *host.button;
  Prepare(b, type, true, false);
  b.SetFont(BigFont());
  b.SetCaption(kBlock);
  const Colour text = type == 4 ? L : kFore;  // look 4 presses its caption in the light colour
  b.DrawButton(XPButton::StateNormal, true);
  // Both images are cropped alike, so the two rectangles can be compared directly. The normal
  // caption is in kFore for each of these looks; just the pressed colour varies.
  const QRect normal = BoundsOf(b.Surface().copy(6, 6, 68, 28), kFore);
  b.DrawButton(XPButton::StatePressed, true);
  const QRect pressed = BoundsOf(b.Surface().copy(6, 6, 68, 28), text);
  // Without this check a caption that was never drawn would leave two empty rectangles to compare,
  // which says nothing about the offset.
  ASSERT_FALSE(normal.isEmpty());
  EXPECT_EQ(pressed, normal.translated(1, 1));
}

// Look 5 is left out because its pressed caption stays in place and has another colour; it has a
// test of its own below.
INSTANTIATE_TEST_SUITE_P(Looks, PressedOffsetTest, ::testing::Values(1, 2, 3, 4, 6, 7));

TEST(Caption, Look5PressedCaptionDoesNotMove) {
  Host host(80, 40);
  XPButton& b = *host.button;
  Prepare(b, 5, true, false);
  b.SetFont(BigFont());
  b.SetCaption(kBlock);
  b.DrawButton(XPButton::StateNormal, true);
  const QRect normal = BoundsOf(b.Surface().copy(6, 6, 68, 28), kFore);
  b.DrawButton(XPButton::StatePressed, true);
  const QRect pressed = BoundsOf(b.Surface().copy(6, 6, 68, 28), HL);
  ASSERT_FALSE(normal.isEmpty());
  EXPECT_EQ(pressed, normal);
}

TEST(Caption, DisabledCopyLiesOnePixelRightAndBelow) {
  Host host(80, 40);
  XPButton& b = *host.button;
  Prepare(b, 7, true, false);
  b.SetFont(BigFont());
  b.SetCaption(kBlock);
  b.DrawButton(XPButton::StateNormal, true);
  const QRect normal = BoundsOf(b.Surface().copy(6, 6, 68, 28), kFore);
  // Disabling replaces the caption with two copies: S exactly where the normal text was, and HL
  // one pixel right and below. S covers HL where they overlap, so S can be compared as a whole
  // rectangle and HL by its bottom right corner.
  b.SetEnabled(false);
  const QImage inner = b.Surface().copy(6, 6, 68, 28);
  const QRect shadow = BoundsOf(inner, S);
  const QRect highlight = BoundsOf(inner, HL);
  ASSERT_FALSE(normal.isEmpty());
  EXPECT_EQ(shadow, normal);
  // The highlight copy shows only where the shadow copy does not cover it.
  EXPECT_EQ(highlight.bottomRight(), normal.translated(1, 1).bottomRight());
}

// ---------------------------------------------------------------------------
// Drawing requests

TEST(DrawButton, UnforcedCallDrawsOnlyOnAChange) {
  Host host(20, 12);
  XPButton& b = *host.button;
  b.setPalette(DistinctPalette());
  b.SetColorScheme(1);
  // Look 7 draws a single line at each edge, so (5, 5) is plain face and follows the face colour
  // directly.
  b.SetButtonType(7);
  const Colour oldFace = PixelAt(b.Surface(), 5, 5);
  QPalette changed = DistinctPalette();
  changed.setColor(QPalette::Button, QColor(9, 9, 9));
  b.setPalette(changed);
  // The stored colours are now new, but the surface is still the old picture. An unforced call for
  // the state already shown must leave it so; the change to pressed then draws with the new face
  // (9, 9, 9). Code that only changes colours therefore needs a forced call.
  b.SetColors();
  b.DrawButton(XPButton::StateNormal, false);
  EXPECT_EQ(Hex(PixelAt(b.Surface(), 5, 5)), Hex(oldFace));
  b.DrawButton(XPButton::StatePressed, false);
  EXPECT_EQ(Hex(PixelAt(b.Surface(), 5, 5)), Hex(Rgb(9, 9, 9)));
  EXPECT_EQ(b.LastState(), XPButton::StatePressed);
}

TEST(DrawButton, NothingBeforeTheButtonHasAHeight) {
  XPButton b;  // never shown, never resized
  // Even a forced request is dropped while there is nothing to draw on, and the pressed state is
  // not recorded, so LastState still answers normal.
  b.DrawButton(XPButton::StatePressed, true);
  EXPECT_TRUE(b.Surface().isNull());
  EXPECT_EQ(b.LastState(), XPButton::StateNormal);
}

TEST(DrawButton, TheWidgetShowsTheSurface) {
  Host host(20, 12);
  Prepare(*host.button, 6, true, false);
  // grab renders the widget through its paint event, so this compares what a user would see with
  // the image drawn in advance. The sizes agree as long as one widget unit is one image pixel.
  const QImage shown = host.button->grab().toImage();
  ASSERT_EQ(shown.size(), QSize(20, 12));
  for (const QPoint p : {QPoint(0, 5), QPoint(19, 5), QPoint(5, 5), QPoint(5, 11)}) {
    EXPECT_EQ(Hex(PixelAt(shown, p.x(), p.y())), Hex(PixelAt(host.button->Surface(), p.x(), p.y())));
  }
}

}  // namespace
