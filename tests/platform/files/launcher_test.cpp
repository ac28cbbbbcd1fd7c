// The launcher: the recording double for callers' tests, and the real one
// starting a program with its arguments untouched by any shell.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "file_tree.h"
#include "platform/files/files.h"

namespace {

using Call = files::RecordingLauncher::Call;

TEST(LauncherTest, CallsReachTheInstalledLauncherWithResolvedPaths) {
  FileTree tree;
  tree.makeFolder("Data/winzip");
  tree.makeFile("Program/Palm Pilot/Install/rdkinst");

  files::RecordingLauncher recording;
  {
    files::ScopedLauncher scope(recording);
    EXPECT_TRUE(files::OpenFolder(tree.path("DATA/WINZIP/")));
    EXPECT_TRUE(files::StartProgram(tree.path("PROGRAM/palm pilot/install/RDKINST"),
                                    {"install.ini", "-instprc", "-noprcwait"}, tree.path("PROGRAM/PALM PILOT/INSTALL")));
    EXPECT_TRUE(files::StartProgram("xdg-open", {"a b"}));
    recording.result = false;
    EXPECT_FALSE(files::OpenFolder(tree.path("DATA/MISSING")));
  }
  EXPECT_NE(&files::CurrentLauncher(), &recording);

  ASSERT_EQ(recording.calls.size(), 4u);
  EXPECT_EQ(recording.calls[0].kind, Call::OpenFolder);
  EXPECT_EQ(recording.calls[0].path, tree.path("Data/winzip/"));
  EXPECT_EQ(recording.calls[1].kind, Call::StartProgram);
  EXPECT_EQ(recording.calls[1].path, tree.path("Program/Palm Pilot/Install/rdkinst"));
  EXPECT_EQ(recording.calls[1].arguments, QStringList({"install.ini", "-instprc", "-noprcwait"}));
  EXPECT_EQ(recording.calls[1].workingFolder, tree.path("Program/Palm Pilot/Install"));
  // A bare program name is left for the search path.
  EXPECT_EQ(recording.calls[2].path, "xdg-open");
  EXPECT_EQ(recording.calls[2].arguments, QStringList({"a b"}));
  EXPECT_TRUE(recording.calls[2].workingFolder.isEmpty());
  EXPECT_EQ(recording.calls[3].path, tree.path("Data/MISSING"));
}

TEST(LauncherTest, ADocumentReachesTheLauncherByItsResolvedPath) {
  FileTree tree;
  tree.makeFile("Program/NORTH.rnd.014.cfg");
  files::RecordingLauncher recording;
  {
    files::ScopedLauncher scope(recording);
    EXPECT_TRUE(files::OpenDocument(tree.path("program/north.RND.014.CFG")));
  }
  ASSERT_EQ(recording.calls.size(), 1u);
  EXPECT_EQ(recording.calls[0].kind, Call::OpenDocument);
  EXPECT_EQ(recording.calls[0].path, tree.path("Program/NORTH.rnd.014.cfg"));
  EXPECT_TRUE(recording.calls[0].arguments.isEmpty());

  // The desktop is never asked about a file that is not there.
  files::DesktopLauncher desktop;
  EXPECT_FALSE(desktop.OpenDocument(tree.path("Program/MISSING.cfg")));
  EXPECT_FALSE(desktop.OpenDocument(QString()));
}

// Reads everything a child writes into a FIFO, waiting for the child (never
// for a fixed time); empty when nothing arrives within a minute.
QByteArray ReadFifo(const QString& fifo) {
  const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  QByteArray data;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 60000) <= 0) break;
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      data.append(buffer, n);
    } else if (n == 0 || errno != EAGAIN) {
      break;
    }
  }
  ::close(fd);
  return data;
}

TEST(LauncherTest, StartsAProgramWithItsArgumentsAndFolderWithoutAShell) {
  FileTree tree;
  tree.makeFolder("Work Folder");
  const QString fifo = tree.path("answer");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

  // Words that a shell would split, expand or act on.
  const QStringList words = {"install.ini", "two words", "$HOME", "a;b", "`id`", "*", "\"q\"", "'s'", ""};
  files::DesktopLauncher launcher;
  files::ScopedLauncher scope(launcher);
  ASSERT_TRUE(files::StartProgram(ZNT_TEST_HELPER_DIR "/files_probe", QStringList({"echo", fifo}) + words,
                                  tree.path("WORK FOLDER")));
  EXPECT_GT(launcher.LastProcessId(), 0);

  const QList<QByteArray> parts = ReadFifo(fifo).split('\0');
  ASSERT_EQ(parts.size(), words.size() + 2);  // the folder, the words, and what follows the last NUL
  EXPECT_EQ(QString::fromLocal8Bit(parts[0]), tree.path("Work Folder"));
  for (int i = 0; i < words.size(); ++i) EXPECT_EQ(QString::fromLocal8Bit(parts[i + 1]), words[i]);
}

TEST(LauncherTest, TheRecordingLauncherAnswersWhetherItsLastProgramRunsFromItsList) {
  files::RecordingLauncher recording;
  files::ScopedLauncher scope(recording);
  recording.running = {true, true};
  // Nothing started yet: nothing runs, and the list is kept for the start.
  EXPECT_FALSE(files::LastProgramRunning());
  ASSERT_TRUE(files::StartProgram("rdkinst"));
  EXPECT_TRUE(files::LastProgramRunning());
  EXPECT_TRUE(files::LastProgramRunning());
  EXPECT_FALSE(files::LastProgramRunning());
  EXPECT_EQ(recording.runningQueries, 4);

  // A start that failed leaves nothing running, whatever the list says.
  recording.result = false;
  recording.running = {true};
  EXPECT_FALSE(files::StartProgram("rdkinst"));
  EXPECT_FALSE(files::LastProgramRunning());
}

TEST(LauncherTest, TheRealLauncherTellsWhileItsLastProgramRuns) {
  FileTree tree;
  const QString fifo = tree.path("answer");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  files::DesktopLauncher launcher;
  EXPECT_FALSE(launcher.LastProgramRunning());
  // The probe cannot end before the FIFO is opened for reading: it blocks
  // opening it for writing.
  ASSERT_TRUE(launcher.StartProgram(ZNT_TEST_HELPER_DIR "/files_probe", {"echo", fifo}, {}));
  const pid_t pid = static_cast<pid_t>(launcher.LastProcessId());
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(launcher.LastProgramRunning());
  EXPECT_TRUE(launcher.LastProgramRunning());

  EXPECT_FALSE(ReadFifo(fifo).isEmpty());
  // Waits for the probe to end without collecting it; the launcher does that.
  siginfo_t info{};
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT), 0);
  EXPECT_FALSE(launcher.LastProgramRunning());
  EXPECT_FALSE(launcher.LastProgramRunning());
  // Collected: no longer this process's child.
  EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1);

  // A program that cannot be started leaves nothing running.
  EXPECT_FALSE(launcher.StartProgram(tree.path("no-such-program"), {}, {}));
  EXPECT_FALSE(launcher.LastProgramRunning());
}

TEST(LauncherTest, TheRealLauncherReportsWhatItCannotDo) {
  FileTree tree;
  files::DesktopLauncher launcher;
  EXPECT_FALSE(launcher.StartProgram(tree.path("no-such-program"), {}, {}));
  EXPECT_FALSE(launcher.StartProgram("", {}, {}));
  EXPECT_EQ(launcher.LastProcessId(), 0);
  EXPECT_FALSE(launcher.OpenFolder(tree.path("no-such-folder")));
  EXPECT_FALSE(launcher.OpenFolder(""));
}

}  // namespace
