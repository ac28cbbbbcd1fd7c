#include "import/import_run.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QProgressBar>
#include <QSet>

#include <array>
#include <cmath>
#include <optional>

#include "common/shared_helpers.h"
#include "database/building_announcer.h"
#include "database/building_db.h"
#include "import/import_page.h"
#include "import/import_steps.h"
#include "import/step_helpers.h"
#include "kit/editor_parts.h"
#include "kit/pass_over.h"
#include "platform/dao/dao.h"
#include "platform/files/files.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui.h"
#include "program/file_system_lists.h"
#include "program/frame.h"
#include "program/main_window_disabled.h"

namespace importer {

using common::NormalizeKey;
using kit::PassOverFailure;

// ---------------------------------------------------------------------------
// The run's state

void ImportRun::AddRoomNumber(const QString& source, const QString& stored) {
  RoomNumberMap.emplace_back(source, stored);
  RoomNumberMapLast = static_cast<int>(RoomNumberMap.size()) - 1;
  // The first room of a number keeps it: later pairs of the same source
  // number are never found.
  if (!roomNumberLookup_.contains(source)) roomNumberLookup_.insert(source, stored);
}

QString ImportRun::MapSourceRoomNumber(const QString& source) const {
  const auto it = roomNumberLookup_.constFind(source);
  return it == roomNumberLookup_.cend() ? source : it.value();
}

bool ImportRun::MapsSourceRoomNumber(const QString& source) const { return roomNumberLookup_.contains(source); }

void ImportRun::ClearRoomNumberMap() {
  RoomNumberMap.clear();
  roomNumberLookup_.clear();
  RoomNumberMapLast = -1;
}

QString BuildingNumberFromFileName(const QString& fileName) {
  const QString upper = fileName.toUpper();
  const qsizetype p = fileName.indexOf(QLatin1Char('_'));  // -1 when absent
  const qsizetype q = upper.indexOf(QLatin1String(".MDB"));
  if (q < 0) return {};
  const qsizetype length = q - p - 1;
  if (length <= 0) return {};
  return runtime::TrimBlanks(upper.mid(p + 1, length));
}

QString CannotOpenMessage(const QString& path) {
  return QStringLiteral("The file ") + path + QStringLiteral(" cannot be opened as a database.");
}

bool IsLockFailure(const dao::Error& error) {
  return dao::HeldByAnother(error.number());
}

bool ImportRun::NoteLock(const dao::Error& error) {
  if (!IsLockFailure(error)) return false;
  if (!LockFailure) LockFailure = error;
  return true;
}

QString LockedMessage(const QString& path, const dao::Error& error) {
  return QStringLiteral("The file ") + path + QStringLiteral(" cannot be imported: ") + kit::FailureText(error) +
         QStringLiteral(".  Please try again when the other user has finished.");
}

namespace {

const QString kCannotImport = QStringLiteral("CANNOT IMPORT");

void Repaint(ImportPage& page) { page.window()->repaint(); }

// The page is idle again: label and bar hidden, the button enabled, the
// frame's pointer the default.
void MakePageIdle(ImportPage& page) {
  page.Label20->hide();
  page.ProgressBar1->hide();
  page.Command10->setEnabled(true);
  page.unsetCursor();
}

// ---- The pre-check of item descriptions across the chosen files.

// The whole item number of a source value; false when it is none.
bool ItemNumber(const dao::Variant& v, long long* number) {
  switch (v.kind()) {
    case dao::Variant::Kind::Integer: *number = v.toLong(); return true;
    case dao::Variant::Kind::Double: {
      const double d = v.toDouble();
      if (!std::isfinite(d) || std::fabs(d) > 1e15) return false;
      *number = static_cast<long long>(runtime::RoundHalfEven(d));
      return true;
    }
    case dao::Variant::Kind::Text: {
      bool ok = false;
      const double d = v.toString().trimmed().toDouble(&ok);
      if (!ok || !std::isfinite(d) || std::fabs(d) > 1e15) return false;
      *number = static_cast<long long>(runtime::RoundHalfEven(d));
      return true;
    }
    case dao::Variant::Kind::Null: return false;
  }
  return false;
}

// Compares the "Inventory Items" of the chosen files. Returns the number of
// discrepancies; each is a line of IMPORT_ERRORS.LOG in the import folder.
// Without a discrepancy the log is deleted.
long long PreCheck(const ImportRun& run) {
  ui::SetMousePointer(ui::Pointer::Hourglass);
  std::array<QString, 101> descriptions;  // item numbers 1 to 100
  const QString logPath = run.ImportFolder + QStringLiteral("IMPORT_ERRORS.LOG");
  QByteArray log;
  long long discrepancies = 0;
  bool first = true;
  for (const QString& name : run.SelectedFiles) {
    ui::DoEvents();
    PassOverFailure([&] {
      std::unique_ptr<ImportSource> source = OpenImportSource(run.ImportFolder + name);
      std::unique_ptr<SourceTable> items = source->OpenTable(QStringLiteral("Inventory Items"));
      items->MoveFirst();
      while (!items->IsEOF()) {
        PassOverFailure([&] {
          long long n = 0;
          if (!ItemNumber(items->Get(QStringLiteral("Item Number")), &n)) return;
          const dao::Variant description = items->Get(QStringLiteral("Item Description"));
          if (description.isNull()) return;
          const QString d = NormalizeKey(description.toString());
          if (d == QLatin1String("AVAILABLE") || n < 1 || n > 100) return;
          QString& known = descriptions[static_cast<size_t>(n)];
          if (first || known.isEmpty()) {
            known = d;
          } else if (d != known) {
            log += (QStringLiteral("In database ") + name + QStringLiteral(",  Item Number ") + QString::number(n) +
                    QStringLiteral(" is ") + d + QStringLiteral(" and should be ") + known)
                       .toUtf8() +
                   "\r\n";
            ++discrepancies;
          }
        });
        items->MoveNext();
      }
    });
    first = false;
  }
  if (discrepancies > 0) {
    files::ReplaceFile(logPath, log);
  } else if (files::FileExists(logPath)) {
    files::DeleteFile(logPath);
  }
  return discrepancies;
}

// The file's own part of "Building Info" that the steps do not write: the
// name of the sort field that holds the building number. Written inside the
// file's transaction, so that a file is committed with it or not at all (the
// Setup page's save at the end of the run writes the same name again).
void SaveSortFieldName(ImportRun& run) {
  const int sortField = run.BuildingNumberSortField;
  if ((sortField != 3 && sortField != 4) || !database::TblBuildingInfo) return;
  PassOverFailure([&] {
    dao::Recordset& info = database::Cursor(database::TblBuildingInfo);
    info.MoveFirst();
    if (!info.HasCurrent()) return;
    info.Edit();
    info.Set(QStringLiteral("Sort Field %1 Desc").arg(sortField), QStringLiteral("Building Number"));
    info.Update();
  });
}

const QString kRequiredTables[] = {QStringLiteral("Building Information"), QStringLiteral("Room Info")};

}  // namespace

QString MissingTableMessage(const QString& path, const QString& table) {
  return QStringLiteral("The file ") + path + QStringLiteral(" cannot be imported: it has no table \"") + table +
         QStringLiteral("\".");
}

QString UnreadableSourceMessage(const QString& path, const SourceReadFailure& failure) {
  return QStringLiteral("The file ") + path + QStringLiteral(" cannot be imported: its table \"") + failure.table +
         QStringLiteral("\" cannot be read (") + kit::EngineText(failure.error) +
         QStringLiteral(").  Nothing of the file was stored.");
}

namespace {

const QString kNothingStored = QStringLiteral("  Nothing of the file was stored.");

StepResult UnreadableSource(const ImportRun& run) {
  return StepResult::Abort(UnreadableSourceMessage(run.ImportFilePath, *run.SourceDatabase->ReadFailure()));
}

}  // namespace

namespace {

// ImportFile but for what the run keeps of the file when it stops.
StepResult ImportWholeFile(ImportRun& run) {
  run.ClearRoomNumberMap();
  run.LockFailure.reset();
  run.SourceTable.reset();
  run.SourceInspectionComments.reset();
  run.SourceRoomInfo.reset();
  run.SourceDatabase.reset();
  // A file that cannot be opened stops the run there: no step may read
  // another file's tables in its place.
  try {
    run.SourceDatabase = OpenImportSource(run.ImportFilePath);
  } catch (const dao::Error&) {
    return StepResult::Abort(CannotOpenMessage(run.ImportFilePath));
  }
  // A database without the building's information or its rooms is no
  // cleaning-system building: nothing of it is imported.
  // A file that cannot be read in full is not imported either: rows that
  // could not be read are not rows that the building refused.
  for (const QString& table : kRequiredTables) {
    bool present = false;
    PassOverFailure([&] { present = run.SourceDatabase->HasTable(table); });
    if (run.SourceUnreadable()) return UnreadableSource(run);
    if (!present) return StepResult::Abort(MissingTableMessage(run.ImportFilePath, table));
  }
  PassOverFailure([&] {
    run.SourceInspectionComments = run.SourceDatabase->OpenTable(QStringLiteral("Quality Inspections- Comments"));
  });
  PassOverFailure([&] { run.SourceRoomInfo = run.SourceDatabase->OpenTable(QStringLiteral("Room Info")); });
  if (run.SourceUnreadable()) return UnreadableSource(run);

  // The ten steps and the auditor fill are one transaction: a file is
  // imported whole or not at all, so an abort, the end of the program or a
  // crash half-way leaves the building as it was before the file, and the
  // file can be imported again; a committed file has every auditor of its
  // audits. Every way out but the commit rolls the file back, the end of the
  // program (here or while the events ran) included.
  // The window takes no input while the transaction is open: the events run
  // between the steps (and the walks keep the window painted, which serves
  // the accessibility tree's calls), and a save clicked meanwhile would join
  // the file's transaction and be undone with it. It takes input again once
  // the file is committed or rolled back.
  const program::MainWindowDisabled noInput;
  dao::Transaction file;
  for (int step = 1; step <= 10; ++step) {
    ui::DoEvents();
    run.ImportStep = step;
    run.SourceTable.reset();
    StepResult result;
    // A database operation that fails is passed over, as the engine's
    // refusals of rows are; any other failure (no memory, a fault of the
    // program) leaves the step's work unknown, so the file stops there.
    std::optional<QString> stopped;
    try {
      kit::PassOverDatabaseFailure([&] { run.SourceTable = run.SourceDatabase->OpenTable(StepSourceTable(step)); });
      result = RunImportStep(run, step);
    } catch (const dao::Error& e) {
      run.NoteLock(e);
    } catch (const ui::ProgramEnded&) {
      throw;
    } catch (const std::exception& e) {
      stopped = kit::FailureText(e);
    } catch (...) {
      stopped = QStringLiteral("an unknown failure");
    }
    run.SourceTable.reset();
    if (stopped) {
      file.Rollback();
      return StepResult::Abort(QStringLiteral("The file ") + run.ImportFilePath +
                               QStringLiteral(" cannot be imported: step %1 failed (").arg(step) + *stopped +
                               QStringLiteral(")."));
    }
    if (result.abort) return result;
    // Another user holds the building, or the source could not be read: the
    // rows passed over are not rows the building refused, so nothing of the
    // file may stay.
    if (run.Locked()) return StepResult::Abort(LockedMessage(run.ImportFilePath, *run.LockFailure));
    if (run.SourceUnreadable()) return UnreadableSource(run);
    files::PassMark(QStringLiteral("import %1 step %2").arg(run.ImportFileName).arg(step));
  }
  FillAuditors(run);
  if (run.Locked()) return StepResult::Abort(LockedMessage(run.ImportFilePath, *run.LockFailure));
  SaveSortFieldName(run);
  try {
    file.Commit();
  } catch (const dao::Error& e) {
    // The files that the import only reads are committed before the
    // building, so a failure leaves the building's part uncommitted, unless
    // another written file failed after it: then all of the file is stored.
    const bool stored = e.number() == dao::ErrPartlyCommitted && database::BuildingDb &&
                        !database::BuildingDb->inTransaction();
    file.Rollback();
    if (stored) {
      StepResult result = StepResult::Abort(QStringLiteral("The file ") + run.ImportFilePath +
                                            QStringLiteral(" was imported: all of it is stored in the building.  ") +
                                            e.text());
      result.stored = true;
      return result;
    }
    if (IsLockFailure(e)) return StepResult::Abort(LockedMessage(run.ImportFilePath, e));
    return StepResult::Abort(QStringLiteral("The file ") + run.ImportFilePath +
                             QStringLiteral(" cannot be imported: ") + e.text() + kNothingStored);
  }
  files::PassMark(QStringLiteral("import %1 committed").arg(run.ImportFileName));
  return StepResult::GoOn();
}

}  // namespace

StepResult ImportFile(ImportRun& run) {
  // A file that stops leaves nothing of itself in the run either: the end of
  // the run shows and saves the names of the last file stored, not those
  // that the stopped file's step 1 read, and counts only stored files' rows.
  const QString buildingNumber = run.ImportBuildingNumber;
  const QString buildingName = run.ImportBuildingName;
  const QString customerName = run.ImportCustomerName;
  const long long roomsNotStored = run.RoomsNotStored;
  const long long inspectionsNotStored = run.InspectionsNotStored;
  StepResult result = ImportWholeFile(run);
  if (result.abort && !result.stored) {
    run.ImportBuildingNumber = buildingNumber;
    run.ImportBuildingName = buildingName;
    run.ImportCustomerName = customerName;
    run.RoomsNotStored = roomsNotStored;
    run.InspectionsNotStored = inspectionsNotStored;
  }
  return result;
}

void FillAuditors(ImportRun& run) {
  dao::Recordset* auditors = database::TblAuditors.get();
  if (!auditors || !database::BuildingDb) return;
  // The auditors that "Auditors" lacks, read at once rather than by a walk
  // of every audit with a seek each: on a large building that walk is long.
  // Listed in the order of the index "Room", as the walk would meet them;
  // the comparison ignores case, as the seek on "Auditors" does.
  QStringList missing;
  try {
    database::BuildingDb->ForEachRow(
        QStringLiteral("SELECT [AuditorID] FROM [Audit Main] WHERE [AuditorID] <> '' AND [AuditorID] NOT IN "
                       "(SELECT [AuditorID] FROM [Auditors] WHERE [AuditorID] IS NOT NULL) "
                       "ORDER BY [Room Number], rowid"),
        {}, [&](const dao::QueryRow& row) { missing << row.Value(0).toString(); });
  } catch (const dao::Error& e) {
    run.NoteLock(e);
    return;
  }
  if (missing.isEmpty()) return;
  PassOverFailure([&] { auditors->SetIndex(QStringLiteral("PrimaryKey")); });
  QSet<QString> handled;
  for (const QString& id : missing) {
    if (run.Locked()) return;
    if (handled.contains(id)) continue;
    handled.insert(id);
    // An ID that differs from one added before only in case is found here.
    if (Found(run, *auditors, id)) continue;
    auditors->AddNew();
    try {
      auditors->Set(QStringLiteral("AuditorID"), dao::Variant(id));
    } catch (const dao::Error&) {
      // An ID longer than the field holds gets no row.
      PassOverFailure([&] { auditors->CancelUpdate(); });
      continue;
    }
    PassOverFailure([&] { auditors->Set(QStringLiteral("Name"), dao::Variant(id)); });
    StoreNewRow(run, *auditors);
  }
}

namespace {

// ---- The end of the run.

// Items 7 to 11 of the run: the last file's names and thresholds onto the
// Setup page and back into "Building Info", the sources closed, the building
// database opened again. Each file filled in its auditors before its commit.
// Returns what the save of the Setup page could not store, in the words the
// user is told ("" when it stored everything).
QString FinishImportedFiles(ImportRun& run) {
  QString unstored;
  if (std::optional<program::BuildingSettings> settings = program::CurrentBuildingSettings()) {
    settings->buildingName = run.ImportBuildingName;
    settings->customerName = run.ImportCustomerName;
    if (run.BuildingNumberSortField == 3) {
      settings->sortFieldNames[2] = QStringLiteral("Building Number");
    } else if (run.BuildingNumberSortField == 4) {
      settings->sortFieldNames[3] = QStringLiteral("Building Number");
    }
    const char* fields[] = {"QC Low Score", "QC Acceptable Score", "QC High Score", "QC Ceiling"};
    for (int i = 0; i < 4 && database::TblBuildingInfo; ++i) {
      PassOverFailure([&] {
        const dao::Variant v = database::TblBuildingInfo->Get(QString::fromLatin1(fields[i]));
        if (v.isNull()) return;
        settings->scoreLimits[i] = runtime::NumberText(v.toDouble());
      });
    }
    try {
      unstored = program::SaveBuildingSettings(*settings);
    } catch (const ui::ProgramEnded&) {
      throw;
    } catch (const std::exception& e) {
      unstored = QStringLiteral("The building settings could not be saved: ") + kit::FailureText(e) +
                 QStringLiteral(".");
    }
  }
  run.SourceInspectionComments.reset();
  run.SourceRoomInfo.reset();
  run.SourceTable.reset();
  run.SourceDatabase.reset();
  // The imported building replaces what the pages showed: they are cleared
  // and follow it, as at every switch. Another program's lock met here is
  // told after the run's own message.
  database::ReopenAfterOperation(database::Reopen::Switch, database::LockNotice::AfterOutcome);
  return unstored;
}

// The imported schemes reach the Palm page's list.
void AnnounceSchemesChanged() { database::AnnounceDataChanged(database::DataChange::Schemes); }

// The rows of the stored files that the building refused, as the end of the
// run tells them ("" when there were none).
QString NotImportedText(const ImportRun& run) {
  if (run.RoomsNotStored == 0 && run.InspectionsNotStored == 0) return {};
  return QStringLiteral("  Not imported: ") + QString::number(run.RoomsNotStored) + QStringLiteral(" room(s) and ") +
         QString::number(run.InspectionsNotStored) + QStringLiteral(" inspection(s) that could not be stored.");
}

// The title of a run that stored its files but not all that goes with them
// (the settings, another file of the transaction).
const QString kImportIncomplete = QStringLiteral("IMPORT INCOMPLETE");

// The abort (the failing file already undone, or stored whole when `stored`):
// the page idle; when files were imported, the run is finished for them as
// at its normal end; then the beep and the message, with what the save of
// the settings could not store.
void Abort(ImportPage& page, ImportRun& run, const QString& message, bool stored) {
  ui::SetMousePointer(ui::Pointer::Default);
  MakePageIdle(page);
  QString unstored;
  if (run.FilesImported > 0) {
    unstored = FinishImportedFiles(run);
    AnnounceSchemesChanged();
    ui::SetMousePointer(ui::Pointer::Default);
  }
  ui::Beep();
  ui::MsgBox(unstored.isEmpty() ? message : message + QStringLiteral("  ") + unstored, ui::Buttons::OK,
             ui::Icon::Warning, stored ? kImportIncomplete : kCannotImport);
  database::OfferReopenAfterLock();
}

// Deselects `name` in File2 while File2 still lists the run's folder.
void Deselect(ImportPage& page, const ImportRun& run, const QString& name) {
  QString folder = page.File2->Path();
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  if (folder != run.ImportFolder) return;
  for (int i = 0; i < page.File2->count(); ++i) {
    QListWidgetItem* item = page.File2->item(i);
    if (item->text() == name) item->setSelected(false);
  }
}

bool running = false;

}  // namespace

void ImportBuildingDatabases(ImportPage& page) {
  if (running) return;
  running = true;
  struct Done {
    ~Done() { running = false; }
  } done;

  // The folder and the names are taken once, now.
  ImportRun run;
  run.ImportFolder = page.File2->Path();
  if (!run.ImportFolder.endsWith(QLatin1Char('/'))) run.ImportFolder += QLatin1Char('/');
  for (int i = 0; i < page.File2->count(); ++i) {
    if (page.File2->item(i)->isSelected()) run.SelectedFiles << page.File2->item(i)->text();
  }
  if (run.SelectedFiles.isEmpty() || page.File2->Path().isEmpty()) {
    ui::MsgBox(QStringLiteral("Please select at least one Tidalon database to continue."), ui::Buttons::OK,
               ui::Icon::Warning, QStringLiteral("NO DATABASE SELECTED"));
    page.File2->Refresh();
    return;
  }
  const int selectedFileCount = static_cast<int>(run.SelectedFiles.size());

  if (ui::MsgBox(QStringLiteral("Please make sure you backup your existing Audit database before you begin.  Are you "
                                "ready to begin?"),
                 ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("FYI"), ui::Answer::No) != ui::Answer::Yes) {
    return;
  }

  page.Command10->setEnabled(false);
  page.Label20->show();
  page.ProgressBar1->setRange(0, selectedFileCount);
  page.ProgressBar1->setValue(0);
  page.ProgressBar1->show();
  Repaint(page);

  if (selectedFileCount > 1 && PreCheck(run) > 0) {
    ui::SetMousePointer(ui::Pointer::Default);
    MakePageIdle(page);
    QString shownFolder = run.ImportFolder;
    if (shownFolder.size() > 1) shownFolder.chop(1);
    ui::MsgBox(QStringLiteral("There are discrepancies with the Prompts/Inventory Items in one or more databases you are "
                              "trying to import.  Please use the log file located in ") +
                   shownFolder + QStringLiteral("  to help correct this."),
               ui::Buttons::OK, ui::Icon::Information, kCannotImport);
    return;
  }

  page.setCursor(Qt::WaitCursor);
  Repaint(page);

  for (int index = 0; index < selectedFileCount; ++index) {
    run.ImportFileIndex = index;
    run.ImportFileName = run.SelectedFiles[index];
    run.ImportFilePath = run.ImportFolder + run.ImportFileName;
    run.BuildingNumberSortField = page.BuildingNumberSortField();

    const StepResult result = ImportFile(run);
    if (result.abort) {
      if (result.stored) {
        ++run.FilesImported;
        page.ProgressBar1->setValue(page.ProgressBar1->value() + 1);
        Deselect(page, run, run.ImportFileName);
      }
      Abort(page, run, result.message, result.stored);
      return;
    }

    ++run.FilesImported;
    page.ProgressBar1->setValue(page.ProgressBar1->value() + 1);
    Deselect(page, run, run.ImportFileName);
    Repaint(page);
    files::PassMark(QStringLiteral("import ") + run.ImportFileName + QStringLiteral(" imported"));
  }

  const QString unstored = FinishImportedFiles(run);
  MakePageIdle(page);
  AnnounceSchemesChanged();
  ui::SetMousePointer(ui::Pointer::Default);
  if (unstored.isEmpty()) {
    ui::MsgBox(QStringLiteral("Import from ") + run.ImportFilePath + QStringLiteral(" complete.") + NotImportedText(run),
               ui::Buttons::OK, ui::Icon::Information, QStringLiteral("COMPLETE"));
  } else {
    // The files are stored; the settings that the save could not store are
    // told, and the run is not called complete.
    ui::MsgBox(QStringLiteral("Import from ") + run.ImportFilePath + QStringLiteral(" is stored in the building.  ") +
                   unstored + NotImportedText(run),
               ui::Buttons::OK, ui::Icon::Warning, kImportIncomplete);
  }
  database::OfferReopenAfterLock();
}

}  // namespace importer
