// The three graphs' walks on the large building against plain SQLite, each
// with a date range and a room-type range set:
//
//  (a) the trend by audit cycle: "Audit Main" in date order, each audit tested
//      against the ranges (its room sought once), grouped into weekly cycles;
//  (b) the graph by room type: against one grouping statement with the same
//      ranges, which must find the same averages (the program reads each
//      code's rooms and audits by two queries; the grouping statement is the
//      least SQLite itself takes to find the averages, the graph's limit);
//  (c) the lowest performing prompts: each score prompt's "Audits- Score"
//      rows, each failing score's audit sought and tested against the ranges,
//      counted per prompt.
//
// For (a) and (c) the plain side does the same walks and lookups with prepared
// statements (one query per lookup the layer makes). Every timed run of
// either side must find the same points as every other (the same averages,
// the same counts in the same order); any difference stops the run. Both
// read the same cached file; nothing is written. At the end the program
// prints the ratio of the two times for each graph.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/building_db.h"
#include "graphs/graph_counts.h"
#include "platform/dao/dao.h"
#include "platform/runtime/numbers.h"
#include "platform/ui/ui.h"
#include "support/large_building.h"
#include "support/plain_sqlite.h"
#include "support/quiet_interaction.h"
#include "support/runner/ratio_reporter.h"
#include "support/same_outcome.h"

namespace {

using bench::ColumnText;

constexpr const char* kDateStart = "2020-02-01";
constexpr const char* kDateEnd = "2020-04-30";
constexpr const char* kTypeStart = "TYPE2";
constexpr const char* kTypeEnd = "TYPE6";
constexpr int kCycleDays = 7;
constexpr double kAcceptable = 4;

const bench::LargeBuildingShape& Shape() { return bench::ShapeFromEnvironment(); }

const QString& BuildingPath() {
  static const QString path = bench::CachedLargeBuilding(Shape());
  return path;
}

graphs::GraphRangeSet Ranges() {
  graphs::GraphRangeSet ranges;
  ranges[graphs::kRangeDate] = {QString::fromLatin1(kDateStart), QString::fromLatin1(kDateEnd)};
  ranges[graphs::kRangeRoomType] = {QString::fromLatin1(kTypeStart), QString::fromLatin1(kTypeEnd)};
  return ranges;
}

// The large building as the program's current database: the handle and the
// shared cursors the graphs read.
void OpenShared() {
  static bool open = false;
  if (open) return;
  ui::SetInteraction(std::make_unique<bench::QuietInteraction>());
  database::BuildingDb = dao::OpenDatabase(BuildingPath());
  database::TblAuditMain = database::BuildingDb->OpenTable(QStringLiteral("Audit Main"));
  database::TblRoomInfo = database::BuildingDb->OpenTable(QStringLiteral("Room Info"));
  database::TblRoomTypes = database::BuildingDb->OpenTable(QStringLiteral("Room Types"));
  database::TblPrompts = database::BuildingDb->OpenTable(QStringLiteral("Prompts"));
  database::TblPrompts->SetIndex(QStringLiteral("PrimaryKey"));
  database::TblAuditsScore = database::BuildingDb->OpenTable(QStringLiteral("Audits- Score"));
  open = true;
}

bool Within(const std::string& value, const char* start, const char* end) {
  return value >= start && value <= end;
}

// The plain side's range test: the date from the audit row, the room type by
// one lookup of the audit's room.
class PlainRanges {
 public:
  explicit PlainRanges(bench::PlainDb& db)
      : roomType_(db.Prepare("SELECT \"Room Type\" FROM \"Room Info\" WHERE \"Room Number\" = ?")) {}
  bool InRange(const std::string& date, sqlite3_stmt* row, int roomColumn) {
    if (!Within(date, kDateStart, kDateEnd)) return false;
    sqlite3_bind_text(roomType_, 1, reinterpret_cast<const char*>(sqlite3_column_text(row, roomColumn)),
                      sqlite3_column_bytes(row, roomColumn), SQLITE_TRANSIENT);
    bool in = false;
    if (sqlite3_step(roomType_) == SQLITE_ROW) in = Within(ColumnText(roomType_, 0), kTypeStart, kTypeEnd);
    sqlite3_reset(roomType_);
    return in;
  }

