#include "platform/files/whole_file.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>


namespace files {

namespace {

QString SystemReason(const QString& path, int error) {
  return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

// Why what stands at the name (as stat or fstat found it) is not read; empty
// when it is a regular file within the limit.
QString RefusalOf(const QString& path, const struct stat& st, qint64 limit) {
  if (S_ISDIR(st.st_mode)) return path + QStringLiteral(" is a folder, not a file");
  if (!S_ISREG(st.st_mode)) return path + QStringLiteral(" is not a regular file");
  if (st.st_size > limit) {
    return path + QStringLiteral(" is larger than ") + QString::number(limit) + QStringLiteral(" bytes (") +
           QString::number(static_cast<qint64>(st.st_size)) + QStringLiteral(" bytes)");
  }
  return {};
}

}  // namespace

WholeFile ReadWholeFile(const QString& path, qint64 limit, QByteArray* bytes, QString* why) {
  bytes->clear();
  const QByteArray name = QFile::encodeName(path);
  const auto tell = [why](const QString& text) {
    if (why) *why = text;
  };

  struct stat st {};
  if (::stat(name.constData(), &st) != 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return WholeFile::Missing;
    tell(SystemReason(path, error));
    return WholeFile::Failed;
  }
  if (const QString refusal = RefusalOf(path, st, limit); !refusal.isEmpty()) {
    tell(refusal);
    return WholeFile::Refused;
  }

  // Without waiting and without taking a terminal: what stands at the name
  // may have changed since it was looked at.
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT) return WholeFile::Missing;
    tell(SystemReason(path, error));
    return WholeFile::Failed;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (::fstat(fd, &st) != 0) {
    tell(SystemReason(path, errno));
    return WholeFile::Failed;
  }
  if (const QString refusal = RefusalOf(path, st, limit); !refusal.isEmpty()) {
    tell(refusal);
    return WholeFile::Refused;
  }

  // At most one byte past the limit: a file that grows meanwhile is refused
  // as too large rather than read on without end.
  QByteArray data;
  data.resize(static_cast<qsizetype>(st.st_size) + 1);
  qint64 filled = 0;
  for (;;) {
    if (filled == data.size()) {
      if (filled > limit) {
        tell(path + QStringLiteral(" is larger than ") + QString::number(limit) + QStringLiteral(" bytes"));
        return WholeFile::Refused;
      }
      data.resize(static_cast<qsizetype>(std::min<qint64>(limit + 1, filled * 2 + 1)));
    }
    const ssize_t got = ::read(fd, data.data() + filled, static_cast<size_t>(data.size() - filled));
    if (got < 0) {
      if (errno == EINTR) continue;
      tell(SystemReason(path, errno));
      return WholeFile::Failed;
    }
    if (got == 0) break;
    filled += got;
  }
  data.resize(static_cast<qsizetype>(filled));
  *bytes = std::move(data);
  return WholeFile::Read;
}

}  // namespace files
