/*
 * Scores the audit on which the auditMain cursor stands. RescoreAudit reads the limits, looks up
 * the audit's room and scheme, and either deletes the audit with its detail rows or sums its
 * weighted prompts, turns the sums into a score and stores that when it differs. What happened on
 * the way is collected as events in the result. The work goes through borrowed table cursors whose
 * index and position are shared state, so each look-up selects its index before it seeks.
 * ScoreLookups carries look-ups and the stopping places of detail walks from one audit to the
 * next.
 */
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

// The base class gets the reason as a UTF-8 std::string for what(), while reason_ keeps the
// QString itself.
ScoreRuleError::ScoreRuleError(const QString& reason) : std::runtime_error(reason.toStdString()), reason_(reason) {}

// The pointers are borrowed, not owned: the database layer's cursors stay its own, and scoring
// moves the very cursors that other users of them see.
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
// The values are the box numbers handed to ScoreLimitText, so they must follow the boxes and not
// be renumbered.
enum LimitBox { kLowBox = 0, kAcceptableBox = 1, kHighBox = 2, kCeilingBox = 3 };

// A number to a whole number, halves to the even neighbour, in 64 bits.
std::int64_t Whole(double value) {
  const double rounded = runtime::RoundHalfEven(value);
  // Database fields hold at most 32-bit whole numbers; a value beyond 64 bits
  // cannot come from them.
  if (!std::isfinite(rounded) || std::fabs(rounded) >= 9.0e18)
    throw ScoreRuleError(QStringLiteral("a number is too large to score"));
  // The check above leaves only finite values below 9.0e18 in size, under the 64-bit limit of
  // about 9.22e18, so the conversion is always defined.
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
  // Kept unrounded from the prompt's first counted answer; it is rounded only when the prompt
  // enters the sums.
  double weight = 0;
  // At least 1, because an entry is created together with its first answer; the average can
  // therefore divide by it.
  std::int64_t count = 0;
};

// Must agree with SameValue: values that are equal there have to give the same hash here, so a
// change to one needs a look at the other.
std::size_t HashOf(const dao::Variant& v) {
  switch (v.kind()) {
    case dao::Variant::Kind::Null: return 0x9e37;
    case dao::Variant::Kind::Integer: return std::hash<long long>()(v.toLong()) * 3 + 1;
    case dao::Variant::Kind::Double: return std::hash<double>()(v.toDouble()) * 3 + 2;
    case dao::Variant::Kind::Text: return qHash(v.toString()) * 3;
  }
  return 0;
}

// Stricter than a database comparison: kinds are not converted, so the whole number 5 and the
// double 5.0 are different keys, and text is compared with case. The cost of such a split is one
// more seek, not a wrong answer. Two Nulls are equal, so a Null key can be found again.
bool SameValue(const dao::Variant& a, const dao::Variant& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case dao::Variant::Kind::Null: return true;
    case dao::Variant::Kind::Integer: return a.toLong() == b.toLong();
    case dao::Variant::Kind::Double: return a.toDouble() == b.toDouble();
    case dao::Variant::Kind::Text: return a.toString() == b.toString();
  }
  return false;
}

// A look-up kept in `known` under `key`, or sought by `seek` and kept.
template <class Value, class Seek>
const Value& Kept(std::unordered_map<LookupKey, Value, LookupKeyHash>& known, LookupKey&& key, Seek seek) {
  const auto found = known.find(key);
  if (found != known.end()) return found->second;
  // A miss is kept just as a hit is, as an empty optional or false, so a key is sought once in the
  // life of the ScoreLookups. Rows changed in the looked-up tables after that are not noticed.
  return known.emplace(std::move(key), seek()).first->second;
}

const QString& PromptCommentIndex() {
  static const QString s = QStringLiteral("AuditIDPrompt");
  return s;
}

}  // namespace

// Keys of one, two and three parts are made here; count says how many slots are in use, and
// comparison and hashing read no further.
LookupKey::LookupKey(std::initializer_list<dao::Variant> keys) {
  for (const dao::Variant& v : keys) values[count++] = v;
}

bool LookupKey::operator==(const LookupKey& other) const {
  if (count != other.count) return false;
  for (std::size_t i = 0; i < count; ++i)
    if (!SameValue(values[i], other.values[i])) return false;
  return true;
}