 private:
  sqlite3_stmt* roomType_;
};

int PlainDayNumber(const std::string& date) {
  const QDate day = QDate::fromString(QString::fromStdString(date), Qt::ISODate);
  return day.isValid() ? day.dayOfYear() - 1 : -1;
}

// ---- (a) the trend by audit cycle ----------------------------------------------

std::vector<double> TrendLayer() {
  OpenShared();
  return graphs::CountAuditCycles(Ranges(), kCycleDays, *database::TblAuditMain, *database::TblRoomInfo, {}, {})
      .averages;
}

std::vector<double> TrendPlain(bench::PlainDb& db, sqlite3_stmt* walk, PlainRanges& ranges) {
  (void)db;
  std::vector<double> out;
  std::string cycleYear;
  long long start = 0, count = 0;
  double sum = 0;
  bool first = true;
  const auto close = [&] {
    if (sum > 0) out.push_back(runtime::RoundDecimals(sum / double(count), 2));
  };
  while (sqlite3_step(walk) == SQLITE_ROW) {
    const std::string date = ColumnText(walk, 0);
    if (first) {
      cycleYear = date.substr(0, 4);
      first = false;
    }
    if (!ranges.InRange(date, walk, 2)) continue;
    const int day = PlainDayNumber(date);
    if (day < 0) continue;
    const std::string year = date.substr(0, 4);
    if (day >= start + kCycleDays || year != cycleYear) {
      close();
      start = day;
      cycleYear = year;
      count = 0;
      sum = 0;
    }
    ++count;
    sum += sqlite3_column_double(walk, 1);
  }
  close();
  sqlite3_reset(walk);
  return out;
}

constexpr const char* kTrendWalk =
    "SELECT \"Date\", \"Score\", \"Room Number\" FROM \"Audit Main\" ORDER BY \"Date\", rowid";

// The points each timed run of each side found: the trend's averages, the
// averages by room type, the prompts' counts. A run that finds none, or other
// points than the other runs, stops the run before the ratios.
std::string Points(const std::vector<double>& points) {
  std::string out = std::to_string(points.size()) + " points:";
  for (size_t i = 0; i < points.size() && i < 12; ++i) out += " " + QString::number(points[i]).toStdString();
  return out + (points.size() > 12 ? " ..." : "");
}
std::string Counts(const std::vector<long long>& counts) {
  std::string out = std::to_string(counts.size()) + " prompts:";
  for (size_t i = 0; i < counts.size() && i < 12; ++i) out += " " + std::to_string(counts[i]);
  return out + (counts.size() > 12 ? " ..." : "");
}
bench::SameOutcome<std::vector<double>>& TrendOutcomes() {
  static bench::SameOutcome<std::vector<double>> outcomes("the trend's points, layer / plain", Points);
  return outcomes;
}
bench::SameOutcome<std::vector<double>>& TypeOutcomes() {
  static bench::SameOutcome<std::vector<double>> outcomes("the averages by room type, layer / group by", Points);
  return outcomes;
}
bench::SameOutcome<std::vector<long long>>& PromptOutcomes() {
  static bench::SameOutcome<std::vector<long long>> outcomes("the failing prompts' counts, layer / plain", Counts);
  return outcomes;
}

// Reports one timed run's points, outside the timing; false (the benchmark
// ended with an error) when it found none.
template <class Points>
bool Report(benchmark::State& state, bench::SameOutcome<Points>& outcomes, bool ours, Points points) {
  bench::Untimed untimed(state);
  if (points.empty()) {
    state.SkipWithError(ours ? "the layer found no points" : "the plain side found no points");
    return false;
  }
  if (ours) outcomes.Ours(std::move(points));
  else outcomes.Plain(std::move(points));
  return true;
}

void Trend_Layer(benchmark::State& state) {
  for (auto _ : state) {
    if (!Report(state, TrendOutcomes(), true, TrendLayer())) break;
  }
  state.SetItemsProcessed(state.iterations());
}

void Trend_Plain(benchmark::State& state) {
  bench::PlainDb db(BuildingPath());
  sqlite3_stmt* walk = db.Prepare(kTrendWalk);
  PlainRanges ranges(db);
  for (auto _ : state) {
    if (!Report(state, TrendOutcomes(), false, TrendPlain(db, walk, ranges))) break;
  }
  state.SetItemsProcessed(state.iterations());
}

// ---- (b) the graph by room type ------------------------------------------------

std::vector<double> TypeLayer() {
  OpenShared();
  return graphs::CountByCode(0, Ranges(), *database::BuildingDb, *database::TblRoomTypes, *database::TblAuditMain,
                             {}, {})
      .averages;
}

void ByType_Layer(benchmark::State& state) {
  for (auto _ : state) {
    if (!Report(state, TypeOutcomes(), true, TypeLayer())) break;
  }
  state.SetItemsProcessed(state.iterations());
}

// The same averages from one grouping statement over the same ranges: what
// SQLite itself takes to find them.
constexpr const char* kTypeGroupBy =
    "SELECT r.\"Room Type\", SUM(a.\"Score\"), COUNT(*) FROM \"Room Info\" r"
    " JOIN \"Audit Main\" a ON a.\"Room Number\" = r.\"Room Number\""
    " WHERE a.\"Date\" BETWEEN ? AND ? AND r.\"Room Type\" BETWEEN ? AND ?"
    " GROUP BY r.\"Room Type\" ORDER BY r.\"Room Type\"";

std::vector<double> TypeGroupBy(sqlite3_stmt* st) {
  sqlite3_bind_text(st, 1, kDateStart, -1, SQLITE_STATIC);
  sqlite3_bind_text(st, 2, kDateEnd, -1, SQLITE_STATIC);
  sqlite3_bind_text(st, 3, kTypeStart, -1, SQLITE_STATIC);
  sqlite3_bind_text(st, 4, kTypeEnd, -1, SQLITE_STATIC);
  std::vector<double> out;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const double sum = sqlite3_column_double(st, 1);
    if (sum > 0) out.push_back(runtime::RoundDecimals(sum / double(sqlite3_column_int64(st, 2)), 2));
  }
  sqlite3_reset(st);
  return out;
}

