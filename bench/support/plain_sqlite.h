#pragma once
// Plain SQLite for the benchmarks' baselines: connections set up as the
// database layer sets up its own, so that the two sides differ only in the
// layer's own work, and the few calls every baseline makes.
#include <sqlite3.h>

#include <QString>

#include <string>
#include <vector>

namespace bench {

// A connection with the layer's busy timeout and page cache. Throws
// std::runtime_error when the file cannot be opened.
sqlite3* OpenPlain(const QString& path, bool readOnly = false);

// Each throws std::runtime_error with SQLite's message when SQLite refuses.
void Exec(sqlite3* db, const std::string& sql);
sqlite3_stmt* Prepare(sqlite3* db, const std::string& sql);
// Steps a statement that returns no row, then resets it for the next values.
void Run(sqlite3* db, sqlite3_stmt* st);

// A column's text ("" for NULL) and a text bound as UTF-8.
std::string ColumnText(sqlite3_stmt* st, int column);
void BindText(sqlite3_stmt* st, int parameter, const QString& text);

// The first column of the first row of `sql` on a read-only connection, with
// `text` bound to its one parameter when given; -1 when there is no row.
long long QueryNumber(const QString& path, const std::string& sql, const std::string& text = {});

// A connection (see OpenPlain, read-write) whose statements are prepared to be
// kept and finalised when it closes.
class PlainDb {
 public:
  explicit PlainDb(const QString& path);
  ~PlainDb();
  PlainDb(const PlainDb&) = delete;
  PlainDb& operator=(const PlainDb&) = delete;

  sqlite3_stmt* Prepare(const std::string& sql);
  void Exec(const std::string& sql) { bench::Exec(db_, sql); }
  void Run(sqlite3_stmt* st) { bench::Run(db_, st); }
  sqlite3* handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
  std::vector<sqlite3_stmt*> statements_;
};

}  // namespace bench
