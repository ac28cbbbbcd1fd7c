// The one font the windows draw in, under whatever font set the test program
// runs (the machine's own, or a private set named by its CTest registration).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMap>

#include "kit/window_font.h"
#include "support/font_set.h"

namespace {

class WindowFontTest : public ::testing::Test {
 protected:
  void SetUp() override { ZNT_REQUIRE_FONT_SET(); }
  // The family the set must draw in; on the machine's own fonts, the first of
  // the two the program names that is installed there, or empty where neither
  // is (the family is then measured).
  static QString Named() {
    const QString named = testsupport::FontSetFamily();
    if (!named.isEmpty()) return named;
    for (const QString& family : {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}) {
      if (kit::InstalledFamilies().contains(family)) return family;
    }
    return {};
  }
  static QString Expected() { return Named().isEmpty() ? kit::WindowFontFamily() : Named(); }
};

TEST_F(WindowFontTest, ThePinnedFontIsTheOneInstalledOrItsFallback) {
  const QString pinned = kit::WindowFontFamily();
  if (!Named().isEmpty()) {
    EXPECT_EQ(pinned.toStdString(), Named().toStdString());
  }
  // Whatever the set, the pin is a family that is there and draws as itself.
  // The pin names no foundry, so that each face (regular, bold, italic) comes
  // from whichever foundry makes it.
  EXPECT_TRUE(kit::InstalledFamilies().contains(pinned)) << pinned.toStdString();
  EXPECT_EQ(kit::FamilyWithoutFoundry(pinned).toStdString(), pinned.toStdString());
  for (const bool italic : {false, true}) {
    QFont font(pinned);
    font.setStyleStrategy(QFont::NoFontMerging);
    font.setItalic(italic);
    const QFontInfo drawn(font);
    EXPECT_EQ(kit::FamilyWithoutFoundry(drawn.family()).toStdString(), pinned.toStdString());
    EXPECT_EQ(drawn.italic(), italic) << pinned.toStdString();
  }
  EXPECT_GE(kit::WidthDistanceFromArial(pinned), 0) << pinned.toStdString();
}

TEST_F(WindowFontTest, WithoutEitherNamedFamilyTheNearestToArialIsChosen) {
  const QMap<QString, double> distances{{"Serif Face", 0.20}, {"Sans Face", 0.03}, {"Wide Sans", 0.12},
                                        {"Mono Face", -1},   {"Twin Sans", 0.03}};
  const auto distance = [&](const QString& family) { return distances.value(family, -1); };
  struct Case {
    QStringList installed;
    QString chosen;
  };
  for (const Case& c : {Case{{"Sans Face", "DejaVu Sans", "Liberation Sans"}, "Liberation Sans"},
                        Case{{"Sans Face", "DejaVu Sans"}, "DejaVu Sans"},
                        Case{{"Serif Face", "Mono Face", "Wide Sans", "Sans Face"}, "Sans Face"},
                        Case{{"Serif Face", "Sans Face", "Twin Sans"}, "Sans Face"},
                        Case{{"Twin Sans", "Sans Face"}, "Twin Sans"},
                        Case{{"Mono Face", "Serif Face"}, "Serif Face"},
                        Case{{"Mono Face"}, ""},
                        Case{{}, ""}}) {
    EXPECT_EQ(kit::ChooseWindowFontFamily(c.installed, distance).toStdString(), c.chosen.toStdString())
        << c.installed.join(", ").toStdString();
  }
}

TEST_F(WindowFontTest, TheMeasureFindsArialsWidthsInTheFamilyMadeToMatchThem) {
  const QStringList installed = kit::InstalledFamilies();
  EXPECT_LT(kit::WidthDistanceFromArial(QStringLiteral("No Such Family Here")), 0);
  for (const QString& family : installed) {
    if (QFontDatabase::isFixedPitch(family)) {
      EXPECT_LT(kit::WidthDistanceFromArial(family), 0) << family.toStdString();
    }
  }
  // The families made with Arial's metrics measure (almost) nothing; no other
  // installed family comes nearer than the pinned one where it was measured.
  for (const QString& family : {QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans")}) {
    if (!installed.contains(family)) continue;
    const double d = kit::WidthDistanceFromArial(family);
    EXPECT_GE(d, 0) << family.toStdString();
    EXPECT_LT(d, 0.01) << family.toStdString();
  }
  const QString pinned = kit::WindowFontFamily();
  if (installed.contains(QStringLiteral("Liberation Sans")) || installed.contains(QStringLiteral("DejaVu Sans")))
    return;
  const double best = kit::WidthDistanceFromArial(pinned);
  for (const QString& family : installed) {
    const double d = kit::WidthDistanceFromArial(family);
    if (d >= 0) {
      EXPECT_GE(d, best) << family.toStdString() << " is nearer than " << pinned.toStdString();
    }
  }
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
    EXPECT_EQ(kit::FamilyWithoutFoundry(QFontInfo(font).family()), Expected())
        << (r.family.isEmpty() ? "the application's font" : r.family.toStdString()) << " " << r.points
        << (r.bold ? " bold" : "");
  }
}

}  // namespace
