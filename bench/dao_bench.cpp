// The database layer against plain SQLite on the same large building: a keyed
// seek on "Audits- Score" "PrimaryKey", a walk of "Audits- Score" in "AuditID"
// order, and 100,000 new rows inside one transaction. Each piece of work runs
// twice, once through the layer's table cursor and once through plain prepared
// statements; at the end the program prints the ratio of the two times.
//
// The large building is generated on first use and cached (see
// large_building.h); set ZNT_BENCH_CACHE to keep it elsewhere. A smaller
// building for quick runs: ZNT_BENCH_ROOMS=500 (rooms; 20 audits each).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QString>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/dao/dao.h"
#include "support/large_building.h"
#include "support/plain_sqlite.h"
#include "support/quiet_interaction.h"
#include "support/runner/ratio_reporter.h"

namespace {

constexpr const char* kScoreTable = "\"Audits- Score\"";
constexpr int kInsertRows = 100000;
constexpr int kSeekKeys = 8192;

const bench::LargeBuildingShape& Shape() { return bench::ShapeFromEnvironment(); }

const QString& BuildingPath() {
  static const QString path = bench::CachedLargeBuilding(Shape());
  return path;
}

// Keys of existing score rows, spread over the whole table by a fixed sequence.
struct SeekKey {
  long long auditId;
  QString prompt;
  std::string promptUtf8;
};
const std::vector<SeekKey>& SeekKeys() {
  static const std::vector<SeekKey> keys = [] {
    std::vector<SeekKey> k;
    unsigned long long x = 88172645463325252ULL;
    for (int i = 0; i < kSeekKeys; ++i) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      const long long id = 1 + static_cast<long long>(x % static_cast<unsigned long long>(Shape().audits()));
      const int n = static_cast<int>((x >> 32) % static_cast<unsigned long long>(Shape().scoresPerAudit));
      const QString prompt = bench::LargeScorePrompt(bench::LargeAuditScorePrompt(Shape(), id, n));
      k.push_back({id, prompt, prompt.toStdString()});
    }
    return k;
  }();
  return keys;
}

// ---- keyed seek --------------------------------------------------------------

