/*
 * Keeps in memory what the merge looks up for audit after audit. The handheld's detail rows are
 * grouped by audit number once per run; the audit numbers in use, the scheme's weights, the prompt
 * questions and two score limits are held per building. Each part is loaded at its first use and
 * not read again, so later changes in the database go unseen, and AddAuditId has to report each
 * new audit number. Lookups by text use folded keys, and the first row read for a key wins.
 */
#include "handheld/retrieve/merge_cache.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "database/building_db.h"
#include "handheld/retrieve/retrieve_run.h"
#include "handheld/retrieve/retrieve_tables.h"
#include "platform/runtime/numbers.h"

namespace handheld {

// The run's detail rows by handheld audit number.
struct HandheldAuditIndex {
  std::unordered_map<std::int64_t, AuditDetailRows> byAudit;
};

namespace {

// Stands between the parts of a joined key, so that "R1" with "01" and "R10" with "1" do not both
// become "R101".
constexpr QChar kUnitSeparator = QChar(0x1f);

// Whether a text read by the leading-number rule begins with a number: after
// blanks, tabs and line feeds are left out, an optional sign and a digit, or a
// decimal point followed by a digit.
bool BeginsWithNumber(const QString& text) {
  QString s;
  s.reserve(text.size());
  for (QChar c : text) {
    if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n')) s.append(c);
  }
  qsizetype i = 0;
  if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) ++i;
  // isDigit also accepts the digits of other scripts, hence the limit to codes below 128.
  if (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) return true;
  return i + 1 < s.size() && s[i] == QLatin1Char('.') && s[i + 1].isDigit() && s[i + 1].unicode() < 128;
}

// The value of an AUDIT_ID as a number; empty when it has none.
std::optional<double> AuditIdValue(const dao::Variant& value) {
  switch (value.kind()) {
    case dao::Variant::Kind::Null:
      return std::nullopt;
    case dao::Variant::Kind::Integer:
    case dao::Variant::Kind::Double:
      return value.toDouble();
    case dao::Variant::Kind::Text:
      break;
  }
  const QString text = value.toString();
  // The number rule would read such a text as 0 and tie its rows to an audit numbered 0.
  if (!BeginsWithNumber(text)) return std::nullopt;
  return runtime::LeadingNumber(text);
}

// The bound lies a little under the largest 64-bit integer, about 9.22e18, so the casts that
// follow this test cannot overflow. NaN and infinity fail it as well.
bool FitsInt64(double value) { return std::isfinite(value) && std::fabs(value) < 9.0e18; }

// The audit a detail row belongs to: only an AUDIT_ID that is a whole number.
std::optional<std::int64_t> DetailAuditNumber(const dao::Variant& value) {
  const std::optional<double> number = AuditIdValue(value);
  // A detail row with 12.5 belongs to no audit, whereas HandheldAuditNumber takes an audit's own
  // 12.5 as 12.
  if (!number || !FitsInt64(*number) || std::floor(*number) != *number) return std::nullopt;
  return static_cast<std::int64_t>(*number);
}

// The member pointer names the list to fill. Row numbers are added in table order, and the rules
// by which a prompt's first row counts rest on that order.
void Group(const HandheldRows& table, HandheldAuditIndex& index, std::vector<int> AuditDetailRows::*rows) {
  const QString column = QStringLiteral("AUDIT_ID");
  for (int i = 0; i < table.Count(); ++i) {
    const std::optional<std::int64_t> number = DetailAuditNumber(table.Value(i, column));
    if (number) (index.byAudit[*number].*rows).push_back(i);
  }
}

std::shared_ptr<HandheldAuditIndex> BuildIndex(const RetrieveRun& run) {
  auto index = std::make_shared<HandheldAuditIndex>();
  Group(run.Table(RetrieveAnswers), *index, &AuditDetailRows::answers);
  Group(run.Table(RetrieveScores), *index, &AuditDetailRows::scores);
  Group(run.Table(RetrievePromptComments), *index, &AuditDetailRows::promptComments);
  Group(run.Table(RetrieveParagraphs), *index, &AuditDetailRows::paragraphs);
  Group(run.Table(RetrieveReadings), *index, &AuditDetailRows::readings);
  const HandheldRows& scores = run.Table(RetrieveScores);
  // Runs after the scores are grouped, since it walks their lists. The key is the prompt's exact
  // text, not folded, and the lookup for prompt comments must use the same form.
  for (auto& entry : index->byAudit) {
    AuditDetailRows& rows = entry.second;
    for (int row : rows.scores) {
      const dao::Variant prompt = scores.Value(row, QStringLiteral("PROMPT"));
      if (prompt.isNull()) continue;
      const QString key = prompt.toString();
      if (!rows.firstScoreRow.contains(key)) rows.firstScoreRow.insert(key, row);
    }
  }
  return index;
}

// Seventeen significant digits keep different doubles apart, and a whole number gives the same
// text whether it came as an integer or a double: 3 and 3.0 both give "3".
QString NumberKey(double value) { return QString::number(value, 'g', 17); }

// A field of the current row, Null when there is no current row.
dao::Variant CurrentField(dao::Recordset& table, const char* field) {
  if (!table.HasCurrent()) return {};
  return table.Get(field);
}

}  // namespace

