#pragma once
// File names, folders and outside programs as the program sees them.
//
// The program names its files the way a file system that ignores the case of
// names lets it ("ZNT.INI", "znt_*.mdb", a program folder given upper-cased).
// Every function here therefore resolves the path it is given first, component
// by component, without regard to case (ResolvePath), and works on the result.
// Paths use "/" as the separator; a folder may be given with or without its
// trailing "/".
//
// Failures are reported as bool results, with an optional clear error text,
// because most callers ignore them and go on with their next step.
#include <QString>
#include <QStringList>

class QFile;

#include <deque>
#include <vector>

namespace files {

// ---------------------------------------------------------------------------
// Paths

// Resolves a whole path without regard to case, one component at a time: an
// entry whose name matches exactly wins; otherwise the first entry that matches
// without regard to case, in the order of CompareNames. From the first
// component that does not exist on, the rest of the path is kept as given, so a
// new file gets exactly the name the program gives it inside the existing
// folders. Empty components, "." and ".." are kept as given; a relative path
// is resolved against the current folder and stays relative.
QString ResolvePath(const QString& path);

// Name order used for listings and for choosing among case variants: without
// regard to case first, then by character code (so "ABC" comes before "abc").
// Negative, zero or positive like QString::compare.
int CompareNames(const QString& a, const QString& b);

// True when the resolved path is a regular file (a link to one counts).
// `tested` (when given) tells a file that is not there apart from a test that
// could not be made: it is false when something other than the file's absence
// stops the look-up (a file standing where the path names a folder, a folder
// that may not be searched, an input/output error).
bool FileExists(const QString& path, bool* tested = nullptr);
// True when the resolved path is a folder (a link to one counts).
bool FolderExists(const QString& path);
// True when the resolved path is a file or a folder.
bool Exists(const QString& path);

// What stands at the resolved path itself: a symbolic link is not followed,
// and a folder given with its trailing "/" is looked at without it.
enum class EntryType { Missing, File, Folder, Link, Other };
EntryType EntryTypeAt(const QString& path);

// ---------------------------------------------------------------------------
// Patterns and listings

// True when name matches the DOS-style pattern, without regard to case:
// "*" matches any run of characters (also none and dots), "?" exactly one
// character, every other character itself. A pattern ending in ".*" also
// matches names without that extension, so "*.*" matches every name and
// "abc.*" matches "abc". An empty pattern matches nothing.
bool MatchesPattern(const QString& name, const QString& pattern);

enum class EntryKind {
  Files,    // regular files (and links to them)
  Folders,  // folders (and links to them), without "." and ".."
  All,      // both
};

// The names (not paths) of the entries of a folder that match pattern, sorted
// by CompareNames. Hidden names (starting with ".") are listed like any other.
// A folder that is missing or cannot be read gives an empty list; ok (when
// given) tells that apart from a folder with no matching entry, and error
// (when given) receives the reason.
QStringList ListFolder(const QString& folder, const QString& pattern, EntryKind kind = EntryKind::Files,
                       bool* ok = nullptr, QString* error = nullptr);

// ListFolder for a path whose last component is the pattern, as in
// ListMatching(DataFolder + "znt_*.mdb").
QStringList ListMatching(const QString& pathPattern, EntryKind kind = EntryKind::Files, bool* ok = nullptr,
                         QString* error = nullptr);

// ---------------------------------------------------------------------------
// Replacing a file whole
//
// The program's text files (settings files, lists, logs) are written whole or
// not at all. The content goes to a new temporary file beside the target (same
// folder, so the rename stays on one file system) and is renamed over the
// target only once it is complete and on disk: a process cut off while saving
// leaves the old file as it was. The rename replaces the name itself, so a
// symbolic link planted at the target's name is replaced by the new file and
// whatever it pointed at is never written. A replaced regular file keeps its
// permissions; a new file gets the usual ones (0666 less the umask).
//
// The temporary file is named ".~" + the target's name + "." + six letters
// or digits; where that would be longer than a folder entry may be (255
// bytes), the target's name in it is cut short to fit, so that a file with a
// name of any length can be written. A write cut off before its rename (the
// process killed) leaves it behind; the next write of the same target removes
// such files. A write holds its temporary file under a flock while it lives,
// so one going on, in this program or another on a shared folder, keeps its
// file.

class ReplacingFile {
 public:
  // The path is used as given: resolve it first where the name's case may differ.
  explicit ReplacingFile(QString path);
  // A file never committed is removed; the target stays as it was.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Creates the temporary file. False (with the reason) when the folder does
  // not take it.
  bool Open(QString* error = nullptr);
  // Appends bytes to the temporary file; false when they cannot all be written.
  bool Write(const QByteArray& bytes, QString* error = nullptr);
  // Appends what is left to read of the open file `source`; false (with the
  // reason) when it cannot all be read or written.
  bool WriteFrom(QFile& source, QString* error = nullptr);
  // Puts the content on disk under the temporary name and closes it; the
  // target is not touched yet.
  bool Finish(QString* error = nullptr);
  // Finishes when that is not done yet, then renames the file over the target.
  bool Commit(QString* error = nullptr);
  // Drops the temporary file.
  void Discard();

