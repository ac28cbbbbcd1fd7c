// Opening folders in the desktop's file manager and starting outside programs,
// always with an argument list and never through a shell.
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/files.h"

namespace files {
namespace {

Launcher* g_launcher = nullptr;

Launcher& DefaultLauncher() {
  static DesktopLauncher launcher;
  return launcher;
}

}  // namespace

bool DesktopLauncher::OpenFolder(const QString& folder) {
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(folder).absoluteFilePath()));
}

bool DesktopLauncher::StartProgram(const QString& program, const QStringList& arguments,
                                   const QString& workingFolder) {
  CollectEnded();
  if (program.isEmpty()) return false;
  lastRunning_ = false;

  std::vector<QByteArray> words;
  words.reserve(static_cast<size_t>(arguments.size()) + 1);
  words.push_back(QFile::encodeName(program));
  for (const QString& argument : arguments) words.push_back(argument.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return false;
  }
  const QByteArray folder = QFile::encodeName(workingFolder);
  bool ready = workingFolder.isEmpty() || posix_spawn_file_actions_addchdir_np(&actions, folder.constData()) == 0;
  // The program starts with no signal blocked and every signal at its default
  // action, in a session of its own, as a program started from the desktop.
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  ready = ready && posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
          posix_spawnattr_setsigdefault(&attributes, &all) == 0 &&
          posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                    POSIX_SPAWN_SETSID) == 0;
  pid_t pid = 0;
  // posix_spawnp looks a bare name up on PATH; a path is taken as it is. A
  // program that cannot be run is reported here (the spawn waits for exec).
  const int failed = ready ? posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ) : -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0 || pid <= 0) return false;
  lastPid_ = pid;
  lastRunning_ = true;
  children_.push_back(pid);
  return true;
}

bool DesktopLauncher::OpenDocument(const QString& file) {
  if (file.isEmpty() || !QFileInfo(file).isFile()) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
}

void DesktopLauncher::CollectEnded() {
  for (auto it = children_.begin(); it != children_.end();) {
    const pid_t pid = static_cast<pid_t>(*it);
    int status = 0;
    const pid_t got = ::waitpid(pid, &status, WNOHANG);
    // A child that has ended, or one that is no longer ours to wait for.
    if (got == pid || (got < 0 && errno == ECHILD)) {
      if (*it == lastPid_) lastRunning_ = false;
      it = children_.erase(it);
    } else {
      ++it;
    }
  }
}

bool DesktopLauncher::LastProgramRunning() {
  CollectEnded();
  return lastRunning_;
}

bool RecordingLauncher::LastProgramRunning() {
  ++runningQueries;
  if (!started_ || running.empty()) return false;
  const bool answer = running.front();
  running.pop_front();
  return answer;
}

bool RecordingLauncher::OpenFolder(const QString& folder) {
  calls.push_back(Call{Call::OpenFolder, folder, {}, {}});
  return result;
}

bool RecordingLauncher::StartProgram(const QString& program, const QStringList& arguments,
                                     const QString& workingFolder) {
  calls.push_back(Call{Call::StartProgram, program, arguments, workingFolder});
  started_ = result;
  return result;
}

bool RecordingLauncher::OpenDocument(const QString& file) {
  calls.push_back(Call{Call::OpenDocument, file, {}, {}});
  return result;
}

Launcher& CurrentLauncher() { return g_launcher ? *g_launcher : DefaultLauncher(); }

void SetLauncher(Launcher* launcher) { g_launcher = launcher; }

bool OpenFolder(const QString& folder) { return CurrentLauncher().OpenFolder(ResolvePath(folder)); }

bool LastProgramRunning() { return CurrentLauncher().LastProgramRunning(); }

bool StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder) {
  const QString resolvedProgram = program.contains('/') ? ResolvePath(program) : program;
  const QString resolvedFolder = workingFolder.isEmpty() ? QString() : ResolvePath(workingFolder);
  return CurrentLauncher().StartProgram(resolvedProgram, arguments, resolvedFolder);
}

bool OpenDocument(const QString& file) { return CurrentLauncher().OpenDocument(ResolvePath(file)); }

ScopedLauncher::ScopedLauncher(Launcher& launcher) : previous_(g_launcher) { g_launcher = &launcher; }

ScopedLauncher::~ScopedLauncher() { g_launcher = previous_; }

}  // namespace files
