/*
 * Removes the rows that hang on one audit from six detail tables and counts them. The caller
 * passes a set of cursors, either the shared ones gathered here or its own, and each table in turn
 * is sought by audit number and walked until the number changes. The failure mode picks between
 * two versions of that walk.
 */
#include "audits/audit_detail_rows.h"

#include "database/building_db.h"

namespace audits {

AuditDetailCursors SharedAuditDetailCursors() {
  AuditDetailCursors c;
  // The struct only borrows these pointers; the database globals keep ownership.
  c.answer = database::TblAuditsAnswer.get();
  c.paragraph = database::TblAuditsParagraph.get();
  c.promptComment = database::TblAuditsPromptComment.get();
  c.reading = database::TblAuditsReading.get();
  c.score = database::TblAuditsScore.get();
  c.itemComments = database::TblAuditsItemComments.get();
  return c;
}

namespace {

long long DeleteFrom(dao::Recordset& table, long long auditId) {
  static const QString kIndex = QStringLiteral("AuditID");
  static const QString kEquals = QStringLiteral("=");
  table.UseIndex(kIndex);
  table.Seek(kEquals, {auditId});
  long long deleted = 0;
  // Index order keeps an audit's rows adjacent, so the first other number ends the walk; an audit
  // without rows gives 0.
  while (table.HasCurrent() && table.Get("Audit_ID").toLong() == auditId) {
    table.Delete();
    ++deleted;
    table.MoveNext();
  }
  return deleted;
}

// The same walk with every failing operation passed over: a row that cannot
// be deleted is stepped past; a seek, read or move that fails ends the table.
long long DeleteFromPassingOver(dao::Recordset& table, long long auditId) {
  static const QString kIndex = QStringLiteral("AuditID");
  static const QString kEquals = QStringLiteral("=");
  long long deleted = 0;
  try {
    table.UseIndex(kIndex);
    table.Seek(kEquals, {auditId});
    while (table.HasCurrent() && table.Get("Audit_ID").toLong() == auditId) {
      try {
        table.Delete();
        // Reached only when Delete succeeds, so three rows with one refused count as 2.
        ++deleted;
      } catch (const dao::Error&) {
      }
      table.MoveNext();
    }
  } catch (const dao::Error&) {
  }
  return deleted;
}

}  // namespace

long long DeleteAuditDetailRows(long long auditId, const AuditDetailCursors& cursors,
                                DetailDeleteFailures failures) {
  long long deleted = 0;
  // Every pointer is dereferenced, so none may be null.
  for (dao::Recordset* table : {cursors.answer, cursors.paragraph, cursors.promptComment, cursors.reading,
                                cursors.score, cursors.itemComments}) {
    // Under Raise, an error leaves the later tables untouched and the count is lost.
    deleted += failures == DetailDeleteFailures::PassOver ? DeleteFromPassingOver(*table, auditId)
                                                          : DeleteFrom(*table, auditId);
  }
  return deleted;
}

}  // namespace audits
