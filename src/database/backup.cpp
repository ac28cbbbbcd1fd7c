#include "database/backup.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <system_error>

#include <zip.h>

#include "database/building_db.h"
#include "platform/dao/dao.h"
#include "platform/files/files.h"
#include "platform/runtime/datetime.h"
#include "platform/ui/ui.h"
#include "program/frame.h"
#include "program/main_state.h"
#include "program/main_window_disabled.h"

namespace database {

namespace {

const QString kDontAsk = QStringLiteral("DONTASK");

// Every backup works under a name of its own in "winzip": several PCs back
// up into one data folder, and one backup must never take another's files.
// "<work>.LCK" is held while the backup runs; "<work>.MDB" is its snapshot of
// the building and "<work>.PART" its unfinished archive (the zip library's
// own temporary files beside it are "<work>.PART.XXXXXX"). The work name is
// "KX_BACKUP_" + host + "_" + process id + "_" + a random part, with no dot.
const QString kWorkPrefix = QStringLiteral("KX_BACKUP_");
const QString kLockExtension = QStringLiteral(".LCK");

// What an earlier build left under names that every backup shared: its
// snapshot, and the zip library's temporary files beside the archives. No
// lock tells whether such a file is still in use, so it is removed only once
// it has not been written for a while.
const QString kSharedLeftovers[] = {QStringLiteral("KX_AUDIT_SNAPSHOT.MDB*"), QStringLiteral("KX_AUDIT_*.zip.?*")};

// The name of a file without the first dot and what follows.
QString WorkNameOf(const QString& fileName) { return fileName.section(QLatin1Char('.'), 0, 0); }

bool Stale(const QString& path) {
  const QFileInfo info(path);
  return info.lastModified().secsTo(QDateTime::currentDateTime()) > kSharedBackupLeftoverSeconds;
}

// Removes what killed backups left in "winzip": the files of every work name
// whose lock file nobody holds (or that has none), and the old shared names
// once they are stale. A running backup's files stay.
void RemoveAbandonedWork(const QString& zipFolder) {
  const QString folder = files::ResolvePath(zipFolder);
  QStringList free;
  QStringList held;
  for (const QString& lockName : files::ListFolder(folder, kWorkPrefix + QStringLiteral("*") + kLockExtension)) {
    files::WorkLock lock;
    (lock.TakeAbandoned(folder + lockName) ? free : held) << WorkNameOf(lockName);
    if (!lock.Held()) continue;
    // The lock file goes last (when `lock` ends), so that its work's files
    // are never found without it while they are removed.
    for (const QString& name : files::ListFolder(folder, WorkNameOf(lockName) + QStringLiteral(".*"))) {
      if (name != lockName) QFile::remove(folder + name);
    }
  }
  // A work file without a lock file: its backup is gone (a running backup
  // makes its lock file before any other file and removes it after them).
  for (const QString& name : files::ListFolder(folder, kWorkPrefix + QStringLiteral("*"))) {
    const QString work = WorkNameOf(name);
    if (held.contains(work) || free.contains(work)) continue;
    if (!files::FileExists(folder + work + kLockExtension)) QFile::remove(folder + name);
  }
  for (const QString& pattern : kSharedLeftovers) {
    for (const QString& name : files::ListFolder(folder, pattern)) {
      if (Stale(folder + name)) QFile::remove(folder + name);
    }
  }
}

// Removes a copy into "archive" that a killed backup left half-written
// (".~" + the archive's name + ".XXXXXX"), once it is stale.
void RemoveAbandonedCopies(const QString& archiveFolder) {
  const QString folder = files::ResolvePath(archiveFolder);
  for (const QString& name : files::ListFolder(folder, files::TemporaryPrefix() + QStringLiteral("KX_AUDIT_*"))) {
    const QString target = name.mid(files::TemporaryPrefix().size()).section(QLatin1Char('.'), 0, -2);
    files::RemoveStaleTemporaries(folder + target);
  }
}

// "winzip" holds only the newest archive: the others go, once this backup's
// archive is ready to take their place.
void RemoveOlderArchives(const QString& zipFolder, const QString& name) {
  const QString folder = files::ResolvePath(zipFolder);
  for (const QString& old : files::ListFolder(folder, QStringLiteral("KX_AUDIT_*.zip"))) {
    if (old.compare(name, Qt::CaseInsensitive) != 0) QFile::remove(folder + old);
  }
}

// This backup's own files in "winzip", under its lock; all of them are
// removed when the backup ends, however it ends.
class Work {
 public:
  // Takes a work name that no other backup uses. Throws BackupFailure.
  explicit Work(const QString& zipFolder) {
    const QString folder = files::ResolvePath(zipFolder);
    QString host;
    for (const QChar c : QSysInfo::machineHostName()) {
      if (c.isLetterOrNumber() && c.unicode() < 128) host += c;
    }
    QString error;
    for (int attempt = 0; attempt < 8; ++attempt) {
      const QString name = kWorkPrefix + host.left(32) + QLatin1Char('_') +
                           QString::number(QCoreApplication::applicationPid()) + QLatin1Char('_') +
                           QString::number(QRandomGenerator::system()->generate(), 36).toUpper();
      if (lock_.Create(folder + name + kLockExtension, &error)) {
        base_ = folder + name;
        return;
      }
    }
    throw BackupFailure{error};
  }
  ~Work() {
    RemoveSnapshot();
    for (const QString& name : files::ListFolder(QFileInfo(base_).path(), QFileInfo(base_).fileName() +
                                                                              QStringLiteral(".PART*"))) {
      QFile::remove(QFileInfo(base_).path() + QLatin1Char('/') + name);
    }
    lock_.Remove();
  }
  Work(const Work&) = delete;
  Work& operator=(const Work&) = delete;

