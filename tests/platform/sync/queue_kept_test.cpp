// A synchronisation that cannot finish (a full disk, a process cut off) keeps
// the queue, and one that carries none of a transfer's files is not that
// transfer's end.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <map>
#include <vector>

#include "fixtures/marked_child.h"
#include "fixtures/program_folder.h"
#include "platform/files/files.h"
#include "platform/sync/sync.h"
#include "support/small_file_system.h"

namespace {

using handsync::Direction;
using handsync::QueuedFile;

const QString kUser = QStringLiteral("Alice");

// What a control raised, in order: "started", "finished", "failed" or
// "empty" (with the re-queue's error after a colon when there was one).
class Heard {
 public:
  explicit Heard(handsync::Control& control) {
    QObject::connect(&control, &handsync::Control::TransferEvent, &context_, [this](int status, int) {
      events << (status == handsync::TransferStarted    ? QStringLiteral("started")
                 : status == handsync::TransferFinished ? QStringLiteral("finished")
                                                        : QStringLiteral("status %1").arg(status));
    });
    QObject::connect(&control, &handsync::Control::TransferFailed, &context_,
                     [this](const QStringList&, const QStringList&) { events << QStringLiteral("failed"); });
    QObject::connect(&control, &handsync::Control::TransferEmpty, &context_, [this](const QString& queueError) {
      events << (queueError.isEmpty() ? QStringLiteral("empty") : QStringLiteral("empty: ") + queueError);
    });
  }
  QStringList events;

 private:
  QObject context_;
};

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A program folder with the handheld table files, the users Alice and Bob,
// one file queued for Bob, and Alice's send of every table handed over by
// her transfer's control.
class Send {
 public:
  explicit Send(const QString& programFolder) : program_(programFolder), control(programFolder) {
    fixtures::CopyHandheldFiles(program_);
    EXPECT_TRUE(handsync::AddUser(program_, kUser));
    EXPECT_TRUE(handsync::AddUser(program_, QStringLiteral("Bob")));
    tables_ = files::ListFolder(program_ + QStringLiteral("Palm Pilot/"), QStringLiteral("*.MDB"));
    EXPECT_EQ(tables_.size(), 26);
    bobs = {{QStringLiteral("Bob"), Direction::Install, Table(QStringLiteral("KX_ROOMS.MDB"))}};
    EXPECT_TRUE(handsync::QueueFiles(program_, bobs));
    control.SetTargetUser(kUser);
    control.SetEnabled(true);
    QString creator = QStringLiteral("TVL2");
    for (const QString& table : tables_) {
      EXPECT_TRUE(control.QueueInstall(Table(table), creator, QStringLiteral("Sddi_PalmDB.dll"), 0, 1, 1));
    }
    EXPECT_TRUE(control.CommitQueue());
    queued = handsync::QueuedFiles(program_);
    EXPECT_EQ(queued.size(), 27u);
  }

  QString Table(const QString& name) const { return program_ + QStringLiteral("Palm Pilot/") + name; }
  const QStringList& tables() const { return tables_; }
  // The tables on Alice's handheld with the bytes the program sent.
  QStringList OnTheHandheld() const {
    QStringList whole;
    const QString handheld = handsync::HandheldFolder(program_, kUser);
    for (const QString& table : tables_) {
      if (Bytes(handheld + table) == Bytes(Table(table))) whole << table;
    }
    return whole;
  }
  // Alice's tables that are neither queued nor on her handheld whole.
  QStringList Lost() const {
    const std::vector<QueuedFile> now = handsync::QueuedFiles(program_);
    const QStringList onHandheld = OnTheHandheld();
    QStringList lost;
    for (const QString& table : tables_) {
      const QueuedFile entry{kUser, Direction::Install, Table(table)};
      if (std::find(now.begin(), now.end(), entry) == now.end() && !onHandheld.contains(table)) lost << table;
    }
    return lost;
  }

  QString program_;
  handsync::Control control;
  std::vector<QueuedFile> bobs;
  std::vector<QueuedFile> queued;  // the queue once the send has handed its files over

