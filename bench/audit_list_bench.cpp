// The audit history list on the large building against plain SQLite:
//
//  (a) the sort-field walk for one "Sort Field 1" value (about an eighth of the
//      audits), with each row's texts and colour built, against one plain
//      query joining "Room Info" and "Audit Main" that returns the same rows
//      in the same order;
//  (b) the room arrow ">" with a minimum of 25 audits from an empty box: no
//      room has as many, so the step goes round "Room Info" until its third
//      wrap, looking up the audits of every room it passes in the counts of
//      every room, read by one statement when the first is needed; against
//      plain SQLite reading the same counts by the same statement and going
//      round the rooms in the same order, twice, looking each one up.
//
// Both sides read the same cached file; nothing is written. Before the timed
// runs the plain walk's rows and cells must be the walk's, and the counts the
// plain step reads (every room's, checksummed) must be those the program's
// step reads, as SQLite returns them to its statement. At the end the program
// prints the ratio of the two times for each piece of work.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QHash>
#include <QString>

#include <cstdio>
#include <memory>
#include <string>

#include "audits/audit_list.h"
#include "audits/search_steps.h"
#include "database/building_db.h"
#include "platform/dao/dao.h"
#include "platform/ui/ui.h"
#include "support/large_building.h"
#include "support/plain_sqlite.h"
#include "support/quiet_interaction.h"
#include "support/runner/ratio_reporter.h"
#include "support/same_outcome.h"
#include "support/sqlite_reads.h"