std::size_t LookupKeyHash::operator()(const LookupKey& key) const {
  std::size_t h = key.count;
  // Multiplying before each step makes the position of a value matter, so a prompt and a sequence
  // that trade places do not simply hash alike.
  for (std::size_t i = 0; i < key.count; ++i) h = h * 1000003u ^ HashOf(key.values[i]);
  return h;
}

// An empty answer means that no such room exists. A room whose type is Null gives a filled
// optional holding Null, which is a different case.
std::optional<dao::Variant> ScoreLookups::RoomType(const ScoreTables& t, const dao::Variant& roomNumber) {
  return Kept(rooms_, LookupKey{roomNumber}, [&] {
    t.roomInfo->UseIndex(PrimaryKey());
    t.roomInfo->Seek(Equal(), {roomNumber});
    std::optional<dao::Variant> type;
    if (!t.roomInfo->NoMatch()) type = t.roomInfo->Get("Room Type");
    return type;
  });
}

bool ScoreLookups::SchemeExists(const ScoreTables& t, const dao::Variant& schemeNumber) {
  return Kept(schemes_, LookupKey{schemeNumber}, [&] {
    t.schemeNames->UseIndex(PrimaryKey());
    t.schemeNames->Seek(Equal(), {schemeNumber});
    return !t.schemeNames->NoMatch();
  });
}

// Empty when the scheme has no row for this prompt in this room type; ScorePrompts then leaves the
// prompt out of the average altogether instead of giving it a weight of 0.
std::optional<dao::Variant> ScoreLookups::Weight(const ScoreTables& t, const dao::Variant& scheme,
                                                 const dao::Variant& roomType, const dao::Variant& prompt) {
  return Kept(weights_, LookupKey{scheme, roomType, prompt}, [&] {
    t.schemePrompts->UseIndex(PrimaryKey());
    t.schemePrompts->Seek(Equal(), {scheme, roomType, prompt});
    std::optional<dao::Variant> weight;
    if (!t.schemePrompts->NoMatch()) weight = t.schemePrompts->Get("Weight");
    return weight;
  });
}

std::optional<ScoreLookups::Question> ScoreLookups::QuestionOf(const ScoreTables& t, const dao::Variant& prompt,
                                                              const dao::Variant& sequence) {
  return Kept(questions_, LookupKey{prompt, sequence}, [&] {
    dao::Recordset& questions = *t.promptQuestions;
    questions.UseIndex(QStringLiteral("PromptSequence"));
    questions.Seek(Equal(), {prompt, sequence});
    std::optional<Question> question;
    if (!questions.NoMatch())
      question = Question{questions.Get("Status").toDouble(), questions.Get("Score_YES").toDouble(),
                          questions.Get("Score_NO").toDouble()};
    return question;
  });
}

// Finds the walk record for this cursor and index, or adds one. Use the reference before the next
// call, since adding a record may move the others.
ScoreLookups::Walk& ScoreLookups::WalkOf(const dao::Recordset& rows, const QString& index) {
  for (Walk& walk : walks_)
    if (walk.rows == &rows && walk.index == index) return walk;
  Walk walk;
  walk.rows = &rows;
  walk.index = index;
  const dao::TableDef& def = rows.Definition();
  const int at = def.indexIndex(index);
  if (at >= 0) {
    const QStringList fields = def.indexes[static_cast<std::size_t>(at)].fieldList().split(QLatin1Char(';'));
    // Only an index led by "Audit_ID" lets the stopping row tell anything about later audits.
    walk.ascending = fields.front() == QLatin1String("Audit_ID");
  }
  walks_.push_back(walk);
  return walks_.back();
}

