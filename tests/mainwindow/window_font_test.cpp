// The one font the windows draw in, under whatever font set the test program
// runs (the machine's own, or a private set named by its CTest registration).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontInfo>

#include "kit/window_font.h"
#include "support/font_set.h"

namespace {

class WindowFontTest : public ::testing::Test {
 protected:
  void SetUp() override { ZNT_REQUIRE_FONT_SET(); }
  // The family the set must draw in; on the machine's own fonts, whichever
  // of the two the program pins.
  static QString Expected() {
    const QString named = testsupport::FontSetFamily();
    return named.isEmpty() ? kit::WindowFontFamily() : named;
  }
};

TEST_F(WindowFontTest, ThePinnedFontIsTheOneInstalledOrItsFallback) {
  EXPECT_EQ(kit::WindowFontFamily(), Expected());
  EXPECT_TRUE(Expected() == QLatin1String("Liberation Sans") || Expected() == QLatin1String("DejaVu Sans"))
      << Expected().toStdString();
}

TEST_F(WindowFontTest, EveryFamilyTheWindowsAskForDrawsInThePinnedFont) {
  struct Request {
    QString family;  // empty: the application's font
    double points;
    bool bold;
  };
  QList<Request> requests;
  for (const QString& family : kit::WindowFontRequests()) {
    for (const double points : {8.25, 9.0, 12.0, 24.0}) {
      requests.append({family, points, false});
      requests.append({family, points, true});
    }
  }
  requests.append({QString(), 0, false});
  requests.append({QString(), 0, true});
  for (const Request& r : requests) {
    QFont font = QApplication::font();
    if (!r.family.isEmpty()) font = QFont(r.family);
    if (r.points > 0) font.setPointSizeF(r.points);
    font.setBold(r.bold);
    EXPECT_EQ(QFontInfo(font).family(), Expected())
        << (r.family.isEmpty() ? "the application's font" : r.family.toStdString()) << " " << r.points
        << (r.bold ? " bold" : "");
  }
}

}  // namespace
