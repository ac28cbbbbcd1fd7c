// The single-instance guard (one running copy of the program per user and
// machine) and the work locks of shared folders.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/files/files.h"
#include "platform/files/still_named.h"

namespace files {
namespace {

InstanceGuard* g_guard = nullptr;

InstanceGuard& DefaultGuard() {
  static LockFileGuard guard;
  return guard;
}

bool IsFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

}  // namespace

QString DefaultInstanceLockPath() {
  QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!IsFolder(folder)) folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (!IsFolder(folder)) folder = QDir::tempPath();
  // The user's id in the name keeps users apart where the folder is shared
  // (the temporary folder).
  return folder + "/znaudit-" + QString::number(::getuid()) + ".lock";
}

LockFileGuard::LockFileGuard(QString lockPath) : lockPath_(std::move(lockPath)) {}

LockFileGuard::~LockFileGuard() {
  if (fd_ >= 0) ::close(fd_);
}

bool LockFileGuard::AnotherCopyRunning() {
  if (fd_ >= 0) return false;
  // Close-on-exec: a program started from this copy must not inherit the
  // lock and keep it after this copy has ended. No-follow: the file may lie
  // in a folder that other users can write.
  const int fd = ::open(QFile::encodeName(lockPath_).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    lastError_ = lockPath_ + ": " + QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return true;
    lastError_ = lockPath_ + ": " + QString::fromLocal8Bit(std::strerror(err));
    return false;
  }
  fd_ = fd;
  lastError_.clear();
  // The holder's process id, for a person looking at the file; never read back.
  const QByteArray pid = QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
  if (::ftruncate(fd_, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::write(fd_, pid.constData(), static_cast<size_t>(pid.size()));
  }
  return false;
}

InstanceGuard& CurrentInstanceGuard() { return g_guard ? *g_guard : DefaultGuard(); }

bool AnotherCopyRunning() { return CurrentInstanceGuard().AnotherCopyRunning(); }

ScopedInstanceGuard::ScopedInstanceGuard(InstanceGuard& guard) : previous_(g_guard) { g_guard = &guard; }

ScopedInstanceGuard::~ScopedInstanceGuard() { g_guard = previous_; }

WorkLock::~WorkLock() { Remove(); }

bool WorkLock::Hold(int fd, const QString& path) {
  // Another process may take or remove the file between its open and the
  // lock: only a lock on the file that the path still names counts.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !detail::StillNamed(fd, path)) {
    ::close(fd);
    return false;
  }
  path_ = path;
  fd_ = fd;
  return true;
}

bool WorkLock::Create(const QString& path, QString* error) {
  Remove();
  // Close-on-exec: a program started meanwhile must not keep the lock after
  // this one has ended.
  const int fd =
      ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) {
    if (error) *error = QStringLiteral("the file ") + path + QStringLiteral(" could not be made (") +
                        QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral(")");
    return false;
  }
  if (Hold(fd, path)) return true;
  if (error) *error = QStringLiteral("the file ") + path + QStringLiteral(" was taken by another program");
  return false;
}

bool WorkLock::TakeAbandoned(const QString& path) {
  Remove();
  // Read-only: a lock file that another user made may be locked all the same.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  return fd >= 0 && Hold(fd, path);
}

void WorkLock::Remove() {
  if (fd_ < 0) return;
  // Removed while held, so that nobody takes the name for abandoned meanwhile.
  ::unlink(QFile::encodeName(path_).constData());
  ::close(fd_);
  fd_ = -1;
  path_.clear();
}

}  // namespace files
