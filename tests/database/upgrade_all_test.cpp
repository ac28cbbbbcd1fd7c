// The update of every database of the data folder, and its menu command.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QProcess>

#include <memory>

#include <sys/stat.h>

#include "database/building_db.h"
#include "database/update_commands.h"
#include "database/update_status.h"
#include "database/upgrade.h"
#include "lib/template_builder.h"
#include "platform/dao/dao.h"
#include "program/main_state.h"
#include "support/file_permissions.h"
#include "support/small_file_system.h"
#include "support/znt_test.h"

namespace {

using database::UpgradeResult;

// Closes the database before returning, so a later update in the same test does not find the file
// in use. A table without a row gives an empty string, which then fails the comparison with a
// version instead of indexing an empty result.
QString VersionOf(const QString& path) {
  auto db = dao::OpenDatabase(path);
  auto rows = db->OpenQuery(QStringLiteral("SELECT [Version] FROM [adbInfo]")).rows;
  db->Close();
  return rows.empty() ? QString() : rows[0][0].toString();
}

// Another process holding a database open.
class Holder {
 public:
  // Blocks until the helper has printed "open", so the file is already held when the constructor
  // returns. Each of the two waits may take ten seconds. A helper that does not start, stays
  // silent or prints something else leaves open_ false, so a test must check open() before relying
  // on the hold.
  explicit Holder(const QString& path) {
    proc_.setProgram(QStringLiteral(ZNT_TEST_HELPER_DIR "/dao_holder"));
    proc_.setArguments({path, QStringLiteral("shared")});
    proc_.start();
    open_ = proc_.waitForStarted(10000) && proc_.waitForReadyRead(10000) && proc_.readLine().trimmed() == "open";
  }
  ~Holder() {
    // Asks the helper to quit and waits for its exit, so that the hold has ended before the next
    // pass of a loop deletes and rebuilds the same files.
    proc_.write("quit\n");
    proc_.closeWriteChannel();
    proc_.waitForFinished(10000);
  }
  bool open() const { return open_; }

 private:
  QProcess proc_;
  bool open_ = false;
};

class UpdateAllTest : public testsupport::ZntTest {
 protected:
  void SetUp() override {
    ZntTest::SetUp();
    program::UpdateAdministrator = program::FlagOn;
    // One step above the 1.6.1 that Older() writes, so those files count as outdated.
    program::RequiredDatabaseVersion = QStringLiteral("1.6.2");
    program::ProgramFolder = ProgramFolder();
    program::DataFolder = DataFolder();
    // The progress window names each file while the run goes on.
    Ui().SetDoEventsHook([this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* status = qobject_cast<database::UpdateStatus*>(w);
        // A name is noted only when it differs from the last one, because events may be processed
        // many times during one file. Three events during znt_a.mdb and one during znt_b.mdb give
        // just two entries. A hidden window adds nothing.
        if (status && status->isVisible() &&
            (shown_.isEmpty() || shown_.last() != status->Label_databaseupdate->text()))
          shown_ << status->Label_databaseupdate->text();
      }
    });
  }
  void TearDown() override {
    // A run reopens the current database when it ends. It is closed here, ahead of the base
    // teardown, also for tests that stopped early at a failed assertion.
    database::CloseBuildingDatabase();
    ZntTest::TearDown();
  }

  QString Older(const QString& name) {
    const QString path = DataFolder() + name;
    tools::WriteOlderTemplate(path, QStringLiteral("1.6.1"));
    return path;
  }
  // Every step and the stamp: a file the open routine takes.
  QString UpToDate(const QString& name) {
    const QString path = Older(name);
    // The forced depth is used, and Changed is expected because the file starts at 1.6.1. This
    // needs the administrator flag to be on, so a test that turns it off has to do so after making
    // its files.
    EXPECT_EQ(database::UpgradeDatabase(path, true), UpgradeResult::Changed);
    return path;
  }
  // The current database, up to date, that the run closes and reopens.
  void MakeCurrent() {
    UpToDate(QStringLiteral("ZNT_CUR.MDB"));
    // Holds the bare file name. The run joins it to the data folder, as the check of
    // OpenDatabasePath in the first test shows.
    program::CurrentDatabaseFile = QStringLiteral("ZNT_CUR.MDB");
  }

