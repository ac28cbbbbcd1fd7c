// The score recalculation on the large building.
//
// (a) Every audit, without messages, through the database layer and the
//     program's shared cursors, against plain prepared SQLite statements that
//     make the same seeks, walks and updates per audit (and write the same log)
//     in one transaction. Every iteration works on a fresh copy of the cached
//     large building, made and flushed to disk outside the timing.
// (b) A one-audit run (the audit of the selected list row) on the large
//     building against the same run on the sample building. Each iteration
//     toggles the ceiling between 10 and 20, so every run rewrites the audit's
//     score and commits.
//
// The plain side keeps the rule's four reference look-ups (a room's type, a
// scheme, a prompt's weight, a question) for the run, as the program does.
// Every timed run's building (every table's rows and values, checksummed) and
// log are compared with the other side's; a difference stops the run with an
// error before any ratio. After
// the runs the program prints both ratios and the outcome the sides shared.
//
// The large building is generated on first use and cached (see
// large_building.h); set ZNT_BENCH_CACHE to keep it elsewhere. A smaller
// building for quick runs: ZNT_BENCH_ROOMS=500 (rooms; 20 audits each).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCryptographicHash>
#include <QFile>
#include <QLineEdit>
#include <QTreeWidget>

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "audits/audits_page.h"
#include "database/building_db.h"
#include "database/schema.h"
#include "lib/sample_building.h"
#include "mainwindow/audit_main.h"
#include "mainwindow/setup_page.h"
#include "platform/dao/dao.h"
#include "platform/runtime/numbers.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"
#include "scoring/recalculate.h"
#include "support/large_building.h"
#include "support/plain_sqlite.h"
#include "support/program_setup.h"
#include "support/quiet_interaction.h"
#include "support/same_outcome.h"
#include "support/runner/ratio_reporter.h"
#include "support/sqlite_reads.h"

