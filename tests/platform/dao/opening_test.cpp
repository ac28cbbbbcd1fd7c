// Opening, creating and deleting database files, and who may hold them.
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include "dao_fixture.h"
#include "support/file_permissions.h"

namespace dao_test {
namespace {

// The error that `fn` throws: its number and text (0 and "" when none).
template <typename Fn>
std::pair<int, QString> FailureOf(Fn&& fn) {
  try {
    fn();
  } catch (const dao::Error& e) {
    return {e.number(), e.text()};
  }
  return {0, QString()};
}

mode_t ModeOf(const QString& path) {
  struct stat st;
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

void SetMode(const QString& path, mode_t mode) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0); }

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

// A hold for copying the file's bytes is refused as a shared read-only open
// is, and while it lives the file is not opened exclusively.
TEST_F(OpeningTest, AHoldOnTheFileConflictsLikeASharedReadOnlyOpen) {
  MakeRooms()->Close();
  EXPECT_EQ(ErrorOf([&] { dao::HoldDatabaseFile(Path("ZNT_NONE.MDB")); }), dao::ErrFileNotFound);
  {
    auto exclusive = dao::OpenDatabase(Path("ZNT_TEST.MDB"), true);
    EXPECT_EQ(ErrorOf([&] { dao::HoldDatabaseFile(Path("ZNT_TEST.MDB")); }), dao::ErrExclusivelyLocked);
  }
  {
    auto hold = dao::HoldDatabaseFile(Path("znt_test.mdb"));
    EXPECT_EQ(ErrorOf([&] { dao::OpenDatabase(Path("ZNT_TEST.MDB"), true); }), dao::ErrFileInUse);
    dao::OpenDatabase(Path("ZNT_TEST.MDB"))->Close();
    Holder child(Path("ZNT_TEST.MDB"), "exclusive");
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.reply(), QStringLiteral("error %1").arg(dao::ErrFileInUse));
  }
  dao::OpenDatabase(Path("ZNT_TEST.MDB"), true)->Close();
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

// A connection opens with the large page cache; a reader can take a smaller
// one for itself without touching other connections to the file.
TEST_F(OpeningTest, APageCacheSetOnOneConnectionStaysWithIt) {
  MakeRooms()->Close();
  auto reader = dao::OpenDatabase(Path("ZNT_TEST.MDB"), false, true);
  auto other = dao::OpenDatabase(Path("ZNT_TEST.MDB"));
  EXPECT_EQ(reader->PageCacheKiB(), 16384);
  reader->SetPageCacheKiB(2000);
  EXPECT_EQ(reader->PageCacheKiB(), 2000);
  EXPECT_EQ(other->PageCacheKiB(), 16384);
}

// ---- The lock file beside the database.

// The folder is shared: another user may put anything under the lock file's
// name. The open neither follows it nor changes a file it did not make.
TEST_F(OpeningTest, ALockFileThatIsNotOursIsNeitherFollowedNorChanged) {
  enum class Planted { SymbolicLink, Folder, ForeignFile };
  struct Case {
    const char* name;
    Planted planted;
    int error;  // for a read-write and for a read-only open alike
  };
  const Case cases[] = {
      {"a symbolic link to someone's file", Planted::SymbolicLink, dao::ErrCannotOpenFile},
      {"a folder", Planted::Folder, dao::ErrCannotOpenFile},
      // Made by another user of the program: taken as the lock, its mode kept.
      {"a regular file made by someone else", Planted::ForeignFile, 0},
  };
  const QString lock = Path("ZNT_TEST.MDB.lck");
  const QString victim = Path("victim.txt");
  for (const Case& c : cases)
    for (const bool readOnly : {false, true}) {
      SCOPED_TRACE(QStringLiteral("%1, read-only %2").arg(QLatin1String(c.name)).arg(readOnly).toStdString());
      QFile::remove(Path("ZNT_TEST.MDB"));
      QFile::remove(lock);
      QDir().rmdir(lock);
      MakeRooms()->Close();
      ASSERT_TRUE(QFile::remove(lock));
      WriteAll(victim, "keep");
      SetMode(victim, 0600);
      switch (c.planted) {
        case Planted::SymbolicLink:
          ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(lock).constData()), 0);
          break;
        case Planted::Folder:
          ASSERT_TRUE(QDir().mkdir(lock));
          break;
        case Planted::ForeignFile:
          WriteAll(lock, QByteArray(8, '\0'));
          SetMode(lock, 0640);
          break;
      }
      const auto [number, text] = FailureOf([&] {
        auto db = dao::OpenDatabase(Path("ZNT_TEST.MDB"), false, readOnly);
        if (!readOnly) AddRoom(*db->OpenTable("Rooms"), "Z9", "committed", 1);
        db->Close();
      });
      EXPECT_EQ(number, c.error);
      if (c.error) {
        EXPECT_TRUE(text.contains(lock)) << text.toStdString();
      }
      EXPECT_EQ(ReadAll(victim), QByteArray("keep"));
      EXPECT_EQ(ModeOf(victim), 0600u);
      if (c.planted == Planted::ForeignFile) {
        EXPECT_EQ(ModeOf(lock), 0640u);
      }
      if (c.planted == Planted::Folder) {
        EXPECT_TRUE(QFileInfo(lock).isDir());
      }
    }
}

