// Queued table files, the synchronisation that carries them, and the transfer
// events the program sees.
#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <memory>

#include "../files/file_tree.h"
#include "platform/sync/sync.h"
#include "support/file_permissions.h"

namespace {

using handsync::Direction;
using handsync::QueuedFile;

// A program folder with its handheld table files and one registered user.
class TransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.makeFile("Program/znaudit");
    tree.makeFile("Program/Palm Pilot/KX_ROOMS.MDB", "rooms sent");
    tree.makeFile("Program/Palm Pilot/KX_BLDG.MDB", "building sent");
    tree.makeFile("Program/Palm Pilot/KX_MAIN.MDB", "no audits");
    tree.makeFile("Program/Palm Pilot/KX_AREAD.MDB", "no readings");
    ASSERT_TRUE(handsync::AddUser(program(), "Alice"));
  }
  QString program() const { return tree.path("Program/"); }
  QString table(const QString& name) const { return tree.path("Program/Palm Pilot/" + name); }
  QString marker(const QString& name) const { return tree.path("Program/Palm Pilot/HotSync/" + name); }
  // A file queued for Alice is held back, her synchronisation and the queue's
  // listing are refused, each with `refused`, and no synchronisation starts.
  void ExpectQueueRefused(const QString& refused);

  FileTree tree;
};

// The arguments the program hands the control with every file.
struct CallArguments {
  QString creatorId = QStringLiteral("TVL2");
  QString library = QStringLiteral("Sddi_PalmDB.dll");
};

bool Install(handsync::Control& control, const QString& path) {
  CallArguments a;
  return control.QueueInstall(path, a.creatorId, a.library, 0, 1, 1);
}

bool CopyBack(handsync::Control& control, const QString& path) {
  CallArguments a;
  return control.QueueCopyBack(path, a.creatorId, a.library, 0, 1, 1);
}

void TransferTest::ExpectQueueRefused(const QString& refused) {
  handsync::Control control(program());
  control.SetTargetUser("Alice");
  ASSERT_TRUE(Install(control, table("KX_ROOMS.MDB")));
  QString error;
  EXPECT_FALSE(control.CommitQueue(&error));
  EXPECT_EQ(error, refused);
  EXPECT_EQ(control.HeldFiles().size(), 1u);
  error.clear();
  EXPECT_FALSE(handsync::Synchronise(program(), "Alice", nullptr, &error));
  EXPECT_EQ(error, refused);
  error.clear();
  bool ok = true;
  EXPECT_TRUE(handsync::QueuedFiles(program(), &ok, &error).empty());
  EXPECT_FALSE(ok);
  EXPECT_EQ(error, refused);
  EXPECT_FALSE(tree.exists("Program/Palm Pilot/HotSync/hotsync.started"));
}

TEST_F(TransferTest, AControlHoldsItsCallsOnceEachUntilItCommits) {
  handsync::Control control(program());
  control.SetTargetUser("Alice");
  EXPECT_TRUE(Install(control, tree.path("PROGRAM/PALM PILOT/kx_rooms.mdb")));
  EXPECT_TRUE(Install(control, tree.path("Program/Palm Pilot/KX_BLDG.MDB")));
  // Queued again for the next building of the same send: still one entry.
  EXPECT_TRUE(Install(control, tree.path("Program/Palm Pilot/KX_ROOMS.MDB")));
  EXPECT_TRUE(CopyBack(control, tree.path("Program/Palm Pilot/KX_ROOMS.MDB")));
  EXPECT_TRUE(CopyBack(control, tree.path("Program/Palm Pilot/KX_NEW.MDB")));

  const std::vector<QueuedFile> expected = {
      {"Alice", Direction::Install, table("KX_ROOMS.MDB")},
      {"Alice", Direction::Install, table("KX_BLDG.MDB")},
      {"Alice", Direction::CopyBack, table("KX_ROOMS.MDB")},
      {"Alice", Direction::CopyBack, table("KX_NEW.MDB")},
  };
  EXPECT_EQ(control.HeldFiles(), expected);
  // Nothing reaches the sync folder before the commit.
  bool ok = false;
  EXPECT_TRUE(handsync::QueuedFiles(program(), &ok).empty());
  EXPECT_TRUE(ok);
  EXPECT_FALSE(tree.exists("Program/Palm Pilot/HotSync/queue.txt"));

  ASSERT_TRUE(control.CommitQueue());
  EXPECT_TRUE(control.HeldFiles().empty());
  EXPECT_EQ(handsync::QueuedFiles(program(), &ok), expected);
  EXPECT_TRUE(ok);
  // The queue is a text file with CR LF line ends; each line names its user.
  EXPECT_EQ(tree.read("Program/Palm Pilot/HotSync/queue.txt"),
            ("INSTALL\tAlice\t" + table("KX_ROOMS.MDB") + "\r\nINSTALL\tAlice\t" + table("KX_BLDG.MDB") +
             "\r\nCOPYBACK\tAlice\t" + table("KX_ROOMS.MDB") + "\r\nCOPYBACK\tAlice\t" + table("KX_NEW.MDB") + "\r\n")
                .toUtf8());

  // A second transfer of the same files adds nothing to the queue.
  EXPECT_TRUE(Install(control, table("KX_BLDG.MDB")));
  ASSERT_TRUE(control.CommitQueue());
  EXPECT_EQ(handsync::QueuedFiles(program()), expected);
}