void ByType_GroupBy(benchmark::State& state) {
  bench::PlainDb db(BuildingPath());
  sqlite3_stmt* st = db.Prepare(kTypeGroupBy);
  for (auto _ : state) {
    if (!Report(state, TypeOutcomes(), false, TypeGroupBy(st))) break;
  }
  state.SetItemsProcessed(state.iterations());
}

// ---- (c) the lowest performing prompts -----------------------------------------

std::vector<long long> PromptsLayer() {
  OpenShared();
  const auto counted = graphs::CountFailingPrompts(Ranges(), kAcceptable, *database::TblPrompts,
                                                   *database::TblAuditsScore, *database::TblAuditMain,
                                                   *database::TblRoomInfo, {}, {});
  std::vector<long long> counts;
  for (const auto& row : counted.ranked) counts.push_back(row.count);
  return counts;
}

struct PromptStatements {
  sqlite3_stmt* prompts;
  sqlite3_stmt* scores;
  sqlite3_stmt* audit;
};

std::vector<long long> PromptsPlain(const PromptStatements& st, PlainRanges& ranges) {
  struct Row {
    std::string prompt;
    std::string description;
    long long count;
  };
  std::vector<Row> rows;
  std::unordered_map<std::string, size_t> rowOf;
  while (sqlite3_step(st.prompts) == SQLITE_ROW) {
    if (ColumnText(st.prompts, 1) != "S") continue;
    const std::string code = ColumnText(st.prompts, 0);
    sqlite3_bind_text(st.scores, 1, code.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st.scores) == SQLITE_ROW) {
      if (sqlite3_column_type(st.scores, 1) == SQLITE_NULL || sqlite3_column_double(st.scores, 1) >= kAcceptable)
        continue;
      sqlite3_bind_int64(st.audit, 1, sqlite3_column_int64(st.scores, 0));
      if (sqlite3_step(st.audit) == SQLITE_ROW && ranges.InRange(ColumnText(st.audit, 0), st.audit, 1)) {
        auto found = rowOf.find(code);
        if (found == rowOf.end()) {
          rowOf.emplace(code, rows.size());
          rows.push_back({code, ColumnText(st.prompts, 2), 1});
        } else {
          ++rows[found->second].count;
        }
      }
      sqlite3_reset(st.audit);
    }
    sqlite3_reset(st.scores);
  }
  sqlite3_reset(st.prompts);
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.count > b.count; });
  std::vector<long long> counts;
  for (const Row& row : rows) counts.push_back(row.count);
  return counts;
}

