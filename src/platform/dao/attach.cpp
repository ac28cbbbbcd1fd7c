// A second database file attached read-only to an open database, for queries
// that join its tables.
#include "platform/dao/dao_internal.h"
#include "platform/files/files.h"

#include <QFile>
#include <QUrl>

#include <algorithm>

#include <sys/stat.h>

namespace dao {

namespace {

auto FindAttached(Database::Impl& d, const QString& alias) {
  return std::find_if(d.attached.begin(), d.attached.end(),
                      [&](const auto& a) { return a.first.compare(alias, Qt::CaseInsensitive) == 0; });
}

// Runs one statement on the connection; the SQLite result code.
int Step(sqlite3* db, const std::string& sql, const QByteArray* bound = nullptr) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr);
  if (rc == SQLITE_OK) {
    if (bound) sqlite3_bind_text(st, 1, bound->constData(), bound->size(), SQLITE_TRANSIENT);
    rc = sqlite3_step(st);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) rc = SQLITE_OK;
  }
  if (st) sqlite3_finalize(st);
  return rc;
}

}  // namespace

void Database::Attach(const QString& path, const QString& alias) {
  Impl& d = *impl_;
  d.CheckOpen();
  // "main" and "temp" are SQLite's own names.
  if (alias.trimmed().isEmpty() || FindAttached(d, alias) != d.attached.end() ||
      alias.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0 ||
      alias.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0)
    throw Error(ErrInvalidArgument, QStringLiteral("The name %1 cannot be given to an attached database.").arg(alias));
  const QString resolved = files::ResolvePath(path);
  struct stat st;
  if (path.trimmed().isEmpty() || ::stat(QFile::encodeName(resolved).constData(), &st) != 0 || !S_ISREG(st.st_mode))
    throw Error(ErrFileNotFound, QStringLiteral("The file %1 was not found.").arg(resolved));
  auto lock = std::make_unique<detail::SidecarLock>();
  lock->Acquire(resolved, false, true);
  if (st.st_size == 0)
    throw Error(ErrNotADatabase, QStringLiteral("The file %1 is not a database (it is empty).").arg(resolved));

  // A URI names the file so that SQLite opens it read-only whatever the
  // connection's own mode; the name travels as a bound value.
  const QByteArray uri = "file:" + QUrl::toPercentEncoding(resolved, "/") + "?mode=ro";
  const std::string quoted = detail::Quote(alias);
  int rc = Step(d.db, "ATTACH DATABASE ?1 AS " + quoted, &uri);
  if (rc != SQLITE_OK) {
    const QString msg = QString::fromUtf8(sqlite3_errmsg(d.db));
    if ((rc & 0xff) == SQLITE_CANTOPEN)
      throw Error(ErrCannotOpenFile, QStringLiteral("The file %1 cannot be opened (%2).").arg(resolved, msg));
    if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT)
      throw Error(ErrNotADatabase, QStringLiteral("The file %1 is not a database or is damaged.").arg(resolved));
    throw Error(ErrEngineFailure, QStringLiteral("The file %1 cannot be attached (%2).").arg(resolved, msg));
  }
  auto undo = [&] { Step(d.db, "DETACH DATABASE " + quoted); };
  if (sqlite3_db_readonly(d.db, alias.toUtf8().constData()) != 1) {
    undo();
    throw Error(ErrEngineFailure, QStringLiteral("The file %1 could not be attached read-only.").arg(resolved));
  }
  // Reading the schema tells a database from any other file.
  rc = Step(d.db, "SELECT count(*) FROM " + quoted + ".sqlite_master");
  if (rc != SQLITE_OK) {
    undo();
    if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT)
      throw Error(ErrNotADatabase, QStringLiteral("The file %1 is not a database or is damaged.").arg(resolved));
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
      throw Error(ErrLocked, QStringLiteral("The database %1 is locked by another user.").arg(resolved));
    throw Error(ErrDiskError, QStringLiteral("The file %1 could not be read.").arg(resolved));
  }
  d.DropStatements();
  d.attached.emplace_back(alias, std::move(lock));
}

void Database::Detach(const QString& alias) {
  Impl& d = *impl_;
  d.CheckOpen();
  const auto it = FindAttached(d, alias);
  if (it == d.attached.end())
    throw Error(ErrItemNotFound, QStringLiteral("No database is attached as %1.").arg(alias));
  // Cached statements may read the attached file; they go first.
  d.DropStatements();
  const int rc = Step(d.db, "DETACH DATABASE " + detail::Quote(it->first));
  if (rc != SQLITE_OK) d.Throw(rc, QStringLiteral("detaching %1").arg(alias));
  d.attached.erase(it);
}

}  // namespace dao
