/*
 * Writes the two free texts of an audit to the building database. The overall comment is edited in
 * place on a row that must already exist, while a paragraph is replaced by deleting its old row
 * and adding a new one in one transaction. Both cancel a half-made record before they pass a
 * database error on.
 */
#include "audits/audit_texts.h"

#include "database/building_db.h"
#include "database/one_transaction.h"
#include "platform/dao/dao.h"
#include "platform/runtime/text.h"

namespace audits {

namespace {

// Runs while another dao::Error is being handled, so an error of the cancel itself is swallowed;
// otherwise it would take the place of the one rethrown.
void CancelPending(dao::Recordset& rs) {
  try {
    if (rs.EditMode()) rs.CancelUpdate();
  } catch (const dao::Error&) {
    // Nothing was pending any more.
  }
}

}  // namespace

QString TrimSpaces(const QString& text) { return runtime::TrimBlanks(text); }

QString StoredOverallComment(const QString& boxText) {
  const QString comment = TrimSpaces(boxText.toUpper());
  // "  ok " is stored as "OK", and a box of three spaces as one space.
  return comment.isEmpty() ? QStringLiteral(" ") : comment;
}

bool StoreOverallComment(long long auditId, const QString& boxText) {
  dao::Recordset& rs = database::Cursor(database::TblAuditMain);
  rs.UseIndex(QStringLiteral("AuditID"));
  rs.Seek(QStringLiteral("="), {dao::Variant(auditId)});
  if (rs.NoMatch()) return false;
  rs.Edit();
  try {
    rs.Set("Comment", dao::Variant(StoredOverallComment(boxText)));
    rs.Update();
  } catch (const dao::Error&) {
    CancelPending(rs);
    throw;
  }
  return true;
}

void StoreParagraph(long long auditId, const QString& prompt, const QString& boxText) {
  database::RunInOneTransaction([&] {
    dao::Recordset& rs = database::Cursor(database::TblAuditsParagraph);
    rs.UseIndex(QStringLiteral("PrimaryKey"));
    const dao::Variant audit(auditId);
    rs.Seek(QStringLiteral("="), {audit, dao::Variant(prompt)});
    // The row found is compared with the key once more before it is deleted. The prompt comparison
    // is case-sensitive, so a row whose prompt differs only in case is kept.
    if (!rs.NoMatch() && rs.Get("Audit_ID") == audit && rs.Get("Prompt").toString() == prompt) rs.Delete();
    const QString paragraph = TrimSpaces(boxText);
    // This leaves only the lambda, after the deletion: a blank box removes the paragraph and adds
    // no row.
    if (paragraph.isEmpty()) return;
    rs.AddNew();
    try {
      rs.Set("Audit_ID", audit);
      rs.Set("Prompt", dao::Variant(prompt));
      rs.Set("Paragraph", dao::Variant(paragraph));
      rs.Update();
    } catch (const dao::Error&) {
      CancelPending(rs);
      throw;
    }
  });
}

}  // namespace audits
