// The zip backup of the current database: the archive's name, the two
// folders, the question, the failures and what the archive holds.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <zip.h>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <utility>

#include "database/backup.h"
#include "database/building_db.h"
#include "fixtures/backup_archive.h"
#include "fixtures/at_mark.h"
#include "fixtures/marked_child.h"
#include "fixtures/started_program.h"
#include "platform/dao/dao_fixture.h"
#include "platform/dao/dao.h"
#include "program/main_state.h"
#include "support/small_file_system.h"

namespace {

// ---- Names.

struct NameCase {
  const char* name;
  const char* customer;
  const char* building;
  bool beforeRecalculate;
  const char* expected;
};

class ArchiveNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ArchiveNameTest, KeepsOnlyLettersDigitsAndUnderscores) {
  const NameCase& c = GetParam();
  EXPECT_EQ(database::BackupArchiveName(QString::fromUtf8(c.customer), QString::fromUtf8(c.building),
                                        QDate(2010, 1, 20), QTime(14, 35, 7), c.beforeRecalculate),
            QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArchiveNameTest,
    ::testing::Values(
        NameCase{"Menu", "ACME Corp.", "Main St. 12", false, "KX_AUDIT_ACMECorp_MainSt12_20100120_0235PM.zip"},
        NameCase{"BeforeRecalculate", "ACME Corp.", "Main St. 12", true,
                 "KX_AUDIT_ACMECorp_MainSt12_20100120_143507_BEFORE_RECALCULATE.zip"},
        NameCase{"EmptyBuilding", "ACME", "", false, "KX_AUDIT_ACME__20100120_0235PM.zip"},
        NameCase{"Separators", "A/B\\C", "../up", false, "KX_AUDIT_ABC_up_20100120_0235PM.zip"},
        NameCase{"OtherCharacters", "Caf\xc3\xa9 *?", "<1>|\"2\"", false, "KX_AUDIT_Caf_12_20100120_0235PM.zip"},
        NameCase{"Trimmed", "  X  ", " Y ", false, "KX_AUDIT_X_Y_20100120_0235PM.zip"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The backup itself, on the started program with the sample building.

class BackupTest : public fixtures::StartedProgramTest {
 protected:
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    ASSERT_FALSE(Start().has_value());
    Ui().SetDateTime(QDateTime(QDate(2010, 1, 20), QTime(14, 35, 7)));
  }
  void SetNames(const QString& customer, const QString& building) {
    database::TblBuildingInfo->MoveFirst();
    database::TblBuildingInfo->Edit();
    database::TblBuildingInfo->Set(QStringLiteral("Customer Name"), customer);
    database::TblBuildingInfo->Set(QStringLiteral("Building Name"), building);
    database::TblBuildingInfo->Update();
  }
  QString ZipFolder() const { return DataFolder() + QStringLiteral("winzip/"); }
  QStringList Archives(const QString& folder) const {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
  }
  // The files of the folder but the backup's lock file and snapshot, which
  // lie beside the archive while the copy is made (its unfinished archive is
  // listed).
  QStringList ZipArchives(const QString& folder) const {
    QStringList names = Archives(folder);
    names.removeIf([](const QString& name) { return name.startsWith("KX_BACKUP_") && !name.contains(".PART"); });
    return names;
  }
  // Runs the backup; the exit code when the program ended.
  std::optional<int> Backup(bool* result = nullptr) {
    try {
      const bool written = database::BackupCurrentDatabase();
      if (result) *result = written;
    } catch (const ui::ProgramEnded& ended) {
      return ended.code();
    }
    return std::nullopt;
  }
  // Runs the backup before a recalculation where it is to fail: the message
  // it gave.
  QString FailingBackup() {
    program::FormMessage = "DONTASK";
    Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT CREATE ZIP");
    bool written = true;
    EXPECT_FALSE(Backup(&written).has_value());
    EXPECT_FALSE(written);
    return Ui().Last(testsupport::UiCallKind::MsgBox).text;
  }
  files::RecordingLauncher launcher_;
  files::ScopedLauncher useLauncher_{launcher_};
};

TEST_F(BackupTest, BeforeRecalculateAsksNothingAndLeavesTheDatabaseClosed) {
  SetNames("ACME Corp.", "Main St. 12");
  program::FormMessage = "DONTASK";
  bool written = false;
  ASSERT_FALSE(Backup(&written).has_value());
  EXPECT_TRUE(written);
  const QString name = "KX_AUDIT_ACMECorp_MainSt12_20100120_143507_BEFORE_RECALCULATE.zip";
  EXPECT_EQ(Archives(ZipFolder()), QStringList{name});
  EXPECT_EQ(Archives(ZipFolder() + "archive"), QStringList{name});
  EXPECT_TRUE(Ui().MessageBoxes().empty());
  EXPECT_TRUE(launcher_.calls.empty());
  EXPECT_FALSE(database::BuildingDatabaseIsOpen());
  EXPECT_EQ(program::FormMessage, "");
}

TEST_F(BackupTest, MenuBackupReplacesTheNewestArchiveKeepsTheCopiesAndEnds) {
  SetNames("ACME Corp.", "Main St. 12");
  QDir().mkpath(ZipFolder() + "archive");
  for (const QString& old : {ZipFolder() + "KX_AUDIT_OLD.zip", ZipFolder() + "archive/KX_AUDIT_OLD.zip"}) {
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  Ui().ExpectMsgBox(ui::Answer::Yes, "CREATE ZIP?");
  EXPECT_EQ(Backup(), std::optional<int>(0));

  const auto question = Ui().MessageBoxes().at(0);
  EXPECT_EQ(question.text, "Would you like to create a WinZip file of the current database " + DataFolder() +
                               "ZNT_SAMPLE.MDB?");
  EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
  EXPECT_EQ(question.icon, ui::Icon::Question);
  const QString name = "KX_AUDIT_ACMECorp_MainSt12_20100120_0235PM.zip";
  EXPECT_EQ(Archives(ZipFolder()), QStringList{name});
  EXPECT_EQ(Archives(ZipFolder() + "archive"), (QStringList{name, "KX_AUDIT_OLD.zip"}));
  ASSERT_EQ(launcher_.calls.size(), 1u);
  EXPECT_EQ(launcher_.calls[0].kind, files::RecordingLauncher::Call::OpenFolder);
  EXPECT_EQ(QDir(launcher_.calls[0].path).canonicalPath(), QDir(ZipFolder()).canonicalPath());
}

TEST_F(BackupTest, NoLeavesTheDatabaseOpenAndTheFoldersUntouched) {
  Ui().ExpectMsgBox(ui::Answer::No, "CREATE ZIP?");
  bool written = true;
  ASSERT_FALSE(Backup(&written).has_value());
  EXPECT_FALSE(written);
  EXPECT_FALSE(QFileInfo::exists(ZipFolder()));
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());
}

TEST_F(BackupTest, AnUnwritableFolderIsReportedAndTheProgramGoesOn) {
  // A file where the folder should be cannot hold the archive, whoever runs the test.
  {
    QFile blocker(DataFolder() + "winzip");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  SetNames("ACME", "Main");
  Ui().ExpectMsgBox(ui::Answer::Yes, "CREATE ZIP?");
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT CREATE ZIP");
  bool written = true;
  ASSERT_FALSE(Backup(&written).has_value());
  EXPECT_FALSE(written);
  const auto message = Ui().Last(testsupport::UiCallKind::MsgBox);
  EXPECT_EQ(message.icon, ui::Icon::Exclamation);
  EXPECT_TRUE(message.text.startsWith("The backup " + DataFolder() + "winzip/KX_AUDIT_ACME_Main_20100120_0235PM.zip" +
                                      " could not be written: "))
      << message.text.toStdString();
  EXPECT_TRUE(message.text.endsWith("."));
  EXPECT_TRUE(launcher_.calls.empty());
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());
}

TEST_F(BackupTest, ANameWithSeparatorsStaysInTheFolder) {
  SetNames("A/B", "../x");
  program::FormMessage = "DONTASK";
  ASSERT_FALSE(Backup().has_value());
  EXPECT_EQ(Archives(ZipFolder()), QStringList{"KX_AUDIT_AB_x_20100120_143507_BEFORE_RECALCULATE.zip"});
}

TEST_F(BackupTest, TheArchiveOpensWithUnzipAndHoldsADatabaseThatOpens) {
  SetNames("ACME", "Main");
  program::FormMessage = "DONTASK";
  ASSERT_FALSE(Backup().has_value());
  const QString archive = ZipFolder() + "KX_AUDIT_ACME_Main_20100120_143507_BEFORE_RECALCULATE.zip";
  const QString out = TempRoot() + "unzipped";
  QProcess unzip;
  unzip.start("unzip", {"-q", archive, "-d", out});
  ASSERT_TRUE(unzip.waitForFinished(60000));
  ASSERT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardError().toStdString();
  EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList{"ZNT_SAMPLE.MDB"});
  auto db = dao::OpenDatabase(out + "/ZNT_SAMPLE.MDB", false, true);
  auto info = db->OpenTable("Building Info");
  info->MoveFirst();
  EXPECT_EQ(info->Get("Customer Name").toString(), "ACME");
  EXPECT_EQ(info->Get("Building Name").toString(), "Main");
}

// The size of the one entry of `archive` as stored, after checking it is deflated.
qint64 StoredSize(const QString& archive) {
  zip_t* zip = zip_open(archive.toUtf8().constData(), ZIP_RDONLY, nullptr);
  if (!zip) return -1;
  zip_stat_t st;
  zip_stat_init(&st);
  const bool ok = zip_stat_index(zip, 0, 0, &st) == 0 && st.comp_method == ZIP_CM_DEFLATE;
  zip_close(zip);
  return ok ? static_cast<qint64>(st.comp_size) : -1;
}

// The file deflated by libzip itself at `level` (0: libzip's default).
QString PlainArchive(const QString& archive, const QString& file, int level) {
  zip_t* zip = zip_open(archive.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
  zip_source_t* source = zip_source_file(zip, file.toUtf8().constData(), 0, -1);
  const zip_int64_t index = zip_file_add(zip, "ZNT_SAMPLE.MDB", source, ZIP_FL_OVERWRITE);
  if (level > 0) zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, static_cast<zip_uint32_t>(level));
  zip_close(zip);
  return archive;
}

TEST_F(BackupTest, TheArchiveIsDeflatedAtTheFastestLevelWhileTheWindowsKeepPainting) {
  const QString file = DataFolder() + "ZNT_SAMPLE.MDB";
  const QString ours = TempRoot() + "ours.zip";
  database::WriteBackupArchive(ours, "ZNT_SAMPLE.MDB", file);
  EXPECT_GT(Ui().KeepPaintingCount(), 0);
  const qint64 fastest = StoredSize(PlainArchive(TempRoot() + "level1.zip", file, 1));
  const qint64 usual = StoredSize(PlainArchive(TempRoot() + "default.zip", file, 0));
  ASSERT_GT(fastest, 0);
  ASSERT_NE(fastest, usual);  // the building tells the levels apart
  EXPECT_EQ(StoredSize(ours), fastest);

  // The backup itself writes it so.
  const int painted = Ui().KeepPaintingCount();
  SetNames("ACME", "Main");
  program::FormMessage = "DONTASK";
  ASSERT_FALSE(Backup().has_value());
  EXPECT_GT(Ui().KeepPaintingCount(), painted);
  EXPECT_GT(StoredSize(ZipFolder() + "KX_AUDIT_ACME_Main_20100120_143507_BEFORE_RECALCULATE.zip"), 0);
}

TEST_F(BackupTest, TheWindowsKeepPaintingWhileTheDatabaseIsCopiedUnderTheBusyPointer) {
  // The copy is made before the archive is begun: the "winzip" folder holds
  // no file yet (the archive's writer makes its temporary file there).
  int whileCopying = 0;
  Ui().SetKeepPaintingHook([&](bool modalInput) {
    EXPECT_FALSE(modalInput);
    if (ZipArchives(ZipFolder()).isEmpty() && Ui().MousePointer() == ui::Pointer::Hourglass) ++whileCopying;
  });
  program::FormMessage = "DONTASK";
  ASSERT_FALSE(Backup().has_value());
  Ui().SetKeepPaintingHook({});
  EXPECT_GT(whileCopying, 0);
  EXPECT_EQ(Archives(ZipFolder()).size(), 1);
}

// ---- Another program that commits while the copy is made.

// A plain SQLite program on the building (sqlite_client) that runs one
// statement at a time and answers when it has committed.
class CommittingProgram : public dao_test::SqliteClient {
 public:
  using SqliteClient::SqliteClient;
  bool ok() const { return started() && open(); }
  QString Run(const QByteArray& sql) { return Send(QString::fromUtf8(sql)); }
};

TEST_F(BackupTest, ABackupFinishesWhileAnotherProgramCommitsBetweenEveryPart) {
  SetNames("ACME", "Main");
  CommittingProgram other(SamplePath());
  ASSERT_TRUE(other.ok());
  // Some hundreds of pages, so that the copy takes many parts.
  ASSERT_EQ(other.Run("CREATE TABLE Filler(Data BLOB); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                      "WHERE i < 500) INSERT INTO Filler SELECT randomblob(4000) FROM n"),
            "ok");
  // Each part of the copy is followed by a commit of the other program; a
  // copy that starts over after every commit would never end, and is stopped.
  int commits = 0;
  Ui().SetKeepPaintingHook([&](bool) {
    if (!ZipArchives(ZipFolder()).isEmpty() || Ui().MousePointer() != ui::Pointer::Hourglass) return;
    if (++commits > 200) throw std::runtime_error("the copy never ends");
    EXPECT_EQ(other.Run("INSERT INTO Filler VALUES (randomblob(100))"), "ok");
  });
  program::FormMessage = "DONTASK";
  bool written = false;
  ASSERT_FALSE(Backup(&written).has_value());
  Ui().SetKeepPaintingHook({});
  EXPECT_TRUE(written);
  EXPECT_GE(commits, 3);  // the copy did start over
  const QString name = "KX_AUDIT_ACME_Main_20100120_143507_BEFORE_RECALCULATE.zip";
  EXPECT_EQ(Archives(ZipFolder()), QStringList{name});
  EXPECT_EQ(Archives(ZipFolder() + "archive"), QStringList{name});
}

// The open descriptors of this process that name `path`.
int DescriptorsOn(const QString& path) {
  int count = 0;
  for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
    if (fd.symLinkTarget().startsWith(path)) ++count;
  }
  return count;
}

TEST_F(BackupTest, ACopyStoppedByItsProgressLeavesNoFileAndNoHandle) {
  database::CloseBuildingDatabase();
  const QString target = TempRoot() + "copy.mdb";
  {
    auto db = dao::OpenDatabase(SamplePath(), false, true);
    EXPECT_THROW(db->SnapshotTo(target, [] { throw std::runtime_error("stopped"); }), std::runtime_error);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(DescriptorsOn(target), 0);
    db->Close();
  }
}

// ---- What the backup deletes, and where it never deletes.

void Touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// "winzip" loses the older archives and what a cut-off backup left (the zip
// library's temporary file, the snapshot); every other file stays.
TEST_F(BackupTest, OnlyTheBackupsOwnFilesAreDeletedFromTheFolder) {
  SetNames("ACME", "Main");
  ASSERT_TRUE(QDir().mkpath(ZipFolder()));
  const QStringList others = {"notes.txt", "ZNT_OTHER.MDB", "report.zip"};
  for (const QString& name : others) Touch(ZipFolder() + name);
  // The shared names of an earlier build, written long ago; no lock tells
  // whether a fresh one is in use, so those stay.
  for (const char* name : {"KX_AUDIT_OLD.zip", "KX_AUDIT_OLD.zip.Ab12Cd", "KX_AUDIT_SNAPSHOT.MDB",
                              "KX_AUDIT_SNAPSHOT.MDB-journal", "KX_AUDIT_NEW.zip.Ef34Gh"}) {
    Touch(ZipFolder() + QString::fromLatin1(name));
    if (QString(name) == "KX_AUDIT_NEW.zip.Ef34Gh") continue;
    QFile f(ZipFolder() + QString::fromLatin1(name));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-2 * database::kSharedBackupLeftoverSeconds),
                              QFileDevice::FileModificationTime));
  }
  program::FormMessage = "DONTASK";
  bool written = false;
  ASSERT_FALSE(Backup(&written).has_value());
  EXPECT_TRUE(written);
  QStringList expected = others;
  expected << "KX_AUDIT_ACME_Main_20100120_143507_BEFORE_RECALCULATE.zip" << "KX_AUDIT_NEW.zip.Ef34Gh";
  expected.sort(Qt::CaseSensitive);
  QStringList found = Archives(ZipFolder());
  found.sort(Qt::CaseSensitive);
  EXPECT_EQ(found, expected);
}

