#pragma once
// A file damaged on disk, as a bad sector leaves it: the root page of one
// table or index overwritten with zeros while the file is closed. The file
// opens and its other tables read as before, while every read of that table
// (or through that index) fails as on a damaged disk.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "platform/dao/dao.h"
#include "platform/dao/dao_internal.h"

namespace testsupport {

// Overwrites with zeros the root page of the SQLite object of `type` ("table"
// or "index") named `name` (case ignored) in the closed file at `path`.
inline void ZeroRootPage(const QString& path, const char* type, const QString& name) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT rootpage, (SELECT page_size FROM pragma_page_size()) FROM sqlite_master "
                               "WHERE type = ?1 AND name = ?2 COLLATE NOCASE",
                               -1, &st, nullptr),
            SQLITE_OK);
  const QByteArray utf8 = name.toUtf8();
  sqlite3_bind_text(st, 1, type, -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 2, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
  const int rc = sqlite3_step(st);
  const qint64 page = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
  const qint64 size = rc == SQLITE_ROW ? sqlite3_column_int64(st, 1) : 0;
  sqlite3_finalize(st);
  sqlite3_close(db);
  ASSERT_GT(page, 1) << "no " << type << " " << name.toStdString() << " in " << path.toStdString();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.seek((page - 1) * size));
  ASSERT_EQ(file.write(QByteArray(static_cast<int>(size), '\0')), size);
}

// The first value that `select` reads from the file at `path` through a
// connection of its own, so only what was committed ("<unreadable>" when it
// cannot be read).
inline QString CommittedText(const QString& path, const char* select) {
  sqlite3* db = nullptr;
  QString text = QStringLiteral("<unreadable>");
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, select, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return text;
}

inline void ZeroTableRootPage(const QString& path, const QString& table) { ZeroRootPage(path, "table", table); }

// `sqlIndexName` is the layer's name in the file: the table's and the index's
// names joined by a dot, such as "Audit Main.Room".
inline void ZeroIndexRootPage(const QString& path, const char* sqlIndexName) {
  ZeroRootPage(path, "index", QString::fromUtf8(sqlIndexName));
}

// Adds to the closed file at `path` a table `table` of one text field "Note"
// that nothing of the program reads: damaged later (SpoilWhileOpen), it fails
// only a commit of the file, never a read the program makes.
inline void AddUnreadTable(const QString& path, const QString& table) {
  auto db = dao::OpenDatabase(path);
  dao::TableDef def;
  def.name = table;
  dao::FieldDef note;
  note.name = QStringLiteral("Note");
  note.size = 10;
  def.fields.push_back(note);
  db->CreateTable(def);
  db->Close();
}

// Zeroes the root page of `table` in the file at `path` while the program
// holds it open in a transaction, and has the program's own connection to it
// read that table, as a read of a bad sector fails: the transaction's commit
// of that file then fails as SQLite fails it on a damaged file.
inline void SpoilWhileOpen(const QString& path, const QString& table) {
  ZeroTableRootPage(path, table);
  const QByteArray read = "SELECT count(*) FROM \"" + table.toUtf8() + "\"";
  for (dao::Database::Impl* d : dao::detail::TheEngine().open)
    if (d->path == path) sqlite3_exec(d->db, read.constData(), nullptr, nullptr, nullptr);
}

}  // namespace testsupport
