// Files written whole: a temporary file beside the target, renamed over it.
#include "platform/files/files.h"
#include "platform/files/still_named.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

namespace files {

namespace {

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

bool Fail(QString* error, const QString& path, int err) {
  if (error) *error = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err));
  return false;
}

constexpr int kTailLength = 6;

// Six letters and digits, as a temporary name's tail.
QString RandomTail() {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QString tail;
  for (int i = 0; i < kTailLength; ++i) tail += QLatin1Char(kChars[QRandomGenerator::global()->bounded(62)]);
  return tail;
}

// The folder part of a path, with its "/"; empty for a bare name.
QString FolderOf(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : path.left(slash + 1);
}

QString NameOf(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// The longest name a folder entry may have, in bytes.
constexpr qsizetype kNameMax = NAME_MAX;

// What a temporary file's name starts with, for the target `name`:
// ".~" + name + ".", or, where that would make the whole name longer than a
// folder entry may be, with the target's name cut short enough to fit.
QString TemporaryStem(const QString& name) {
  QString kept = name;
  auto fits = [&] {
    return Native(TemporaryPrefix() + kept + QLatin1Char('.')).size() + kTailLength <= kNameMax;
  };
  while (!kept.isEmpty() && !fits()) {
    kept.chop(1);
    // Never half of a character outside the basic plane.
    if (!kept.isEmpty() && kept.back().isHighSurrogate()) kept.chop(1);
  }
  return TemporaryPrefix() + kept + QLatin1Char('.');
}

// True when `entry` is the name of a temporary file of the target `name`:
// its stem (TemporaryStem) + six letters or digits.
bool IsTemporaryOf(const QString& entry, const QString& name) {
  const QString prefix = TemporaryStem(name);
  if (entry.size() != prefix.size() + kTailLength || !entry.startsWith(prefix)) return false;
  for (qsizetype i = prefix.size(); i < entry.size(); ++i) {
    const QChar c = entry.at(i);
    if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
          (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))))
      return false;
  }
  return true;
}

}  // namespace

QString TemporaryPrefix() { return QStringLiteral(".~"); }

