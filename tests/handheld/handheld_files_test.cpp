// The common form of the handheld table files: opening one by its name,
// emptying it (or stopping the program when it cannot be emptied) and handing
// it to the synchronisation control.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fixtures/program_folder.h"
#include "handheld/handheld_files.h"
#include "lib/handheld_files.h"
#include "platform/files/files.h"
#include "platform/sync/sync.h"
#include "program/main_state.h"
#include "support/znt_test.h"

namespace {

class HandheldFileTest : public testsupport::ZntTest {
 protected:
  void SetUp() override {
    testsupport::ZntTest::SetUp();
    program::ProgramFolder = ProgramFolder();
    program::PalmCreatorId = QStringLiteral("TVL2");
    fixtures::CopyHandheldFiles(ProgramFolder());
  }
  QString Path(const QString& file) const { return ProgramFolder() + QStringLiteral("Palm Pilot/") + file; }
  // Adds rooms to a handheld file of "Palm Pilot/" by its name, or to the
  // file at a full path.
  void AddRooms(const QString& file, int count) {
    auto db = dao::OpenDatabase(file.contains('/') ? file : Path(file));
    auto rs = db->OpenTable("SFTable");
    for (int i = 0; i < count; ++i) {
      rs->AddNew();
      rs->Set("ROOMNUM", QString::number(100 + i));
      rs->Update();
    }
    db->Close();
  }
  static QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  long long Rows(const QString& file) {
    auto db = dao::OpenDatabase(Path(file), false, true);
    const long long count = db->OpenTable("SFTable")->RecordCount();
    db->Close();
    return count;
  }
};

TEST_F(HandheldFileTest, AnEmptyFileIsEmptiedWithoutAMessage) {
  handheld::HandheldTable table(handheld::KxRoomsFile);
  ASSERT_TRUE(table.IsOpen());
  handheld::ClearHandheldTable(table);
  EXPECT_EQ(table.Cursor()->RecordCount(), 0);
  table.Close();
  EXPECT_TRUE(Ui().MessageBoxes().empty());
}

TEST_F(HandheldFileTest, AFileWithRowsIsEmptiedWhateverTheCaseOfItsName) {
  ASSERT_TRUE(QFile::rename(Path("KX_ROOMS.MDB"), Path("kx_rooms.mdb")));
  AddRooms("kx_rooms.mdb", 3);
  handheld::HandheldTable table(handheld::KxRoomsFile);
  ASSERT_TRUE(table.IsOpen());
  EXPECT_EQ(table.Path(), Path("KX_ROOMS.MDB"));
  handheld::ClearHandheldTable(table);
  table.Close();
  EXPECT_EQ(Rows("kx_rooms.mdb"), 0);
  EXPECT_TRUE(Ui().MessageBoxes().empty());
}

// The file is written whole, through a copy renamed over its name: a link
// planted at the name is replaced and what it points at is never written;
// a file of its own keeps its permissions. A table closed writes the file;
// one dropped without its close (the work stopped half-way) leaves it as it
// was. Nothing of the copy stays beside it.
TEST_F(HandheldFileTest, TheFileIsReplacedWholeAndNeverWrittenThroughALink) {
  struct Case {
    const char* name;
    bool link;    // a link at the name to a handheld file elsewhere
    bool closed;  // closed, else dropped without its close
  };
  const Case cases[] = {
      {"a link at the name, closed", true, true},
      {"a link at the name, dropped", true, false},
      {"the file itself, closed", false, true},
      {"the file itself, dropped", false, false},
  };
  const QString elsewhere = DataFolder() + "KX_ROOMS.MDB";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(Path("KX_ROOMS.MDB"));
    QFile::remove(elsewhere);
    fixtures::CopyHandheldFiles(ProgramFolder());
    if (c.link) {
      ASSERT_TRUE(QFile::copy(Path("KX_ROOMS.MDB"), elsewhere));
      AddRooms(elsewhere, 2);
      ASSERT_TRUE(QFile::remove(Path("KX_ROOMS.MDB")));
      ASSERT_TRUE(QFile::link(elsewhere, Path("KX_ROOMS.MDB")));
    } else {
      AddRooms(Path("KX_ROOMS.MDB"), 2);
      ASSERT_EQ(::chmod(QFile::encodeName(Path("KX_ROOMS.MDB")).constData(), 0640), 0);
    }
    const QByteArray pointedAt = c.link ? ReadAll(elsewhere) : QByteArray();
    {
      handheld::HandheldTable table(handheld::KxRoomsFile);
      ASSERT_TRUE(table.IsOpen());
      handheld::ClearHandheldTable(table);
      dao::Recordset& rs = *table.Cursor();
      rs.AddNew();
      rs.Set("ROOMNUM", QStringLiteral("999"));
      rs.Update();
      if (c.closed) {
        EXPECT_TRUE(table.Close());
      }
    }
    if (c.link) {
      EXPECT_EQ(ReadAll(elsewhere), pointedAt);
    }
    EXPECT_EQ(QFileInfo(Path("KX_ROOMS.MDB")).isSymLink(), c.link && !c.closed);
    EXPECT_EQ(Rows("KX_ROOMS.MDB"), c.closed ? 1 : 2);
    if (!c.link) {
      struct stat st;
      ASSERT_EQ(::lstat(QFile::encodeName(Path("KX_ROOMS.MDB")).constData(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0640u);
    }
    EXPECT_TRUE(QDir(ProgramFolder() + "Palm Pilot/").entryList({".~*"}, QDir::Files | QDir::Hidden).isEmpty());
  }
  EXPECT_TRUE(Ui().MessageBoxes().empty());
}

// A send killed while it wrote a file leaves its copy (and the engine's
// journal beside it); the next send's open of that file removes them, but
// never the copy of a send that is still writing.
TEST_F(HandheldFileTest, TheNextOpenRemovesTheCopiesOfAKilledSendButNotOfOneGoingOn) {
  const QString folder = ProgramFolder() + "Palm Pilot/";
  auto copies = [&] { return QDir(folder).entryList({".~*"}, QDir::Files | QDir::Hidden, QDir::Name); };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Killed half-way: the copy is written to and never closed.
    handheld::HandheldTable table(handheld::KxRoomsFile);
    ::_exit(table.IsOpen() && table.Clear() && table.Cursor() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const QStringList left = copies();
  ASSERT_EQ(left.size(), 2) << left.join(' ').toStdString();  // the copy and its journal
  for (const QString& name : left) EXPECT_TRUE(name.startsWith(".~KX_ROOMS.MDB.")) << name.toStdString();

  handheld::HandheldTable going(handheld::KxRoomsFile);
  ASSERT_TRUE(going.IsOpen());
  const QStringList goingCopies = copies();
  // The killed send's copy and journal are gone; the one left is this open's.
  ASSERT_EQ(goingCopies.size(), 1) << goingCopies.join(' ').toStdString();
  EXPECT_FALSE(goingCopies.first().endsWith("-journal"));
  {
    // Another send opens the same file while the first still writes it.
    handheld::HandheldTable other(handheld::KxRoomsFile);
    ASSERT_TRUE(other.IsOpen());
    EXPECT_TRUE(copies().contains(goingCopies.first()));
    EXPECT_TRUE(other.Close());
  }
  ASSERT_TRUE(going.Clear());
  EXPECT_TRUE(going.Close());
  EXPECT_TRUE(copies().isEmpty());
}

enum class Unusable { Missing, NoTable, HeldExclusively, LinkAtLockFile };

struct UnusableCase {
  const char* name;
  Unusable how;
  // The end of the message after the path: the advice to close the table
  // where another program holds the file, else ": " and the engine's reason
  // (%1 the file's path).
  const char* ending;
};

class UnusableFileTest : public HandheldFileTest, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableFileTest, StopsTheProgramNamingTheFullPath) {
  QProcess holder;
  switch (GetParam().how) {
    case Unusable::Missing:
      ASSERT_TRUE(QFile::remove(Path("KX_ROOMS.MDB")));
      break;
    case Unusable::NoTable: {
      ASSERT_TRUE(QFile::remove(Path("KX_ROOMS.MDB")));
      dao::CreateDatabase(Path("KX_ROOMS.MDB"))->Close();
      break;
    }
    case Unusable::HeldExclusively:
      AddRooms("KX_ROOMS.MDB", 2);
      holder.start(QStringLiteral(ZNT_TEST_HELPER_DIR) + "/dao_holder", {Path("KX_ROOMS.MDB"), "exclusive"});
      ASSERT_TRUE(holder.waitForStarted());
      ASSERT_TRUE(holder.waitForReadyRead(30000));
      ASSERT_EQ(holder.readLine().trimmed(), QByteArray("open"));
      break;
    case Unusable::LinkAtLockFile:
      AddRooms("KX_ROOMS.MDB", 2);
      QFile::remove(dao::LockFilePath(Path("KX_ROOMS.MDB")));
      ASSERT_TRUE(QFile::link(DataFolder() + "elsewhere", dao::LockFilePath(Path("KX_ROOMS.MDB"))));
      break;
  }
  ui::SetMousePointer(ui::Pointer::Hourglass);
  handheld::HandheldTable table(handheld::KxRoomsFile);
  EXPECT_FALSE(table.IsOpen());
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT CONTINUE");
  EXPECT_THROW(handheld::ClearHandheldTable(table), ui::ProgramEnded);
  const testsupport::UiCall box = Ui().Last(testsupport::UiCallKind::MsgBox);
  const QString path = ProgramFolder() + "Palm Pilot/KX_ROOMS.MDB";
  EXPECT_EQ(box.text.toStdString(),
            ("Cannot clear data in table " + path + QString::fromUtf8(GetParam().ending).arg(path)).toStdString());
  EXPECT_EQ(box.icon, ui::Icon::Warning);
  EXPECT_EQ(box.buttons, ui::Buttons::OK);
  EXPECT_EQ(ui::MousePointer(), ui::Pointer::Default);
  EXPECT_FALSE(dao::InTransaction());

  if (GetParam().how != Unusable::Missing && GetParam().how != Unusable::NoTable) {
    if (GetParam().how == Unusable::HeldExclusively) {
      holder.write("quit\n");
      holder.closeWriteChannel();
      ASSERT_TRUE(holder.waitForFinished(30000));
    }
    QFile::remove(dao::LockFilePath(Path("KX_ROOMS.MDB")));
    EXPECT_EQ(Rows("KX_ROOMS.MDB"), 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusableFileTest,
                         ::testing::Values(UnusableCase{"missing", Unusable::Missing, ": The file %1 was not found."},
                                           UnusableCase{"withoutItsTable", Unusable::NoTable,
                                                        ": The table 'SFTable' does not exist in %1."},
                                           UnusableCase{"linkAtItsLockFile", Unusable::LinkAtLockFile,
                                                        ": The lock file %1.lck is a symbolic link, so the database "
                                                        "cannot be opened."},
                                           UnusableCase{"heldExclusivelyByAnotherProgram", Unusable::HeldExclusively,
                                                        ".  Please make sure the table is not open and try again, or "
                                                        "restart your system."}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HandheldFileTest, QueueingHandsTheFilesPathToTheControlForItsUser) {
  ASSERT_TRUE(QFile::rename(Path("KX_BLDG.MDB"), Path("Kx_Bldg.mdb")));
  handsync::Control control(ProgramFolder());
  control.SetTargetUser("DEMO");
  EXPECT_TRUE(handheld::QueueHandheldFile(control, handheld::KxBldgFile));
  EXPECT_TRUE(handheld::QueueHandheldFile(control, handheld::KxRoomsFile));
  EXPECT_TRUE(handheld::QueueHandheldFile(control, handheld::KxBldgFile));
  const std::vector<handsync::QueuedFile> held = {
      {"DEMO", handsync::Direction::Install, Path("Kx_Bldg.mdb")},
      {"DEMO", handsync::Direction::Install, Path("KX_ROOMS.MDB")},
  };
  EXPECT_EQ(control.HeldFiles(), held);
  EXPECT_EQ(program::PalmCreatorId, QStringLiteral("TVL2"));

  handsync::Control anyone(ProgramFolder());
  EXPECT_FALSE(handheld::QueueHandheldFile(anyone, handheld::KxBldgFile));
}

}  // namespace
