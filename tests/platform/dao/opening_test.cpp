// Opening, creating and deleting database files, and who may hold them.
#include "dao_fixture.h"

namespace dao_test {
namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

class OpeningTest : public DaoTest {};

TEST_F(OpeningTest, OpeningNeverCreatesAMissingFile) {
  for (bool exclusive : {false, true})
    for (bool readOnly : {false, true}) {
      SCOPED_TRACE(QStringLiteral("exclusive %1 read-only %2").arg(exclusive).arg(readOnly).toStdString());
      EXPECT_EQ(ErrorOf([&] { dao::OpenDatabase(Path("ZNT_NONE.MDB"), exclusive, readOnly); }), dao::ErrFileNotFound);
    }
  EXPECT_EQ(ErrorOf([&] { dao::OpenDatabase(Path("missing/ZNT_NONE.MDB")); }), dao::ErrFileNotFound);
  EXPECT_EQ(ErrorOf([&] { dao::OpenDatabase(QString()); }), dao::ErrFileNotFound);
  EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(OpeningTest, AFileThatIsNoDatabaseIsRefusedAndLeftAsItWas) {
  struct Case {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"text.mdb", QByteArray("This is not a database, just some text that is long enough to hold a header. ").repeated(20)},
      {"empty.mdb", QByteArray()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAll(Path(c.name), c.bytes);
    EXPECT_EQ(ErrorOf([&] { dao::OpenDatabase(Path(c.name)); }), dao::ErrNotADatabase);
    EXPECT_EQ(ErrorOf([&] { dao::OpenDatabase(Path(c.name), true); }), dao::ErrNotADatabase);
    EXPECT_EQ(ReadAll(Path(c.name)), c.bytes);
  }
}

TEST_F(OpeningTest, NamesAreFoundWithoutRegardToCase) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("Data"));
  MakeRooms("Data/ZNT_CASE.MDB")->Close();
  auto db = dao::OpenDatabase(Path("DATA/znt_case.mdb"));
  EXPECT_EQ(db->path(), Path("Data/ZNT_CASE.MDB"));
  EXPECT_TRUE(db->HasTable("Rooms"));
  EXPECT_EQ(QDir(Path("Data")).entryList(QDir::Files), QStringList({"ZNT_CASE.MDB", "ZNT_CASE.MDB.lck"}));
  // The lock is the same whatever the spelling: an exclusive open is refused.
  EXPECT_EQ(ErrorOf([&] { dao::OpenDatabase(Path("data/Znt_Case.Mdb"), true); }), dao::ErrFileInUse);
  EXPECT_EQ(ErrorOf([&] { dao::CreateDatabase(Path("data/znt_case.MDB")); }), dao::ErrDatabaseExists);
  db->Close();
  // An exact match comes before one that differs in case.
  ASSERT_TRUE(QFile::copy(Path("Data/ZNT_CASE.MDB"), Path("Data/znt_case.mdb")));
  EXPECT_EQ(dao::OpenDatabase(Path("Data/znt_case.mdb"))->path(), Path("Data/znt_case.mdb"));
  EXPECT_EQ(dao::OpenDatabase(Path("Data/Znt_case.mdb"))->path(), Path("Data/ZNT_CASE.MDB"));  // first in sorted order
}

TEST_F(OpeningTest, OpensInOneProcessConflictLikeOpensOfTwo) {
  MakeRooms()->Close();
  struct Mode {
    bool exclusive, readOnly;
  };
  struct Case {
    Mode first, second;
    int error;
  } cases[] = {
      {{false, false}, {false, false}, 0},
      {{false, false}, {false, true}, 0},
      {{false, true}, {false, false}, 0},
      {{false, false}, {true, false}, dao::ErrFileInUse},
      {{false, true}, {true, false}, dao::ErrFileInUse},
      {{true, false}, {false, false}, dao::ErrExclusivelyLocked},
      {{true, false}, {false, true}, dao::ErrExclusivelyLocked},
      {{true, false}, {true, false}, dao::ErrFileInUse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1%2 then %3%4")
                     .arg(c.first.exclusive ? "exclusive" : "shared", c.first.readOnly ? " read-only" : "",
                          c.second.exclusive ? "exclusive" : "shared", c.second.readOnly ? " read-only" : "")
                     .toStdString());
    auto first = dao::OpenDatabase(Path("ZNT_TEST.MDB"), c.first.exclusive, c.first.readOnly);
    EXPECT_EQ(ErrorOf([&] { dao::OpenDatabase(Path("ZNT_TEST.MDB"), c.second.exclusive, c.second.readOnly); }), c.error);
    first->Close();
    // Once the first lets go, the second open goes through.
    dao::OpenDatabase(Path("ZNT_TEST.MDB"), c.second.exclusive, c.second.readOnly)->Close();
  }
}