  const QString& path() const { return path_; }
  // The temporary file's path while there is one (after Open, until Commit
  // or Discard); a caller may also change the file by its path between
  // Finish and Commit.
  const QString& temporaryPath() const { return temporary_; }

 private:
  void ReleaseLock();

  QString path_;
  QString temporary_;
  int fd_ = -1;
  int lockFd_ = -1;  // holds the temporary file's flock until its rename or removal
  bool finished_ = false;
};

// The whole file in one call, as ReplacingFile does it.
bool ReplaceFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// ReplaceFile where the folder takes the temporary file. Where it refuses it
// (a folder this user may not write, a full disk that takes no bytes for a
// new file) but the file is there, a regular file that may be written, the
// file is rewritten in place instead: its bytes overwritten from the start,
// then cut to the new length, as files were written before they were
// replaced whole. A link at the name is never
// written through. The error (when given) names what stopped the write: the
// file where it is there, else the temporary file.
bool ReplaceOrRewriteFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// The start of every temporary file's name (".~").
QString TemporaryPrefix();
// Removes the temporary files of the target `path` (".~NAME.XXXXXX" beside
// it) that are plain files no ReplacingFile holds (each holds its temporary
// file under a flock from its creation to its rename or removal, so one that
// no one holds was left by a write that was cut off), with the rollback
// journal ("-journal") a database engine left beside such a file, whatever
// their age; ReplacingFile::Open calls it. The number of files removed;
// failures are passed over.
int RemoveStaleTemporaries(const QString& path);

// ---------------------------------------------------------------------------
// Marks
//
// Named points inside work that must come out whole when the process is cut
// off there: a file about to be renamed into place ("replace " + its name), a
// database change before its commit. The program passes them without effect;
// a test's child process installs a handler that stops at one, so the test can
// end the process at exactly that point and check what it leaves behind.

using MarkHandler = void (*)(const QString& mark);
// Installs the handler (nullptr: none) and returns the previous one.
MarkHandler SetMarkHandler(MarkHandler handler);
// Hands the mark to the installed handler, if any.
void PassMark(const QString& mark);

// ---------------------------------------------------------------------------
// Copy, delete and folders

// Copies the file from to the file to. The target's folder is resolved like
// every path; when a file of that name (in any case) exists already it is
// replaced only with overwrite set, and keeps its own name. The copy is
// written beside the target and renamed over it (ReplacingFile), so a failed
// copy never leaves a half-written target and a link planted at the target's
// name is replaced, never written through. As with ReplacingFile, a replaced
// file keeps its permissions and a new one gets 0666 less the umask, not the
// source's (a template installed read-only still gives a building that its
// users can write). Copying a file onto itself succeeds.
bool CopyFile(const QString& from, const QString& to, bool overwrite, QString* error = nullptr);

// Deletes one file (never a folder). A missing file is a failure.
bool DeleteFile(const QString& path, QString* error = nullptr);

// Deletes every file of folder that matches pattern (folders are left alone).
// True when every matching file was deleted, also when none matched; deleted
// (when given) receives the number deleted.
bool DeleteMatching(const QString& folder, const QString& pattern, int* deleted = nullptr,
                    QString* error = nullptr);

// Makes a folder; with parents set, also the missing folders above it. True
// when the folder exists afterwards (also when it existed before).
bool MakeFolder(const QString& path, bool parents = false, QString* error = nullptr);

// Removes an empty folder. A missing folder, a folder that is not empty and a
// path that is not a folder are failures.
bool RemoveFolder(const QString& path, QString* error = nullptr);

// ---------------------------------------------------------------------------
// Single instance
//
// A second copy of the program for the same user on this machine is detected
// through a lock file in the user's runtime folder. The program asks
// AnotherCopyRunning() once at start-up; tests install their own guard with
// ScopedInstanceGuard.

class InstanceGuard {
 public:
  virtual ~InstanceGuard() = default;
  // True when another copy of the program holds the lock. Otherwise the
  // calling copy takes the lock and holds it until it ends.
  virtual bool AnotherCopyRunning() = 0;
};

// The lock file used by default: "znaudit-<uid>.lock" in XDG_RUNTIME_DIR when
// that is set to an existing folder, else in Qt's runtime location, else in
// the temporary folder.
QString DefaultInstanceLockPath();

// The real guard: an exclusive, non-blocking flock on the lock file. The
// kernel drops the lock when the holding process ends, however it ends, so a
// crashed copy never blocks the next start. A lock file that cannot be opened
// does not stop the program: AnotherCopyRunning() then answers false and
// LastError() says why.
class LockFileGuard : public InstanceGuard {
 public:
  explicit LockFileGuard(QString lockPath = DefaultInstanceLockPath());
  ~LockFileGuard() override;
  LockFileGuard(const LockFileGuard&) = delete;
  LockFileGuard& operator=(const LockFileGuard&) = delete;

