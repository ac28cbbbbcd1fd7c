/*
 * Takes one audit row of the handheld into the open building database. MergePalmAudit drives it:
 * rows of another building or status are passed by, AcceptPalmAudit turns the rest into a
 * PendingAudit or logs a skip, and the detail rows and then the main row follow under a free audit
 * number. The RetrieveRun carries the handheld tables and the building's counters, while the
 * building tables are reached through shared cursors whose current row a later step may need.
 */
#include "handheld/retrieve/audit_acceptance.h"

#include <vector>

#include "audits/audit_detail_rows.h"
#include "common/shared_helpers.h"
#include "database/building_db.h"
#include "handheld/handheld_rows.h"
#include "handheld/retrieve/audit_details.h"
#include "handheld/retrieve/audit_scores.h"
#include "handheld/retrieve/first_audit_save.h"
#include "handheld/retrieve/merge_cache.h"
#include "handheld/retrieve/palm_saved_audits.h"
#include "handheld/retrieve/retrieve_run.h"
#include "handheld/retrieve/room_changes.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/text.h"
#include "program/main_state.h"

namespace handheld {

namespace {

// A handheld value that is missing: Null, or a text of blanks only.
bool IsBlank(const dao::Variant& value) {
  return value.isNull() || (value.kind() == dao::Variant::Kind::Text && runtime::TrimBlanks(value.toString()).isEmpty());
}

// Every character below code 32 becomes a blank.
QString ControlCharactersAsBlanks(QString text) {
  for (QChar& c : text) {
    if (c.unicode() < 32) c = QLatin1Char(' ');
  }
  return text;
}

// A skipped audit: one more "Skipped", its line in the log and the reason.
void Skip(RetrieveRun& run, const QString& line, const QString& reason) {
  // Count and log keep every skip, but PalmSkipReason and skipNote are overwritten each time, so
  // after several skips they hold the last reason.
  PalmSavedAudits& window = SavedAuditsWindow();
  window.AddToCount(run.building.resultsRow, PalmSavedAudits::ColSkipped, 1);
  window.AppendLog(run.building.resultsRow, line);
  program::PalmSkipReason = reason;
  run.building.skipNote = QStringLiteral(", ") + reason;
}

QString AuditLine(const PendingAudit& audit, const char* end) {
  return audit.roomNumber + QStringLiteral(" (") + audit.auditDate + QStringLiteral(" @ ") + audit.startTime +
         QString::fromLatin1(end);
}

// The value a refusal at the saving of a row was about: the first empty text
// (a zero-length text refused) or the first Null (a required or key field).
dao::Variant RefusedAtSave(const dao::Error& e, const std::vector<dao::Variant>& values) {
  // For the values 12, "" and Null, a zero-length refusal answers "" and another refusal answers
  // Null; when none fits, the result is a default Variant.
  for (const dao::Variant& value : values) {
    const bool empty = value.kind() == dao::Variant::Kind::Text && value.toString().isEmpty();
    if (e.number() == dao::ErrZeroLength ? empty : value.isNull()) return value;
  }
  return {};
}

// Called while a refusal is being handled: an error of the cancel itself is swallowed, so that the
// refusal can still be logged.
void CancelRow(dao::Recordset& table) {
  try {
    table.CancelUpdate();
  } catch (const dao::Error&) {
  }
}

}  // namespace

void LogLeftOut(RetrieveRun& run, const PendingAudit& audit, const dao::Variant& prompt, const dao::Variant& value) {
  SavedAuditsWindow().AppendLog(run.building.resultsRow,
                                AuditLine(audit, ")") + QStringLiteral(", prompt ") + prompt.toString() +
                                    QStringLiteral(": \"") + value.toString() +
                                    QStringLiteral("\" cannot be stored and was left out."));
}

// Needs audit.auditNumber to be set. A value the table refuses costs only this row, which is
// cancelled, logged and answered with false; any other error passes to the caller.
bool AddAuditDetailRow(RetrieveRun& run, const PendingAudit& audit, dao::Recordset& table, const dao::Variant& prompt,
                       std::initializer_list<DetailValue> values) {
  table.AddNew();
  table.Set("Audit_ID", dao::Variant(static_cast<long long>(audit.auditNumber)));
  std::vector<dao::Variant> given{prompt};
  for (const DetailValue& v : values) given.push_back(v.value);
  // Index into given of the value being set: 0 is the prompt, and i is raised before each Set, so
  // a refusal of the second value leaves i at 2 and given[2] is logged.
  std::size_t i = 0;
  try {
    table.Set("Prompt", prompt);
    for (const DetailValue& v : values) {
      ++i;
      table.Set(v.field, v.value);
    }
  } catch (const dao::Error& e) {
    if (!dao::RefusesValue(e)) throw;
    CancelRow(table);
    LogLeftOut(run, audit, prompt, given[i]);
    return false;
  }
  try {
    table.Update();
  } catch (const dao::Error& e) {
    if (!dao::RefusesValue(e)) throw;
    CancelRow(table);
    LogLeftOut(run, audit, prompt, RefusedAtSave(e, given));
    return false;
  }
  return true;
}

bool TakesPalmAudit(const RetrieveRun& run, int auditRow) {
  const HandheldRows& audits = run.Table(RetrieveAudits);
  return SameHandheldValue(audits.Value(auditRow, QStringLiteral("BLDG_ID")), run.building.buildingCode) &&
         HandheldValueIs(audits.Value(auditRow, QStringLiteral("STATUS")), 1);
}

// The checks run in order: storable values, no duplicate, known room. The first that fails skips
// the audit with one count and returns nullopt. On success auditNumber is still open;
// MergePalmAudit sets it.
std::optional<PendingAudit> AcceptPalmAudit(RetrieveRun& run, int auditRow) {
  const HandheldRows& audits = run.Table(RetrieveAudits);
  PendingAudit audit;

  // The audit's values in their stored forms.
  audit.roomNumber = common::NormalizeKey(audits.Text(auditRow, QStringLiteral("ROOMNUM")));
  // Done before the look-ups, so that the duplicate check, the room check and the log use the
  // resulting number.
  if (program::QuillEdition != program::FlagOff) audit.roomNumber = ApplyHandheldLetter(run, audit.roomNumber);
  const dao::Variant date = audits.Value(auditRow, QStringLiteral("DATE"));
  const dao::Variant time = audits.Value(auditRow, QStringLiteral("TIME"));
  const dao::Variant timeEnd = audits.Value(auditRow, QStringLiteral("TIME_END"));
  const std::optional<std::int64_t> number = HandheldAuditNumber(audits.Value(auditRow, QStringLiteral("AUDIT_ID")));
  // A row without a date, a start time or an audit number cannot be keyed or
  // tied to its detail rows, and a value longer than its field cannot be
  // stored: such a row is skipped rather than stopping the building.
  bool storable = !IsBlank(date) && !IsBlank(time) && number.has_value();
  // The audit number is dereferenced only in here, after has_value was checked. A Null end time
  // takes the start time, so an audit begun at 08:30 also ends at 08:30.
  if (storable) {
    audit.auditDate = common::ConvertDateToDbFormat(common::NormalizeKey(date.toString()), QStringLiteral("PALM"));
    audit.startTime = runtime::NormalizeTimeText(common::NormalizeKey(time.toString()));
    audit.endTime = timeEnd.isNull() ? audit.startTime : runtime::NormalizeTimeText(timeEnd.toString());
    audit.auditor = common::NormalizeKey(audits.Text(auditRow, QStringLiteral("EMPLOYEE")));
    audit.handheldNumber = *number;
    const dao::Recordset& main = database::Cursor(database::TblAuditMain);
    storable = audit.startTime.size() <= TextFieldSize(main, "Time") &&
               audit.endTime.size() <= TextFieldSize(main, "Time_End") &&
               audit.auditor.size() <= TextFieldSize(main, "AuditorID") &&
               audit.auditDate.size() <= TextFieldSize(main, "Date");
  }
  if (!storable) {
    Skip(run, audit.roomNumber + QStringLiteral(", Audit data cannot be stored."),
         QStringLiteral("Audit data cannot be stored"));
    return std::nullopt;
  }
  const dao::Variant comment = audits.Value(auditRow, QStringLiteral("COMMENT"));
  audit.comment =
      comment.isNull() ? QStringLiteral(" ") : ControlCharactersAsBlanks(common::NormalizeKey(comment.toString()));

  // An audit of the same room, date and start time is there already.
  dao::Recordset& main = database::Cursor(database::TblAuditMain);
  main.UseIndex(QStringLiteral("PrimaryKey"));
  // The key must be in the same converted forms that WriteAuditMainRow stores, or an audit merged
  // earlier would not be found and could be added again.
  main.Seek(QStringLiteral("="),
            {dao::Variant(audit.roomNumber), dao::Variant(audit.auditDate), dao::Variant(audit.startTime)});
  if (!main.NoMatch()) {
    Skip(run, AuditLine(audit, "), Audit already exists."), QStringLiteral("Audit(s) already exist"));
    return std::nullopt;
  }

  // The room must exist.
  dao::Recordset& rooms = database::Cursor(database::TblRoomInfo);
  rooms.UseIndex(QStringLiteral("PrimaryKey"));
  rooms.Seek(QStringLiteral("="), {dao::Variant(audit.roomNumber)});
  if (rooms.NoMatch()) {
    Skip(run, audit.roomNumber + QStringLiteral(", Room number does not exist."),
         QStringLiteral("Room(s) do not exist"));
    return std::nullopt;
  }

  // The room type the audit is weighted with.
  if (program::FirstAuditSaveMode != program::FlagOff) audit.roomType = ApplyFirstAuditSaveCodes(run, audit);
  // Read from the row the room search stopped on, so nothing in between may move this cursor. It
  // fills in only when the first-audit codes gave no room type.
  if (audit.roomType.isEmpty()) audit.roomType = rooms.Get("Room Type").toString();

  // Accepted: counted and logged before its rows are written.
  ++run.total;
  ++run.building.savedCount;
  SavedAuditsWindow().AddToCount(run.building.resultsRow, PalmSavedAudits::ColSaved, 1);
  SavedAuditsWindow().AppendLog(run.building.resultsRow, AuditLine(audit, "), Saved."));
  return audit;
}

std::int64_t FindFreeAuditId(RetrieveRun& run) { return MergeCache(run).FreeAuditId(); }

// Detail rows left under this number would otherwise count as part of the new audit. A deletion
// that fails is passed over.
void DeleteStaleAuditRows(std::int64_t auditNumber) {
  audits::DeleteAuditDetailRows(auditNumber, audits::SharedAuditDetailCursors(),
                                audits::DetailDeleteFailures::PassOver);
}

void WriteAuditMainRow(RetrieveRun& run, const PendingAudit& audit, const QString& schemeNumber, double score) {
  dao::Recordset& main = database::Cursor(database::TblAuditMain);
  main.AddNew();
  main.Set("Audit_ID", dao::Variant(static_cast<long long>(audit.auditNumber)));
  main.Set("Room Number", dao::Variant(audit.roomNumber));
  main.Set("Date", dao::Variant(audit.auditDate));
  main.Set("Time", dao::Variant(audit.startTime));
  main.Set("Time_End", dao::Variant(audit.endTime));
  main.Set("Scheme Number", dao::Variant(schemeNumber));
  main.Set("AuditorID", dao::Variant(audit.auditor));
  main.Set("Score", dao::Variant(score));
  // Trimmed, cut to 254 characters and closed with one blank: 300 characters become 255, and a
  // comment of blanks becomes a single blank, so the text is never zero-length.
  main.Set("Comment", dao::Variant(runtime::TrimBlanks(audit.comment).left(254) + QLatin1Char(' ')));
  main.Update();
  // Tells the cache that the number is taken, so that FindFreeAuditId does not hand it to the next
  // audit.
  MergeCache(run).AddAuditId(audit.auditNumber);
}

// The number is settled first because the detail rows carry it, and the main row is written last
// because its score needs the totals. An error on the way leaves no main row, so the duplicate
// check does not turn the audit away at another retrieve.
void MergePalmAudit(RetrieveRun& run, int auditRow) {
  if (!TakesPalmAudit(run, auditRow)) return;
  std::optional<PendingAudit> audit = AcceptPalmAudit(run, auditRow);
  if (!audit) return;
  audit->auditNumber = FindFreeAuditId(run);
  DeleteStaleAuditRows(audit->auditNumber);

  // Gathers the totals for the score; paragraphs, prompt comments and readings are stored without
  // it and so add nothing.
  AuditScoring scoring;
  StoreAuditAnswers(run, *audit, scoring);
  StoreQuestionPromptScores(run, *audit, scoring);
  StoreAuditParagraphs(run, *audit);
  StoreAuditPromptComments(run, *audit);
  StoreAuditReadings(run, *audit);
  StoreDirectScores(run, *audit, scoring);

  const bool appa = program::AppaScoring != program::FlagOff;
  // The ceiling is worked out only when the totals call for it; otherwise ComputeAuditScore is
  // given 0.
  const double ceiling = NeedsScoreCeiling(scoring.totals, appa) ? MergeScoreCeiling(run) : 0;
  const double score = ComputeAuditScore(scoring.totals, ceiling, appa);
  WriteAuditMainRow(run, *audit, run.building.schemeNumber, score);
}

}  // namespace handheld