 private:
  QStringList tables_;
};

// A HotSync on a disk with only a few kilobytes left: whatever it manages,
// no entry leaves the queue without its file on the handheld, the program
// hears no finish for a send that did not all travel, and the next HotSync,
// with room again, carries the rest and finishes the send.
TEST(QueueKeptTest, AHotSyncOnANearlyFullDiskLosesNoEntry) {
  for (const qint64 kilobytes : {0, 1, 2, 3, 4, 5, 6, 7, 8, 16, 64}) {
    SCOPED_TRACE(std::to_string(kilobytes) + " KB free");
    testsupport::SmallFileSystem volume(4096);
    ASSERT_TRUE(volume.ready()) << volume.why();
    Send send(volume.Folder());
    Heard heard(send.control);

    ASSERT_TRUE(volume.Fill(kilobytes));
    handsync::SyncReport report;
    QString error;
    const bool synchronised = handsync::Synchronise(volume.Folder(), kUser, &report, &error);
    volume.Empty();
    QFile::remove(volume.Path(QStringLiteral("filler")));

    EXPECT_EQ(send.Lost(), QStringList()) << (synchronised ? "synchronised" : error.toStdString());
    const std::vector<QueuedFile> now = handsync::QueuedFiles(volume.Folder());
    EXPECT_TRUE(std::find(now.begin(), now.end(), send.bobs[0]) != now.end());
    if (!synchronised) {
      EXPECT_EQ(now, send.queued) << error.toStdString();
    }
    send.control.CheckTransfer();
    if (heard.events.contains(QStringLiteral("finished"))) {
      EXPECT_EQ(send.OnTheHandheld(), send.tables());
    }

    // With room again, the next HotSync finishes the send.
    ASSERT_TRUE(handsync::Synchronise(volume.Folder(), kUser, &report, &error)) << error.toStdString();
    send.control.CheckTransfer();
    EXPECT_EQ(heard.events.count(QStringLiteral("finished")), 1) << heard.events.join(' ').toStdString();
    // A HotSync that carried none of the send's files never came before its end.
    const qsizetype empty = heard.events.indexOf(QStringLiteral("empty"));
    EXPECT_TRUE(empty < 0 || empty > heard.events.indexOf(QStringLiteral("finished")))
        << heard.events.join(' ').toStdString();
    EXPECT_EQ(send.OnTheHandheld(), send.tables());
    EXPECT_EQ(handsync::QueuedFiles(volume.Folder()), send.bobs);
  }
}

// A HotSync cut off at any step (the handheld pulled from its cradle, the
// machine off): the queue keeps every entry until the program has been told
// the end, the program hears one finish only once every file is on the
// handheld, and the next HotSync leaves the queue with Bob's entry alone.
TEST(QueueKeptTest, AHotSyncCutOffAtAnyStepLosesNoEntry) {
  struct Step {
    const char* mark;
    bool told;  // the end was told before the cut
  };
  for (const Step& step : {Step{"replace hotsync.started", false}, Step{"sync started", false},
                           Step{"replace KX_BLDG.MDB", false}, Step{"replace KX_ROOMS.MDB", false},
                           Step{"sync carried", false}, Step{"replace hotsync.finished", false},
                           Step{"sync told", true}, Step{"replace queue.txt", true}}) {
    SCOPED_TRACE(step.mark);
    QTemporaryDir folder;
    const QString program = folder.path() + QStringLiteral("/");
    Send send(program);
    Heard heard(send.control);
    {
      fixtures::MarkedChild child;
      ASSERT_TRUE(child.RunToMark(QString::fromUtf8(step.mark), {"sync", program, kUser})) << child.reply().toStdString();
      child.Kill();
    }
    // Until the program has heard the end, nothing has left the queue.
    EXPECT_EQ(handsync::QueuedFiles(program), send.queued);
    send.control.CheckTransfer();
    EXPECT_EQ(send.Lost(), QStringList());
    EXPECT_EQ(heard.events.contains(QStringLiteral("finished")), step.told) << heard.events.join(' ').toStdString();
    if (step.told) {
      EXPECT_EQ(send.OnTheHandheld(), send.tables());
      EXPECT_EQ(handsync::QueuedFiles(program), send.bobs);
    }

    handsync::SyncReport report;
    QString error;
    ASSERT_TRUE(handsync::Synchronise(program, kUser, &report, &error)) << error.toStdString();
    send.control.CheckTransfer();
    EXPECT_EQ(heard.events.count(QStringLiteral("finished")), 1) << heard.events.join(' ').toStdString();
    EXPECT_EQ(send.OnTheHandheld(), send.tables());
    EXPECT_EQ(handsync::QueuedFiles(program), send.bobs);
  }
}

// A HotSync of the user that carries none of the transfer's files is not the
// transfer's end: the control raises no finish, the files (queued again when
// the queue has lost them) wait for the next HotSync, which finishes it.
TEST(QueueKeptTest, AHotSyncThatCarriesNoneOfTheTransfersFilesIsNotItsEnd) {
  enum class Before { SyncBeforeTheHandOver, QueueLost, HandheldHoldsNoneAskedFor };
  for (const Before before : {Before::SyncBeforeTheHandOver, Before::QueueLost, Before::HandheldHoldsNoneAskedFor}) {
    SCOPED_TRACE(static_cast<int>(before));
    QTemporaryDir folder;
    const QString program = folder.path() + QStringLiteral("/");
    fixtures::CopyHandheldFiles(program);
    ASSERT_TRUE(handsync::AddUser(program, kUser));
    handsync::Control control(program);
    control.SetTargetUser(kUser);
    control.SetEnabled(true);
    Heard heard(control);
    const Direction direction = before == Before::HandheldHoldsNoneAskedFor ? Direction::CopyBack : Direction::Install;
    const QString table = program + QStringLiteral("Palm Pilot/KX_MAIN.MDB");
    QString creator = QStringLiteral("TVL2");
    ASSERT_TRUE(direction == Direction::Install
                    ? control.QueueInstall(table, creator, QStringLiteral("Sddi_PalmDB.dll"), 0, 1, 1)
                    : control.QueueCopyBack(table, creator, QStringLiteral("Sddi_PalmDB.dll"), 0, 1, 1));
    const std::vector<QueuedFile> mine = {{kUser, direction, table}};

    if (before == Before::SyncBeforeTheHandOver) {
      ASSERT_TRUE(handsync::Synchronise(program, kUser));
    }
    ASSERT_TRUE(control.CommitQueue());
    if (before == Before::QueueLost) {
      ASSERT_TRUE(QFile::remove(handsync::SyncFolder(program) + QStringLiteral("queue.txt")));
      ASSERT_TRUE(handsync::Synchronise(program, kUser));
    }
    if (before == Before::HandheldHoldsNoneAskedFor) {
      handsync::SyncReport report;
      ASSERT_TRUE(handsync::Synchronise(program, kUser, &report));
      EXPECT_EQ(report.missing, QStringList{table});
    }
    control.CheckTransfer();
    EXPECT_EQ(heard.events, QStringList({"started", "empty"}));
    EXPECT_EQ(handsync::QueuedFiles(program), mine);

    // The handheld's program writes its table; the next HotSync carries it.
    if (direction == Direction::CopyBack) {
      ASSERT_TRUE(handsync::PutOnHandheld(program, kUser, table));
    }
    heard.events.clear();
    handsync::SyncReport report;
    ASSERT_TRUE(handsync::Synchronise(program, kUser, &report));
    control.CheckTransfer();
    EXPECT_EQ(heard.events, QStringList({"started", "finished"}));
    EXPECT_EQ(report.installed.size() + report.copiedBack.size(), 1);
    EXPECT_TRUE(handsync::QueuedFiles(program).empty());

    // The transfer is over: a later HotSync is no end of it either.
    heard.events.clear();
    ASSERT_TRUE(handsync::Synchronise(program, kUser));
    control.CheckTransfer();
    EXPECT_EQ(heard.events, QStringList({"started", "empty"}));
    EXPECT_TRUE(handsync::QueuedFiles(program).empty());
  }
}

}  // namespace
