// The preparation of a send: the handheld files written for one building or
// several, the activity rows, the queue, and the two stops.
#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QProgressBar>

#include "database/building_db.h"
#include "database/transfer_building.h"
#include "handheld/load_palm.h"
#include "handheld/send/prepare_tables.h"
#include "handheld/send/table_writers.h"
#include "platform/dao/dao_fixture.h"
#include "program/main_state.h"
#include "send_fixture.h"
#include "support/small_file_system.h"
#include "support/znt_test.h"

namespace {

using namespace handheldtest;
using handheld::PalmDatabaseList;

class PrepareTest : public testsupport::ZntTest {
 protected:
  void SetUp() override {
    testsupport::ZntTest::SetUp();
    PrepareSendFolders(ProgramFolder(), DataFolder());
    database::OpenBuildingDatabase();
    program::FormMessage2 = kUser;
    program::SelectedSchemeNumber = QStringLiteral("KEPT");
    for (const char* file : {"ZNT_SAMPLE.MDB", "ZNT_B2.MDB", "ZNT_B3.MDB"}) {
      activityBefore_[file] = SendActivity(Db(file)).size();
    }
    window_ = std::make_unique<handheld::LoadPalm>();
    window_->Form_Load();
    // The percentage shown while each building's files are written.
    Ui().SetDoEventsHook([this] {
      const QString shown = window_->Label6->text();
      if (!window_->Label6->isHidden() && !shown.isEmpty() && (percentages_.isEmpty() || percentages_.last() != shown)) percentages_ << shown;
    });
  }
  void TearDown() override {
    Ui().SetDoEventsHook({});
    window_.reset();
    testsupport::ZntTest::TearDown();
  }
  // The rows "Activity_Palm" gained since the test started (the sample
  // building comes with rows of its own).
  QStringList NewActivity(const QString& file) {
    return SendActivity(Db(file.toUtf8().constData())).mid(activityBefore_.value(file));
  }
  void Send(const QStringList& files, const QString& mode = QStringLiteral("LOAD")) {
    for (int k = 0; k < files.size(); ++k) PalmDatabaseList[k + 1] = {files[k], QStringLiteral("QUICK")};
    program::FormMessage = mode;
    handheld::PreparePalmTables(*window_);
  }
  QString Db(const char* file) const { return DataFolder() + QString::fromUtf8(file); }
  static QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }

  std::unique_ptr<handheld::LoadPalm> window_;
  QStringList percentages_;
  bool locked_ = false;
  QMap<QString, qsizetype> activityBefore_;
};

struct SendCase {
  const char* name;
  QStringList files;
  QStringList percentages;
  const char* activity;
};

class PrepareSendTest : public PrepareTest, public ::testing::WithParamInterface<SendCase> {};