  // File names in the order the progress window showed them, filled by the hook set in SetUp.
  QStringList shown_;
};

TEST_F(UpdateAllTest, TwoOutdatedBuildingsAndTheTemplateAreCounted) {
  Older(QStringLiteral("ZNT_A.MDB"));
  Older(QStringLiteral("znt_b.mdb"));
  Older(QStringLiteral("ZNTORIG.MDB"));
  MakeCurrent();
  // The answer is lined up before the run, since the box appears while UpdateAllDatabases is still
  // working.
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("UPDATE COMPLETE"));

  database::UpdateAllDatabases(false);

  // The three files at 1.6.1 count. The current database was brought up to date by MakeCurrent, so
  // it is visited without adding to the number.
  EXPECT_EQ(database::UpdatedDatabaseCount, 3);
  const auto box = Ui().Last(testsupport::UiCallKind::MsgBox);
  EXPECT_EQ(box.text, QStringLiteral("3 database(s) in ") + DataFolder() + QStringLiteral("have been updated."));
  EXPECT_EQ(box.icon, ui::Icon::Information);
  // The window shows names in lower case whatever the spelling on disk. The order is fixed too:
  // the buildings by name, the current one among them, and the template last.
  EXPECT_EQ(shown_, (QStringList{"znt_a.mdb", "znt_b.mdb", "znt_cur.mdb", "zntorig.mdb"}));
  for (const char* name : {"ZNT_A.MDB", "znt_b.mdb", "ZNTORIG.MDB"})
    EXPECT_EQ(VersionOf(DataFolder() + QLatin1String(name)), QStringLiteral("1.6.2")) << name;
  // The current database is open again and the window is gone.
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());
  EXPECT_EQ(database::OpenDatabasePath, DataFolder() + QStringLiteral("ZNT_CUR.MDB"));
  // The window object may still exist among the top-level widgets, so the check is that none of
  // that type is visible.
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(qobject_cast<database::UpdateStatus*>(w) && w->isVisible());
  EXPECT_EQ(Ui().MousePointer(), ui::Pointer::Default);
}

TEST_F(UpdateAllTest, UpToDateFolderWithoutTemplateSaysSo) {
  UpToDate(QStringLiteral("ZNT_A.MDB"));
  UpToDate(QStringLiteral("ZNT_B.MDB"));
  MakeCurrent();
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("UP TO DATE"));

  database::UpdateAllDatabases(false);

  EXPECT_EQ(database::UpdatedDatabaseCount, 0);
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).text,
            QStringLiteral("All databases in ") + DataFolder() + QStringLiteral(" are up to date."));
  // The template's name is still shown although this test made no ZNTORIG.MDB, and its absence
  // changes neither the count nor the message.
  EXPECT_EQ(shown_, (QStringList{"znt_a.mdb", "znt_b.mdb", "znt_cur.mdb", "zntorig.mdb"}));
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());
}

