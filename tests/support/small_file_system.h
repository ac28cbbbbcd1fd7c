#pragma once
// A file system of its own, a given size, mounted on a temporary folder for
// the object's lifetime: a disk that a test can fill. It is a tmpfs, and
// mounting needs root; where it cannot be mounted, the test skips with the
// reason (`why()`).
#include <QString>
#include <QTemporaryDir>

#include <string>

namespace testsupport {

class SmallFileSystem {
 public:
  explicit SmallFileSystem(qint64 kilobytes);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }
  // The folder, ending with "/".
  QString Folder() const { return dir_.path() + QLatin1Char('/'); }
  QString Path(const QString& name) const { return Folder() + name; }

  // Writes a filler file until the file system refuses another byte, then
  // gives `leaveKilobytes` of it back; true when it refused for want of room.
  bool Fill(qint64 leaveKilobytes = 0);
  // Removes the filler: the room is free again.
  void Empty();

 private:
  QTemporaryDir dir_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace testsupport
