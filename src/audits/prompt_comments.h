#pragma once
// The comments of one prompt of an audit in "Audits- Prompt Comment", apart
// from the page: the pickers' queries, the rule for prompt comments, and the
// add and remove of one row. The changes work on the shared table cursors.
#include <QString>

#include <optional>

#include "platform/dao/dao.h"

namespace audits {

// The category of a prompt comment: one that may only go on a failing prompt.
inline const QString kPromptCommentCategory = QStringLiteral("PRMPT");

// The lookup query of the comment categories.
QString CategoryPickerQuery();
// The lookup query of the comments of one category; the category is its one
// parameter, never part of the text.
QString CommentPickerQuery();

// The only category when "Comments- Category- Describe" holds exactly one row;
// nothing otherwise. A failing read counts as none.
std::optional<QString> OnlyCommentCategory();

// A comment of `category` may go on a prompt whose "Score" cell reads
// `scoreText`: always, unless the category is "PRMPT", which needs a failing
// score (above 0 and below the acceptable score, or above it on the APPA
// scale).
bool MayAddPromptComment(const QString& category, const QString& scoreText, double acceptableScore, bool appaScale);

// A comment of the catalogue.
struct CatalogueComment {
  QString code;         // "Comment Code" as stored
  QString description;  // "DC Description"
};
// Seeks the code in "Comments"; nothing when it is not there. Failures of the
// database are thrown.
std::optional<CatalogueComment> FindCatalogueComment(const QString& code);

// In one transaction: deletes the first row of the audit's prompt that holds
// the comment `code` under `category`, then adds the row (audit, prompt, code,
// category). When the database refuses either step nothing is changed and
// the failure is thrown (dao::Error).
void ReplacePromptComment(long long auditId, const QString& prompt, const QString& code, const QString& category);

// In one transaction: deletes the first row of the audit's prompt that holds
// the comment `code` under `category` (an empty category matches a Null or
// empty one). Answers whether a row was deleted; a refusal is thrown.
bool DeletePromptComment(long long auditId, const QString& prompt, const QString& code, const QString& category);

}  // namespace audits