// A link at "winzip" or "winzip/archive" is refused with a message that
// names it: nothing is deleted or written through it.
TEST_F(BackupTest, ALinkAtTheFoldersIsRefusedAndNothingIsDeletedThroughIt) {
  SetNames("ACME", "Main");
  for (const char* at : {"winzip", "winzip/archive"}) {
    SCOPED_TRACE(at);
    QDir(ZipFolder()).removeRecursively();
    const QString elsewhere = TempRoot() + "elsewhere/";
    QDir(elsewhere).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    Touch(elsewhere + "keep.txt");
    Touch(elsewhere + "KX_AUDIT_OTHER.zip");
    if (QString(at) == "winzip/archive") {
      ASSERT_TRUE(QDir().mkpath(ZipFolder()));
    }
    const QString link = DataFolder() + at;
    ASSERT_TRUE(QFile::link(QDir(elsewhere).absolutePath(), link));

    Ui().SetDateTime(QDateTime(QDate(2010, 1, 20), QTime(14, 35, 7)));
    // The message names the archive that could not be written.
    EXPECT_EQ(FailingBackup(), "The backup " + DataFolder() +
                                   "winzip/KX_AUDIT_ACME_Main_20100120_143507_BEFORE_RECALCULATE.zip could not be "
                                   "written: the folder " +
                                   link + "/ is a link, not a folder; please put a folder in its place.");
    EXPECT_EQ(Archives(elsewhere), (QStringList{"KX_AUDIT_OTHER.zip", "keep.txt"}));
    QFile::remove(link);
    ASSERT_FALSE(Start().has_value());
  }
}