namespace {

constexpr auto kJournalSuffix = "-journal";

// Takes the lock that every ReplacingFile holds on its temporary file for as
// long as it lives. A file this process can lock is held by no one: what a
// write that was cut off left behind. The descriptor (-1 when the file is
// held, gone or no plain file) keeps the lock until it is closed.
int LockUnheld(const QString& path) {
  const int fd = ::open(Native(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

int RemoveStaleTemporaries(const QString& path) {
  const QString folder = FolderOf(path);
  const QString name = NameOf(path);
  if (name.isEmpty()) return 0;
  DIR* dir = ::opendir(Native(folder.isEmpty() ? QStringLiteral(".") : folder).constData());
  if (!dir) return 0;
  QStringList temporaries;
  QStringList journals;
  while (const dirent* entry = ::readdir(dir)) {
    const QString entryName = QFile::decodeName(entry->d_name);
    if (IsTemporaryOf(entryName, name)) {
      temporaries << entryName;
    } else if (entryName.endsWith(QLatin1String(kJournalSuffix)) &&
               IsTemporaryOf(entryName.chopped(qsizetype(std::strlen(kJournalSuffix))), name)) {
      // The rollback journal that the database engine keeps beside a
      // temporary copy it writes.
      journals << entryName;
    }
  }
  ::closedir(dir);
  int removed = 0;
  for (const QString& entryName : temporaries) {
    // Only plain files, never what a link points at, and never one that a
    // write going on (in this process or another) still holds.
    const QString entryPath = folder + entryName;
    const int fd = LockUnheld(entryPath);
    if (fd < 0) continue;
    if (detail::StillNamed(fd, entryPath) && ::unlink(Native(entryPath).constData()) == 0) ++removed;
    ::close(fd);
  }
  for (const QString& entryName : journals) {
    // A journal goes once its temporary is gone: nothing can play it back.
    const QString temporary = folder + entryName.chopped(qsizetype(std::strlen(kJournalSuffix)));
    struct stat st;
    if (::lstat(Native(temporary).constData(), &st) == 0 || errno != ENOENT) continue;
    const QString entryPath = folder + entryName;
    if (::lstat(Native(entryPath).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::unlink(Native(entryPath).constData()) == 0)
      ++removed;
  }
  return removed;
}

ReplacingFile::ReplacingFile(QString path) : path_(std::move(path)) {}

ReplacingFile::~ReplacingFile() { Discard(); }

bool ReplacingFile::Open(QString* error) {
  Discard();
  // What a write of this file that was cut off left behind goes first.
  RemoveStaleTemporaries(path_);
  // O_EXCL and O_NOFOLLOW: the temporary file is always a new file of our own,
  // never something another user put there under the same name.
  const QString stem = FolderOf(path_) + TemporaryStem(NameOf(path_));
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString candidate = stem + RandomTail();
    const int fd =
        ::open(Native(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // Held from its first moment to its rename or removal, so that another
      // write's clean-up knows it is no leftover. A clean-up that took the
      // name between the open and the lock has removed it: another name.
      if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !detail::StillNamed(fd, candidate)) {
        ::close(fd);
        continue;
      }
      // The lock lives with a second descriptor of the same open file, which
      // stays open after Finish closes the written one.
      lockFd_ = ::dup(fd);
      if (lockFd_ < 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(Native(candidate).constData());
        return Fail(error, candidate, err);
      }
      fd_ = fd;
      temporary_ = candidate;
      finished_ = false;
      // A file that is replaced keeps its permissions; a link is not followed
      // to find them.
      struct stat st;
      if (::lstat(Native(path_).constData(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd_, st.st_mode & 07777);
      return true;
    }
    if (errno != EEXIST) return Fail(error, candidate, errno);
  }
  return Fail(error, path_, EEXIST);
}

bool ReplacingFile::Write(const QByteArray& bytes, QString* error) {
  if (fd_ < 0) return Fail(error, path_, EBADF);
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, data, static_cast<size_t>(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(error, temporary_, errno);
    }
    data += n;
    left -= n;
  }
  return true;
}

bool ReplacingFile::WriteFrom(QFile& source, QString* error) {
  constexpr qint64 kChunk = 1 << 20;
  while (!source.atEnd()) {
    const QByteArray chunk = source.read(kChunk);
    if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
      if (error) *error = source.fileName() + QStringLiteral(": ") + source.errorString();
      return false;
    }
    if (!Write(chunk, error)) return false;
  }
  return true;
}

bool ReplacingFile::Finish(QString* error) {
  if (finished_) return true;
  if (fd_ < 0) return Fail(error, path_, EBADF);
  const int fd = fd_;
  fd_ = -1;
  if (::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    return Fail(error, temporary_, err);
  }
  if (::close(fd) != 0) return Fail(error, temporary_, errno);
  finished_ = true;
  return true;
}

bool ReplacingFile::Commit(QString* error) {
  if (!Finish(error)) return false;
  PassMark(QStringLiteral("replace ") + QFileInfo(path_).fileName());
  // rename() replaces the name itself: a link at the target is not followed.
  if (::rename(Native(temporary_).constData(), Native(path_).constData()) != 0) return Fail(error, path_, errno);
  temporary_.clear();
  finished_ = false;
  ReleaseLock();
  return true;
}

void ReplacingFile::ReleaseLock() {
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
}

void ReplacingFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporary_.isEmpty()) {
    ::unlink(Native(temporary_).constData());
    temporary_.clear();
  }
  finished_ = false;
  ReleaseLock();
}

bool ReplaceFile(const QString& path, const QByteArray& bytes, QString* error) {
  ReplacingFile file(path);
  return file.Open(error) && file.Write(bytes, error) && file.Commit(error);
}

namespace {

// Overwrites the regular file at `path` from its start with `bytes` and cuts
// it to their length; never through a link, never a file that is not there.
bool RewriteInPlace(const QString& path, const QByteArray& bytes, int* err) {
  // O_NONBLOCK keeps a FIFO at the name from holding the open up before the
  // check refuses it; it changes nothing for a regular file.
  const int fd = ::open(Native(path).constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *err = errno;
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *err = EINVAL;
    ::close(fd);
    return false;
  }
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  off_t offset = 0;
  while (left > 0) {
    const ssize_t n = ::pwrite(fd, data, static_cast<size_t>(left), offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      *err = errno;
      ::close(fd);
      return false;
    }
    data += n;
    left -= n;
    offset += n;
  }
  if (::ftruncate(fd, bytes.size()) != 0 || ::fsync(fd) != 0) {
    *err = errno;
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) {
    *err = errno;
    return false;
  }
  return true;
}

}  // namespace

bool ReplaceOrRewriteFile(const QString& path, const QByteArray& bytes, QString* error) {
  ReplacingFile file(path);
  QString refused;
  if (file.Open(&refused) && file.Write(bytes, &refused) && file.Commit(&refused)) return true;
  // The folder took no new file, or its disk no bytes for one (a full disk
  // may still take them in the blocks that the file itself holds).
  file.Discard();
  int err = 0;
  if (RewriteInPlace(path, bytes, &err)) return true;
  if (err == ENOENT) {
    if (error) *error = refused;
    return false;
  }
  return Fail(error, path, err);
}

// ---- marks -----------------------------------------------------------------

namespace {
MarkHandler& InstalledMarkHandler() {
  static MarkHandler handler = nullptr;
  return handler;
}
}  // namespace

MarkHandler SetMarkHandler(MarkHandler handler) {
  MarkHandler previous = InstalledMarkHandler();
  InstalledMarkHandler() = handler;
  return previous;
}

void PassMark(const QString& mark) {
  if (MarkHandler handler = InstalledMarkHandler()) handler(mark);
}

}  // namespace files
