// The extended selection on the large building against plain SQLite:
//
//  (a) the copy: BuildExtendedSelectionDatabase with ticks in every field (half
//      the audit dates shown, every room number, room name, auditor and the
//      codes of sort fields 2 to 4 shown, two room types and ten prompts not
//      shown, one code of sort field 1 shown) against plain SQLite making the
//      same snapshot with the backup API and the same deletions in one
//      transaction with prepared statements;
//  (b) filling the "Date of Audit" list of the extended selection window from
//      100,000 audits against the plain SELECT of the same distinct values in
//      the same order.
//
// Every timed run's copy must hold the same rows and values as every other,
// of either side, and every date list the same dates in the same order, else
// the run stops before the ratios; at the end the program prints the ratio of
// the two times for each. The window is shared: each copy benchmark ticks its choices
// again before it runs (the date list's benchmark fills the date list afresh,
// which clears them), so the benchmarks may run in any order.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QString>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "database/building_db.h"
#include "platform/dao/dao.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"
#include "reports/formulate.h"
#include "reports/report_selection.h"
#include "reports/report_state.h"
#include "reports/selection_copy.h"
#include "support/large_building.h"
#include "support/quiet_interaction.h"
#include "support/runner/ratio_reporter.h"
#include "support/same_outcome.h"
#include "support/sqlite_reads.h"

