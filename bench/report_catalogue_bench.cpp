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
// Every timed run of each report's two data phases must find the same rows,
// the same groups of its first level and the same values the report shows
// (001: each room's line, its number, name, count of audits, average, lowest
// and highest score and last date; 009: every row's values in their order),
// else the run stops before the ratio. At the end the program prints each report's data-phase ratio to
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
#include "support/sqlite_reads.h"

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

// What a data phase found: its rows, and what the report shows of them. For
// 001 each room's line in the room's order: its number and name, its count
// of audits, average (to nine digits), lowest and highest score and last
// date. For 009 every row in its order (its position, date, room number and
// name, time, auditor and score), and the count of rows of each date.
struct Found {
  long long rows = 0;
  bench::Reads lines;
  bench::Reads groups;
  bool operator==(const Found&) const = default;
};
std::string Describe(const Found& f) {
  return std::to_string(f.rows) + " rows; lines: " + f.lines.Describe() + "; groups: " + f.groups.Describe();
}
bench::SameOutcome<Found>& Outcomes(int number) {
  static bench::SameOutcome<Found> r001("report 001's data phase, engine / plain", Describe);
  static bench::SameOutcome<Found> r009("report 009's data phase, engine / plain", Describe);
  return number == 1 ? r001 : r009;
}
void AddGroup(Found& f, long long rows) {
  f.groups.Add(rows);
  f.groups.EndRow();
}
// An average as both sides fold it: the two add the scores up in other
// orders, which may tell apart the last of seventeen digits.
void AddAverage(bench::Reads& reads, double average) {
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", average);
  reads.Add(std::string_view(text));
}

// The fields of 009's rows, in the order both sides fold them.
const std::pair<const char*, const char*> kRowFields009[] = {
    {"Audit Main", "Date"}, {"Audit Main", "Room Number"}, {"Room Info", "Room Name"},
    {"Audit Main", "Time"}, {"Audit Main", "AuditorID"},   {"Audit Main", "Score"}};

