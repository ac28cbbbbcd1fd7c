// Read-only queries whose rows are handed over one at a time, so a caller that
// keeps many rows can store them compactly instead of as a whole result.
#include "platform/dao/dao_internal.h"

#include <cstring>

namespace dao {

using namespace detail;

int QueryRow::count() const { return sqlite3_column_count(static_cast<sqlite3_stmt*>(statement_)); }

// Reads from the row the statement stands on, so it holds only during the callback that got this
// QueryRow. A column with a field behind it is converted to that field's type, another one follows
// its stored class.
Variant QueryRow::Value(int column) const {
  auto* st = static_cast<sqlite3_stmt*>(statement_);
  const int cls = sqlite3_column_type(st, column);
  if ((*typed_)[static_cast<size_t>(column)]) {
    // Only a text's length is asked for: asking a number's would turn it into text first.
    const bool text = cls == SQLITE_TEXT || cls == SQLITE_BLOB;
    const char* t = text ? reinterpret_cast<const char*>(sqlite3_column_text(st, column)) : nullptr;
    return FromStorage((*types_)[static_cast<size_t>(column)], cls, cls == SQLITE_INTEGER ? sqlite3_column_int64(st, column) : 0,
                       cls == SQLITE_FLOAT ? sqlite3_column_double(st, column) : 0, t, text ? sqlite3_column_bytes(st, column) : 0);
  }
  switch (cls) {
    case SQLITE_NULL: return Variant();
    case SQLITE_INTEGER: return Variant(static_cast<long long>(sqlite3_column_int64(st, column)));
    case SQLITE_FLOAT: return Variant(sqlite3_column_double(st, column));
    default: {
      const QByteArrayView bytes = Utf8(column);
      return Variant(QString::fromUtf8(bytes));
    }
  }
}

// Blobs count as text here. Ask this before Utf8: on a number Utf8 makes SQLite convert the
// column, and its type is undefined after that.
bool QueryRow::IsText(int column) const {
  const int cls = sqlite3_column_type(static_cast<sqlite3_stmt*>(statement_), column);
  return cls == SQLITE_TEXT || cls == SQLITE_BLOB;
}

// The view points into SQLite's own memory and is gone with the next step, so a caller that keeps
// the bytes must copy them. Null gives an empty view.
QByteArrayView QueryRow::Utf8(int column) const {
  auto* st = static_cast<sqlite3_stmt*>(statement_);
  const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
  // The length is asked after the text, so that it counts the bytes of the UTF-8 form.
  return t ? QByteArrayView(t, sqlite3_column_bytes(st, column)) : QByteArrayView();
}

// Unlike OpenQuery it stores no rows. An exception from the callback ends the walk, and the
// statement is released on the way out.
void Database::ForEachRow(const QString& sql, const Variants& params, const std::function<void(const QueryRow&)>& row) {
  Impl* d = impl_.get();
  d->EnsureSchema();
  QueryStatement st = PrepareQuery(d, sql, params);
  sqlite3_stmt* raw = st.get();

  const int cols = sqlite3_column_count(raw);
  std::vector<FieldType> types(static_cast<size_t>(cols), FieldType::Memo);
  std::vector<bool> typed(static_cast<size_t>(cols), false);
  for (int c = 0; c < cols; ++c) {
    const char* table = sqlite3_column_table_name(raw, c);
    const char* origin = sqlite3_column_origin_name(raw, c);
    const char* schema = sqlite3_column_database_name(raw, c);
    // Only the database's own tables have definitions here.
    if (!table || !origin || !schema || std::strcmp(schema, "main") != 0) continue;
    if (auto t = d->FindTable(QString::fromUtf8(table))) {
      const int pos = t->def.fieldIndex(QString::fromUtf8(origin));
      if (pos >= 0) {
        types[static_cast<size_t>(c)] = t->def.fields[static_cast<size_t>(pos)].type;
        typed[static_cast<size_t>(c)] = true;
      }
    }
  }
  // One object serves every row and points at the locals above, so the callback must not keep it
  // or a copy of it.
  QueryRow current;
  current.statement_ = raw;
  current.types_ = &types;
  current.typed_ = &typed;
  int rc;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) row(current);
  if (rc != SQLITE_DONE) d->Throw(rc, QStringLiteral("running a query"));
}

}  // namespace dao
