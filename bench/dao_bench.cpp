// The database layer against plain SQLite on the same large building: a keyed
// seek on "Audits- Score" "PrimaryKey", a walk of "Audits- Score" in "AuditID"
// order, and 100,000 new rows inside one transaction. Each piece of work runs
// twice, once through the layer's table cursor and once through plain prepared
// statements; at the end the program prints the ratio of the two times.
//
// What every timed run of each side did is compared with the other side's
// (same_outcome.h): each seek's score, key by key; each walk's rows and
// values, folded into a checksum with a row count; each run's inserts, read
// back inside its transaction on the side's own connection before the roll
// back. A ratio is printed only when the two sides' runs agree.
//
// The large building is generated on first use and cached (see
// large_building.h); set ZNT_BENCH_CACHE to keep it elsewhere. A smaller
// building for quick runs: ZNT_BENCH_ROOMS=500 (rooms; 20 audits each).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QString>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dao/dao.h"
#include "support/large_building.h"
#include "support/plain_sqlite.h"
#include "support/quiet_interaction.h"
#include "support/runner/ratio_reporter.h"
#include "support/same_outcome.h"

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

bench::SameOutcome<bench::Reads>& Outcomes(const char* work) {
  static std::map<std::string, bench::SameOutcome<bench::Reads>> outcomes;
  auto it = outcomes.find(work);
  if (it == outcomes.end())
    it = outcomes.emplace(work, bench::SameOutcome<bench::Reads>(std::string(work) + ", layer / plain",
                                                               bench::DescribeReads)).first;
  return it->second;
}

// ---- keyed seek --------------------------------------------------------------

// The score each side's timed seeks found for each key, by the key's place in
// SeekKeys(): a seek is too short a piece of work to compare each one as it
// ends, so the values are kept as the seeks run and compared after the runs,
// key by key, with the other side's, and with what the side found for the
// same key before.
class SeekOutcomes {
 public:
  // What one seek of the side found (`score`, or nothing).
  void Found(bool layer, size_t key, std::optional<long long> score) {
    std::vector<Value>& own = found_[layer ? 0 : 1];
    if (own.size() <= key) own.resize(key + 1);
    Value& v = own[key];
    if (v.seen && v.score != score) Differ(layer, key, v.score, score, "one side's seeks of the key found other rows");
    v = {true, score};
    const std::vector<Value>& other = found_[layer ? 1 : 0];
    if (key < other.size() && other[key].seen && other[key].score != score) {
      if (layer) Differ(layer, key, score, other[key].score, "the seeks found other rows, layer / plain");
      else Differ(layer, key, other[key].score, score, "the seeks found other rows, layer / plain");
    }
  }
  // Both sides sought at least one key, and no key was found otherwise.
  bool Compared() const { return !found_[0].empty() && !found_[1].empty(); }

 private:
  struct Value {
    bool seen = false;
    std::optional<long long> score;
  };
  [[noreturn]] static void Differ(bool, size_t key, std::optional<long long> a, std::optional<long long> b,
                                  const char* what) {
    const auto text = [](std::optional<long long> v) { return v ? std::to_string(*v) : std::string("no row"); };
    bench::StopOnDifference(std::string(what) + ": key " + std::to_string(key) + " (" + SeekKeys()[key].promptUtf8 +
                            " of audit " + std::to_string(SeekKeys()[key].auditId) + "): " + text(a) + " / " +
                            text(b));
  }
  std::vector<Value> found_[2];
};

SeekOutcomes& Seeks() {
  static SeekOutcomes seeks;
  return seeks;
}

// One seek through the layer's cursor: the score of the row found, if any.
std::optional<long long> SeekLayer(dao::Recordset& rs, const SeekKey& k) {
  rs.Seek(QStringLiteral("="), {dao::Variant(k.auditId), dao::Variant(k.prompt)});
  if (rs.NoMatch()) return std::nullopt;
  return rs.Get("Score").toLong();
}