// The queue's lock file is a new file like any other: 0666 less the umask, so
// that a colleague of the group can take it too.
TEST_F(TransferTest, TheQueueLockGetsTheUsualModeLessTheUmask) {
  const testsupport::ScopedUmask umask(007);
  handsync::Control control(program());
  control.SetTargetUser("Alice");
  EXPECT_TRUE(Install(control, table("KX_ROOMS.MDB")));
  ASSERT_TRUE(control.CommitQueue());
  EXPECT_EQ(testsupport::ModeOf(marker("queue.lock")), 0660);
}

// A link planted at the queue's lock file is refused with a message that
// names it: no file is made or opened at its target, nothing is queued and no
// synchronisation takes the queue.
TEST_F(TransferTest, ALinkAtTheQueueLockIsRefusedSayingSo) {
  tree.makeFile("elsewhere/theirs.txt", "their file");
  for (const char* target : {"elsewhere/made through the link", "elsewhere/theirs.txt"}) {
    SCOPED_TRACE(target);
    QFile::remove(marker("queue.lock"));
    ASSERT_TRUE(QFile::link(tree.path(target), marker("queue.lock")));
    const QString refused = marker("queue.lock") + " is a link, not a file";
    ExpectQueueRefused(refused);
  }
  EXPECT_EQ(tree.entries("elsewhere"), QStringList{"theirs.txt"});
  EXPECT_EQ(tree.read("elsewhere/theirs.txt"), "their file");
  EXPECT_FALSE(tree.exists("Program/Palm Pilot/HotSync/queue.txt"));
}

// What stands at queue.txt is not a queue: a link to /dev/zero (read whole, it
// filled the memory until the tool and the send ended with an uncaught
// std::bad_alloc), a pipe (which would wait for a writer), a folder, or a file
// larger than any queue can be. It is refused unread with a message naming
// it, as a link at the lock is: nothing is handed over, no synchronisation
// takes the queue and the tool says why.
struct PlantedQueueCase {
  const char* name;
  void (*plant)(const QString& path);
  const char* refusal;  // what follows the path
};

class PlantedQueueTest : public TransferTest, public ::testing::WithParamInterface<PlantedQueueCase> {};

