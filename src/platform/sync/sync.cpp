// The handheld synchronisation control on its file-based protocol (see sync.h).
#include "platform/sync/sync.h"

#include <QFile>
#include <QHash>
#include <QPointer>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include "platform/files/files.h"
#include "platform/files/whole_file.h"

namespace handsync {
namespace {

constexpr auto kSyncSubfolder = "Palm Pilot/HotSync/";
constexpr auto kHandheldSubfolder = "Handheld/";
constexpr auto kQueueFile = "queue.txt";
constexpr auto kQueueLock = "queue.lock";
constexpr auto kStartedMarker = "hotsync.started";
constexpr auto kFinishedMarker = "hotsync.finished";
constexpr auto kFailedMarker = "hotsync.failed";
constexpr auto kInstallWord = "INSTALL";
constexpr auto kCopyBackWord = "COPYBACK";
constexpr int kPollMilliseconds = 200;
// The largest queue that is read: 16 MiB. The queue keeps each
// user, direction and file once, which is some forty lines of about a hundred
// bytes for each user; 16 MiB is room for thousands of users, while a file
// planted at the name cannot take more memory than that.
constexpr qint64 kQueueLimit = qint64(16) * 1024 * 1024;

void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

QString WithSlash(const QString& folder) {
  if (folder.isEmpty() || folder.endsWith('/')) return folder;
  return folder + '/';
}

QString FileName(const QString& path) { return path.mid(path.lastIndexOf('/') + 1); }

// Holds queue.lock (flock) for its lifetime, so that the program's appends and
// the tool's taking of the queue never interleave. The lock file lies in a
// folder that other users share: a link planted at its name is refused, never
// followed (O_NOFOLLOW), so no file is made or opened at the link's target.
class QueueLock {
 public:
  explicit QueueLock(const QString& syncFolder) {
    const QString path = files::ResolvePath(syncFolder + kQueueLock);
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ < 0) {
      error_ = errno == ELOOP ? path + QStringLiteral(" is a link, not a file")
                              : path + ": " + QString::fromLocal8Bit(std::strerror(errno));
      return;
    }
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      error_ = path + ": " + QString::fromLocal8Bit(std::strerror(errno));
      ::close(fd_);
      fd_ = -1;
      return;
    }
  }
  ~QueueLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  QueueLock(const QueueLock&) = delete;
  QueueLock& operator=(const QueueLock&) = delete;
  bool held() const { return fd_ >= 0; }
  const QString& error() const { return error_; }

 private:
  int fd_ = -1;
  QString error_;
};

QByteArray QueueLine(const QueuedFile& file) {
  const char* word = file.direction == Direction::Install ? kInstallWord : kCopyBackWord;
  return QByteArray(word) + '\t' + file.user.toUtf8() + '\t' + file.path.toUtf8() + "\r\n";
}

QByteArray QueueText(const std::vector<QueuedFile>& queue) {
  QByteArray text;
  for (const QueuedFile& entry : queue) text += QueueLine(entry);
  return text;
}

// Parses the queue's text; lines that are not queue entries are passed over.
std::vector<QueuedFile> ParseQueue(const QByteArray& text) {
  std::vector<QueuedFile> queue;
  for (QByteArray line : text.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    const QList<QByteArray> parts = line.split('\t');
    if (parts.size() != 3 || parts[1].isEmpty() || parts[2].isEmpty()) continue;
    const QString user = QString::fromUtf8(parts[1]);
    const QString path = QString::fromUtf8(parts[2]);
    if (parts[0] == kInstallWord) {
      queue.push_back({user, Direction::Install, path});
    } else if (parts[0] == kCopyBackWord) {
      queue.push_back({user, Direction::CopyBack, path});
    }
  }
  return queue;
}

// The entries of a finished marker: after the user's name, one line per file
// carried ("INSTALL" or "COPYBACK", a tab, the path), bound to `user`.
std::vector<QueuedFile> ParseMarkerEntries(const QByteArray& text, const QString& user) {
  std::vector<QueuedFile> entries;
  const QList<QByteArray> lines = text.split('\n');
  for (qsizetype i = 1; i < lines.size(); ++i) {
    QByteArray line = lines[i];
    if (line.endsWith('\r')) line.chop(1);
    const qsizetype tab = line.indexOf('\t');
    if (tab <= 0) continue;
    const QByteArray word = line.left(tab);
    const QString path = QString::fromUtf8(line.mid(tab + 1));
    if (path.isEmpty()) continue;
    if (word == kInstallWord) {
      entries.push_back({user, Direction::Install, path});
    } else if (word == kCopyBackWord) {
      entries.push_back({user, Direction::CopyBack, path});
    }
  }
  return entries;
}