  bool AnotherCopyRunning() override;
  bool HoldsLock() const { return fd_ >= 0; }
  const QString& LastError() const { return lastError_; }

 private:
  QString lockPath_;
  QString lastError_;
  int fd_ = -1;
};

// A guard for tests that answers a fixed value and counts its calls.
class FixedInstanceGuard : public InstanceGuard {
 public:
  explicit FixedInstanceGuard(bool running) : running_(running) {}
  bool AnotherCopyRunning() override {
    ++calls;
    return running_;
  }
  int calls = 0;

 private:
  bool running_;
};

// The guard in use (by default one LockFileGuard on DefaultInstanceLockPath()).
InstanceGuard& CurrentInstanceGuard();
// CurrentInstanceGuard().AnotherCopyRunning().
bool AnotherCopyRunning();

// Installs a guard for the lifetime of this object, then restores the previous.
class ScopedInstanceGuard {
 public:
  explicit ScopedInstanceGuard(InstanceGuard& guard);
  ~ScopedInstanceGuard();
  ScopedInstanceGuard(const ScopedInstanceGuard&) = delete;
  ScopedInstanceGuard& operator=(const ScopedInstanceGuard&) = delete;

 private:
  InstanceGuard* previous_;
};

// ---------------------------------------------------------------------------
// Work locks
//
// Work in progress in a shared folder (a backup's snapshot and unfinished
// archive) is marked as someone's by a lock file beside it: an exclusive
// flock held by the process doing the work. The kernel drops the lock when
// that process ends, however it ends, so whoever finds the lock file free
// knows the work was abandoned and may remove what it left.

class WorkLock {
 public:
  WorkLock() = default;
  // A held lock file is removed (then let go).
  ~WorkLock();
  WorkLock(const WorkLock&) = delete;
  WorkLock& operator=(const WorkLock&) = delete;

  // Makes the lock file `path`, which must not exist yet, and holds it.
  // False (with the reason) when the file exists, cannot be made, or was
  // taken or removed by someone else before it was held.
  bool Create(const QString& path, QString* error = nullptr);
  // Holds the existing lock file `path` when no one holds it: its work was
  // abandoned. False while someone holds it, or when it is gone.
  bool TakeAbandoned(const QString& path);
  bool Held() const { return fd_ >= 0; }
  // Removes the lock file and lets the lock go (nothing when none is held).
  void Remove();

 private:
  bool Hold(int fd, const QString& path);

