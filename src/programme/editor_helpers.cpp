#include "programme/editor_helpers.h"

namespace programme {

QString EngineText(const dao::Error& error) {
  QString text = error.text().trimmed();
  while (text.endsWith(QLatin1Char('.'))) text.chop(1);
  return text;
}

dao::Recordset& Cursor(const std::unique_ptr<dao::Recordset>& cursor) {
  if (!cursor) throw dao::Error(dao::ErrObjectClosed, QStringLiteral("The building database is not open."));
  return *cursor;
}

}  // namespace programme