// Puts the cursor on the audit's first detail row and tells whether there is one. Suppose the walk
// for audit 5 stopped on a row of audit 8: asked for 6, the answer is false without a seek; asked
// for 8, it is true; asked for 9, or for 5 again, a seek decides.
bool ScoreLookups::DetailRowsFrom(dao::Recordset& rows, const QString& index, const dao::Variant& auditId) {
  rows.UseIndex(index);
  Walk& walk = WalkOf(rows, index);
  // The last walk stopped on the first row after its audit's rows in index
  // order. For a larger audit number: when that row is of this audit, it is
  // its first; when it is of a later audit (or the walk ended), this audit
  // has none; else the seek tells.
  if (walk.stopped && auditId.kind() == dao::Variant::Kind::Integer && walk.auditId < auditId.toLong()) {
    // A remembered stop serves one call only, as the caller may move the cursor next;
    // DetailRowsWalked must record a new one.
    walk.stopped = false;
    // The last walk ran off the end of the index, so no larger audit number has rows.
    if (!rows.HasCurrent()) return false;
    const dao::Variant at = rows.Get("Audit_ID");
    if (at.kind() == dao::Variant::Kind::Integer && at.toLong() >= auditId.toLong())
      return at.toLong() == auditId.toLong();
  }
  walk.stopped = false;
  rows.Seek(Equal(), {auditId});
  return !rows.NoMatch();
}

// To be called straight after the loop over an audit's rows, before anything else moves the
// cursor, because the present position is what gets remembered.
void ScoreLookups::DetailRowsWalked(dao::Recordset& rows, const dao::Variant& auditId) {
  Walk& walk = WalkOf(rows, rows.Index());
  // Not after a seek that found nothing: the cursor then stands between rows.
  walk.stopped = walk.ascending && auditId.kind() == dao::Variant::Kind::Integer && (rows.HasCurrent() || rows.IsEOF());
  walk.auditId = auditId.toLong();
}

// Needed before other code moves these cursors or deletes their rows, or the next DetailRowsFrom
// would trust a position that no longer holds. A null pointer forgets the walks of all cursors.
void ScoreLookups::ForgetWalk(const dao::Recordset* rows) {
  for (Walk& walk : walks_)
    if (!rows || walk.rows == rows) walk.stopped = false;
}

// RescoreAudit calls this for each audit, so one audit is scored with one set of limits, and a
// changed limit counts from the next audit on.
ScoreLimits CurrentScoreLimits() {
  ScoreLimits limits;
  limits.low = Limit(kLowBox);
  limits.acceptable = Limit(kAcceptableBox);
  limits.high = Limit(kHighBox);
  limits.ceiling = Limit(kCeilingBox);
  limits.appa = program::AppaScoring != program::FlagOff;
  limits.decimalPoint = UserDecimalPoint();
  return limits;
}

// Needs auditMain on the audit's row. The values are copied out, so the later steps do not read
// them from the cursor again.
AuditFacts LookUpAudit(const ScoreTables& t, ScoreLookups& lookups) {
  dao::Recordset& audit = *t.auditMain;
  AuditFacts facts;
  facts.auditId = audit.Get("Audit_ID");
  facts.roomNumber = audit.Get("Room Number");
  facts.schemeNumber = audit.Get("Scheme Number");
  facts.auditKey = facts.roomNumber.toString() + QLatin1Char(' ') + audit.Get("Date").toString() + QLatin1Char(' ') +
                   audit.Get("Time").toString();
  facts.oldScore = audit.Get("Score").toDouble();
  // Room and scheme: both are sought.
  facts.roomType = lookups.RoomType(t, facts.roomNumber);
  facts.schemeFound = lookups.SchemeExists(t, facts.schemeNumber);
  return facts;
}