// ---- A backup cut off after its snapshot.

TEST_F(BackupTest, ASnapshotLeftByAKilledBackupIsRemovedByTheNextOne) {
  database::CloseBuildingDatabase();
  const QString tmp = TempRoot() + "tmp/";
  ASSERT_TRUE(QDir().mkpath(tmp));
  {
    fixtures::MarkedChild child;
    qputenv("TMPDIR", QFile::encodeName(tmp));
    const bool marked = child.RunToMark("backup snapshot", {"backup", DataFolder(), "ZNT_SAMPLE.MDB"});
    qunsetenv("TMPDIR");
    ASSERT_TRUE(marked) << child.reply().toStdString();
    child.Kill();
  }
  // No file is left in the temporary folder; the snapshot lies in "winzip".
  QStringList left;
  for (QDirIterator it(tmp, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) left << it.next();
  EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
  EXPECT_EQ(QDir(ZipFolder()).entryList({"KX_BACKUP_*.MDB"}, QDir::Files).size(), 1)
      << Archives(ZipFolder()).join(' ').toStdString();

  ASSERT_FALSE(Start().has_value());
  Ui().SetDateTime(QDateTime(QDate(2010, 1, 20), QTime(14, 35, 7)));
  SetNames("ACME", "Main");
  program::FormMessage = "DONTASK";
  bool written = false;
  ASSERT_FALSE(Backup(&written).has_value());
  EXPECT_TRUE(written);
  EXPECT_EQ(Archives(ZipFolder()), QStringList{"KX_AUDIT_ACME_Main_20100120_143507_BEFORE_RECALCULATE.zip"})
      << Archives(ZipFolder()).join(' ').toStdString();
}

// ---- A damaged building, and one that another program holds.

// Spoils the page type of the root page of an index of "Prompts", which the
// backup's own reading does not touch.
void DamageAnIndexPage(const QString& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT rootpage, (SELECT page_size FROM pragma_page_size()) FROM sqlite_master "
                               "WHERE type = 'index' AND tbl_name = 'Prompts' LIMIT 1",
                               -1, &st, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  const qint64 page = sqlite3_column_int64(st, 0);
  const qint64 size = sqlite3_column_int64(st, 1);
  sqlite3_finalize(st);
  sqlite3_close(db);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.seek((page - 1) * size));
  ASSERT_EQ(file.write(QByteArray(1, '\x7f')), 1);
}

