// The structure upgrade of the large building in its older layout, plain (only
// the newer steps and the version stamp) and forced (every step), against plain
// prepared SQLite statements that make the same changes to the same file.
//
// Every iteration works on a fresh copy of the cached older building; the copy
// is made and flushed to disk outside the timing, so that the first commit of
// the timed work does not pay for writing the whole copied file.
//
// Every timed run's file is compared with the other side's (its definitions
// and the rows the upgrade changes, checksummed), so the plain statements are
// known to have done the same work as the upgrade in every run that is timed;
// a difference stops the run before the ratios, saying what differs.
//
// The large building is generated on first use and cached (see
// large_building.h); set ZNT_BENCH_CACHE to keep it elsewhere. A smaller
// building for quick runs: ZNT_BENCH_ROOMS=500 (rooms; 20 audits each).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QString>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "database/schema.h"
#include "database/upgrade.h"
#include "platform/dao/dao.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"
#include "support/large_building.h"
#include "support/program_setup.h"
#include "support/quiet_interaction.h"
#include "support/runner/ratio_reporter.h"
#include "support/plain_sqlite.h"
#include "support/same_outcome.h"
#include "support/sqlite_reads.h"

namespace {

// ---- the building and its copies ---------------------------------------------

const bench::LargeBuildingShape& Shape() { return bench::ShapeFromEnvironment(); }

const QString& OlderBuildingPath() {
  static const QString path = bench::CachedLargeBuilding(Shape(), bench::LargeBuildingLayout::Older);
  return path;
}

QString ScratchFolder() { return bench::ScratchFolder(QStringLiteral("upgrade")); }

// A fresh copy of the older building at `name` in the scratch folder, written
// through to the disk.
QString FreshCopy(const QString& name) { return bench::FreshCopy(OlderBuildingPath(), ScratchFolder() + name, true); }

// ---- the upgrade's surroundings --------------------------------------------------

// Every question is answered No and no events run, so the upgrade never waits.
void PrepareUpgrade() {
  static const bench::QuietInteraction* installed = bench::InstallInteraction(ui::Answer::No);
  (void)installed;
  program::UpdateAdministrator = program::FlagOn;
  program::RequiredDatabaseVersion = QString::fromUtf8(database::schema::StructureVersion);
  program::ProgramFolder = ScratchFolder();
  // The customer data update stays off: it is measured by its own benchmark.
  database::ResetUpgradeState();
}

// ---- the same changes as plain statements -------------------------------------

// A plain SQLite connection set up as the layer sets up its own.
class PlainDb {
 public:
  explicit PlainDb(const QString& path) {
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot open " + path.toStdString());
    sqlite3_busy_timeout(db_, 10000);
    Exec("PRAGMA cache_size=-16384");
  }
  ~PlainDb() { sqlite3_close(db_); }
  PlainDb(const PlainDb&) = delete;
  PlainDb& operator=(const PlainDb&) = delete;