TEST_P(PlantedQueueTest, IsRefusedNamingIt) {
  const PlantedQueueCase& c = GetParam();
  const QString queue = marker("queue.txt");
  c.plant(queue);
  const QString refused = queue + QString::fromUtf8(c.refusal);

  ExpectQueueRefused(refused);
  EXPECT_TRUE(handsync::HandheldFiles(program(), "Alice").isEmpty());

  for (const char* command : {"sync", "queue"}) {
    QProcess tool;
    QStringList arguments{tree.path("Program"), QString::fromUtf8(command)};
    if (QByteArray(command) == "sync") arguments << "Alice";
    tool.start(QStringLiteral(ZNT_TEST_HELPER_DIR "/../tools/znt_handheld"), arguments);
    ASSERT_TRUE(tool.waitForFinished(60000)) << command;
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit) << command;
    EXPECT_EQ(tool.exitCode(), 1) << command;
    EXPECT_EQ(QString::fromLocal8Bit(tool.readAllStandardError()), "znt_handheld: " + refused + "\n") << command;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedQueueTest,
    ::testing::Values(
        PlantedQueueCase{"LinkToDevZero", [](const QString& p) { ASSERT_TRUE(QFile::link("/dev/zero", p)); },
                         " is not a regular file"},
        PlantedQueueCase{"Fifo", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); },
                         " is not a regular file"},
        PlantedQueueCase{"Folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }, " is a folder, not a file"},
        PlantedQueueCase{"LargerThanAnyQueue",
                         [](const QString& p) {
                           QFile file(p);
                           ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                           ASSERT_TRUE(file.resize(qint64(16) * 1024 * 1024 + 1));
                         },
                         " is larger than 16777216 bytes (16777217 bytes)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransferTest, ATransferThatStopsBeforeItsCommitHandsOverNothing) {
  {
    handsync::Control control(program());
    control.SetTargetUser("Alice");
    ASSERT_TRUE(Install(control, table("KX_MAIN.MDB")));
    ASSERT_TRUE(Install(control, table("KX_AREAD.MDB")));
    // The window closes here (a building without auditors).
  }
  EXPECT_TRUE(handsync::QueuedFiles(program()).empty());

  // Choosing another user drops what was held for the first.
  handsync::Control control(program());
  control.SetTargetUser("Alice");
  ASSERT_TRUE(Install(control, table("KX_MAIN.MDB")));
  control.SetTargetUser("Bob");
  EXPECT_TRUE(control.HeldFiles().empty());
  ASSERT_TRUE(control.CommitQueue());
  EXPECT_TRUE(handsync::QueuedFiles(program()).empty());
}

TEST_F(TransferTest, AControlWithoutTargetUserOrAPathTheQueueCannotCarryHoldsNothing) {
  handsync::Control anyone(program());
  EXPECT_FALSE(Install(anyone, table("KX_MAIN.MDB")));
  EXPECT_FALSE(CopyBack(anyone, table("KX_MAIN.MDB")));
  EXPECT_TRUE(anyone.HeldFiles().empty());

  handsync::Control control(program());
  control.SetTargetUser("Alice");
  for (const QString& bad : {QString(), table("A\tB.MDB"), table("A\nB.MDB"), table("A\rB.MDB")}) {
    EXPECT_FALSE(Install(control, bad)) << bad.toStdString();
  }
  EXPECT_TRUE(control.HeldFiles().empty());
}

TEST_F(TransferTest, WithdrawingTakesBackWhatIsStillQueuedAndLeavesTheRest) {
  ASSERT_TRUE(handsync::AddUser(program(), "Bob"));
  ASSERT_TRUE(handsync::QueueFile(program(), "Bob", Direction::Install, table("KX_ROOMS.MDB")));
  handsync::Control control(program());
  control.SetTargetUser("Alice");
  ASSERT_TRUE(Install(control, table("KX_ROOMS.MDB")));
  ASSERT_TRUE(Install(control, table("KX_MAIN.MDB")));
  ASSERT_TRUE(control.CommitQueue());
  ASSERT_TRUE(Install(control, table("KX_BLDG.MDB")));  // held, not handed over

  ASSERT_TRUE(control.WithdrawQueue());
  EXPECT_TRUE(control.HeldFiles().empty());
  const std::vector<QueuedFile> bobs = {{"Bob", Direction::Install, table("KX_ROOMS.MDB")}};
  EXPECT_EQ(handsync::QueuedFiles(program()), bobs);

  // Once Alice's handheld has taken the files, there is nothing to take back.
  ASSERT_TRUE(Install(control, table("KX_MAIN.MDB")));
  ASSERT_TRUE(control.CommitQueue());
  ASSERT_TRUE(handsync::Synchronise(program(), "Alice"));
  ASSERT_TRUE(handsync::QueueFile(program(), "Alice", Direction::Install, table("KX_AREAD.MDB")));
  ASSERT_TRUE(control.WithdrawQueue());
  const std::vector<QueuedFile> left = {bobs[0], {"Alice", Direction::Install, table("KX_AREAD.MDB")}};
  EXPECT_EQ(handsync::QueuedFiles(program()), left);
  // The last entry out removes the queue file.
  ASSERT_TRUE(handsync::WithdrawFiles(program(), left));
  EXPECT_TRUE(handsync::QueuedFiles(program()).empty());
  EXPECT_FALSE(tree.exists("Program/Palm Pilot/HotSync/queue.txt"));
}

TEST_F(TransferTest, AQueueWithPlainLineEndsAndStrayLinesIsRead) {
  tree.makeFile("Program/Palm Pilot/HotSync/queue.txt",
                ("INSTALL\tAlice\t" + table("KX_ROOMS.MDB") + "\nrubbish\n\nMOVE\tAlice\t/x\nINSTALL\t" +
                 table("KX_BLDG.MDB") + "\nINSTALL\t\t/y\nCOPYBACK\tBob Smith\t" + table("KX_MAIN.MDB"))
                    .toUtf8());
  const std::vector<QueuedFile> expected = {
      {"Alice", Direction::Install, table("KX_ROOMS.MDB")},
      {"Bob Smith", Direction::CopyBack, table("KX_MAIN.MDB")},
  };
  EXPECT_EQ(handsync::QueuedFiles(program()), expected);
}

TEST_F(TransferTest, AnEntryThatWouldBreakTheQueueRefusesTheWholeHandOver) {
  const QString good = table("KX_ROOMS.MDB");
  const std::vector<QueuedFile> bad = {
      {"Alice", Direction::Install, QString()},         {"Alice", Direction::Install, table("A\tB.MDB")},
      {"Alice", Direction::Install, table("A\nB.MDB")}, {"Alice", Direction::Install, table("A\rB.MDB")},
      {"", Direction::Install, good},                    {"Al\tice", Direction::Install, good},
      {"Al/ice", Direction::Install, good},
  };
  for (const QueuedFile& entry : bad) {
    QString error;
    EXPECT_FALSE(handsync::QueueFiles(program(), {{"Alice", Direction::Install, good}, entry}, &error))
        << entry.user.toStdString() << " " << entry.path.toStdString();
    EXPECT_FALSE(error.isEmpty());
  }
  EXPECT_TRUE(handsync::QueuedFiles(program()).empty());
}

TEST_F(TransferTest, ASynchronisationInstallsAndCopiesBackTheQueuedFiles) {
  // The send: two files go to the handheld.
  ASSERT_TRUE(handsync::QueueFile(program(), "Alice", Direction::Install, table("KX_ROOMS.MDB")));
  ASSERT_TRUE(handsync::QueueFile(program(), "Alice", Direction::Install, table("KX_BLDG.MDB")));
  handsync::SyncReport report;
  QString error;
  ASSERT_TRUE(handsync::Synchronise(program(), "ALICE", &report, &error)) << error.toStdString();
  EXPECT_EQ(report.installed, QStringList({"KX_ROOMS.MDB", "KX_BLDG.MDB"}));
  EXPECT_TRUE(report.copiedBack.isEmpty());
  EXPECT_TRUE(report.failed.isEmpty());
  EXPECT_EQ(handsync::HandheldFiles(program(), "Alice"), QStringList({"KX_BLDG.MDB", "KX_ROOMS.MDB"}));
  EXPECT_EQ(tree.read("Program/Palm Pilot/HotSync/Alice/Handheld/KX_ROOMS.MDB"), "rooms sent");
  EXPECT_TRUE(handsync::QueuedFiles(program()).empty());

  // Audits on the handheld, then the retrieve: the handheld's copies come
  // back over the program's files; a table it does not hold is left alone.
  // (The handheld names its file in small letters.)
  tree.makeFile("upload/kx_main.mdb", "audits done");
  ASSERT_TRUE(handsync::PutOnHandheld(program(), "Alice", tree.path("UPLOAD/KX_MAIN.MDB")));
  tree.makeFile("Program/Palm Pilot/KX_MAIN.MDB-journal", "journal of the old file");
  ASSERT_TRUE(handsync::QueueFiles(program(), {{"alice", Direction::CopyBack, table("KX_MAIN.MDB")},
                                               {"alice", Direction::CopyBack, table("KX_AREAD.MDB")},
                                               {"alice", Direction::CopyBack, table("KX_ROOMS.MDB")}}));
  ASSERT_TRUE(handsync::Synchronise(program(), "Alice", &report, &error)) << error.toStdString();
  EXPECT_EQ(report.copiedBack, QStringList({table("KX_MAIN.MDB"), table("KX_ROOMS.MDB")}));
  EXPECT_EQ(report.missing, QStringList({table("KX_AREAD.MDB")}));
  EXPECT_EQ(tree.read("Program/Palm Pilot/KX_MAIN.MDB"), "audits done");
  EXPECT_EQ(tree.read("Program/Palm Pilot/KX_AREAD.MDB"), "no readings");
  EXPECT_FALSE(tree.exists("Program/Palm Pilot/KX_MAIN.MDB-journal"));
  EXPECT_EQ(tree.entries("Program/Palm Pilot"),
            QStringList({"HotSync", "KX_AREAD.MDB", "KX_BLDG.MDB", "KX_MAIN.MDB", "KX_ROOMS.MDB"}));
  EXPECT_TRUE(tree.exists("Program/Palm Pilot/HotSync/hotsync.finished"));
  EXPECT_TRUE(tree.exists("Program/Palm Pilot/HotSync/Alice/hotsync.finished"));
}

TEST_F(TransferTest, AnUnknownUserSynchronisesNothing) {
  ASSERT_TRUE(handsync::QueueFile(program(), "Alice", Direction::Install, table("KX_ROOMS.MDB")));
  for (const char* user : {"Bob", "", "..", "Alice/Handheld"}) {
    QString error;
    EXPECT_FALSE(handsync::Synchronise(program(), user, nullptr, &error)) << user;
    EXPECT_FALSE(error.isEmpty());
  }
  EXPECT_EQ(handsync::QueuedFiles(program()).size(), 1u);
  EXPECT_FALSE(tree.exists("Program/Palm Pilot/HotSync/hotsync.started"));
  EXPECT_FALSE(tree.exists("Program/Palm Pilot/HotSync/hotsync.finished"));
  EXPECT_TRUE(handsync::HandheldFiles(program(), "Alice").isEmpty());
}

// Records the statuses a control raises.
class Recorder {
 public:
  explicit Recorder(handsync::Control& control) {
    QObject::connect(&control, &handsync::Control::TransferEvent, &context_, [this](int status, int detail) {
      statuses.append(status);
      EXPECT_EQ(detail, 0);
    });
  }
  QList<int> statuses;

 private:
  QObject context_;
};

const QList<int> kStartedAndFinished = {handsync::TransferStarted, handsync::TransferFinished};

TEST_F(TransferTest, AnEnabledControlRaisesStartedThenFinishedOnce) {
  handsync::Control control(program());
  Recorder events(control);
  control.SetEnabled(true);
  control.CheckTransfer();
  EXPECT_TRUE(events.statuses.isEmpty());

  ASSERT_TRUE(handsync::QueueFile(program(), "Alice", Direction::CopyBack, table("KX_MAIN.MDB")));
  ASSERT_TRUE(handsync::Synchronise(program(), "Alice"));
  control.CheckTransfer();
  control.CheckTransfer();
  EXPECT_EQ(events.statuses, kStartedAndFinished);
  EXPECT_FALSE(tree.exists("Program/Palm Pilot/HotSync/hotsync.started"));
  EXPECT_FALSE(tree.exists("Program/Palm Pilot/HotSync/hotsync.finished"));

  // A second synchronisation while the control stays enabled, seen half-way.
  events.statuses.clear();
  tree.makeFile("Program/Palm Pilot/HotSync/hotsync.started", "Alice\r\n");
  control.CheckTransfer();
  control.CheckTransfer();
  EXPECT_EQ(events.statuses, QList<int>({handsync::TransferStarted}));
  tree.makeFile("Program/Palm Pilot/HotSync/hotsync.finished", "Alice\r\n");
  control.CheckTransfer();
  EXPECT_EQ(events.statuses, kStartedAndFinished);
}

// A synchronisation that cannot install every file says so: the files that
// did not travel stay queued, the control raises no finish but the failures,
// and the next synchronisation carries them.
TEST_F(TransferTest, AFileThatCannotBeInstalledStaysQueuedAndTheTransferFails) {
  handsync::Control control(program());
  control.SetTargetUser("Alice");
  Recorder events(control);
  QList<QStringList> failures;  // each raised failure's paths, then its reasons
  QObject context;
  QObject::connect(&control, &handsync::Control::TransferFailed, &context,
                   [&](const QStringList& paths, const QStringList& reasons) {
                     failures.append(paths);
                     failures.append(reasons);
                   });
  control.SetEnabled(true);
  ASSERT_TRUE(Install(control, table("KX_ROOMS.MDB")));
  ASSERT_TRUE(Install(control, table("KX_BLDG.MDB")));
  ASSERT_TRUE(control.CommitQueue());
  // Something the copy cannot replace stands at one file's name on the handheld.
  tree.makeFolder("Program/Palm Pilot/HotSync/Alice/Handheld/KX_BLDG.MDB");
  tree.makeFile("Program/Palm Pilot/HotSync/Alice/Handheld/KX_BLDG.MDB/inside", "x");

  handsync::SyncReport report;
  QString error;
  ASSERT_TRUE(handsync::Synchronise(program(), "Alice", &report, &error)) << error.toStdString();
  EXPECT_EQ(report.installed, QStringList{"KX_ROOMS.MDB"});
  ASSERT_EQ(report.failed.size(), 1);
  EXPECT_TRUE(report.failed[0].startsWith(table("KX_BLDG.MDB") + ": ")) << report.failed[0].toStdString();
  EXPECT_EQ(handsync::QueuedFiles(program()), (std::vector<QueuedFile>{{"Alice", Direction::Install, table("KX_BLDG.MDB")}}));
  for (const char* folder : {"", "Alice/"}) {
    SCOPED_TRACE(folder);
    EXPECT_FALSE(tree.exists(QStringLiteral("Program/Palm Pilot/HotSync/") + folder + "hotsync.finished"));
  }
  control.CheckTransfer();
  control.CheckTransfer();
  EXPECT_EQ(events.statuses, QList<int>{handsync::TransferStarted});
  ASSERT_EQ(failures.size(), 2);
  EXPECT_EQ(failures[0], QStringList{table("KX_BLDG.MDB")});
  ASSERT_EQ(failures[1].size(), 1);
  EXPECT_EQ(table("KX_BLDG.MDB") + ": " + failures[1][0], report.failed[0]);
  EXPECT_FALSE(tree.exists("Program/Palm Pilot/HotSync/Alice/hotsync.failed"));
  EXPECT_FALSE(tree.exists("Program/Palm Pilot/HotSync/Alice/hotsync.started"));

  // Once the name is free, the next synchronisation installs what was left.
  ASSERT_TRUE(QDir(tree.path("Program/Palm Pilot/HotSync/Alice/Handheld/KX_BLDG.MDB")).removeRecursively());
  ASSERT_TRUE(handsync::Synchronise(program(), "Alice", &report, &error)) << error.toStdString();
  EXPECT_EQ(report.installed, QStringList{"KX_BLDG.MDB"});
  EXPECT_TRUE(report.failed.isEmpty());
  EXPECT_TRUE(handsync::QueuedFiles(program()).empty());
  control.CheckTransfer();
  EXPECT_EQ(events.statuses, (QList<int>{handsync::TransferStarted, handsync::TransferStarted,
                                         handsync::TransferFinished}));
  EXPECT_EQ(failures.size(), 2);
}

// A queue that cannot be written takes nothing: the control keeps what it
// holds and names the file and the cause.
TEST_F(TransferTest, AQueueThatCannotBeWrittenRefusesTheHandOverSayingWhy) {
  struct Case {
    const char* name;
    const char* folder;     // made at this path below the sync folder, else none
    bool readOnlyFolder;    // the sync folder cannot be written
    const char* named;      // below the sync folder
  };
  for (const Case& c : {Case{"aFolderAtTheQueue", "queue.txt", false, "queue.txt"},
                        Case{"aReadOnlySyncFolder", nullptr, true, ""}}) {
    SCOPED_TRACE(c.name);
    FileTree own;
    own.makeFile("Program/Palm Pilot/KX_ROOMS.MDB", "rooms sent");
    const QString programFolder = own.path("Program/");
    ASSERT_TRUE(handsync::AddUser(programFolder, "Alice"));
    const QString sync = own.path("Program/Palm Pilot/HotSync/");
    if (c.folder) {
      own.makeFolder(QStringLiteral("Program/Palm Pilot/HotSync/") + c.folder);
    }
    testsupport::PermissionsBind bind;
    ASSERT_TRUE(bind.ok()) << bind.error().toStdString();
    if (c.readOnlyFolder) {
      ASSERT_EQ(::chmod(QFile::encodeName(sync).constData(), 0555), 0);
    }
    handsync::Control control(programFolder);
    control.SetTargetUser("Alice");
    ASSERT_TRUE(Install(control, own.path("Program/Palm Pilot/KX_ROOMS.MDB")));
    QString error;
    EXPECT_FALSE(control.CommitQueue(&error));
    EXPECT_TRUE(error.startsWith(sync + QString::fromUtf8(c.named))) << error.toStdString();
    EXPECT_GT(error.size(), (sync + QString::fromUtf8(c.named)).size() + 2) << error.toStdString();
    EXPECT_EQ(control.HeldFiles().size(), 1u);
    if (c.readOnlyFolder) {
      ::chmod(QFile::encodeName(sync).constData(), 0755);
    }
    EXPECT_TRUE(handsync::QueuedFiles(programFolder).empty());
  }
}

// A disk that fills while the queue is written leaves the queue as it was:
// never a part of the new entries, never a line cut short.
TEST_F(TransferTest, AQueueWriteThatMeetsAFullDiskLeavesTheQueueAsItWas) {
  ASSERT_TRUE(handsync::QueueFile(program(), "Alice", Direction::Install, table("KX_MAIN.MDB")));
  const QByteArray before = tree.read("Program/Palm Pilot/HotSync/queue.txt");
  ASSERT_FALSE(before.isEmpty());
  handsync::Control control(program());
  control.SetTargetUser("Alice");
  ASSERT_TRUE(Install(control, table("KX_ROOMS.MDB")));
  ASSERT_TRUE(Install(control, table("KX_BLDG.MDB")));
  // Files may grow to a few bytes more than the queue holds now: the kernel
  // refuses the rest (EFBIG), as a full disk would.
  struct sigaction ignore = {}, previousAction = {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previousAction), 0);
  rlimit previous = {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
  rlimit small = previous;
  small.rlim_cur = static_cast<rlim_t>(before.size() + 10);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  QString error;
  const bool committed = control.CommitQueue(&error);
  ::setrlimit(RLIMIT_FSIZE, &previous);
  ::sigaction(SIGXFSZ, &previousAction, nullptr);
  EXPECT_FALSE(committed);
  EXPECT_TRUE(error.startsWith(marker("queue.txt"))) << error.toStdString();
  EXPECT_EQ(tree.read("Program/Palm Pilot/HotSync/queue.txt"), before);
  EXPECT_EQ(control.HeldFiles().size(), 2u);
  QStringList left = tree.entries("Program/Palm Pilot/HotSync");
  left.removeAll("Alice");
  EXPECT_EQ(left, QStringList({"queue.lock", "queue.txt"}));
}

// Anna and Bob each wait for their own transfer; Bob synchronises first.
TEST_F(TransferTest, EachUserTakesOnlyHisOwnFilesAndHearsOnlyHisOwnSynchronisation) {
  ASSERT_TRUE(handsync::AddUser(program(), "ANNA"));
  ASSERT_TRUE(handsync::AddUser(program(), "BOB"));
  handsync::Control anna(program());
  handsync::Control bob(program());
  handsync::Control anyone(program());  // as the installation wizard holds it
  anna.SetTargetUser("ANNA");
  bob.SetTargetUser("BOB");
  Recorder annaEvents(anna);
  Recorder bobEvents(bob);
  Recorder anyoneEvents(anyone);
  for (handsync::Control* c : {&anna, &bob, &anyone}) c->SetEnabled(true);
  ASSERT_TRUE(Install(anna, table("KX_ROOMS.MDB")));
  ASSERT_TRUE(Install(anna, table("KX_MAIN.MDB")));
  ASSERT_TRUE(anna.CommitQueue());
  ASSERT_TRUE(CopyBack(bob, table("KX_MAIN.MDB")));
  ASSERT_TRUE(Install(bob, table("KX_BLDG.MDB")));
  ASSERT_TRUE(bob.CommitQueue());
  const std::vector<QueuedFile> annas = {{"ANNA", Direction::Install, table("KX_ROOMS.MDB")},
                                         {"ANNA", Direction::Install, table("KX_MAIN.MDB")}};

  handsync::SyncReport report;
  ASSERT_TRUE(handsync::Synchronise(program(), "bob", &report));
  for (handsync::Control* c : {&anna, &bob, &anyone}) c->CheckTransfer();
  EXPECT_EQ(report.installed, QStringList({"KX_BLDG.MDB"}));
  EXPECT_EQ(report.missing, QStringList({table("KX_MAIN.MDB")}));
  EXPECT_EQ(handsync::QueuedFiles(program()), annas);
  EXPECT_TRUE(handsync::HandheldFiles(program(), "ANNA").isEmpty());
  EXPECT_TRUE(annaEvents.statuses.isEmpty());
  EXPECT_EQ(bobEvents.statuses, kStartedAndFinished);
  EXPECT_EQ(anyoneEvents.statuses, kStartedAndFinished);

  ASSERT_TRUE(handsync::Synchronise(program(), "ANNA", &report));
  for (handsync::Control* c : {&anna, &bob}) c->CheckTransfer();
  EXPECT_EQ(report.installed, QStringList({"KX_ROOMS.MDB", "KX_MAIN.MDB"}));
  EXPECT_TRUE(handsync::QueuedFiles(program()).empty());
  EXPECT_EQ(annaEvents.statuses, kStartedAndFinished);
  EXPECT_EQ(bobEvents.statuses, kStartedAndFinished);
}

TEST_F(TransferTest, ADisabledControlHearsNothingAndForgetsOldTransfers) {
  handsync::Control control(program());
  Recorder events(control);
  ASSERT_TRUE(handsync::Synchronise(program(), "Alice"));
  control.CheckTransfer();
  EXPECT_TRUE(events.statuses.isEmpty());
  // That synchronisation happened before anybody listened.
  control.SetEnabled(true);
  control.CheckTransfer();
  EXPECT_TRUE(events.statuses.isEmpty());

  control.SetEnabled(false);
  ASSERT_TRUE(handsync::Synchronise(program(), "Alice"));
  control.CheckTransfer();
  EXPECT_TRUE(events.statuses.isEmpty());
}

TEST_F(TransferTest, AHandlerMayDisableOrDeleteTheControl) {
  {
    handsync::Control control(program());
    Recorder events(control);
    QObject::connect(&control, &handsync::Control::TransferEvent, &control,
                     [&control](int status, int) {
                       if (status == handsync::TransferStarted) control.SetEnabled(false);
                     });
    control.SetEnabled(true);
    ASSERT_TRUE(handsync::Synchronise(program(), "Alice"));
    control.CheckTransfer();
    EXPECT_EQ(events.statuses, QList<int>({handsync::TransferStarted}));
  }
  {
    auto* control = new handsync::Control(program());
    int raised = 0;
    QObject::connect(control, &handsync::Control::TransferEvent, [&raised, control](int, int) {
      ++raised;
      delete control;
    });
    control->SetEnabled(true);
    ASSERT_TRUE(handsync::Synchronise(program(), "Alice"));
    control->CheckTransfer();
    EXPECT_EQ(raised, 1);
  }
}

TEST_F(TransferTest, TheControlsOwnTimerDeliversTheEvents) {
  handsync::Control control(program());
  Recorder events(control);
  control.SetEnabled(true);
  ASSERT_TRUE(handsync::Synchronise(program(), "Alice"));
  // Wait for the events, not for a time: the minute only ends a wait that
  // would otherwise never end.
  QEventLoop loop;
  QObject::connect(&control, &handsync::Control::TransferEvent, &loop, [&](int status, int) {
    if (status == handsync::TransferFinished) loop.quit();
  });
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(events.statuses, kStartedAndFinished);
}

// The command-line tool playing the handheld's side.
struct ToolRun {
  int exitCode;
  QString out;
};

ToolRun RunTool(const QStringList& arguments) {
  QProcess tool;
  tool.start(QStringLiteral(ZNT_TEST_HELPER_DIR "/../tools/znt_handheld"), arguments);
  if (!tool.waitForFinished(60000)) return {-1, tool.errorString()};
  return {tool.exitCode(), QString::fromLocal8Bit(tool.readAllStandardOutput())};
}

TEST_F(TransferTest, TheToolPlaysTheHandheld) {
  const QString folder = tree.path("Program");
  struct Step {
    QStringList arguments;
    int exitCode;
    QString out;
  };
  const Step steps[] = {
      {{folder, "adduser", "Bob"}, 0, ""},
      {{folder, "users"}, 0, "Alice\nBob\n"},
      {{folder, "adduser", "../x"}, 1, ""},
      {{folder, "queue"},
       0,
       "INSTALL for Bob: " + table("KX_ROOMS.MDB") + "\nCOPYBACK for Bob: " + table("KX_MAIN.MDB") +
           "\nINSTALL for Alice: " + table("KX_BLDG.MDB") + "\n"},
      {{folder, "put", "bob", table("KX_BLDG.MDB")}, 0, ""},
      {{folder, "files", "Bob"}, 0, "KX_BLDG.MDB\n"},
      {{folder, "files", "Carol"}, 1, ""},
      {{folder, "sync", "bob"}, 0, "installed KX_ROOMS.MDB\nnot on the handheld: " + table("KX_MAIN.MDB") + "\n"},
      {{folder, "queue"}, 0, "INSTALL for Alice: " + table("KX_BLDG.MDB") + "\n"},
      {{folder, "sync", "Carol"}, 1, ""},
      {{folder, "unknown"}, 2, ""},
  };
  handsync::Control control(program());
  control.SetTargetUser("Bob");
  Recorder events(control);
  control.SetEnabled(true);
  ASSERT_TRUE(Install(control, table("KX_ROOMS.MDB")));
  ASSERT_TRUE(CopyBack(control, table("KX_MAIN.MDB")));
  ASSERT_TRUE(control.CommitQueue());
  ASSERT_TRUE(handsync::QueueFile(program(), "Alice", Direction::Install, table("KX_BLDG.MDB")));
  for (const Step& step : steps) {
    const ToolRun run = RunTool(step.arguments);
    EXPECT_EQ(run.exitCode, step.exitCode) << step.arguments.join(' ').toStdString();
    EXPECT_EQ(run.out, step.out) << step.arguments.join(' ').toStdString();
  }
  control.CheckTransfer();
  EXPECT_EQ(events.statuses, kStartedAndFinished);
  EXPECT_EQ(handsync::HandheldFiles(program(), "Bob"), QStringList({"KX_BLDG.MDB", "KX_ROOMS.MDB"}));
  EXPECT_EQ(tree.read("Program/Palm Pilot/KX_MAIN.MDB"), "no audits");
}

}  // namespace
