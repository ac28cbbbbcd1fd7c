// The sidecar lock beside each database, and the kind of file system it is on.
#include "platform/dao/dao_internal.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace dao::detail {

bool IsRemoteFileSystem(const QString& path) {
  struct statfs fs;
  if (::statfs(QFile::encodeName(path).constData(), &fs) != 0) return true;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x73757245UL:  // Coda
    case 0x5346414FUL:  // AFS
    case 0x65735546UL:  // FUSE (sshfs and the like)
    case 0x01021997UL:  // 9P
    case 0x00C36400UL:  // Ceph
    case 0x01161970UL:  // GFS2
    case 0x7461636FUL:  // OCFS2
      return true;
    default: return false;
  }
}

// ---- SidecarLock ------------------------------------------------------------

QString RealFilePath(const QString& path) {
  char* real = ::realpath(QFile::encodeName(path).constData(), nullptr);
  if (!real) return path;
  const QString resolved = QFile::decodeName(real);
  std::free(real);
  return resolved;
}

// One file has one lock file, whatever name it is opened by: through a link
// to it, or a folder reached through a link, the lock lies beside the file
// itself, where an open by its own name takes it too.
QString SidecarLock::SidecarPath(const QString& databasePath) {
  return RealFilePath(databasePath) + QStringLiteral(".lck");
}

SidecarLock::~SidecarLock() { Release(); }

namespace {

[[noreturn]] void RefuseLockFile(const QByteArray& lockPath, const char* why) {
  throw Error(ErrCannotOpenFile, QStringLiteral("The lock file %1 %2, so the database cannot be opened.")
                                     .arg(QFile::decodeName(lockPath), QString::fromUtf8(why)));
}

}  // namespace

void SidecarLock::Acquire(const QString& databasePath, bool exclusive, bool readOnly) {
  Release();
  const QByteArray lockPath = QFile::encodeName(SidecarPath(databasePath));
  // The lock file lies in a folder that other users share. It is never
  // followed through a symbolic link (O_NOFOLLOW), it must be a regular file,
  // and only a lock file that this open has just made (O_EXCL) gets its mode
  // set: a file that someone planted under its name is neither changed nor
  // written through. O_NONBLOCK keeps a planted FIFO from holding the open up
  // before the check refuses it.
  //
  // Someone may delete and recreate the lock file between our open and our flock
  // (a database being deleted): then the hold is on a file that no longer has the
  // name, so take it again on the new one.
  for (int attempt = 0; attempt < 20; ++attempt) {
    bool writable = !readOnly;
    bool created = false;
    int fd = -1;
    if (readOnly) {
      // A read-only open makes no lock file: it takes the shared hold on the
      // one that is there, and goes without one where there is none.
      fd = ::open(lockPath.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) {
        if (errno == ELOOP) RefuseLockFile(lockPath, "is a symbolic link");
        return;  // missing, or on a read-only medium: nobody can change the file through it anyway
      }
    } else {
      fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd >= 0) {
        created = true;
      } else if (errno == EEXIST) {
        fd = ::open(lockPath.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) continue;  // deleted meanwhile
      }
      if (fd < 0) {
        if (errno == ELOOP) RefuseLockFile(lockPath, "is a symbolic link");
        if (errno == EISDIR) RefuseLockFile(lockPath, "is a folder");
        // Every process that changes the database counts its commits in the lock
        // file, so one that cannot write it may only read.
        RefuseLockFile(lockPath, "cannot be written");
      }
    }
    struct stat held;
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
      ::close(fd);
      RefuseLockFile(lockPath, "is not a regular file");
    }
    if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
      const int err = errno;
      ::close(fd);
      if (err == EWOULDBLOCK) {
        if (exclusive)
          throw Error(ErrFileInUse, QStringLiteral("The database %1 is in use by another user and cannot be opened "
                                                   "for exclusive use.")
                                        .arg(databasePath));
        throw Error(ErrExclusivelyLocked,
                    QStringLiteral("The database %1 is exclusively locked by another user.").arg(databasePath));
      }
      if (readOnly) return;
      throw Error(ErrCannotOpenFile, QStringLiteral("The database %1 cannot be locked.").arg(databasePath));
    }
    struct stat named;
    if (::lstat(lockPath.constData(), &named) != 0 || held.st_ino != named.st_ino || held.st_dev != named.st_dev) {
      ::close(fd);
      continue;
    }
    fd_ = fd;
    fdWritable_ = writable;
    // Whoever may change the database must be able to take the lock and count
    // commits: a lock file made here gets the database's own permissions.
    struct stat db;
    if (created && ::stat(QFile::encodeName(databasePath).constData(), &db) == 0) {
      const mode_t wanted = (db.st_mode & 0666) | 0600;
      if ((held.st_mode & 0777) != wanted) ::fchmod(fd, wanted);
    }
    // The commit counter lives in the first eight bytes, and they are mapped
    // only once they have their place on disk: a page that the file system
    // cannot back (a hole, on a full disk) raises SIGBUS at its first touch,
    // not an error. posix_fallocate extends a short file with zeros and
    // reserves the blocks of a hole without changing the bytes that are there.
    // Without that place the counter goes through pread and pwrite, as on a
    // network file system, and fails quietly where the disk refuses it.
    bool backed = false;
    if (writable) {
      backed = ::posix_fallocate(fd, 0, sizeof(uint64_t)) == 0;
      if (backed && held.st_size < static_cast<off_t>(sizeof(uint64_t))) held.st_size = sizeof(uint64_t);
    } else {
      // A reader cannot reserve anything; a file without a block of its own
      // may be a hole.
      backed = held.st_blocks > 0;
    }
    if (backed && held.st_size >= static_cast<off_t>(sizeof(uint64_t)) &&
        !IsRemoteFileSystem(QFile::decodeName(lockPath))) {
      void* map = ::mmap(nullptr, sizeof(uint64_t), writable ? (PROT_READ | PROT_WRITE) : PROT_READ, MAP_SHARED, fd, 0);
      if (map != MAP_FAILED) {
        counter_ = static_cast<uint64_t*>(map);
        counterWritable_ = writable;
      }
    }
    return;
  }
  throw Error(ErrFileInUse, QStringLiteral("The database %1 is being replaced by another user.").arg(databasePath));
}

void SidecarLock::Release() {
  if (counter_) {
    ::munmap(counter_, sizeof(uint64_t));
    counter_ = nullptr;
  }
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
  }
}

uint64_t SidecarLock::BumpCounter() {
  if (counter_ && counterWritable_) return __atomic_fetch_add(counter_, 1, __ATOMIC_ACQ_REL);
  // Without a shared mapping (a network file system) the count still changes for
  // the processes that map the file on the machine that holds it.
  uint64_t value = 0;
  if (fd_ >= 0 && fdWritable_) {
    if (::pread(fd_, &value, sizeof value, 0) != static_cast<ssize_t>(sizeof value)) value = 0;
    const uint64_t next = value + 1;
    if (::pwrite(fd_, &next, sizeof next, 0) != static_cast<ssize_t>(sizeof next)) return value;
  }
  return value;
}

}  // namespace dao::detail

namespace dao {

QString LockFilePath(const QString& path) { return detail::SidecarLock::SidecarPath(path); }

}  // namespace dao