TEST_P(PrepareSendTest, WritesEveryBuildingAndQueuesEachFilePerBuilding) {
  const SendCase& c = GetParam();
  Send(c.files);
  const int n = static_cast<int>(c.files.size());

  EXPECT_EQ(program::FormMessage, QStringLiteral("PREPARINGDATA"));
  EXPECT_EQ(program::SelectedSchemeNumber, QStringLiteral("KEPT"));
  EXPECT_EQ(handheld::SendListCount, n);
  EXPECT_EQ(percentages_, c.percentages);
  EXPECT_TRUE(window_->Label6->isHidden());
  EXPECT_FALSE(window_->Frame2->isHidden());
  EXPECT_TRUE(window_->Frame1->isHidden());

  // The buildings wait for the transfer to record the load; once it has
  // finished, each gets its row.
  QStringList ids;
  std::vector<handheld::SentBuilding> sent;
  for (int k = 1; k <= n; ++k) {
    ids << QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
    sent.push_back({c.files[k - 1], QStringLiteral("QUICK")});
    EXPECT_TRUE(NewActivity(c.files[k - 1]).isEmpty()) << c.files[k - 1].toStdString();
  }
  EXPECT_EQ(window_->SentBuildings, sent);
  handheld::WriteSentActivity(window_->SentBuildings);
  for (int k = 1; k <= n; ++k) {
    EXPECT_EQ(NewActivity(c.files[k - 1]),
              QStringList({kUser + QStringLiteral("|") + QString::fromUtf8(c.activity)}))
        << c.files[k - 1].toStdString();
  }
  EXPECT_EQ(program::FormMessage, QStringLiteral("PREPARINGDATA"));
  EXPECT_EQ(program::SelectedSchemeNumber, QStringLiteral("KEPT"));
  EXPECT_EQ(HandheldRows(handheld::KxBldgFile, {"BLDG_ID"}), ids);
  EXPECT_EQ(HandheldRows(handheld::KxAllbldgFile, {"BLDG_ID", "DATABASE"}).size(), n);
  EXPECT_EQ(HandheldRows(handheld::KxAllglobFile, {"AUID_NEXT"}).size(), n);
  EXPECT_EQ(HandheldRows(handheld::KxRoomsFile, {"BLDG_ID"}).size(), 5 * n);

  for (const QString& file : handheld::BuildingFiles()) {
    const int phaseOne = handheld::PhaseOneFiles().contains(file) ? 1 : 0;
    EXPECT_EQ(QueueCallsOf(*window_, file), n + phaseOne) << file.toStdString();
  }
  // Handed over together, each of the 26 files once, for the named user.
  QStringList all = handheld::AllHandheldFiles();
  QStringList queued = QueuedNames(ProgramFolder());
  all.sort();
  queued.sort();
  EXPECT_EQ(queued, all);
  for (const auto& entry : handsync::QueuedFiles(ProgramFolder())) EXPECT_EQ(entry.user, kUser);

  // The current building database is open again on all its cursors.
  ASSERT_TRUE(database::BuildingDatabaseIsOpen());
  EXPECT_EQ(database::BuildingDb->path(), Db("ZNT_SAMPLE.MDB"));
  EXPECT_NE(database::TblAuditMain, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrepareSendTest,
    ::testing::Values(SendCase{"oneBuilding", {"ZNT_SAMPLE.MDB"}, {"100%"}, "Loaded with QUICK (Automated)"},
                      SendCase{"threeBuildings",
                               {"ZNT_SAMPLE.MDB", "ZNT_B2.MDB", "ZNT_B3.MDB"},
                               {"33%", "67%", "100%"},
                               "Loaded with Multiple Buildings (Automated)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrepareTest, TheActivityNamesTheSchemeSentAndTheListStyle) {
  program::PalmAuditStyle = 0;
  PalmDatabaseList[1] = {QStringLiteral("ZNT_B2.MDB"), QStringLiteral("GONE")};
  program::FormMessage = QStringLiteral("LOAD");
  handheld::PreparePalmTables(*window_);
  handheld::WriteSentActivity(window_->SentBuildings);
  // A scheme the building does not have is replaced by its first one.
  EXPECT_EQ(NewActivity("ZNT_B2.MDB"), QStringList({kUser + "|Loaded with QUICK (List)"}));
  EXPECT_EQ(program::SelectedSchemeNumber, QStringLiteral("KEPT"));
}

// A link planted at a handheld file's name is replaced by the file the send
// writes; the file it points at keeps its bytes.
TEST_F(PrepareTest, ALinkAtAHandheldFileNameIsReplacedNotWrittenThrough) {
  for (const char* file : {handheld::KxBldgFile, handheld::KxMainFile}) {
    const QString name = handheld::HandheldFilePath(QString::fromUtf8(file));
    const QString elsewhere = DataFolder() + QString::fromUtf8(file);
    ASSERT_TRUE(QFile::rename(name, elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, name));
  }
  const QByteArray bldg = ReadFile(DataFolder() + handheld::KxBldgFile);
  const QByteArray main = ReadFile(DataFolder() + handheld::KxMainFile);
  Send({"ZNT_SAMPLE.MDB"});
  EXPECT_EQ(ReadFile(DataFolder() + handheld::KxBldgFile), bldg);
  EXPECT_EQ(ReadFile(DataFolder() + handheld::KxMainFile), main);
  EXPECT_FALSE(QFileInfo(handheld::HandheldFilePath(handheld::KxBldgFile)).isSymLink());
  EXPECT_FALSE(QFileInfo(handheld::HandheldFilePath(handheld::KxMainFile)).isSymLink());
  EXPECT_EQ(HandheldRows(handheld::KxBldgFile, {"BLDG_ID"}), QStringList({"01"}));
}

TEST_F(PrepareTest, AnEmptySendListRunsPhaseOneOnly) {
  Send({});
  EXPECT_EQ(handheld::SendListCount, 0);
  EXPECT_EQ(HandheldRows(handheld::KxAllglobFile, {"AUID_NEXT"}), QStringList({"0"}));
  EXPECT_EQ(HandheldRows(handheld::VersionFile, {"PALM"}), QStringList({"1.6.3"}));
  for (const QString& file : handheld::AllHandheldFiles()) {
    EXPECT_EQ(QueueCallsOf(*window_, file), handheld::PhaseOneFiles().contains(file) ? 1 : 0) << file.toStdString();
  }
  EXPECT_EQ(QueuedNames(ProgramFolder()), handheld::PhaseOneFiles());
  EXPECT_TRUE(NewActivity("ZNT_SAMPLE.MDB").isEmpty());
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());
  EXPECT_FALSE(window_->Frame2->isHidden());
}

TEST_F(PrepareTest, TheSendListIsCountedToItsFirstEmptyRowOrItsEnd) {
  for (int k = 1; k <= handheld::SendListSize; ++k) PalmDatabaseList[k] = {QStringLiteral("ZNT_%1.MDB").arg(k), "S"};
  EXPECT_EQ(handheld::CountSendList(), 1000);
  PalmDatabaseList[5][0].clear();
  EXPECT_EQ(handheld::CountSendList(), 4);
  handheld::ClearSendList();
  EXPECT_EQ(handheld::CountSendList(), 0);
  EXPECT_TRUE(PalmDatabaseList[1000][1].isEmpty());
}

TEST_F(PrepareTest, TheRandomModeKeepsItsMarkWhileTheMessageSaysPreparing) {
  Send({"ZNT_SAMPLE.MDB"}, QStringLiteral("LOADRANDOMYES"));
  EXPECT_EQ(program::FormMessage, QStringLiteral("PREPARINGDATA"));
  EXPECT_EQ(HandheldRows(handheld::KxBldgFile, {"RANDOM"}), QStringList({"1"}));
  // No main window lists chosen rooms here: every room is hidden.
  EXPECT_EQ(HandheldRows(handheld::KxRoomsFile, {"VISIBLE"}), QStringList({"0", "0", "0", "0", "0"}));
}

TEST_F(PrepareTest, ABuildingWithoutAuditorsStopsTheSendWithItsDatabaseOpen) {
  EmptyTable(Db("ZNT_B2.MDB"), QStringLiteral("Auditors"));
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT LOAD PALM"));
  Send({"ZNT_SAMPLE.MDB", "ZNT_B2.MDB", "ZNT_B3.MDB"});

  const auto box = Ui().Last(testsupport::UiCallKind::MsgBox);
  EXPECT_EQ(box.text, QStringLiteral("There are no auditors defined in building BUILDING TWO.  Please define at least "
                                     "one auditor and try again."));
  EXPECT_EQ(box.icon, ui::Icon::Warning);
  EXPECT_EQ(program::FormMessage, QStringLiteral("NOAUDITORS"));
  EXPECT_EQ(program::SelectedSchemeNumber, QStringLiteral("KEPT"));
  // That building is open on the send's cursors, and only on them.
  ASSERT_TRUE(database::BuildingDatabaseIsOpen());
  EXPECT_EQ(database::BuildingDb->path(), Db("ZNT_B2.MDB"));
  EXPECT_NE(database::TblAuditors, nullptr);
  EXPECT_NE(database::TblCommentsCategory, nullptr);
  EXPECT_EQ(database::TblAuditMain, nullptr);
  // Building 1 was written, building 3 never opened, and nothing handed
  // over: no building records a load.
  EXPECT_EQ(HandheldRows(handheld::KxBldgFile, {"BLDG_ID"}), QStringList({"01"}));
  EXPECT_TRUE(NewActivity("ZNT_SAMPLE.MDB").isEmpty());
  EXPECT_TRUE(NewActivity("ZNT_B2.MDB").isEmpty());
  EXPECT_TRUE(NewActivity("ZNT_B3.MDB").isEmpty());
  EXPECT_EQ(QueueCallsOf(*window_, handheld::KxBldgFile), 1);
  EXPECT_TRUE(handsync::QueuedFiles(ProgramFolder()).empty());
  EXPECT_TRUE(window_->SentBuildings.empty());
  EXPECT_FALSE(window_->Frame1->isHidden());
}

// The rows of every handheld file, by file.
std::map<QString, QStringList> EveryFilesRows() {
  std::map<QString, QStringList> rows;
  for (const QString& file : handheld::AllHandheldFiles()) {
    auto db = dao::OpenDatabase(handheld::HandheldFilePath(file), false, true);
    const dao::TableDef def = db->GetTableDef(QStringLiteral("SFTable"));
    db->Close();
    QStringList columns;
    for (const dao::FieldDef& f : def.fields) columns << f.name;
    rows[file] = HandheldRows(file, columns);
  }
  return rows;
}

// Leaves `kilobytes` free on the file system of `folder`, by a filler file.
void LeaveFree(const QString& folder, qint64 kilobytes) {
  struct statvfs st;
  ASSERT_EQ(::statvfs(QFile::encodeName(folder).constData(), &st), 0);
  const qint64 free = static_cast<qint64>(st.f_bavail) * static_cast<qint64>(st.f_frsize);
  ASSERT_GT(free, kilobytes * 1024);
  const int fd = ::open(QFile::encodeName(folder + "filler").constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  const QByteArray block(4096, 'x');
  for (qint64 left = free - kilobytes * 1024; left > 0; left -= block.size()) {
    ASSERT_EQ(::write(fd, block.constData(), static_cast<size_t>(std::min<qint64>(left, block.size()))),
              std::min<qint64>(left, block.size()));
  }
  ::close(fd);
}

// A send on a nearly full disk either completes with every file whole, or
// stops naming the file and the disk's cause, with nothing handed over to
// the handheld and every file at its name as the earlier send left it, as
// the first phase leaves it, or whole: never a file missing its rows.
TEST_F(PrepareTest, ANearlyFullDiskNeverSendsAFileMissingItsRows) {
  // An earlier send of three buildings fills the files; a send of one building
  // on a disk with room gives the whole files.
  Send({"ZNT_SAMPLE.MDB", "ZNT_B2.MDB", "ZNT_B3.MDB"});
  window_->SatFormsControl->WithdrawQueue();
  const QString earlier = DataFolder() + "earlier/";
  ASSERT_TRUE(QDir().mkpath(earlier));
  for (const QString& file : handheld::AllHandheldFiles()) {
    ASSERT_TRUE(QFile::copy(handheld::HandheldFilePath(file), earlier + file));
  }
  const std::map<QString, QStringList> before = EveryFilesRows();
  // The building sent now has many more rooms: its room file outgrows the
  // copy of the earlier one.
  ChangeDatabase(Db("ZNT_SAMPLE.MDB"), [](dao::Database& db) {
    auto rooms = db.OpenTable(QStringLiteral("Room Info"));
    for (int i = 0; i < 400; ++i) {
      rooms->AddNew();
      rooms->Set("Room Number", QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0')));
      rooms->Set("Room Name", QStringLiteral("NEW WING ROOM NUMBER %1").arg(i));
      rooms->Update();
    }
  });
  handheld::ClearSendList();
  Send({"ZNT_SAMPLE.MDB"});
  window_->SatFormsControl->WithdrawQueue();
  const std::map<QString, QStringList> whole = EveryFilesRows();
  // The ten files emptied once per send are put in place before the
  // buildings are written: what a send without buildings leaves.
  handheld::ClearSendList();
  Send({});
  window_->SatFormsControl->WithdrawQueue();
  const std::map<QString, QStringList> phaseOne = EveryFilesRows();
  ASSERT_NE(before, whole);

  int stopped = 0;
  int completed = 0;
  for (const qint64 kilobytes : {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 256, 1024}) {
    SCOPED_TRACE(std::to_string(kilobytes) + " KB free");
    testsupport::SmallFileSystem volume(2048);
    ASSERT_TRUE(volume.ready()) << volume.why();
    program::ProgramFolder = volume.Folder();
    ASSERT_TRUE(QDir().mkpath(volume.Folder() + "Palm Pilot"));
    for (const QString& file : handheld::AllHandheldFiles()) {
      ASSERT_TRUE(QFile::copy(earlier + file, handheld::HandheldFilePath(file)));
    }
    ASSERT_TRUE(handsync::AddUser(volume.Folder(), kUser));
    database::CloseBuildingDatabase();
    database::OpenBuildingDatabase();
    window_ = std::make_unique<handheld::LoadPalm>();
    window_->Form_Load();
    // Without a mount of its own the folder lies on the machine's disk: the
    // file-size limit plays the room left.
    if (volume.mounted()) {
      LeaveFree(volume.Folder(), kilobytes);
    } else {
      ASSERT_TRUE(volume.Fill(kilobytes));
    }

    Ui().ClearCalls();
    Ui().ExpectMsgBox(ui::Answer::OK);
    handheld::ClearSendList();
    PalmDatabaseList[1] = {QStringLiteral("ZNT_SAMPLE.MDB"), QStringLiteral("QUICK")};
    program::FormMessage = QStringLiteral("LOAD");
    bool ended = false;
    try {
      handheld::PreparePalmTables(*window_);
    } catch (const ui::ProgramEnded&) {
      ended = true;
    }
    EXPECT_FALSE(dao::InTransaction());
    const std::vector<testsupport::UiCall> boxes = Ui().MessageBoxes();
    Ui().ClearQueue();
    QFile::remove(volume.Folder() + "filler");

    const std::map<QString, QStringList> now = EveryFilesRows();
    if (boxes.empty()) {
      ++completed;
      EXPECT_FALSE(ended);
      EXPECT_EQ(program::FormMessage, QStringLiteral("PREPARINGDATA"));
      EXPECT_EQ(now, whole);
      QStringList all = handheld::AllHandheldFiles();
      QStringList queued = QueuedNames(volume.Folder());
      all.sort();
      queued.sort();
      EXPECT_EQ(queued, all);
    } else {
      ++stopped;
      const testsupport::UiCall& box = boxes.front();
      EXPECT_EQ(boxes.size(), 1u);
      EXPECT_TRUE(box.text.contains(volume.Folder() + "Palm Pilot/")) << box.text.toStdString();
      EXPECT_TRUE(box.text.contains(volume.EngineFullText()) || box.text.contains(volume.SystemFullText()))
          << box.text.toStdString();
      EXPECT_FALSE(box.text.contains("not open")) << box.text.toStdString();
      EXPECT_TRUE(ended || program::FormMessage == QLatin1String("NOBUILDING")) << box.text.toStdString();
      EXPECT_TRUE(handsync::QueuedFiles(volume.Folder()).empty());
      EXPECT_TRUE(window_->SatFormsControl->HeldFiles().empty() || ended);
      EXPECT_TRUE(window_->SentBuildings.empty());
      for (const QString& file : handheld::AllHandheldFiles()) {
        const QStringList& rows = now.at(file);
        EXPECT_TRUE(rows == before.at(file) || rows == phaseOne.at(file) || rows == whole.at(file))
            << file.toStdString();
      }
    }
    EXPECT_TRUE(QDir(volume.Folder() + "Palm Pilot/").entryList({".~*"}, QDir::Files | QDir::Hidden).isEmpty());
    database::CloseBuildingDatabase();
    program::ProgramFolder = ProgramFolder();
  }
  // The sizes reach from a disk that takes nothing to one that takes it all.
  EXPECT_GT(stopped, 0);
  EXPECT_GT(completed, 0);
  database::OpenBuildingDatabase();
}

struct UnopenableCase {
  const char* name;
  std::function<void(const QString& dataFolder)> make;
};

class UnopenableBuildingTest : public PrepareTest, public ::testing::WithParamInterface<UnopenableCase> {};

TEST_P(UnopenableBuildingTest, SaysWhyAndReopensTheCurrentBuilding) {
  GetParam().make(DataFolder());
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT LOAD PALM"));
  Send({"ZNT_B2.MDB", "ZNT_BAD.MDB", "ZNT_B3.MDB"});

  const auto box = Ui().Last(testsupport::UiCallKind::MsgBox);
  const QString start = QStringLiteral("The database ") + Db("ZNT_BAD.MDB") + QStringLiteral(" cannot be opened: ");
  EXPECT_TRUE(box.text.startsWith(start)) << box.text.toStdString();
  EXPECT_TRUE(box.text.endsWith(QLatin1Char('.')) && !box.text.endsWith(QStringLiteral("..")))
      << box.text.toStdString();
  EXPECT_GT(box.text.size(), start.size() + 1);
  EXPECT_EQ(box.icon, ui::Icon::Warning);
  EXPECT_EQ(program::FormMessage, QStringLiteral("NOBUILDING"));
  EXPECT_EQ(program::SelectedSchemeNumber, QStringLiteral("KEPT"));
  ASSERT_TRUE(database::BuildingDatabaseIsOpen());
  EXPECT_EQ(database::BuildingDb->path(), Db("ZNT_SAMPLE.MDB"));
  EXPECT_NE(database::TblAuditMain, nullptr);
  // Building 2 was written before the stop, yet nothing was handed over.
  EXPECT_TRUE(NewActivity("ZNT_B2.MDB").isEmpty());
  EXPECT_TRUE(NewActivity("ZNT_B3.MDB").isEmpty());
  EXPECT_TRUE(handsync::QueuedFiles(ProgramFolder()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnopenableBuildingTest,
    ::testing::Values(UnopenableCase{"missing", [](const QString&) {}},
                      UnopenableCase{"notABuilding",
                                     [](const QString& data) {
                                       QFile::copy(handheld::HandheldFilePath(handheld::KxMainFile),
                                                   data + QStringLiteral("ZNT_BAD.MDB"));
                                     }}),
    [](const auto& info) { return std::string(info.param.name); });

// A building that another program holds under SQLite's EXCLUSIVE lock is
// named as the one in use, whether the lock meets the send's open of a
// further building or its reading of the building it has opened.
struct LockedBuildingCase {
  const char* name;
  bool whileReading;  // taken once the building is open, else before the send
  const char* locked;
  const char* told;
};

class LockedBuildingTest : public PrepareTest, public ::testing::WithParamInterface<LockedBuildingCase> {};

TEST_P(LockedBuildingTest, NamesTheBuildingAsTheOneInUse) {
  const LockedBuildingCase& c = GetParam();
  dao_test::SqliteClient other(Db(c.locked));
  ASSERT_TRUE(other.started() && other.open());
  if (c.whileReading) {
    // The building's files are written while the percentage shows.
    Ui().SetDoEventsHook([&] {
      if (!window_->Label6->isHidden() && !locked_) locked_ = other.Send("BEGIN EXCLUSIVE") == "ok";
    });
  } else {
    ASSERT_EQ(other.Send("BEGIN EXCLUSIVE"), "ok");
  }
  const int timeout = dao::BusyTimeout();
  dao::SetBusyTimeout(0);
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT LOAD PALM"));
  Send({"ZNT_B2.MDB", "ZNT_B3.MDB"});
  dao::SetBusyTimeout(timeout);
  other.Quit();
  if (c.whileReading) {
    EXPECT_TRUE(locked_);
  }
  const auto box = Ui().Last(testsupport::UiCallKind::MsgBox);
  EXPECT_EQ(box.text, QStringLiteral("The database ") + Db(c.locked) + QString::fromUtf8(c.told));
  EXPECT_EQ(program::FormMessage, QStringLiteral("NOBUILDING"));
  EXPECT_TRUE(handsync::QueuedFiles(ProgramFolder()).empty());
  EXPECT_TRUE(window_->SentBuildings.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LockedBuildingTest,
    ::testing::Values(LockedBuildingCase{"whenAFurtherBuildingOpens", false, "ZNT_B3.MDB",
                                         " cannot be opened: it is in use by another program; try again when it has "
                                         "finished."},
                      LockedBuildingCase{"whileItsFilesAreWritten", true, "ZNT_B2.MDB",
                                         " cannot be read: it is in use by another program; try again when it has "
                                         "finished.  Nothing has been sent to the palm."}),
    [](const auto& info) { return std::string(info.param.name); });

// The building a handheld file is written from is read outside that file's
// transaction: another PC commits to it while the file is open, without
// waiting at all.
TEST_F(PrepareTest, AnotherPcCommitsToTheBuildingWhileAHandheldFileIsOpen) {
  database::CloseBuildingDatabase();
  database::OpenTransferBuilding(Db("ZNT_SAMPLE.MDB"), database::SendTables());
  dao_test::Holder other(Db("ZNT_SAMPLE.MDB"), QStringLiteral("shared"));
  ASSERT_TRUE(other.started() && other.open());
  ASSERT_EQ(other.Command({"timeout", "0"}), "ok");
  {
    handheld::HandheldTable table(handheld::KxEmplFile);
    ASSERT_TRUE(table.IsOpen());
    handheld::ClearHandheldTable(table);
    EXPECT_EQ(other.Command({"insert", "Auditors", "AuditorID", "OTHER1", "Name", "OTHER ONE"}), "ok");
    handheld::WriteAuditorTable(database::TblAuditors.get(), *table.Cursor(), QStringLiteral("01"));
    EXPECT_EQ(other.Command({"insert", "Auditors", "AuditorID", "OTHER2", "Name", "OTHER TWO"}), "ok");
    EXPECT_TRUE(table.Close());
  }
  handheld::CloseSendBuilding();
  other.Quit();
  const QStringList written = HandheldRows(handheld::KxEmplFile, {"EMPCODE"});
  EXPECT_TRUE(written.contains(QStringLiteral("OTHER1")));
  EXPECT_FALSE(written.contains(QStringLiteral("OTHER2")));
  database::OpenBuildingDatabase();
}

}  // namespace