bool CanCarryPath(const QString& path) {
  return !path.isEmpty() && !path.contains('\n') && !path.contains('\r') && !path.contains('\t');
}

// The entry with its path resolved, or nothing when the queue cannot carry it.
std::optional<QueuedFile> Resolved(const QueuedFile& entry, QString* error) {
  if (!IsValidUserName(entry.user)) {
    SetError(error, "\"" + entry.user + "\" cannot be a user name");
    return std::nullopt;
  }
  QueuedFile resolved{entry.user, entry.direction, files::ResolvePath(entry.path)};
  if (!CanCarryPath(entry.path) || !CanCarryPath(resolved.path)) {
    SetError(error, "\"" + entry.path + "\" cannot be queued");
    return std::nullopt;
  }
  return resolved;
}

bool Contains(const std::vector<QueuedFile>& queue, const QueuedFile& entry) {
  return std::find(queue.begin(), queue.end(), entry) != queue.end();
}

// Reads the queue file; a missing file is an empty queue. What is not a
// regular file at its name (a link to a device or a pipe, a folder), or one
// larger than any queue can be, is refused unread, naming it.
bool ReadQueueFile(const QString& syncFolder, std::vector<QueuedFile>* queue, QString* error) {
  const QString path = files::ResolvePath(syncFolder + kQueueFile);
  QByteArray text;
  QString why;
  switch (files::ReadWholeFile(path, kQueueLimit, &text, &why)) {
    case files::WholeFile::Missing:
      return true;
    case files::WholeFile::Read:
      *queue = ParseQueue(text);
      return true;
    case files::WholeFile::Refused:
    case files::WholeFile::Failed:
      break;
  }
  SetError(error, why);
  return false;
}

// Writes the file whole: a temporary file beside it, renamed over it once
// every byte is on disk, so that a disk that fills half-way leaves the file
// as it was. The error names the file and the cause.
bool WriteWhole(const QString& path, const QByteArray& text, QString* error) {
  QString why;
  if (files::ReplaceFile(path, text, &why)) return true;
  // The reason names the file it met (perhaps the temporary one) before its
  // cause.
  const qsizetype colon = why.lastIndexOf(QLatin1String(": "));
  SetError(error, path + ": " + (colon < 0 ? why : why.mid(colon + 2)));
  return false;
}

// Replaces the queue file's content; an empty queue removes the file.
bool WriteQueueFile(const QString& syncFolder, const std::vector<QueuedFile>& queue, QString* error) {
  const QString path = files::ResolvePath(syncFolder + kQueueFile);
  if (queue.empty()) {
    QFile file(path);
    if (file.exists() && !file.remove()) {
      SetError(error, path + ": " + file.errorString());
      return false;
    }
    return true;
  }
  return WriteWhole(path, QueueText(queue), error);
}

// Changes the queue under its lock: reads it, lets `change` edit it and
// writes it back whole when `change` says that it changed it.
bool ChangeQueue(const QString& syncFolder, const std::function<bool(std::vector<QueuedFile>&)>& change,
                 QString* error) {
  QueueLock lock(syncFolder);
  if (!lock.held()) {
    SetError(error, lock.error());
    return false;
  }
  std::vector<QueuedFile> queue;
  if (!ReadQueueFile(syncFolder, &queue, error)) return false;
  if (!change(queue)) return true;
  return WriteQueueFile(syncFolder, queue, error);
}

// A marker file: the user's name, then the given lines, each ending in CR LF.
bool WriteMarker(const QString& path, const QString& user, QString* error, const QStringList& lines = {}) {
  QByteArray text = user.toUtf8() + "\r\n";
  for (const QString& line : lines) text += line.toUtf8() + "\r\n";
  return WriteWhole(path, text, error);
}

bool UserRegistered(const QString& programFolder, const QString& user) {
  return IsValidUserName(user) && files::FolderExists(UserFolder(programFolder, user));
}

}  // namespace

Error::Error(const QString& text) : std::runtime_error(text.toStdString()) {}

QString SyncFolder(const QString& programFolder) {
  return WithSlash(files::ResolvePath(WithSlash(programFolder) + kSyncSubfolder));
}

