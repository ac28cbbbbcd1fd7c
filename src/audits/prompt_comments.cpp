/*
 * Reads, adds and removes the coded comments on an audit's prompt through shared table cursors.
 * Adding and removing both go through DeleteFirst, which seeks the first row of the audit and
 * prompt and walks on from there, inside a transaction opened by its caller. Because the cursors
 * are shared, their index and position may be anything on entry, so the index is set before a seek
 * and no position is kept between calls.
 */
#include "audits/prompt_comments.h"

#include "audits/audit_detail_view.h"
#include "database/building_db.h"
#include "database/one_transaction.h"

namespace audits {

namespace {

const QString kEquals = QStringLiteral("=");

// Deletes the first row of the audit's prompt whose comment is `code` and
// whose category reads `category` (Null reads as the empty text).
bool DeleteFirst(long long auditId, const QString& prompt, const QString& code, const QString& category) {
  dao::Recordset& rs = database::Cursor(database::TblAuditsPromptComment);
  rs.UseIndex(QStringLiteral("AuditIDPrompt"));
  const dao::Variant audit(auditId);
  rs.Seek(kEquals, {audit, dao::Variant(prompt)});
  if (rs.NoMatch()) return false;
  while (!rs.IsEOF()) {
    // The seek only finds the starting row. MoveNext would carry on into other audits and prompts,
    // so the walk has to stop itself where the keys change.
    if (!(rs.Get("Audit_ID") == audit) || rs.Get("Prompt").toString() != prompt) break;
    if (rs.Get("Prompt Comment").toString() == code && rs.Get("Category").toString() == category) {
      rs.Delete();
      return true;
    }
    rs.MoveNext();
  }
  return false;
}

}  // namespace

QString CategoryPickerQuery() {
  return QStringLiteral(
      "SELECT DISTINCTROW [Category],[Description] FROM [Comments- Category- Describe] GROUP BY "
      "[Category],[Description]");
}

QString CommentPickerQuery() {
  return QStringLiteral(
      "SELECT DISTINCTROW [Comments].[Comment Code], [Comments].[DC Description] FROM [Comments] INNER JOIN "
      "[Comments- Category] ON [Comments].[Comment Code] = [Comments- Category].[Comment Code] WHERE "
      "[Comments- Category].[Category] = ?");
}

std::optional<QString> OnlyCommentCategory() {
  try {
    dao::Recordset& rs = database::Cursor(database::TblCommentsCategoryDescribe);
    rs.UseIndex(QStringLiteral("PrimaryKey"));
    try {
      // This also places the shared cursor on the row that is read below when the count is 1.
      rs.MoveFirst();
    } catch (const dao::Error&) {
      // An empty table has no first row; the count below says so.
    }
    if (rs.RecordCount() != 1) return std::nullopt;
    return rs.Get("Category").toString();
  } catch (const dao::Error&) {
    return std::nullopt;
  }
}

bool MayAddPromptComment(const QString& category, const QString& scoreText, double acceptableScore, bool appaScale) {
  if (category != kPromptCommentCategory) return true;
  // Only this category depends on the score; for another one the score text is not looked at.
  return PromptScoreFails(scoreText, acceptableScore, appaScale);
}

std::optional<CatalogueComment> FindCatalogueComment(const QString& code) {
  dao::Recordset& rs = database::Cursor(database::TblComments);
  rs.UseIndex(QStringLiteral("PrimaryKey"));
  rs.Seek(kEquals, {dao::Variant(code)});
  if (rs.NoMatch()) return std::nullopt;
  // The code comes from the row and not from the argument, so the caller gets the stored spelling.
  return CatalogueComment{rs.Get("Comment Code").toString(), rs.Get("DC Description").toString()};
}

void ReplacePromptComment(long long auditId, const QString& prompt, const QString& code, const QString& category) {
  database::RunInOneTransaction([&] {
    // A prompt never holds one comment twice in one category.
    DeleteFirst(auditId, prompt, code, category);
    dao::Recordset& rs = database::Cursor(database::TblAuditsPromptComment);
    rs.AddNew();
    try {
      rs.Set("Audit_ID", dao::Variant(auditId));
      rs.Set("Prompt", dao::Variant(prompt));
      rs.Set("Prompt Comment", dao::Variant(code));
      rs.Set("Category", dao::Variant(category));
      rs.Update();
    } catch (const dao::Error&) {
      // The half-filled row must be dropped before the error goes on, or the shared cursor would
      // stay in edit mode for its next user. A failure of the cancel is swallowed here so that the
      // bare throw below passes on the first error.
      try {
        if (rs.EditMode()) rs.CancelUpdate();
      } catch (const dao::Error&) {
        // Nothing was pending any more.
      }
      throw;
    }
  });
}

bool DeletePromptComment(long long auditId, const QString& prompt, const QString& code, const QString& category) {
  bool deleted = false;
  // The answer leaves the lambda through the captured variable, which stays false when no row
  // matches.
  database::RunInOneTransaction([&] { deleted = DeleteFirst(auditId, prompt, code, category); });
  return deleted;
}

}  // namespace audits
