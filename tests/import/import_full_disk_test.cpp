// A disk that fills while a file is imported: the database engine undoes the
// file's transaction itself, the rows that fail afterwards are passed over,
// and not one of them may be stored on its own. The building stays as it was
// before the file, and the file stays selected, to be imported again once
// there is room. The disk is made full by a page limit on the building's
// connection (PRAGMA max_page_count), at several sizes.
#include <sqlite3.h>

#include "import/import_fixture.h"
#include "platform/dao/dao_internal.h"
#include "support/page_limit.h"

namespace {

using importtest::Dump;
using importtest::ImportTest;

class ImportFullDiskTest : public ImportTest, public ::testing::WithParamInterface<int> {};

TEST_P(ImportFullDiskTest, LeavesTheBuildingAsItWasBeforeTheFile) {
  // Rooms enough that the file needs many new pages of the building.
  Write("RQV_1.mdb", tools::SampleImportSource(0, 400));
  const Dump before = DumpBuilding();
  ASSERT_FALSE(before.empty());
  testsupport::LimitPageGrowth(*database::BuildingDb, GetParam());
  Select({"RQV_1.mdb"});
  Import(QStringLiteral("CANNOT IMPORT"));
  const QString message = LastMessage();
  EXPECT_TRUE(message.startsWith("The file " + Sources() + "RQV_1.mdb cannot be imported: ")) << message.toStdString();
  EXPECT_TRUE(message.contains("full")) << message.toStdString();
  EXPECT_EQ(dao::TransactionDepth(), 0);
  testsupport::LimitPageGrowth(*database::BuildingDb, 1 << 20);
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