namespace {

using bench::ColumnText;

const bench::LargeBuildingShape& Shape() { return bench::ShapeFromEnvironment(); }

QString ScratchFolder() { return bench::ScratchFolder(QStringLiteral("recalculate")); }

// A fresh copy of the cached large building, written through to the disk.
QString FreshCopy(const QString& name) {
  return bench::FreshCopy(bench::CachedLargeBuilding(Shape()), ScratchFolder() + name, true);
}

QString LogOf(const QString& file) { return ScratchFolder() + QStringLiteral("RECALCULATE_") + file + QStringLiteral(".LOG"); }

// ---- the program around the run ----------------------------------------------

bench::QuietInteraction* Quiet() {
  static bench::QuietInteraction* installed = bench::InstallInteraction();
  return installed;
}

// The main window, whose Setup boxes the rule reads.
mainwindow::Audit_Main& Form() {
  static mainwindow::Audit_Main* form = new mainwindow::Audit_Main();
  return *form;
}

// Opens `file` of the scratch folder as the current building database, as the
// program does (its Setup boxes then hold the building's limits: 1, 8, 10, 10).
void OpenBuilding(const QString& file) {
  Quiet();
  Form();
  bench::OpenAsCurrentBuilding(ScratchFolder(), file);
}

// ---- what a run leaves behind, to compare the two ways -------------------------

struct Outcome {
  std::string tables;  // every table's rows and values, checksummed
  QByteArray log;
  bool operator==(const Outcome&) const = default;
};

Outcome OutcomeOf(const QString& path, const QString& log) {
  Outcome o;
  o.tables = bench::DescribeTables(bench::TablesRead(path));
  QFile f(log);
  if (f.open(QIODevice::ReadOnly)) o.log = f.readAll();
  return o;
}

std::string Describe(const Outcome& o) {
  const QByteArray hash = QCryptographicHash::hash(o.log, QCryptographicHash::Sha1).toHex();
  return "log " + std::to_string(o.log.size()) + " bytes, SHA-1 " + hash.toStdString() + "; tables:" + o.tables;
}

// Each repetition of either side is compared with the other side's latest:
// a difference stops the run before any ratio.
bench::SameOutcome<Outcome>& Outcomes() {
  static bench::SameOutcome<Outcome> outcomes("every audit, layer / plain SQLite", Describe);
  return outcomes;
}

// ---- (a) every audit through the layer -----------------------------------------

void BM_AllThroughTheLayer(benchmark::State& state) {
  const QString file = QStringLiteral("ZNT_RECALC_LAYER.MDB");
  for (auto _ : state) {
    QString path;
    {
      bench::Untimed untimed(state);
      path = FreshCopy(file);
      OpenBuilding(file);
      Quiet()->lastMessage.clear();
    }
    scoring::RecalculateAuditScores(true, false, false);
    {
      bench::Untimed untimed(state);
      database::CloseBuildingDatabase();
      if (!Quiet()->lastMessage.isEmpty())
        state.SkipWithError(("the recalculation said: " + Quiet()->lastMessage.toStdString()).c_str());
      else Outcomes().Ours(OutcomeOf(path, LogOf(file)));
    }
    if (state.error_occurred()) break;
  }
}

// ---- (a) every audit as plain statements ---------------------------------------

void Bind(sqlite3_stmt* st, int i, const std::string& text) {
  sqlite3_bind_text(st, i, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// The four reference look-ups of the rule (a room's type, a scheme, a
// prompt's weight in a scheme for a room type, a question), each sought once
// per run by a prepared statement and kept for the audits that follow, as
// the program keeps them (the rule changes none of those tables).
class PlainLookups {
 public:
  struct Question {
    double status = 0, yes = 0, no = 0;
  };

  explicit PlainLookups(bench::PlainDb& db)
      : room_(db.Prepare("SELECT \"Room Type\" FROM \"Room Info\" WHERE \"Room Number\" = ?")),
        scheme_(db.Prepare("SELECT 1 FROM \"Scheme Names\" WHERE \"Scheme Number\" = ?")),
        weight_(db.Prepare("SELECT \"Weight\" FROM \"Scheme Prompts\" WHERE \"Scheme Number\" = ? AND "
                           "\"Room Type\" = ? AND \"Prompt\" = ?")),
        question_(db.Prepare("SELECT \"Status\", \"Score_YES\", \"Score_NO\" FROM \"Prompt Questions\" WHERE "
                             "\"Prompt\" = ? AND \"Sequence Number\" = ? ORDER BY \"Prompt\", \"Sequence Number\", "
                             "rowid LIMIT 1")) {}

  const std::optional<std::string>& RoomType(const std::string& roomNumber) {
    auto [at, added] = rooms_.try_emplace(roomNumber);
    if (added) {
      Bind(room_, 1, roomNumber);
      if (sqlite3_step(room_) == SQLITE_ROW) at->second = ColumnText(room_, 0);
      sqlite3_reset(room_);
    }
    return at->second;
  }
  bool SchemeExists(const std::string& schemeNumber) {
    auto [at, added] = schemes_.try_emplace(schemeNumber, false);
    if (added) {
      Bind(scheme_, 1, schemeNumber);
      at->second = sqlite3_step(scheme_) == SQLITE_ROW;
      sqlite3_reset(scheme_);
    }
    return at->second;
  }
  // The weight as a whole number.
  const std::optional<long long>& Weight(const std::string& scheme, const std::string& roomType,
                                         const std::string& prompt) {
    auto [at, added] = weights_.try_emplace(scheme + '\x1f' + roomType + '\x1f' + prompt);
    if (added) {
      Bind(weight_, 1, scheme);
      Bind(weight_, 2, roomType);
      Bind(weight_, 3, prompt);
      if (sqlite3_step(weight_) == SQLITE_ROW)
        at->second = static_cast<long long>(runtime::RoundHalfEven(sqlite3_column_double(weight_, 0)));
      sqlite3_reset(weight_);
    }
    return at->second;
  }
  const std::optional<Question>& QuestionOf(const std::string& prompt, sqlite3_int64 sequence) {
    auto [at, added] = questions_.try_emplace(prompt + '\x1f' + std::to_string(sequence));
    if (added) {
      Bind(question_, 1, prompt);
      sqlite3_bind_int64(question_, 2, sequence);
      if (sqlite3_step(question_) == SQLITE_ROW)
        at->second = Question{sqlite3_column_double(question_, 0), sqlite3_column_double(question_, 1),
                              sqlite3_column_double(question_, 2)};
      sqlite3_reset(question_);
    }
    return at->second;
  }

 private:
  sqlite3_stmt* room_;
  sqlite3_stmt* scheme_;
  sqlite3_stmt* weight_;
  sqlite3_stmt* question_;
  std::unordered_map<std::string, std::optional<std::string>> rooms_;
  std::unordered_map<std::string, bool> schemes_;
  std::unordered_map<std::string, std::optional<long long>> weights_;
  std::unordered_map<std::string, std::optional<Question>> questions_;
};

// The score rule over every audit, with the building's limits 1, 8, 10 and
// a ceiling of 10, on the normal scale.
void RecalculateAsPlainSql(const QString& path, const QString& logPath) {
  constexpr double kLow = 1, kAcceptable = 8, kHigh = 10, kCeiling = 10;
  bench::PlainDb db(path);
  sqlite3_stmt* audits = db.Prepare(
      "SELECT rowid, \"Audit_ID\", \"Room Number\", \"Date\", \"Time\", \"Scheme Number\", \"Score\" "
      "FROM \"Audit Main\" ORDER BY \"Audit_ID\", rowid");
  PlainLookups lookups(db);
  sqlite3_stmt* scores = db.Prepare(
      "SELECT rowid, \"Prompt\", \"Score\" FROM \"Audits- Score\" WHERE \"Audit_ID\" = ? ORDER BY \"Audit_ID\", rowid");
  sqlite3_stmt* setPromptScore = db.Prepare("UPDATE \"Audits- Score\" SET \"Score\" = ? WHERE rowid = ?");
  sqlite3_stmt* comment = db.Prepare(
      "SELECT rowid, \"Category\" FROM \"Audits- Prompt Comment\" WHERE \"Audit_ID\" = ? AND \"Prompt\" = ? "
      "ORDER BY \"Audit_ID\", \"Prompt\", rowid LIMIT 1");
  sqlite3_stmt* dropComment = db.Prepare("DELETE FROM \"Audits- Prompt Comment\" WHERE rowid = ?");
  sqlite3_stmt* answers = db.Prepare(
      "SELECT \"Prompt\", \"Sequence\", \"Answer\" FROM \"Audits- Answer\" WHERE \"Audit_ID\" = ? "
      "ORDER BY \"Audit_ID\", rowid");
  sqlite3_stmt* setScore = db.Prepare("UPDATE \"Audit Main\" SET \"Score\" = ? WHERE rowid = ?");

  std::string log;
  FILE* logFile = std::fopen(QFile::encodeName(logPath).constData(), "wb");
  if (!logFile) throw std::runtime_error("cannot write the log");
  auto logLine = [&](const std::string& key, const char* text, const std::string& value) {
    log += key;
    log += ' ';
    log += text;
    log += ' ';
    log += value;
    log += "\r\n";
    if (log.size() >= 64 * 1024) {
      std::fwrite(log.data(), 1, log.size(), logFile);
      log.clear();
    }
  };
  auto number = [](double v) { return runtime::NumberText(v).toStdString(); };

  db.Exec("BEGIN");
  while (sqlite3_step(audits) == SQLITE_ROW) {
    const sqlite3_int64 auditRow = sqlite3_column_int64(audits, 0);
    const sqlite3_int64 auditId = sqlite3_column_int64(audits, 1);
    const std::string roomNumber = ColumnText(audits, 2);
    const std::string schemeNumber = ColumnText(audits, 5);
    const double oldScore = sqlite3_column_double(audits, 6);
    const std::string key = roomNumber + ' ' + ColumnText(audits, 3) + ' ' + ColumnText(audits, 4);

    const std::optional<std::string>& roomType = lookups.RoomType(roomNumber);
    if (!roomType || !lookups.SchemeExists(schemeNumber))
      throw std::runtime_error("the large building lost a room or a scheme");

    auto weightOf = [&](const std::string& prompt, long long* w) {
      const std::optional<long long>& found = lookups.Weight(schemeNumber, *roomType, prompt);
      if (found) *w = *found;
      return found.has_value();
    };

    long long weightsSum = 0, weightedSum = 0;
    std::vector<std::string> weighted;
    sqlite3_bind_int64(scores, 1, auditId);
    while (sqlite3_step(scores) == SQLITE_ROW) {
      const sqlite3_int64 scoreRow = sqlite3_column_int64(scores, 0);
      const std::string prompt = ColumnText(scores, 1);
      double score = sqlite3_column_double(scores, 2);
      if (kLow > score) {
        logLine(key, "SCORE TOO LOW", number(score));
        score = runtime::RoundHalfEven(kLow);
        sqlite3_bind_double(setPromptScore, 1, score);
        sqlite3_bind_int64(setPromptScore, 2, scoreRow);
        db.Run(setPromptScore);
      }
      if (kHigh < score) {
        logLine(key, "SCORE TOO HIGH", number(score));
        score = runtime::RoundHalfEven(kHigh);
        sqlite3_bind_double(setPromptScore, 1, score);
        sqlite3_bind_int64(setPromptScore, 2, scoreRow);
        db.Run(setPromptScore);
      }
      long long w = 0;
      if (weightOf(prompt, &w)) {
        weightsSum += w;
        weightedSum += static_cast<long long>(runtime::RoundHalfEven(score)) * w;
        weighted.push_back(prompt);
      }
      if (score >= kAcceptable) {
        sqlite3_bind_int64(comment, 1, auditId);
        Bind(comment, 2, prompt);
        if (sqlite3_step(comment) == SQLITE_ROW && ColumnText(comment, 1) == "PRMPT") {
          const sqlite3_int64 commentRow = sqlite3_column_int64(comment, 0);
          sqlite3_reset(comment);
          logLine(key, "PROMPT IS NOW PASSING-NO PROMPT COMMENT NEEDED", prompt);
          sqlite3_bind_int64(dropComment, 1, commentRow);
          db.Run(dropComment);
        } else {
          sqlite3_reset(comment);
        }
      }
    }
    sqlite3_reset(scores);

    struct Entry {
      std::string prompt;
      long long sum, count;
      long long weight;
    };
    std::vector<Entry> tally;
    sqlite3_bind_int64(answers, 1, auditId);
    while (sqlite3_step(answers) == SQLITE_ROW) {
      const std::string prompt = ColumnText(answers, 0);
      if (const std::optional<PlainLookups::Question>& q = lookups.QuestionOf(prompt, sqlite3_column_int64(answers, 1))) {
        const double status = q->status;
        const double yes = q->yes;
        const double no = q->no;
        if (status != 0 && yes + no > 0) {
          const long long points =
              static_cast<long long>(runtime::RoundHalfEven(sqlite3_column_double(answers, 2) == 0 ? no : yes));
          Entry* entry = nullptr;
          for (Entry& e : tally)
            if (e.prompt == prompt) entry = &e;
          long long w = 0;
          if (entry) {
            entry->sum += points;
            entry->count += 1;
          } else if (weightOf(prompt, &w)) {
            tally.push_back({prompt, points, 1, w});
          }
        }
      }
    }
    sqlite3_reset(answers);
    for (const Entry& e : tally) {
      if (e.sum <= 0) continue;
      bool counted = false;
      for (const std::string& p : weighted) counted = counted || p == e.prompt;
      if (counted) continue;
      weightsSum += e.weight;
      weightedSum += static_cast<long long>(runtime::RoundHalfEven(static_cast<double>(e.sum) / e.count)) * e.weight;
    }

    double newScore = static_cast<double>(weightedSum);
    if (weightedSum > 0 && weightsSum > 0) {
      newScore = runtime::RoundDecimals(static_cast<double>(weightedSum) / weightsSum, 2);
      newScore = runtime::RoundDecimals(newScore / kCeiling * 100, 2);
    }
    if (newScore != oldScore) {
      logLine(key, "OVERALL SCORE CHANGED", "FROM " + number(oldScore) + " TO " + number(newScore));
      sqlite3_bind_double(setScore, 1, newScore);
      sqlite3_bind_int64(setScore, 2, auditRow);
      db.Run(setScore);
    }
  }
  sqlite3_reset(audits);
  db.Exec("COMMIT");
  std::fwrite(log.data(), 1, log.size(), logFile);
  std::fclose(logFile);
}

void BM_AllAsPlainSql(benchmark::State& state) {
  const QString file = QStringLiteral("ZNT_RECALC_PLAIN.MDB");
  for (auto _ : state) {
    QString path;
    {
      bench::Untimed untimed(state);
      path = FreshCopy(file);
    }
    RecalculateAsPlainSql(path, LogOf(file));
    bench::Untimed untimed(state);
    Outcomes().Plain(OutcomeOf(path, LogOf(file)));
  }
}

// ---- (b) one audit ---------------------------------------------------------------

// Runs the one-audit recalculation of the audit `auditId` of the open building,
// selected in the audit list as the list shows it.
void OneAuditRuns(benchmark::State& state, long long auditId) {
  const auto key = database::BuildingDb->OpenQuery(
      QStringLiteral("SELECT [Room Number], [Date], [Time] FROM [Audit Main] WHERE [Audit_ID] = ?"), {auditId});
  if (key.rows.empty()) {
    state.SkipWithError("no such audit");
    return;
  }
  QTreeWidget& list = *Form().Audits->ListView1;
  list.clear();
  auto* row = new QTreeWidgetItem(
      &list, QStringList{key.rows[0][0].toString(), key.rows[0][1].toString(), key.rows[0][2].toString()});
  list.setCurrentItem(row);
  row->setSelected(true);
  bool high = false;
  Quiet()->lastMessage.clear();
  for (auto _ : state) {
    high = !high;
    Form().Setup->Text9[3]->setText(high ? QStringLiteral("20") : QStringLiteral("10"));
    scoring::RecalculateAuditScores(false, true, false);
  }
  if (!Quiet()->lastMessage.isEmpty()) state.SkipWithError(Quiet()->lastMessage.toStdString().c_str());
  database::CloseBuildingDatabase();
}

void BM_OneAuditLargeBuilding(benchmark::State& state) {
  const QString file = QStringLiteral("ZNT_RECALC_ONE.MDB");
  FreshCopy(file);
  OpenBuilding(file);
  OneAuditRuns(state, Shape().audits() / 2);
}

void BM_OneAuditSampleBuilding(benchmark::State& state) {
  const QString file = QStringLiteral("ZNT_RECALC_SAMPLE.MDB");
  const QString path = ScratchFolder() + file;
  if (QFile::exists(path)) dao::DeleteDatabaseFile(path);
  tools::WriteSampleBuilding(path);
  OpenBuilding(file);
  OneAuditRuns(state, 2);  // a score row for each of its three prompts, and three answers
}

BENCHMARK(BM_AllThroughTheLayer)->Unit(benchmark::kMillisecond)->Iterations(bench::IterationCount(1));
BENCHMARK(BM_AllAsPlainSql)->Unit(benchmark::kMillisecond)->Iterations(bench::IterationCount(1));
BENCHMARK(BM_OneAuditLargeBuilding)->Unit(benchmark::kMicrosecond)->MinTime(bench::LeastTime(2.0));
BENCHMARK(BM_OneAuditSampleBuilding)->Unit(benchmark::kMicrosecond)->MinTime(bench::LeastTime(2.0));

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(
      argc, argv, bench::Application::Widgets,
      {{"every audit, layer / plain SQLite", "BM_AllThroughTheLayer", "BM_AllAsPlainSql", 0, bench::Clock::Real,
        [] { return Outcomes().Compared(); }},
       {"one audit, large / sample building", "BM_OneAuditLargeBuilding", "BM_OneAuditSampleBuilding", 0,
        bench::Clock::Real, bench::SameCodeOnTwoInputs}},
      {}, [](const bench::RatioReporter&) {
        if (Outcomes().Compared()) std::printf("same outcome: yes (%s)\n", Describe(*Outcomes().ours()).c_str());
      });
}