std::optional<std::int64_t> HandheldAuditNumber(const dao::Variant& auditId) {
  const std::optional<double> number = AuditIdValue(auditId);
  if (!number || !FitsInt64(*number)) return std::nullopt;
  // Rounds down, also below zero: 12.7 gives 12 and -1.5 gives -2.
  return static_cast<std::int64_t>(std::floor(*number));
}

const AuditDetailRows& DetailRowsOf(RetrieveRun& run, std::int64_t number) {
  // Shared empty lists, so that an audit without detail rows can be answered by reference too.
  static const AuditDetailRows kNone;
  if (!run.auditIndex) run.auditIndex = BuildIndex(run);
  const auto found = run.auditIndex->byAudit.find(number);
  return found == run.auditIndex->byAudit.end() ? kNone : found->second;
}

QString FoldedKey(const QString& text) {
  QString folded = text;
  for (QChar& c : folded) {
    // Only a to z are raised; accented letters stay as they are and keep their keys apart.
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
  }
  return folded;
}

void BuildingMergeCache::LoadAuditIds() {
  auditIdsLoaded_ = true;
  auditIds_.clear();
  freeScanFrom_ = 0;
  database::BuildingDb->ForEachRow(QStringLiteral("SELECT [Audit_ID] FROM [Audit Main]"), {},
                                   [this](const dao::QueryRow& row) {
                                     const dao::Variant id = row.Value(0);
                                     // A Null number sorts before the others and fills a place in
                                     // the walk of FreeAuditId without blocking a number.
                                     auditIds_.push_back(id.isNull() ? std::numeric_limits<std::int64_t>::min()
                                                                     : id.toLong());
                                   });
  std::sort(auditIds_.begin(), auditIds_.end());
}

// Walks the sorted numbers while each is at most its place counted from 1. With 1, 2, 4 the walk
// stops at the third place and gives 3; with 1, 2, 2, 5 it gives 4. The numbers passed are below
// the result and the rest above it, so the result is free. Nothing is reserved: until AddAuditId
// is called, the same number comes again.
std::int64_t BuildingMergeCache::FreeAuditId() {
  if (!auditIdsLoaded_) LoadAuditIds();
  std::size_t i = freeScanFrom_;
  while (i < auditIds_.size() && auditIds_[i] <= static_cast<std::int64_t>(i) + 1) ++i;
  freeScanFrom_ = i;
  return static_cast<std::int64_t>(i) + 1;
}

// Keeps the list sorted, which the walk relies on. After 3 is added to 1, 2, 4, the next walk
// resumes at the third place, passes 3 and 4 and gives 5.
void BuildingMergeCache::AddAuditId(std::int64_t id) {
  if (!auditIdsLoaded_) LoadAuditIds();
  const auto at = std::upper_bound(auditIds_.begin(), auditIds_.end(), id);
  const std::size_t place = static_cast<std::size_t>(at - auditIds_.begin());
  auditIds_.insert(at, id);
  // The numbers after it moved one place on, which keeps them at most their
  // place; the new one is checked again when it stands above its place.
  if (place < freeScanFrom_ && id > static_cast<std::int64_t>(place) + 1) freeScanFrom_ = place;
}

