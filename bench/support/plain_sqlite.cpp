/*
 * Wraps the SQLite C calls so that failures in opening, preparing and running statements become
 * exceptions. The free functions leave ownership of connections and statements with the caller,
 * while PlainDb owns its connection and every statement it prepared, and releases them together.
 */
#include "support/plain_sqlite.h"

#include <QFile>

#include <stdexcept>

namespace bench {

sqlite3* OpenPlain(const QString& path, bool readOnly) {
  sqlite3* db = nullptr;
  // NOMUTEX turns off SQLite's locking of the connection, so two threads must not use it at the
  // same time.
  const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK) {
    // Even a failed open can return a handle. Its message is copied before the close that releases
    // it.
    const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + path.toStdString() + ": " + message);
  }
  sqlite3_busy_timeout(db, 10000);
  // Negative means KiB: 16 MiB.
  Exec(db, "PRAGMA cache_size=-16384");
  return db;
}

void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : sqlite3_errmsg(db);
    sqlite3_free(error);
    throw std::runtime_error(sql + ": " + message);
  }
}

// The caller must finalise the result before closing the connection.
sqlite3_stmt* Prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
    throw std::runtime_error(sql + ": " + sqlite3_errmsg(db));
  return st;
}

void Run(sqlite3* db, sqlite3_stmt* st) {
  // A returned row counts as a failure too. Bound values survive the reset, so a caller need only
  // bind those that change.
  if (sqlite3_step(st) != SQLITE_DONE) {
    const std::string message = sqlite3_errmsg(db);
    sqlite3_reset(st);
    throw std::runtime_error(message);
  }
  sqlite3_reset(st);
}

std::string ColumnText(sqlite3_stmt* st, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
  // Asking for the bytes after the text gives the UTF-8 length, and using it keeps embedded zero
  // characters.
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(st, column))) : std::string();
}

void BindText(sqlite3_stmt* st, int parameter, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  sqlite3_bind_text(st, parameter, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// Opens and closes a connection on each call. A NULL in the first column reads as 0, not -1.
long long QueryNumber(const QString& path, const std::string& sql, const std::string& text) {
  sqlite3* db = OpenPlain(path, true);
  long long n = -1;
  try {
    sqlite3_stmt* st = Prepare(db, sql);
    if (!text.empty()) sqlite3_bind_text(st, 1, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
  sqlite3_close(db);
  return n;
}

PlainDb::PlainDb(const QString& path) : db_(OpenPlain(path)) {}

PlainDb::~PlainDb() {
  // Statements go first, since sqlite3_close refuses while some remain.
  for (sqlite3_stmt* st : statements_) sqlite3_finalize(st);
  sqlite3_close(db_);
}

// The returned statement belongs to this object, so callers must not finalise it.
sqlite3_stmt* PlainDb::Prepare(const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
    throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
  statements_.push_back(st);
  return st;
}

}  // namespace bench
