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
// Both sides read the same cached file; nothing is written. Every timed run's
// work is checked as it ends: the rows each walk listed (position, key,
// cells, score and colour, checksummed) must be the other side's, and the
// counts each step read (every room's, checksummed; the program's as SQLite
// returns them to its statement) the other step's, else the run stops before
// any ratio. At the end the program prints the ratio of the two times for
// each piece of work.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QHash>
#include <QString>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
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

// What a walk listed, row by row in its order: the audit's key, its room's
// sort-field cells (empty when Null), the score in hundredths and whether the
// row is red.
bench::SameOutcome<bench::Reads>& WalkOutcomes() {
  static bench::SameOutcome<bench::Reads> outcomes("the sort-field walk's rows, layer / plain", bench::DescribeReads);
  return outcomes;
}

constexpr double kThreshold = 55;

bench::Reads LayerRows(const audits::AuditListFill& fill) {
  bench::Reads reads;
  long long position = 0;
  for (const audits::AuditListRow& row : fill.rows) {
    reads.Add(position++);
    reads.Add(row.roomNumber);
    reads.Add(row.date);
    reads.Add(row.time);
    for (const QString& cell : row.sortFields) reads.Add(cell);
    reads.Add(static_cast<long long>(std::llround(audits::ReadLocaleNumber(row.scoreText) * 100)));
    reads.Add(row.colour == audits::RowColour::Red ? 1 : 0);
    reads.EndRow();
  }
  return reads;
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
    bench::Untimed untimed(state);
    WalkOutcomes().Ours(LayerRows(fill));
  }
  state.SetItemsProcessed(rows);
}

void SortFieldWalk_Plain(benchmark::State& state) {
  bench::PlainDb db(BuildingPath());
  sqlite3_stmt* join = db.Prepare(kJoin);
  long long rows = 0;
  for (auto _ : state) {
    // Each row's cells read and taken in, as the list takes them.
    bench::Reads reads;
    sqlite3_bind_text(join, 1, kSortValue, -1, SQLITE_STATIC);
    while (sqlite3_step(join) == SQLITE_ROW) {
      reads.Add(reads.rows());
      for (int c = 0; c < 7; ++c) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(join, c));
        reads.Add(std::string_view(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(join, c))));
      }
      const double score = sqlite3_column_double(join, 7);
      reads.Add(static_cast<long long>(std::llround(score * 100)));
      reads.Add(kThreshold > score ? 1 : 0);
      reads.EndRow();
    }
    sqlite3_reset(join);
    rows += reads.rows();
    bench::Untimed untimed(state);
    WalkOutcomes().Plain(reads);
  }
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
  long long steps = 0;
  for (auto _ : state) {
    // What the program's step reads: the rows of its counting statement.
    bench::Reads reads;
    std::optional<QString> room;
    {
      bench::TraceRows trace([&](sqlite3_stmt* st) {
        if (sqlite3_column_count(st) != 2 || !bench::ReadsFrom(st, "COUNT(*)") || !bench::ReadsFrom(st, "Room Info"))
          return;
        bench::FoldColumn(reads, st, 0);
        bench::FoldColumn(reads, st, 1);
        reads.EndRow();
      });
      room = audits::StepRoom(QString(), audits::StepDirection::Next, kRoomMinimum);
    }
    if (room) {
      state.SkipWithError("a room has the minimum; the step did not go round");
      break;
    }
    ++steps;
    bench::Untimed untimed(state);
    CountOutcomes().Ours(reads);
  }
  state.SetItemsProcessed(steps);
}

void RoomStep_Plain(benchmark::State& state) {
  bench::PlainDb db(BuildingPath());
  sqlite3_stmt* rooms = db.Prepare("SELECT \"Room Number\" FROM \"Room Info\" ORDER BY \"Room Number\"");
  sqlite3_stmt* count = db.Prepare(kRoomCounts);
  long long steps = 0;
  for (auto _ : state) {
    // Every room's count once; then round the table twice, as the step does
    // before its third wrap, looking each room up.
    bench::Reads reads;
    const QHash<QString, int> counts = PlainRoomCounts(count, &reads);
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
    bench::Untimed untimed(state);
    CountOutcomes().Plain(reads);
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
        [] { return WalkOutcomes().Compared(); }},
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
