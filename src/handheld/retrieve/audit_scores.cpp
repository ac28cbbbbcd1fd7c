#include "handheld/retrieve/audit_scores.h"

#include <QHash>

#include <cmath>

#include "database/building_db.h"
#include "handheld/retrieve/audit_acceptance.h"
#include "handheld/retrieve/first_audit_save.h"
#include "handheld/retrieve/merge_cache.h"
#include "handheld/retrieve/retrieve_run.h"
#include "platform/runtime/numbers.h"
#include "program/main_state.h"

namespace handheld {

namespace {

// A number as a whole number, halves to the even neighbour, in 64 bits. A
// value no field of the building can hold stops the building's merge.
std::int64_t Whole(double value) {
  const double rounded = runtime::RoundHalfEven(value);
  if (!std::isfinite(rounded) || std::fabs(rounded) >= 9.0e18) {
    throw MergeFailure(QStringLiteral("a score or weight is too large to store."));
  }
  return static_cast<std::int64_t>(rounded);
}

// A text that does not begin with a number: after the blanks that the number
// rule passes over and an optional sign, neither a digit nor a point and a
// digit. The rule reads it as 0, yet it is no score of 0 but a value that
// the score field cannot hold. A text of blanks only is a score left blank,
// passed over as a missing one is.
bool HoldsNoNumber(const dao::Variant& value) {
  if (value.kind() != dao::Variant::Kind::Text) return false;
  QString text = value.toString();
  text.remove(QLatin1Char(' '));
  text.remove(QLatin1Char('\t'));
  text.remove(QLatin1Char('\n'));
  if (text.isEmpty()) return false;
  qsizetype i = 0;
  if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
  if (i < text.size() && text[i] == QLatin1Char('.')) ++i;
  return !(i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'));
}

bool AddScoreRow(RetrieveRun& run, const PendingAudit& audit, const dao::Variant& prompt, const dao::Variant& score) {
  return AddAuditDetailRow(run, audit, database::Cursor(database::TblAuditsScore), prompt, {{"Score", score}});
}

}  // namespace

void StoreAuditAnswers(RetrieveRun& run, const PendingAudit& audit, AuditScoring& scoring) {
  const HandheldRows& answers = run.Table(RetrieveAnswers);
  BuildingMergeCache& cache = MergeCache(run);
  dao::Recordset& stored = database::Cursor(database::TblAuditsAnswer);
  const QString promptColumn = QStringLiteral("PROMPT");
  const QString sequenceColumn = QStringLiteral("SEQNUM");
  const QString answerColumn = QStringLiteral("ANSWER");
  // The entry of each prompt in the list, by its exact code.
  QHash<QString, std::size_t> entryOf;

  for (int row : DetailRowsOf(run, audit.handheldNumber).answers) {
    const dao::Variant prompt = answers.Value(row, promptColumn);
    const dao::Variant sequence = answers.Value(row, sequenceColumn);
    const MergeQuestion* question = cache.Question(prompt, sequence);
    if (!question || !question->active) continue;
    const double answer = answers.Number(row, answerColumn);
    if (answer >= 2) continue;

    if (!AddAuditDetailRow(run, audit, stored, prompt, {{"Answer", dao::Variant(answer == 1)}, {"Sequence", sequence}})) {
      continue;
    }

    if (question->scoreYes <= 0) continue;
    const std::int64_t points = Whole(answer == 1 ? question->scoreYes : question->scoreNo);
    const QString code = prompt.toString();
    const auto found = entryOf.constFind(code);
    if (found != entryOf.constEnd()) {
      QuestionPromptTotal& entry = scoring.questionPrompts[*found];
      entry.points += points;
      ++entry.count;
      continue;
    }
    const std::optional<dao::Variant> weight = cache.Weight(run.building.schemeNumber, audit.roomType, prompt);
    if (!weight) continue;
    entryOf.insert(code, scoring.questionPrompts.size());
    scoring.questionPrompts.push_back({code, points, Whole(weight->toDouble()), 1});
  }
}

void StoreQuestionPromptScores(RetrieveRun& run, const PendingAudit& audit, AuditScoring& scoring) {
  for (const QuestionPromptTotal& entry : scoring.questionPrompts) {
    if (entry.points <= 0) continue;
    const QString key = FoldedKey(entry.prompt);
    if (scoring.scoredPrompts.contains(key)) continue;
    const std::int64_t score = Whole(static_cast<double>(entry.points) / static_cast<double>(entry.count));
    if (!AddScoreRow(run, audit, dao::Variant(entry.prompt), dao::Variant(static_cast<long long>(score)))) continue;
    scoring.totals.weights += entry.weight;
    scoring.totals.weightedSum += score * entry.weight;
    scoring.scoredPrompts.insert(key);
  }
}

void StoreDirectScores(RetrieveRun& run, const PendingAudit& audit, AuditScoring& scoring) {
  const HandheldRows& scores = run.Table(RetrieveScores);
  BuildingMergeCache& cache = MergeCache(run);
  const bool roomCodes = program::FirstAuditSaveMode != program::FlagOff;
  const QString promptColumn = QStringLiteral("PROMPT");
  const QString scoreColumn = QStringLiteral("SCORE");

  for (int row : DetailRowsOf(run, audit.handheldNumber).scores) {
    const dao::Variant score = scores.Value(row, scoreColumn);
    const double value = HandheldNumber(score);
    const dao::Variant prompt = scores.Value(row, promptColumn);
    if (roomCodes && IsRoomCodePrompt(prompt.toString())) continue;
    if (!(value > 0)) {
      // Passed over as a score of 0 or less; a text without a number is said
      // in the log, as a value that any other table cannot hold is.
      if (HoldsNoNumber(score)) LogLeftOut(run, audit, prompt, score);
      continue;
    }
    // One score row per prompt: a prompt scored already keeps its first score.
    const QString key = FoldedKey(prompt.toString());
    if (!prompt.isNull() && scoring.scoredPrompts.contains(key)) continue;

    // A score its field cannot hold is left out, and so is its weight.
    if (!AddScoreRow(run, audit, prompt, score)) continue;
    scoring.scoredPrompts.insert(key);
    const std::optional<dao::Variant> weight = cache.Weight(run.building.schemeNumber, audit.roomType, prompt);
    if (!weight) continue;
    const std::int64_t w = Whole(weight->toDouble());
    scoring.totals.weights += w;
    scoring.totals.weightedSum += Whole(value) * w;
  }
}

bool NeedsScoreCeiling(const AuditScoreTotals& totals, bool appa) {
  return !appa && totals.weightedSum > 0 && totals.weights > 0;
}

double ComputeAuditScore(const AuditScoreTotals& totals, double ceiling, bool appa) {
  if (totals.weightedSum > 0 && totals.weights > 0) {
    const double average = runtime::RoundDecimals(
        static_cast<double>(totals.weightedSum) / static_cast<double>(totals.weights), 2);
    if (appa) return average;
    return runtime::RoundDecimals(average / ceiling * 100.0, 2);
  }
  return static_cast<double>(totals.weightedSum);
}

double MergeScoreCeiling(RetrieveRun& run) {
  if (run.building.ceiling > 0) return run.building.ceiling;
  const double own = MergeCache(run).BuildingCeiling();
  if (own > 0) return own;
  throw MergeFailure(QStringLiteral("the building has no score ceiling."));
}

}  // namespace handheld
