#pragma once
// What the panels of the Audit Detail page show for one prompt of an audit,
// read apart from the page: the questions and answers of a question prompt,
// the comments of a score prompt, the paragraph of a paragraph prompt and the
// reading of a reading prompt with its limits. Reading never writes to the
// database; it works on the shared table cursors with keyed seeks. Database
// failures are thrown (dao::Error).
#include <QString>

#include <optional>
#include <vector>

#include "platform/dao/dao.h"

namespace audits {

// One row of the question list.
struct QuestionRow {
  QString question;   // "Question" of the "Prompt Questions" row
  QString answer;     // "yes" or "no"
  QString preferred;  // "Preferred Answer" as text
  QString sequence;   // the answer's "Sequence" as text
  bool fails = false; // "fail" (red and bold question) rather than "pass"
  QString Result() const { return fails ? QStringLiteral("fail") : QStringLiteral("pass"); }
};

// The audit's answers to the prompt, in the order of the "AuditIDPrompt"
// index; an answer whose question is gone from "Prompt Questions" is left out.
std::vector<QuestionRow> ReadPromptQuestions(const dao::Variant& auditId, const QString& prompt);

// "yes" for a stored answer that is a number other than 0, "no" for 0, Null or
// anything that is not a number.
QString AnswerText(const dao::Variant& answer);
// The answer fails when the preferred answer is 0 and it was "yes", or -1 and
// it was "no"; Null passes and a value that is no number fails.
bool AnswerFails(const dao::Variant& preferred, const QString& answerText);

// One row of the comments list.
struct CommentRow {
  QString code;         // "Comment Code" of the catalogue
  QString description;  // its "DC Description"
  QString category;     // the prompt comment's "Category"; empty when Null
};

// The audit's comments on the prompt, in the order of the "AuditIDPrompt"
// index; a comment whose code left the catalogue is left out.
std::vector<CommentRow> ReadPromptComments(const dao::Variant& auditId, const QString& prompt);

// The stored paragraph; empty when the audit has no paragraph row for the
// prompt or its paragraph is Null.
QString ReadParagraph(const dao::Variant& auditId, const QString& prompt);

// A reading with the prompt's range; Null values count as 0.
struct ReadingValues {
  double reading = 0;
  double high = 0;
  double target = 0;
  double low = 0;
};

// The reading of the prompt with its range; nothing when the audit has no
// reading row for the prompt or the prompt has no range in "Prompt Readings".
std::optional<ReadingValues> ReadReading(const dao::Variant& auditId, const QString& prompt);

// The lines of the reading panel: "Reading - 12  " and the three limit lines
// "high - 15", "target - 10", "low - 5", numbers written as the user writes
// them with as many decimals as they need.
QString ReadingLine(double reading);
QString LimitLine(const char* name, double value);
// The reading line is red when the reading reaches either limit or lies
// beyond it, blue when it lies strictly between them.
bool ReadingOutOfRange(const ReadingValues& values);

// The reading gauge's values as the original control keeps them: single-
// precision ends and position, an upper end accepted only above the lower
// end, a lower end only below the upper end, a position only between the two
// ends (both included). A refused setting leaves the value as it was and is
// remembered until Clear().
class GaugeValues {
 public:
  void SetMin(double value);
  void SetMax(double value);
  void SetValue(double value);
  void ClearFailure() { failed_ = false; }
  bool Failed() const { return failed_; }
  float Min() const { return min_; }
  float Max() const { return max_; }
  float Value() const { return value_; }

 private:
  float min_ = 0;
  float max_ = 100;
  float value_ = 0;
  bool failed_ = false;
};

// Sets the gauge for a reading: both ends to 0 first (either may be refused),
// the failure record cleared, then the upper end to the high value, the lower
// end to the low value and the position to the reading (or to the low value
// when the reading is below it). Answers whether none of these three settings
// was refused: exactly when the high value is above 0 and above the low value
// and the reading is not above the high value.
bool SetGauge(GaugeValues& gauge, const ReadingValues& values);

}  // namespace audits
