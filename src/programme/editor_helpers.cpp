#include "programme/editor_helpers.h"

namespace programme {

QString EngineText(const dao::Error& error) {
  QString text = error.text().trimmed();
  while (text.endsWith(QLatin1Char('.'))) text.chop(1);
  return text;
}

}  // namespace programme
