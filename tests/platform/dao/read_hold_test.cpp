// The read hold of a walk: one engine level over rows that are only read,
// which ends at the depth it began at whatever its commit does, so that a
// walk over a damaged file never leaves the engine a level deep with every
// later write refused.
#include <sqlite3.h>

#include "dao_fixture.h"
#include "platform/dao/dao_internal.h"
#include "platform/dao/read_hold.h"
#include "support/damaged_file.h"

namespace dao_test {
namespace {

class ReadHoldTest : public DaoTest {
 protected:
  // 400 rooms whose "Name" index has its root page zeroed, and a sound table
  // "Settings" ("Key" Text 10 primary key, "Value" Text 50).
  std::shared_ptr<dao::Database> MakeDamagedNameIndex() {
    {
      auto db = MakeRooms(kFile);
      TableDef settings;
      settings.name = QStringLiteral("Settings");
      settings.fields = {Field("Key", FieldType::Text, 10), Field("Value", FieldType::Text, 50)};
      settings.indexes = {IndexDef::Make("PrimaryKey", "Key", true, true)};
      db->CreateTable(settings);
      auto rs = db->OpenTable("Rooms");
      dao::BeginTrans();
      for (int n = 0; n < 400; ++n)
        AddRoom(*rs, QStringLiteral("R%1").arg(n, 4, 10, QLatin1Char('0')), QStringLiteral("Room %1").arg(n), n % 7);
      dao::CommitTrans();
      rs->Close();
      db->Close();
    }
    testsupport::ZeroIndexRootPage(Path(kFile), "Rooms.Name");
    return dao::OpenDatabase(Path(kFile));
  }
  // Whether the file, opened afresh, holds the setting `key`.
  bool Stored(const QString& key) {
    auto db = dao::OpenDatabase(Path(kFile));
    auto rs = db->OpenTable("Settings");
    rs->SetIndex("PrimaryKey");
    rs->Seek(QStringLiteral("="), {Variant(key)});
    const bool found = !rs->NoMatch();
    rs->Close();
    db->Close();
    return found;
  }

  static inline const QString kFile = QStringLiteral("ZNT_DAMAGED.MDB");
};

// The walk over the damaged index fails, and so does the hold's commit. The
// engine is left at the depth the hold began at, whether the hold ends with
// its scope or is renewed on the way, and a write after the walk is stored.
TEST_F(ReadHoldTest, AFailedCommitLeavesTheDepthAsItFoundItAndALaterWriteIsStored) {
  enum class Way { Scope, Renewed };
  const struct {
    const char* what;
    Way way;
  } cases[] = {{"ended by its scope", Way::Scope}, {"renewed after the failure", Way::Renewed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto db = MakeDamagedNameIndex();
    auto rooms = db->OpenTable("Rooms");
    bool walkFailed = false;
    {
      dao::ReadHold hold;
      ASSERT_TRUE(hold.held());
      EXPECT_EQ(hold.depth(), 0);
      EXPECT_EQ(dao::TransactionDepth(), 1);
      try {
        rooms->SetIndex("Name");
        rooms->Seek(QStringLiteral("="), {Variant("Room 200")});
        while (!rooms->IsEOF()) rooms->MoveNext();
      } catch (const dao::Error&) {
        walkFailed = true;
      }
      if (c.way == Way::Renewed) {
        hold.Restart();
        EXPECT_TRUE(hold.held());
        EXPECT_EQ(dao::TransactionDepth(), 1) << "the failed level was kept under the new one";
      }
    }
    ASSERT_TRUE(walkFailed) << "the damaged index was read without a failure";
    EXPECT_EQ(dao::TransactionDepth(), 0);

    auto settings = db->OpenTable("Settings");
    settings->AddNew();
    settings->Set("Key", "LATER");
    settings->Set("Value", "Stored after the walk");
    settings->Update();
    settings->Close();
    rooms->Close();
    db->Close();
    EXPECT_EQ(dao::TransactionDepth(), 0);
    EXPECT_TRUE(Stored("LATER"));
    dao::DeleteDatabaseFile(Path(kFile));
  }
}

// End tells what its commit met, after rolling the level back; a hold inside
// a caller's level never ends that level.
TEST_F(ReadHoldTest, EndTellsTheCommitsFailureAndKeepsTheCallersLevel) {
  auto db = MakeDamagedNameIndex();
  auto rooms = db->OpenTable("Rooms");
  {
    dao::ReadHold hold;
    try {
      rooms->SetIndex("Name");
      rooms->MoveFirst();
    } catch (const dao::Error&) {
    }
    const std::optional<dao::Error> failure = hold.End();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->number(), dao::ErrNotADatabase);
    EXPECT_FALSE(hold.held());
    EXPECT_EQ(dao::TransactionDepth(), 0);
    EXPECT_FALSE(hold.End().has_value()) << "a second End finds nothing to end";
  }
  dao::BeginTrans();
  {
    dao::ReadHold hold;
    EXPECT_EQ(hold.depth(), 1);
    rooms->SetIndex("PrimaryKey");
    rooms->MoveFirst();
    EXPECT_FALSE(hold.End().has_value());
    EXPECT_EQ(dao::TransactionDepth(), 1);
  }
  EXPECT_EQ(dao::TransactionDepth(), 1);
  dao::CommitTrans();
  rooms->Close();
  db->Close();
}

// The program's own connection to the file at `path`, for a test that puts it
// in a state the layer does not know of.
sqlite3* ConnectionOf(const QString& path) {
  for (dao::Database::Impl* d : dao::detail::TheEngine().open)
    if (d->path == path) return d->db;
  return nullptr;
}

// A hold whose level could not be begun, or whose commit failed at a renewal
// before a later level committed, tells that failure at its End: the walk it
// held is not taken for one read whole. Each failure is told once.
TEST_F(ReadHoldTest, EndTellsABeginOrARenewalThatFailed) {
  enum class Failing { Begin, RenewalsCommit };
  const struct {
    const char* what;
    Failing failing;
    dao::ErrorCode told;
  } cases[] = {{"a begin that fails", Failing::Begin, dao::ErrEngineFailure},
               {"a renewal whose commit fails", Failing::RenewalsCommit, dao::ErrNotADatabase}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto db = MakeDamagedNameIndex();
    auto rooms = db->OpenTable("Rooms");
    sqlite3* connection = ConnectionOf(db->path());
    ASSERT_NE(connection, nullptr);
    if (c.failing == Failing::Begin) {
      // A transaction the layer does not know of: its own begin is refused.
      ASSERT_EQ(sqlite3_exec(connection, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    std::optional<dao::Error> told;
    {
      dao::ReadHold hold;
      if (c.failing == Failing::Begin) {
        EXPECT_FALSE(hold.held());
        EXPECT_EQ(dao::TransactionDepth(), 0);
        rooms->SetIndex("PrimaryKey");
        rooms->MoveFirst();  // the walk still reads
      } else {
        try {
          rooms->SetIndex("Name");
          rooms->MoveFirst();
        } catch (const dao::Error&) {
        }
        hold.Restart();  // its commit fails; the new level commits
        EXPECT_TRUE(hold.held());
        rooms->SetIndex("PrimaryKey");
        rooms->MoveFirst();
      }
      told = hold.End();
      EXPECT_FALSE(hold.End().has_value()) << "a failure is told once";
    }
    if (c.failing == Failing::Begin) sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->number(), c.told) << told->text().toStdString();
    EXPECT_EQ(dao::TransactionDepth(), 0);
    rooms->Close();
    db->Close();
    dao::DeleteDatabaseFile(Path(kFile));
  }
}

}  // namespace
}  // namespace dao_test