// A lock file that the open makes itself takes the database's permissions, so
// that whoever may change the database may take the lock.
TEST_F(OpeningTest, ALockFileMadeByTheOpenTakesTheDatabasesPermissions) {
  MakeRooms()->Close();
  ASSERT_TRUE(QFile::remove(Path("ZNT_TEST.MDB.lck")));
  SetMode(Path("ZNT_TEST.MDB"), 0664);
  dao::OpenDatabase(Path("ZNT_TEST.MDB"))->Close();
  EXPECT_EQ(ModeOf(Path("ZNT_TEST.MDB.lck")), 0664u);
}

// Looking at a file read-only leaves nothing beside it, whatever the file is.
TEST_F(OpeningTest, AReadOnlyOpenMakesNoLockFile) {
  struct Case {
    const char* name;
    QByteArray bytes;  // empty with `database`: a database made by the layer
    bool database;
    int error;
  };
  const Case cases[] = {
      {"ZNT_ROOMS.MDB", {}, true, 0},
      {"notes.txt", "Some text, not a database at all, long enough to hold a header of one.\r\n", false,
       dao::ErrNotADatabase},
      {"ZNT_EMPTY.MDB", {}, false, dao::ErrNotADatabase},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.database) {
      MakeRooms(c.name)->Close();
      ASSERT_TRUE(QFile::remove(Path(c.name) + ".lck"));
    } else {
      WriteAll(Path(c.name), c.bytes);
    }
    EXPECT_EQ(ErrorOf([&] {
                auto db = dao::OpenDatabase(Path(c.name), false, true);
                EXPECT_TRUE(db->HasTable("Rooms"));
                db->Close();
              }),
              c.error);
    EXPECT_FALSE(QFileInfo::exists(Path(c.name) + ".lck"));
  }
  // Where there is a lock file, the read-only open holds it like any other.
  dao::OpenDatabase(Path("ZNT_ROOMS.MDB"))->Close();
  auto reader = dao::OpenDatabase(Path("ZNT_ROOMS.MDB"), false, true);
  EXPECT_EQ(ErrorOf([&] { dao::OpenDatabase(Path("ZNT_ROOMS.MDB"), true); }), dao::ErrFileInUse);
  {
    Holder child(Path("ZNT_ROOMS.MDB"), "exclusive");
    EXPECT_EQ(child.reply(), "error 3045");
  }
  reader->Close();
}

// A private copy is written and committed like any database, joins the open
// transaction, and leaves no lock file under its passing name.
TEST_F(OpeningTest, APrivateCopyIsWrittenWithoutALockFile) {
  MakeRooms("ZNT_COPY.MDB")->Close();
  ASSERT_TRUE(QFile::remove(Path("ZNT_COPY.MDB") + ".lck"));
  EXPECT_EQ(ErrorOf([&] { dao::OpenPrivateCopy(Path("ZNT_NONE.MDB")); }), dao::ErrFileNotFound);
  WriteAll(Path("notes.txt"), "Some text, not a database at all, long enough to hold a header of one.\r\n");
  EXPECT_EQ(ErrorOf([&] { dao::OpenPrivateCopy(Path("notes.txt")); }), dao::ErrNotADatabase);
  {
    auto db = dao::OpenPrivateCopy(Path("ZNT_COPY.MDB"));
    auto rs = db->OpenTable("Rooms");
    dao::BeginTrans();
    AddRoom(*rs, "R1", "kept", 1);
    dao::CommitTrans();
    dao::BeginTrans();
    AddRoom(*rs, "R2", "undone", 2);
    dao::Rollback();
    EXPECT_FALSE(QFileInfo::exists(Path("ZNT_COPY.MDB") + ".lck"));
    db->Close();
  }
  EXPECT_FALSE(QFileInfo::exists(Path("ZNT_COPY.MDB") + ".lck"));
  auto db = dao::OpenDatabase(Path("ZNT_COPY.MDB"), false, true);
  EXPECT_EQ(db->OpenTable("Rooms")->RecordCount(), 1);
}