  QString path_;
  int fd_ = -1;
};

// ---------------------------------------------------------------------------
// Launcher: the desktop's file manager and outside programs, never through a
// shell. Tests install a RecordingLauncher with SetLauncher (or
// ScopedLauncher) and read what would have been started.

class Launcher {
 public:
  virtual ~Launcher() = default;
  // Shows folder in the desktop's file manager.
  virtual bool OpenFolder(const QString& folder) = 0;
  // Starts program with these arguments, in workingFolder when not empty,
  // without waiting for it to end.
  virtual bool StartProgram(const QString& program, const QStringList& arguments,
                            const QString& workingFolder) = 0;
  // Hands a file to the desktop, which opens it in the program that the user
  // has chosen for its kind (a text file in a text editor).
  virtual bool OpenDocument(const QString& file) = 0;
  // True while the program that StartProgram last started is still running;
  // false when it has ended, or when nothing was started (or the last start
  // failed).
  virtual bool LastProgramRunning() = 0;
};

// The real launcher: QDesktopServices::openUrl on the folder's file URL (a
// missing folder is a failure), and programs spawned directly with their
// argument list (posix_spawn, in a session of their own). A started program
// stays this process's child, so its process id names it until it has been
// waited for: LastProgramRunning asks that child without blocking, and a
// child that has ended is collected then (or at the next start), never
// earlier, so the id cannot be taken by another process meanwhile. Ending
// this program does not end the programs it started.
class DesktopLauncher : public Launcher {
 public:
  DesktopLauncher() = default;
  DesktopLauncher(const DesktopLauncher&) = delete;
  DesktopLauncher& operator=(const DesktopLauncher&) = delete;

  bool OpenFolder(const QString& folder) override;
  bool StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder) override;
  // QDesktopServices::openUrl on the file's URL; a missing file is a failure.
  bool OpenDocument(const QString& file) override;
  bool LastProgramRunning() override;
  // The process id of the last program started, 0 when none was.
  qint64 LastProcessId() const { return lastPid_; }

 private:
  // Collects the children that have ended; the last one is reported ended.
  void CollectEnded();

  qint64 lastPid_ = 0;
  bool lastRunning_ = false;
  std::vector<qint64> children_;  // started and not collected yet
};

// A launcher for tests: records every call and answers `result`. Whether the
// last program still runs is answered from `running`, one answer a query,
// front first; once the list is used up (and when no start succeeded) the
// answer is false.
class RecordingLauncher : public Launcher {
 public:
  struct Call {
    enum Kind { OpenFolder, StartProgram, OpenDocument };
    Kind kind;
    QString path;  // the folder, the program or the file
    QStringList arguments;
    QString workingFolder;
  };
  bool OpenFolder(const QString& folder) override;
  bool StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder) override;
  bool OpenDocument(const QString& file) override;
  bool LastProgramRunning() override;

  std::vector<Call> calls;
  bool result = true;
  std::deque<bool> running;
  int runningQueries = 0;

 private:
  bool started_ = false;
};

// The launcher in use (by default a DesktopLauncher).
Launcher& CurrentLauncher();
// Installs a launcher (not owned); nullptr restores the default.
void SetLauncher(Launcher* launcher);

// Resolve the folder, then CurrentLauncher().OpenFolder.
bool OpenFolder(const QString& folder);
// Resolve the program (when it holds a "/"; a bare name is looked up on PATH)
// and the working folder, then CurrentLauncher().StartProgram.
bool StartProgram(const QString& program, const QStringList& arguments = {}, const QString& workingFolder = {});
// Resolve the file, then CurrentLauncher().OpenDocument.
bool OpenDocument(const QString& file);
// CurrentLauncher().LastProgramRunning().
bool LastProgramRunning();

// Installs a launcher for the lifetime of this object, then restores the previous.
class ScopedLauncher {
 public:
  explicit ScopedLauncher(Launcher& launcher);
  ~ScopedLauncher();
  ScopedLauncher(const ScopedLauncher&) = delete;
  ScopedLauncher& operator=(const ScopedLauncher&) = delete;

 private:
  Launcher* previous_;
};

}  // namespace files
