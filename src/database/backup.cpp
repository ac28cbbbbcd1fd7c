#include "database/backup.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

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

// The snapshot of the building that the archive is made from, beside the
// archive in "winzip" while a backup runs.
const QString kSnapshotName = QStringLiteral("KX_AUDIT_SNAPSHOT.MDB");

// The files of "winzip" that belong to the backup: its archives (and the zip
// library's temporary files beside them, "<archive>.XXXXXX"), and the
// snapshot with its journal.
const QString kOwnFiles[] = {QStringLiteral("KX_AUDIT_*.zip.*"), kSnapshotName + QStringLiteral("*")};

void CleanZipFolder(const QString& zipFolder) {
  for (const QString& pattern : kOwnFiles) files::DeleteMatching(zipFolder, pattern);
}

// Removes the snapshot (and a journal it may have) when the backup is done
// with it, however it ends.
struct SnapshotRemoved {
  QString path;
  ~SnapshotRemoved() {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
  }
};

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

}  // namespace

void WriteBackupArchive(const QString& archive, const QString& entryName, const QString& content) {
  int error = 0;
  zip_t* zip = zip_open(archive.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, error);
    const QString reason = QString::fromUtf8(zip_error_strerror(&ze));
    zip_error_fini(&ze);
    throw BackupFailure{reason};
  }
  zip_source_t* source = zip_source_file(zip, content.toUtf8().constData(), 0, -1);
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

bool BackupCurrentDatabase() {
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
    // "winzip" holds only the newest archive: the older ones go, and whatever
    // an earlier backup cut off left behind; every other file stays.
    CleanZipFolder(zipFolder);
    files::MakeFolder(archiveFolder);
  }

  ui::DoEvents();
  // Closed until the program ends, the backup has failed and the database is
  // reopened, or (before a recalculation) the caller reopens it.
  const program::MainWindowDisabled closed;
  CloseBuildingDatabase();

  QString archivePath;
  bool written = false;
  QString damage;  // the quick check's first finding on the snapshot
  try {
    if (!linked.isEmpty()) {
      throw BackupFailure{QStringLiteral("the folder ") + linked +
                          QStringLiteral(" is a link, not a folder; please put a folder in its place")};
    }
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
    const QDateTime now = ui::Now();
    const QString name = BackupArchiveName(customer, building, ui::Today(), now.time(), dontAsk);
    archivePath = zipFolder + name;
    if (!db) {
      throw BackupFailure{QStringLiteral("the database ") + databasePath + QStringLiteral(" could not be opened") +
                          (openFailure && openFailure->number() == dao::ErrLocked
                               ? QStringLiteral(": ") + InUseByAnotherProgram()
                               : QString())};
    }
    if (!files::FolderExists(zipFolder)) {
      throw BackupFailure{QStringLiteral("the folder ") + zipFolder + QStringLiteral(" could not be created")};
    }

    ui::DoEvents();
    ui::SetMousePointer(ui::Pointer::Hourglass);
    ui::DoEvents();
    {
      const QString resolved = db->path();
      // The snapshot lies beside the archive under the backup's own name, so
      // that a backup cut off before it is removed leaves it where the next
      // backup removes it.
      const QString snapshot = files::ResolvePath(zipFolder) + kSnapshotName;
      const SnapshotRemoved removed{snapshot};
      // A consistent copy even while another PC writes to the file; the
      // windows keep painting while it is made.
      try {
        db->SnapshotTo(snapshot, [] { ui::KeepPainting(); });
      } catch (const dao::Error& e) {
        throw BackupFailure{e.text()};
      }
      db->Close();
      db.reset();
      files::PassMark(QStringLiteral("backup snapshot"));
      // A damaged building is archived all the same (it may be the best copy
      // there is), but nobody is to take the archive for a sound copy.
      damage = dao::QuickCheckFile(snapshot);
      WriteBackupArchive(files::ResolvePath(archivePath), QFileInfo(resolved).fileName(), snapshot);
    }
    ui::DoEvents();

    QString error;
    const QString copyPath = archiveFolder + name;
    if (!files::CopyFile(archivePath, copyPath, true, &error)) {
      archivePath = copyPath;
      throw BackupFailure{error.isEmpty() ? QStringLiteral("the copy failed") : error};
    }
    written = true;
  } catch (const BackupFailure& failure) {
    if (!dontAsk) ui::SetMousePointer(ui::Pointer::Default);
    ui::MsgBox(QStringLiteral("The backup ") + archivePath + QStringLiteral(" could not be written: ") +
                   failure.reason + QStringLiteral("."),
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
      OpenBuildingDatabase();
      FormMessage.clear();
      return false;
    }
    files::OpenFolder(zipFolder);
    ui::SetMousePointer(ui::Pointer::Default);
    ui::DoEvents();
    if (program::Frame* frame = program::CurrentFrame()) frame->Unload();
    ui::EndProgram(0);
  }
  FormMessage.clear();
  // Scores are not recalculated over a damaged building.
  return written && damage.isEmpty();
}

}  // namespace database
