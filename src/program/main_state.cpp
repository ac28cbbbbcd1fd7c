/*
 * Defines the state shared across the program and puts it back to its start values in one
 * function. Code that includes the header reads and writes these variables directly, with no lock
 * and no notice of a change. Each start value stands both at its definition and in ResetMainState,
 * so a new variable or a changed default needs both places.
 */
#include "program/main_state.h"

namespace program {

QString ProgramFolder;
QString DataFolder;
QString CurrentDatabaseFile;
QString FormMessage;
QString FormMessage2;
QString ListBusyFlag;
QString PalmSkipReason;

Flag UpdateAdministrator = FlagOff;
Flag AppaScoring = FlagOff;
Flag CustomerEdition = FlagOff;
Flag AdminMode = FlagOff;
Flag ForceDataUpdate = FlagOff;
Flag QuillEdition = FlagOff;
Flag FirstAuditSaveMode = FlagOff;

QString ReportCustomFooter;
Flag IgnoreRoomsWithNoScore = FlagOff;
QString RequiredDatabaseVersion;
QString PalmCreatorId;
std::int16_t RoomSearchAuditMinimum = 0;

QString SelectedSchemeNumber;
std::int16_t PalmAuditStyle = 1;
std::int16_t PalmQuestionFontSize = 1;
std::int16_t PalmAutoKeyboard = 1;
std::int16_t PalmSaveButtonLocation = 0;
std::int16_t GraphStyleIndex = 0;

std::int16_t CurrentMainPage = 1;
// White reads the same in either byte order, but other colours do not: pure red is 0x000000FF
// here.
std::uint32_t CommonBackColor = 0x00FFFFFF;
QString RoomToEdit;
Flag UmpcModeLaunched = FlagOff;

QString BuildingTitle;
QString BuildingName;
QString CustomerName;
QString CurrentDatabaseName;

// Only assigns variables: no settings file is read again and no window is told.
void ResetMainState() {
  ProgramFolder.clear();
  DataFolder.clear();
  CurrentDatabaseFile.clear();
  FormMessage.clear();
  FormMessage2.clear();
  ListBusyFlag.clear();
  PalmSkipReason.clear();

  UpdateAdministrator = FlagOff;
  AppaScoring = FlagOff;
  CustomerEdition = FlagOff;
  AdminMode = FlagOff;
  ForceDataUpdate = FlagOff;
  QuillEdition = FlagOff;
  FirstAuditSaveMode = FlagOff;

  ReportCustomFooter.clear();
  IgnoreRoomsWithNoScore = FlagOff;
  RequiredDatabaseVersion.clear();
  PalmCreatorId.clear();
  RoomSearchAuditMinimum = 0;

  SelectedSchemeNumber.clear();
  PalmAuditStyle = 1;
  PalmQuestionFontSize = 1;
  PalmAutoKeyboard = 1;
  PalmSaveButtonLocation = 0;
  GraphStyleIndex = 0;

  CurrentMainPage = 1;
  CommonBackColor = 0x00FFFFFF;
  RoomToEdit.clear();
  UmpcModeLaunched = FlagOff;

  BuildingTitle.clear();
  BuildingName.clear();
  CustomerName.clear();
  CurrentDatabaseName.clear();
}

}  // namespace program
