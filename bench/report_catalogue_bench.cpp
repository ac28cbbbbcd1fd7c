// Reports 001 (rollup by room) and 009 (summary by date) of the catalogue on
// the large building, through the report runner to a PDF printer.
//
//   RunReport_001, RunReport_009   the whole run: formulas, closing the
//                  building database, the engine's job (template, data,
//                  layout) written to a PDF, reopening the database
//   Data_Engine_001, _009          the engine's data phase of the same template:
//                  template read, the data file opened read-only, every row
//                  read, grouped and totalled
//   Data_Plain_001                 plain SQLite grouping the audits by room with
//                  their count, average, lowest, highest score and last date
//   Data_Plain_009                 plain SQLite reading the audits in date order
//                  with their room names, counting and summing per date in C++
//
// Each report's two data phases must find the same rows and the same groups of
// its first level (001: the rooms, with the same count of audits in each;
// 009: the dates, with the same count in each), else the run stops before the
// ratio. At the end the program prints each report's data-phase ratio to
// plain SQLite and the whole run's time. A smaller building for quick runs:
// ZNT_BENCH_ROOMS=500.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "database/building_db.h"
#include "database/schema.h"
#include "mainwindow/audit_main.h"
#include "platform/report/engine.h"
#include "platform/report/printing.h"
#include "program/main_state.h"
#include "reports/report_runner.h"
#include "reports/report_selection.h"
#include "reports/report_state.h"
#include "support/large_building.h"
#include "support/program_setup.h"
#include "support/quiet_interaction.h"
#include "support/runner/ratio_reporter.h"
#include "support/same_outcome.h"