  void Exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string text = error ? error : sqlite3_errmsg(db_);
      sqlite3_free(error);
      throw std::runtime_error(sql + ": " + text);
    }
  }
  // A prepared statement, finalised when it goes out of scope.
  class Stmt {
   public:
    Stmt(sqlite3* db, const std::string& sql) : db_(db) {
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st_, nullptr) != SQLITE_OK)
        throw std::runtime_error(sql + ": " + sqlite3_errmsg(db));
    }
    ~Stmt() { sqlite3_finalize(st_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    operator sqlite3_stmt*() const { return st_; }
    bool Row() {
      const int rc = sqlite3_step(st_);
      if (rc == SQLITE_ROW) return true;
      if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
      return false;
    }
    void Run() {
      while (Row()) {
      }
      sqlite3_reset(st_);
    }

   private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
  };
  Stmt Prepare(const std::string& sql) { return Stmt(db_, sql); }
  sqlite3* handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// The column declarations the layer gives its field types.
std::string Text(const char* name, int size) {
  return std::string("\"") + name + "\" TEXT(" + std::to_string(size) + ") COLLATE NOCASE";
}
std::string Memo(const char* name) { return std::string("\"") + name + "\" LONGTEXT COLLATE NOCASE"; }
std::string Integer(const std::string& name) { return "\"" + name + "\" SMALLINT"; }
std::string Long(const char* name) { return std::string("\"") + name + "\" INTEGER"; }
std::string Double(const char* name) { return std::string("\"") + name + "\" DOUBLE"; }

std::string AddColumn(const char* table, const std::string& column) {
  return std::string("ALTER TABLE \"") + table + "\" ADD COLUMN " + column;
}
// The layer names an index "<table>.<index>" in the file.
std::string CreateIndex(const char* table, const char* index, const std::string& columns, bool unique = false) {
  return std::string(unique ? "CREATE UNIQUE INDEX \"" : "CREATE INDEX \"") + table + "." + index + "\" ON \"" + table +
         "\" (" + columns + ")";
}

// Runs `statements` as one commit, as the layer makes one definition change
// (a table with its indexes) in one savepoint.
void InOneCommit(PlainDb& db, const std::vector<std::string>& statements) {
  db.Exec("BEGIN");
  for (const std::string& sql : statements) db.Exec(sql);
  db.Exec("COMMIT");
}

// Makes with plain statements what UpgradeDatabase(path, force) makes of the
// older building: the same tables, columns, indexes and row changes, committed
// at the same points (each definition change on its own, each row-changing
// step in one transaction). The layer also writes its hidden definition tables
// ("_dao_tables", "_dao_fields", "_dao_indexes") for every change; SQLite has
// no need of them, so the plain statements leave them alone.
void PlainUpgrade(const QString& path, bool force) {
  const std::string required = database::schema::StructureVersion;
  PlainDb db(path);

  // The gate: the version of the first "adbInfo" row.
  std::string version;
  bool hasVersionRow = false;
  {
    auto st = db.Prepare("SELECT \"Version\" FROM \"adbInfo\" ORDER BY rowid LIMIT 1");
    if (st.Row()) {
      hasVersionRow = true;
      if (const unsigned char* v = sqlite3_column_text(st, 0)) version = reinterpret_cast<const char*>(v);
    }
  }
  if (!force && hasVersionRow && version >= required) return;

  if (force) {
    // "Comments- Prompts".
    InOneCommit(db, {"CREATE TABLE \"Comments- Prompts\" (" + Text("Comment Code", 5) + ", " + Text("Prompt", 5) + ")",
                     CreateIndex("Comments- Prompts", "CommentCode", "\"Comment Code\""),
                     CreateIndex("Comments- Prompts", "Prompt", "\"Prompt\""),
                     CreateIndex("Comments- Prompts", "CommentPrompt", "\"Comment Code\", \"Prompt\"")});
    // "Audits- Item Comments" and its second index.
    InOneCommit(db, {"CREATE TABLE \"Audits- Item Comments\" (" + Long("Audit_ID") + ", " + Text("Prompt", 5) + ", " +
                         Text("Type", 1) + ", " + Text("Comment", 255) + ")",
                     CreateIndex("Audits- Item Comments", "PrimaryKey", "\"Audit_ID\", \"Prompt\", \"Type\"", true)});
    db.Exec(CreateIndex("Audits- Item Comments", "AuditID", "\"Audit_ID\""));
    db.Exec(AddColumn("Prompts", Text("Help", 255)));

    // "Scheme Names" rebuilt with 23 fields, its rows carried over and given
    // score texts, in one transaction.
    {
      struct Scheme {
        std::string number, description;
        sqlite3_int64 score[10];
        bool hasScore[10];
      };
      std::vector<Scheme> rows;
      {
        std::string sql = "SELECT \"Scheme Number\", \"Description\"";
        for (int k = 0; k <= 9; ++k) sql += ", \"Score" + std::to_string(k) + "\"";
        auto st = db.Prepare(sql + " FROM \"Scheme Names\" ORDER BY rowid");
        while (st.Row()) {
          Scheme s;
          auto text = [&](int col) {
            const unsigned char* t = sqlite3_column_text(st, col);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
          };
          s.number = text(0);
          s.description = text(1);
          for (int k = 0; k <= 9; ++k) {
            s.hasScore[k] = sqlite3_column_type(st, 2 + k) != SQLITE_NULL;
            s.score[k] = sqlite3_column_int64(st, 2 + k);
          }
          rows.push_back(s);
        }
      }
      std::string columns = Text("Scheme Number", 8) + ", " + Text("Description", 25);
      std::string insert = "INSERT INTO \"Scheme Names\" (\"Scheme Number\", \"Description\"";
      for (int k = 0; k <= 9; ++k) {
        columns += ", " + Integer("Score" + std::to_string(k));
        insert += ", \"Score" + std::to_string(k) + "\"";
      }
      columns += ", " + Integer("Show510Prompts");
      for (int k = 0; k <= 9; ++k) {
        columns += ", \"Score Text " + std::to_string(k) + "\" TEXT(28) COLLATE NOCASE";
        insert += ", \"Score Text " + std::to_string(k) + "\"";
      }
      insert += ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
      db.Exec("BEGIN");
      db.Exec("DROP TABLE \"Scheme Names\"");
      db.Exec("CREATE TABLE \"Scheme Names\" (" + columns + ")");
      db.Exec(CreateIndex("Scheme Names", "PrimaryKey", "\"Scheme Number\"", true));
      {
        auto st = db.Prepare(insert);
        std::string texts[10];
        for (const Scheme& s : rows) {
          if (s.number.empty()) continue;  // an empty "Scheme Number" cannot be saved
          sqlite3_bind_text(st, 1, s.number.c_str(), -1, SQLITE_STATIC);
          if (s.description.empty())
            sqlite3_bind_null(st, 2);
          else
            sqlite3_bind_text(st, 2, s.description.c_str(), -1, SQLITE_STATIC);
          for (int k = 0; k <= 9; ++k) {
            if (s.hasScore[k])
              sqlite3_bind_int64(st, 3 + k, s.score[k]);
            else
              sqlite3_bind_null(st, 3 + k);
            texts[k] = s.hasScore[k] && s.score[k] != 0 ? "Score " + std::to_string(k + 1) : "-";
            sqlite3_bind_text(st, 13 + k, texts[k].c_str(), -1, SQLITE_STATIC);
          }
          st.Run();
        }
      }
      db.Exec("COMMIT");
    }
    // "Show510Prompts" came with the rebuild; "adbInfo" is there already.

    db.Exec("DROP INDEX \"Audits- Prompt Comment.PrimaryKey\"");
    db.Exec(CreateIndex("Audits- Prompt Comment", "AuditIDPrompt", "\"Audit_ID\", \"Prompt\""));
    db.Exec(AddColumn("Building Info", Memo("Address")));
    db.Exec(CreateIndex("Room Info", "RoomName", "\"Room Name\""));
    db.Exec(CreateIndex("Audit Main", "AuditorID", "\"AuditorID\""));

    // The saved formulas.
    {
      std::string columns = Integer("Code") + ", " + Text("Description", 50);
      for (int k = 0; k <= 9; ++k) columns += ", " + Integer("Option" + std::to_string(k));
      db.Exec("CREATE TABLE \"Saved Formulas- Describe\" (" + columns + ")");
    }
    db.Exec(CreateIndex("Saved Formulas- Describe", "PrimaryKey", "\"Code\"", true));
    db.Exec("CREATE TABLE \"Saved Formulas\" (" + Integer("Code") + ", " + Integer("Array") + ", " + Text("Value", 30) + ")");
    db.Exec(CreateIndex("Saved Formulas", "Code", "\"Code\""));
    db.Exec(CreateIndex("Saved Formulas", "CodeArray", "\"Code\", \"Array\""));

    // The question points: yes takes the building's ceiling, no takes 1.
    db.Exec("ALTER TABLE \"Prompt Questions\" RENAME COLUMN \"Weight\" TO \"Score_YES\"");
    db.Exec(AddColumn("Prompt Questions", Integer("Score_NO")));
    {
      int ceiling = 0;
      {
        auto st = db.Prepare("SELECT \"QC Ceiling\" FROM \"Building Info\" ORDER BY rowid LIMIT 1");
        if (st.Row()) ceiling = sqlite3_column_int(st, 0);
      }
      db.Exec("BEGIN");
      auto st = db.Prepare("UPDATE \"Prompt Questions\" SET \"Score_YES\" = ?, \"Score_NO\" = 1");
      sqlite3_bind_int(st, 1, ceiling);
      st.Run();
      db.Exec("COMMIT");
    }

    db.Exec(AddColumn("Building Info", Double("QC Low Room Score")));
    db.Exec(AddColumn("Saved Formulas- Describe", Integer("Option10")));
    InOneCommit(db, {"UPDATE \"Saved Formulas- Describe\" SET \"Option10\" = 0"});
  }

  // The comment categories: every comment of the catalogue is a prompt comment.
  InOneCommit(db, {"CREATE TABLE \"Comments- Category- Describe\" (" + Text("Category", 5) + ", " +
                       Text("Description", 20) + ")",
                   CreateIndex("Comments- Category- Describe", "PrimaryKey", "\"Category\"", true)});
  db.Exec("INSERT INTO \"Comments- Category- Describe\" (\"Category\", \"Description\")"
          " SELECT 'PRMPT', 'PROMPT COMMENTS' WHERE NOT EXISTS (SELECT 1 FROM \"Comments- Category- Describe\")");
  InOneCommit(db, {"CREATE TABLE \"Comments- Category\" (" + Text("Category", 5) + ", " + Text("Comment Code", 5) + ")",
                   CreateIndex("Comments- Category", "Category", "\"Category\""),
                   CreateIndex("Comments- Category", "CommentCode", "\"Comment Code\""),
                   CreateIndex("Comments- Category", "CetegoryComment", "\"Category\", \"Comment Code\"")});
  InOneCommit(db, {"INSERT INTO \"Comments- Category\" (\"Category\", \"Comment Code\")"
                   " SELECT 'PRMPT', \"Comment Code\" FROM \"Comments\""
                   " WHERE NOT EXISTS (SELECT 1 FROM \"Comments- Category\") ORDER BY \"Comment Code\""});

  // The category of the prompt comments.
  db.Exec(AddColumn("Audits- Prompt Comment", Text("Category", 5)));
  db.Exec(CreateIndex("Audits- Prompt Comment", "Category", "\"Category\""));
  InOneCommit(db, {"UPDATE \"Audits- Prompt Comment\" SET \"Category\" = 'PRMPT'"
                   " WHERE \"Category\" IS NULL OR \"Category\" = ''"});
  db.Exec(AddColumn("Question Groups", Integer("Score_YES")));
  db.Exec(AddColumn("Question Groups", Integer("Score_NO")));
  db.Exec(CreateIndex("Audits- Prompt Comment", "Comment", "\"Prompt Comment\""));
  db.Exec(AddColumn("Room Info", Memo("Notes")));

  // The audit's end time starts as its start time.
  db.Exec(AddColumn("Audit Main", Text("Time_End", 8)));
  InOneCommit(db, {"UPDATE \"Audit Main\" SET \"Time_End\" = \"Time\" WHERE \"Time_End\" IS NULL AND \"Time\" IS NOT NULL"});
  db.Exec(AddColumn("Building Info", Text("Usage_CompanyName", 25)));
  db.Exec(AddColumn("Building Info", Text("Usage_DatabaseVersion", 25)));
  db.Exec(AddColumn("Audit Main", Text("PalmUserID", 30)));
  db.Exec(AddColumn("Audit Main", Text("PalmRoomNum", 10)));

  // The version stamp.
  if (!hasVersionRow) {
    auto st = db.Prepare("INSERT INTO \"adbInfo\" (\"Version\") VALUES (?)");
    sqlite3_bind_text(st, 1, required.c_str(), -1, SQLITE_STATIC);
    st.Run();
  } else if (version < required) {
    auto st = db.Prepare("UPDATE \"adbInfo\" SET \"Version\" = ? WHERE rowid = (SELECT min(rowid) FROM \"adbInfo\")");
    sqlite3_bind_text(st, 1, required.c_str(), -1, SQLITE_STATIC);
    st.Run();
  }
}

// ---- the check that both sides do the same ---------------------------------------

// The tables whose rows the upgrade changes.
const char* const kChangedTables[] = {"adbInfo",
                                      "Scheme Names",
                                      "Prompt Questions",
                                      "Saved Formulas- Describe",
                                      "Comments- Category- Describe",
                                      "Comments- Category",
                                      "Audits- Prompt Comment",
                                      "Audit Main",
                                      "Building Info"};

// Compares the structure and the changed rows of the two files; returns the
// differences found, empty when there are none.
std::string Differences(const QString& layerPath, const QString& plainPath) {
  PlainDb db(plainPath);
  auto attach = db.Prepare("ATTACH ? AS layer");
  const QByteArray name = QFile::encodeName(layerPath);
  sqlite3_bind_text(attach, 1, name.constData(), -1, SQLITE_STATIC);
  attach.Run();

  std::string found;
  auto count = [&](const std::string& sql) {
    auto st = db.Prepare(sql);
    return st.Row() ? sqlite3_column_int64(st, 0) : 0;
  };
  // The layer's hidden definition tables are left out: the plain side does not write them.
  auto from = [](const char* schema) {
    return std::string("SELECT type, name, tbl_name, sql FROM ") + schema +
           ".sqlite_master WHERE name NOT LIKE '\\_dao\\_%' ESCAPE '\\'";
  };
  if (const auto n = count("SELECT count(*) FROM (" + from("main") + " EXCEPT " + from("layer") + ")"))
    found += std::to_string(n) + " definitions only in the plain file; ";
  if (const auto n = count("SELECT count(*) FROM (" + from("layer") + " EXCEPT " + from("main") + ")"))
    found += std::to_string(n) + " definitions only in the upgraded file; ";

  for (const char* table : kChangedTables) {
    if (!count(std::string("SELECT count(*) FROM main.sqlite_master WHERE type = 'table' AND name = '") + table + "'"))
      continue;
    const std::string t = std::string("\"") + table + "\"";
    const std::string onlyPlain = "SELECT * FROM main." + t + " EXCEPT SELECT * FROM layer." + t;
    const std::string onlyLayer = "SELECT * FROM layer." + t + " EXCEPT SELECT * FROM main." + t;
    if (const auto n = count("SELECT (SELECT count(*) FROM (" + onlyPlain + ")) + (SELECT count(*) FROM (" + onlyLayer + "))"))
      found += std::to_string(n) + " rows of " + table + " differ; ";
  }
  return found;
}

// What an upgrade left in the file at `path`: its definitions (less the
// layer's hidden definition tables, which the plain side does not write) and
// the rows of the tables the upgrade changes, each folded into a checksum.
struct Upgraded {
  QString path;  // the file, for telling where two differ
  std::string fingerprint;
};

std::string Fingerprint(const QString& path) {
  sqlite3* db = bench::OpenPlain(path, true);
  std::string out;
  const auto fold = [&](const std::string& what, const std::string& sql) {
    bench::Reads reads;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      out += what + ": " + sqlite3_errmsg(db) + "; ";
      return;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(st); ++c) bench::FoldColumn(reads, st, c);
      reads.EndRow();
    }
    sqlite3_finalize(st);
    out += what + ": " + reads.Describe() + "; ";
  };
  fold("definitions",
       "SELECT type, name, tbl_name, sql FROM sqlite_master WHERE name NOT LIKE '\\_dao\\_%' ESCAPE '\\'");
  for (const char* table : kChangedTables) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, table, -1, SQLITE_STATIC);
    const bool there = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) > 0;
    sqlite3_finalize(st);
    if (there) fold(table, std::string("SELECT * FROM \"") + table + "\"");
  }
  sqlite3_close(db);
  return out;
}