  QString Snapshot() const { return base_ + QStringLiteral(".MDB"); }
  QString Archive() const { return base_ + QStringLiteral(".PART"); }
  void RemoveSnapshot() const {
    QFile::remove(Snapshot());
    QFile::remove(Snapshot() + QStringLiteral("-journal"));
  }

 private:
  files::WorkLock lock_;
  QString base_;
};

// A reason ends the message with the message's own full stop.
QString WithoutFullStop(QString reason) {
  while (reason.endsWith(QLatin1Char('.'))) reason.chop(1);
  return reason;
}

// Reads "Customer Name" and "Building Name" of the first "Building Info" row;
// a null field or a failure leaves that part empty.
void ReadNames(dao::Database& db, QString& customer, QString& building) {
  try {
    std::unique_ptr<dao::Recordset> info = db.OpenTable(QStringLiteral("Building Info"));
    info->MoveFirst();
    if (!info->HasCurrent()) return;
    const dao::Variant c = info->Get(QStringLiteral("Customer Name"));
    const dao::Variant b = info->Get(QStringLiteral("Building Name"));
    if (!c.isNull()) customer = c.toString();
    if (!b.isNull()) building = b.toString();
  } catch (const dao::Error&) {
  }
}

// The stages a backup tells, in order, and the percent of the whole each
// begins at: shares measured on a large building (the snapshot about a fifth
// of the time, the quick check a seventh, deflating the archive most of the
// rest, the copy of the smaller archive little).
enum class Stage { Snapshot, Check, Archive, Copy };
struct StageShare {
  const char* text;
  int from;
};
constexpr StageShare kStages[] = {
    {"Backing up: copying the database", 0},
    {"Backing up: checking the copy", 20},
    {"Backing up: writing the archive", 35},
    {"Backing up: copying the archive", 97},
};

// Tells the caller's progress the stages and the share done, in whole
// percent that never go back.
class Progress {
 public:
  explicit Progress(BackupProgress* to) : to_(to) {}
  ~Progress() { End(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void Begin(Stage stage) {
    if (to_ == nullptr) return;
    stage_ = static_cast<int>(stage);
    to_->Stage(QString::fromLatin1(kStages[stage_].text));
    Within(0);
  }
  // The share done of the current stage, 0 to 1.
  void Within(double share) {
    if (to_ == nullptr || stage_ < 0) return;
    const int from = kStages[stage_].from;
    const int to = stage_ + 1 < static_cast<int>(std::size(kStages)) ? kStages[stage_ + 1].from : 100;
    const int percent = from + static_cast<int>(std::clamp(share, 0.0, 1.0) * (to - from));
    if (percent <= percent_) return;
    percent_ = percent;
    to_->Advance(percent);
  }
  void End() {
    if (to_ == nullptr) return;
    BackupProgress* to = to_;
    to_ = nullptr;
    to->End();
  }

 private:
  BackupProgress* to_;
  int stage_ = -1;
  int percent_ = -1;
};

// SQLite's quick check of the snapshot at `path`, which reads every page: on
// a thread of its own (with a connection of its own to the private copy), so
// that the windows keep painting and a screen reader's questions are
// answered while it runs.
QString CheckWhilePainting(const QString& path) {
  std::future<QString> check;
  try {
    check = std::async(std::launch::async, [path] { return dao::QuickCheckFile(path); });
  } catch (const std::system_error&) {
    return dao::QuickCheckFile(path);  // no thread to be had: checked here, the windows waiting
  }
  do {
    ui::KeepPainting();
  } while (check.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready);
  return check.get();
}

// The parts a snapshot of the file at `path` goes over in: the engine copies
// 64 pages a part, and the page size is in the file's header (bytes 16 and 17,
// big-endian; 1 means 65536).
long long SnapshotParts(const QString& path) {
  QFile file(path);
  long long pageSize = 4096;
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray header = file.read(100);
    if (header.size() >= 18) {
      const int size = (static_cast<unsigned char>(header[16]) << 8) | static_cast<unsigned char>(header[17]);
      pageSize = size == 1 ? 65536 : (size >= 512 ? size : 4096);
    }
  }
  const long long pages = (QFileInfo(path).size() + pageSize - 1) / pageSize;
  return std::max(1LL, (pages + 63) / 64);
}

// A zip source that reads a file and tells the share of it read so far.
struct CountedRead {
  QByteArray path;
  qint64 size = 0;
  qint64 read = 0;
  qint64 modified = 0;
  const std::function<void(double)>* done = nullptr;
  std::FILE* file = nullptr;
  zip_error_t error;

