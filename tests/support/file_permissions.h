#pragma once
// Makes file permissions bind the test as they bind any user.
//
// The tests run as root here and on the build machines, and root reads, writes
// and lists a file whatever its mode says: a chmod alone cannot deny it
// anything. Root owes that to two privileges of its thread,
// CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH. While a PermissionsBind object
// lives, the calling thread works without them, so opening a file of mode 0444
// for writing, or listing a folder of mode 0, fails in the kernel with EACCES
// exactly as it does for an ordinary user; the program's own code meets the
// real refusal, not a stand-in. The privileges stay permitted and come back
// when the object goes. For a user without them nothing changes.
//
//   testsupport::PermissionsBind bind;
//   ASSERT_TRUE(bind.ok());
//   chmod(path, 0444);   // now really read-only for this thread
//
// The privileges belong to the thread: code that this thread runs meets the
// refusal; a child process started meanwhile starts with its own privileges.
#include <QString>

#include <sys/stat.h>

namespace testsupport {

// Sets the process's umask for the object's lifetime, as a user of a folder
// shared by a group sets it (007).
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(previous_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t previous_;
};

// The permission bits of the file at `path` (not following a link); -1 when
// it is not there.
inline int ModeOf(const QString& path) {
  struct stat st;
  if (::lstat(path.toLocal8Bit().constData(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 07777);
}

class PermissionsBind {
 public:
  PermissionsBind();
  ~PermissionsBind();
  PermissionsBind(const PermissionsBind&) = delete;
  PermissionsBind& operator=(const PermissionsBind&) = delete;

  // False when the privileges could not be laid down (the reason in error()).
  bool ok() const { return ok_; }
  QString error() const { return error_; }

 private:
  bool ok_ = false;
  bool lowered_ = false;
  unsigned int saved_[2] = {0, 0};  // the effective sets before
  QString error_;
};

}  // namespace testsupport
