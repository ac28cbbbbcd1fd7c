#pragma once
// The steps the handheld table writers share: one building's rows written in
// one transaction, a walk through a building table, and a new "SFTable" row
// whose refused parts are skipped (a column the file refuses stays unset, a
// row it refuses is left out). A write the file cannot take at all (a full
// disk, a file that cannot be written) is not skipped: it goes out as the
// engine's dao::Error, so that a file missing rows is never sent.
#include <QString>

#include <functional>
#include <optional>

#include "platform/dao/dao.h"
#include "platform/runtime/text.h"

namespace handheld {

// Runs `work` inside one transaction of the database layer (dao::Transaction)
// and commits it. A failing begin, a failed commit or any failure out of
// `work` leaves the transactions as they were before the call and goes out
// to the caller.
void WriteInOneTransaction(const std::function<void()>& work);

// Walks the rows of a building table: sets `index` as its current index (a
// table without that index is read in stored order), moves to the first row and
// calls `row` for each row until the table is past its last row. The walk
// stops at the first move that fails. A null table (one the building does not
// have) gives no rows.
void WalkRows(dao::Recordset* table, const QString& index, const std::function<void()>& row);

// One new row of an "SFTable" cursor.
class NewRow {
 public:
  explicit NewRow(dao::Recordset& target);
  // Sets a column; a value the column refuses leaves it unset.
  void Set(const char* column, const dao::Variant& value);
  // Sets a column to a field of the current row of `source` as it stands (a
  // Null stays Null); a field that cannot be read leaves the column unset.
  void Copy(const char* column, const dao::Recordset& source, const char* field);
  // Stores the row; a row the file refuses is left out (false). A row that
  // cannot be written (dao::RefusesRow false) throws the engine's error.
  bool Store();

 private:
  dao::Recordset& target_;
  std::optional<dao::Error> notStarted_;  // why AddNew failed
};

// A field of the current row, or Null when it cannot be read.
dao::Variant ReadField(const dao::Recordset& source, const char* field);
// A field of the current row as text ("" for Null or when it cannot be read).
QString ReadText(const dao::Recordset& source, const char* field);

// The defined size of a text field of the table; 0 (no limit) for a memo, any
// other type or a field the table does not have.
int TextFieldSize(const dao::Recordset& table, const char* field);

// The first `length` characters of the text, then trimmed of blanks at both
// ends: the text padded with blanks to the length, cut there and trimmed.
QString CutAndTrim(const QString& text, int length);

}  // namespace handheld
