#pragma once
// What the Audit Detail page shows of one audit, read apart from the page:
// the audit's number, the rows of the prompt list with their weight, score
// and colour, the overall comment and the caption line. Reading never writes
// to the database; it works on the shared table cursors with keyed seeks.
#include <QString>

#include <optional>
#include <vector>

#include "audits/audit_list.h"

namespace audits {

// One row of the prompt list.
struct PromptListRow {
  QString prompt;       // the five-digit code
  QString description;  // "Description" of the prompt; empty when Null
  QString weight;       // the scheme's "Weight", or "-"
  QString score;        // the whole-number score, "0" or "-"
  QString type;         // "Type" of the prompt, as stored
  RowColour colour = RowColour::DarkGrey;
};

// The audit a list row names and how to show it.
struct AuditDetailQuery {
  QString roomNumber;  // the list row's key, exactly as listed
  QString date;
  QString time;
  bool showAllPrompts = false;  // "Show all prompts" rather than "Inspected prompts only"
  QString acceptableText;       // the Setup page's "Acceptable Score", read as a number
  bool appaScale = false;
};

struct AuditDetail {
  // The audit was found and its key equals the list row's exactly. Without
  // it nothing below is to be shown and the page keeps its caption and
  // overall comment.
  bool found = false;
  // The audit's "Audit_ID" as text; empty unless found, so that the page's
  // edits never address an audit other than the one it shows.
  QString auditId;
  std::vector<PromptListRow> prompts;
  QString comment;  // "Comment" without blanks at either end; empty when Null
  // The caption "<room> <room name> (<auditor>)"; none when the list row's
  // room has no "Room Info" row, and the caption keeps what it showed.
  std::optional<QString> caption;
};

// Reads the audit of a list row. Database failures are thrown (dao::Error).
AuditDetail ReadAuditDetail(const AuditDetailQuery& query);

// Whether a prompt row's score text fails: above 0 and below the acceptable
// score, or above it on the APPA scale.
bool PromptScoreFails(const QString& scoreText, double acceptableScore, bool appaScale);

}  // namespace audits
