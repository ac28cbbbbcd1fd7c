// The single-instance guard, against real child processes holding the lock,
// and the work locks of shared folders.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <unistd.h>

#include <memory>

#include "file_tree.h"
#include "platform/files/files.h"

namespace {

QString ProbePath() { return QStringLiteral(ZNT_TEST_HELPER_DIR "/files_probe"); }

// The helper program run with its runtime folder set to runtimeFolder.
class Probe {
 public:
  Probe(const QString& runtimeFolder, const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtimeFolder);
    process_.setProcessEnvironment(env);
    process_.start(ProbePath(), arguments);
  }
  ~Probe() {
    if (process_.state() != QProcess::NotRunning) {
      process_.closeWriteChannel();
      process_.waitForFinished(30000);
    }
  }
  // The first line the child prints.
  QString firstLine() {
    while (!process_.canReadLine()) {
      if (!process_.waitForReadyRead(30000)) return "<no output: " + process_.errorString() + ">";
    }
    return QString::fromLocal8Bit(process_.readLine()).trimmed();
  }
  // Ends the child's input and returns its exit code.
  int finish() {
    process_.closeWriteChannel();
    if (!process_.waitForFinished(30000)) return -1;
    return process_.exitCode();
  }

 private:
  QProcess process_;
};

QString LockIn(const FileTree& tree) { return tree.root() + "znaudit-" + QString::number(::getuid()) + ".lock"; }

TEST(InstanceGuardTest, ASecondCopyIsDetectedOnlyWhileTheFirstRuns) {
  // First copy a child, second copy this process.
  {
    FileTree runtime;
    Probe first(runtime.root(), {"guard"});
    ASSERT_EQ(first.firstLine(), "alone");
    files::LockFileGuard second(LockIn(runtime));
    EXPECT_TRUE(second.AnotherCopyRunning());
    EXPECT_FALSE(second.HoldsLock());
    EXPECT_EQ(first.finish(), 0);
    EXPECT_FALSE(second.AnotherCopyRunning());
    EXPECT_TRUE(second.HoldsLock());
  }
  // First copy this process, second copy a child.
  {
    FileTree runtime;
    auto first = std::make_unique<files::LockFileGuard>(LockIn(runtime));
    ASSERT_FALSE(first->AnotherCopyRunning());
    {
      Probe second(runtime.root(), {"guard"});
      EXPECT_EQ(second.firstLine(), "another");
      EXPECT_EQ(second.finish(), 3);
    }
    first.reset();
    Probe third(runtime.root(), {"guard"});
    EXPECT_EQ(third.firstLine(), "alone");
    EXPECT_EQ(third.finish(), 0);
  }
}

TEST(InstanceGuardTest, AProgramStartedByTheHolderDoesNotKeepTheLock) {
  FileTree runtime;
  auto holder = std::make_unique<files::LockFileGuard>(LockIn(runtime));
  ASSERT_FALSE(holder->AnotherCopyRunning());
  Probe started(runtime.root(), {"wait"});
  ASSERT_EQ(started.firstLine(), "waiting");
  holder.reset();
  files::LockFileGuard next(LockIn(runtime));
  EXPECT_FALSE(next.AnotherCopyRunning());
  EXPECT_TRUE(next.HoldsLock());
  EXPECT_EQ(started.finish(), 0);
}

TEST(InstanceGuardTest, TheHolderAskingAgainIsNotASecondCopy) {
  FileTree runtime;
  files::LockFileGuard guard(LockIn(runtime));
  EXPECT_FALSE(guard.AnotherCopyRunning());
  EXPECT_FALSE(guard.AnotherCopyRunning());
  EXPECT_TRUE(guard.HoldsLock());
}

TEST(InstanceGuardTest, ALockThatCannotBeMadeLetsTheProgramRun) {
  FileTree runtime;
  files::LockFileGuard guard(runtime.path("missing/folder/znaudit.lock"));
  EXPECT_FALSE(guard.AnotherCopyRunning());
  EXPECT_FALSE(guard.HoldsLock());
  EXPECT_TRUE(guard.LastError().contains("missing/folder")) << guard.LastError().toStdString();
}

TEST(InstanceGuardTest, TheDefaultLockLiesInTheUsersRuntimeFolder) {
  FileTree runtime;
  const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
  const bool had = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.root().chopped(1)));
  const QString existingFolder = files::DefaultInstanceLockPath();
  if (had) {
    qputenv("XDG_RUNTIME_DIR", previous);
  } else {
    qunsetenv("XDG_RUNTIME_DIR");
  }
  EXPECT_EQ(existingFolder, LockIn(runtime));
}

TEST(InstanceGuardTest, TestsReplaceTheGuardForAScope) {
  files::InstanceGuard* const before = &files::CurrentInstanceGuard();
  {
    files::FixedInstanceGuard running(true);
    files::ScopedInstanceGuard scope(running);
    EXPECT_TRUE(files::AnotherCopyRunning());
    EXPECT_EQ(running.calls, 1);
    {
      files::FixedInstanceGuard alone(false);
      files::ScopedInstanceGuard inner(alone);
      EXPECT_FALSE(files::AnotherCopyRunning());
      EXPECT_EQ(alone.calls, 1);
    }
    EXPECT_EQ(&files::CurrentInstanceGuard(), &running);
  }
  EXPECT_EQ(&files::CurrentInstanceGuard(), before);
}

// ---- Work locks: a lock file held while its work runs.

TEST(WorkLockTest, AHeldLockIsNeverTakenAndAnAbandonedOneIs) {
  FileTree folder;
  const QString path = folder.root() + "WORK.LCK";
  {
    files::WorkLock owner;
    ASSERT_TRUE(owner.Create(path));
    // The name is taken: a second work cannot make it, nor take it while held.
    files::WorkLock other;
    QString error;
    EXPECT_FALSE(other.Create(path, &error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_FALSE(other.TakeAbandoned(path));
    EXPECT_FALSE(other.Held());
    EXPECT_TRUE(QFile::exists(path));
  }
  // The owner removed its lock file at its end: nothing to take.
  EXPECT_FALSE(QFile::exists(path));
  files::WorkLock late;
  EXPECT_FALSE(late.TakeAbandoned(path));

  // A lock file that its process left when it was killed: nobody holds it.
  {
    QFile left(path);
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
  }
  files::WorkLock finder;
  ASSERT_TRUE(finder.TakeAbandoned(path));
  EXPECT_TRUE(finder.Held());
  finder.Remove();
  EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