namespace {

const bench::LargeBuildingShape& Shape() { return bench::ShapeFromEnvironment(); }

QString ScratchFolder() { return bench::ScratchFolder(QStringLiteral("catalogue")); }

bench::QuietInteraction* g_quiet = nullptr;
report::PdfPrinting* g_printing = nullptr;
QString g_building;  // the copy of the large building that the program opens

void Copy(const QString& from, const QString& to) {
  QFile::remove(to);
  if (!QFile::copy(from, to)) throw std::runtime_error("cannot copy " + from.toStdString());
}

// The program as a user has it: the main window, the two reports in the
// program folder, the large building open, a printer that writes a PDF.
void StartProgram() {
  static bool started = false;
  if (started) return;
  started = true;
  g_quiet = bench::InstallInteraction();
  new mainwindow::Audit_Main();

  const QString folder = ScratchFolder();
  const QString file = QStringLiteral("LARGE.MDB");
  g_building = bench::FreshCopy(bench::CachedLargeBuilding(Shape()), folder + file);
  const QString catalogue = QStringLiteral(ZNT_SOURCE_DIR) + QStringLiteral("/app/reports/");
  for (const char* name : {"KXReport_001.rpt", "KXReport_001.cfg", "KXReport_009.rpt", "KXReport_009.cfg"})
    Copy(catalogue + QLatin1String(name), folder + QLatin1String(name));

  bench::OpenAsCurrentBuilding(folder, file);

  auto printing = std::make_unique<report::PdfPrinting>(folder + QStringLiteral("printed.pdf"), QStringLiteral("Bench"));
  g_printing = printing.get();
  report::SetPrinting(std::move(printing));
}

QString Template(int number) {
  return program::ProgramFolder + QStringLiteral("KXReport_%1.rpt").arg(number, 3, 10, QLatin1Char('0'));
}

void RunReport(benchmark::State& state, int number) {
  StartProgram();
  for (auto _ : state) {
    const int jobs = g_printing->jobs();
    reports::ClearReportRanges();
    reports::ReportTitle.clear();
    reports::ReportDestination = QStringLiteral("1");
    g_quiet->lastMessage.clear();
    reports::RunReport(static_cast<std::int16_t>(number));
    if (g_printing->jobs() != jobs + 1) {
      state.SkipWithError(("the report was not printed: " + g_quiet->lastMessage.toStdString()).c_str());
      return;
    }
  }
  state.counters["pdf_kb"] = static_cast<double>(QFileInfo(g_printing->path()).size()) / 1024.0;
}

// What a data phase found: its rows, and the rows of each first-level group in turn.
struct Found {
  long long rows = 0;
  bench::Reads groups;
  bool operator==(const Found&) const = default;
};
std::string Describe(const Found& f) { return std::to_string(f.rows) + " rows; groups: " + f.groups.Describe(); }
bench::SameOutcome<Found>& Outcomes(int number) {
  static bench::SameOutcome<Found> r001("report 001's data phase, engine / plain", Describe);
  static bench::SameOutcome<Found> r009("report 009's data phase, engine / plain", Describe);
  return number == 1 ? r001 : r009;
}
void AddGroup(Found& f, long long rows) {
  f.groups.Add(rows);
  f.groups.EndRow();
}

void DataEngine(benchmark::State& state, int number) {
  StartProgram();
  report::JobInput job;
  job.templateFile = Template(number);
  job.dataFile = g_building;
  const report::NamedFormulas formulas(job.formulas);
  size_t rows = 0;
  Found found;
  for (auto _ : state) {
    report::Template tpl = report::LoadTemplate(job.templateFile);
    std::vector<QPair<QString, QString>> columns;
    std::vector<report::TotalSpec> totals;
    report::PlanTemplate(tpl, &columns, &totals);
    const report::ReportData data = report::FetchReportData(tpl, columns, totals, job, formulas);
    rows = static_cast<size_t>(data.rowCount());
    benchmark::DoNotOptimize(data.totalValues.data());
    state.PauseTiming();
    found = {};
    found.rows = data.rowCount();
    if (data.spans.size() > 1) {
      for (const report::Span& span : data.spans[1]) AddGroup(found, span.end - span.begin);
    }
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(rows);
  Outcomes(number).Ours(found);
}

struct Plain {
  sqlite3* db = nullptr;
  sqlite3_stmt* st = nullptr;
  explicit Plain(const char* sql) {
    const std::string path = g_building.toStdString();
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot open " + path + ": " + sqlite3_errmsg(db));
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
  }
  ~Plain() {
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
  }
};

void DataPlain001(benchmark::State& state) {
  StartProgram();
  size_t groups = 0;
  Found found;
  for (auto _ : state) {
    found = {};
    Plain q(
        "SELECT \"Audit Main\".\"Room Number\", MIN(\"Room Info\".\"Room Name\"), COUNT(*), AVG(\"Audit Main\".\"Score\"), "
        "MIN(\"Audit Main\".\"Score\"), MAX(\"Audit Main\".\"Score\"), MAX(\"Audit Main\".\"Date\") "
        "FROM \"Audit Main\" INNER JOIN \"Room Info\" ON \"Room Info\".\"Room Number\" = \"Audit Main\".\"Room Number\" "
        "GROUP BY \"Audit Main\".\"Room Number\" ORDER BY 1");
    groups = 0;
    double check = 0;
    long long textBytes = 0;
    while (sqlite3_step(q.st) == SQLITE_ROW) {
      ++groups;
      textBytes += sqlite3_column_bytes(q.st, 0) + sqlite3_column_bytes(q.st, 1) + sqlite3_column_bytes(q.st, 6);
      check += sqlite3_column_double(q.st, 3) + sqlite3_column_double(q.st, 4) + sqlite3_column_double(q.st, 5) +
               static_cast<double>(sqlite3_column_int64(q.st, 2));
      found.rows += sqlite3_column_int64(q.st, 2);
      AddGroup(found, sqlite3_column_int64(q.st, 2));
    }
    benchmark::DoNotOptimize(check);
    benchmark::DoNotOptimize(textBytes);
  }
  state.counters["groups"] = static_cast<double>(groups);
  Outcomes(1).Plain(found);
}

void DataPlain009(benchmark::State& state) {
  StartProgram();
  size_t rows = 0;
  Found found;
  for (auto _ : state) {
    Plain q(
        "SELECT \"Audit Main\".\"Date\", \"Audit Main\".\"Room Number\", \"Room Info\".\"Room Name\", "
        "\"Audit Main\".\"Time\", \"Audit Main\".\"AuditorID\", \"Audit Main\".\"Score\" "
        "FROM \"Audit Main\" INNER JOIN \"Room Info\" ON \"Room Info\".\"Room Number\" = \"Audit Main\".\"Room Number\" "
        "ORDER BY 1, \"Audit Main\".\"Time\", \"Audit Main\".\"Room Number\"");
    rows = 0;
    std::string date;
    long long count = 0, textBytes = 0;
    double sum = 0;
    std::vector<std::pair<long long, double>> perDate;
    found = {};
    long long inGroup = 0;
    while (sqlite3_step(q.st) == SQLITE_ROW) {
      ++rows;
      const char* d = reinterpret_cast<const char*>(sqlite3_column_text(q.st, 0));
      if (!d) d = "";
      if (rows == 1 || date != d) {
        if (rows > 1) AddGroup(found, inGroup);
        inGroup = 0;
        if (rows > 1) perDate.push_back({count, count ? sum / static_cast<double>(count) : 0});
        date = d;
        count = 0;
        sum = 0;
      }
      ++inGroup;
      for (int c = 1; c <= 4; ++c) textBytes += sqlite3_column_bytes(q.st, c);
      if (sqlite3_column_type(q.st, 5) != SQLITE_NULL) {
        ++count;
        sum += sqlite3_column_double(q.st, 5);
      }
    }
    if (rows) perDate.push_back({count, count ? sum / static_cast<double>(count) : 0});
    if (rows) AddGroup(found, inGroup);
    found.rows = static_cast<long long>(rows);
    benchmark::DoNotOptimize(perDate.data());
    benchmark::DoNotOptimize(textBytes);
  }
  state.counters["rows"] = static_cast<double>(rows);
  Outcomes(9).Plain(found);
}

BENCHMARK_CAPTURE(RunReport, 001, 1)->Name("RunReport_001")->Unit(benchmark::kMillisecond)->Iterations(bench::IterationCount(1));
BENCHMARK_CAPTURE(RunReport, 009, 9)->Name("RunReport_009")->Unit(benchmark::kMillisecond)->Iterations(bench::IterationCount(1));
BENCHMARK_CAPTURE(DataEngine, 001, 1)->Name("Data_Engine_001")->Unit(benchmark::kMillisecond)->Iterations(bench::IterationCount(3));
BENCHMARK(DataPlain001)->Name("Data_Plain_001")->Unit(benchmark::kMillisecond)->Iterations(bench::IterationCount(3));
BENCHMARK_CAPTURE(DataEngine, 009, 9)->Name("Data_Engine_009")->Unit(benchmark::kMillisecond)->Iterations(bench::IterationCount(3));
BENCHMARK(DataPlain009)->Name("Data_Plain_009")->Unit(benchmark::kMillisecond)->Iterations(bench::IterationCount(3));

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(argc, argv, bench::Application::Widgets,
                              {{"report 001 data phase engine/plain", "Data_Engine_001", "Data_Plain_001", 1.5,
                                bench::Clock::Real, [] { return Outcomes(1).Compared(); }},
                               {"report 009 data phase engine/plain", "Data_Engine_009", "Data_Plain_009", 1.5,
                                bench::Clock::Real, [] { return Outcomes(9).Compared(); }}},
                              {}, [](const bench::RatioReporter& reporter) {
                                for (const char* n : {"001", "009"}) {
                                  if (const auto run = reporter.Seconds(std::string("RunReport_") + n))
                                    std::printf("report %s: whole run to PDF %.0f ms\n", n, *run * 1000);
                                }
                              });
}