// A file, or a lock file, that this user may not write opens for reading only.
TEST_F(OpeningTest, AFileThisUserMayNotWriteOpensOnlyForReading) {
  struct Case {
    const char* name;
    const char* readOnlyFile;  // the file made read-only
  };
  const Case cases[] = {
      {"database file", "ZNT_TEST.MDB"},
      {"lock file", "ZNT_TEST.MDB.lck"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(Path("ZNT_TEST.MDB"));
    QFile::remove(Path("ZNT_TEST.MDB.lck"));
    MakeRooms()->Close();
    SetMode(Path(c.readOnlyFile), 0444);
    testsupport::PermissionsBind bind;
    ASSERT_TRUE(bind.ok()) << bind.error().toStdString();
    EXPECT_EQ(ErrorOf([&] { dao::OpenDatabase(Path("ZNT_TEST.MDB")); }), dao::ErrCannotOpenFile);
    EXPECT_EQ(ErrorOf([&] { dao::OpenDatabase(Path("ZNT_TEST.MDB"), true); }), dao::ErrCannotOpenFile);
    auto db = dao::OpenDatabase(Path("ZNT_TEST.MDB"), false, true);
    EXPECT_TRUE(db->HasTable("Rooms"));
    db->Close();
  }
}

// ---- A writer that stopped half-way.

// Stops a program of plain SQLite in the middle of `change`: with a cache of
// one page SQLite writes changed pages into the file itself before the commit,
// keeping the old ones in its journal, so the file is left half-changed beside
// a journal that must be played back before it is read.
void StopWriterHalfWay(const QString& file, const QString& change) {
  SqliteClient writer(file);
  ASSERT_TRUE(writer.open()) << writer.reply().toStdString();
  ASSERT_EQ(writer.Send("PRAGMA cache_size=1"), "ok");
  ASSERT_EQ(writer.Send("BEGIN"), "ok");
  ASSERT_EQ(writer.Send(change), "ok");
  writer.Kill();
  ASSERT_TRUE(QFileInfo::exists(file + "-journal"));
  ASSERT_TRUE(ReadAll(file).contains("half-way")) << "the change did not reach the file";
}

class StoppedWriterTest : public OpeningTest {
 protected:
  void SetUp() override {
    OpeningTest::SetUp();
    auto db = MakeRooms();
    auto rs = db->OpenTable("Rooms");
    dao::BeginTrans();
    for (int i = 0; i < 2000; ++i) AddRoom(*rs, QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0')), "before", i % 7);
    dao::CommitTrans();
    db->Close();
  }
  QString File() const { return Path("ZNT_TEST.MDB"); }
};

// A read-only open plays the journal back first and reads the file as it was
// before the change.
TEST_F(StoppedWriterTest, AReadOnlyOpenUndoesTheHalfDoneChange) {
  struct Case {
    const char* name;
    const char* change;
  };
  const Case cases[] = {
      {"changing every row", "UPDATE \"Rooms\" SET \"Name\" = 'half-way'"},
      {"adding rows",
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
       " INSERT INTO \"Rooms\" (\"Room\", \"Name\") SELECT printf('N%04d', i), 'half-way' FROM n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StopWriterHalfWay(File(), c.change);
    if (HasFatalFailure()) return;

    auto db = dao::OpenDatabase(File(), false, true);
    auto rs = db->OpenTable("Rooms");
    EXPECT_EQ(rs->RecordCount(), 2000);
    rs->SetIndex("Name");
    rs->Seek("=", {"half-way"});
    EXPECT_TRUE(rs->NoMatch());
    rs->SetIndex("PrimaryKey");
    rs->Seek("=", {"R0001"});
    EXPECT_EQ(rs->Get("Name").toString(), "before");
    db->Close();
    EXPECT_FALSE(QFileInfo::exists(File() + "-journal"));
  }
}

// A hold taken to copy the file's bytes undoes the half-done change first, so
// the bytes it guards are the file as it was before the change.
TEST_F(StoppedWriterTest, AHoldOnTheFileUndoesTheHalfDoneChange) {
  StopWriterHalfWay(File(), "UPDATE \"Rooms\" SET \"Name\" = 'half-way'");
  if (HasFatalFailure()) return;
  {
    auto hold = dao::HoldDatabaseFile(File());
    EXPECT_FALSE(QFileInfo::exists(File() + "-journal"));
    EXPECT_FALSE(ReadAll(File()).contains("half-way"));
  }
  auto db = dao::OpenDatabase(File(), false, true);
  EXPECT_EQ(db->OpenTable("Rooms")->RecordCount(), 2000);
}

// When this user may not write the file, the journal cannot be played back:
// the file is reported in use, never as something that is no database.
TEST_F(StoppedWriterTest, AJournalThatCannotBeUndoneLeavesTheFileInUse) {
  StopWriterHalfWay(File(), "UPDATE \"Rooms\" SET \"Name\" = 'half-way'");
  if (HasFatalFailure()) return;
  SetMode(File(), 0444);
  {
    testsupport::PermissionsBind bind;
    ASSERT_TRUE(bind.ok()) << bind.error().toStdString();
    const auto [number, text] = FailureOf([&] { dao::OpenDatabase(File(), false, true); });
    EXPECT_EQ(number, dao::ErrFileInUse);
    EXPECT_TRUE(text.contains(File())) << text.toStdString();
    EXPECT_EQ(ErrorOf([&] { dao::OpenDatabase(File()); }), dao::ErrCannotOpenFile);
  }
  EXPECT_TRUE(QFileInfo::exists(File() + "-journal"));
  // Once it may be written, the next open puts it right.
  SetMode(File(), 0644);
  auto db = dao::OpenDatabase(File(), false, true);
  auto rs = db->OpenTable("Rooms");
  rs->SetIndex("PrimaryKey");
  rs->Seek("=", {"R0001"});
  EXPECT_EQ(rs->Get("Name").toString(), "before");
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
