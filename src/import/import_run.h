#pragma once
// The import of the cleaning system's building databases into the open
// building database: the run behind the Import page's button, its pre-check
// of item descriptions across the chosen files, and the state that the run
// and its ten steps share.
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "import/import_source.h"

namespace importer {

class ImportPage;

// What a step tells the run: go on, or abort with a message. An abort after
// the file was stored (its commit kept the building's part, another file's
// failed) says so with `stored`.
struct StepResult {
  bool abort = false;
  QString message;
  bool stored = false;
  static StepResult GoOn() { return {}; }
  static StepResult Abort(const QString& text) { return {true, text}; }
};

// The state of one run, made at the click and dropped when the run ends.
struct ImportRun {
  // Taken once at the click: the folder (ending with "/") and the names
  // selected in File2, in list order. Later changes of the lists change
  // nothing for the run.
  QString ImportFolder;
  QStringList SelectedFiles;
  // The sort field that receives the building number: 0, 3 or 4.
  int BuildingNumberSortField = 4;

  std::unique_ptr<ImportSource> SourceDatabase;            // the file being imported
  std::unique_ptr<importer::SourceTable> SourceTable;      // the current step's table
  std::unique_ptr<importer::SourceTable> SourceRoomInfo;   // "Room Info", per file
  std::unique_ptr<importer::SourceTable> SourceInspectionComments;  // "Quality Inspections- Comments"

  int ImportFileIndex = 0;  // position of the current file in SelectedFiles
  QString ImportFileName;   // its name as File2 listed it
  QString ImportFilePath;   // ImportFolder + ImportFileName
  int ImportStep = 0;       // 1 to 10

  QString ImportBuildingNumber;
  QString ImportBuildingName;
  QString ImportCustomerName;

  // For each room of the current file, in source order: its number after
  // NormalizeKey and the number under which it was stored. Emptied for every
  // file. RoomNumberMapLast is the index of the last pair (-1: empty).
  std::vector<std::pair<QString, QString>> RoomNumberMap;
  int RoomNumberMapLast = -1;
  // Adds a pair to the map.
  void AddRoomNumber(const QString& source, const QString& stored);
  // The stored number of the first pair whose source number is `source`
  // (exact comparison); `source` itself when there is none.
  QString MapSourceRoomNumber(const QString& source) const;
  // Whether a pair carries the source number `source` (exact comparison).
  bool MapsSourceRoomNumber(const QString& source) const;
  void ClearRoomNumberMap();

  // Rooms and inspections of the run that the building database refused.
  long long RoomsNotStored = 0;
  long long InspectionsNotStored = 0;

  // Files committed by this run.
  int FilesImported = 0;

  // The first refusal of the current file's reads or writes because another
  // user holds the building (locked or busy). Such a row is not one that
  // "could not be stored": the file stops there and is undone through the
  // abort. Cleared for every file.
  std::optional<dao::Error> LockFailure;
  // Keeps `error` when it is such a refusal (and none is kept yet); true
  // when it is one.
  bool NoteLock(const dao::Error& error);
  bool Locked() const { return LockFailure.has_value(); }
  // The current file could not be read (ImportSource::ReadFailure): its
  // steps stop, and the file ends through the abort with nothing of it
  // stored.
  bool SourceUnreadable() const { return SourceDatabase && SourceDatabase->ReadFailure().has_value(); }

 private:
  QHash<QString, QString> roomNumberLookup_;
};

// The click of the Import page's "Import" button.
void ImportBuildingDatabases(ImportPage& page);

// The building number in a file name: the text between the first "_" and the
// first ".MDB" of the upper-cased name, blanks at both ends removed; "" when
// there is none.
QString BuildingNumberFromFileName(const QString& fileName);

// The message shown when a selected file cannot be opened.
QString CannotOpenMessage(const QString& path);
// True when the database layer refused because another user holds the
// database: locked or busy (3218), or held exclusively (3356, 3045).
bool IsLockFailure(const dao::Error& error);
// The message shown when the file at `path` met another user's lock: the
// layer's own text for it and the advice to try again.
QString LockedMessage(const QString& path, const dao::Error& error);
// The message shown when a selected file lacks a table that makes it a
// cleaning-system building ("Building Information", "Room Info").
QString MissingTableMessage(const QString& path, const QString& table);
// The message shown when a table of the file at `path` could not be read.
QString UnreadableSourceMessage(const QString& path, const SourceReadFailure& failure);

// Imports the file run.ImportFilePath (named run.ImportFileName): opens it,
// checks that it holds "Building Information" and "Room Info", and runs its
// ten steps and the auditor fill (FillAuditors) in one transaction of the
// database layer, committed after them. Returns abort with the message to
// show when the file cannot be opened, lacks one of those tables, cannot be
// read in full, when step 1 aborts, when another user holds the building or
// the commit fails; the building is then as it was before the file (but for
// a result marked `stored`: the building's commit kept all of the file), and
// so is the run: the building's number and names and the counts of rows not
// stored are those of the files before it. The main window takes no input
// while the file's transaction is open (program::MainWindowDisabled), though
// the events run between the steps. Each step passes the mark
// "import <file name> step <n>" (files::PassMark) once it has run, and the
// commit the mark "import <file name> committed".
StepResult ImportFile(ImportRun& run);

// Every "AuditorID" of "Audit Main" that "Auditors" lacks gets a row with the
// ID as its name too; an audit without an auditor adds nothing, an existing
// row is not changed. Covers every audit of the building, the current file's
// uncommitted ones included: ImportFile runs it inside the file's
// transaction.
void FillAuditors(ImportRun& run);

}  // namespace importer