std::optional<long long> SeekPlain(sqlite3_stmt* st, const SeekKey& k) {
  sqlite3_bind_int64(st, 1, k.auditId);
  sqlite3_bind_text(st, 2, k.promptUtf8.data(), static_cast<int>(k.promptUtf8.size()), SQLITE_STATIC);
  std::optional<long long> score;
  if (sqlite3_step(st) == SQLITE_ROW) score = sqlite3_column_int64(st, 3);
  sqlite3_reset(st);
  return score;
}

void Seek_Layer(benchmark::State& state) {
  auto db = dao::OpenDatabase(BuildingPath());
  auto rs = db->OpenTable(QStringLiteral("Audits- Score"));
  rs->SetIndex(QStringLiteral("PrimaryKey"));
  const auto& keys = SeekKeys();
  size_t i = 0;
  for (auto _ : state) {
    const size_t key = i++ % keys.size();
    const std::optional<long long> score = SeekLayer(*rs, keys[key]);
    if (!score) {
      state.SkipWithError("a seek of the layer found no row");
      break;
    }
    Seeks().Found(true, key, score);
  }
  state.SetItemsProcessed(state.iterations());
}

void Seek_Plain(benchmark::State& state) {
  bench::PlainDb db(BuildingPath());
  sqlite3_stmt* st = db.Prepare(std::string("SELECT rowid, \"Audit_ID\", \"Prompt\", \"Score\" FROM ") + kScoreTable +
                                " WHERE \"Audit_ID\" = ? AND \"Prompt\" = ?");
  const auto& keys = SeekKeys();
  size_t i = 0;
  for (auto _ : state) {
    const size_t key = i++ % keys.size();
    const std::optional<long long> score = SeekPlain(st, keys[key]);
    if (!score) {
      state.SkipWithError("a plain seek found no row");
      break;
    }
    Seeks().Found(false, key, score);
  }
  state.SetItemsProcessed(state.iterations());
}

// ---- walk in "AuditID" order ------------------------------------------------

void Walk_Layer(benchmark::State& state) {
  auto db = dao::OpenDatabase(BuildingPath());
  auto rs = db->OpenTable(QStringLiteral("Audits- Score"));
  rs->SetIndex(QStringLiteral("AuditID"));
  long long rows = 0;
  for (auto _ : state) {
    bench::Reads reads;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
      reads.Add(static_cast<long long>(rs->Get("Audit_ID").toLong()));
      reads.Add(rs->Get("Prompt").toString());
      reads.Add(static_cast<long long>(rs->Get("Score").toLong()));
      reads.EndRow();
    }
    rows += reads.rows();
    bench::Untimed untimed(state);
    Outcomes("the walk").Ours(reads);
  }
  state.SetItemsProcessed(rows);
}

// The same walk reading the fields by position, as the program does for the
// tables whose first fields it reads that way; it shows what finding a field
// by its name costs.
void WalkByPosition_Layer(benchmark::State& state) {
  auto db = dao::OpenDatabase(BuildingPath());
  auto rs = db->OpenTable(QStringLiteral("Audits- Score"));
  rs->SetIndex(QStringLiteral("AuditID"));
  long long rows = 0;
  for (auto _ : state) {
    bench::Reads reads;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
      reads.Add(static_cast<long long>(rs->Get(0).toLong()));
      reads.Add(rs->Get(1).toString());
      reads.Add(static_cast<long long>(rs->Get(2).toLong()));
      reads.EndRow();
    }
    rows += reads.rows();
    bench::Untimed untimed(state);
    Outcomes("the walk by position").Ours(reads);
  }
  state.SetItemsProcessed(rows);
}

