/*
 * Moves and deletes on a cursor handed in by the caller, whose index and position are changed by
 * both functions.
 */
#include "tables/editor_parts.h"

namespace tables {

void DeleteRowsOf(dao::Recordset& cursor, const QString& index, const QString& field, const QString& code) {
  cursor.SetIndex(index);
  cursor.Seek(QStringLiteral("="), {dao::Variant(code)});
  if (cursor.NoMatch()) return;
  // Relies on the index keeping equal codes together; the end is tested before the field is read.
  while (!cursor.IsEOF() && cursor.Get(field).toString() == code) {
    cursor.Delete();
    cursor.MoveNext();
  }
}


bool StepToNeighbour(dao::Recordset& table, const QString& code, bool forward) {
  table.SetIndex(QStringLiteral("PrimaryKey"));
  table.Seek(QStringLiteral("="), {dao::Variant(code)});
  if (!table.NoMatch()) {
    if (forward) {
      table.MoveNext();
    } else {
      table.MovePrevious();
    }
    if (table.HasCurrent()) return true;
  }
  // Not found, or off either end: wrap to the other end.
  if (table.RecordCount() == 0) return false;
  // From the last of rooms 101, 102 and 103, forward leads to 101.
  if (forward) {
    table.MoveFirst();
  } else {
    table.MoveLast();
  }
  return true;
}

}  // namespace tables
