#pragma once
// The audit score rule: how one audit is scored. Its prompt scores are brought
// inside the building's low and high scores, its overall score becomes the
// weighted average of its scored and question prompts (a percentage of the
// ceiling unless the APPA scale is on), the prompt comment of a prompt that now
// passes is removed, and an audit whose room or scheme is gone is removed with
// its detail rows.
#include <QString>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "platform/dao/dao.h"

namespace scoring {

// The tables the rule works on, all of one database: the eight working tables
// and the three other detail tables of an audit, which its removal empties.
struct ScoreTables {
  dao::Recordset* auditMain = nullptr;            // "Audit Main", standing on the audit
  dao::Recordset* roomInfo = nullptr;             // "Room Info"
  dao::Recordset* schemeNames = nullptr;          // "Scheme Names"
  dao::Recordset* auditsScore = nullptr;          // "Audits- Score"
  dao::Recordset* schemePrompts = nullptr;        // "Scheme Prompts"
  dao::Recordset* auditsPromptComment = nullptr;  // "Audits- Prompt Comment"
  dao::Recordset* promptQuestions = nullptr;      // "Prompt Questions"
  dao::Recordset* auditsAnswer = nullptr;         // "Audits- Answer"
  dao::Recordset* auditsParagraph = nullptr;      // "Audits- Paragraph"
  dao::Recordset* auditsReading = nullptr;        // "Audits- Reading"
  dao::Recordset* auditsItemComments = nullptr;   // "Audits- Item Comments"
};

// The shared cursors of the open building database.
ScoreTables SharedScoreTables();

// The event texts.
inline constexpr const char* kScoreTooLow = "SCORE TOO LOW";
inline constexpr const char* kScoreTooHigh = "SCORE TOO HIGH";
inline constexpr const char* kPromptNowPassing = "PROMPT IS NOW PASSING-NO PROMPT COMMENT NEEDED";
inline constexpr const char* kOverallScoreChanged = "OVERALL SCORE CHANGED";

enum class ScoreEventKind { ScoreTooLow, ScoreTooHigh, PromptNowPassing, OverallScoreChanged };

// One change the rule made to a kept audit.
struct ScoreEvent {
  ScoreEventKind kind;
  QString text;   // the event text above
  QString value;  // the prompt score before the change, the prompt code, or "FROM <old> TO <new>"
};

struct RescoreResult {
  // The audit's "Room Number", "Date" and "Time" joined by single blanks.
  QString auditKey;
  // The audit was removed because its room or scheme is missing; then there
  // are no events and no scores.
  bool removed = false;
  std::vector<ScoreEvent> events;  // in the order they occurred
  double oldScore = 0;             // "Score" before the step
  double newScore = 0;             // "Score" after the step
};

// A case the rule cannot score; reason() is a phrase for the middle of a
// sentence ("the ceiling on the Setup page is 0").
class ScoreRuleError : public std::runtime_error {
 public:
  explicit ScoreRuleError(const QString& reason);
  QString reason() const { return reason_; }

 private:
  QString reason_;
};

// A key of a kept look-up: the seek's values (at most three), each told
// apart by its kind.
struct LookupKey {
  LookupKey(std::initializer_list<dao::Variant> keys);
  std::array<dao::Variant, 3> values;
  std::size_t count = 0;
  bool operator==(const LookupKey& other) const;
};
struct LookupKeyHash {
  std::size_t operator()(const LookupKey& key) const;
};

// What the rule looks up in the reference tables, kept for the audits that
// follow: a room's type, whether a scheme exists, a prompt's weight in a
// scheme for a room type, and a question's status and points. A run over many
// audits asks the same few rows again and again; it keeps one of these for
// the whole run, as the rule changes none of those tables ("Room Info",
// "Scheme Names", "Scheme Prompts", "Prompt Questions"). Each answer is the
// one the cursor's seek gave for exactly the same key values.
//
// It also remembers where the last audit's walks of "Audits- Score" and
// "Audits- Answer" stopped: audits scored in "Audit_ID" order find their rows
// right there, and the cursor goes on without a seek (see DetailRowsFrom).
class ScoreLookups {
 public:
  struct Question {
    double status = 0;
    double yes = 0;
    double no = 0;
  };

  // The room's "Room Type", or nothing when "Room Info" has no such room.
  std::optional<dao::Variant> RoomType(const ScoreTables& t, const dao::Variant& roomNumber);
  bool SchemeExists(const ScoreTables& t, const dao::Variant& schemeNumber);
  // The "Weight" of the prompt in "Scheme Prompts", or nothing.
  std::optional<dao::Variant> Weight(const ScoreTables& t, const dao::Variant& scheme, const dao::Variant& roomType,
                                     const dao::Variant& prompt);
  // The question's row of "Prompt Questions", or nothing.
  std::optional<Question> QuestionOf(const ScoreTables& t, const dao::Variant& prompt, const dao::Variant& sequence);

