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
//       hotsync.started                       a synchronisation of this user has started
//       hotsync.finished                      that synchronisation has finished
//       hotsync.failed                        it ended without carrying every file
//     queue.txt                               files queued for the next synchronisation
//     queue.lock                              flock'ed while queue.txt is read or changed
//     hotsync.started                         a synchronisation of any user has started
//     hotsync.finished                        that synchronisation has finished
//     hotsync.failed                          it ended without carrying every file
//
// Names are resolved without regard to case (files::ResolvePath); only the
// sub-folders of the sync folder are users, so the files beside them never
// count as one. A missing sync folder means that no user is registered.
//
// queue.txt is UTF-8 text, one entry a line ("INSTALL" or "COPYBACK", a tab,
// the handheld user, a tab, the file's full path), written with CR LF and read
// with LF or CR LF. Every entry is bound to the user it was queued for, and
// the queue keeps each user, direction and path once. A queue.txt that is no
// regular file once links are followed (a link to a device, a pipe, a
// folder), or is larger than 16 MiB, is refused unread with an error naming
// it, as a link at queue.lock is: nothing is queued or taken from it.
//
// A control does not hand its calls to the queue one by one: it holds the
// files queued during one transfer and hands them over together
// (CommitQueue), so that a transfer that stops half-way leaves nothing queued;
// it can also take back what it handed over (WithdrawQueue) while the
// handheld has not taken it yet.
//
// A synchronisation of user U (Synchronise, run by the tool) holds queue.lock
// from its start to its end, so that what is queued meanwhile waits for the
// next one:
//   1. reads U's entries from queue.txt; the entries of other users stay
//      queued for their own synchronisation;
//   2. writes hotsync.started, in the sync folder and then in U's folder;
//   3. copies each INSTALL file into U/Handheld/ under its own name,
//      replacing the handheld's copy;
//   4. copies each COPYBACK file's namesake in U/Handheld/ over the queued
//      path (removing a rollback journal "<path>-journal" left beside it, so
//      that the database engine never replays an old journal into the new
//      file); a file the handheld does not hold is reported and left alone;
//   5. writes the queue without the entries it dealt with (those copied, and
//      those the handheld does not hold) beside queue.txt; the entries whose
//      copy failed stay;
//   6. writes hotsync.finished, in the sync folder and then in U's folder,
//      when every file travelled: U's name, then for each file carried its
//      word ("INSTALL" or "COPYBACK"), a tab and its path, one a line. When a
//      copy failed, hotsync.failed is written in its place: U's name, then
//      for each failed copy its path, a tab and the reason, one a line;
//   7. last, puts the shortened queue in the place of queue.txt.
// Entries thus leave the queue only once they have travelled and the program
// can know it. A synchronisation cut off before step 6, or one that cannot
// write its markers (a full disk), leaves the queue as it was; one that cannot
// write the shortened queue keeps every entry of U queued and ends as failed.
// Should one be cut off between steps 6 and 7, the control that hears its end
// takes its carried files out of the queue itself.
// An enabled Control notices the marker files (it polls while enabled),
// removes them and raises TransferEvent(TransferStarted) and then
// TransferEvent(TransferFinished), once each, on the thread it lives in (the
// user-interface thread); by then every copied-back file is in place. For a
// failed synchronisation it raises TransferFailed with the failures in place
// of TransferEvent(TransferFinished). A control with a target user counts a
// finished synchronisation as its transfer only when it carried one of the
// files the control handed over; for one that carried none of them it raises
// TransferEmpty in place of the finish. A
// control with a target user watches that user's folder, so it hears only that
// user's synchronisations; a control without one watches the sync folder and
// hears every synchronisation.
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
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

// True when name can be a user: not empty, no "/", no tab, line break or NUL,
// and not "." or "..".
bool IsValidUserName(const QString& name);

// Registers a user: makes the sync folder when missing, the user's folder and
// its Handheld folder. True when the user exists afterwards.
bool AddUser(const QString& programFolder, const QString& user, QString* error = nullptr);

enum class Direction {
  Install,   // put on the handheld at the next synchronisation
  CopyBack,  // copied back from the handheld to the path at the next synchronisation
};

// One entry of the queue: a file bound to the handheld user it travels with.
struct QueuedFile {
  QString user;
  Direction direction;
  QString path;
  bool operator==(const QueuedFile&) const = default;
};

