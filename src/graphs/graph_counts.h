#pragma once
// What the Graphs page counts, apart from the page: the range filter over the
// audits, and the walks behind the three graphs (average score per audit
// cycle, average score per room type or sort-field code, and the prompts that
// fail most often). Each walk reads the building through table cursors and
// hands back its points; the page draws them.
//
// A walk that cannot read the building (a damaged file, another program's
// lock) stops there and hands back the failure instead of points, so that the
// page says the building cannot be read rather than that it holds no data.
// Each walk reads under one read hold and lets the event loop run through its
// progress call; for that time the main window takes no input, so that no
// write a handler makes meanwhile joins the hold's level.
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/dao/dao.h"

namespace graphs {

// The eight range fields, by the index of their field option.
constexpr int kRangeFields = 8;
enum RangeField : int {
  kRangeDate = 0,
  kRangeRoomNumber = 1,
  kRangeSortField1 = 2,  // to kRangeSortField1 + 3 for "Sort Field 4"
  kRangeRoomType = 6,
  kRangeAuditor = 7,
};

// One field's range; an empty text is no bound on that side.
struct GraphRange {
  QString start;
  QString end;
  bool HasBound() const { return !start.isEmpty() || !end.isEmpty(); }
};
using GraphRangeSet = std::array<GraphRange, kRangeFields>;

// Compares two texts as the database layer orders its index keys: ASCII
// letters without regard to case, everything else by character code.
int CompareAsIndexKeys(const QString& a, const QString& b);

// Whether the "Audit Main" row on which `audits` stands lies inside every range
// that has a bound. The room-based fields (sort fields, room type) are read
// from the audit's room, which `rooms` ("Room Info") is put on by one keyed
// seek for the audit when any of them has a bound; an audit whose room is
// missing fails each such bound. A value that cannot be read for want of a
// current row fails its test; a failure to read the building is thrown
// (dao::Error).
bool RecordInGraphRange(const GraphRangeSet& ranges, const dao::Recordset& audits, dao::Recordset& rooms);

// The day of a "YYYY-MM-DD" date within its year, counting from 0 (1 January
// gives 0); -1 for a text that is no such date.
int YearDayNumber(const QString& date);

// Called once a walk knows how many rows (or codes, or prompts) it will read.
using WalkStarted = std::function<void(long long total)>;
// Called for each row (code, prompt) read, with the number read so far.
using WalkProgress = std::function<void(long long done)>;

enum class CountOutcome {
  NoInspections,  // "Audit Main" is empty
  EmptyCodeTable,  // the code table of a graph by type has no rows
  Counted,        // the walk ran; its points may still be none
  CannotRead,     // the building could not be read: the count's `failure` says why
};

// ---- Average score per audit cycle.
struct CycleCount {
  CountOutcome outcome = CountOutcome::Counted;
  std::optional<dao::Error> failure;  // with CannotRead
  // One average per cycle whose score total is above 0, in date order, each
  // rounded to two decimals.
  std::vector<double> averages;
};
// Walks "Audit Main" (`audits`) on its index "Date". Audits outside the ranges
// and audits whose "Date" is no date are passed over; the others fall into
// cycles of `cycleDays` days (at least 1) that start at the first day number of
// the first row's year and never span two years.
CycleCount CountAuditCycles(const GraphRangeSet& ranges, int cycleDays, dao::Recordset& audits, dao::Recordset& rooms,
                            const WalkStarted& started, const WalkProgress& progress);

// ---- Average score per room type or sort-field code.
struct CodeCount {
  CountOutcome outcome = CountOutcome::Counted;
  std::optional<dao::Error> failure;  // with CannotRead
  // The codes with a positive score total, in code order, with their averages
  // rounded to two decimals.
  std::vector<QString> codes;
  std::vector<double> averages;
};
// `useSortField` 0 counts by "Room Types", 1 to 4 by that sort-field table
// (`codes` is that table's cursor, walked on its index "PrimaryKey"). Each
// code's rooms and their audits are read from `db` as a seek on the code
// field's index of "Room Info" and a seek on each room in "Audit Main"'s
// index "Room" would meet them, in one query per code; each audit is tested
// against the ranges with its room's fields from the room walked. A code
// outside the range of the field the graph groups by is not read: none of its
// audits could count. `audits` ("Audit Main") tells whether there are any
// audits and is left on its index "Room".
CodeCount CountByCode(int useSortField, const GraphRangeSet& ranges, dao::Database& db, dao::Recordset& codes,
                      dao::Recordset& audits, const WalkStarted& started, const WalkProgress& progress);

// ---- The prompts that fail most often.
struct FailingPrompt {
  QString prompt;
  QString description;
  long long count = 0;
};
struct PromptCount {
  CountOutcome outcome = CountOutcome::Counted;
  std::optional<dao::Error> failure;  // with CannotRead
  // Every score prompt with at least one counted failing score, the highest
  // count first; equal counts keep the order in which the prompts were read.
  std::vector<FailingPrompt> ranked;
};
// Walks `prompts` in its current order; for each prompt of type "S" its rows of
// "Audits- Score" (`scores`, on its index "Prompt") whose "Score" is below
// `acceptable`, each counted when its audit is found in "Audit Main" (`audits`,
// on "AuditID") and lies inside the ranges.
PromptCount CountFailingPrompts(const GraphRangeSet& ranges, double acceptable, dao::Recordset& prompts,
                                dao::Recordset& scores, dao::Recordset& audits, dao::Recordset& rooms,
                                const WalkStarted& started, const WalkProgress& progress);

}  // namespace graphs
