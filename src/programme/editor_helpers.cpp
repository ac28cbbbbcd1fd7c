/*
 * Turns a null cursor into a dao::Error, so callers never dereference an empty pointer.
 */
#include "programme/editor_helpers.h"

namespace programme {

dao::Recordset& Cursor(const std::unique_ptr<dao::Recordset>& cursor) {
  if (!cursor) throw dao::Error(dao::ErrObjectClosed, QStringLiteral("The building database is not open."));
  return *cursor;
}

}  // namespace programme
