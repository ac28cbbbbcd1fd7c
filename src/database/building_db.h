#pragma once
// The current building database: the open database and one table cursor per
// table, shared by every window, with the open and close routines.
#include <QString>

#include <memory>

#include "platform/dao/dao.h"

namespace database {

// The open building database and its 32 table cursors (null while closed).
extern std::shared_ptr<dao::Database> BuildingDb;
extern std::unique_ptr<dao::Recordset> TblAdbInfo;
extern std::unique_ptr<dao::Recordset> TblRoomInfo;
extern std::unique_ptr<dao::Recordset> TblAuditMain;
extern std::unique_ptr<dao::Recordset> TblAuditsAnswer;
extern std::unique_ptr<dao::Recordset> TblAuditsParagraph;
extern std::unique_ptr<dao::Recordset> TblAuditsPromptComment;
extern std::unique_ptr<dao::Recordset> TblAuditsReading;
extern std::unique_ptr<dao::Recordset> TblAuditsScore;
extern std::unique_ptr<dao::Recordset> TblAuditsItemComments;
extern std::unique_ptr<dao::Recordset> TblPrompts;
extern std::unique_ptr<dao::Recordset> TblPromptParagraphs;
extern std::unique_ptr<dao::Recordset> TblSchemePrompts;
extern std::unique_ptr<dao::Recordset> TblSchemeNames;
extern std::unique_ptr<dao::Recordset> TblSortField1;
extern std::unique_ptr<dao::Recordset> TblSortField2;
extern std::unique_ptr<dao::Recordset> TblSortField3;
extern std::unique_ptr<dao::Recordset> TblSortField4;
extern std::unique_ptr<dao::Recordset> TblPromptTypes;
extern std::unique_ptr<dao::Recordset> TblRoomTypes;
extern std::unique_ptr<dao::Recordset> TblComments;
extern std::unique_ptr<dao::Recordset> TblCommentsPrompts;
extern std::unique_ptr<dao::Recordset> TblQuestionGroupsDescribe;
extern std::unique_ptr<dao::Recordset> TblQuestionGroups;
extern std::unique_ptr<dao::Recordset> TblPromptQuestions;
extern std::unique_ptr<dao::Recordset> TblPromptReadings;
extern std::unique_ptr<dao::Recordset> TblBuildingInfo;
extern std::unique_ptr<dao::Recordset> TblAuditors;
extern std::unique_ptr<dao::Recordset> TblActivityPalm;
extern std::unique_ptr<dao::Recordset> TblSavedFormulasDescribe;
extern std::unique_ptr<dao::Recordset> TblSavedFormulas;
extern std::unique_ptr<dao::Recordset> TblCommentsCategoryDescribe;
extern std::unique_ptr<dao::Recordset> TblCommentsCategory;

// The sort-field table cursor for a number 1 to 4 (null for any other number).
dao::Recordset* TblSortField(int number);

// The text of the engine's "object closed" failure (3420) that code meets when
// it reaches for the building database while none is open. Most callers pass
// over it or report it wordlessly; two windows put it in a message.
enum class ClosedText {
  NotOpen,   // "The building database is not open."
  Closed,    // "The building database is closed." (the administrator's erase)
  NoneOpen,  // "No building database is open." (the report settings' save)
};

// The shared cursor, or the closed failure while it is null (the building
// database is not open).
dao::Recordset& Cursor(const std::unique_ptr<dao::Recordset>& cursor, ClosedText text = ClosedText::NotOpen);
dao::Recordset& Cursor(dao::Recordset* cursor, ClosedText text = ClosedText::NotOpen);
// The open building database, or the closed failure while there is none.
dao::Database& BuildingDatabase(ClosedText text = ClosedText::NotOpen);

// Set by the report and graph features around their own close and reopen: the
// open routine then opens the filtered copy TEMP_EXTENDEDFORMULA.MDB of the
// program folder instead of the current database.
extern bool OpenExtendedSelectionCopy;
// The full path the last open opened, the version its "adbInfo" row carried,
// and the path of the last successful open.
extern QString OpenDatabasePath;
extern QString OpenDatabaseVersion;
extern QString LastOpenedDatabasePath;

// Makes the database named by DataFolder and CurrentDatabaseFile the current one
// with all 32 cursors valid and its settings loaded; ends the program when it
// cannot.
void OpenBuildingDatabase();
// Commits a pending transaction (rolling back what cannot be committed, so
// that the engine is left outside any transaction) and closes every cursor
// and the database. Never fails.
void CloseBuildingDatabase();
// Makes DataFolder + CurrentDatabaseFile the open building the one way every
// change of the open building goes: through the frame's switch, which closes
// the current one, clears every page, opens and lets every page follow.
// Without a frame, and inside an open (the update of every database that an
// upgrade offers, which the open's own switch follows), it closes and opens.
void SwitchBuildingDatabase();
// Whether the building database is open.
bool BuildingDatabaseIsOpen();

// How an operation that closed the building (an import, a send, a retrieve,
// a recalculation, a report) opens it again when it is done.
enum class Reopen {
  Open,    // the open alone: the pages still show this building
  Switch,  // as SwitchBuildingDatabase: the pages are cleared and follow it
};
// When a lock met by that reopen is told.
enum class LockNotice {
  Now,           // the operation's outcome has been shown already
  AfterOutcome,  // the operation shows its outcome first, then calls OfferReopenAfterLock
};
// Opens DataFolder + CurrentDatabaseFile again after an operation. Another
// program's lock on the file does not end the program, as it does at an
// ordinary open: the building stays closed, and the lock is told (with the
// offer to try again) at once or by OfferReopenAfterLock, as `notice` says.
// Everything else that keeps the file from opening is handled as
// OpenBuildingDatabase handles it.
void ReopenAfterOperation(Reopen how = Reopen::Open, LockNotice notice = LockNotice::Now);
// After the operation's outcome: when its reopen met another program's lock,
// says so and asks whether to try again, as often as the lock is met again.
// Given up, the building stays closed, the pages are cleared and the user is
// told how to open it later. Does nothing when no reopen is waiting.
void OfferReopenAfterLock();

// Why a building cannot be used while another program holds it locked (the
// engine's 3218 beyond the wait), in words that follow "… cannot be opened: ".
QString InUseByAnotherProgram();
// Whether the open building database has `table` with the field `field`; false
// when either name is empty or no database is open.
bool BuildingHasField(const QString& table, const QString& field);
// A table or field name as a query names it: in brackets ("[Room Info]").
QString SqlName(const QString& name);

// Puts the shared state of this module back to its start values (closing the
// database when it is open).
void ResetBuildingDbState();

}  // namespace database
