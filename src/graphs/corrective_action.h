#pragma once
// The corrective-action export: the failing prompts of a period's audits, with
// their prompt comments, written into a worksheet that serves as a list of
// corrective actions (per audit a header row with the room, then one row per
// failing prompt comment, with empty columns for the action, its owner and its
// dates). Started from Options > "Export to excel" > "Corrective action".
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

#include "graphs/xlsx_sheet.h"
#include "reports/report_data_setup.h"

namespace dao {
class Database;
class Recordset;
}  // namespace dao

namespace graphs {

// The four filter values taken from the optional-data window.
struct CorrectiveActionFilter {
  QString StartDate;    // as typed; empty: no lower bound
  QString EndDate;      // as typed; empty: no upper bound
  double HighestScore = 0;  // only above 0 narrows the audits
  std::int32_t PromptScore = 0;  // only above 0 narrows the prompts
};

// The filter from the values of parameters 1 to 4 of ReportParameterGrid.
CorrectiveActionFilter ReadCorrectiveActionFilter();

// The worksheet's name: the database name with each of []:*?/\ made "_",
// cut to 31 characters; "Sheet1" when it is empty.
QString WorksheetName(const QString& databaseName);

// The two letters that place the columns, as column numbers: the score column
// (C, only with the room score) and the comment column, then the columns after
// it.
struct CorrectiveActionColumns {
  explicit CorrectiveActionColumns(const reports::ExcelExportOptions& options);
  bool roomScore = true;
  int score = 3;    // 0 when there is no score column
  int comment = 4;
  int last = 0;     // the last heading column
};

// Writes the title rows 1 to 5 (names, the bold A3, the headings in grey).
void WriteCorrectiveActionHeadings(Sheet& sheet, const reports::ExcelExportOptions& options,
                                   const QString& sheetName, const QString& customerName,
                                   const QString& buildingName);

// What the rows are read from: the building database, whose "Audits- Score"
// and "Audits- Prompt Comment" rows and a room's other audits (for its
// previous audit) are read a room at a time, and cursors on "Audit Main"
// (walked by room), "Room Info", "Prompts" and "Comments".
struct CorrectiveActionCursors {
  dao::Database* db = nullptr;
  dao::Recordset* auditMain = nullptr;
  dao::Recordset* roomInfo = nullptr;
  dao::Recordset* prompts = nullptr;
  dao::Recordset* comments = nullptr;
};

struct CorrectiveActionRowsResult {
  bool tooManyRows = false;  // a row would have passed the worksheet's last
  int lastRow = 6;
  std::int32_t items = 0;
  std::int32_t recurring = 0;
};

// Writes the audit rows from row 7 on and the two totals rows. `visited` is
// called for every audit with the number visited so far, before the audit is
// read; `acceptableScore` gives the acceptable score after it. The rows are
// read under one read hold, with the main window taking no input meanwhile;
// a failure to read the building, the hold's own included, is thrown
// (dao::Error).
CorrectiveActionRowsResult WriteCorrectiveActionRows(Sheet& sheet, const CorrectiveActionCursors& cursors,
                                                     const CorrectiveActionFilter& filter,
                                                     const reports::ExcelExportOptions& options,
                                                     const std::function<void(long long visited)>& visited,
                                                     const std::function<double()>& acceptableScore);

// Makes the worksheet for the chosen path; null when the workbook cannot be
// started. The program's maker starts an XlsxSheet.
using SheetMaker = std::function<std::unique_ptr<Sheet>(const QString& path)>;
// Installs `maker` (null: the program's) and returns the one installed before.
SheetMaker SetSheetMaker(SheetMaker maker);

// The whole export, from the filter window to the completion message; a
// building that cannot be read is told ("CANNOT EXPORT") and nothing is saved.
void CreateCorrectiveAction_Excel();

}  // namespace graphs
