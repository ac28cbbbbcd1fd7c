#pragma once
// The audit history list of the Audits page, apart from the page: the three
// walks that find the audits of a room, a date or a sort-field value on the
// shared table cursors, the texts and colour of each row, and the count and
// average line under the list.
//
// Numbers that the list shows are written with the user's decimal point and
// read back the same way; every other number text uses ".".
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

#include "platform/dao/dao.h"

namespace audits {

// What a fill searches by.
enum class SearchKind { Room, Date, SortField };

// The colour and weight of a list row: black in normal weight, dark grey in
// normal weight, or red in bold.
enum class RowColour { Black, DarkGrey, Red };

// ---- Numbers as a window shows them.
// A number text written with "." as the decimal point, shown with the user's
// decimal point.
QString LocaleNumberText(const QString& text);
// A number shown with the user's decimal point read back: the leading number
// of the text once the user's decimal point stands as ".".
double ReadLocaleNumber(const QString& text);

// ---- One row of the list.
struct AuditListRow {
  QString roomNumber;  // the audit's key, exactly as stored
  QString date;
  QString time;
  std::array<QString, 4> sortFields;  // of the audit's room; empty when Null
  QString scoreText;                  // the stored score as "0.00"
  RowColour colour = RowColour::Black;
};

// The "Score" cell: the score with two decimals ("85.50", "0.00").
QString ScoreCellText(double score);

// Whether a row is red and bold: the threshold ("Lowest passing room score
// (%)") above the stored score, or below it on the APPA scale. Equal scores
// never fail.
bool AuditRowFails(double threshold, double score, bool appaScale);

// ---- The walks. Each reads only the matching rows, sought without regard
// to letter case and taken while the key field still equals the key exactly
// (as stored); the sort-field walk reads them as two queries in the order of
// the walk. The room and date walks seek each audit's
// room in "Room Info" and leave out audits whose room is missing; the
// sort-field walk lists every audit of each room that carries the value. The
// rows come in the order of the index walked.
struct AuditListQuery {
  SearchKind kind = SearchKind::Room;
  QString boxText;    // the search box's text as typed; the walk trims and upper-cases it
  int sortField = 1;  // the sort-field number 1 to 4 of the sort-field walk
  QString thresholdText;  // the Setup page's "Lowest passing room score (%)"
  bool appaScale = false;
};

struct AuditListFill {
  // The key was not blank and the tables were walked; a blank key lists
  // nothing and leaves the rest of the page as it was.
  bool searched = false;
  std::vector<AuditListRow> rows;
  // The failure that ended the walk (the building could not be read, or its
  // read hold could not be begun or committed); the rows found before it are
  // kept.
  std::optional<dao::Error> failure;
};

AuditListFill FindAudits(const AuditListQuery& query);

// ---- The count and average line under the list: the number of rows, the
// singular or plural words, the average of the "Score" texts (each read back
// as the user writes numbers) with the pattern "#.##", and one blank; empty
// without rows. "2 inspections listed with an average score of 85. "
QString CountAndAverageLine(const QStringList& scoreTexts);

}  // namespace audits
