#pragma once
// What the merge of the handheld's audits reads once instead of walking for
// every audit: the handheld's detail rows grouped by the audit they belong
// to (once per run), and of the building being merged its audit numbers, its
// scheme's weights, its questions and its score settings (once per building).
#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/dao/dao.h"

namespace handheld {

struct RetrieveRun;

// The rows (0-based, in file order) of one handheld audit in the five detail
// tables.
struct AuditDetailRows {
  std::vector<int> answers;         // KX_AUANS
  std::vector<int> scores;          // KX_AUSCRE
  std::vector<int> promptComments;  // KX_AUPCMT
  std::vector<int> paragraphs;      // KX_PARA
  std::vector<int> readings;        // KX_AREAD
  // The first KX_AUSCRE row of each prompt (its PROMPT text exactly as
  // stored), which alone decides a prompt comment's score test.
  QHash<QString, int> firstScoreRow;
};

// The audit number a handheld AUDIT_ID reads as: its integer part. Empty for
// a Null value, a text that does not begin with a number, and a value beyond
// 64 bits.
std::optional<std::int64_t> HandheldAuditNumber(const dao::Variant& auditId);

// The detail rows of the handheld audit `number`: the rows whose AUDIT_ID,
// as a number, equals it (a Null or blank AUDIT_ID, one that does not begin
// with a number, and a fraction belong to no audit). The rows of the whole
// run are grouped at the first call.
const AuditDetailRows& DetailRowsOf(RetrieveRun& run, std::int64_t number);

// A question of "Prompt Questions" as the merge uses it.
struct MergeQuestion {
  bool active = false;     // "Status" true
  double scoreYes = 0;     // "Score_YES" (Null reads 0)
  double scoreNo = 0;      // "Score_NO"
};

// The key texts of the building's tables compare without regard to case (ASCII
// letters), as the database's indexes do.
QString FoldedKey(const QString& text);

// The building values the merge reads, loaded from the building database at
// their first use while the building is open.
class BuildingMergeCache {
 public:
  // The new audit number as the walk of "Audit Main" by "AuditID" gives it:
  // counting 1, 2, ... along the ascending numbers, the first count below the
  // number at its place, or the count after the last row.
  std::int64_t FreeAuditId();
  // An audit number written into "Audit Main" joins the list.
  void AddAuditId(std::int64_t id);

  // The "Weight" of (the building's scheme, room type, prompt) in "Scheme
  // Prompts"; empty when there is no such row.
  std::optional<dao::Variant> Weight(const QString& scheme, const QString& roomType, const dao::Variant& prompt);
  // The question (prompt, sequence number); null when there is none.
  const MergeQuestion* Question(const dao::Variant& prompt, const dao::Variant& sequence);

  // "QC Acceptable Score" and "QC Ceiling" of the building's "Building Info"
  // row, read as numbers (Null, or no row, reads 0).
  double AcceptableScore();
  double BuildingCeiling();

 private:
  void LoadAuditIds();
  void LoadWeights(const QString& scheme);
  void LoadQuestions();
  void LoadBuildingInfo();

  bool auditIdsLoaded_ = false;
  std::vector<std::int64_t> auditIds_;  // ascending; a Null number stands first
  std::size_t freeScanFrom_ = 0;        // every number before it is at most its place

  bool weightsLoaded_ = false;
  QHash<QString, dao::Variant> weights_;  // folded room type, unit separator, folded prompt

  bool questionsLoaded_ = false;
  QHash<QString, MergeQuestion> questions_;  // folded prompt, unit separator, sequence number

  bool buildingInfoLoaded_ = false;
  double acceptable_ = 0;
  double ceiling_ = 0;
};

// The cache of the building being merged (made afresh for every building).
BuildingMergeCache& MergeCache(RetrieveRun& run);

}  // namespace handheld