// Needs a room type that was found, since it is dereferenced at once. Besides summing, it writes:
// scores outside the limits are stored as the limit, and comments of prompts that now pass are
// deleted.
PromptSums ScorePrompts(const ScoreTables& t, ScoreLookups& lookups, const AuditFacts& audit,
                        const ScoreLimits& limits, std::vector<ScoreEvent>& events) {
  const dao::Variant& auditId = audit.auditId;
  const dao::Variant& roomType = *audit.roomType;
  auto number = [&limits](double v) { return runtime::NumberText(v, limits.decimalPoint); };
  auto weightOf = [&](const dao::Variant& prompt) {
    return lookups.Weight(t, audit.schemeNumber, roomType, prompt);
  };
  PromptSums sums;
  std::vector<QString> weightedPrompts;  // prompts whose score row was weighted

  // Scored prompts.
  dao::Recordset& scores = *t.auditsScore;
  if (lookups.DetailRowsFrom(scores, AuditIdIndex(), auditId)) {
    while (scores.HasCurrent() && scores.Get("Audit_ID") == auditId) {
      const dao::Variant prompt = scores.Get("Prompt");
      double score = scores.Get("Score").toDouble();
      // The event is logged before the edit, so that it shows the score as it was. The sums and
      // the pass test below use the corrected value.
      if (limits.low > score) {
        events.push_back({ScoreEventKind::ScoreTooLow, QString::fromLatin1(kScoreTooLow), number(score)});
        scores.Edit();
        scores.Set("Score", limits.low);
        scores.Update();
        score = scores.Get("Score").toDouble();  // as the field holds it
      }
      if (limits.high < score) {
        events.push_back({ScoreEventKind::ScoreTooHigh, QString::fromLatin1(kScoreTooHigh), number(score)});
        scores.Edit();
        scores.Set("Score", limits.high);
        scores.Update();
        score = scores.Get("Score").toDouble();
      }
      // A prompt without a weight adds to neither sum, yet its score has been limited and its
      // comment may still go. A weight of 0 also adds nothing, but it does put the prompt among
      // the weighted ones, so its question answers are then ignored.
      if (const std::optional<dao::Variant> weightValue = weightOf(prompt)) {
        const std::int64_t weight = Whole(weightValue->toDouble());
        sums.weights += weight;
        // The score is rounded before it is weighted: 2.5 with weight 3 adds 6, not 7.5.
        sums.weighted += Whole(score) * weight;
        weightedPrompts.push_back(prompt.toString());
      }
      // Lower scores are the better ones under the APPA scale, where 0 means
      // not scored.
      const bool passes = limits.appa ? (score > 0 && score <= limits.acceptable) : (score >= limits.acceptable);
      // With an acceptable limit of 3, a score of 4 passes on the ordinary scale and fails under
      // APPA, while a score of 2 does the reverse.
      if (passes) {
        dao::Recordset& comments = *t.auditsPromptComment;
        comments.UseIndex(PromptCommentIndex());
        comments.Seek(Equal(), {auditId, prompt});
        // A comment of any other category stays, even though the prompt passes.
        if (!comments.NoMatch() && comments.Get("Category").toString() == QLatin1String("PRMPT")) {
          events.push_back({ScoreEventKind::PromptNowPassing, QString::fromLatin1(kPromptNowPassing), prompt.toString()});
          comments.Delete();
        }
      }
      scores.MoveNext();
    }
    lookups.DetailRowsWalked(scores, auditId);
  }

  // Question answers, tallied per prompt in the order of first appearance.
  std::vector<TallyEntry> tally;
  // Holds positions in tally, not pointers, because the entries may move as the vector grows.
  std::unordered_map<QString, std::size_t> tallyOf;
  dao::Recordset& answers = *t.auditsAnswer;
  if (lookups.DetailRowsFrom(answers, AuditIdIndex(), auditId)) {
    while (answers.HasCurrent() && answers.Get("Audit_ID") == auditId) {
      const dao::Variant prompt = answers.Get("Prompt");
      if (const std::optional<ScoreLookups::Question> question =
              lookups.QuestionOf(t, prompt, answers.Get("Sequence"))) {
        const double yes = question->yes;
        const double no = question->no;
        // A question with status 0, or one whose two scores add up to nothing, is left out of the
        // count too, so it does not lower the prompt's average.
        if (question->status != 0 && no + yes > 0) {
          // An answer of 0 earns the "no" score and any other value the "yes" score.
          const std::int64_t points = Whole(answers.Get("Answer").toDouble() == 0 ? no : yes);
          const QString code = prompt.toString();
          const auto found = tallyOf.find(code);
          if (found != tallyOf.end()) {
            tally[found->second].sum += points;
            tally[found->second].count += 1;
          } else if (const std::optional<dao::Variant> weightValue = weightOf(prompt)) {
            tallyOf.emplace(code, tally.size());
            tally.push_back({code, points, weightValue->toDouble(), 1});
          }
        }
      }
      answers.MoveNext();
    }
    lookups.DetailRowsWalked(answers, auditId);
  }

  // Question prompts. A prompt already weighted by its score row (the
  // handheld writes one for every question prompt that earns points) counts
  // once, by that row.
  for (const TallyEntry& entry : tally) {
    // A prompt whose answers earned nothing leaves its weight out as well, so it does not pull the
    // audit's score down.
    if (entry.sum <= 0) continue;
    if (std::find(weightedPrompts.begin(), weightedPrompts.end(), entry.prompt) != weightedPrompts.end()) continue;
    // Two answers worth 5 points together average 2.5 and count as 2; worth 7, they average 3.5
    // and count as 4.
    const std::int64_t average = Whole(static_cast<double>(entry.sum) / static_cast<double>(entry.count));
    const std::int64_t weight = Whole(entry.weight);
    sums.weights += weight;
    sums.weighted += average * weight;
  }
  return sums;
}

