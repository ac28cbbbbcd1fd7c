#pragma once
// The handheld synchronisation control: registered handheld users, table files
// queued for the next synchronisation, and the transfer events.
//
// Everything lives in files below the sync folder of the program folder, so
// that a separate program (tools/znt_handheld) can play the handheld's side:
//
//   <ProgramFolder>Palm Pilot/HotSync/        the sync folder
//     <user>/                                 one folder per registered user
//       Handheld/                             the files on that user's handheld
//     queue.txt                               files queued for the next synchronisation
//     queue.lock                              flock'ed while queue.txt is read or changed
//     hotsync.started                         a synchronisation has started
//     hotsync.finished                        that synchronisation has finished
//
// Names are resolved without regard to case (files::ResolvePath); only the
// sub-folders of the sync folder are users, so the files beside them never
// count as one. A missing sync folder means that no user is registered.
//
// queue.txt is UTF-8 text, one file a line ("INSTALL" or "COPYBACK", a tab,
// the file's full path), written with CR LF and read with LF or CR LF. The
// program appends lines; a path already queued in the same direction is not
// added again. The queue names no user: whichever handheld synchronises next
// takes every queued file, as with the original control, whose calls named
// none either.
//
// A synchronisation of user U (Synchronise, run by the tool):
//   1. takes queue.txt and empties it (under queue.lock);
//   2. writes hotsync.started;
//   3. copies each INSTALL file into U/Handheld/ under its own name,
//      replacing the handheld's copy;
//   4. copies each COPYBACK file's namesake in U/Handheld/ over the queued
//      path (removing a rollback journal "<path>-journal" left beside it, so
//      that the database engine never replays an old journal into the new
//      file); a file the handheld does not hold is reported and left alone;
//   5. writes hotsync.finished.
// An enabled Control notices the two marker files (it polls while enabled),
// removes them and raises TransferEvent(TransferStarted) and then
// TransferEvent(TransferFinished), once each, on the thread it lives in (the
// user-interface thread). By then every copied-back file is in place.
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>
#include <vector>

class QTimer;

// The namespace is not called "sync": that name is taken by the POSIX
// function sync() of <unistd.h>, which most translation units see.
namespace handsync {

// A failure the caller must see (an unreadable sync folder while listing
// users).
class Error : public std::runtime_error {
 public:
  explicit Error(const QString& text);
  QString text() const { return QString::fromUtf8(what()); }
};

// The resolved sync folder "<programFolder>Palm Pilot/HotSync/" (with its
// trailing "/"). programFolder ends with "/" (one is added when it does not).
QString SyncFolder(const QString& programFolder);
// The resolved folder of one user, "<sync folder><user>/".
QString UserFolder(const QString& programFolder, const QString& user);
// The resolved folder of the files on one user's handheld, "<user folder>Handheld/".
QString HandheldFolder(const QString& programFolder, const QString& user);

// The registered users, sorted by files::CompareNames. A missing sync folder
// gives an empty list; a sync folder that exists but cannot be listed (no
// access, not a folder) throws Error.
QStringList HandheldUsers(const QString& programFolder);

// True when name can be a user: not empty, no "/", no line break or NUL, and
// not "." or "..".
bool IsValidUserName(const QString& name);

// Registers a user: makes the sync folder when missing, the user's folder and
// its Handheld folder. True when the user exists afterwards.
bool AddUser(const QString& programFolder, const QString& user, QString* error = nullptr);

enum class Direction {
  Install,   // put on the handheld at the next synchronisation
  CopyBack,  // copied back from the handheld to the path at the next synchronisation
};

struct QueuedFile {
  Direction direction;
  QString path;
  bool operator==(const QueuedFile&) const = default;
};

// Queues a file (its path resolved first). Makes the sync folder when missing.
// A path holding a line break or a tab cannot be queued.
bool QueueFile(const QString& programFolder, Direction direction, const QString& path,
               QString* error = nullptr);
// The queue in the order the files were queued. An empty queue when nothing
// is queued; ok (when given) is false when the queue could not be read.
std::vector<QueuedFile> QueuedFiles(const QString& programFolder, bool* ok = nullptr, QString* error = nullptr);

// The names of the files on a user's handheld, sorted.
QStringList HandheldFiles(const QString& programFolder, const QString& user);
// Puts a file onto a user's handheld (as the handheld's own program would
// write its result tables); replaces a file of that name.
bool PutOnHandheld(const QString& programFolder, const QString& user, const QString& file,
                   QString* error = nullptr);

struct SyncReport {
  QStringList installed;   // file names put on the handheld
  QStringList copiedBack;  // paths written from the handheld
  QStringList missing;     // paths queued for copy-back that the handheld does not hold
  QStringList failed;      // "<path>: <reason>" for every copy that failed
};

// Performs one synchronisation of user, as described above. False (with
// error) when the user is not registered or the queue cannot be taken; the
// queue is then left as it was and no marker is written. Otherwise true, and
// the report tells what each queued file came to.
bool Synchronise(const QString& programFolder, const QString& user, SyncReport* report = nullptr,
                 QString* error = nullptr);

// The transfer statuses of TransferEvent.
enum TransferStatus : int {
  TransferStarted = 1,
  TransferFinished = 2,
};

// The control as the windows hold it. It enumerates the registered users the
// way the original control did, queues table files, and raises the transfer
// events while it is enabled.
class Control : public QObject {
  Q_OBJECT

 public:
  explicit Control(QObject* parent = nullptr);
  explicit Control(const QString& programFolder, QObject* parent = nullptr);
  ~Control() override;

  // The program folder whose sync folder this control uses.
  void SetProgramFolder(const QString& programFolder);
  QString ProgramFolder() const { return programFolder_; }

  // User enumeration. EnumFirstUser lists the users afresh and delivers the
  // first; EnumNextUser delivers the following ones. Each returns non-zero
  // while it delivered a user in name (number receives its place, 1 for the
  // first, and text its folder; reserved is left as passed) and 0 when there
  // is none left. A sync folder that cannot be listed throws Error.
  std::int32_t EnumFirstUser(std::int32_t& number, QString& name, QString& text, std::int32_t& reserved);
  std::int32_t EnumNextUser(std::int32_t& number, QString& name, QString& text, std::int32_t& reserved);

  // Queue a table file for the next synchronisation (see QueueFile).
  bool QueueInstall(const QString& path);
  bool QueueCopyBack(const QString& path);

  // While enabled, the control watches for the transfer markers. Enabling it
  // first discards markers left from a synchronisation that happened while no
  // control was listening.
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }

  // Looks for the markers now and raises the events they call for. A timer
  // calls it while the control is enabled; tests call it directly.
  void CheckTransfer();

 signals:
  // status is TransferStarted or TransferFinished; detail is always 0.
  void TransferEvent(int status, int detail);

 private:
  QString programFolder_;
  QStringList users_;
  int nextUser_ = 0;
  bool enabled_ = false;
  bool startedRaised_ = false;
  bool checking_ = false;
  QTimer* timer_ = nullptr;
};

}  // namespace handsync