namespace {

const bench::LargeBuildingShape& Shape() { return bench::ShapeFromEnvironment(); }

const QString& BuildingPath() {
  static const QString path = bench::CachedLargeBuilding(Shape());
  return path;
}

const QString& Scratch() {
  static QTemporaryDir dir;
  static const QString path = dir.path() + QLatin1Char('/');
  return path;
}

void OpenBuilding() {
  if (database::BuildingDb && database::BuildingDb->isOpen()) return;
  database::BuildingDb = dao::OpenDatabase(BuildingPath());
}

// The window, made once.
reports::Formulate& Window() {
  static reports::Formulate* window = nullptr;
  if (window != nullptr) return *window;
  ui::SetInteraction(std::make_unique<bench::QuietInteraction>());
  const QFileInfo building(BuildingPath());
  program::ProgramFolder = Scratch();
  program::DataFolder = building.absolutePath() + QLatin1Char('/');
  program::CurrentDatabaseFile = building.fileName();
  OpenBuilding();
  window = &reports::FormulateWindow();
  window->Form_Activate();
  return *window;
}

// The window with the choices of (a), ticked afresh: whatever another
// benchmark did to its lists, the copy is made from the same choices.
reports::Formulate& WindowTicked() {
  reports::Formulate* window = &Window();
  OpenBuilding();
  const auto tick = [&](int k, bool show, const std::function<bool(int, int)>& ticked) {
    window->ChooseField(k);
    QTreeWidget* list = window->ListView1[k];
    const int n = list->topLevelItemCount();
    for (int i = 0; i < n; ++i) list->topLevelItem(i)->setCheckState(0, ticked(i, n) ? Qt::Checked : Qt::Unchecked);
    window->SetFieldFlag(k, show ? QLatin1Char('0') : QLatin1Char('1'));
  };
  const auto all = [](int, int) { return true; };
  tick(reports::FieldDate, true, [](int i, int) { return i % 2 == 0; });
  tick(reports::FieldRoomNumber, true, all);
  tick(reports::FieldRoomName, true, all);
  tick(reports::FieldRoomType, false, [](int i, int) { return i < 2; });
  tick(reports::FieldSortField1, true, [](int i, int) { return i == 0; });
  for (int k = 1; k < 4; ++k) tick(reports::FieldSortField1 + k, true, all);
  tick(reports::FieldPrompt, false, [](int i, int) { return i < 10; });
  tick(reports::FieldAuditor, true, all);
  reports::RescoreExtendedSelection = false;
  return *window;
}

// The choices the copies are made from, read from the ticked window.
std::string Describe(const reports::SelectionCriteria& c) {
  std::string out;
  for (int k = 0; k < reports::FormulateFields; ++k) {
    bench::Reads values;
    for (const QString& v : c.remove[k]) {
      values.Add(v);
      values.EndRow();
    }
    out += std::to_string(k) + ": " + values.Describe() + "; ";
  }
  return out;
}

// ---- plain SQLite ---------------------------------------------------------------

class PlainDb {
 public:
  explicit PlainDb(const QString& path) {
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot open " + path.toStdString());
    sqlite3_busy_timeout(db_, 10000);
  }
  ~PlainDb() {
    for (auto& [sql, st] : statements_) sqlite3_finalize(st);
    sqlite3_close(db_);
  }
  PlainDb(const PlainDb&) = delete;
  PlainDb& operator=(const PlainDb&) = delete;
  sqlite3* get() const { return db_; }
  void Exec(const std::string& sql) {
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
  }
  // Runs a prepared statement with one text value.
  void Run(const std::string& sql, const QString& value) {
    sqlite3_stmt*& st = statements_[sql];
    if (st == nullptr && sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
      throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
    const QByteArray utf8 = value.toUtf8();
    sqlite3_bind_text(st, 1, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
    if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
    sqlite3_reset(st);
  }
  long long One(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
    long long v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    return v;
  }

 private:
  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*> statements_;
};

const char* const kDetails[] = {"Audits- Answer", "Audits- Item Comments", "Audits- Paragraph",
                                "Audits- Prompt Comment", "Audits- Reading", "Audits- Score"};

std::string Q(const char* name) { return std::string("\"") + name + "\""; }

// Removes the audits that `where` picks from "Audit Main" (its value bound as ?1).
void PlainRemoveAudits(PlainDb& db, const std::string& where, const QString& value) {
  for (const char* t : kDetails) {
    db.Run("DELETE FROM " + Q(t) + " WHERE Audit_ID IN (SELECT Audit_ID FROM \"Audit Main\" WHERE " + where + ")", value);
  }
  db.Run("DELETE FROM \"Audit Main\" WHERE " + where, value);
}

// Removes the rooms that `where` picks from "Room Info" with their audits.
void PlainRemoveRooms(PlainDb& db, const std::string& where, const QString& value) {
  PlainRemoveAudits(db, "\"Room Number\" IN (SELECT \"Room Number\" FROM \"Room Info\" WHERE " + where + ")", value);
  db.Run("DELETE FROM \"Room Info\" WHERE " + where, value);
}

void PlainCopy(const QString& target, const reports::SelectionCriteria& c) {
  QFile::remove(target);
  {
    PlainDb source(BuildingPath());
    PlainDb out(target);
    sqlite3_backup* backup = sqlite3_backup_init(out.get(), "main", source.get(), "main");
    if (backup == nullptr || sqlite3_backup_step(backup, -1) != SQLITE_DONE) throw std::runtime_error("backup failed");
    sqlite3_backup_finish(backup);
  }
  PlainDb db(target);
  db.Exec("BEGIN");
  for (const QString& v : c.remove[reports::FieldDate]) PlainRemoveAudits(db, "Date = ?1", v);
  for (const QString& v : c.remove[reports::FieldRoomType]) {
    PlainRemoveRooms(db, "\"Room Type\" = ?1", v);
    db.Run("DELETE FROM \"Room Types\" WHERE \"Room Type\" = ?1", v);
  }
  for (const QString& v : c.remove[reports::FieldSortField1]) {
    PlainRemoveRooms(db, "\"Sort Field 1\" = ?1", v);
    PlainRemoveRooms(db, "\"Sort Field 1\" IS NULL AND ?1 IS NOT NULL", v);
    db.Run("DELETE FROM \"Sort Field 1\" WHERE \"Sort Field\" = ?1", v);
  }
  for (const QString& v : c.remove[reports::FieldPrompt]) {
    for (const char* t : kDetails) db.Run("DELETE FROM " + Q(t) + " WHERE Prompt = ?1", v);
    db.Run("DELETE FROM \"Scheme Prompts\" WHERE Prompt = ?1", v);
    db.Run("DELETE FROM Prompts WHERE Prompt = ?1", v);
  }
  std::string bare = "DELETE FROM \"Audit Main\" WHERE";
  for (int i = 0; i < 6; ++i) {
    bare += std::string(i ? " AND" : "") + " NOT EXISTS (SELECT 1 FROM " + Q(kDetails[i]) +
            " d WHERE d.Audit_ID = \"Audit Main\".Audit_ID)";
  }
  db.Exec(bare);
  db.Exec("COMMIT");
}

// What a copy holds, to compare the two ways: each table's rows and a
// checksum over all their values.
std::string Summary(const QString& path) { return bench::DescribeTables(bench::TablesRead(path)); }

// The two copies' rows, compared whenever both sides have run, in either
// order: a difference stops the run before the ratio.
bench::SameOutcome<std::string>& CopyOutcomes() {
  static bench::SameOutcome<std::string> outcomes("the filtered copy, layer / plain",
                                                  [](const std::string& summary) { return summary; });
  return outcomes;
}

// The choices each copy was made from (the values removed, field by field).
bench::SameOutcome<std::string>& CriteriaOutcomes() {
  static bench::SameOutcome<std::string> outcomes("the copies' choices, layer / plain",
                                                  [](const std::string& choices) { return choices; });
  return outcomes;
}

// The dates each side listed, in their order.
bench::SameOutcome<std::vector<QString>>& DateOutcomes() {
  static bench::SameOutcome<std::vector<QString>> outcomes("the date list, layer / plain", [](const std::vector<QString>& d) {
    return std::to_string(d.size()) + " dates" + (d.empty() ? "" : ", first " + d.front().toStdString());
  });
  return outcomes;
}

void Copy_Layer(benchmark::State& state) {
  WindowTicked();
  CriteriaOutcomes().Ours(Describe(reports::ReadSelectionCriteria()));
  for (auto _ : state) {
    if (!reports::BuildExtendedSelectionDatabase()) {
      state.SkipWithError("the copy failed");
      break;
    }
    bench::Untimed untimed(state);
    CopyOutcomes().Ours(Summary(reports::SelectionCopyPath()));
  }
  state.SetItemsProcessed(state.iterations());
}

void Copy_Plain(benchmark::State& state) {
  WindowTicked();
  const reports::SelectionCriteria criteria = reports::ReadSelectionCriteria();
  CriteriaOutcomes().Plain(Describe(criteria));
  const QString target = Scratch() + QStringLiteral("plain_copy.db");
  for (auto _ : state) {
    PlainCopy(target, criteria);
    bench::Untimed untimed(state);
    CopyOutcomes().Plain(Summary(target));
  }
  state.SetItemsProcessed(state.iterations());
}

// The dates a list shows, in its order.
std::vector<QString> Shown(QTreeWidget* dates) {
  std::vector<QString> shown;
  for (int i = 0; i < dates->topLevelItemCount(); ++i) shown.push_back(dates->topLevelItem(i)->text(0));
  return shown;
}

void DateList_Layer(benchmark::State& state) {
  reports::Formulate& window = Window();
  OpenBuilding();
  QTreeWidget* dates = window.ListView1[reports::FieldDate];
  for (auto _ : state) {
    dates->clear();
    window.ChooseField(reports::FieldDate);
    bench::Untimed untimed(state);
    DateOutcomes().Ours(Shown(dates));
  }
  state.SetItemsProcessed(state.iterations());
}

void DateList_Plain(benchmark::State& state) {
  PlainDb db(BuildingPath());
  // A list is filled once: each fill prepares and runs its query.
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.get(), "SELECT DISTINCT Date FROM \"Audit Main\" ORDER BY Date DESC", -1, &st, nullptr);
    std::vector<QString> values;
    while (sqlite3_step(st) == SQLITE_ROW) {
      values.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0)));
    }
    sqlite3_finalize(st);
    bench::Untimed untimed(state);
    DateOutcomes().Plain(std::move(values));
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(Copy_Layer)->Unit(benchmark::kMillisecond)->Iterations(bench::IterationCount(3));
BENCHMARK(Copy_Plain)->Unit(benchmark::kMillisecond)->Iterations(bench::IterationCount(3));
BENCHMARK(DateList_Layer)->Unit(benchmark::kMillisecond)->MinTime(bench::LeastTime(2.0));
BENCHMARK(DateList_Plain)->Unit(benchmark::kMillisecond)->MinTime(bench::LeastTime(2.0));

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(
      argc, argv, bench::Application::Widgets,
      {{"Copy layer/plain", "Copy_Layer", "Copy_Plain", 2.0, bench::Clock::Cpu,
        [] { return CopyOutcomes().Compared() && CriteriaOutcomes().Compared(); }},
       {"DateList layer/plain", "DateList_Layer", "DateList_Plain", 2.0, bench::Clock::Cpu,
        [] { return DateOutcomes().Compared(); }}},
      [] { std::fprintf(stderr, "large building: %s\n", qPrintable(BuildingPath())); },
      [](const bench::RatioReporter&) {
        reports::DestroyFormulate();
        database::CloseBuildingDatabase();
      });
}