QString UserFolder(const QString& programFolder, const QString& user) {
  return WithSlash(files::ResolvePath(SyncFolder(programFolder) + user + '/'));
}

QString HandheldFolder(const QString& programFolder, const QString& user) {
  return WithSlash(files::ResolvePath(UserFolder(programFolder, user) + kHandheldSubfolder));
}

QStringList HandheldUsers(const QString& programFolder) {
  const QString folder = SyncFolder(programFolder);
  struct stat st;
  if (::stat(QFile::encodeName(folder).constData(), &st) != 0) {
    if (errno == ENOENT) return {};
    throw Error(folder + ": " + QString::fromLocal8Bit(std::strerror(errno)));
  }
  if (!S_ISDIR(st.st_mode)) throw Error(folder + ": not a folder");
  bool ok = false;
  QString error;
  const QStringList users = files::ListFolder(folder, "*", files::EntryKind::Folders, &ok, &error);
  if (!ok) throw Error(error);
  return users;
}

bool IsValidUserName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  for (const QChar c : name) {
    if (c == u'/' || c == u'\t' || c == u'\n' || c == u'\r' || c == QChar(0)) return false;
  }
  return true;
}

bool AddUser(const QString& programFolder, const QString& user, QString* error) {
  if (!IsValidUserName(user)) {
    SetError(error, "\"" + user + "\" cannot be a user name");
    return false;
  }
  return files::MakeFolder(SyncFolder(programFolder) + user + '/' + kHandheldSubfolder, true, error);
}

bool QueueFiles(const QString& programFolder, const std::vector<QueuedFile>& entries, QString* error) {
  std::vector<QueuedFile> adding;
  for (const QueuedFile& entry : entries) {
    const std::optional<QueuedFile> resolved = Resolved(entry, error);
    if (!resolved) return false;
    if (!Contains(adding, *resolved)) adding.push_back(*resolved);
  }
  if (adding.empty()) return true;
  const QString folder = SyncFolder(programFolder);
  if (!files::MakeFolder(folder, true, error)) return false;
  // Written whole under a new name and renamed into place: a disk that fills
  // half-way leaves the queue as it was, never a part of the entries or a
  // line cut short.
  return ChangeQueue(
      folder,
      [&](std::vector<QueuedFile>& queue) {
        const size_t before = queue.size();
        for (const QueuedFile& entry : adding) {
          if (!Contains(queue, entry)) queue.push_back(entry);
        }
        return queue.size() != before;
      },
      error);
}

bool QueueFile(const QString& programFolder, const QString& user, Direction direction, const QString& path,
               QString* error) {
  return QueueFiles(programFolder, {{user, direction, path}}, error);
}

bool WithdrawFiles(const QString& programFolder, const std::vector<QueuedFile>& entries, QString* error) {
  std::vector<QueuedFile> taking;
  for (const QueuedFile& entry : entries) {
    taking.push_back({entry.user, entry.direction, files::ResolvePath(entry.path)});
  }
  const QString folder = SyncFolder(programFolder);
  if (taking.empty() || !files::FolderExists(folder)) return true;
  return ChangeQueue(
      folder,
      [&](std::vector<QueuedFile>& queue) {
        std::vector<QueuedFile> kept;
        for (const QueuedFile& entry : queue) {
          if (!Contains(taking, entry)) kept.push_back(entry);
        }
        const bool changed = kept.size() != queue.size();
        queue = std::move(kept);
        return changed;
      },
      error);
}

std::vector<QueuedFile> QueuedFiles(const QString& programFolder, bool* ok, QString* error) {
  std::vector<QueuedFile> queue;
  const QString folder = SyncFolder(programFolder);
  bool read = true;
  if (files::FolderExists(folder)) {
    QueueLock lock(folder);
    read = lock.held() && ReadQueueFile(folder, &queue, error);
    if (!lock.held()) SetError(error, lock.error());
  }
  if (ok) *ok = read;
  return queue;
}

QStringList HandheldFiles(const QString& programFolder, const QString& user) {
  if (!UserRegistered(programFolder, user)) return {};
  return files::ListFolder(HandheldFolder(programFolder, user), "*", files::EntryKind::Files);
}

