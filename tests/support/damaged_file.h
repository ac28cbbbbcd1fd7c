#pragma once
// A file damaged on disk, played by a page of it overwritten with zeros: the
// root page of one table, so that the file opens and its other tables read
// as before, while every read of that table fails as on a damaged disk.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace testsupport {

// Overwrites with zeros the root page of the table `table` in the closed
// SQLite file at `path`.
inline void ZeroTableRootPage(const QString& path, const QString& table) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT rootpage, (SELECT page_size FROM pragma_page_size()) FROM sqlite_master "
                               "WHERE type = 'table' AND name = ?1 COLLATE NOCASE",
                               -1, &st, nullptr),
            SQLITE_OK);
  const QByteArray name = table.toUtf8();
  sqlite3_bind_text(st, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
  const int rc = sqlite3_step(st);
  const qint64 page = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
  const qint64 size = rc == SQLITE_ROW ? sqlite3_column_int64(st, 1) : 0;
  sqlite3_finalize(st);
  sqlite3_close(db);
  ASSERT_GT(page, 1) << "no table " << table.toStdString() << " in " << path.toStdString();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.seek((page - 1) * size));
  ASSERT_EQ(file.write(QByteArray(static_cast<int>(size), '\0')), size);
}

}  // namespace testsupport
