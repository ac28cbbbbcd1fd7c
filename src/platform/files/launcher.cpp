// Opening folders in the desktop's file manager and starting outside programs,
// always with an argument list and never through a shell.
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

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
  if (program.isEmpty()) return false;
  qint64 pid = 0;
  if (!QProcess::startDetached(program, arguments, workingFolder, &pid)) return false;
  lastPid_ = pid;
  return true;
}

bool DesktopLauncher::OpenDocument(const QString& file) {
  if (file.isEmpty() || !QFileInfo(file).isFile()) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
}

bool RecordingLauncher::OpenFolder(const QString& folder) {
  calls.push_back(Call{Call::OpenFolder, folder, {}, {}});
  return result;
}

bool RecordingLauncher::StartProgram(const QString& program, const QStringList& arguments,
                                     const QString& workingFolder) {
  calls.push_back(Call{Call::StartProgram, program, arguments, workingFolder});
  return result;
}

bool RecordingLauncher::OpenDocument(const QString& file) {
  calls.push_back(Call{Call::OpenDocument, file, {}, {}});
  return result;
}

Launcher& CurrentLauncher() { return g_launcher ? *g_launcher : DefaultLauncher(); }

void SetLauncher(Launcher* launcher) { g_launcher = launcher; }

bool OpenFolder(const QString& folder) { return CurrentLauncher().OpenFolder(ResolvePath(folder)); }

bool StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder) {
  const QString resolvedProgram = program.contains('/') ? ResolvePath(program) : program;
  const QString resolvedFolder = workingFolder.isEmpty() ? QString() : ResolvePath(workingFolder);
  return CurrentLauncher().StartProgram(resolvedProgram, arguments, resolvedFolder);
}

bool OpenDocument(const QString& file) { return CurrentLauncher().OpenDocument(ResolvePath(file)); }

ScopedLauncher::ScopedLauncher(Launcher& launcher) : previous_(g_launcher) { g_launcher = &launcher; }

ScopedLauncher::~ScopedLauncher() { g_launcher = previous_; }

}  // namespace files
