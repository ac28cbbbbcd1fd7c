#pragma once
// The temporary report database: the file "Temp_Report_Database_001.mdb" of
// the program folder, made afresh from "Report_Template_001.mdb" for the
// reports that read it (19 and 21 to 25) just before one of them runs. It
// holds two flat tables filled from the open database (the building, or the
// extended-selection copy while that selection is in use):
//
//   "TMP Audit Main"    one row per audit
//   "TMP Audit Detail"  one row per prompt score ("Type" "S"), with the
//                       prompt's weight in the audit's scheme and, for a
//                       failing prompt, its prompt comments' descriptions;
//                       then one row per paragraph ("Type" "P")
#include <QString>

namespace reports {

class ReportSetup;

inline constexpr char TempReportDatabaseFile[] = "Temp_Report_Database_001.mdb";
inline constexpr char ReportTemplateFile[] = "Report_Template_001.mdb";

// The fill reads the building in pieces of at most this many rows, each one
// statement, and works on a piece's rows once its statement has ended: another
// PC's commit to the building waits at most for one piece to be read.
inline constexpr int TempReportFillPieceRows = 4096;

// Whether report `number` reads the temporary report database.
bool ReadsTempReportDatabase(int number);

// Fills the temporary report database. `window`, when given, shows its
// progress frame while the rows are written. With the extended selection in
// use the shared database handle and cursors are first reopened on the
// filtered copy, and stay there for the report.
//
// Returns false when the database could not be made afresh (the template
// missing, the previous file or the copy refused) or filled (its transaction
// could not begin or commit, a row could not be written for a reason other
// than its values, such as a full disk, or another program kept the building
// locked past the busy timeout while it was read): the user has been told the
// cause under "CANNOT CREATE REPORT", the building database is open again, and
// no report should run. A row the engine refuses for its values is skipped.
bool BuildTempReportDatabase(ReportSetup* window = nullptr);

// The "Prompt Comment" text of a failing prompt from the descriptions of its
// prompt comments, in the order they were found: sorted without regard to
// case (equal texts keep their order), joined by ", ", cut to 255 characters
// and trimmed of blanks; "NO COMMENTS ASSIGNED" when there is none.
QString PromptCommentText(QStringList descriptions);

// The "Comment" of an audit row: "(" + the first 253 characters trimmed of
// blanks + ")"; a null text when the comment holds nothing but blanks.
QString AuditCommentText(const QString& comment);

}  // namespace reports