// Where two upgrades' files differ: their fingerprints and, for the two
// sides' latest files, the definitions and rows that only one of them holds.
std::string WhereUpgradesDiffer(const Upgraded& a, const Upgraded& b) {
  if (a.fingerprint == b.fingerprint) return {};
  std::string why = a.fingerprint + "\n  " + b.fingerprint;
  if (a.path != b.path && QFile::exists(a.path) && QFile::exists(b.path)) why += "\n  " + Differences(a.path, b.path);
  return why;
}

// Every timed run of either side, in each mode, must leave the same file.
bench::SameOutcome<Upgraded>& Outcomes(bool force) {
  static bench::SameOutcome<Upgraded> plain("the upgraded file (newer steps), layer / plain", WhereUpgradesDiffer);
  static bench::SameOutcome<Upgraded> forced("the upgraded file (every step), layer / plain", WhereUpgradesDiffer);
  return force ? forced : plain;
}

// ---- the benchmarks ------------------------------------------------------------

QString RunFile(bool layer, bool force) {
  return QString::fromLatin1(layer ? "layer" : "plain") + QString::fromLatin1(force ? "-forced.mdb" : "-newer.mdb");
}

void Upgrade_Layer(benchmark::State& state, bool force) {
  for (auto _ : state) {
    QString path;
    {
      bench::Untimed untimed(state);
      PrepareUpgrade();
      path = FreshCopy(RunFile(true, force));
    }
    const database::UpgradeResult result = database::UpgradeDatabase(path, force);
    if (result != database::UpgradeResult::Changed) {
      state.SkipWithError("the upgrade changed nothing");
      break;
    }
    bench::Untimed untimed(state);
    Outcomes(force).Ours({path, Fingerprint(path)});
  }
}

