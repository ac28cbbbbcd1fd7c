#pragma once
// The detail rows of an audit: its answers, paragraphs, prompt comments,
// readings, scores and item comments, which hang on its "Audit_ID".
#include "platform/dao/dao.h"

namespace audits {

// Cursors on the six detail tables of one database: the shared cursors of the
// building database or cursors of another copy of it; all six are needed.
struct AuditDetailCursors {
  dao::Recordset* answer = nullptr;          // "Audits- Answer"
  dao::Recordset* paragraph = nullptr;       // "Audits- Paragraph"
  dao::Recordset* promptComment = nullptr;   // "Audits- Prompt Comment"
  dao::Recordset* reading = nullptr;         // "Audits- Reading"
  dao::Recordset* score = nullptr;           // "Audits- Score"
  dao::Recordset* itemComments = nullptr;    // "Audits- Item Comments"
};

// The six shared cursors of the open building database.
AuditDetailCursors SharedAuditDetailCursors();

// What the deletion does when the database refuses one of its operations.
enum class DetailDeleteFailures {
  Raise,     // the error passes to the caller
  PassOver,  // the failing operation is passed over and the deletion goes on
             // (a refused row stays; a refused seek or move ends that table)
};

// Deletes every row of the audit `auditId` from the six detail tables, each
// found through its index "AuditID" (which stays the cursor's current index).
// Returns the number of rows deleted. With DetailDeleteFailures::Raise errors
// of the database layer pass to the caller, which runs the deletion inside its
// transaction.
long long DeleteAuditDetailRows(long long auditId, const AuditDetailCursors& cursors,
                                DetailDeleteFailures failures = DetailDeleteFailures::Raise);

}  // namespace audits
