#pragma once
// An accepted handheld audit's answers and prompt scores, and its overall
// score: the answers of question prompts are stored and their points summed per
// prompt, each question prompt's points become its score, the handheld's direct
// scores are stored, and the weighted average of the prompts the scheme weights
// for the room's type becomes the audit's score.
#include <QSet>
#include <QString>

#include <cstdint>
#include <vector>

namespace handheld {

struct PendingAudit;
struct RetrieveRun;

// The points of one question prompt of the audit.
struct QuestionPromptTotal {
  QString prompt;           // PROMPT of its first counting answer
  std::int64_t points = 0;  // sum of the points of its counting answers
  std::int64_t weight = 0;  // its "Weight" in "Scheme Prompts"
  std::int64_t count = 0;   // counting answers
};

// The audit's weighted prompt scores so far.
struct AuditScoreTotals {
  std::int64_t weightedSum = 0;  // score times weight, over the weighted prompts
  std::int64_t weights = 0;      // sum of the weights
};

// The working data of one audit's scores, empty at its start.
struct AuditScoring {
  std::vector<QuestionPromptTotal> questionPrompts;  // in the order of their first counting answers
  AuditScoreTotals totals;
  // The prompts (folded keys) that have a score row of this audit: a later
  // score for one of them is passed over, as the table holds one per prompt.
  QSet<QString> scoredPrompts;
};

// The audit's answers (KX_AUANS) into "Audits- Answer": an answer to a
// question that is missing or not active, or whose ANSWER is 2 or more, is
// passed over. Answers to questions worth points ("Score_YES" above 0) add
// "Score_YES" (ANSWER 1) or "Score_NO" (any other ANSWER below 2) to their
// prompt's total when the scheme weights the prompt for the room's type.
void StoreAuditAnswers(RetrieveRun& run, const PendingAudit& audit, AuditScoring& scoring);

// Each question prompt with points above 0: its score, the points over the
// counting answers as a whole number (halves to even), goes into "Audits-
// Score" and is weighted.
void StoreQuestionPromptScores(RetrieveRun& run, const PendingAudit& audit, AuditScoring& scoring);

// The audit's scores above 0 (KX_AUSCRE) into "Audits- Score", weighted when
// the scheme weights their prompt for the room's type. In first-audit-save mode
// the prompts "00001" to "00003" (codes reading 3 or less) are left out.
void StoreDirectScores(RetrieveRun& run, const PendingAudit& audit, AuditScoring& scoring);

// The overall score: the weighted average rounded to two decimals (halves away
// from zero), as a percentage of `ceiling` rounded the same way unless `appa`;
// the weighted sum itself (0) when no prompt was weighted.
double ComputeAuditScore(const AuditScoreTotals& totals, double ceiling, bool appa);

// Whether the overall score of these totals is a percentage of the ceiling.
bool NeedsScoreCeiling(const AuditScoreTotals& totals, bool appa);

// The ceiling the building's percentages are taken of: the handheld's CEILING
// when it is above 0, else the building's own "QC Ceiling". Throws
// MergeFailure when neither is above 0.
double MergeScoreCeiling(RetrieveRun& run);

}  // namespace handheld
