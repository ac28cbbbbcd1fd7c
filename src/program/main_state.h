#pragma once
// Shared state of the main window and its services: the program and data
// folders, the current database file, the two message words through which
// windows hand each other modes and results, the command-line flags and the
// values restored from the settings files.
//
// Flags are 16-bit whole numbers as the rest of the program keeps them:
// -1 for true and 0 for false.
#include <QString>

#include <cstdint>

namespace program {

using Flag = std::int16_t;
inline constexpr Flag FlagOn = -1;
inline constexpr Flag FlagOff = 0;
inline constexpr Flag ToFlag(bool on) { return on ? FlagOn : FlagOff; }

// ---- Folders and the current database.
// The program folder: the folder of the path switch or the executable's own
// folder, always ending with "/".
extern QString ProgramFolder;
// The data folder (ends with "/") and the file name of the current building
// database in it.
extern QString DataFolder;
extern QString CurrentDatabaseFile;

// ---- Words that windows hand each other: mode words such as "UPDATE",
// "LOAD", "DONTRESIZE", "USERCLICK", "UNLOADING", and results such as
// "***success***". The receiver reads and clears them.
extern QString FormMessage;
extern QString FormMessage2;
// "NONO" while the prompt-actions window or the question-group editor changes
// its question list itself, "" otherwise; their list clicks do nothing while
// it is not empty.
extern QString ListBusyFlag;
// Why the retrieve passed over the last audit it skipped ("Audit(s) already
// exist", "Room(s) do not exist"); emptied at the start of every retrieve.
extern QString PalmSkipReason;

// ---- Command-line flags.
extern Flag UpdateAdministrator;  // database structure updates allowed
extern Flag AppaScoring;          // the APPA scale: lower scores are better
extern Flag CustomerEdition;
extern Flag AdminMode;            // administrator mode
extern Flag ForceDataUpdate;      // the customer data update is applied without asking
extern Flag QuillEdition;         // the alternative edition
extern Flag FirstAuditSaveMode;   // the retrieve takes room details from prompts 00001 to 00003

// ---- Values set at start-up.
extern QString ReportCustomFooter;     // first line of reportcustomfooter.ini
extern Flag IgnoreRoomsWithNoScore;    // hidezeroscore.cfg of the data folder holds 1
extern QString RequiredDatabaseVersion;  // the structure version this program needs
extern QString PalmCreatorId;          // the handheld program's creator id
extern std::int16_t RoomSearchAuditMinimum;

// ---- Values kept in the settings files.
extern QString SelectedSchemeNumber;        // lastscheme.cfg
extern std::int16_t PalmAuditStyle;         // PALM1.CFG line 1: 0 List, 1 Automated
extern std::int16_t PalmQuestionFontSize;   // line 2: 0 Standard, 1 Large
extern std::int16_t PalmAutoKeyboard;       // line 3: 0 Off, 1 On
extern std::int16_t PalmSaveButtonLocation; // line 4: 0 Top, 1 Bottom
extern std::int16_t GraphStyleIndex;        // GRAPHS.CFG: 0 Bar .. 5 Side Line

// ---- The main window.
// The page in front: 1 Audits, 2 Audit Detail, 3 Palm Pilot, 4 Graphs,
// 5 Setup, 6 UMPC Audit.
extern std::int16_t CurrentMainPage;
// The back colour shared by every window, 0x00BBGGRR (white without a skin).
extern std::uint32_t CommonBackColor;
// The room number the menu "Rooms" hands to the rooms editor.
extern QString RoomToEdit;
// Set once the tablet room list has been launched; never cleared in a run.
extern Flag UmpcModeLaunched;

// ---- The building shown, set when its settings are loaded.
extern QString BuildingTitle;
extern QString BuildingName;
extern QString CustomerName;
extern QString CurrentDatabaseName;

// Puts every value above back to its start value.
void ResetMainState();

}  // namespace program
