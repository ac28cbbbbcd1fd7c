#pragma once
// Reads (same_outcome.h) of what SQLite holds and returns:
//
// FoldColumn folds one column of a statement's row by the type SQLite holds
// it in; TablesRead folds every row of every table of a database file, to
// compare what two sides left behind.
//
// The rows that the program's own code reads, seen from SQLite: for a
// benchmark that checks the program read the same rows as its plain side,
// where the program's walk keeps them to itself.
//
// InstallRowTrace(), called before any connection opens, has SQLite attach a
// row trace to every connection the process opens (the database layer's
// among them). While a TraceRows lives, each row a statement returns is
// handed to its `take`, which folds what it wants of it into a Reads (see
// FoldColumn). Only untimed check runs should hold one: folding costs time.
// Without one the trace returns at once, a call per row on every connection
// opened after the install, the plain side's as much as the program's.
//
//   bench::Reads programReads;
//   {
//     bench::TraceRows trace([&](sqlite3_stmt* st) { ... bench::FoldColumn(programReads, st, 1); ... });
//     ProgramExport(path);
//   }
#include <sqlite3.h>

#include <QFile>
#include <QString>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dao/dao.h"
#include "support/same_outcome.h"

namespace bench {

namespace traced_reads_detail {

inline std::function<void(sqlite3_stmt*)>*& Active() {
  static std::function<void(sqlite3_stmt*)>* active = nullptr;
  return active;
}

inline int OnRow(unsigned, void*, void* statement, void*) {
  if (auto* take = Active()) (*take)(static_cast<sqlite3_stmt*>(statement));
  return 0;
}

inline int AttachTrace(sqlite3* db, const char**, const struct sqlite3_api_routines*) {
  sqlite3_trace_v2(db, SQLITE_TRACE_ROW, &OnRow, nullptr);
  return SQLITE_OK;
}

}  // namespace traced_reads_detail

// Every connection opened from now on reports its rows to the active TraceRows.
inline void InstallRowTrace() {
  static const bool installed = [] {
    if (sqlite3_auto_extension(reinterpret_cast<void (*)(void)>(&traced_reads_detail::AttachTrace)) != SQLITE_OK)
      throw std::runtime_error("cannot install the row trace");
    return true;
  }();
  (void)installed;
}

// Hands every row that a traced connection's statement returns to `take` while
// it lives.
class TraceRows {
 public:
  explicit TraceRows(std::function<void(sqlite3_stmt*)> take) : take_(std::move(take)) {
    traced_reads_detail::Active() = &take_;
  }
  ~TraceRows() { traced_reads_detail::Active() = nullptr; }
  TraceRows(const TraceRows&) = delete;
  TraceRows& operator=(const TraceRows&) = delete;

 private:
  std::function<void(sqlite3_stmt*)> take_;
};

// Whether the statement's text names `table`.
inline bool ReadsFrom(sqlite3_stmt* st, std::string_view table) {
  const char* sql = sqlite3_sql(st);
  return sql != nullptr && std::string_view(sql).find(table) != std::string_view::npos;
}

// Folds column `i` of the statement's current row by the type SQLite holds it
// in (reading it so converts nothing): the program and the plain side then
// fold the same stored value alike, however each goes on to read it.
inline void FoldColumn(Reads& reads, sqlite3_stmt* st, int i) {
  switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
      reads.Add(static_cast<long long>(sqlite3_column_int64(st, i)));
      break;
    case SQLITE_FLOAT:
      reads.Add(sqlite3_column_double(st, i));
      break;
    case SQLITE_NULL:
      reads.AddNull();
      break;
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
      reads.Add(std::string_view(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st, i))));
    }
  }
}

// Folds a value the database layer read, by its kind, as FoldColumn folds the
// same value read from SQLite.
inline void FoldValue(Reads& reads, const dao::Variant& value) {
  switch (value.kind()) {
    case dao::Variant::Kind::Integer:
      reads.Add(value.toLong());
      break;
    case dao::Variant::Kind::Double:
      reads.Add(value.toDouble());
      break;
    case dao::Variant::Kind::Null:
      reads.AddNull();
      break;
    case dao::Variant::Kind::Text:
      reads.Add(value.toString());
      break;
  }
}

// Every table of the database file at `path`, by name, with all its rows and
// values folded (in the order SELECT * gives them; rows add up in any order).
inline std::map<std::string, Reads> TablesRead(const QString& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + path.toStdString());
  }
  std::map<std::string, Reads> out;
  std::vector<std::string> tables;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  for (const std::string& table : tables) {
    std::string quoted = "\"";
    for (const char c : table) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    quoted += "\"";
    Reads& reads = out[table];
    if (sqlite3_prepare_v2(db, ("SELECT * FROM " + quoted).c_str(), -1, &st, nullptr) != SQLITE_OK) {
      const std::string why = sqlite3_errmsg(db);
      sqlite3_close(db);
      throw std::runtime_error(table + ": " + why);
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int i = 0; i < sqlite3_column_count(st); ++i) FoldColumn(reads, st, i);
      reads.EndRow();
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

// TablesRead as text, a line per table.
inline std::string DescribeTables(const std::map<std::string, Reads>& tables) {
  std::string out;
  for (const auto& [name, reads] : tables) out += "\n    " + name + ": " + reads.Describe();
  return out;
}

}  // namespace bench
