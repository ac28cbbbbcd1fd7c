/*
 * Checks the copy that SnapshotTo writes of an open database into a new file. Most tests fill
 * Rooms, take the copy while the source is open, then open the copy as a database of its own and
 * read it back. What was committed must be there, definitions included, and another process's
 * pending change must not. The refusals are checked by their error and by the state of the target
 * path afterwards.
 */
#include <QFile>

#include "dao_fixture.h"

namespace dao_test {
namespace {

class SnapshotTest : public DaoTest {};

TEST_F(SnapshotTest, CopyHoldsCommittedRowsAndDefinitions) {
  auto db = MakeRooms();
  {
    auto rs = db->OpenTable("Rooms");
    AddRoom(*rs, "A1", "Hall", 1);
    AddRoom(*rs, "B2", "Office", 2);
  }
  db->SnapshotTo(Path("COPY.MDB"));

  auto copy = dao::OpenDatabase(Path("COPY.MDB"));
  auto rs = copy->OpenTable("Rooms");
  // The index sets the order of the walk, A1 before B2, so the names can be compared as a list.
  rs->SetIndex("PrimaryKey");
  EXPECT_EQ(Walk(*rs, "Name"), (QStringList{"Hall", "Office"}));
  // The definitions travel with the copy: the primary key still refuses a
  // repeated key, without regard to case.
  EXPECT_EQ(ErrorOf([&] { AddRoom(*rs, "a1", "Again", 3); }), dao::ErrDuplicateKey);
}

TEST_F(SnapshotTest, WithProgressTheCopyGoesInPartsAndHoldsEveryRow) {
  auto db = MakeRooms();
  constexpr int kRooms = 5000;  // some hundreds of pages
  // One transaction spares a commit for each of the 5000 rows. It has to be committed before the
  // copy is taken, as a copy holds committed rows.
  dao::BeginTrans();
  {
    auto rs = db->OpenTable("Rooms");
    for (int i = 0; i < kRooms; ++i)
      AddRoom(*rs, QStringLiteral("R%1").arg(i), QStringLiteral("Hall %1 east wing").arg(i), i % 30);
  }
  dao::CommitTrans();
  int parts = 0;
  db->SnapshotTo(Path("COPY.MDB"), [&] { ++parts; });
  // More than one call shows the copy went in steps; the exact number is left open.
  EXPECT_GT(parts, 1);

  auto copy = dao::OpenDatabase(Path("COPY.MDB"));
  const dao::Variants row =
      copy->OpenQuery(QStringLiteral("SELECT COUNT(*), MIN([Room]), MAX([Name]) FROM [Rooms]")).rows.at(0);
  // The count shows that no part was lost. MIN and MAX compare text, not numbers, so "Hall 999"
  // sorts after "Hall 4999": 9 is greater than 4 at the first digit.
  EXPECT_EQ(row.at(0).toLong(), kRooms);
  EXPECT_EQ(row.at(1).toString(), QStringLiteral("R0"));
  EXPECT_EQ(row.at(2).toString(), QStringLiteral("Hall 999 east wing"));
}

TEST_F(SnapshotTest, ExistingTargetIsRefusedAndKept) {
  auto db = MakeRooms();
  QFile existing(Path("COPY.MDB"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  // The content is no database, so it is the mere presence of a file that causes the refusal.
  existing.write("keep me");
  existing.close();

  EXPECT_EQ(ErrorOf([&] { db->SnapshotTo(Path("COPY.MDB")); }), dao::ErrDatabaseExists);
  ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
  EXPECT_EQ(existing.readAll(), QByteArray("keep me"));
}

TEST_F(SnapshotTest, AnotherProcessesUncommittedChangeIsNotCopied) {
  auto db = MakeRooms();
  {
    auto rs = db->OpenTable("Rooms");
    AddRoom(*rs, "A1", "Hall", 1);
  }
  db->Close();
  auto reader = dao::OpenDatabase(Path("ZNT_TEST.MDB"), false, true);

  Holder writer(Path("ZNT_TEST.MDB"), "shared");
  ASSERT_TRUE(writer.open()) << writer.reply().toStdString();
  ASSERT_EQ(writer.Command({"begin"}), "ok");
  // Before the writer commits, the copy is the committed state; the writer's
  // reserved lock does not stop a reader in rollback-journal mode.
  ASSERT_EQ(writer.Command({"insert", "Rooms", "Room", "C3"}), "ok");
  // The copy is taken between the insert and the rollback, while C3 exists only in the writer's
  // open transaction. Taken after the rollback, it would prove nothing.
  reader->SnapshotTo(Path("COPY.MDB"));
  ASSERT_EQ(writer.Command({"rollback"}), "ok");

  auto copy = dao::OpenDatabase(Path("COPY.MDB"));
  auto rs = copy->OpenTable("Rooms");
  rs->SetIndex("PrimaryKey");
  EXPECT_EQ(Walk(*rs, "Room"), (QStringList{"A1"}));
}

TEST_F(SnapshotTest, ClosedDatabaseIsRefusedAndLeavesNoFile) {
  auto db = MakeRooms();
  db->Close();
  EXPECT_EQ(ErrorOf([&] { db->SnapshotTo(Path("COPY.MDB")); }), dao::ErrObjectClosed);
  // The refusal must come before the target is created, or an empty file would stay behind and
  // block the next copy to that path.
  EXPECT_FALSE(QFile::exists(Path("COPY.MDB")));
}

}  // namespace
}  // namespace dao_test
