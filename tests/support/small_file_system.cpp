/*
 * Makes a temporary folder run out of room on demand, on a mounted tmpfs or through the process's
 * file-size limit. The constructor chooses the way once, and Fill and Empty follow the flags it
 * left. Under the limit, the first Fill saves the process's own limit and signal handling, and
 * Empty puts them back; on the mount, Empty removes the filler file.
 */
#include "support/small_file_system.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace testsupport {

SmallFileSystem::SmallFileSystem(qint64 kilobytes) {
  if (!dir_.isValid()) {
    why_ = "no temporary folder";
    return;
  }
  const char* noMount = std::getenv("ZNT_TEST_NO_MOUNT");
  if (noMount && *noMount) {
    why_ = "ZNT_TEST_NO_MOUNT is set";
  } else if (::geteuid() != 0) {
    why_ = "mounting a small file system needs root";
  } else {
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
    if (::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, options.constData()) == 0) {
      mounted_ = true;
      return;
    }
    why_ = std::string("cannot mount a small file system: ") + std::strerror(errno);
  }
  limited_ = true;
}

// Empty comes first because the limit belongs to the process and would outlast this object. The
// detaching unmount also works while a file in it is still open, and the folder goes afterwards
// with dir_.
SmallFileSystem::~SmallFileSystem() {
  Empty();
  if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
}

bool SmallFileSystem::Fill(qint64 leaveKilobytes) {
  if (limited_) {
    if (!limitSet_) {
      if (::getrlimit(RLIMIT_FSIZE, &before_) != 0) return false;
      signalBefore_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    struct rlimit limit = before_;
    limit.rlim_cur = static_cast<rlim_t>(std::max<qint64>(leaveKilobytes, 0) * 1024);
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_cur > limit.rlim_max) limit.rlim_cur = limit.rlim_max;
    limitSet_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    return limitSet_;
  }
  const int fd = ::open(QFile::encodeName(Path(QStringLiteral("filler"))).constData(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const QByteArray block(4096, 'x');
  int err = 0;
  for (;;) {
    if (::write(fd, block.constData(), static_cast<size_t>(block.size())) < 0) {
      err = errno;
      break;
    }
  }
  // The last pages may take a write smaller than a block.
  while (::write(fd, "x", 1) == 1) {
  }
  if (leaveKilobytes > 0) {
    const off_t size = ::lseek(fd, 0, SEEK_END);
    // With a filler of 1024 KB and 100 KB to leave, 924 KB are kept; a filler no larger than the
    // request is cut to nothing.
    const off_t kept = size > leaveKilobytes * 1024 ? size - static_cast<off_t>(leaveKilobytes * 1024) : 0;
    if (::ftruncate(fd, kept) != 0) err = errno;
  }
  ::close(fd);
  return err == ENOSPC;
}

void SmallFileSystem::Empty() {
  if (limitSet_) {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, signalBefore_);
    limitSet_ = false;
  }
  if (mounted_) QFile::remove(Path(QStringLiteral("filler")));
}

}  // namespace testsupport
