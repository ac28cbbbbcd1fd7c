#pragma once
// A disk that a test can fill: a temporary folder for the object's lifetime.
//
// Where it can (as root), the folder is a file system of its own, a tmpfs of
// the given size, and Fill takes its room as a full disk does. Where the mount
// is refused (no root, or ZNT_TEST_NO_MOUNT set in the environment, to check
// the tests as they run on such a machine), the folder is a plain one and Fill
// plays the full disk with a file-size limit on the process
// (setrlimit(RLIMIT_FSIZE), SIGXFSZ ignored): no file takes a byte at or past
// the room left (EFBIG), which the database engine reports as a disk that
// could not take the write (EngineFullText). The limit holds for every file
// the process writes, so a test writes nothing it needs elsewhere while the
// disk is full; a child process started meanwhile inherits it. It cannot play
// a disk whose files keep the blocks they hold: a case that needs that
// (mounted()) says so when it skips.
#include <QString>
#include <QTemporaryDir>

#include <string>

#include <sys/resource.h>

namespace testsupport {

class SmallFileSystem {
 public:
  explicit SmallFileSystem(qint64 kilobytes);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  // The folder can be filled, by the mount or by the file-size limit.
  bool ready() const { return mounted_ || limited_; }
  // A file system of its own: a write anywhere else is not limited.
  bool mounted() const { return mounted_; }
  // Why the folder is not a file system of its own, or why it cannot be used.
  const std::string& why() const { return why_; }
  // The folder, ending with "/".
  QString Folder() const { return dir_.path() + QLatin1Char('/'); }
  QString Path(const QString& name) const { return Folder() + name; }

  // Mounted: writes a filler file until the file system refuses another
  // byte, then gives `leaveKilobytes` of it back; true when it refused for
  // want of room. Under the limit: from now on no file takes a byte past its
  // first `leaveKilobytes`; true when the limit was set.
  bool Fill(qint64 leaveKilobytes = 0);
  // The room is free again: the filler goes, or the limit is lifted.
  void Empty();

  // How the database engine words a write that the full disk refused: "disk
  // is full" on the mounted file system (ENOSPC), "disk I/O error" under the
  // file-size limit (EFBIG); either is the layer's disk error (3043).
  QString EngineFullText() const {
    return mounted_ ? QStringLiteral("disk is full") : QStringLiteral("disk I/O error");
  }
  // How the system words it for a file written without the engine.
  QString SystemFullText() const {
    return mounted_ ? QStringLiteral("No space left on device") : QStringLiteral("File too large");
  }

 private:
  QTemporaryDir dir_;
  bool mounted_ = false;
  bool limited_ = false;
  bool limitSet_ = false;
  struct rlimit before_ {};
  void (*signalBefore_)(int) = nullptr;
  std::string why_;
};

}  // namespace testsupport
