#pragma once
// The command-line switches: bracketed words anywhere on the command line,
// searched without regard to case.
//
// The words that grant rights (administrator mode, the administrator menu,
// structure updates, the customer edition and its administrator variants, the
// address box and the console) are not part of the program: they are read from
// the file "switchwords.cfg" of the program folder, one KEY=word line each. A
// missing file or line leaves that word empty, and an empty word matches no
// command line, so the switch grants nothing.
#include <QString>
#include <QStringList>

namespace program {

inline constexpr const char* SwitchWordsFileName = "switchwords.cfg";

// The words of switchwords.cfg, as written there (trimmed).
struct SwitchWords {
  QString admin;               // ADMIN: administrator mode
  QString structure;           // STRUCTURE: database structure updates
  QString adminMenu;           // ADMINMENU: the "Admin functions" menu
  QString customer;            // CUSTOMER: the customer edition
  QString customerAdmin;       // CUSTADMIN: customer edition with administrator rights
  QString customerAdminForce;  // CUSTADMINFORCE: as CUSTADMIN, the data update forced
  QString address;             // ADDRESS: the Setup page's address box
  QString console;             // CONSOLE: the version window's key sequence
};

// The words read by the last EvaluateFirstSwitches (the version window takes
// its console word from here).
extern SwitchWords CurrentSwitchWords;

// Reads switchwords.cfg from the program folder (found without regard to
// case). Each line is "KEY=word", trimmed; keys are matched without regard to
// case; the first line of a key counts; lines without "=" and unknown keys are
// passed over. A missing file gives empty words.
SwitchWords ReadSwitchWords(const QString& programFolder);

// A switch word as a window names it: trimmed, without its enclosing "[" and
// "]" ("[ABC DEF]" gives "ABC DEF"). The customer data update titles its
// question with the administrator switch of the customer edition this way.
QString SwitchWordTitle(const QString& word);

// The command line as the switches see it: the arguments after the program's
// name, joined with single blanks.
QString CommandLineText(const QStringList& arguments);

// True when `word` stands anywhere in `commandLine`, both upper-cased. An
// empty or blank word is never found.
bool HasSwitch(const QString& commandLine, const QString& word);

// The program folder of the "[PATH" switch: "[PATH", one separator character,
// the folder and "]". The folder runs from the sixth character after the "["
// to the first "]" after the "[", as typed, trimmed, upper-cased, with "\"
// taken as "/" and a "/" added at the end. A switch without its "]" gives "/".
// Without the switch: `executableFolder` with a "/" added when missing.
QString ProgramFolderFromCommandLine(const QString& commandLine, const QString& executableFolder);

// The first group, evaluated before any settings file is read: the program
// folder (ProgramFolder), then the switch words from that folder
// (CurrentSwitchWords), then structure updates (UpdateAdministrator) and the
// APPA scale (AppaScoring), each reset first. Returns true when the Setup page
// takes the APPA layout.
bool EvaluateFirstSwitches(const QString& commandLine, const QString& executableFolder);

// What the second group shows on the main window.
struct SwitchEffects {
  bool showAdminMenu = false;      // "Admin functions" and its separator
  bool showAddressBox = false;     // the Setup page's address box
  bool showVersionHeader = false;  // the Setup page's custom version header frame
};

// The second group, in its order: customer edition, its two administrator
// variants, administrator mode, the alternative edition, the address box, the
// first-audit-save mode, the administrator menu and the custom version header.
// Sets CustomerEdition, AdminMode, ForceDataUpdate, UpdateAdministrator,
// QuillEdition and FirstAuditSaveMode. The customer switches append the
// administrator and address words to `commandLine`, which the later tests
// search.
SwitchEffects EvaluateRemainingSwitches(QString& commandLine);

// Puts CurrentSwitchWords back to empty words.
void ResetSwitchState();

}  // namespace program
