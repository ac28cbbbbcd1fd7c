#include "database/building_db.h"

#include <optional>

#include "database/building_announcer.h"
#include "database/building_names.h"
#include "database/load_database.h"
#include "database/recent_files.h"
#include "database/schema.h"
#include "database/upgrade.h"
#include "kit/editor_parts.h"
#include "kit/pass_over.h"
#include "platform/files/files.h"
#include "platform/ui/ui.h"
#include "program/frame.h"
#include "program/main_state.h"
#include "program/main_window_disabled.h"
#include "program/settings_files.h"

namespace database {

std::shared_ptr<dao::Database> BuildingDb;
std::unique_ptr<dao::Recordset> TblAdbInfo;
std::unique_ptr<dao::Recordset> TblRoomInfo;
std::unique_ptr<dao::Recordset> TblAuditMain;
std::unique_ptr<dao::Recordset> TblAuditsAnswer;
std::unique_ptr<dao::Recordset> TblAuditsParagraph;
std::unique_ptr<dao::Recordset> TblAuditsPromptComment;
std::unique_ptr<dao::Recordset> TblAuditsReading;
std::unique_ptr<dao::Recordset> TblAuditsScore;
std::unique_ptr<dao::Recordset> TblAuditsItemComments;
std::unique_ptr<dao::Recordset> TblPrompts;
std::unique_ptr<dao::Recordset> TblPromptParagraphs;
std::unique_ptr<dao::Recordset> TblSchemePrompts;
std::unique_ptr<dao::Recordset> TblSchemeNames;
std::unique_ptr<dao::Recordset> TblSortField1;
std::unique_ptr<dao::Recordset> TblSortField2;
std::unique_ptr<dao::Recordset> TblSortField3;
std::unique_ptr<dao::Recordset> TblSortField4;
std::unique_ptr<dao::Recordset> TblPromptTypes;
std::unique_ptr<dao::Recordset> TblRoomTypes;
std::unique_ptr<dao::Recordset> TblComments;
std::unique_ptr<dao::Recordset> TblCommentsPrompts;
std::unique_ptr<dao::Recordset> TblQuestionGroupsDescribe;
std::unique_ptr<dao::Recordset> TblQuestionGroups;
std::unique_ptr<dao::Recordset> TblPromptQuestions;
std::unique_ptr<dao::Recordset> TblPromptReadings;
std::unique_ptr<dao::Recordset> TblBuildingInfo;
std::unique_ptr<dao::Recordset> TblAuditors;
std::unique_ptr<dao::Recordset> TblActivityPalm;
std::unique_ptr<dao::Recordset> TblSavedFormulasDescribe;
std::unique_ptr<dao::Recordset> TblSavedFormulas;
std::unique_ptr<dao::Recordset> TblCommentsCategoryDescribe;
std::unique_ptr<dao::Recordset> TblCommentsCategory;

bool OpenExtendedSelectionCopy = false;
QString OpenDatabasePath;
QString OpenDatabaseVersion;
QString LastOpenedDatabasePath;

dao::Recordset* TblSortField(int number) {
  switch (number) {
    case 1: return TblSortField1.get();
    case 2: return TblSortField2.get();
    case 3: return TblSortField3.get();
    case 4: return TblSortField4.get();
    default: return nullptr;
  }
}

namespace {

[[noreturn]] void ThrowClosed(ClosedText text) {
  QString wording;
  switch (text) {
    case ClosedText::NotOpen: wording = QStringLiteral("The building database is not open."); break;
    case ClosedText::Closed: wording = QStringLiteral("The building database is closed."); break;
    case ClosedText::NoneOpen: wording = QStringLiteral("No building database is open."); break;
  }
  throw dao::Error(dao::ErrObjectClosed, wording);
}

// How many opens are running: the update of every database that an open
// offers after upgrading reopens inside it, and the switch that the open
// belongs to clears and refills the pages once it is done.
int opensRunning = 0;

struct OpenRunning {
  OpenRunning() { ++opensRunning; }
  ~OpenRunning() { --opensRunning; }
  OpenRunning(const OpenRunning&) = delete;
  OpenRunning& operator=(const OpenRunning&) = delete;
};

// The reopen after an operation: how it opens, whether an attempt is running
// (the open then leaves a lock to it), and the lock its last attempt met.
struct AfterOperation {
  Reopen how = Reopen::Open;
  bool attempting = false;
  bool locked = false;
  QString path;   // the file that was locked
  QString cause;  // why, in words that follow "… could not be opened again: "
};
AfterOperation afterOperation;

}  // namespace

dao::Recordset& Cursor(const std::unique_ptr<dao::Recordset>& cursor, ClosedText text) { return Cursor(cursor.get(), text); }

dao::Recordset& Cursor(dao::Recordset* cursor, ClosedText text) {
  if (!cursor) ThrowClosed(text);
  return *cursor;
}

dao::Database& BuildingDatabase(ClosedText text) {
  if (!BuildingDb) ThrowClosed(text);
  return *BuildingDb;
}

// Every table cursor, in the order the open routine opens them (the order of
// the building schema's tables).
std::unique_ptr<dao::Recordset>* const kTableCursors[32] = {
    &TblAdbInfo,
    &TblRoomInfo,
    &TblAuditMain,
    &TblAuditsAnswer,
    &TblAuditsParagraph,
    &TblAuditsPromptComment,
    &TblAuditsReading,
    &TblAuditsScore,
    &TblAuditsItemComments,
    &TblPrompts,
    &TblPromptParagraphs,
    &TblSchemePrompts,
    &TblSchemeNames,
    &TblSortField1,
    &TblSortField2,
    &TblSortField3,
    &TblSortField4,
    &TblPromptTypes,
    &TblRoomTypes,
    &TblComments,
    &TblCommentsPrompts,
    &TblQuestionGroupsDescribe,
    &TblQuestionGroups,
    &TblPromptQuestions,
    &TblPromptReadings,
    &TblBuildingInfo,
    &TblAuditors,
    &TblActivityPalm,
    &TblSavedFormulasDescribe,
    &TblSavedFormulas,
    &TblCommentsCategoryDescribe,
    &TblCommentsCategory,
};

void CloseBuildingDatabase() {
  try {
    while (dao::InTransaction()) dao::CommitTrans();
  } catch (...) {
  }
  // A commit that failed left its level open (CommitTrans throws before it
  // lowers the depth): what cannot be committed is rolled back, so that the
  // building opened next starts outside any transaction and its writes are
  // stored.
  dao::RollbackTo(0);
  for (auto* cursor : kTableCursors) {
    try {
      if (*cursor) (*cursor)->Close();
    } catch (...) {
    }
    cursor->reset();
  }
  try {
    if (BuildingDb) BuildingDb->Close();
  } catch (...) {
  }
  BuildingDb.reset();
}

void SwitchBuildingDatabase() {
  program::Frame* frame = opensRunning == 0 ? program::CurrentFrame() : nullptr;
  if (frame) {
    frame->OpenNewDatabaseFile();
    return;
  }
  CloseBuildingDatabase();
  OpenBuildingDatabase();
}

bool BuildingDatabaseIsOpen() { return BuildingDb && BuildingDb->isOpen(); }

QString InUseByAnotherProgram() {
  return QStringLiteral("it is in use by another program; try again when it has finished");
}

bool BuildingHasField(const QString& table, const QString& field) {
  if (!BuildingDb || table.isEmpty() || field.isEmpty()) return false;
  try {
    if (!BuildingDb->HasTable(table)) return false;
    return BuildingDb->GetTableDef(table).fieldIndex(field) >= 0;
  } catch (...) {
    return false;
  }
}

QString SqlName(const QString& name) { return QLatin1Char('[') + name + QLatin1Char(']'); }

void ResetBuildingDbState() {
  CloseBuildingDatabase();
  OpenExtendedSelectionCopy = false;
  OpenDatabasePath.clear();
  OpenDatabaseVersion.clear();
  LastOpenedDatabasePath.clear();
  afterOperation = AfterOperation();
}

namespace {

// Why one attempt to open the building database failed.
struct OpenFailure {
  enum Kind {
    None,
    VersionTooLow,     // "adbInfo" carries a version below the required one
    MissingTable,      // a table of the 32 is not in the file
    NotBuilding,       // the file lacks the tables every building database has
    CannotWrite,       // this user may not write the file or its lock file
    UpdateNotWritten,  // the upgrade could not write its changes (a full disk)
    InUse,             // another program holds the file's lock (SQLite's own, beyond the wait)
    Stray,             // a folder or a link stands at the file's lock file or journal
    Engine,            // any other error of the database engine
  };
  Kind kind = None;
  int number = 0;  // the engine's error number (Engine, MissingTable)
  QString text;    // the engine's text (without its full stop), or the missing table's name
};

bool IsLockedByAnother(const OpenFailure& failure) {
  if (failure.kind != OpenFailure::Engine && failure.kind != OpenFailure::MissingTable) return false;
  return failure.number == dao::ErrExclusivelyLocked ||
         failure.text.toLower().contains(QLatin1String("exclusively locked"));
}

// Ends the program after the message box of a database that cannot be used.
[[noreturn]] void CannotBegin(const QString& text) {
  ui::Beep();
  ui::SetMousePointer(ui::Pointer::Default);
  ui::MsgBox(text, ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("CANNOT BEGIN"));
  ui::EndProgram(0);
}

// What stands in the way at the database's lock file or rollback journal, in
// words ("… is a folder"), or the empty text when each is a file or missing.
QString StrayBeside(const QString& path) {
  const QString resolved = files::ResolvePath(path);
  for (const QString& beside : {dao::LockFilePath(resolved), resolved + QStringLiteral("-journal")}) {
    switch (files::EntryTypeAt(beside)) {
      case files::EntryType::Link: return beside + QStringLiteral(" is a link, not a file");
      case files::EntryType::Folder: return beside + QStringLiteral(" is a folder, not a file");
      case files::EntryType::Other: return beside + QStringLiteral(" is not a regular file");
      case files::EntryType::File:
      case files::EntryType::Missing: break;
    }
  }
  return QString();
}

// Opens the database and every cursor. Returns the failure; on success the
// database is open with all 32 cursors valid. ZNT.INI and the rest of the
// finish are left to the caller.
OpenFailure AttemptOpen() {
  OpenFailure failure;
  QString table;
  // What the handles held before is released first.
  CloseBuildingDatabase();
  try {
    BuildingDb = dao::OpenDatabase(OpenDatabasePath, false, false);
    table = schema::Tables()[0].name;
    TblAdbInfo = BuildingDb->OpenTable(table);
    TblAdbInfo->MoveFirst();
    // A table without a row carries no version, which is lower than any.
    OpenDatabaseVersion = TblAdbInfo->HasCurrent() ? TblAdbInfo->Get(QStringLiteral("Version")).toString() : QString();
    if (OpenDatabaseVersion < program::RequiredDatabaseVersion) {
      failure.kind = OpenFailure::VersionTooLow;
      return failure;
    }
    for (int i = 1; i < 32; ++i) {
      table = schema::Tables()[i].name;
      *kTableCursors[i] = BuildingDb->OpenTable(table);
    }
  } catch (const dao::Error& e) {
    failure.number = e.number();
    failure.text = kit::EngineText(e);
    failure.kind = e.number() == dao::ErrCannotOpenFile ? OpenFailure::CannotWrite : OpenFailure::Engine;
    if (e.number() == dao::ErrLocked) failure.kind = OpenFailure::InUse;
    const QString stray = StrayBeside(OpenDatabasePath);
    if (!stray.isEmpty() && failure.kind != OpenFailure::InUse) {
      failure.kind = OpenFailure::Stray;
      failure.text = stray;
      return failure;
    }
    if (e.number() == dao::ErrTableNotFound && BuildingDb) {
      bool building = false;
      try {
        building = schema::HoldsBuildingTables(*BuildingDb);
      } catch (const dao::Error&) {
      }
      failure.kind = building ? OpenFailure::MissingTable : OpenFailure::NotBuilding;
      if (building) failure.text = table;
    }
  }
  return failure;
}

// Whether the structure upgrade may mend the failure: a version lower than the
// required one, or a missing table that the plain upgrade makes ("adbInfo",
// or a comment-category table of a file stamped over a failed update).
// Anything else (a file this user may not write, an empty or damaged file,
// another table missing from a current file) stays as it is after the upgrade.
bool UpgradeMayMend(const OpenFailure& failure) {
  return failure.kind == OpenFailure::VersionTooLow ||
         (failure.kind == OpenFailure::MissingTable && PlainUpgradeCreates(failure.text));
}

// The cause of a failure that the upgrade could not mend, for the message
// that ends the program.
QString CauseOf(const OpenFailure& failure) {
  switch (failure.kind) {
    case OpenFailure::VersionTooLow:
      return QStringLiteral("its version ") + OpenDatabaseVersion + QStringLiteral(" is still lower than ") +
             program::RequiredDatabaseVersion;
    case OpenFailure::MissingTable:
      return QStringLiteral("the table '") + failure.text + QStringLiteral("' is missing");
    case OpenFailure::NotBuilding:
      return QStringLiteral("it is not a DA Vedir database");
    case OpenFailure::CannotWrite:
      return QStringLiteral("it cannot be written (permission denied)");
    case OpenFailure::InUse:
      return InUseByAnotherProgram();
    case OpenFailure::Stray:
      return failure.text;
    case OpenFailure::UpdateNotWritten:
      return QStringLiteral("its update to version ") + program::RequiredDatabaseVersion +
             QStringLiteral(" could not be written (") + failure.text + QStringLiteral(")");
    case OpenFailure::Engine:
    case OpenFailure::None:
      break;
  }
  return QStringLiteral("the file is damaged (") + failure.text + QStringLiteral(")");
}

}  // namespace

void OpenBuildingDatabase() {
  using program::CurrentDatabaseFile;
  using program::DataFolder;
  using program::FormMessage;
  const OpenRunning running;

  // A folder taken from a volume's root ends in two separators once a page
  // adds its own.
  while (DataFolder.endsWith(QLatin1String("//"))) DataFolder.chop(1);

  if (CurrentDatabaseFile.isEmpty() || !files::FileExists(DataFolder + CurrentDatabaseFile)) {
    if (FormMessage != QLatin1String("JUSTDELETED")) FormMessage.clear();
    ShowLoadDatabase();
    if (FormMessage.isEmpty()) ui::EndProgram(0);
    CurrentDatabaseFile = FormMessage;
  }
  FormMessage.clear();

  program::Frame* frame = program::CurrentFrame();
  if (OpenExtendedSelectionCopy) {
    OpenDatabasePath = program::ProgramFolder + QStringLiteral("TEMP_EXTENDEDFORMULA.MDB");
  } else {
    OpenDatabasePath = DataFolder + CurrentDatabaseFile;
    emit Announcer().BuildingOpening(CurrentDatabaseFile);
  }

  bool upgradeTried = false;
  UpgradeResult upgrade = UpgradeResult::Unchanged;
  std::optional<dao::Error> upgradeWriteFailure;
  // From the close for the upgrade to the reopen.
  std::optional<program::MainWindowDisabled> closedForUpgrade;
  for (;;) {
    OpenFailure failure = AttemptOpen();
    if (failure.kind == OpenFailure::None) {
      // A program folder that cannot take ZNT.INI would lose the choice at
      // the next start; it is reported as what it is.
      if (!program::WriteZntIni(program::ProgramFolder, DataFolder, CurrentDatabaseFile)) {
        CloseBuildingDatabase();
        CannotBegin(QStringLiteral("The file ") + program::ProgramFolder +
                    QStringLiteral("ZNT.INI cannot be written.  Please make sure the program folder is writable."));
      }
      try {
        UpdateRecentFileList(CurrentDatabaseFile);
        emit Announcer().BuildingOpened(OpenDatabasePath != LastOpenedDatabasePath);
        LastOpenedDatabasePath = OpenDatabasePath;
        // The main window fills its Setup page, caption and menus besides
        // the names; without one only the names are read.
        if (program::Frame* current = program::CurrentFrame()) {
          current->LoadBuildingSettings();
        } else {
          LoadBuildingNames();
        }
        break;
      } catch (const dao::Error& e) {
        failure.kind = OpenFailure::Engine;
        failure.number = e.number();
        failure.text = kit::EngineText(e);
      }
    }

    // After an operation another program's lock leaves the building closed:
    // the operation shows its outcome, then the lock is told and the open
    // offered again (OfferReopenAfterLock).
    if (afterOperation.attempting && (IsLockedByAnother(failure) || failure.kind == OpenFailure::InUse)) {
      CloseBuildingDatabase();
      afterOperation.locked = true;
      afterOperation.path = OpenDatabasePath;
      afterOperation.cause = failure.kind == OpenFailure::InUse
                                 ? QStringLiteral("it is in use by another program")
                                 : QStringLiteral("another program has it open exclusively");
      ui::SetMousePointer(ui::Pointer::Default);
      return;
    }
    if (IsLockedByAnother(failure)) {
      CannotBegin(QStringLiteral("Database ") + OpenDatabasePath +
                  QStringLiteral(" is already open.  Please make sure the Audit program is not already running on "
                                 "this machine or another."));
    }
    // Another program's lock, or a folder or a link where the lock file or
    // the journal belongs, is not mended by an update: it is named as what it
    // is, so nobody restores a healthy file over it.
    if (failure.kind == OpenFailure::InUse || failure.kind == OpenFailure::Stray) {
      CloseBuildingDatabase();
      CannotBegin(QStringLiteral("The database ") + OpenDatabasePath + QStringLiteral(" cannot be opened: ") +
                  CauseOf(failure) + QStringLiteral("."));
    }
    // A user who may not update the structure is told what keeps the file
    // from opening; only a file that an update would mend is referred to the
    // administrator (by the upgrade's own message).
    if (!upgradeTried && program::UpdateAdministrator == program::FlagOff && !UpgradeMayMend(failure)) {
      CloseBuildingDatabase();
      CannotBegin(QStringLiteral("The database ") + OpenDatabasePath + QStringLiteral(" cannot be opened: ") +
                  CauseOf(failure) + QStringLiteral("."));
    }
    if (!upgradeTried) {
      upgradeTried = true;
      closedForUpgrade.emplace();
      CloseBuildingDatabase();
      ui::DoEvents();
      upgrade = UpgradeDatabase(OpenDatabasePath, false, &upgradeWriteFailure);
      if (upgrade == UpgradeResult::Changed) {
        const ui::Answer answer = ui::MsgBox(
            QStringLiteral("The database ") + CurrentDatabaseFile +
                QStringLiteral(" has been updated to the latest version.  Would you like to update all databases in ") +
                DataFolder + QStringLiteral(" ?"),
            ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("UPDATE ALL DATABASES?"));
        if (frame) frame->RepaintWindow();
        if (answer == ui::Answer::Yes) UpdateAllDatabases(false);
      }
      continue;
    }
    // The upgrade has been tried and the file still cannot be opened. Only a
    // file that another user held open is blamed on that user.
    CloseBuildingDatabase();
    if (upgrade == UpgradeResult::InUse) {
      CannotBegin(QStringLiteral("The database (version ") + OpenDatabaseVersion +
                  QStringLiteral(") requires an update (to version ") + program::RequiredDatabaseVersion +
                  QStringLiteral("), however it is open by another user.  Please have all DA Vedir users log off and "
                                 "try again."));
    }
    // An update that could not be written (a full disk) is the cause, not
    // what it left undone; a file this user may not write says so itself.
    if (upgradeWriteFailure && upgradeWriteFailure->number() != dao::ErrCannotOpenFile) {
      failure.kind = OpenFailure::UpdateNotWritten;
      failure.text = kit::EngineText(*upgradeWriteFailure);
    }
    CannotBegin(QStringLiteral("The database ") + OpenDatabasePath + QStringLiteral(" cannot be opened: ") +
                CauseOf(failure) + QStringLiteral("."));
  }
  ui::SetMousePointer(ui::Pointer::Default);
}

namespace {

// One attempt of the reopen after an operation, in the way it was asked for.
void AttemptReopenAfterOperation() {
  // Closed first (the switch would close it too, before it clears the
  // pages), so that nothing of this program holds the file at the mark, where
  // tests hand it to another program.
  CloseBuildingDatabase();
  files::PassMark(QStringLiteral("reopen after operation"));
  afterOperation.locked = false;
  afterOperation.attempting = true;
  struct Done {
    ~Done() { afterOperation.attempting = false; }
  } done;
  if (afterOperation.how == Reopen::Switch) {
    SwitchBuildingDatabase();
  } else {
    OpenBuildingDatabase();
  }
}

}  // namespace

void ReopenAfterOperation(Reopen how, LockNotice notice) {
  // Inside an open (the update of every database that an upgrade offers) the
  // open that runs goes on with the file itself.
  if (opensRunning > 0) {
    if (how == Reopen::Switch) {
      SwitchBuildingDatabase();
    } else {
      OpenBuildingDatabase();
    }
    return;
  }
  afterOperation = AfterOperation();
  afterOperation.how = how;
  AttemptReopenAfterOperation();
  if (notice == LockNotice::Now) OfferReopenAfterLock();
}

void OfferReopenAfterLock() {
  // Inside an open the lock is that open's to handle.
  if (opensRunning > 0) return;
  while (afterOperation.locked) {
    ui::Beep();
    ui::SetMousePointer(ui::Pointer::Default);
    const ui::Answer answer =
        ui::MsgBox(QStringLiteral("The database ") + afterOperation.path + QStringLiteral(" could not be opened again: ") +
                       afterOperation.cause + QStringLiteral(".  Would you like to try again?"),
                   ui::Buttons::YesNo, ui::Icon::Exclamation, QStringLiteral("DATABASE IN USE"), ui::Answer::Yes);
    if (answer == ui::Answer::Yes) {
      AttemptReopenAfterOperation();
      continue;
    }
    // Given up: no page shows what the closed building held, and the user
    // knows how to open it later.
    const AfterOperation given = afterOperation;
    afterOperation = AfterOperation();
    CloseBuildingDatabase();
    if (given.how == Reopen::Open) {
      if (program::Frame* frame = program::CurrentFrame()) kit::PassOverFailure([frame] { frame->ClearEntireScreen(); });
    }
    ui::MsgBox(QStringLiteral("The database ") + given.path +
                   QStringLiteral(" stays closed, and no building is shown.  Once the other program has finished "
                                  "with it, open it with Database > Change current database."),
               ui::Buttons::OK, ui::Icon::Information, QStringLiteral("DATABASE CLOSED"));
  }
}

}  // namespace database