bool PutOnHandheld(const QString& programFolder, const QString& user, const QString& file, QString* error) {
  if (!UserRegistered(programFolder, user)) {
    SetError(error, "\"" + user + "\" is not a registered user");
    return false;
  }
  const QString handheld = HandheldFolder(programFolder, user);
  if (!files::MakeFolder(handheld, true, error)) return false;
  const QString source = files::ResolvePath(file);
  return files::CopyFile(source, handheld + FileName(source), true, error);
}

bool Synchronise(const QString& programFolder, const QString& user, SyncReport* report, QString* error) {
  SyncReport local;
  SyncReport& out = report ? *report : local;
  out = SyncReport{};
  if (!UserRegistered(programFolder, user)) {
    SetError(error, "\"" + user + "\" is not a registered user");
    return false;
  }
  const QString folder = SyncFolder(programFolder);
  const QString userFolder = UserFolder(programFolder, user);
  const QString handheld = HandheldFolder(programFolder, user);
  if (!files::MakeFolder(handheld, true, error)) return false;
  // Each marker is written in the sync folder first and in the user's folder
  // last, so that a control waiting for this user finds both there.
  const QStringList startedMarkers = {files::ResolvePath(folder + kStartedMarker),
                                      files::ResolvePath(userFolder + kStartedMarker)};
  const QStringList finishedMarkers = {files::ResolvePath(folder + kFinishedMarker),
                                       files::ResolvePath(userFolder + kFinishedMarker)};
  const QStringList failedMarkers = {files::ResolvePath(folder + kFailedMarker),
                                     files::ResolvePath(userFolder + kFailedMarker)};

  // The queue stays locked for the whole synchronisation: what is queued
  // meanwhile waits for the next one. This user's entries stay in the queue
  // file until the program has been told what became of them; only then does
  // the shortened queue, written beside it, take its place.
  QueueLock lock(folder);
  if (!lock.held()) {
    SetError(error, lock.error());
    return false;
  }
  std::vector<QueuedFile> queue;
  if (!ReadQueueFile(folder, &queue, error)) return false;
  std::vector<QueuedFile> mine;
  QHash<QString, bool> isMine;  // user name as queued -> bound to this user
  for (const QueuedFile& entry : queue) {
    auto known = isMine.constFind(entry.user);
    if (known == isMine.constEnd()) {
      known = isMine.insert(entry.user,
                            IsValidUserName(entry.user) && UserFolder(programFolder, entry.user) == userFolder);
    }
    if (known.value()) mine.push_back(entry);
  }

  // A synchronisation that cannot tell the program how it ended takes back
  // what it told so far and leaves the queue as it was.
  QStringList told;
  const auto untell = [&told] {
    for (const QString& marker : told) files::DeleteFile(marker);
    told.clear();
  };
  for (const QString& marker : startedMarkers) {
    if (!WriteMarker(marker, user, error)) {
      untell();
      return false;
    }
    told << marker;
  }
  files::PassMark(QStringLiteral("sync started"));

  std::vector<QueuedFile> done;        // entries that leave the queue
  std::vector<QueuedFile> notCarried;  // entries that stay for the next synchronisation
  QStringList carriedLines;            // "INSTALL|COPYBACK\t<path>" for the finished marker
  QStringList failedLines;             // "<path>\t<reason>" for the failed marker
  const auto failed = [&](const QueuedFile& entry, const QString& failure) {
    out.failed.append(entry.path + ": " + failure);
    failedLines.append(entry.path + '\t' + failure);
    notCarried.push_back(entry);
  };
  for (const QueuedFile& entry : mine) {
    QString failure;
    if (entry.direction == Direction::Install) {
      const QString name = FileName(entry.path);
      if (files::CopyFile(entry.path, handheld + name, true, &failure)) {
        out.installed.append(name);
        carriedLines.append(QString::fromLatin1(kInstallWord) + '\t' + entry.path);
        done.push_back(entry);
      } else {
        failed(entry, failure);
      }
      continue;
    }
    const QString source = files::ResolvePath(handheld + FileName(entry.path));
    if (!files::FileExists(source)) {
      // The handheld has answered for it: it holds no such table.
      out.missing.append(entry.path);
      done.push_back(entry);
      continue;
    }
    if (!files::CopyFile(source, entry.path, true, &failure)) {
      failed(entry, failure);
      continue;
    }
    // A rollback journal left beside the old file belongs to the old file.
    const QString journal = files::ResolvePath(entry.path + "-journal");
    if (files::FileExists(journal)) files::DeleteFile(journal);
    out.copiedBack.append(entry.path);
    carriedLines.append(QString::fromLatin1(kCopyBackWord) + '\t' + entry.path);
    done.push_back(entry);
  }
  files::PassMark(QStringLiteral("sync carried"));

  // The queue without what this synchronisation dealt with, written whole
  // beside the queue file. When it cannot be written, nothing leaves the
  // queue: every entry of this user waits for the next synchronisation, which
  // carries again what travelled now, and this one ends as failed.
  const QString queuePath = files::ResolvePath(folder + kQueueFile);
  std::vector<QueuedFile> left;
  for (const QueuedFile& entry : queue) {
    if (!Contains(done, entry)) left.push_back(entry);
  }
  files::ReplacingFile shortened(queuePath);
  if (!done.empty() && !left.empty()) {
    QString why;
    if (!shortened.Open(&why) || !shortened.Write(QueueText(left), &why) || !shortened.Finish(&why)) {
      const qsizetype colon = why.lastIndexOf(QLatin1String(": "));
      const QString failure = queuePath + ": " + (colon < 0 ? why : why.mid(colon + 2));
      for (const QueuedFile& entry : done) {
        if (!Contains(notCarried, entry)) failed(entry, failure);
      }
      done.clear();
      carriedLines.clear();
    }
  }

  const bool finished = notCarried.empty();
  for (const QString& marker : finished ? finishedMarkers : failedMarkers) {
    if (!WriteMarker(marker, user, error, finished ? carriedLines : failedLines)) {
      untell();
      return false;
    }
    told << marker;
  }
  files::PassMark(QStringLiteral("sync told"));

  // Last, the entries dealt with leave the queue.
  if (done.empty()) return true;
  if (left.empty()) {
    QFile file(queuePath);
    if (file.exists() && !file.remove()) {
      SetError(error, queuePath + ": " + file.errorString());
      return false;
    }
    return true;
  }
  QString why;
  if (!shortened.Commit(&why)) {
    const qsizetype colon = why.lastIndexOf(QLatin1String(": "));
    SetError(error, queuePath + ": " + (colon < 0 ? why : why.mid(colon + 2)));
    return false;
  }
  return true;
}

