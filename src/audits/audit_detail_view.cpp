#include "audits/audit_detail_view.h"

#include "common/shared_helpers.h"
#include "database/building_db.h"
#include "platform/dao/dao.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"

namespace audits {

namespace {

// Positions of the fields read by position.
constexpr int kRoomName = 1;       // "Room Info"
constexpr int kRoomType = 2;       // "Room Info"
constexpr int kPromptDescription = 1;  // "Prompts"
constexpr int kPromptType = 2;         // "Prompts"

const QString& Equals() {
  static const QString eq = QStringLiteral("=");
  return eq;
}

// Seeks `keys` on the cursor's index `index` and answers whether a row was found.
bool Found(dao::Recordset& rs, const QString& index, const dao::Variants& keys) {
  rs.UseIndex(index);
  rs.Seek(Equals(), keys);
  return !rs.NoMatch();
}

// Whether an unscored prompt carries a comment of a category other than
// "PRMPT" in this audit; a comment without a category does not count.
bool HasOtherComment(const dao::Variant& auditId, const QString& prompt) {
  dao::Recordset& comments = database::Cursor(database::TblAuditsPromptComment);
  if (!Found(comments, QStringLiteral("AuditIDPrompt"), {auditId, dao::Variant(prompt)})) return false;
  while (!comments.IsEOF()) {
    if (!(comments.Get("Audit_ID") == auditId) || comments.Get("Prompt").toString() != prompt) break;
    const QString category = comments.Get("Category").toString();
    if (!category.isEmpty() && category != QLatin1String("PRMPT")) return true;
    comments.MoveNext();
  }
  return false;
}

// The whole-number score text of the current "Audits- Score" row.
QString ScoreText() {
  return LocaleNumberText(runtime::FormatNumber(database::TblAuditsScore->Get("Score").toDouble(), QStringLiteral("0")));
}

// A prompt of the audit's scheme as a row, or nothing when it is not listed.
std::optional<PromptListRow> PromptRow(const AuditDetailQuery& query, const dao::Variant& auditId,
                                       const QString& prompt, const dao::Variant& schemeWeight) {
  dao::Recordset& prompts = database::Cursor(database::TblPrompts);
  if (!Found(prompts, QStringLiteral("PrimaryKey"), {dao::Variant(prompt)})) return std::nullopt;

  PromptListRow row;
  row.prompt = prompts.Get(0).toString();
  row.description = prompts.Get(kPromptDescription).toString();
  row.type = prompts.Get(kPromptType).toString();
  row.weight = QStringLiteral("-");
  row.score = QStringLiteral("-");
  RowColour base = RowColour::DarkGrey;
  bool listed = query.showAllPrompts;

  const QString weight = schemeWeight.isNull() ? QString() : LocaleNumberText(runtime::NumberText(schemeWeight.toDouble()));
  const dao::Variants key{auditId, dao::Variant(prompt)};
  // Types are compared exactly: "s" is no score prompt.
  if (row.type == QLatin1String("S")) {
    row.weight = weight;
    if (Found(database::Cursor(database::TblAuditsScore), QStringLiteral("PrimaryKey"), key)) {
      row.score = ScoreText();
      base = RowColour::Black;
      listed = listed || ReadLocaleNumber(row.score) > 0;
    } else {
      row.score = QStringLiteral("0");
      listed = listed || HasOtherComment(auditId, prompt);
    }
  } else if (row.type == QLatin1String("Q")) {
    if (Found(database::Cursor(database::TblAuditsAnswer), QStringLiteral("AuditIDPrompt"), key)) {
      base = RowColour::Black;
      listed = true;
      if (Found(database::Cursor(database::TblAuditsScore), QStringLiteral("PrimaryKey"), key)) {
        row.weight = weight;
        row.score = ScoreText();
      }
    }
  } else if (row.type == QLatin1String("R")) {
    if (Found(database::Cursor(database::TblAuditsReading), QStringLiteral("PrimaryKey"), key)) {
      base = RowColour::Black;
      listed = true;
    }
  } else if (row.type == QLatin1String("P")) {
    if (Found(database::Cursor(database::TblAuditsParagraph), QStringLiteral("PrimaryKey"), key)) {
      base = RowColour::Black;
      listed = true;
    }
  }
  if (!listed) return std::nullopt;
  row.colour = PromptScoreFails(row.score, runtime::LeadingNumber(query.acceptableText), query.appaScale) ? RowColour::Red : base;
  return row;
}

}  // namespace

bool PromptScoreFails(const QString& scoreText, double acceptableScore, bool appaScale) {
  const double score = ReadLocaleNumber(scoreText);
  if (score <= 0) return false;
  return appaScale ? score > acceptableScore : score < acceptableScore;
}

AuditDetail ReadAuditDetail(const AuditDetailQuery& query) {
  AuditDetail detail;
  dao::Recordset& audit = database::Cursor(database::TblAuditMain);
  if (!Found(audit, QStringLiteral("PrimaryKey"),
             {dao::Variant(query.roomNumber), dao::Variant(query.date), dao::Variant(query.time)}))
    return detail;
  // The seek ignores letter case; the row shown must be the listed one
  // exactly, or the page would show and edit another audit than it names.
  if (audit.Get("Room Number").toString() != query.roomNumber || audit.Get("Date").toString() != query.date ||
      audit.Get("Time").toString() != query.time)
    return detail;
  const dao::Variant auditId = audit.Get("Audit_ID");
  detail.found = true;
  detail.auditId = auditId.toString();
  const QString roomNumber = audit.Get("Room Number").toString();
  const QString scheme = audit.Get("Scheme Number").toString();
  const QString auditor = audit.Get("AuditorID").toString();
  detail.comment = runtime::TrimBlanks(audit.Get("Comment").toString());

  // Without its room there is no room type to choose the scheme's prompts by.
  dao::Recordset& rooms = database::Cursor(database::TblRoomInfo);
  if (Found(rooms, QStringLiteral("PrimaryKey"), {dao::Variant(roomNumber)})) {
    const QString roomType = rooms.Get(kRoomType).toString();
    dao::Recordset& schemePrompts = database::Cursor(database::TblSchemePrompts);
    if (Found(schemePrompts, QStringLiteral("SchemeType"), {dao::Variant(scheme), dao::Variant(roomType)})) {
      while (!schemePrompts.IsEOF()) {
        if (schemePrompts.Get("Scheme Number").toString() != scheme ||
            schemePrompts.Get("Room Type").toString() != roomType)
          break;
        const QString prompt = schemePrompts.Get("Prompt").toString();
        const dao::Variant weight = schemePrompts.Get("Weight");
        if (auto row = PromptRow(query, auditId, prompt, weight)) detail.prompts.push_back(std::move(*row));
        // The prompt's own seeks leave the scheme cursor where it stood.
        schemePrompts.MoveNext();
      }
    }
  }

  if (Found(rooms, QStringLiteral("PrimaryKey"), {dao::Variant(query.roomNumber)}))
    detail.caption = query.roomNumber + QStringLiteral(" ") + rooms.Get(kRoomName).toString() + QStringLiteral(" (") +
                     auditor + QStringLiteral(")");
  return detail;
}

}  // namespace audits
