#include "scoring/score_rule.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "audits/audit_detail_rows.h"
#include "database/building_db.h"
#include "platform/runtime/numbers.h"
#include "program/frame.h"
#include "program/main_state.h"

namespace scoring {

ScoreRuleError::ScoreRuleError(const QString& reason) : std::runtime_error(reason.toStdString()), reason_(reason) {}

ScoreTables SharedScoreTables() {
  ScoreTables t;
  t.auditMain = database::TblAuditMain.get();
  t.roomInfo = database::TblRoomInfo.get();
  t.schemeNames = database::TblSchemeNames.get();
  t.auditsScore = database::TblAuditsScore.get();
  t.schemePrompts = database::TblSchemePrompts.get();
  t.auditsPromptComment = database::TblAuditsPromptComment.get();
  t.promptQuestions = database::TblPromptQuestions.get();
  t.auditsAnswer = database::TblAuditsAnswer.get();
  t.auditsParagraph = database::TblAuditsParagraph.get();
  t.auditsReading = database::TblAuditsReading.get();
  t.auditsItemComments = database::TblAuditsItemComments.get();
  return t;
}

namespace {

const QString& Equal() {
  static const QString s = QStringLiteral("=");
  return s;
}
const QString& PrimaryKey() {
  static const QString s = QStringLiteral("PrimaryKey");
  return s;
}
const QString& AuditIdIndex() {
  static const QString s = QStringLiteral("AuditID");
  return s;
}

// Setup box Text9(box) read as a number, each time a limit is needed.
double Limit(int box) { return runtime::LeadingNumber(program::ScoreLimitText(box)); }
enum LimitBox { kLowBox = 0, kAcceptableBox = 1, kHighBox = 2, kCeilingBox = 3 };

// A number to a whole number, halves to the even neighbour, in 64 bits.
std::int64_t Whole(double value) {
  const double rounded = runtime::RoundHalfEven(value);
  // Database fields hold at most 32-bit whole numbers; a value beyond 64 bits
  // cannot come from them.
  if (!std::isfinite(rounded) || std::fabs(rounded) >= 9.0e18)
    throw ScoreRuleError(QStringLiteral("a number is too large to score"));
  return static_cast<std::int64_t>(rounded);
}

QChar UserDecimalPoint() {
  const QString point = QLocale().decimalPoint();
  return point.isEmpty() ? QLatin1Char('.') : point.front();
}

// A question prompt's answers as counted so far.
struct TallyEntry {
  QString prompt;
  std::int64_t sum = 0;
  double weight = 0;
  std::int64_t count = 0;
};

// Seek keys as one text that tells every value and its kind apart: a kind
// letter, the length of the value's text and the text, for each value in turn.
void AppendKey(QString& key, const dao::Variant& v) {
  QString text;
  switch (v.kind()) {
    case dao::Variant::Kind::Null: key += QLatin1Char('N'); return;
    case dao::Variant::Kind::Integer:
      key += QLatin1Char('I');
      text = QString::number(v.toLong());
      break;
    case dao::Variant::Kind::Double:
      key += QLatin1Char('D');
      text = QString::number(v.toDouble(), 'g', 17);
      break;
    case dao::Variant::Kind::Text:
      key += QLatin1Char('T');
      text = v.toString();
      break;
  }
  key += QString::number(text.size());
  key += QLatin1Char(':');
  key += text;
}
QString KeyOf(std::initializer_list<const dao::Variant*> values) {
  QString key;
  for (const dao::Variant* v : values) AppendKey(key, *v);
  return key;
}

}  // namespace

std::optional<dao::Variant> ScoreLookups::RoomType(const ScoreTables& t, const dao::Variant& roomNumber) {
  QString key = KeyOf({&roomNumber});
  const auto known = rooms_.find(key);
  if (known != rooms_.end()) return known->second;
  t.roomInfo->UseIndex(PrimaryKey());
  t.roomInfo->Seek(Equal(), {roomNumber});
  std::optional<dao::Variant> type;
  if (!t.roomInfo->NoMatch()) type = t.roomInfo->Get("Room Type");
  rooms_.emplace(std::move(key), type);
  return type;
}

bool ScoreLookups::SchemeExists(const ScoreTables& t, const dao::Variant& schemeNumber) {
  QString key = KeyOf({&schemeNumber});
  const auto known = schemes_.find(key);
  if (known != schemes_.end()) return known->second;
  t.schemeNames->UseIndex(PrimaryKey());
  t.schemeNames->Seek(Equal(), {schemeNumber});
  const bool found = !t.schemeNames->NoMatch();
  schemes_.emplace(std::move(key), found);
  return found;
}

std::optional<dao::Variant> ScoreLookups::Weight(const ScoreTables& t, const dao::Variant& scheme,
                                                 const dao::Variant& roomType, const dao::Variant& prompt) {
  QString key = KeyOf({&scheme, &roomType, &prompt});
  const auto known = weights_.find(key);
  if (known != weights_.end()) return known->second;
  t.schemePrompts->UseIndex(PrimaryKey());
  t.schemePrompts->Seek(Equal(), {scheme, roomType, prompt});
  std::optional<dao::Variant> weight;
  if (!t.schemePrompts->NoMatch()) weight = t.schemePrompts->Get("Weight");
  weights_.emplace(std::move(key), weight);
  return weight;
}

std::optional<ScoreLookups::Question> ScoreLookups::QuestionOf(const ScoreTables& t, const dao::Variant& prompt,
                                                              const dao::Variant& sequence) {
  QString key = KeyOf({&prompt, &sequence});
  const auto known = questions_.find(key);
  if (known != questions_.end()) return known->second;
  dao::Recordset& questions = *t.promptQuestions;
  questions.UseIndex(QStringLiteral("PromptSequence"));
  questions.Seek(Equal(), {prompt, sequence});
  std::optional<Question> question;
  if (!questions.NoMatch())
    question = Question{questions.Get("Status").toDouble(), questions.Get("Score_YES").toDouble(),
                        questions.Get("Score_NO").toDouble()};
  questions_.emplace(std::move(key), question);
  return question;
}

RescoreResult RescoreAudit(const ScoreTables& tables) {
  ScoreLookups lookups;
  return RescoreAudit(tables, lookups);
}

RescoreResult RescoreAudit(const ScoreTables& t, ScoreLookups& lookups) {
  dao::Recordset& audit = *t.auditMain;
  const bool appa = program::AppaScoring != program::FlagOff;
  const QChar point = UserDecimalPoint();
  auto number = [point](double v) { return runtime::NumberText(v, point); };

  RescoreResult result;
  const dao::Variant auditId = audit.Get("Audit_ID");
  const dao::Variant roomNumber = audit.Get("Room Number");
  const dao::Variant schemeNumber = audit.Get("Scheme Number");
  result.auditKey = roomNumber.toString() + QLatin1Char(' ') + audit.Get("Date").toString() + QLatin1Char(' ') +
                    audit.Get("Time").toString();

  // Room and scheme: both are sought; an audit missing either goes, with
  // its detail rows, so that a later audit given the same number starts clean.
  const std::optional<dao::Variant> roomTypeFound = lookups.RoomType(t, roomNumber);
  const bool schemeFound = lookups.SchemeExists(t, schemeNumber);
  if (!roomTypeFound || !schemeFound) {
    if (!auditId.isNull()) {
      audits::AuditDetailCursors detail;
      detail.answer = t.auditsAnswer;
      detail.paragraph = t.auditsParagraph;
      detail.promptComment = t.auditsPromptComment;
      detail.reading = t.auditsReading;
      detail.score = t.auditsScore;
      detail.itemComments = t.auditsItemComments;
      audits::DeleteAuditDetailRows(auditId.toLong(), detail);
    }
    audit.Delete();
    result.removed = true;
    return result;
  }
  const dao::Variant& roomType = *roomTypeFound;

  // The old score, and the sums start empty.
  const double oldScore = audit.Get("Score").toDouble();
  std::int64_t weightsSum = 0;
  std::int64_t weightedSum = 0;
  std::vector<QString> weightedPrompts;  // prompts whose score row was weighted

  auto weightOf = [&](const dao::Variant& prompt, dao::Variant* weight) {
    std::optional<dao::Variant> found = lookups.Weight(t, schemeNumber, roomType, prompt);
    if (!found) return false;
    *weight = std::move(*found);
    return true;
  };

  // The limits, as the Setup page holds them while the audit is scored.
  const double low = Limit(kLowBox);
  const double high = Limit(kHighBox);
  const double acceptable = Limit(kAcceptableBox);

  // Scored prompts.
  dao::Recordset& scores = *t.auditsScore;
  scores.UseIndex(AuditIdIndex());
  scores.Seek(Equal(), {auditId});
  while (scores.HasCurrent() && scores.Get("Audit_ID") == auditId) {
    const dao::Variant prompt = scores.Get("Prompt");
    double score = scores.Get("Score").toDouble();
    if (low > score) {
      result.events.push_back({ScoreEventKind::ScoreTooLow, QString::fromLatin1(kScoreTooLow), number(score)});
      scores.Edit();
      scores.Set("Score", low);
      scores.Update();
      score = scores.Get("Score").toDouble();  // as the field holds it
    }
    if (high < score) {
      result.events.push_back({ScoreEventKind::ScoreTooHigh, QString::fromLatin1(kScoreTooHigh), number(score)});
      scores.Edit();
      scores.Set("Score", high);
      scores.Update();
      score = scores.Get("Score").toDouble();
    }
    dao::Variant weightValue;
    if (weightOf(prompt, &weightValue)) {
      const std::int64_t weight = Whole(weightValue.toDouble());
      weightsSum += weight;
      weightedSum += Whole(score) * weight;
      weightedPrompts.push_back(prompt.toString());
    }
    // Lower scores are the better ones under the APPA scale, where 0 means
    // not scored.
    const bool passes = appa ? (score > 0 && score <= acceptable) : (score >= acceptable);
    if (passes) {
      dao::Recordset& comments = *t.auditsPromptComment;
      comments.UseIndex(QStringLiteral("AuditIDPrompt"));
      comments.Seek(Equal(), {auditId, prompt});
      if (!comments.NoMatch() && comments.Get("Category").toString() == QLatin1String("PRMPT")) {
        result.events.push_back(
            {ScoreEventKind::PromptNowPassing, QString::fromLatin1(kPromptNowPassing), prompt.toString()});
        comments.Delete();
      }
    }
    scores.MoveNext();
  }

  // Question answers, tallied per prompt in the order of first appearance.
  std::vector<TallyEntry> tally;
  std::unordered_map<QString, std::size_t> tallyOf;
  dao::Recordset& answers = *t.auditsAnswer;
  answers.UseIndex(AuditIdIndex());
  answers.Seek(Equal(), {auditId});
  while (answers.HasCurrent() && answers.Get("Audit_ID") == auditId) {
    const dao::Variant prompt = answers.Get("Prompt");
    if (const std::optional<ScoreLookups::Question> question = lookups.QuestionOf(t, prompt, answers.Get("Sequence"))) {
      const double yes = question->yes;
      const double no = question->no;
      if (question->status != 0 && no + yes > 0) {
        const std::int64_t points = Whole(answers.Get("Answer").toDouble() == 0 ? no : yes);
        const QString code = prompt.toString();
        const auto found = tallyOf.find(code);
        if (found != tallyOf.end()) {
          tally[found->second].sum += points;
          tally[found->second].count += 1;
        } else {
          dao::Variant weightValue;
          if (weightOf(prompt, &weightValue)) {
            tallyOf.emplace(code, tally.size());
            tally.push_back({code, points, weightValue.toDouble(), 1});
          }
        }
      }
    }
    answers.MoveNext();
  }

  // Question prompts. A prompt already weighted by its score row (the
  // handheld writes one for every question prompt that earns points) counts
  // once, by that row.
  for (const TallyEntry& entry : tally) {
    if (entry.sum <= 0) continue;
    if (std::find(weightedPrompts.begin(), weightedPrompts.end(), entry.prompt) != weightedPrompts.end()) continue;
    const std::int64_t average = Whole(static_cast<double>(entry.sum) / static_cast<double>(entry.count));
    const std::int64_t weight = Whole(entry.weight);
    weightsSum += weight;
    weightedSum += average * weight;
  }

  // Overall score.
  double newScore = static_cast<double>(weightedSum);
  if (weightedSum > 0 && weightsSum > 0) {
    newScore = runtime::RoundDecimals(static_cast<double>(weightedSum) / static_cast<double>(weightsSum), 2);
    if (!appa) {
      const double ceiling = Limit(kCeilingBox);
      if (ceiling == 0) throw ScoreRuleError(QStringLiteral("the ceiling on the Setup page is 0"));
      newScore = runtime::RoundDecimals(newScore / ceiling * 100, 2);
    }
  }

  // Store a changed score.
  if (newScore != oldScore) {
    result.events.push_back({ScoreEventKind::OverallScoreChanged, QString::fromLatin1(kOverallScoreChanged),
                             QStringLiteral("FROM ") + number(oldScore) + QStringLiteral(" TO ") + number(newScore)});
    audit.Edit();
    audit.Set("Score", newScore);
    audit.Update();
  }
  result.oldScore = oldScore;
  result.newScore = newScore;
  return result;
}

}  // namespace scoring
