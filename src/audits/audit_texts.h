#pragma once
// The two free texts of an audit that the Audit Detail page edits: the overall
// comment in "Audit Main" and the answer of a paragraph prompt in
// "Audits- Paragraph".
#include <QString>

namespace audits {

// The text without leading and trailing spaces; tabs and line breaks stay.
QString TrimSpaces(const QString& text);

// The overall comment as stored: upper-cased, without leading and trailing
// spaces, and a single space when that leaves nothing.
QString StoredOverallComment(const QString& boxText);

// Writes the overall comment of the audit `auditId`. Answers false when the
// audit has no row; a refusal of the database is thrown (dao::Error) and
// leaves the stored comment as it was.
bool StoreOverallComment(long long auditId, const QString& boxText);

// Replaces the paragraph of the audit's prompt in one transaction: the old
// row goes, and a box that holds more than spaces is added without its
// leading and trailing spaces. A refusal is thrown and changes nothing.
void StoreParagraph(long long auditId, const QString& prompt, const QString& boxText);

}  // namespace audits
