// The lock file beside a database: on a disk that is full, and for a file
// reached through a symbolic link.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dao_fixture.h"
#include "support/small_file_system.h"

namespace {

using namespace dao_test;

using testsupport::SmallFileSystem;

// On a full disk a lock file gets no room for its counter. The open must then
// go on without the shared counter (or refuse with the layer's error): before,
// the counter's page was mapped over a hole, and the first touch killed the
// process with SIGBUS. The database is held by a child process, so a death
// there shows as a lost answer.
TEST(LockFileOnAFullDisk, TheOpenAndAWriteEndInAnAnswerNeverInADeath) {
  struct Case {
    const char* name;
    bool holeLockFile;  // a lock file of eight bytes with no block behind them
    const char* mode;
  };
  const Case cases[] = {
      {"no lock file yet", false, "shared"},
      {"no lock file yet, exclusive", false, "exclusive"},
      {"a lock file that is a hole", true, "shared"},
      {"a lock file that is a hole, read-only", true, "readonly"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmallFileSystem disk(256);
    ASSERT_TRUE(disk.ready()) << disk.why();
    const QString db = disk.Path(QStringLiteral("ZNT_FULL.MDB"));
    {
      auto made = dao::CreateDatabase(db);
      TableDef t;
      t.name = QStringLiteral("Rooms");
      t.fields = {Field("Room", FieldType::Text, 10)};
      made->CreateTable(t);
      made->Close();
    }
    const QString lock = db + QStringLiteral(".lck");
    ASSERT_TRUE(QFile::remove(lock));
    if (c.holeLockFile) {
      const int fd = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::ftruncate(fd, 8), 0);
      ::close(fd);
    }
    ASSERT_TRUE(disk.Fill());

    Holder child(db, QString::fromLatin1(c.mode));
    ASSERT_TRUE(child.started());
    EXPECT_TRUE(child.open() || child.reply().startsWith(QLatin1String("error "))) << child.reply().toStdString();
    if (child.open()) {
      // A commit that needs no room counts itself in the lock file; a row
      // may fail for want of room. Each must answer.
      for (const QStringList& command :
           {QStringList{"begin"}, QStringList{"commit"}, QStringList{"insert", "Rooms", "Room", "A1"}}) {
        const QString answer = child.Command(command);
        EXPECT_TRUE(answer == QLatin1String("ok") || answer.startsWith(QLatin1String("error ")))
            << command.join(' ').toStdString() << ": " << answer.toStdString();
      }
    }
  }
}

// Where there is room, the counter's bytes get their blocks before they are
// mapped: a lock file made by the open, or one left as a hole, is backed.
TEST(LockFileOnAFullDisk, TheCounterOfAWritableOpenHasItsPlaceOnDisk) {
  SmallFileSystem disk(256);
  ASSERT_TRUE(disk.ready()) << disk.why();
  const QString db = disk.Path(QStringLiteral("ZNT_ROOM.MDB"));
  dao::CreateDatabase(db)->Close();
  const QString lock = db + QStringLiteral(".lck");
  for (const bool hole : {false, true}) {
    SCOPED_TRACE(hole ? "a hole left before" : "made by the open");
    ASSERT_TRUE(QFile::remove(lock));
    if (hole) {
      const int fd = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::ftruncate(fd, 8), 0);
      ::close(fd);
    }
    auto opened = dao::OpenDatabase(db);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(lock).constData(), &st), 0);
    EXPECT_EQ(st.st_size, 8);
    EXPECT_GT(st.st_blocks, 0);
    opened->Close();
  }
}

// A building opened through a link takes the lock of the file the link leads
// to: an exclusive open by the file's own name (a forced update) is refused
// while it is held, and no lock file is left beside the link.
class LockThroughALinkTest : public DaoTest {};

TEST_F(LockThroughALinkTest, EveryNameOfOneFileTakesItsOneLock) {
  struct Case {
    const char* name;
    bool folderLink;  // the link is a folder on the way, not the file
  };
  const Case cases[] = {{"a link to the file", false}, {"a link to its folder", true}};
  ASSERT_TRUE(QDir().mkpath(Path("real")));
  MakeRooms("real/ZNT_X.MDB")->Close();
  const QString real = Path("real/ZNT_X.MDB");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = Path(c.folderLink ? "linked" : "a");
    if (c.folderLink) {
      ASSERT_EQ(::symlink(QFile::encodeName(Path("real")).constData(), QFile::encodeName(folder).constData()), 0);
    } else {
      ASSERT_TRUE(QDir().mkpath(folder));
      ASSERT_EQ(::symlink(QFile::encodeName(real).constData(), QFile::encodeName(folder + "/ZNT_X.MDB").constData()), 0);
    }
    const QString link = folder + "/ZNT_X.MDB";
    EXPECT_EQ(dao::LockFilePath(link), dao::LockFilePath(real));
    {
      auto building = dao::OpenDatabase(link);
      EXPECT_EQ(ErrorOf([&] { dao::OpenDatabase(real, true); }), dao::ErrFileInUse);
      building->Close();
    }
    {
      auto byName = dao::OpenDatabase(real);
      EXPECT_EQ(ErrorOf([&] { dao::OpenDatabase(link, true); }), dao::ErrFileInUse);
      byName->Close();
    }
    if (!c.folderLink) {
      EXPECT_FALSE(QFile::exists(link + ".lck"));
    }
    EXPECT_TRUE(QFile::exists(real + ".lck"));
    dao::OpenDatabase(real, true)->Close();  // let go: the exclusive open is granted again
  }
}

}  // namespace
