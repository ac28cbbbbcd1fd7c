#include "support/small_file_system.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QFile>

#include <cerrno>
#include <cstring>

namespace testsupport {

SmallFileSystem::SmallFileSystem(qint64 kilobytes) {
  if (::geteuid() != 0) {
    why_ = "mounting a small file system needs root";
    return;
  }
  if (!dir_.isValid()) {
    why_ = "no temporary folder";
    return;
  }
  const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
  if (::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, options.constData()) != 0) {
    why_ = std::string("cannot mount a small file system: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

SmallFileSystem::~SmallFileSystem() {
  if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
}

bool SmallFileSystem::Fill(qint64 leaveKilobytes) {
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
    const off_t kept = size > leaveKilobytes * 1024 ? size - static_cast<off_t>(leaveKilobytes * 1024) : 0;
    if (::ftruncate(fd, kept) != 0) err = errno;
  }
  ::close(fd);
  return err == ENOSPC;
}

void SmallFileSystem::Empty() { QFile::remove(Path(QStringLiteral("filler"))); }

}  // namespace testsupport
