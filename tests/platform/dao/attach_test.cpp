// A second database attached read-only to an open one, for queries that join it.
#include "dao_fixture.h"

#include <functional>

namespace dao_test {
namespace {

// Each test starts with an open main database of two rooms and a closed second file of three visit
// counts. It attaches the second file under an alias, queries through that alias, and checks the
// hold on the file by opening or deleting it separately. An expected ErrorOf result of 0 means
// that the call raised nothing.
class AttachTest : public DaoTest {
 protected:
  void SetUp() override {
    DaoTest::SetUp();
    db_ = MakeRooms();
    auto rs = db_->OpenTable("Rooms");
    AddRoom(*rs, "101", "Office", 1, 12.5);
    AddRoom(*rs, "201", "Lab", 2, 30.0);
    rs->Close();

    auto other = dao::CreateDatabase(Path("TEMP_FILE.MDB"));
    TableDef t;
    t.name = "Visits";
    t.fields = {Field("Room", FieldType::Text, 10), Field("Count", FieldType::Long)};
    other->CreateTable(t);
    auto v = other->OpenTable("Visits");
    // Room 301 has no row in Rooms, so an inner join must drop it.
    for (auto [room, count] : {std::pair{"101", 3}, {"201", 5}, {"301", 7}}) {
      v->AddNew();
      v->Set("Room", room);
      v->Set("Count", count);
      v->Update();
    }
    // Closed here because the tests later open this file exclusively, which is refused while it is
    // held shared.
    other->Close();
  }

  std::shared_ptr<dao::Database> db_;
};

TEST_F(AttachTest, QueryJoinsTheAttachedFileAndTheLockIsHeldUntilDetachOrClose) {
  db_->Attach(Path("temp_file.mdb"), "Extra");  // the name is resolved without regard to case
  // All three counts (3, 5, 7) pass the filter, so the join alone cuts the result to two rows: 101
  // first, then 201 with its count of 5.
  const auto result = db_->OpenQuery(
      "SELECT [Rooms].[Name], [V].[Count] FROM [Rooms] INNER JOIN [Extra].[Visits] AS [V] "
      "ON [V].[Room] = [Rooms].[Room] WHERE [V].[Count] > ? ORDER BY [Rooms].[Room]",
      {Variant(1)});
  ASSERT_EQ(result.count(), 2);
  EXPECT_EQ(result.rows[0][0], Variant("Office"));
  EXPECT_EQ(result.rows[1][1].toLong(), 5);

  // Held shared: an exclusive open is refused, a shared one is not.
  EXPECT_EQ(ErrorOf([&] { dao::OpenDatabase(Path("TEMP_FILE.MDB"), true); }), dao::ErrFileInUse);
  EXPECT_EQ(ErrorOf([&] { dao::OpenDatabase(Path("TEMP_FILE.MDB"), false, true)->Close(); }), 0);

  db_->Detach("extra");
  EXPECT_EQ(ErrorOf([&] { db_->OpenQuery("SELECT * FROM [Extra].[Visits]"); }), dao::ErrQueryTableNotFound);
  EXPECT_EQ(ErrorOf([&] { dao::OpenDatabase(Path("TEMP_FILE.MDB"), true)->Close(); }), 0);

  // Attached again and not detached, so Close alone has to release the file before the delete.
  db_->Attach(Path("TEMP_FILE.MDB"), "Extra");
  db_->Close();
  EXPECT_EQ(ErrorOf([&] { dao::DeleteDatabaseFile(Path("TEMP_FILE.MDB")); }), 0);
}

TEST_F(AttachTest, TheFileIsReadOnlyEvenWhenTheDatabaseIsNot) {
  QFile::setPermissions(Path("TEMP_FILE.MDB"), QFile::ReadOwner | QFile::ReadGroup);
  db_->Attach(Path("TEMP_FILE.MDB"), "Extra");
  EXPECT_EQ(db_->OpenQuery("SELECT count(*) FROM [Extra].[Visits]").rows[0][0].toLong(), 3);
  // The text begins with a harmless SELECT, so looking at the first statement alone would let the
  // DELETE through.
  EXPECT_EQ(ErrorOf([&] { db_->OpenQuery("SELECT * FROM [Extra].[Visits]; DELETE FROM [Extra].[Visits]"); }),
            dao::ErrInvalidOperation);
  db_->Detach("Extra");
  QFile::setPermissions(Path("TEMP_FILE.MDB"), QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(AttachTest, Refusals) {
  // SQLite itself opens a zero-byte file as a new, empty database, so this refusal needs a check
  // of its own.
  QFile empty(Path("EMPTY.MDB"));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  QFile text(Path("TEXT.MDB"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write(QByteArray(2048, 'x'));
  text.close();

  struct Case {
    const char* name;
    std::function<void()> call;
    int number;
  };
  // Three failing attaches share the alias X; if one of them left it registered, the last case
  // would find something to detach.
  const Case cases[] = {
      {"missing file", [&] { db_->Attach(Path("NONE.MDB"), "X"); }, dao::ErrFileNotFound},
      {"empty file", [&] { db_->Attach(Path("EMPTY.MDB"), "X"); }, dao::ErrNotADatabase},
      {"not a database", [&] { db_->Attach(Path("TEXT.MDB"), "X"); }, dao::ErrNotADatabase},
      {"SQLite's own name", [&] { db_->Attach(Path("TEMP_FILE.MDB"), "temp"); }, dao::ErrInvalidArgument},
      {"detaching nothing", [&] { db_->Detach("X"); }, dao::ErrItemNotFound},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.call), c.number) << c.name;

  db_->Attach(Path("TEMP_FILE.MDB"), "X");
  EXPECT_EQ(ErrorOf([&] { db_->Attach(Path("TEMP_FILE.MDB"), "x"); }), dao::ErrInvalidArgument);
  // Must precede the exclusive open below, which the attached file's shared hold would block.
  db_->Detach("X");

  // Held exclusively by someone else.
  auto holder = dao::OpenDatabase(Path("TEMP_FILE.MDB"), true);
  EXPECT_EQ(ErrorOf([&] { db_->Attach(Path("TEMP_FILE.MDB"), "X"); }), dao::ErrExclusivelyLocked);
  // With the holder gone, only a leftover from the failed attach could block the last exclusive
  // open.
  holder->Close();
  // A failed attach leaves the database usable and holds nothing.
  EXPECT_EQ(db_->OpenQuery("SELECT count(*) FROM [Rooms]").rows[0][0].toLong(), 2);
  EXPECT_EQ(ErrorOf([&] { dao::OpenDatabase(Path("TEMP_FILE.MDB"), true)->Close(); }), 0);
}

}  // namespace
}  // namespace dao_test
