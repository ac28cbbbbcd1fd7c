#include "kit/window_font.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>

#include <cmath>
#include <optional>

namespace kit {

namespace {

const QString& Pinned() {
  static const QString pinned = QStringLiteral("Liberation Sans");
  return pinned;
}
const QString& Fallback() {
  static const QString fallback = QStringLiteral("DejaVu Sans");
  return fallback;
}

struct Width {
  char letter;
  int thousandths;  // of the em, as Arial sets it
};

// Arial's advance widths of the letters the captions are mostly made of.
constexpr Width kArialWidths[] = {
    {'A', 667}, {'B', 667}, {'C', 722}, {'D', 722}, {'E', 667}, {'F', 611}, {'G', 778}, {'H', 722}, {'I', 278},
    {'J', 500}, {'K', 667}, {'L', 556}, {'M', 833}, {'N', 722}, {'O', 778}, {'P', 667}, {'Q', 778}, {'R', 722},
    {'S', 667}, {'T', 611}, {'U', 722}, {'V', 667}, {'W', 944}, {'X', 667}, {'Y', 667}, {'Z', 611}, {'a', 556},
    {'b', 556}, {'c', 500}, {'d', 556}, {'e', 556}, {'f', 278}, {'g', 556}, {'h', 556}, {'i', 222}, {'j', 222},
    {'k', 500}, {'l', 222}, {'m', 833}, {'n', 556}, {'o', 556}, {'p', 556}, {'q', 556}, {'r', 333}, {'s', 500},
    {'t', 278}, {'u', 556}, {'v', 500}, {'w', 722}, {'x', 500}, {'y', 500}, {'z', 500}, {'0', 556}, {'5', 556},
    {' ', 278}, {'.', 278}, {',', 278}, {'(', 333}, {')', 333}, {'-', 333}};

}  // namespace

QString FamilyWithoutFoundry(const QString& family) {
  // Qt names a family that more than one foundry makes "Family [Foundry]".
  const qsizetype open = family.lastIndexOf(QStringLiteral(" ["));
  if (open > 0 && family.endsWith(QLatin1Char(']'))) return family.left(open);
  return family;
}

QStringList InstalledFamilies() {
  QStringList families;
  for (const QString& family : QFontDatabase::families()) {
    const QString bare = FamilyWithoutFoundry(family);
    if (!families.contains(bare)) families.append(bare);
  }
  return families;
}

double WidthDistanceFromArial(const QString& family) {
  if (QFontDatabase::isFixedPitch(family) || !QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin))
    return -1;
  QFont font(family);
  font.setPixelSize(1000);
  font.setStyleStrategy(QFont::NoFontMerging);
  font.setHintingPreference(QFont::PreferNoHinting);
  // A name the font configuration answers with another family is not installed.
  if (FamilyWithoutFoundry(QFontInfo(font).family()) != FamilyWithoutFoundry(family)) return -1;
  const QFontMetricsF metrics(font);
  double sum = 0;
  for (const Width& w : kArialWidths) {
    const double arial = w.thousandths;
    sum += std::abs(metrics.horizontalAdvance(QChar::fromLatin1(w.letter)) - arial) / arial;
  }
  return sum / static_cast<double>(std::size(kArialWidths));
}

QString ChooseWindowFontFamily(const QStringList& installed, const std::function<double(const QString&)>& distance) {
  if (installed.contains(Pinned())) return Pinned();
  if (installed.contains(Fallback())) return Fallback();
  std::optional<double> best;
  QString chosen;
  for (const QString& family : installed) {
    const double d = distance(family);
    if (d < 0 || (best && d >= *best)) continue;
    best = d;
    chosen = family;
  }
  return chosen;
}

QString WindowFontFamily() {
  const QStringList installed = InstalledFamilies();
  if (installed.contains(Pinned())) return Pinned();
  if (installed.contains(Fallback())) return Fallback();
  // Neither is installed: measuring every family once is worth it, as the
  // machine's fonts stay as they are for the program's run.
  static const QString measured = [&installed] {
    const QString nearest = ChooseWindowFontFamily(installed, &WidthDistanceFromArial);
    // No usable family at all: whatever the font configuration draws.
    return nearest.isEmpty() ? FamilyWithoutFoundry(QFontInfo(QApplication::font()).family()) : nearest;
  }();
  return measured;
}

QStringList WindowFontRequests() { return {QStringLiteral("Arial"), QStringLiteral("Verdana")}; }

void PinWindowFont() {
  const QString family = WindowFontFamily();
  // A family the machine lacks is first looked up among its substitutes, before
  // the font configuration is asked for its nearest match.
  for (const QString& requested : WindowFontRequests()) {
    QFont::removeSubstitutions(requested);
    QFont::insertSubstitutions(requested, {family, Fallback()});
  }
  // The controls that ask for no family draw in the application's font.
  QFont font = QApplication::font();
  font.setFamilies({family});
  QApplication::setFont(font);
}

}  // namespace kit
