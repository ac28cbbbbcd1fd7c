#pragma once
// The settings files: small text files of one value a line, in the program
// folder unless said otherwise. Each file has a reader that gives its values
// with their defaults (a missing file gives every default, a file that ends
// early gives the values it holds and defaults for the rest, a value that
// cannot be read keeps its default) and a writer that returns false when the
// file cannot be written. Names are found without regard to case.
#include <QString>

#include <cstdint>

namespace program {

// ---- ZNT.INI: the data folder and the current database file.
struct DataLocation {
  QString dataFolder;
  QString currentDatabaseFile;
  // False when the file was missing or unreadable or held fewer than two
  // values; the fields keep what was read.
  bool complete = false;
};
DataLocation ReadZntIni(const QString& programFolder);
// Replaced whole; where the program folder refuses the new file, an existing
// ZNT.INI that may be written is written in place (files::ReplaceOrRewriteFile).
bool WriteZntIni(const QString& programFolder, const QString& dataFolder, const QString& databaseFile);

// ---- KXSETUP.CFG: the report menu's check marks, -1 marked and 0 not.
struct ReportMenuMarks {
  bool retainSearchFormula = false;  // "Retain search formula"
  bool zoom75 = false;               // "75%"
  bool zoom100 = true;               // "100%"
  bool zoom125 = false;              // "125%"
};
// Every mark starts off; the file's values mark the items that are not 0; a
// missing file marks "100%". When no zoom item ends up marked, "100%" is.
ReportMenuMarks ReadReportMenuMarks(const QString& programFolder);
bool WriteReportMenuMarks(const QString& programFolder, const ReportMenuMarks& marks);

// ---- KXRPTDTE.CFG: "Default to date field", 0 marked and -1 not. Marked
// unless the file holds -1.
bool ReadDefaultToDateMark(const QString& programFolder);
bool WriteDefaultToDateMark(const QString& programFolder, bool marked);

// ---- ADPRMPT1.CFG: "Automatically advance prompt", 0 marked and 1 not.
// Marked unless the file holds a value other than 0.
bool ReadAutoAdvanceMark(const QString& programFolder);
bool WriteAutoAdvanceMark(const QString& programFolder, bool marked);

// ---- PALM1.CFG: the handheld program's options.
struct PalmOptions {
  std::int16_t auditStyle = 1;          // 0 "List", 1 "Automated"
  std::int16_t questionFontSize = 1;    // 0 "Standard", 1 "Large"
  std::int16_t autoKeyboard = 1;        // 0 "Off", 1 "On"
  std::int16_t saveButtonLocation = 0;  // 0 "Top", 1 "Bottom"
};
PalmOptions ReadPalmOptions(const QString& programFolder);
bool WritePalmOptions(const QString& programFolder, const PalmOptions& options);

// ---- GRAPHS.CFG: the graph style, 0 "Bar" to 5 "Side Line"; 0 when missing.
std::int16_t ReadGraphStyle(const QString& programFolder);
bool WriteGraphStyle(const QString& programFolder, std::int16_t style);

// ---- lastscheme.cfg: the scheme last chosen on the Palm page; "" when missing.
QString ReadLastScheme(const QString& programFolder);
bool WriteLastScheme(const QString& programFolder, const QString& schemeNumber);

// ---- lastpalmuser.cfg: the handheld user last selected; "" when missing. A
// name is read up to a comma, as every text value is.
QString ReadLastPalmUser(const QString& programFolder);
bool WriteLastPalmUser(const QString& programFolder, const QString& userName);

// ---- palmloaddefault.ini: the Palm page's send mode, 0 "Multiple
// Buildings", 1 "Current Building", 2 "Range of Rooms", -1 none; 0 when
// missing.
std::int16_t ReadSendMode(const QString& programFolder);
bool WriteSendMode(const QString& programFolder, int index);

// ---- reportcustomfooter.ini: the report footer, the whole first line with
// its commas and quotes; "" when missing.
QString ReadReportCustomFooter(const QString& programFolder);
bool WriteReportCustomFooter(const QString& programFolder, const QString& footer);

// ---- hidezeroscore.cfg in the data folder: 1 when rooms without a score are
// left out of reports, 0 when not. True only for 1.
bool ReadHideZeroScore(const QString& dataFolder);
bool WriteHideZeroScore(const QString& dataFolder, bool hide);

}  // namespace program
