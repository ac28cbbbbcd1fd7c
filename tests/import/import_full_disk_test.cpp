// A disk that fills while a file is imported: the database engine undoes the
// file's transaction itself, the rows that fail afterwards are passed over,
// and not one of them may be stored on its own. The building stays as it was
// before the file, and the file stays selected, to be imported again once
// there is room. The disk is made full by a page limit on the building's
// connection (PRAGMA max_page_count), at several sizes.
#include <sqlite3.h>

#include <map>

#include "import/import_fixture.h"
#include "platform/dao/dao_internal.h"

namespace {

using importtest::ImportTest;

// Every row of every table of the open building, each table's rows as texts
// in sorted order.
using Dump = std::map<QString, QStringList>;

class ImportFullDiskTest : public ImportTest, public ::testing::WithParamInterface<int> {
 protected:
  Dump DumpBuilding() {
    Dump dump;
    for (const QString& table : database::BuildingDb->TableNames()) {
      QStringList rows;
      for (const dao::Variants& row : Query(QStringLiteral("SELECT * FROM [%1]").arg(table)).rows) {
        QStringList cells;
        for (const dao::Variant& v : row) cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        rows << cells.join(QLatin1Char('|'));
      }
      rows.sort();
      dump[table] = rows;
    }
    return dump;
  }

  // Lets the building's file grow by `more` pages from its size now.
  static void LimitPages(int more) {
    sqlite3* raw = database::BuildingDb->impl()->db;
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA page_count", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    const int pages = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    const QByteArray pragma = "PRAGMA max_page_count = " + QByteArray::number(pages + more);
    ASSERT_EQ(sqlite3_exec(raw, pragma.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
  }
};

TEST_P(ImportFullDiskTest, LeavesTheBuildingAsItWasBeforeTheFile) {
  // Rooms enough that the file needs many new pages of the building.
  Write("RQV_1.mdb", tools::SampleImportSource(0, 400));
  const Dump before = DumpBuilding();
  ASSERT_FALSE(before.empty());
  LimitPages(GetParam());
  Select({"RQV_1.mdb"});
  Import(QStringLiteral("CANNOT IMPORT"));
  const QString message = LastMessage();
  EXPECT_TRUE(message.startsWith("The file " + Sources() + "RQV_1.mdb cannot be imported: ")) << message.toStdString();
  EXPECT_TRUE(message.contains("full")) << message.toStdString();
  EXPECT_EQ(dao::TransactionDepth(), 0);
  LimitPages(1 << 20);
  const Dump after = DumpBuilding();
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [table, rows] : before) {
    EXPECT_EQ(after.at(table).join(QLatin1Char('\n')).toStdString(), rows.join(QLatin1Char('\n')).toStdString())
        << "table " << table.toStdString();
  }
  EXPECT_EQ(SelectedNames(), QStringList({"RQV_1.mdb"}));
}

INSTANTIATE_TEST_SUITE_P(PagesLeft, ImportFullDiskTest, ::testing::Values(0, 1, 4, 16, 48));

}  // namespace