// Files that are left out are named, and an otherwise empty run is not called
// up to date.
TEST_F(UpdateAllTest, FilesLeftOutAreNamed) {
  struct Case {
    const char* name;
    bool otherOutdated;  // ZNT_C.MDB outdated (else up to date)
    int count;
    const char* title;
    const char* start;
  };
  const Case cases[] = {
      {"SomeUpdated", true, 1, "UPDATE COMPLETE", "1 database(s) in %1have been updated."},
      {"NoneUpdated", false, 0, "UPDATE INCOMPLETE", "No database in %1 was updated."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous pass left, lock files included, so that the count and the lists of
    // names depend only on this pass.
    for (const QString& f : QDir(DataFolder()).entryList(QDir::Files)) QFile::remove(DataFolder() + f);
    UpToDate(QStringLiteral("ZNT_A.MDB"));
    // Left at 1.6.1 on purpose: it would be updated if nobody held it, so its unchanged version
    // later shows that the hold was respected.
    const QString held = Older(QStringLiteral("ZNT_B.MDB"));
    if (c.otherOutdated)
      Older(QStringLiteral("ZNT_C.MDB"));
    else
      UpToDate(QStringLiteral("ZNT_C.MDB"));
    QFile junk(DataFolder() + QStringLiteral("ZNT_JUNK.MDB"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("text");
    junk.close();
    MakeCurrent();

    // Started after the files are written and kept until the end of the pass, so the hold covers
    // the whole run.
    Holder holder(held);
    ASSERT_TRUE(holder.open());
    Ui().ExpectMsgBox(ui::Answer::OK, QString::fromLatin1(c.title));
    database::UpdateAllDatabases(false);

    // With ZNT_C.MDB outdated the count is 1. ZNT_A.MDB and the current file need nothing,
    // ZNT_B.MDB is held and ZNT_JUNK.MDB is no database. With ZNT_C.MDB up to date the count is 0,
    // and the files left out change the title to "UPDATE INCOMPLETE".
    EXPECT_EQ(database::UpdatedDatabaseCount, c.count);
    EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).text,
              QString::fromLatin1(c.start).arg(DataFolder()) +
                  QStringLiteral("  Not updated because they are in use: ZNT_B.MDB.  Not DA Vedir databases: "
                                 "ZNT_JUNK.MDB."));
    // Read while the helper still runs: a shared hold stops the update but not an ordinary open.
    EXPECT_EQ(VersionOf(held), QStringLiteral("1.6.1"));
    // The run reopened ZNT_CUR.MDB, which the next pass deletes, so it has to be closed before the
    // loop goes round.
    database::CloseBuildingDatabase();
  }
}

// A building this user may not write is named for that, with the engine's
// cause, and the run is not called up to date; a file that is no building is
// looked at without a lock file being left beside it.
TEST_F(UpdateAllTest, FilesThatCannotBeWrittenAreNamedAndOtherFilesGetNoLockFile) {
  const QString readOnly = Older(QStringLiteral("ZNT_RO.MDB"));
  ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
  QFile notes(DataFolder() + QStringLiteral("ZNT_NOTES.MDB"));
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.write("notes, not a database\r\n");
  notes.close();
  MakeCurrent();
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("UPDATE INCOMPLETE"));
  {
    // The run has to happen while this object lives, and the block ends it before the version is
    // read below.
    testsupport::PermissionsBind bind;
    ASSERT_TRUE(bind.ok()) << bind.error().toStdString();
    database::UpdateAllDatabases(false);
  }
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).text,
            QStringLiteral("No database in ") + DataFolder() +
                QStringLiteral(" was updated.  Not updated because they cannot be written: ZNT_RO.MDB (The file ") +
                readOnly +
                QStringLiteral(" cannot be opened for changes (no permission to write it)).  Not DA Vedir databases: "
                               "ZNT_NOTES.MDB."));
  EXPECT_EQ(VersionOf(readOnly), QStringLiteral("1.6.1"));
  EXPECT_FALSE(QFile::exists(DataFolder() + QStringLiteral("ZNT_NOTES.MDB.lck")));
}

// A file whose update a nearly full disk stopped keeps its version and is
// named with the engine's cause, not counted as updated or up to date.
TEST_F(UpdateAllTest, AFileWhoseUpdateTheDiskCouldNotTakeIsNamedWithTheCause) {
  MakeCurrent();
  const QString older = Older(QStringLiteral("ZNT_OLD.MDB"));
  // Room in KB for both files, a second copy of the older one and 256 KB more. If both files were
  // 100 KB, this would be 300 + 256 = 556.
  testsupport::SmallFileSystem volume((QFileInfo(older).size() * 2 + QFileInfo(DataFolder() + "ZNT_CUR.MDB").size()) / 1024 + 256);
  ASSERT_TRUE(volume.ready()) << volume.why();
  for (const char* name : {"ZNT_OLD.MDB", "ZNT_CUR.MDB"}) {
    ASSERT_TRUE(QFile::copy(DataFolder() + name, volume.Path(name)));
    dao::OpenDatabase(volume.Path(name))->Close();  // the lock file holds its bytes
  }
  // From here the run works on the small volume, while DataFolder() still names the ordinary test
  // folder that holds the originals.
  program::DataFolder = volume.Folder();
  ASSERT_TRUE(volume.Fill(16));
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("UPDATE INCOMPLETE"));
  database::UpdateAllDatabases(false);
  const QString text = Ui().Last(testsupport::UiCallKind::MsgBox).text;
  EXPECT_TRUE(text.startsWith(QStringLiteral("No database in ") + volume.Folder() +
                              QStringLiteral(" was updated.  Not updated because they cannot be written: "
                                             "ZNT_OLD.MDB (")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(volume.EngineFullText())) << text.toStdString();
  // The volume object ends with this function, before TearDown runs, so the current database lying
  // on it is closed here. The filler then goes, so that reading the version is not short of space.
  database::CloseBuildingDatabase();
  volume.Empty();
  EXPECT_EQ(VersionOf(volume.Path("ZNT_OLD.MDB")), QStringLiteral("1.6.1"));
}

