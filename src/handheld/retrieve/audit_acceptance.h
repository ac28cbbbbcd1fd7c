#pragma once
// Accepting a finished handheld audit into the building being merged: which
// rows of the handheld's audit table are taken, how their values are brought
// to the stored forms, the skips with their log lines, the new audit number,
// the removal of detail rows left under that number, and the audit's row of
// "Audit Main". Works on the shared cursors that the merge has opened on the
// building's database, inside the building's transaction.
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <optional>

#include "platform/dao/dao.h"

namespace handheld {

struct RetrieveRun;

// One accepted handheld audit while its rows are written.
struct PendingAudit {
  QString roomNumber;               // normalised (the handheld letter applied in the alternative edition)
  QString auditDate;                // "YYYY-MM-DD"
  QString startTime;                // "hh:mm am/pm", or the handheld's text when it is no time
  QString endTime;                  // the same; the start time when the handheld has none
  QString auditor;                  // normalised
  std::int64_t handheldNumber = 0;  // the integer part of AUDIT_ID: ties its rows in the other tables
  QString comment;                  // upper case, control characters as blanks; " " when there is none
  QString roomType;                 // for the scheme's weights; "" when the room has none
  std::int64_t auditNumber = 0;     // the new "Audit_ID"
};

// Whether row `auditRow` of the handheld's audit table is a finished audit
// (STATUS 1) of the building being merged (its BLDG_ID).
bool TakesPalmAudit(const RetrieveRun& run, int auditRow);

// Fills the audit of a taken row, or skips it: an audit already in "Audit
// Main" (same room, date and start time), a room not in "Room Info", and a row
// whose values cannot key or fill an "Audit Main" row (DATE, TIME or AUDIT_ID
// missing, a time or auditor too long for its field) each add one to the
// building's "Skipped", log a line and set the skip reason. In first-audit-save
// mode the room's row takes the audit's room codes. An accepted audit is
// counted and logged as saved here, before its rows are written. The
// "DATE FORMAT ERROR" question may end the program.
std::optional<PendingAudit> AcceptPalmAudit(RetrieveRun& run, int auditRow);

// The new audit number: the first number of the building's "Audit Main" walk
// by "AuditID" that is free (the smallest free number when the numbers are
// unique and not below 1).
std::int64_t FindFreeAuditId(RetrieveRun& run);

// Deletes the rows that carry the audit number in the six detail tables; an
// operation the database refuses is passed over and the deletion goes on.
void DeleteStaleAuditRows(std::int64_t auditNumber);

// Adds the audit's "Audit Main" row with the building's scheme number and the
// overall score; the comment is trimmed, cut to 254 characters and followed by
// one blank. The number joins the building's list of audit numbers.
void WriteAuditMainRow(RetrieveRun& run, const PendingAudit& audit, const QString& schemeNumber, double score);

// One value of a detail row: its field and the value the handheld gave.
struct DetailValue {
  const char* field;
  dao::Variant value;
};

// Adds a row of the audit to one of the building's detail tables: "Audit_ID"
// the audit's new number, "Prompt" the handheld's prompt, then `values` in
// their order. A row one of whose values its field cannot hold (a text in a
// number field, a number beyond the field's range, a text too long, an empty
// text or a Null the field refuses) is left out with the building's log line
// `<room> (<date> @ <time>), prompt <prompt>: "<value>" cannot be stored and
// was left out.` and false is returned, so that the rest of the audit and of
// the building is merged. Any other failure of the database passes to the
// caller.
bool AddAuditDetailRow(RetrieveRun& run, const PendingAudit& audit, dao::Recordset& table, const dao::Variant& prompt,
                       std::initializer_list<DetailValue> values);

// Writes the building's log line for a value of the audit's row for `prompt`
// that was left out: `<room> (<date> @ <time>), prompt <prompt>: "<value>"
// cannot be stored and was left out.`
void LogLeftOut(RetrieveRun& run, const PendingAudit& audit, const dao::Variant& prompt, const dao::Variant& value);

}  // namespace handheld