// Scores of 3 with weight 2 and 4 with weight 1 give 10 / 3, rounded to 3.33; with a ceiling of 5
// that becomes 66.6. Rounding only once at the end would give 66.67, so both roundings matter.
// When either sum is not positive, the weighted sum is returned as it is, which is 0 for an audit
// with nothing scored.
double AuditScore(const PromptSums& sums, const ScoreLimits& limits) {
  double score = static_cast<double>(sums.weighted);
  if (sums.weighted > 0 && sums.weights > 0) {
    score = runtime::RoundDecimals(static_cast<double>(sums.weighted) / static_cast<double>(sums.weights), 2);
    if (!limits.appa) {
      // Checked only when there is a score to scale, so a ceiling of 0 does not stop an audit
      // without points or a run under APPA.
      if (limits.ceiling == 0) throw ScoreRuleError(QStringLiteral("the ceiling on the Setup page is 0"));
      score = runtime::RoundDecimals(score / limits.ceiling * 100, 2);
    }
  }
  return score;
}

// Needs both scores filled in beforehand. An unchanged score causes neither an event nor a write.
void StoreAuditScore(const ScoreTables& t, const ScoreLimits& limits, RescoreResult& result) {
  if (result.newScore == result.oldScore) return;
  result.events.push_back({ScoreEventKind::OverallScoreChanged, QString::fromLatin1(kOverallScoreChanged),
                           QStringLiteral("FROM ") + runtime::NumberText(result.oldScore, limits.decimalPoint) +
                               QStringLiteral(" TO ") + runtime::NumberText(result.newScore, limits.decimalPoint)});
  dao::Recordset& audit = *t.auditMain;
  audit.Edit();
  audit.Set("Score", result.newScore);
  audit.Update();
}

void RemoveAudit(const ScoreTables& t, ScoreLookups& lookups, const AuditFacts& audit) {
  // With its detail rows, so that a later audit given the same number starts
  // clean; the detail cursors then stand elsewhere.
  if (!audit.auditId.isNull()) {
    audits::AuditDetailCursors detail;
    detail.answer = t.auditsAnswer;
    detail.paragraph = t.auditsParagraph;
    detail.promptComment = t.auditsPromptComment;
    detail.reading = t.auditsReading;
    detail.score = t.auditsScore;
    detail.itemComments = t.auditsItemComments;
    // Comes before the deletion, which moves the detail cursors and may remove the rows on which
    // walks had stopped.
    lookups.ForgetWalk(nullptr);
    audits::DeleteAuditDetailRows(audit.auditId.toLong(), detail);
  }
  t.auditMain->Delete();
}

// For a single audit: the look-ups start empty and are dropped afterwards. Passing one
// ScoreLookups through a run spares repeated seeks.
RescoreResult RescoreAudit(const ScoreTables& tables) {
  ScoreLookups lookups;
  return RescoreAudit(tables, lookups);
}

RescoreResult RescoreAudit(const ScoreTables& t, ScoreLookups& lookups) {
  const ScoreLimits limits = CurrentScoreLimits();
  const AuditFacts audit = LookUpAudit(t, lookups);
  RescoreResult result;
  result.auditKey = audit.auditKey;
  if (!audit.Scorable()) {
    // Nothing is scored for a removed audit: the result carries only its key and the removed mark,
    // with no events.
    RemoveAudit(t, lookups, audit);
    result.removed = true;
    return result;
  }
  const PromptSums sums = ScorePrompts(t, lookups, audit, limits, result.events);
  result.oldScore = audit.oldScore;
  // This can still throw after ScorePrompts has changed scores and deleted comments, so the call
  // belongs in a transaction that is rolled back on failure.
  result.newScore = AuditScore(sums, limits);
  StoreAuditScore(t, limits, result);
  return result;
}

}  // namespace scoring