// Hands entries to the queue together (under one lock), each path resolved
// first; an entry already queued (same user, direction and path) is not added
// again. Makes the sync folder when missing. Refused as a whole, with nothing
// queued, when an entry names no valid user or a path holding a line break or
// a tab.
bool QueueFiles(const QString& programFolder, const std::vector<QueuedFile>& entries, QString* error = nullptr);
// The same for one entry.
bool QueueFile(const QString& programFolder, const QString& user, Direction direction, const QString& path,
               QString* error = nullptr);
// Takes entries out of the queue again (those a synchronisation has not taken
// yet); entries not in the queue are passed over. Paths are resolved first.
bool WithdrawFiles(const QString& programFolder, const std::vector<QueuedFile>& entries, QString* error = nullptr);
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

// Performs one synchronisation of user, as described above: only the entries
// bound to that user (the user names compared as their folders resolve) travel;
// the others stay queued. False (with error) when the user is not registered,
// the queue cannot be taken or a marker cannot be written; the queue is then
// left as it was and no marker is left behind. False too when the shortened
// queue cannot take the old one's place after the end was told. Otherwise
// true, and the report tells what each file came to; the files in its
// `failed` stay queued and the transfer ends with hotsync.failed.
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

  // The handheld user whose transfer this control carries: every file it
  // queues is bound to that user, and its events report only that user's
  // synchronisations. Empty (the start value) for a control that carries no
  // files and hears every synchronisation. Setting it discards the files
  // held and not yet handed over.
  void SetTargetUser(const QString& user);

  // Queue a table file to be installed on the handheld, or copied back from
  // it to that path, at the next synchronisation of the target user. The
  // arguments are those of the original control's methods: the path, the
  // handheld program's creator id (by reference), the handheld database
  // library's name, a 32-bit 0 and two bytes 1. The stand-in keeps the path and
  // ignores the others. The file is held by the control until CommitQueue; a
  // path already held for the same direction is held once. False, with nothing
  // held, without a target user or for a path the queue cannot carry.
  bool QueueInstall(const QString& path, QString& creatorId, const QString& library, std::int32_t reserved,
                    std::uint8_t flag1, std::uint8_t flag2);
  bool QueueCopyBack(const QString& path, QString& creatorId, const QString& library, std::int32_t reserved,
                     std::uint8_t flag1, std::uint8_t flag2);
  // The files held and not yet handed over, in the order they were queued.
  const std::vector<QueuedFile>& HeldFiles() const { return held_; }
  // How often each path (resolved) was accepted by QueueInstall or
  // QueueCopyBack since the control was made: a file queued twice is held
  // once but counted twice.
  const std::map<QString, int>& QueueCalls() const { return queueCalls_; }

  // Hands the files held to the sync folder's queue, all together, and
  // remembers them for WithdrawQueue. True when nothing was held too. On a
  // failure the files stay held, nothing is queued and error (when given)
  // names the file and the cause.
  bool CommitQueue(QString* error = nullptr);
  // Discards the files held and takes out of the queue every file this control
  // handed over that a synchronisation has not taken yet.
  bool WithdrawQueue();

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
  // A synchronisation of this control's user (or of any user, without one)
  // ended without carrying every file: the path of each file that did not
  // travel, and beside it (same place) the reason. Those files are queued
  // again for the next one.
  void TransferFailed(const QStringList& paths, const QStringList& reasons);
  // A synchronisation of this control's user finished without carrying any
  // of the files this control handed over (or before it handed any over):
  // it is not this control's transfer. The files handed over are queued
  // again for the next synchronisation; queueError is empty when they are,
  // else it names the file and the cause.
  void TransferEmpty(const QString& queueError);

 private:
  // The sync folder whose markers this control watches (the target user's
  // folder, or the sync folder itself without a target).
  QString MarkerFolder() const;
  bool Hold(Direction direction, const QString& path);

  QString programFolder_;
  QString targetUser_;
  std::vector<QueuedFile> held_;
  std::vector<QueuedFile> handedOver_;
  std::map<QString, int> queueCalls_;
  QStringList users_;
  int nextUser_ = 0;
  bool enabled_ = false;
  bool startedRaised_ = false;
  bool checking_ = false;
  QTimer* timer_ = nullptr;
};

}  // namespace handsync