TEST_F(OpeningTest, AnotherProcessHoldingTheFile) {
  MakeRooms()->Close();
  struct Case {
    const char* child;
    bool exclusive;
    int error;
    bool sayExclusivelyLocked;
  } cases[] = {
      {"exclusive", false, dao::ErrExclusivelyLocked, true},
      {"exclusive", true, dao::ErrFileInUse, false},
      {"shared", true, dao::ErrFileInUse, false},
      {"readonly", true, dao::ErrFileInUse, false},
      {"shared", false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("child %1, open %2").arg(c.child, c.exclusive ? "exclusive" : "shared").toStdString());
    Holder child(Path("ZNT_TEST.MDB"), c.child);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.open()) << child.reply().toStdString();
    try {
      dao::OpenDatabase(Path("ZNT_TEST.MDB"), c.exclusive)->Close();
      EXPECT_EQ(c.error, 0);
    } catch (const dao::Error& e) {
      EXPECT_EQ(e.number(), c.error);
      EXPECT_EQ(e.text().toLower().contains("exclusively locked"), c.sayExclusivelyLocked) << e.text().toStdString();
    }
    child.Quit();
    dao::OpenDatabase(Path("ZNT_TEST.MDB"), true)->Close();
  }
}

TEST_F(OpeningTest, AChildRefusedByOurHoldSaysSo) {
  auto db = MakeRooms();
  db->Close();
  db = dao::OpenDatabase(Path("ZNT_TEST.MDB"), true);
  Holder child(Path("ZNT_TEST.MDB"), "shared");
  ASSERT_TRUE(child.started());
  EXPECT_EQ(child.reply(), QStringLiteral("error %1").arg(dao::ErrExclusivelyLocked));
}

TEST_F(OpeningTest, AChangeWaitingForAnotherUsersLockFailsWithLocked) {
  MakeRooms()->Close();
  auto db = dao::OpenDatabase(Path("ZNT_TEST.MDB"));
  Holder child(Path("ZNT_TEST.MDB"), "shared");
  ASSERT_TRUE(child.open());
  ASSERT_EQ(child.Command({"begin"}), "ok");
  ASSERT_EQ(child.Command({"insert", "Rooms", "Room", "X1", "Floor", "1"}), "ok");
  dao::SetBusyTimeout(0);
  auto rs = db->OpenTable("Rooms");
  rs->AddNew();
  rs->Set("Room", "Y1");
  EXPECT_EQ(ErrorOf([&] { rs->Update(); }), dao::ErrLocked);
  EXPECT_TRUE(rs->EditMode());
  EXPECT_EQ(rs->RecordCount(), 0);  // the other user's row is not committed yet
  ASSERT_EQ(child.Command({"commit"}), "ok");
  rs->Update();
  EXPECT_EQ(rs->RecordCount(), 2);
}

TEST_F(OpeningTest, ReadOnlyOpensRefuseChanges) {
  MakeRooms()->Close();
  auto db = dao::OpenDatabase(Path("ZNT_TEST.MDB"), false, true);
  EXPECT_TRUE(db->isReadOnly());
  auto rs = db->OpenTable("Rooms");
  EXPECT_EQ(ErrorOf([&] { rs->AddNew(); }), dao::ErrReadOnly);
  EXPECT_EQ(ErrorOf([&] { db->AppendField("Rooms", Field("X", FieldType::Long)); }), dao::ErrReadOnly);
}

TEST_F(OpeningTest, DeletingRemovesTheFileItsLockAndJournalButNotWhileHeld) {
  MakeRooms("ZNT_DEL.MDB")->Close();
  ASSERT_TRUE(QFile::exists(Path("ZNT_DEL.MDB.lck")));
  {
    auto held = dao::OpenDatabase(Path("ZNT_DEL.MDB"), false, true);
    EXPECT_EQ(ErrorOf([&] { dao::DeleteDatabaseFile(Path("znt_del.mdb")); }), dao::ErrFileInUse);
  }
  {
    Holder child(Path("ZNT_DEL.MDB"), "shared");
    ASSERT_TRUE(child.open());
    EXPECT_EQ(ErrorOf([&] { dao::DeleteDatabaseFile(Path("ZNT_DEL.MDB")); }), dao::ErrFileInUse);
    EXPECT_TRUE(QFile::exists(Path("ZNT_DEL.MDB")));
  }
  WriteAll(Path("ZNT_DEL.MDB-journal"), "left over");
  dao::DeleteDatabaseFile(Path("znt_del.mdb"));
  EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_EQ(ErrorOf([&] { dao::DeleteDatabaseFile(Path("ZNT_DEL.MDB")); }), dao::ErrFileNotFound);
  // A new file of the same name starts afresh.
  MakeRooms("ZNT_DEL.MDB")->Close();
  dao::OpenDatabase(Path("ZNT_DEL.MDB"), true)->Close();
}

}  // namespace
}  // namespace dao_test