void Seek_Layer(benchmark::State& state) {
  auto db = dao::OpenDatabase(BuildingPath());
  auto rs = db->OpenTable(QStringLiteral("Audits- Score"));
  rs->SetIndex(QStringLiteral("PrimaryKey"));
  const auto& keys = SeekKeys();
  size_t i = 0;
  long long sum = 0;
  for (auto _ : state) {
    const SeekKey& k = keys[i++ % keys.size()];
    rs->Seek(QStringLiteral("="), {dao::Variant(k.auditId), dao::Variant(k.prompt)});
    if (rs->NoMatch()) {
      state.SkipWithError("a seek found no row");
      break;
    }
    sum += rs->Get("Score").toLong();
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}

void Seek_Plain(benchmark::State& state) {
  bench::PlainDb db(BuildingPath());
  sqlite3_stmt* st = db.Prepare(std::string("SELECT rowid, \"Audit_ID\", \"Prompt\", \"Score\" FROM ") + kScoreTable +
                                " WHERE \"Audit_ID\" = ? AND \"Prompt\" = ?");
  const auto& keys = SeekKeys();
  size_t i = 0;
  long long sum = 0;
  for (auto _ : state) {
    const SeekKey& k = keys[i++ % keys.size()];
    sqlite3_bind_int64(st, 1, k.auditId);
    sqlite3_bind_text(st, 2, k.promptUtf8.data(), static_cast<int>(k.promptUtf8.size()), SQLITE_STATIC);
    if (sqlite3_step(st) != SQLITE_ROW) {
      state.SkipWithError("a seek found no row");
      break;
    }
    sum += sqlite3_column_int64(st, 3);
    sqlite3_reset(st);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}

// ---- walk in "AuditID" order ------------------------------------------------

void Walk_Layer(benchmark::State& state) {
  auto db = dao::OpenDatabase(BuildingPath());
  auto rs = db->OpenTable(QStringLiteral("Audits- Score"));
  rs->SetIndex(QStringLiteral("AuditID"));
  long long rows = 0, sum = 0;
  for (auto _ : state) {
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
      sum += rs->Get("Audit_ID").toLong() + rs->Get("Score").toLong();
      sum += rs->Get("Prompt").toString().size();
      ++rows;
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(rows);
}

// The same walk reading the fields by position, as the program does for the
// tables whose first fields it reads that way; it shows what finding a field
// by its name costs.
void WalkByPosition_Layer(benchmark::State& state) {
  auto db = dao::OpenDatabase(BuildingPath());
  auto rs = db->OpenTable(QStringLiteral("Audits- Score"));
  rs->SetIndex(QStringLiteral("AuditID"));
  long long rows = 0, sum = 0;
  for (auto _ : state) {
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
      sum += rs->Get(0).toLong() + rs->Get(2).toLong();
      sum += rs->Get(1).toString().size();
      ++rows;
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(rows);
}

void Walk_Plain(benchmark::State& state) {
  bench::PlainDb db(BuildingPath());
  // The same order as the layer's walk: the index's key, then the row id.
  sqlite3_stmt* st = db.Prepare(std::string("SELECT rowid, \"Audit_ID\", \"Prompt\", \"Score\" FROM ") + kScoreTable +
                                " ORDER BY \"Audit_ID\", rowid");
  long long rows = 0, sum = 0;
  for (auto _ : state) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      sum += sqlite3_column_int64(st, 1) + sqlite3_column_int64(st, 3);
      sqlite3_column_text(st, 2);
      sum += sqlite3_column_bytes(st, 2);
      ++rows;
    }
    sqlite3_reset(st);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(rows);
}

// ---- 100,000 new rows in one transaction -------------------------------------
// The rows go to audits after the last one; the transaction is rolled back
// (outside the timing) so that the file stays as generated.

std::vector<QString> PromptTexts() {
  std::vector<QString> p;
  for (int n = 0; n < bench::LargeBuildingShape::ScorePrompts; ++n) p.push_back(bench::LargeScorePrompt(n));
  return p;
}

void Insert_Layer(benchmark::State& state) {
  auto db = dao::OpenDatabase(BuildingPath());
  auto rs = db->OpenTable(QStringLiteral("Audits- Score"));
  const std::vector<QString> prompts = PromptTexts();
  const int per = bench::LargeBuildingShape::ScorePrompts;
  for (auto _ : state) {
    dao::BeginTrans();
    for (int i = 0; i < kInsertRows; ++i) {
      rs->AddNew();
      rs->Set("Audit_ID", dao::Variant(Shape().audits() + 1 + i / per));
      rs->Set("Prompt", dao::Variant(prompts[i % per]));
      rs->Set("Score", dao::Variant(1 + i % 10));
      rs->Update();
    }
    state.PauseTiming();
    dao::Rollback();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kInsertRows);
}

void Insert_Plain(benchmark::State& state) {
  bench::PlainDb db(BuildingPath());
  sqlite3_stmt* st = db.Prepare(std::string("INSERT INTO ") + kScoreTable +
                                " (\"Audit_ID\", \"Prompt\", \"Score\") VALUES (?, ?, ?)");
  std::vector<std::string> prompts;
  for (const QString& p : PromptTexts()) prompts.push_back(p.toStdString());
  const int per = bench::LargeBuildingShape::ScorePrompts;
  for (auto _ : state) {
    db.Exec("BEGIN");
    for (int i = 0; i < kInsertRows; ++i) {
      const std::string& p = prompts[i % per];
      sqlite3_bind_int64(st, 1, Shape().audits() + 1 + i / per);
      sqlite3_bind_text(st, 2, p.data(), static_cast<int>(p.size()), SQLITE_STATIC);
      sqlite3_bind_int(st, 3, 1 + i % 10);
      db.Run(st);
    }
    state.PauseTiming();
    db.Exec("ROLLBACK");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kInsertRows);
}

BENCHMARK(Seek_Layer);
BENCHMARK(Seek_Plain);
BENCHMARK(Walk_Layer)->Unit(benchmark::kMillisecond)->Iterations(bench::IterationCount(4));
BENCHMARK(WalkByPosition_Layer)->Unit(benchmark::kMillisecond)->Iterations(bench::IterationCount(4));
BENCHMARK(Walk_Plain)->Unit(benchmark::kMillisecond)->Iterations(bench::IterationCount(4));
BENCHMARK(Insert_Layer)->Unit(benchmark::kMillisecond)->Iterations(bench::IterationCount(5));
BENCHMARK(Insert_Plain)->Unit(benchmark::kMillisecond)->Iterations(bench::IterationCount(5));

}  // namespace

// Layer time over plain SQLite time for each piece of work run both ways; the
// walk by position is set against the same plain walk.
int main(int argc, char** argv) {
  return bench::RunBenchmarks(
      argc, argv, bench::Application::None,
      {{"Seek layer/plain", "Seek_Layer", "Seek_Plain", 1.5, bench::Clock::Cpu},
       {"Walk layer/plain", "Walk_Layer", "Walk_Plain", 2.0, bench::Clock::Cpu},
       {"WalkByPosition layer/plain", "WalkByPosition_Layer", "Walk_Plain", 2.0, bench::Clock::Cpu},
       {"Insert layer/plain", "Insert_Layer", "Insert_Plain", 1.5, bench::Clock::Cpu}},
      // Make (or find) the building before any timing starts.
      [] { std::fprintf(stderr, "large building: %s\n", qPrintable(BuildingPath())); });
}
