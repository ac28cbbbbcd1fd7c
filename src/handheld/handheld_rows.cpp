/*
 * Wraps work in a transaction, walks a table and builds new rows, separating engine errors that
 * cost one column or row from those that must reach the caller. A NewRow begins its row on
 * construction, takes columns through Set and Copy and ends with Store, where a failed start is
 * finally thrown. It keeps only a reference, so the recordset must outlive it.
 */
#include "handheld/handheld_rows.h"

#include "platform/runtime/text.h"

namespace handheld {

void WriteInOneTransaction(const std::function<void()>& work) {
  dao::Transaction transaction;
  work();
  transaction.Commit();
}

void WalkRows(dao::Recordset* table, const QString& index, const std::function<void()>& row) {
  if (!table) return;
  try {
    table->SetIndex(index);
  } catch (const dao::Error&) {
    try {
      table->SetIndex(QString());
    } catch (const dao::Error&) {
    }
  }
  try {
    table->MoveFirst();
  } catch (const dao::Error&) {
    // An empty table has no first row; a table that cannot be read gives none.
    if (!table->IsEOF()) return;
  }
  // The move follows the callback, so the callback may delete the current row but must not move
  // the cursor itself.
  while (!table->IsEOF()) {
    row();
    try {
      table->MoveNext();
    } catch (const dao::Error&) {
      return;
    }
  }
}

NewRow::NewRow(dao::Recordset& target) : target_(target) {
  try {
    target_.AddNew();
  } catch (const dao::Error& e) {
    // Without a new row every Set fails in turn, and the Store says why.
    notStarted_ = e;
  }
}

void NewRow::Set(const char* column, const dao::Variant& value) {
  try {
    target_.Set(column, value);
  } catch (const dao::Error&) {
  }
}

void NewRow::Copy(const char* column, const dao::Recordset& source, const char* field) {
  dao::Variant value;
  try {
    value = source.Get(field);
  } catch (const dao::Error&) {
    return;
  }
  Set(column, value);
}

bool NewRow::Store() {
  if (notStarted_) throw *notStarted_;
  try {
    target_.Update();
    return true;
  } catch (const dao::Error& e) {
    // The pending row is cancelled whatever the cause, and a failure of the cancel is dropped so
    // that the original error is the one rethrown.
    try {
      target_.CancelUpdate();
    } catch (const dao::Error&) {
    }
    if (!dao::RefusesRow(e)) throw;
    return false;
  }
}

dao::Variant ReadField(const dao::Recordset& source, const char* field) {
  try {
    return source.Get(field);
  } catch (const dao::Error&) {
    return {};
  }
}

QString ReadText(const dao::Recordset& source, const char* field) { return ReadField(source, field).toString(); }

int TextFieldSize(const dao::Recordset& table, const char* field) {
  const dao::TableDef& def = table.Definition();
  const int i = def.fieldIndex(QString::fromUtf8(field));
  // Tested before the cast, where a negative index would become a huge one.
  if (i < 0) return 0;
  const dao::FieldDef& f = def.fields[static_cast<size_t>(i)];
  return f.type == dao::FieldType::Text ? f.size : 0;
}

// Cutting comes first: with length 5, "  abcdef" becomes "  abc" and then "abc".
QString CutAndTrim(const QString& text, int length) { return runtime::TrimBlanks(text.left(length)); }

}  // namespace handheld
