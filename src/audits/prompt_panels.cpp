/*
 * Reads what is stored for one prompt of an audit and turns it into rows, text and gauge values.
 * The two list readers share WalkPromptRows, which steps one table's cursor forward while a
 * callback looks up the matching row through another table's cursor. The callback must not seek or
 * move the walked cursor, or the walk loses its place. ReadReading fills the values that the range
 * test and SetGauge take.
 */
#include "audits/prompt_panels.h"

#include "audits/audit_list.h"
#include "database/building_db.h"
#include "platform/runtime/numbers.h"

namespace audits {

namespace {

const QString kEquals = QStringLiteral("=");
const QString kAuditIdPrompt = QStringLiteral("AuditIDPrompt");
const QString kPrimaryKey = QStringLiteral("PrimaryKey");

// Seek works on the current index, and a shared cursor may have been left on a different one, so
// the index is set on each call.
bool Found(dao::Recordset& rs, const QString& index, const dao::Variants& keys) {
  rs.UseIndex(index);
  rs.Seek(kEquals, keys);
  return !rs.NoMatch();
}

// Walks the rows of one audit and prompt from a seek on "AuditIDPrompt",
// handing each to `row`, and stops at the first row of another audit or prompt.
template <class Row>
void WalkPromptRows(dao::Recordset& rs, const dao::Variant& auditId, const QString& prompt, Row&& row) {
  if (!Found(rs, kAuditIdPrompt, {auditId, dao::Variant(prompt)})) return;
  while (!rs.IsEOF()) {
    if (!(rs.Get("Audit_ID") == auditId) || rs.Get("Prompt").toString() != prompt) break;
    row(rs);
    rs.MoveNext();
  }
}

bool IsNumber(const dao::Variant& v) {
  return v.kind() == dao::Variant::Kind::Integer || v.kind() == dao::Variant::Kind::Double;
}

QString Shown(double value) { return LocaleNumberText(runtime::NumberText(value)); }

}  // namespace

QString AnswerText(const dao::Variant& answer) {
  // The sign does not matter: -1 and 1 both give "yes". A text value gives "no" even when it reads
  // "1", because only the kinds Integer and Double count.
  return IsNumber(answer) && answer.toDouble() != 0 ? QStringLiteral("yes") : QStringLiteral("no");
}

bool AnswerFails(const dao::Variant& preferred, const QString& answerText) {
  if (preferred.isNull()) return false;
  if (!IsNumber(preferred)) return true;
  const bool yes = answerText == QLatin1String("yes");
  const double p = preferred.toDouble();
  // Only 0 and -1 state a preference. With a preferred value of 1, for example, both answers pass.
  return (p == 0 && yes) || (p == -1 && !yes);
}

std::vector<QuestionRow> ReadPromptQuestions(const dao::Variant& auditId, const QString& prompt) {
  std::vector<QuestionRow> rows;
  dao::Recordset& questions = database::Cursor(database::TblPromptQuestions);
  WalkPromptRows(database::Cursor(database::TblAuditsAnswer), auditId, prompt, [&](dao::Recordset& answers) {
    const dao::Variant sequence = answers.Get("Sequence");
    // The return leaves only the lambda, so this answer is skipped and the walk goes on.
    if (!Found(questions, QStringLiteral("PromptSequence"), {dao::Variant(prompt), sequence})) return;
    QuestionRow row;
    row.question = questions.Get("Question").toString();
    row.answer = AnswerText(answers.Get("Answer"));
    const dao::Variant preferred = questions.Get("Preferred Answer");
    row.preferred = preferred.toString();
    row.sequence = sequence.toString();
    row.fails = AnswerFails(preferred, row.answer);
    rows.push_back(std::move(row));
  });
  return rows;
}

std::vector<CommentRow> ReadPromptComments(const dao::Variant& auditId, const QString& prompt) {
  std::vector<CommentRow> rows;
  dao::Recordset& catalogue = database::Cursor(database::TblComments);
  WalkPromptRows(database::Cursor(database::TblAuditsPromptComment), auditId, prompt, [&](dao::Recordset& comments) {
    if (!Found(catalogue, kPrimaryKey, {comments.Get("Prompt Comment")})) return;
    rows.push_back({catalogue.Get("Comment Code").toString(), catalogue.Get("DC Description").toString(),
                    comments.Get("Category").toString()});
  });
  return rows;
}

QString ReadParagraph(const dao::Variant& auditId, const QString& prompt) {
  dao::Recordset& paragraphs = database::Cursor(database::TblAuditsParagraph);
  if (!Found(paragraphs, kPrimaryKey, {auditId, dao::Variant(prompt)})) return {};
  return paragraphs.Get("Paragraph").toString();
}

std::optional<ReadingValues> ReadReading(const dao::Variant& auditId, const QString& prompt) {
  dao::Recordset& readings = database::Cursor(database::TblAuditsReading);
  if (!Found(readings, kPrimaryKey, {auditId, dao::Variant(prompt)})) return std::nullopt;
  dao::Recordset& ranges = database::Cursor(database::TblPromptReadings);
  if (!Found(ranges, kPrimaryKey, {dao::Variant(prompt)})) return std::nullopt;
  ReadingValues v;
  v.high = ranges.Get("Highest Range").toDouble();
  v.low = ranges.Get("Lowest Range").toDouble();
  v.target = ranges.Get("Target Reading").toDouble();
  v.reading = readings.Get("Reading").toDouble();
  return v;
}

QString ReadingLine(double reading) { return QStringLiteral("Reading - ") + Shown(reading) + QStringLiteral("  "); }

QString LimitLine(const char* name, double value) {
  return QString::fromLatin1(name) + QStringLiteral(" - ") + Shown(value);
}

// With low 5 and high 15, readings of 5 and 15 are out of range, while 5.1 and 14.9 are within it.
bool ReadingOutOfRange(const ReadingValues& v) { return v.reading >= v.high || v.reading <= v.low; }

void GaugeValues::SetMin(double value) {
  // The value is narrowed before the test, so ends that differ only beyond single precision count
  // as equal and are refused: 16777216 and 16777217 become the same float.
  const auto v = static_cast<float>(value);
  if (v < max_) {
    min_ = v;
  } else {
    failed_ = true;
  }
}

void GaugeValues::SetMax(double value) {
  const auto v = static_cast<float>(value);
  if (v > min_) {
    max_ = v;
  } else {
    failed_ = true;
  }
}

void GaugeValues::SetValue(double value) {
  const auto v = static_cast<float>(value);
  if (v >= min_ && v <= max_) {
    value_ = v;
  } else {
    failed_ = true;
  }
}

bool SetGauge(GaugeValues& gauge, const ReadingValues& values) {
  // Lowering the lower end to 0 frees the new high value from the previous prompt's low one. With
  // old ends 50 and 90 and new ones 5 and 15, SetMax(15) would be refused while the lower end
  // stood at 50. SetMax(0) is refused once the lower end is 0, so the failure must be cleared
  // before the settings that count.
  gauge.SetMin(0);
  gauge.SetMax(0);
  gauge.ClearFailure();
  // The upper end goes first: with an old upper end of 90 and new ends 100 and 120, SetMin(100)
  // would be refused before SetMax(120) had made room.
  gauge.SetMax(values.high);
  gauge.SetMin(values.low);
  // Only the low side is clamped. With ends 5 and 15 a reading of 3 stands at 5, while 20 is
  // refused, keeps the earlier position and makes the answer false.
  gauge.SetValue(values.reading < values.low ? values.low : values.reading);
  return !gauge.Failed();
}

}  // namespace audits
