#pragma once
// The correction of one score prompt of an audit on the Audit Detail page,
// and the recalculation of the corrected audits that the main window runs
// later (at a tab click, at the unload, before a database is switched).
#include <QString>

#include <optional>

namespace mainwindow {
class Audit_Main;
}

namespace audits {

// The highest score the "Other" entry accepts.
inline constexpr double kHighestEnteredScore = 99999;

// The item of the score pop-up that carries the check mark for a "Score" cell
// reading `scoreText`: its number rounded to the nearest whole number, halves
// to the even neighbour; -1 when that is not one of 0 to 9.
int CheckedScoreItem(const QString& scoreText);

// Reads an "Other" entry: blanks around it are ignored, then digits with at
// most one decimal point ("." or the user's decimal separator) and an
// optional leading sign. A number from 0 to 99999 answers its rounded plain
// decimal text (halves to the even neighbour); anything else answers nothing.
std::optional<QString> ReadEnteredScore(const QString& entry);

// Stores `newScore` for the audit's prompt in one transaction: the score row
// is replaced (a score of 0 leaves none) and, when the new score no longer
// fails against `acceptableScore` (0, or passing on the scale in use), the
// prompt's "PRMPT" comments are deleted. When the database refuses any step
// nothing is changed and the failure is thrown (dao::Error).
void StorePromptScore(long long auditId, const QString& prompt, int newScore, double acceptableScore,
                      bool appaScale);

// Recalculates the audits in the Audit Detail page's ScoresEditedAudits on
// the building database, writes the room name line and runs the last search
// of the Audits page again; each step ignores its failure. When the
// recalculation succeeded it empties ScoresEditedAudits and answers true; when
// it failed (it has said so, "CANNOT RECALCULATE") the audits stay in the
// list, still to be rescored, and the answer is false.
bool ApplyPendingScoreEdits(mainwindow::Audit_Main& form);

}  // namespace audits
