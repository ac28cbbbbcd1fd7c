#pragma once
// The audit score rule: how one audit is scored. Its prompt scores are brought
// inside the building's low and high scores, its overall score becomes the
// weighted average of its scored and question prompts (a percentage of the
// ceiling unless the APPA scale is on), the prompt comment of a prompt that now
// passes is removed, and an audit whose room or scheme is gone is removed with
// its detail rows.
#include <QString>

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

// What the rule looks up in the reference tables, kept for the audits that
// follow: a room's type, whether a scheme exists, a prompt's weight in a
// scheme for a room type, and a question's status and points. A run over many
// audits asks the same few rows again and again; it keeps one of these for
// the whole run, as the rule changes none of those tables ("Room Info",
// "Scheme Names", "Scheme Prompts", "Prompt Questions"). Each answer is the
// one the cursor's seek gave for exactly the same key values.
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

 private:
  std::unordered_map<QString, std::optional<dao::Variant>> rooms_;
  std::unordered_map<QString, bool> schemes_;
  std::unordered_map<QString, std::optional<dao::Variant>> weights_;
  std::unordered_map<QString, std::optional<Question>> questions_;
};

// Scores the audit on which `tables.auditMain` stands, through the given
// cursors (whose indexes it sets as it needs), inside the caller's
// transaction, looking reference rows up through `lookups` (which may answer
// from an earlier audit of the same run). The limits are read from the Setup
// page's score boxes once per audit; the APPA scale from AppaScoring. Numbers
// in the events are written with the user's decimal separator.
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
