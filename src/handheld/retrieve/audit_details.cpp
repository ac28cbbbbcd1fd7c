#include "handheld/retrieve/audit_details.h"

#include <QSet>
#include <QString>

#include "common/shared_helpers.h"
#include "database/building_db.h"
#include "handheld/handheld_rows.h"
#include "handheld/retrieve/audit_acceptance.h"
#include "handheld/retrieve/first_audit_save.h"
#include "handheld/retrieve/merge_cache.h"
#include "handheld/retrieve/retrieve_run.h"
#include "platform/runtime/text.h"
#include "program/main_state.h"

namespace handheld {

namespace {

// A handheld text that is missing: Null, or blanks only.
bool IsBlankText(const dao::Variant& value) {
  return value.isNull() || runtime::TrimBlanks(value.toString()).isEmpty();
}

// Adds a row of (Audit_ID, Prompt, `field`) to a table keyed by audit and
// prompt, unless the audit has a row of that prompt already (`written`). A row
// left out for a value its field cannot hold does not take the prompt's place.
void AddKeyedRow(RetrieveRun& run, dao::Recordset& table, const PendingAudit& audit, const dao::Variant& prompt,
                 const char* field, const dao::Variant& value, QSet<QString>& written) {
  const QString key = FoldedKey(prompt.toString());
  if (!prompt.isNull() && written.contains(key)) return;
  if (AddAuditDetailRow(run, audit, table, prompt, {{field, value}})) written.insert(key);
}

const dao::FieldDef* FieldOf(const dao::Recordset& table, const char* field) {
  const dao::TableDef& def = table.Definition();
  const int i = def.fieldIndex(QString::fromLatin1(field));
  return i < 0 ? nullptr : &def.fields[static_cast<size_t>(i)];
}

// An empty text goes into a field that takes no empty text as Null, the
// field's own "nothing", rather than refusing the row and with it the
// building.
dao::Variant AsFieldTakesIt(const dao::Recordset& table, const char* field, const dao::Variant& value) {
  if (value.kind() != dao::Variant::Kind::Text || !value.toString().isEmpty()) return value;
  const dao::FieldDef* f = FieldOf(table, field);
  return f && !f->allowZeroLength ? dao::Variant() : value;
}

// A reading left blank on the handheld (an empty text or blanks) is stored
// as no reading, as a missing one is: the number field takes no text.
dao::Variant BlankAsNull(const dao::Variant& value) {
  return value.kind() == dao::Variant::Kind::Text && value.toString().trimmed().isEmpty() ? dao::Variant() : value;
}

}  // namespace

void StoreAuditParagraphs(RetrieveRun& run, const PendingAudit& audit) {
  const HandheldRows& paragraphs = run.Table(RetrieveParagraphs);
  QSet<QString> written;
  for (int row : DetailRowsOf(run, audit.handheldNumber).paragraphs) {
    const dao::Variant paragraph = paragraphs.Value(row, QStringLiteral("PARAGRAPH"));
    if (IsBlankText(paragraph)) continue;
    AddKeyedRow(run, database::Cursor(database::TblAuditsParagraph), audit, paragraphs.Value(row, QStringLiteral("PROMPT")), "Paragraph",
                paragraph, written);
  }
}

void StoreAuditPromptComments(RetrieveRun& run, const PendingAudit& audit) {
  const HandheldRows& comments = run.Table(RetrievePromptComments);
  const HandheldRows& scores = run.Table(RetrieveScores);
  const AuditDetailRows& rows = DetailRowsOf(run, audit.handheldNumber);
  const bool appa = program::AppaScoring != program::FlagOff;
  const bool roomCodes = program::FirstAuditSaveMode != program::FlagOff;
  dao::Recordset& stored = database::Cursor(database::TblAuditsPromptComment);
  const int commentSize = TextFieldSize(stored, "Prompt Comment");

  for (int row : rows.promptComments) {
    const dao::Variant comment = comments.Value(row, QStringLiteral("PCOMMENT"));
    if (IsBlankText(comment)) continue;
    const dao::Variant prompt = comments.Value(row, QStringLiteral("PROMPT"));
    const dao::Variant category = comments.Value(row, QStringLiteral("CATEGORY"));
    const bool promptComment = !category.isNull() && category.toString() == QLatin1String("PRMPT");
    if (promptComment) {
      // The handheld's first score of the prompt decides.
      const auto first = prompt.isNull() ? rows.firstScoreRow.constEnd() : rows.firstScoreRow.constFind(prompt.toString());
      if (first == rows.firstScoreRow.constEnd()) continue;
      const double score = scores.Number(*first, QStringLiteral("SCORE"));
      const double acceptable = MergeCache(run).AcceptableScore();
      if (appa ? !(score >= acceptable) : !(score <= acceptable)) continue;
      if (roomCodes && IsRoomCodePrompt(prompt.toString())) continue;
    } else if (roomCodes && IsRoomCodePrompt(prompt.toString()) && commentSize > 0 &&
               comment.toString().size() > commentSize) {
      // A room name or first sort field written as the comment of its prompt:
      // the room's row has taken it, and the comment field cannot hold it.
      continue;
    }
    AddAuditDetailRow(run, audit, stored, prompt,
                      {{"Prompt Comment", comment}, {"Category", AsFieldTakesIt(stored, "Category", category)}});
  }
}

void StoreAuditReadings(RetrieveRun& run, const PendingAudit& audit) {
  const HandheldRows& readings = run.Table(RetrieveReadings);
  QSet<QString> written;
  for (int row : DetailRowsOf(run, audit.handheldNumber).readings) {
    AddKeyedRow(run, database::Cursor(database::TblAuditsReading), audit, readings.Value(row, QStringLiteral("PROMPT")), "Reading",
                BlankAsNull(readings.Value(row, QStringLiteral("READING"))), written);
  }
}

}  // namespace handheld
