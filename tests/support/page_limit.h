#pragma once
// A disk that fills up, played by a page limit on a database's connection
// (PRAGMA max_page_count): the file may grow by a number of pages from its
// size now, and a write beyond that fails as on a full disk.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QByteArray>

#include "platform/dao/dao.h"
#include "platform/dao/dao_internal.h"

namespace testsupport {

// Lets the file of `db` grow by `more` pages from its size now.
inline void LimitPageGrowth(dao::Database& db, int more) {
  sqlite3* raw = db.impl()->db;
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA page_count", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  const int pages = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  const QByteArray pragma = "PRAGMA max_page_count = " + QByteArray::number(pages + more);
  ASSERT_EQ(sqlite3_exec(raw, pragma.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
}

}  // namespace testsupport
