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
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dao/dao.h"
#include "support/large_building.h"
#include "support/quiet_interaction.h"

namespace {

constexpr const char* kScoreTable = "\"Audits- Score\"";
constexpr int kInsertRows = 100000;
constexpr int kSeekKeys = 8192;

const bench::LargeBuildingShape& Shape() { return bench::ShapeFromEnvironment(); }

const QString& BuildingPath() {
  static const QString path = bench::CachedLargeBuilding(Shape());
  return path;
}

// A plain SQLite connection set up as the layer sets up its own.
class PlainDb {
 public:
  PlainDb() {
    if (sqlite3_open_v2(BuildingPath().toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot open the large building");
    sqlite3_busy_timeout(db_, 10000);
    Exec("PRAGMA cache_size=-16384");
  }
  ~PlainDb() {
    for (sqlite3_stmt* st : statements_) sqlite3_finalize(st);
    sqlite3_close(db_);
  }
  sqlite3_stmt* Prepare(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
      throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
    statements_.push_back(st);
    return st;
  }
  void Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string(sql) + ": " + sqlite3_errmsg(db_));
  }
  void Step(sqlite3_stmt* st, int expected) {
    if (sqlite3_step(st) != expected) throw std::runtime_error(sqlite3_errmsg(db_));
  }

 private:
  sqlite3* db_ = nullptr;
  std::vector<sqlite3_stmt*> statements_;
};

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
  PlainDb db;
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
  PlainDb db;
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
  PlainDb db;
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
      db.Step(st, SQLITE_DONE);
      sqlite3_reset(st);
    }
    state.PauseTiming();
    db.Exec("ROLLBACK");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kInsertRows);
}

BENCHMARK(Seek_Layer);
BENCHMARK(Seek_Plain);
BENCHMARK(Walk_Layer)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(WalkByPosition_Layer)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(Walk_Plain)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(Insert_Layer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Insert_Plain)->Unit(benchmark::kMillisecond)->Iterations(5);

// Prints the runs as usual and keeps each one's time per item, so that the
// ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      auto items = r.counters.find("items_per_second");
      if (items == r.counters.end() || items->second.value <= 0) continue;
      // "Walk_Layer/iterations:4" -> "Walk_Layer"
      const std::string name = r.benchmark_name();
      perItem_[name.substr(0, name.find('/'))] = 1.0 / items->second.value;
    }
  }
  // Layer time over plain SQLite time for each piece of work run both ways.
  void PrintRatios() const {
    struct Target {
      const char* work;
      const char* plainWork;
      double limit;
    };
    for (const Target& t : {Target{"Seek", "Seek", 1.5}, Target{"Walk", "Walk", 2.0},
                            Target{"WalkByPosition", "Walk", 2.0}, Target{"Insert", "Insert", 1.5}}) {
      auto layer = perItem_.find(std::string(t.work) + "_Layer");
      auto plain = perItem_.find(std::string(t.plainWork) + "_Plain");
      if (layer == perItem_.end() || plain == perItem_.end()) continue;
      const double ratio = layer->second / plain->second;
      std::printf("ratio %-14s layer/plain = %.2f (target %.1f: %s)\n", t.work, ratio, t.limit,
                  ratio <= t.limit ? "met" : "MISSED");
    }
  }

 private:
  std::map<std::string, double> perItem_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Make (or find) the building before any timing starts.
  std::fprintf(stderr, "large building: %s\n", qPrintable(BuildingPath()));
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