void Upgrade_Plain(benchmark::State& state, bool force) {
  for (auto _ : state) {
    QString path;
    {
      bench::Untimed untimed(state);
      path = FreshCopy(RunFile(false, force));
    }
    PlainUpgrade(path, force);
    bench::Untimed untimed(state);
    Outcomes(force).Plain({path, Fingerprint(path)});
  }
}

void Plain_Layer(benchmark::State& state) { Upgrade_Layer(state, false); }
void Plain_Plain(benchmark::State& state) { Upgrade_Plain(state, false); }
void Forced_Layer(benchmark::State& state) { Upgrade_Layer(state, true); }
void Forced_Plain(benchmark::State& state) { Upgrade_Plain(state, true); }

BENCHMARK(Plain_Layer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::IterationCount(3));
BENCHMARK(Plain_Plain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::IterationCount(3));
BENCHMARK(Forced_Layer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::IterationCount(3));
BENCHMARK(Forced_Plain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::IterationCount(3));

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(argc, argv, bench::Application::Core,
                              {{"Plain layer/plain", "Plain_Layer", "Plain_Plain", 3.0, bench::Clock::Real,
                                [] { return Outcomes(false).Compared(); }},
                               {"Forced layer/plain", "Forced_Layer", "Forced_Plain", 3.0, bench::Clock::Real,
                                [] { return Outcomes(true).Compared(); }}},
                              [] {
                                // Make (or find) the building before any timing starts.
                                std::fprintf(stderr, "older large building: %s\n", qPrintable(OlderBuildingPath()));
                              });
}