Control::Control(QObject* parent) : QObject(parent) {}

Control::Control(const QString& programFolder, QObject* parent) : QObject(parent), programFolder_(programFolder) {}

Control::~Control() = default;

void Control::SetProgramFolder(const QString& programFolder) { programFolder_ = programFolder; }

void Control::SetTargetUser(const QString& user) {
  targetUser_ = user;
  held_.clear();
}

std::int32_t Control::EnumFirstUser(std::int32_t& number, QString& name, QString& text, std::int32_t& reserved) {
  users_.clear();
  nextUser_ = 0;
  users_ = HandheldUsers(programFolder_);
  return EnumNextUser(number, name, text, reserved);
}

std::int32_t Control::EnumNextUser(std::int32_t& number, QString& name, QString& text, std::int32_t& reserved) {
  Q_UNUSED(reserved);
  if (nextUser_ >= users_.size()) return 0;
  name = users_.at(nextUser_);
  number = nextUser_ + 1;
  text = SyncFolder(programFolder_) + name + '/';
  ++nextUser_;
  return 1;
}

bool Control::Hold(Direction direction, const QString& path) {
  const std::optional<QueuedFile> entry = Resolved({targetUser_, direction, path}, nullptr);
  if (!entry) return false;
  ++queueCalls_[entry->path];
  if (!Contains(held_, *entry)) held_.push_back(*entry);
  return true;
}

bool Control::QueueInstall(const QString& path, QString& creatorId, const QString& library, std::int32_t reserved,
                           std::uint8_t flag1, std::uint8_t flag2) {
  Q_UNUSED(creatorId);
  Q_UNUSED(library);
  Q_UNUSED(reserved);
  Q_UNUSED(flag1);
  Q_UNUSED(flag2);
  return Hold(Direction::Install, path);
}

bool Control::QueueCopyBack(const QString& path, QString& creatorId, const QString& library, std::int32_t reserved,
                            std::uint8_t flag1, std::uint8_t flag2) {
  Q_UNUSED(creatorId);
  Q_UNUSED(library);
  Q_UNUSED(reserved);
  Q_UNUSED(flag1);
  Q_UNUSED(flag2);
  return Hold(Direction::CopyBack, path);
}