// What a backup tells a progress window: the four stages in order, the share
// done going forward to the whole, and its end before any message, also when
// a message follows (a damaged building) and when the program ends.
class RecordedProgress : public database::BackupProgress {
 public:
  explicit RecordedProgress(testsupport::ScriptedInteraction& ui) : ui_(ui) {}
  void Stage(const QString& what) override {
    if (stages.isEmpty()) boxesAtStart = ui_.MessageBoxes().size();
    stages << what;
    paintedAtStage.push_back(ui_.KeepPaintingCount());
  }
  void Advance(int percent) override { percents.push_back(percent); }
  void End() override {
    ++ends;
    boxesAtEnd = ui_.MessageBoxes().size();
  }
  QStringList stages;
  std::vector<int> paintedAtStage;  // the windows' paintings so far as each stage begins
  std::vector<int> percents;
  int ends = 0;
  size_t boxesAtStart = 0;
  size_t boxesAtEnd = 0;

 private:
  testsupport::ScriptedInteraction& ui_;
};

struct ProgressCase {
  const char* name;
  bool menu;     // from the menu (asks, then ends the program), else before a recalculation
  bool damaged;  // the building is damaged: a message after the archive
};

class BackupProgressTest : public BackupTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(BackupProgressTest, TellsItsStagesAndItsShareDoneAndEndsBeforeAnyMessage) {
  const ProgressCase& c = GetParam();
  SetNames("ACME", "Main");
  if (c.damaged) {
    database::CloseBuildingDatabase();
    DamageAnIndexPage(SamplePath());
  }
  if (c.menu) {
    Ui().ExpectMsgBox(ui::Answer::Yes, "CREATE ZIP?");
  } else {
    program::FormMessage = "DONTASK";
  }
  if (c.damaged) Ui().ExpectMsgBox(ui::Answer::OK, "DAMAGED DATABASE");
  RecordedProgress progress(Ui());
  try {
    database::BackupCurrentDatabase(&progress);
  } catch (const ui::ProgramEnded&) {
    EXPECT_TRUE(c.menu);
  }
  EXPECT_EQ(progress.stages, (QStringList{"Backing up: copying the database", "Backing up: checking the copy",
                                          "Backing up: writing the archive", "Backing up: copying the archive"}));
  ASSERT_FALSE(progress.percents.empty());
  EXPECT_EQ(progress.percents.front(), 0);
  EXPECT_EQ(progress.percents.back(), 100);
  for (size_t i = 1; i < progress.percents.size(); ++i) EXPECT_GT(progress.percents[i], progress.percents[i - 1]);
  // Moved within the archive's share (35 to 97) as the file is deflated, not
  // only from stage to stage.
  const auto inArchive = std::count_if(progress.percents.begin(), progress.percents.end(),
                                       [](int p) { return p > 35 && p < 97; });
  EXPECT_GE(inArchive, 10) << ::testing::PrintToString(progress.percents);
  // The windows paint, and a screen reader's questions are answered, while
  // the copy is checked too: the check is the second stage, the archive the
  // third.
  ASSERT_EQ(progress.paintedAtStage.size(), 4u);
  EXPECT_GT(progress.paintedAtStage[2], progress.paintedAtStage[1]);
  EXPECT_EQ(progress.ends, 1);
  EXPECT_EQ(progress.boxesAtEnd, progress.boxesAtStart);
}