void Walk_Plain(benchmark::State& state) {
  bench::PlainDb db(BuildingPath());
  // The same order as the layer's walk: the index's key, then the row id.
  sqlite3_stmt* st = db.Prepare(std::string("SELECT rowid, \"Audit_ID\", \"Prompt\", \"Score\" FROM ") + kScoreTable +
                                " ORDER BY \"Audit_ID\", rowid");
  long long rows = 0;
  for (auto _ : state) {
    bench::Reads reads;
    while (sqlite3_step(st) == SQLITE_ROW) {
      reads.Add(static_cast<long long>(sqlite3_column_int64(st, 1)));
      const auto* prompt = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
      reads.Add(std::string_view(prompt ? prompt : "", static_cast<size_t>(sqlite3_column_bytes(st, 2))));
      reads.Add(static_cast<long long>(sqlite3_column_int64(st, 3)));
      reads.EndRow();
    }
    sqlite3_reset(st);
    rows += reads.rows();
    bench::Untimed untimed(state);
    Outcomes("the walk").Plain(reads);
    Outcomes("the walk by position").Plain(reads);
  }
  state.SetItemsProcessed(rows);
}

// ---- 100,000 new rows in one transaction -------------------------------------
// The rows go to audits after the last one; the transaction is rolled back
// (outside the timing) so that the file stays as generated. Before the first
// roll-back the new rows are read back on the side's own connection.

constexpr const char* kNewRows =
    "SELECT \"Audit_ID\", \"Prompt\", \"Score\" FROM \"Audits- Score\" WHERE \"Audit_ID\" > ? ORDER BY rowid";

void FoldRow(bench::Reads& reads, long long auditId, const QString& prompt, long long score) {
  reads.Add(auditId);
  reads.Add(prompt);
  reads.Add(score);
  reads.EndRow();
}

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
    bench::Untimed untimed(state);
    bench::Reads inserted;
    db->ForEachRow(QString::fromLatin1(kNewRows), {dao::Variant(Shape().audits())}, [&](const dao::QueryRow& row) {
      FoldRow(inserted, row.Value(0).toLong(), row.Value(1).toString(), row.Value(2).toLong());
    });
    dao::Rollback();
    Outcomes("the new rows").Ours(inserted);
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
  sqlite3_stmt* readBack = db.Prepare(kNewRows);
  for (auto _ : state) {
    db.Exec("BEGIN");
    for (int i = 0; i < kInsertRows; ++i) {
      const std::string& p = prompts[i % per];
      sqlite3_bind_int64(st, 1, Shape().audits() + 1 + i / per);
      sqlite3_bind_text(st, 2, p.data(), static_cast<int>(p.size()), SQLITE_STATIC);
      sqlite3_bind_int(st, 3, 1 + i % 10);
      db.Run(st);
    }
    bench::Untimed untimed(state);
    bench::Reads inserted;
    sqlite3_bind_int64(readBack, 1, Shape().audits());
    while (sqlite3_step(readBack) == SQLITE_ROW) {
      FoldRow(inserted, sqlite3_column_int64(readBack, 0), QString::fromStdString(bench::ColumnText(readBack, 1)),
              sqlite3_column_int64(readBack, 2));
    }
    sqlite3_reset(readBack);
    db.Exec("ROLLBACK");
    Outcomes("the new rows").Plain(inserted);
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
      {{"Seek layer/plain", "Seek_Layer", "Seek_Plain", 1.5, bench::Clock::Cpu,
        [] { return Seeks().Compared(); }},
       {"Walk layer/plain", "Walk_Layer", "Walk_Plain", 2.0, bench::Clock::Cpu,
        [] { return Outcomes("the walk").Compared(); }},
       {"WalkByPosition layer/plain", "WalkByPosition_Layer", "Walk_Plain", 2.0, bench::Clock::Cpu,
        [] { return Outcomes("the walk by position").Compared(); }},
       {"Insert layer/plain", "Insert_Layer", "Insert_Plain", 1.5, bench::Clock::Cpu,
        [] { return Outcomes("the new rows").Compared(); }}},
      // Make (or find) the building before any timing starts.
      [] { std::fprintf(stderr, "large building: %s\n", qPrintable(BuildingPath())); });
}