TEST_F(UpdateAllTest, MenuCommandAsksFirst) {
  const QString path = Older(QStringLiteral("ZNT_A.MDB"));
  MakeCurrent();

  Ui().ExpectMsgBox(ui::Answer::No, QStringLiteral("PERFORM UPDATE?"));
  database::OPTUPDATEDB_Click();
  const auto question = Ui().Last(testsupport::UiCallKind::MsgBox);
  EXPECT_EQ(question.text, QStringLiteral("Would you like to update all databases in ") + DataFolder() +
                               QStringLiteral(" ?"));
  EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
  EXPECT_EQ(question.icon, ui::Icon::Question);
  EXPECT_EQ(question.defaultButton, ui::Answer::No);
  EXPECT_EQ(VersionOf(path), QStringLiteral("1.6.1"));
  // No name was shown, so after the answer No the run did not even begin to visit files.
  EXPECT_TRUE(shown_.isEmpty());

  // Two boxes are lined up this time, in the order they appear: the question, then the result of
  // the run.
  Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("PERFORM UPDATE?"));
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("UPDATE COMPLETE"));
  database::OPTUPDATEDB_Click();
  EXPECT_EQ(VersionOf(path), QStringLiteral("1.6.2"));
  EXPECT_EQ(database::UpdatedDatabaseCount, 1);
}

TEST_F(UpdateAllTest, WithoutAdministratorTheFirstFileEndsTheProgram) {
  const QString path = Older(QStringLiteral("ZNT_A.MDB"));
  // MakeCurrent is not used here, so the outdated file itself is the current database and the
  // first one to be refused.
  program::CurrentDatabaseFile = QStringLiteral("ZNT_A.MDB");
  program::UpdateAdministrator = program::FlagOff;
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT OPEN DATABASE"));
  EXPECT_THROW(database::UpdateAllDatabases(false), ui::ProgramEnded);
  // Only 40 characters are compared: the 13 of "The database " and the first 27 of the path.
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).text.left(40),
            (QStringLiteral("The database ") + path).left(40));
  EXPECT_EQ(VersionOf(path), QStringLiteral("1.6.1"));
}

TEST(UpdateStatusWindow, IsLaidOutOnBlackWithItsThreeLines) {
  database::UpdateStatus window;
  window.Label_databaseupdate->setText(QStringLiteral("znt_a.mdb"));
  window.show();
  const QImage image = window.grab().toImage();
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::black));
  EXPECT_EQ(window.Label1->text(), QStringLiteral("Updating database"));
  EXPECT_EQ(window.Label2->text(), QStringLiteral("Please wait"));
  // The three lines stand one below the other, each inside the window.
  const QRect r1 = window.Label1->geometry(), r2 = window.Label_databaseupdate->geometry(),
              r3 = window.Label2->geometry();
  // QRect::bottom() is the last row inside the rectangle, so a line from row 10 with height 20 has
  // bottom 29. The next line may then start at row 29 or lower, while a start at 28 fails. The
  // check below works the same way.
  EXPECT_LT(r1.bottom(), r2.top() + 1);
  EXPECT_LT(r2.bottom(), r3.top() + 1);
  EXPECT_TRUE(window.rect().contains(r3));
  EXPECT_EQ(window.Label_databaseupdate->palette().color(QPalette::WindowText), QColor(0xC0, 0xC0, 0x00));
}

}  // namespace