INSTANTIATE_TEST_SUITE_P(Cases, BackupProgressTest,
                         ::testing::Values(ProgressCase{"BeforeRecalculation", false, false},
                                           ProgressCase{"FromTheMenu", true, false},
                                           ProgressCase{"OfADamagedBuilding", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a file manager to show the folder the user is told where the
// archive went before the program ends.
TEST_F(BackupTest, WhereTheFolderCannotBeShownAMessageNamesTheArchiveBeforeTheProgramEnds) {
  SetNames("ACME Corp.", "Main St. 12");
  launcher_.result = false;
  Ui().ExpectMsgBox(ui::Answer::Yes, "CREATE ZIP?");
  Ui().ExpectMsgBox(ui::Answer::OK, "ZIP CREATED");
  EXPECT_EQ(Backup(), std::optional<int>(0));
  ASSERT_EQ(launcher_.calls.size(), 1u);
  const auto message = Ui().Last(testsupport::UiCallKind::MsgBox);
  EXPECT_EQ(message.text, "The folder " + ZipFolder() + " could not be shown.  The backup is " + ZipFolder() +
                              "KX_AUDIT_ACMECorp_MainSt12_20100120_0235PM.zip, with a copy in " + ZipFolder() +
                              "archive/.");
  EXPECT_EQ(message.icon, ui::Icon::Information);
  EXPECT_TRUE(QFile::exists(ZipFolder() + "KX_AUDIT_ACMECorp_MainSt12_20100120_0235PM.zip"));
}

// A file manager that shows the folder needs no message.
TEST_F(BackupTest, WhereTheFolderIsShownNoMessageFollows) {
  Ui().ExpectMsgBox(ui::Answer::Yes, "CREATE ZIP?");
  EXPECT_EQ(Backup(), std::optional<int>(0));
  EXPECT_EQ(Ui().MessageBoxes().size(), 1u);
}

TEST_F(BackupTest, ADamagedBuildingIsArchivedAndToldAsDamaged) {
  SetNames("ACME", "Main");
  database::CloseBuildingDatabase();
  DamageAnIndexPage(SamplePath());
  const QString finding = dao::QuickCheckFile(SamplePath());
  ASSERT_FALSE(finding.isEmpty());

  program::FormMessage = "DONTASK";
  Ui().ExpectMsgBox(ui::Answer::OK, "DAMAGED DATABASE");
  bool sound = true;
  ASSERT_FALSE(Backup(&sound).has_value());
  EXPECT_FALSE(sound);  // the recalculation does not go on over it
  const QString name = "KX_AUDIT_ACME_Main_20100120_143507_BEFORE_RECALCULATE.zip";
  EXPECT_EQ(Archives(ZipFolder()), QStringList{name});
  EXPECT_EQ(Archives(ZipFolder() + "archive"), QStringList{name});
  const auto message = Ui().Last(testsupport::UiCallKind::MsgBox);
  EXPECT_EQ(message.text, "The database " + SamplePath() + " is damaged (" + finding + ").  The backup " +
                              ZipFolder() + name + " holds the damaged file and is not a sound copy.");
  EXPECT_EQ(message.icon, ui::Icon::Critical);
}

TEST_F(BackupTest, ABuildingUnderAnotherProgramsLockIsToldAsInUse) {
  database::CloseBuildingDatabase();
  dao_test::SqliteClient other(SamplePath());
  ASSERT_TRUE(other.started() && other.open());
  ASSERT_EQ(other.Send("BEGIN EXCLUSIVE"), "ok");
  const int timeout = dao::BusyTimeout();
  dao::SetBusyTimeout(0);
  program::FormMessage = "DONTASK";
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT CREATE ZIP");
  bool written = true;
  const auto ended = Backup(&written);
  dao::SetBusyTimeout(timeout);
  other.Quit();
  ASSERT_FALSE(ended.has_value());
  EXPECT_FALSE(written);
  // No archive name can be made of a building that cannot be read: the
  // message names the database.
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).text,
            "The backup of the database " + SamplePath() +
                " could not be written: the database could not be opened: it is in use by another program; try "
                "again when it has finished.");
}

// ---- Two backups at once in one data folder.

// Two backups, each in a process of its own with its own connection, at the
// same moment by the clock: the first stops at one point of its work, the
// second at another, and then one goes on to its end before the other. Of
// two buildings, or twice of one (the same archive name then).
struct TwoAtOnceCase {
  const char* name;
  const char* firstStop;
  const char* secondStop;
  bool sameBuilding;
  bool secondEndsFirst;
};

class TwoBackupsAtOnceTest : public BackupTest, public ::testing::WithParamInterface<TwoAtOnceCase> {
 protected:
  // A second building beside the sample, "Other" of the same customer.
  void MakeOtherBuilding() {
    SetNames("ACME", "Main");
    database::CloseBuildingDatabase();
    fixtures::CopyBuildingAs(SamplePath(), DataFolder() + "ZNT_OTHER.MDB", "Other");
  }
  // Checks what one backup reported and left: a backup that says "written"
  // has its archive in "archive" (and in "winzip", unless a newer one took
  // its place there) holding its own building whole; one that failed says
  // why.
  void CheckOutcome(const QStringList& lines, const QString& file, const QString& building) {
    SCOPED_TRACE(file.toStdString());
    const QString name = database::BackupArchiveName("ACME", building, QDate(2010, 1, 20), QTime(14, 35, 7), true);
    // Nothing stops either backup: both write their archive.
    ASSERT_TRUE(lines.contains("written")) << lines.join('\n').toStdString();
    for (const QString& line : lines) EXPECT_FALSE(line.startsWith("message ")) << line.toStdString();
    EXPECT_EQ(fixtures::BuildingInArchive(ZipFolder() + "archive/" + name, file), building);
    if (QFile::exists(ZipFolder() + name)) {
      EXPECT_EQ(fixtures::BuildingInArchive(ZipFolder() + name, file), building);
    }
  }
};

TEST_P(TwoBackupsAtOnceTest, EachHoldsItsOwnBuildingWhole) {
  const TwoAtOnceCase& c = GetParam();
  MakeOtherBuilding();
  const QString secondFile = c.sameBuilding ? "ZNT_SAMPLE.MDB" : "ZNT_OTHER.MDB";
  const QString moment = "2010-01-20T14:35:07";
  fixtures::MarkedChild first;
  fixtures::MarkedChild second;
  if (QString(c.firstStop).isEmpty()) {
    // Started together, no stop.
    first.Start({"backup", DataFolder(), "ZNT_SAMPLE.MDB", moment});
    second.Start({"backup", DataFolder(), secondFile, moment});
  } else {
    ASSERT_TRUE(first.RunToMark(QString("pause:") + c.firstStop, {"backup", DataFolder(), "ZNT_SAMPLE.MDB", moment}))
        << first.reply().toStdString();
    ASSERT_TRUE(second.RunToMark(QString("pause:") + c.secondStop, {"backup", DataFolder(), secondFile, moment}))
        << second.reply().toStdString();
  }
  QStringList firstLines;
  QStringList secondLines;
  if (c.secondEndsFirst) {
    secondLines = second.Finish();
    firstLines = first.Finish();
  } else {
    firstLines = first.Finish();
    secondLines = second.Finish();
  }
  CheckOutcome(firstLines, "ZNT_SAMPLE.MDB", "Main");
  CheckOutcome(secondLines, secondFile, c.sameBuilding ? "Main" : "Other");
  // Neither left a work file, and "winzip" holds an archive.
  EXPECT_TRUE(QDir(ZipFolder()).entryList({"KX_BACKUP_*"}, QDir::Files).isEmpty());
  EXPECT_FALSE(ZipArchives(ZipFolder()).isEmpty());
  EXPECT_EQ(QDir(ZipFolder() + "archive").entryList(QDir::Files | QDir::Hidden).filter(".~").size(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TwoBackupsAtOnceTest,
    ::testing::Values(
        TwoAtOnceCase{"OtherTogether", "", "", false, false},
        TwoAtOnceCase{"OtherBothAfterTheirSnapshots", "backup snapshot", "backup snapshot", false, false},
        TwoAtOnceCase{"OtherSecondBeforeItsSnapshot", "backup snapshot", "backup started", false, false},
        TwoAtOnceCase{"OtherFirstBeforeItsSnapshotEndsLast", "backup started", "backup snapshot", false, true},
        TwoAtOnceCase{"OtherFirstWithItsArchive", "backup archive", "backup snapshot", false, true},
        TwoAtOnceCase{"OtherBothCopied", "backup copied", "backup copied", false, false},
        TwoAtOnceCase{"OtherSecondCopiedEndsFirst", "backup started", "backup copied", false, true},
        TwoAtOnceCase{"SameTogether", "", "", true, false},
        TwoAtOnceCase{"SameBothAfterTheirSnapshots", "backup snapshot", "backup snapshot", true, false},
        TwoAtOnceCase{"SameSecondBeforeItsSnapshotEndsFirst", "backup archive", "backup started", true, true},
        TwoAtOnceCase{"SameBothCopiedSecondEndsFirst", "backup copied", "backup copied", true, true},
        TwoAtOnceCase{"SameFirstBeforeItsSnapshot", "backup started", "backup archive", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A backup that another backup cannot stop: its work files are held while it
// runs, and a later backup that finds them leaves them alone.
TEST_F(BackupTest, ARunningBackupsFilesStayWhileAnotherBackupRemovesLeftovers) {
  database::CloseBuildingDatabase();
  fixtures::MarkedChild running;
  ASSERT_TRUE(running.RunToMark("pause:backup snapshot", {"backup", DataFolder(), "ZNT_SAMPLE.MDB"}))
      << running.reply().toStdString();
  const QStringList workFiles = QDir(ZipFolder()).entryList({"KX_BACKUP_*"}, QDir::Files);
  ASSERT_EQ(workFiles.size(), 2) << workFiles.join(' ').toStdString();  // its lock file and snapshot

  ASSERT_FALSE(Start().has_value());
  program::FormMessage = "DONTASK";
  bool written = false;
  ASSERT_FALSE(Backup(&written).has_value());
  EXPECT_TRUE(written);
  for (const QString& name : workFiles) EXPECT_TRUE(QFile::exists(ZipFolder() + name)) << name.toStdString();
  const QStringList lines = running.Finish();
  EXPECT_TRUE(lines.contains("written")) << lines.join('\n').toStdString();
  EXPECT_TRUE(QDir(ZipFolder()).entryList({"KX_BACKUP_*"}, QDir::Files).isEmpty());
}

// ---- What another program does between two steps of the backup.

// The names are read before the snapshot is made; another PC renames the
// building in between: the snapshot no longer holds the building the archive
// is named after, and nothing is reported written.
TEST_F(BackupTest, ASnapshotOfAnotherBuildingThanTheArchiveNamesIsNotWritten) {
  SetNames("ACME", "Main");
  database::CloseBuildingDatabase();
  CommittingProgram other(SamplePath());
  ASSERT_TRUE(other.ok());
  const fixtures::AtMark rename("backup started", [&] {
    EXPECT_EQ(other.Run("UPDATE [Building Info] SET [Building Name] = 'Annex'"), "ok");
  });
  const QString text = FailingBackup();
  EXPECT_TRUE(text.startsWith("The backup " + ZipFolder() +
                              "KX_AUDIT_ACME_Main_20100120_143507_BEFORE_RECALCULATE.zip could not be written: its copy " +
                              ZipFolder() + "KX_BACKUP_"))
      << text.toStdString();
  EXPECT_TRUE(text.endsWith(".MDB holds the building \"Annex\" of \"ACME\", not the one named in the archive."))
      << text.toStdString();
  EXPECT_TRUE(Archives(ZipFolder()).isEmpty()) << Archives(ZipFolder()).join(' ').toStdString();
  EXPECT_TRUE(Archives(ZipFolder() + "archive").isEmpty());
}

// Something in the way of the snapshot: the message names it, with one full
// stop at its end.
TEST_F(BackupTest, AFolderAtTheSnapshotsNameIsToldWithOneFullStop) {
  SetNames("ACME", "Main");
  QString planted;
  const fixtures::AtMark plant("backup started", [&] {
    const QStringList locks = QDir(ZipFolder()).entryList({"KX_BACKUP_*.LCK"}, QDir::Files);
    ASSERT_EQ(locks.size(), 1);
    planted = ZipFolder() + locks[0].chopped(4) + ".MDB";
    ASSERT_TRUE(QDir().mkdir(planted));
  });
  const QString text = FailingBackup();
  EXPECT_EQ(text,
            "The backup " + ZipFolder() +
                "KX_AUDIT_ACME_Main_20100120_143507_BEFORE_RECALCULATE.zip could not be written: the file " +
                planted + " exists already.");
}

// ---- A nearly full disk.

// At each size of free room the backup either writes the archive and its
// copy, or says why it could not; either way it leaves no snapshot and no
// part of an archive behind.
TEST_F(BackupTest, ABackupOnANearlyFullDiskFinishesOrSaysWhyAndLeavesNothingBehind) {
  database::CloseBuildingDatabase();
  const qint64 sampleKb = QFileInfo(SamplePath()).size() / 1024;
  bool stopped = false;
  bool finished = false;
  for (const qint64 freeKb : {qint64{16}, qint64{32}, qint64{48}, qint64{64}, qint64{96}, 3 * sampleKb}) {
    SCOPED_TRACE(freeKb);
    testsupport::SmallFileSystem volume(sampleKb + 4 * sampleKb + 256);
    ASSERT_TRUE(volume.ready()) << volume.why();
    const QString path = volume.Path("ZNT_SAMPLE.MDB");
    ASSERT_TRUE(QFile::copy(SamplePath(), path));
    dao::OpenDatabase(path)->Close();  // the lock file holds its bytes
    ASSERT_TRUE(QDir().mkpath(volume.Path("winzip/archive")));
    ASSERT_TRUE(volume.Fill(freeKb));
    program::DataFolder = volume.Folder();

    program::FormMessage = "DONTASK";
    Ui().ClearCalls();
    Ui().ExpectAnyMsgBox();
    bool written = false;
    ASSERT_FALSE(Backup(&written).has_value());
    volume.Empty();
    const QStringList left = Archives(volume.Path("winzip"));
    if (written) {
      finished = true;
      Ui().ClearQueue();
      ASSERT_EQ(left.size(), 1) << left.join(' ').toStdString();
      EXPECT_TRUE(left[0].startsWith("KX_AUDIT_") && left[0].endsWith("_BEFORE_RECALCULATE.zip")) << left[0].toStdString();
      EXPECT_EQ(Archives(volume.Path("winzip/archive")), left);
    } else {
      stopped = true;
      EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
      const auto message = Ui().Last(testsupport::UiCallKind::MsgBox);
      EXPECT_EQ(message.title, "CANNOT CREATE ZIP");
      EXPECT_TRUE(message.text.contains("full") || message.text.contains(volume.EngineFullText()))
          << message.text.toStdString();
    }
  }
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(finished);
}

}  // namespace