void BuildingMergeCache::LoadWeights(const QString& scheme) {
  weightsLoaded_ = true;
  weights_.clear();
  database::BuildingDb->ForEachRow(
      QStringLiteral("SELECT [Room Type],[Prompt],[Weight] FROM [Scheme Prompts] WHERE [Scheme Number] = ?"),
      {dao::Variant(scheme)}, [this](const dao::QueryRow& row) {
        const dao::Variant type = row.Value(0);
        const dao::Variant prompt = row.Value(1);
        if (type.isNull() || prompt.isNull()) return;
        const QString key = FoldedKey(type.toString()) + kUnitSeparator + FoldedKey(prompt.toString());
        if (!weights_.contains(key)) weights_.insert(key, row.Value(2));
      });
}

// The scheme counts only in the call that loads the weights, so one cache must be asked for one
// scheme only. An empty result means that the scheme has no row for this room type and prompt; a
// row whose weight is Null is still found and gives that Null.
std::optional<dao::Variant> BuildingMergeCache::Weight(const QString& scheme, const QString& roomType,
                                                       const dao::Variant& prompt) {
  if (!weightsLoaded_) LoadWeights(scheme);
  if (prompt.isNull()) return std::nullopt;
  const auto found = weights_.constFind(FoldedKey(roomType) + kUnitSeparator + FoldedKey(prompt.toString()));
  if (found == weights_.constEnd()) return std::nullopt;
  return *found;
}

void BuildingMergeCache::LoadQuestions() {
  questionsLoaded_ = true;
  questions_.clear();
  database::BuildingDb->ForEachRow(
      QStringLiteral("SELECT [Prompt],[Sequence Number],[Status],[Score_YES],[Score_NO] FROM [Prompt Questions]"), {},
      [this](const dao::QueryRow& row) {
        const dao::Variant prompt = row.Value(0);
        const dao::Variant sequence = row.Value(1);
        if (prompt.isNull() || sequence.isNull()) return;
        const QString key = FoldedKey(prompt.toString()) + kUnitSeparator + NumberKey(sequence.toDouble());
        if (questions_.contains(key)) return;  // the first of the index wins, as a seek finds it
        MergeQuestion q;
        // Any status other than 0 is active, so a yes stored as -1 counts like one stored as 1.
        q.active = row.Value(2).toDouble() != 0;
        q.scoreYes = row.Value(3).toDouble();
        q.scoreNo = row.Value(4).toDouble();
        questions_.insert(key, q);
      });
}

// The pointer leads into the cache's own table, so it must not be kept beyond the cache. The
// handheld's sequence is turned into a number first, so that it meets the key built from the
// building's numeric value.
const MergeQuestion* BuildingMergeCache::Question(const dao::Variant& prompt, const dao::Variant& sequence) {
  if (!questionsLoaded_) LoadQuestions();
  if (prompt.isNull() || sequence.isNull()) return nullptr;
  const auto found =
      questions_.constFind(FoldedKey(prompt.toString()) + kUnitSeparator + NumberKey(HandheldNumber(sequence)));
  return found == questions_.constEnd() ? nullptr : &*found;
}

void BuildingMergeCache::LoadBuildingInfo() {
  buildingInfoLoaded_ = true;
  // Reads whatever row the shared cursor stands on at the first request, so the cursor must be on
  // the building's row by then; moving it later changes nothing here.
  dao::Recordset& info = database::Cursor(database::TblBuildingInfo);
  acceptable_ = HandheldNumber(CurrentField(info, "QC Acceptable Score"));
  ceiling_ = HandheldNumber(CurrentField(info, "QC Ceiling"));
}

double BuildingMergeCache::AcceptableScore() {
  if (!buildingInfoLoaded_) LoadBuildingInfo();
  return acceptable_;
}

double BuildingMergeCache::BuildingCeiling() {
  if (!buildingInfoLoaded_) LoadBuildingInfo();
  return ceiling_;
}

// The cache hangs on the run's current building, so the next building must start with an empty
// pointer, or it would be given the numbers, weights and questions of the one before.
BuildingMergeCache& MergeCache(RetrieveRun& run) {
  if (!run.building.cache) run.building.cache = std::make_shared<BuildingMergeCache>();
  return *run.building.cache;
}

}  // namespace handheld
