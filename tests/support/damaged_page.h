#pragma once
// A database file with one damaged page, as a bad sector leaves it: the root
// page of one index zeroed, while the file is closed. Every read through that
// index fails as a damaged file; the table's rows and the other tables stay
// readable.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace testsupport {

// Zeroes the root page of the index that SQLite knows as `sqlIndexName` (the
// layer's name: the table's and the index's names joined by a dot, such as
// "Audit Main.Room") in the closed database file at `path`.
inline void ZeroIndexRootPage(const QString& path, const char* sqlIndexName) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT rootpage, (SELECT page_size FROM pragma_page_size()) FROM sqlite_master "
                               "WHERE type = 'index' AND name = ?",
                               -1, &st, nullptr),
            SQLITE_OK);
  sqlite3_bind_text(st, 1, sqlIndexName, -1, SQLITE_TRANSIENT);
  const int rc = sqlite3_step(st);
  const qint64 page = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
  const qint64 size = rc == SQLITE_ROW ? sqlite3_column_int64(st, 1) : 0;
  sqlite3_finalize(st);
  sqlite3_close(db);
  ASSERT_GT(page, 1) << "no index " << sqlIndexName << " in " << path.toStdString();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.seek((page - 1) * size));
  ASSERT_EQ(file.write(QByteArray(size, '\0')), size);
}

}  // namespace testsupport
