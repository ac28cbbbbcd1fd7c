// The preview of the score buttons: which texts and markers it shows in the
// ten-button and five-button layouts, and the window as laid out.
#include <gtest/gtest.h>

#include <QFrame>
#include <QImage>
#include <QLabel>

#include <array>

#include "programme/palm_map.h"
#include "support/znt_test.h"

namespace {

using programme::PalmMap;

std::array<QString, 10> Texts(std::initializer_list<std::pair<int, const char*>> used) {
  std::array<QString, 10> t;
  t.fill(QStringLiteral("-"));
  for (const auto& [slot, text] : used) t[slot] = QString::fromUtf8(text);
  return t;
}

// What each place shows: a text, "" for an empty place.
QStringList Shown(const std::array<QLabel*, 10>& labels) {
  QStringList out;
  for (QLabel* l : labels) out << (l->isHidden() ? QString() : "[" + l->text() + "]");
  return out;
}
QStringList Shown(const std::array<QLabel*, 5>& labels) {
  QStringList out;
  for (QLabel* l : labels) out << (l->isHidden() ? QString() : "[" + l->text() + "]");
  return out;
}
QString Markers(const PalmMap& m) {
  QString out;
  for (QFrame* s : m.Shape1) out += s->isHidden() ? QLatin1Char('.') : QLatin1Char('x');
  return out;
}

struct MapCase {
  const char* name;
  std::array<QString, 10> texts;
  std::int16_t buttons;
  QStringList ten;    // Label1 (0 to 9)
  QStringList five;   // Label9 (0 to 4)
  const char* markers;
};

class PalmMapLayout : public testsupport::ZntTest, public ::testing::WithParamInterface<MapCase> {};

TEST_P(PalmMapLayout, ShowsTheUsedSlots) {
  const MapCase& c = GetParam();
  PalmMap m(c.texts, c.buttons);
  m.Form_Load();
  EXPECT_EQ(m.windowTitle(), "Scores as they appear on the Palm Pilot");
  EXPECT_EQ(m.Label2->text(), "Score");
  EXPECT_FALSE(m.Label2->isHidden());
  EXPECT_EQ(Shown(m.Label1), c.ten);
  EXPECT_EQ(Shown(m.Label9), c.five);
  EXPECT_EQ(Markers(m), c.markers);
}

const QStringList kNoTen(10);
const QStringList kNoFive(5);

INSTANTIATE_TEST_SUITE_P(
    Cases, PalmMapLayout,
    ::testing::Values(
        MapCase{"AllDashesTen", Texts({}), 10, kNoTen, kNoFive, ".........."},
        MapCase{"AllDashesFive", Texts({}), 5, kNoTen, kNoFive, ".........."},
        MapCase{"TenSlotsZeroOneNine", Texts({{0, "Poor"}, {1, "Fair"}, {9, "Best"}}), 10,
                {"[Poor]", "[Fair]", "", "", "", "", "", "", "", "[Best]"}, kNoFive, "xx.......x"},
        MapCase{"FiveNeverShowsOddSlots",
                Texts({{0, "Poor"}, {1, "Hidden"}, {4, "Good"}, {7, "Hidden"}, {8, "Best"}}), 5, kNoTen,
                {"[Poor]", "", "[Good]", "", "[Best]"}, "x...x...x."},
        // Before the editor has shown a scheme the count is 0: five buttons.
        MapCase{"ZeroIsFive", Texts({{0, "Poor"}, {1, "Fair"}}), 0, kNoTen, {"[Poor]", "", "", "", ""},
                "x........."},
        MapCase{"BlankAndBlankDashAreShown", Texts({{0, " "}, {1, " -"}, {2, ""}}), 10,
                {"[ ]", "[ -]", "[]", "", "", "", "", "", "", ""}, kNoFive, "xxx......."}),
    [](const auto& info) { return std::string(info.param.name); });

class PalmMapWindow : public testsupport::ZntTest {};

TEST_F(PalmMapWindow, IsLaidOutInBothLayouts) {
  for (std::int16_t buttons : {10, 5}) {
    PalmMap m(Texts({{0, "Poor"}, {1, "Fair"}, {2, "Good"}, {3, "Very good"}, {8, "Best"}, {9, "Top"}}), buttons);
    m.Form_Load();
    m.show();
    const QImage shot = m.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), m.size() * m.devicePixelRatio());
    // The white screen lies over the picture of the handheld.
    const QRect screen(m.Frame1->geometry());
    EXPECT_TRUE(m.Frame2->geometry().contains(screen)) << buttons;
    EXPECT_TRUE(m.rect().contains(m.Frame2->geometry())) << buttons;
    const QPoint corner = (screen.topLeft() + QPoint(2, 2)) * m.devicePixelRatio();
    EXPECT_EQ(shot.pixelColor(corner), QColor(Qt::white)) << buttons;
    // Outside the screen the drawn device shows, not the window's grey.
    const QPoint body = (m.Frame2->geometry().center() + QPoint(0, screen.height() / 2)) * m.devicePixelRatio();
    EXPECT_NE(shot.pixelColor(body), QColor(Qt::white)) << buttons;
    EXPECT_NE(shot.pixelColor(body), QColor(0xC0, 0xC0, 0xC0)) << buttons;
    // Every shown text and marker lies inside the screen.
    for (QWidget* c : m.Frame1->findChildren<QWidget*>()) {
      if (!c->isHidden()) {
        EXPECT_TRUE(m.Frame1->rect().contains(c->geometry())) << c->objectName().toStdString();
      }
    }
    // Ten buttons: the odd slots to the right of the even ones, in the same row.
    if (buttons == 10) {
      EXPECT_EQ(m.Label1[1]->geometry().top(), m.Label1[0]->geometry().top());
      EXPECT_GT(m.Label1[1]->geometry().left(), m.Label1[0]->geometry().right());
      EXPECT_GT(m.Label1[9]->geometry().top(), m.Label1[1]->geometry().bottom());
    } else {
      EXPECT_GT(m.Label9[0]->width(), m.Label1[0]->width());
    }
    m.hide();
  }
}

}  // namespace
