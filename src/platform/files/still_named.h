#pragma once
// Whether a file open on a descriptor still has the name it was opened by:
// between an open and a lock another process may remove or replace the file,
// and a lock on a file that no longer has its name holds nothing.
#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace files::detail {

inline bool StillNamed(int fd, const QString& path) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace files::detail