bool Control::CommitQueue(QString* error) {
  if (held_.empty()) return true;
  if (!QueueFiles(programFolder_, held_, error)) return false;
  for (const QueuedFile& entry : held_) {
    if (!Contains(handedOver_, entry)) handedOver_.push_back(entry);
  }
  held_.clear();
  return true;
}

bool Control::WithdrawQueue() {
  held_.clear();
  if (handedOver_.empty()) return true;
  if (!WithdrawFiles(programFolder_, handedOver_)) return false;
  handedOver_.clear();
  return true;
}

QString Control::MarkerFolder() const {
  return targetUser_.isEmpty() ? SyncFolder(programFolder_) : UserFolder(programFolder_, targetUser_);
}

void Control::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (!enabled) {
    if (timer_) timer_->stop();
    return;
  }
  // Markers of a synchronisation that nobody listened to are not this
  // control's transfer.
  const QString folder = MarkerFolder();
  for (const char* marker : {kStartedMarker, kFinishedMarker, kFailedMarker}) {
    const QString path = files::ResolvePath(folder + marker);
    if (files::FileExists(path)) files::DeleteFile(path);
  }
  startedRaised_ = false;
  if (!timer_) {
    timer_ = new QTimer(this);
    timer_->setInterval(kPollMilliseconds);
    connect(timer_, &QTimer::timeout, this, &Control::CheckTransfer);
  }
  timer_->start();
}

void Control::CheckTransfer() {
  if (!enabled_ || checking_) return;
  checking_ = true;
  QPointer<Control> self(this);
  const QString folder = MarkerFolder();
  const QString startedPath = files::ResolvePath(folder + kStartedMarker);
  const QString finishedPath = files::ResolvePath(folder + kFinishedMarker);
  const QString failedPath = files::ResolvePath(folder + kFailedMarker);
  const bool finished = files::FileExists(finishedPath);
  const bool failed = !finished && files::FileExists(failedPath);
  const bool started = finished || failed || files::FileExists(startedPath);
  if (started && !startedRaised_) {
    startedRaised_ = true;
    emit TransferEvent(TransferStarted, 0);
    if (!self) return;
  }
  if (failed && enabled_) {
    // The marker names the user, then one failure a line: the path, a tab,
    // the reason.
    QStringList paths;
    QStringList reasons;
    QFile marker(failedPath);
    if (marker.open(QIODevice::ReadOnly)) {
      const QList<QByteArray> lines = marker.readAll().split('\n');
      for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r')) line.chop(1);
        const qsizetype tab = line.indexOf('\t');
        if (tab <= 0) continue;
        paths << QString::fromUtf8(line.left(tab));
        reasons << QString::fromUtf8(line.mid(tab + 1));
      }
      marker.close();
    }
    files::DeleteFile(startedPath);
    files::DeleteFile(failedPath);
    startedRaised_ = false;
    emit TransferFailed(paths, reasons);
    if (!self) return;
  }
  if (finished && enabled_) {
    // The marker names the user, then each file carried: its direction, a
    // tab and its path, one a line.
    std::vector<QueuedFile> carried;
    QFile marker(finishedPath);
    if (marker.open(QIODevice::ReadOnly)) {
      const std::vector<QueuedFile> lines = ParseMarkerEntries(marker.readAll(), targetUser_);
      for (const QueuedFile& entry : lines) {
        if (Contains(handedOver_, entry)) carried.push_back(entry);
      }
      marker.close();
    }
    files::DeleteFile(startedPath);
    files::DeleteFile(finishedPath);
    startedRaised_ = false;
    if (!targetUser_.isEmpty() && carried.empty()) {
      // A synchronisation of this user that carried none of this control's
      // files (one that ran before they were handed over, or a handheld that
      // holds none of the files asked for) is not this transfer: the files
      // are queued again for the next one.
      QString queueError;
      if (!handedOver_.empty()) QueueFiles(programFolder_, handedOver_, &queueError);
      emit TransferEmpty(queueError);
      if (!self) return;
    } else {
      // Should the synchronisation have been cut off after it told its end,
      // what it carried is still queued: it has travelled, so it goes. The
      // transfer is over: nothing handed over is left to take back.
      if (!carried.empty()) WithdrawFiles(programFolder_, carried);
      handedOver_.clear();
      emit TransferEvent(TransferFinished, 0);
      if (!self) return;
    }
  }
  checking_ = false;
}

}  // namespace handsync