  static zip_int64_t Call(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* self = static_cast<CountedRead*>(state);
    switch (command) {
      case ZIP_SOURCE_OPEN:
        self->file = std::fopen(self->path.constData(), "rb");
        if (self->file == nullptr) {
          zip_error_set(&self->error, ZIP_ER_OPEN, errno);
          return -1;
        }
        self->read = 0;
        return 0;
      case ZIP_SOURCE_READ: {
        const size_t got = std::fread(data, 1, static_cast<size_t>(length), self->file);
        if (got == 0 && std::ferror(self->file)) {
          zip_error_set(&self->error, ZIP_ER_READ, errno);
          return -1;
        }
        self->read += static_cast<qint64>(got);
        if (self->done && *self->done && self->size > 0)
          (*self->done)(static_cast<double>(self->read) / static_cast<double>(self->size));
        return static_cast<zip_int64_t>(got);
      }
      case ZIP_SOURCE_CLOSE:
        if (self->file) std::fclose(self->file);
        self->file = nullptr;
        return 0;
      case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = static_cast<zip_uint64_t>(self->size);
        st->mtime = static_cast<time_t>(self->modified);
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(*st);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&self->error, data, length);
      case ZIP_SOURCE_FREE:
        if (self->file) std::fclose(self->file);
        zip_error_fini(&self->error);
        delete self;
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
      default:
        zip_error_set(&self->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }
};

}  // namespace

void WriteBackupArchive(const QString& archive, const QString& entryName, const QString& content,
                        const std::function<void(double)>& done) {
  int error = 0;
  zip_t* zip = zip_open(archive.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, error);
    const QString reason = QString::fromUtf8(zip_error_strerror(&ze));
    zip_error_fini(&ze);
    throw BackupFailure{reason};
  }
  // The file is read through a source of our own, which counts the bytes
  // deflated: the library's own progress of a close does not follow them.
  auto reading = std::make_unique<CountedRead>();
  reading->path = QFile::encodeName(content);
  reading->size = QFileInfo(content).size();
  reading->modified = QFileInfo(content).lastModified().toSecsSinceEpoch();
  reading->done = &done;
  zip_error_init(&reading->error);
  zip_source_t* source = zip_source_function(zip, &CountedRead::Call, reading.get());
  // The library owns the reader from here on and frees it with the source.
  if (source) reading.release();
  const zip_int64_t index =
      source ? zip_file_add(zip, entryName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
  // Deflate's fastest level: a database compresses almost as well at it as at
  // the default level, in a fraction of the time.
  if (index < 0 || zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1) < 0) {
    const QString reason = QString::fromUtf8(zip_strerror(zip));
    if (source && index < 0) zip_source_free(source);
    zip_discard(zip);
    throw BackupFailure{reason};
  }
  // The archive is written at the close; the windows keep painting meanwhile.
  zip_register_progress_callback_with_state(
      zip, 0.001, [](zip_t*, double, void*) { ui::KeepPainting(); }, nullptr, nullptr);
  if (zip_close(zip) != 0) {
    const QString reason = QString::fromUtf8(zip_strerror(zip));
    zip_discard(zip);
    throw BackupFailure{reason};
  }
}

QString BackupArchiveName(const QString& customer, const QString& building, const QDate& date, const QTime& time,
                          bool beforeRecalculate) {
  QString stamp = customer.trimmed() + QLatin1Char('_') + building.trimmed() + QLatin1Char('_') +
                  runtime::DateText(date) + QLatin1Char('_') +
                  (beforeRecalculate ? runtime::Time24SecondsText(time) : runtime::Time12UpperText(time));
  if (beforeRecalculate) stamp += QStringLiteral("_BEFORE_RECALCULATE");
  // Blanks, colons, hyphens and dots go, and so does anything else that a
  // file name on some system cannot hold.
  QString kept;
  for (const QChar c : stamp) {
    const char16_t u = c.unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_') kept += c;
  }
  return QStringLiteral("KX_AUDIT_") + kept + QStringLiteral(".zip");
}

bool BackupCurrentDatabase(BackupProgress* told) {
  using program::CurrentDatabaseFile;
  using program::DataFolder;
  using program::FormMessage;

  const bool dontAsk = FormMessage == kDontAsk;
  const QString databasePath = DataFolder + CurrentDatabaseFile;
  if (!dontAsk) {
    const ui::Answer answer =
        ui::MsgBox(QStringLiteral("Would you like to create a WinZip file of the current database ") + databasePath +
                       QStringLiteral("?"),
                   ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("CREATE ZIP?"));
    if (answer != ui::Answer::Yes) return false;
  }

  const QString zipFolder = DataFolder + QStringLiteral("winzip/");
  const QString archiveFolder = zipFolder + QStringLiteral("archive/");
  // The backup deletes files in "winzip": never through a link to a folder
  // that holds other files.
  QString linked;
  if (files::EntryTypeAt(zipFolder) == files::EntryType::Link) {
    linked = zipFolder;
  } else if (files::EntryTypeAt(archiveFolder) == files::EntryType::Link) {
    linked = archiveFolder;
  }
  if (linked.isEmpty()) {
    files::MakeFolder(zipFolder);
    // Whatever an earlier backup cut off left behind goes; the files of the
    // backups running meanwhile, and every other file, stay.
    RemoveAbandonedWork(zipFolder);
    files::MakeFolder(archiveFolder);
    RemoveAbandonedCopies(archiveFolder);
  }

  ui::DoEvents();
  // Closed until the program ends, the backup has failed and the database is
  // reopened, or (before a recalculation) the caller reopens it.
  const program::MainWindowDisabled closed;
  CloseBuildingDatabase();
  // Told from the snapshot on; it ends before any message.
  Progress progress(told);

  // What a failure names: the archive, or while no archive name can be made
  // (the building could not be read) the database.
  QString failed = QStringLiteral("of the database ") + databasePath;
  QString archivePath;
  bool written = false;
  QString damage;  // the quick check's first finding on the snapshot
  try {
    // Held read-only for the whole backup, so that nobody can take the file
    // exclusively (an upgrade) or delete it meanwhile.
    std::shared_ptr<dao::Database> db;
    std::optional<dao::Error> openFailure;
    QString customer;
    QString building;
    try {
      db = dao::OpenDatabase(databasePath, false, true);
      ReadNames(*db, customer, building);
    } catch (const dao::Error& e) {
      openFailure = e;
    }
    if (!db) {
      throw BackupFailure{QStringLiteral("the database could not be opened") +
                          (openFailure && openFailure->number() == dao::ErrLocked
                               ? QStringLiteral(": ") + InUseByAnotherProgram()
                               : QString())};
    }
    const QDateTime now = ui::Now();
    const QString name = BackupArchiveName(customer, building, ui::Today(), now.time(), dontAsk);
    archivePath = zipFolder + name;
    failed = archivePath;
    if (!linked.isEmpty()) {
      throw BackupFailure{QStringLiteral("the folder ") + linked +
                          QStringLiteral(" is a link, not a folder; please put a folder in its place")};
    }
    if (!files::FolderExists(zipFolder)) {
      throw BackupFailure{QStringLiteral("the folder ") + zipFolder + QStringLiteral(" could not be created")};
    }

    ui::DoEvents();
    ui::SetMousePointer(ui::Pointer::Hourglass);
    ui::DoEvents();
    {
      const QString resolved = db->path();
      const Work work(zipFolder);
      files::PassMark(QStringLiteral("backup started"));
      // A consistent copy even while another PC writes to the file; the
      // windows keep painting while it is made, and the bar follows its parts.
      progress.Begin(Stage::Snapshot);
      const long long parts = SnapshotParts(resolved);
      long long partsDone = 0;
      try {
        db->SnapshotTo(work.Snapshot(), [&] {
          progress.Within(static_cast<double>(++partsDone) / static_cast<double>(parts));
          ui::KeepPainting();
        });
      } catch (const dao::Error& e) {
        throw BackupFailure{e.text()};
      }
      db->Close();
      db.reset();
      files::PassMark(QStringLiteral("backup snapshot"));
      // The archive is named after the building: it must hold that building.
      QString heldCustomer;
      QString heldBuilding;
      try {
        ReadNames(*dao::OpenPrivateCopy(work.Snapshot()), heldCustomer, heldBuilding);
      } catch (const dao::Error& e) {
        throw BackupFailure{QStringLiteral("its copy ") + work.Snapshot() + QStringLiteral(" could not be read: ") +
                            WithoutFullStop(e.text())};
      }
      if (heldCustomer != customer || heldBuilding != building) {
        throw BackupFailure{QStringLiteral("its copy ") + work.Snapshot() + QStringLiteral(" holds the building \"") +
                            heldBuilding + QStringLiteral("\" of \"") + heldCustomer +
                            QStringLiteral("\", not the one named in the archive")};
      }
      // A damaged building is archived all the same (it may be the best copy
      // there is), but nobody is to take the archive for a sound copy.
      progress.Begin(Stage::Check);
      ui::DoEvents();
      damage = CheckWhilePainting(work.Snapshot());
      progress.Begin(Stage::Archive);
      ui::DoEvents();
      WriteBackupArchive(work.Archive(), QFileInfo(resolved).fileName(), work.Snapshot(),
                         [&](double share) { progress.Within(share); });
      work.RemoveSnapshot();
      files::PassMark(QStringLiteral("backup archive"));
      progress.Begin(Stage::Copy);
      ui::DoEvents();

      // The copy in "archive" first, then the archive takes its name in
      // "winzip": either name only ever holds a finished archive.
      QString error;
      const QString copyPath = archiveFolder + name;
      if (!files::CopyFile(work.Archive(), copyPath, true, &error)) {
        archivePath = copyPath;
        failed = copyPath;
        throw BackupFailure{error.isEmpty() ? QStringLiteral("the copy failed") : error};
      }
      files::PassMark(QStringLiteral("backup copied"));
      RemoveOlderArchives(zipFolder, name);
      if (std::rename(QFile::encodeName(work.Archive()).constData(),
                      QFile::encodeName(files::ResolvePath(archivePath)).constData()) != 0) {
        throw BackupFailure{QString::fromLocal8Bit(std::strerror(errno))};
      }
      progress.Within(1);
    }
    written = true;
    progress.End();
  } catch (const BackupFailure& failure) {
    progress.End();
    if (!dontAsk) ui::SetMousePointer(ui::Pointer::Default);
    ui::MsgBox(QStringLiteral("The backup ") + failed + QStringLiteral(" could not be written: ") +
                   WithoutFullStop(failure.reason) + QStringLiteral("."),
               ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("CANNOT CREATE ZIP"));
  }
  if (!damage.isEmpty()) {
    ui::MsgBox(QStringLiteral("The database ") + databasePath + QStringLiteral(" is damaged (") + damage +
                   QStringLiteral(").  The backup ") + archivePath +
                   QStringLiteral(" holds the damaged file and is not a sound copy."),
               ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("DAMAGED DATABASE"));
  }

  if (!dontAsk) {
    if (!written) {
      // The program goes on with the database it had.
      ReopenAfterOperation();
      FormMessage.clear();
      return false;
    }
    const bool shown = files::OpenFolder(zipFolder);
    ui::SetMousePointer(ui::Pointer::Default);
    ui::DoEvents();
    // Without a file manager the user would not learn where the archive went.
    if (!shown) {
      ui::MsgBox(QStringLiteral("The folder ") + zipFolder + QStringLiteral(" could not be shown.  The backup is ") +
                     archivePath + QStringLiteral(", with a copy in ") + archiveFolder + QStringLiteral("."),
                 ui::Buttons::OK, ui::Icon::Information, QStringLiteral("ZIP CREATED"));
    }
    if (program::Frame* frame = program::CurrentFrame()) frame->Unload();
    ui::EndProgram(0);
  }
  FormMessage.clear();
  // Scores are not recalculated over a damaged building.
  return written && damage.isEmpty();
}

}  // namespace database