void Prompts_Layer(benchmark::State& state) {
  for (auto _ : state) {
    if (!Report(state, PromptOutcomes(), true, PromptsLayer())) break;
  }
  state.SetItemsProcessed(state.iterations());
}

void Prompts_Plain(benchmark::State& state) {
  bench::PlainDb db(BuildingPath());
  const PromptStatements st{
      db.Prepare("SELECT \"Prompt\", \"Type\", \"Description\" FROM \"Prompts\" ORDER BY \"Prompt\""),
      db.Prepare("SELECT \"Audit_ID\", \"Score\" FROM \"Audits- Score\" WHERE \"Prompt\" = ? ORDER BY \"Prompt\", rowid"),
      db.Prepare("SELECT \"Date\", \"Room Number\" FROM \"Audit Main\" WHERE \"Audit_ID\" = ? ORDER BY rowid LIMIT 1")};
  PlainRanges ranges(db);
  for (auto _ : state) {
    if (!Report(state, PromptOutcomes(), false, PromptsPlain(st, ranges))) break;
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(Trend_Layer)->Unit(benchmark::kMillisecond)->MinTime(bench::LeastTime(2.0));
BENCHMARK(Trend_Plain)->Unit(benchmark::kMillisecond)->MinTime(bench::LeastTime(2.0));
BENCHMARK(ByType_Layer)->Unit(benchmark::kMillisecond)->MinTime(bench::LeastTime(2.0));
BENCHMARK(ByType_GroupBy)->Unit(benchmark::kMillisecond)->MinTime(bench::LeastTime(2.0));
BENCHMARK(Prompts_Layer)->Unit(benchmark::kMillisecond)->MinTime(bench::LeastTime(2.0));
BENCHMARK(Prompts_Plain)->Unit(benchmark::kMillisecond)->MinTime(bench::LeastTime(2.0));

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(
      argc, argv, bench::Application::None,
      {{"Trend layer/plain", "Trend_Layer", "Trend_Plain", 3.0, bench::Clock::Cpu, [] { return TrendOutcomes().Compared(); }},
       {"ByType layer/group by", "ByType_Layer", "ByType_GroupBy", 2.0, bench::Clock::Cpu,
        [] { return TypeOutcomes().Compared(); }},
       {"Prompts layer/plain", "Prompts_Layer", "Prompts_Plain", 3.0, bench::Clock::Cpu, [] { return PromptOutcomes().Compared(); }}},
      [] { std::fprintf(stderr, "large building: %s\n", qPrintable(BuildingPath())); },
      [](const bench::RatioReporter&) {
        for (auto* cursor : {&database::TblAuditMain, &database::TblRoomInfo, &database::TblRoomTypes,
                             &database::TblPrompts, &database::TblAuditsScore})
          cursor->reset();
        if (database::BuildingDb) database::BuildingDb->Close();
      });
}