  // Puts `rows` on `index` (whose first field is "Audit_ID") and on the first
  // row of the audit `auditId`, as a seek for it would: at once when the last
  // walk of the same cursor, for a smaller audit number, stopped on that row;
  // else by the seek. False when the audit has no rows.
  bool DetailRowsFrom(dao::Recordset& rows, const QString& index, const dao::Variant& auditId);
  // Notes that the walk of `rows` for `auditId` stopped where the cursor
  // stands now (on the first row after the audit's, or at the end).
  void DetailRowsWalked(dao::Recordset& rows, const dao::Variant& auditId);
  // Forgets where the walk of `rows` stopped (of every cursor when null),
  // after the cursor was moved elsewhere.
  void ForgetWalk(const dao::Recordset* rows);

 private:
  struct Walk {
    const dao::Recordset* rows = nullptr;
    QString index;
    bool ascending = false;  // the index begins with "Audit_ID", ascending
    bool stopped = false;    // the last walk stopped where the cursor stands
    long long auditId = 0;   // that walk's audit
  };
  Walk& WalkOf(const dao::Recordset& rows, const QString& index);

  std::unordered_map<LookupKey, std::optional<dao::Variant>, LookupKeyHash> rooms_;
  std::unordered_map<LookupKey, bool, LookupKeyHash> schemes_;
  std::unordered_map<LookupKey, std::optional<dao::Variant>, LookupKeyHash> weights_;
  std::unordered_map<LookupKey, std::optional<Question>, LookupKeyHash> questions_;
  std::vector<Walk> walks_;
};

// The building's limits as one audit is scored: read from the Setup page's
// score boxes, the APPA scale from AppaScoring, and the user's decimal
// separator for the numbers of the events.
struct ScoreLimits {
  double low = 0;
  double acceptable = 0;
  double high = 0;
  double ceiling = 0;
  bool appa = false;
  QChar decimalPoint = QLatin1Char('.');
};
ScoreLimits CurrentScoreLimits();

// The phases of RescoreAudit, in order; each can be called alone.
//
// 1. Look-ups: the audit on which `tables.auditMain` stands, its room's type
//    and whether its scheme exists.
struct AuditFacts {
  dao::Variant auditId;
  dao::Variant roomNumber;
  dao::Variant schemeNumber;
  QString auditKey;  // "Room Number", "Date" and "Time" joined by single blanks
  double oldScore = 0;
  std::optional<dao::Variant> roomType;  // nothing when the room is missing
  bool schemeFound = false;
  bool Scorable() const { return roomType.has_value() && schemeFound; }
};
AuditFacts LookUpAudit(const ScoreTables& tables, ScoreLookups& lookups);

// 2. Prompt scores: the audit's score rows brought inside the limits (each
//    row rewritten where it stands), the "PRMPT" comment of a passing prompt
//    removed, and the answers tallied per question prompt; the events in the
//    order they occur, and the weighted sums of the audit's prompts.
struct PromptSums {
  std::int64_t weights = 0;   // the weights' sum
  std::int64_t weighted = 0;  // the sum of scores times weights
};
PromptSums ScorePrompts(const ScoreTables& tables, ScoreLookups& lookups, const AuditFacts& audit,
                        const ScoreLimits& limits, std::vector<ScoreEvent>& events);

// 3. Audit score: the weighted average, as a percentage of the ceiling unless
//    the APPA scale is on. Throws ScoreRuleError for a ceiling of 0.
double AuditScore(const PromptSums& sums, const ScoreLimits& limits);

// 4. Writes: a changed score stored in "Audit Main" (with its event), or an
//    audit that cannot be scored removed with its detail rows.
void StoreAuditScore(const ScoreTables& tables, const ScoreLimits& limits, RescoreResult& result);
void RemoveAudit(const ScoreTables& tables, ScoreLookups& lookups, const AuditFacts& audit);

// Scores the audit on which `tables.auditMain` stands, through the given
// cursors (whose indexes it sets as it needs), inside the caller's
// transaction, looking reference rows up through `lookups` (which may answer
// from an earlier audit of the same run): the four phases above. The limits
// are read from the Setup page's score boxes once per audit. Numbers in the
// events are written with the user's decimal separator.
//
// Weights, points, averages and their sums and products are 64-bit whole
// numbers, so no audit is too large to score. A prompt that has a weighted
// score row counts once, by that row, even when it also has answers. With the
// APPA scale a prompt passes when its score is above 0 and at most the
// acceptable score.
//
// Throws ScoreRuleError when the overall score is to be divided by a ceiling
// of 0, and dao::Error when the database refuses a change; the caller then
// undoes the transaction.
RescoreResult RescoreAudit(const ScoreTables& tables, ScoreLookups& lookups);
// The same with lookups of its own, for a single audit.
RescoreResult RescoreAudit(const ScoreTables& tables);

}  // namespace scoring