// The cell of each row that holds the field (the group's values first, then
// the template's columns).
int CellOf(const report::Template& tpl, const std::vector<QPair<QString, QString>>& columns, const char* table,
           const char* field) {
  for (size_t k = 0; k < columns.size(); ++k) {
    if (columns[k].first.compare(QLatin1String(table), Qt::CaseInsensitive) == 0 &&
        columns[k].second.compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
      return static_cast<int>(tpl.groups.size() + k);
  }
  bench::StopOnDifference(std::string("the template reads no ") + table + "." + field);
}

// The level-1 total of `kind` over the field (none: COUNT()).
int TotalOf(const report::Template& tpl, const std::vector<QPair<QString, QString>>& columns,
            const report::ReportData& data, report::FieldKind kind, const char* table = nullptr,
            const char* field = nullptr) {
  const int column = table ? CellOf(tpl, columns, table, field) : -1;
  for (size_t t = 0; t < data.totals.size(); ++t) {
    if (data.totals[t].level == 1 && data.totals[t].kind == kind && data.totals[t].column == column)
      return static_cast<int>(t);
  }
  bench::StopOnDifference("the template has no such group total");
}

Found EngineFound(int number, const report::Template& tpl, const std::vector<QPair<QString, QString>>& columns,
                  const report::ReportData& data) {
  Found found;
  found.rows = data.rowCount();
  if (data.spans.size() < 2) return found;
  const std::vector<report::Span>& spans = data.spans[1];
  for (const report::Span& span : spans) AddGroup(found, span.end - span.begin);
  if (number == 1) {
    const int room = CellOf(tpl, columns, "Audit Main", "Room Number");
    const int name = CellOf(tpl, columns, "Room Info", "Room Name");
    using report::FieldKind;
    const int count = TotalOf(tpl, columns, data, FieldKind::Count);
    const int average = TotalOf(tpl, columns, data, FieldKind::Avg, "Audit Main", "Score");
    const int lowest = TotalOf(tpl, columns, data, FieldKind::Min, "Audit Main", "Score");
    const int highest = TotalOf(tpl, columns, data, FieldKind::Max, "Audit Main", "Score");
    const int last = TotalOf(tpl, columns, data, FieldKind::Max, "Audit Main", "Date");
    for (size_t g = 0; g < spans.size(); ++g) {
      const auto total = [&](int t) { return data.totalValues[static_cast<size_t>(t)][g]; };
      found.lines.Add(static_cast<long long>(g));
      bench::FoldValue(found.lines, data.At(spans[g].begin, room));
      bench::FoldValue(found.lines, data.At(spans[g].begin, name));
      found.lines.Add(total(count).toLong());
      AddAverage(found.lines, total(average).toDouble());
      bench::FoldValue(found.lines, total(lowest));
      bench::FoldValue(found.lines, total(highest));
      bench::FoldValue(found.lines, total(last));
      found.lines.EndRow();
    }
  } else {
    std::vector<int> cells;
    for (const auto& [table, field] : kRowFields009) cells.push_back(CellOf(tpl, columns, table, field));
    for (int r = 0; r < data.rowCount(); ++r) {
      found.lines.Add(static_cast<long long>(r));
      for (const int c : cells) bench::FoldValue(found.lines, data.At(r, c));
      found.lines.EndRow();
    }
  }
  return found;
}

void DataEngine(benchmark::State& state, int number) {
  StartProgram();
  report::JobInput job;
  job.templateFile = Template(number);
  job.dataFile = g_building;
  const report::NamedFormulas formulas(job.formulas);
  size_t rows = 0;
  for (auto _ : state) {
    report::Template tpl = report::LoadTemplate(job.templateFile);
    std::vector<QPair<QString, QString>> columns;
    std::vector<report::TotalSpec> totals;
    report::PlanTemplate(tpl, &columns, &totals);
    const report::ReportData data = report::FetchReportData(tpl, columns, totals, job, formulas);
    rows = static_cast<size_t>(data.rowCount());
    benchmark::DoNotOptimize(data.totalValues.data());
    bench::Untimed untimed(state);
    Outcomes(number).Ours(EngineFound(number, tpl, columns, data));
  }
  state.counters["rows"] = static_cast<double>(rows);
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
  for (auto _ : state) {
    Found found;
    Plain q(
        "SELECT \"Audit Main\".\"Room Number\", MIN(\"Room Info\".\"Room Name\"), COUNT(*), AVG(\"Audit Main\".\"Score\"), "
        "MIN(\"Audit Main\".\"Score\"), MAX(\"Audit Main\".\"Score\"), MAX(\"Audit Main\".\"Date\") "
        "FROM \"Audit Main\" INNER JOIN \"Room Info\" ON \"Room Info\".\"Room Number\" = \"Audit Main\".\"Room Number\" "
        "GROUP BY \"Audit Main\".\"Room Number\" ORDER BY 1");
    groups = 0;
    // Each room's line taken in as the report shows it.
    while (sqlite3_step(q.st) == SQLITE_ROW) {
      found.lines.Add(static_cast<long long>(groups));
      ++groups;
      bench::FoldColumn(found.lines, q.st, 0);
      bench::FoldColumn(found.lines, q.st, 1);
      found.lines.Add(static_cast<long long>(sqlite3_column_int64(q.st, 2)));
      AddAverage(found.lines, sqlite3_column_double(q.st, 3));
      for (int c = 4; c <= 6; ++c) bench::FoldColumn(found.lines, q.st, c);
      found.lines.EndRow();
      found.rows += sqlite3_column_int64(q.st, 2);
      AddGroup(found, sqlite3_column_int64(q.st, 2));
    }
    bench::Untimed untimed(state);
    Outcomes(1).Plain(found);
  }
  state.counters["groups"] = static_cast<double>(groups);
}

void DataPlain009(benchmark::State& state) {
  StartProgram();
  size_t rows = 0;
  for (auto _ : state) {
    Plain q(
        "SELECT \"Audit Main\".\"Date\", \"Audit Main\".\"Room Number\", \"Room Info\".\"Room Name\", "
        "\"Audit Main\".\"Time\", \"Audit Main\".\"AuditorID\", \"Audit Main\".\"Score\" "
        "FROM \"Audit Main\" INNER JOIN \"Room Info\" ON \"Room Info\".\"Room Number\" = \"Audit Main\".\"Room Number\" "
        "ORDER BY 1, \"Audit Main\".\"Time\", \"Audit Main\".\"Room Number\"");
    rows = 0;
    std::string date;
    long long count = 0;
    double sum = 0;
    std::vector<std::pair<long long, double>> perDate;
    Found found;
    long long inGroup = 0;
    while (sqlite3_step(q.st) == SQLITE_ROW) {
      // Every value of the row taken in, in the rows' order.
      found.lines.Add(static_cast<long long>(rows));
      for (int c = 0; c < 6; ++c) bench::FoldColumn(found.lines, q.st, c);
      found.lines.EndRow();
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
      if (sqlite3_column_type(q.st, 5) != SQLITE_NULL) {
        ++count;
        sum += sqlite3_column_double(q.st, 5);
      }
    }
    if (rows) perDate.push_back({count, count ? sum / static_cast<double>(count) : 0});
    if (rows) AddGroup(found, inGroup);
    found.rows = static_cast<long long>(rows);
    benchmark::DoNotOptimize(perDate.data());
    bench::Untimed untimed(state);
    Outcomes(9).Plain(found);
  }
  state.counters["rows"] = static_cast<double>(rows);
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