namespace {

using bench::ColumnText;

constexpr const char* kSortValue = "V1";
constexpr int kRoomMinimum = 25;

const bench::LargeBuildingShape& Shape() { return bench::ShapeFromEnvironment(); }

const QString& BuildingPath() {
  static const QString path = bench::CachedLargeBuilding(Shape());
  return path;
}

// The large building as the program's current database: the handle and the
// two shared cursors the list uses.
void OpenShared() {
  static bool open = false;
  if (open) return;
  ui::SetInteraction(std::make_unique<bench::QuietInteraction>());
  database::BuildingDb = dao::OpenDatabase(BuildingPath());
  database::TblAuditMain = database::BuildingDb->OpenTable(QStringLiteral("Audit Main"));
  database::TblRoomInfo = database::BuildingDb->OpenTable(QStringLiteral("Room Info"));
  open = true;
}

// The rooms whose "Sort Field 1" holds the value, in the order of the index
// "SF1" (value, then row id), and the audits of each in the order of the
// index "Room" (room number, then row id).
constexpr const char* kJoin =
    "SELECT a.\"Room Number\", a.\"Date\", a.\"Time\", r.\"Sort Field 1\", r.\"Sort Field 2\", r.\"Sort Field 3\","
    " r.\"Sort Field 4\", a.\"Score\" FROM \"Room Info\" r JOIN \"Audit Main\" a ON a.\"Room Number\" = r.\"Room Number\""
    " WHERE r.\"Sort Field 1\" = ? ORDER BY r.\"Sort Field 1\", r.rowid, a.\"Room Number\", a.rowid";

audits::AuditListQuery SortFieldQuery() {
  audits::AuditListQuery q;
  q.kind = audits::SearchKind::SortField;
  q.boxText = QString::fromUtf8(kSortValue);
  q.sortField = 1;
  q.thresholdText = QStringLiteral("55");
  return q;
}

// Both sides must list the same rows in the same order, with the same cells.
bool SameRows(sqlite3_stmt* join) {
  OpenShared();
  const auto fill = audits::FindAudits(SortFieldQuery());
  sqlite3_bind_text(join, 1, kSortValue, -1, SQLITE_STATIC);
  size_t i = 0;
  bool same = !fill.failure;
  while (same && sqlite3_step(join) == SQLITE_ROW) {
    same = i < fill.rows.size() && ColumnText(join, 0) == fill.rows[i].roomNumber.toStdString() &&
           ColumnText(join, 1) == fill.rows[i].date.toStdString() && ColumnText(join, 2) == fill.rows[i].time.toStdString();
    // Each row carries its room's sort-field cells, empty when Null.
    for (int n = 0; same && n < 4; ++n) same = ColumnText(join, 3 + n) == fill.rows[i].sortFields[n].toStdString();
    ++i;
  }
  sqlite3_reset(join);
  return same && i == fill.rows.size() && i > 0;
}

// ---- (a) the sort-field walk ---------------------------------------------------

void SortFieldWalk_Layer(benchmark::State& state) {
  OpenShared();
  const audits::AuditListQuery q = SortFieldQuery();
  long long rows = 0;
  for (auto _ : state) {
    const auto fill = audits::FindAudits(q);
    if (fill.failure || fill.rows.empty()) {
      state.SkipWithError("the walk failed");
      break;
    }
    rows += static_cast<long long>(fill.rows.size());
    benchmark::DoNotOptimize(fill.rows.back().scoreText.size());
  }
  state.SetItemsProcessed(rows);
}

// Whether the plain walk's rows were compared with the program's.
bool g_walkChecked = false;

void SortFieldWalk_Plain(benchmark::State& state) {
  bench::PlainDb db(BuildingPath());
  sqlite3_stmt* join = db.Prepare(kJoin);
  bench::RequireSame(SameRows(join), "the plain query and the walk list different rows");
  g_walkChecked = true;
  long long rows = 0, sum = 0;
  for (auto _ : state) {
    sqlite3_bind_text(join, 1, kSortValue, -1, SQLITE_STATIC);
    while (sqlite3_step(join) == SQLITE_ROW) {
      for (int c = 0; c < 7; ++c) {
        sqlite3_column_text(join, c);
        sum += sqlite3_column_bytes(join, c);
      }
      sum += static_cast<long long>(sqlite3_column_double(join, 7));
      ++rows;
    }
    sqlite3_reset(join);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(rows);
}

// ---- (b) the room step with a minimum ------------------------------------------

// The statement that counts every room's audits, as the program's step reads it.
constexpr const char* kRoomCounts =
    "SELECT TRIM(r.\"Room Number\"), (SELECT COUNT(*) FROM \"Audit Main\" AS a"
    " WHERE a.\"Room Number\" = TRIM(r.\"Room Number\") AND a.\"Room Number\" = TRIM(r.\"Room Number\") COLLATE BINARY)"
    " FROM \"Room Info\" AS r";

// The counts the two steps read.
bench::SameOutcome<bench::Reads>& CountOutcomes() {
  static bench::SameOutcome<bench::Reads> outcomes("the room step's audit counts, program / plain",
                                                   bench::DescribeReads);
  return outcomes;
}

// The plain step's counts of every room, by room number; with `reads` every
// row read is folded there.
QHash<QString, int> PlainRoomCounts(sqlite3_stmt* counts, bench::Reads* reads = nullptr) {
  QHash<QString, int> out;
  while (sqlite3_step(counts) == SQLITE_ROW) {
    if (reads) {
      bench::FoldColumn(*reads, counts, 0);
      bench::FoldColumn(*reads, counts, 1);
      reads->EndRow();
    }
    out.insert(QString::fromStdString(ColumnText(counts, 0)), sqlite3_column_int(counts, 1));
  }
  sqlite3_reset(counts);
  return out;
}

void RoomStep_Layer(benchmark::State& state) {
  OpenShared();
  {
    // What the program's step reads: the rows of its counting statement.
    bench::Reads reads;
    bench::TraceRows trace([&](sqlite3_stmt* st) {
      if (!bench::ReadsFrom(st, "COUNT(*)") || !bench::ReadsFrom(st, "Room Info")) return;
      bench::FoldColumn(reads, st, 0);
      bench::FoldColumn(reads, st, 1);
      reads.EndRow();
    });
    bench::RequireSame(!audits::StepRoom(QString(), audits::StepDirection::Next, kRoomMinimum),
                       "a room has the minimum; the step did not go round");
    CountOutcomes().Ours(reads);
  }
  long long steps = 0;
  for (auto _ : state) {
    const auto room = audits::StepRoom(QString(), audits::StepDirection::Next, kRoomMinimum);
    if (room) {
      state.SkipWithError("a room has the minimum; the step did not go round");
      break;
    }
    ++steps;
  }
  state.SetItemsProcessed(steps);
}

void RoomStep_Plain(benchmark::State& state) {
  bench::PlainDb db(BuildingPath());
  sqlite3_stmt* rooms = db.Prepare("SELECT \"Room Number\" FROM \"Room Info\" ORDER BY \"Room Number\"");
  sqlite3_stmt* count = db.Prepare(kRoomCounts);
  {
    bench::Reads reads;
    PlainRoomCounts(count, &reads);
    CountOutcomes().Plain(reads);
  }
  long long steps = 0;
  for (auto _ : state) {
    // Every room's count once; then round the table twice, as the step does
    // before its third wrap, looking each room up.
    const QHash<QString, int> counts = PlainRoomCounts(count);
    bool enough = false;
    for (int round = 0; round < 2 && !enough; ++round) {
      while (!enough && sqlite3_step(rooms) == SQLITE_ROW) {
        const auto* number = reinterpret_cast<const char*>(sqlite3_column_text(rooms, 0));
        const QString room = QString::fromUtf8(number, sqlite3_column_bytes(rooms, 0)).trimmed();
        enough = counts.value(room, 0) >= kRoomMinimum;
      }
      sqlite3_reset(rooms);
    }
    if (enough) {
      state.SkipWithError("a room has the minimum");
      break;
    }
    ++steps;
  }
  state.SetItemsProcessed(steps);
}

BENCHMARK(SortFieldWalk_Layer)->Unit(benchmark::kMillisecond)->MinTime(bench::LeastTime(2.0));
BENCHMARK(SortFieldWalk_Plain)->Unit(benchmark::kMillisecond)->MinTime(bench::LeastTime(2.0));
BENCHMARK(RoomStep_Layer)->Unit(benchmark::kMillisecond)->MinTime(bench::LeastTime(2.0));
BENCHMARK(RoomStep_Plain)->Unit(benchmark::kMillisecond)->MinTime(bench::LeastTime(2.0));

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(
      argc, argv, bench::Application::None,
      {{"SortFieldWalk layer/plain", "SortFieldWalk_Layer", "SortFieldWalk_Plain", 1.6, bench::Clock::Cpu,
        [] { return g_walkChecked; }},
       {"RoomStep layer/plain", "RoomStep_Layer", "RoomStep_Plain", 2.0, bench::Clock::Cpu,
        [] { return CountOutcomes().Compared(); }}},
      [] {
        // Before any connection opens, so that the program's are traced too.
        bench::InstallRowTrace();
        std::fprintf(stderr, "large building: %s\n", qPrintable(BuildingPath()));
      },
      [](const bench::RatioReporter&) {
        database::TblAuditMain.reset();
        database::TblRoomInfo.reset();
        if (database::BuildingDb) database::BuildingDb->Close();
      });
}
