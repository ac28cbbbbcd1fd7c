#include "kit/window_font.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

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

}  // namespace

QString WindowFontFamily() {
  return QFontDatabase::families().contains(Pinned()) ? Pinned() : Fallback();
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
