// The report engine on the large building: a template that lists every audit
// grouped by room, narrowed by a date range in the selection formula.
//
//   Data_Engine  the job's data phase: template read, selection compiled, the
//                data file opened read-only, every row read, grouped and totalled
//   Data_Plain   plain SQLite running the same SELECT, reading every row and
//                counting and summing the scores per room in C++
//   LayoutPdf    laying out the pages and writing the PDF (reported, no target)
//
// Every timed run of either data phase must find the same rows, each with the
// same values in the same order, and the same per-room counts and averages,
// else the run stops before the ratio. At the end the program prints
// the data phase's ratio to plain SQLite and the page count. A smaller building for quick runs: ZNT_BENCH_ROOMS=500.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/report/engine.h"
#include "support/large_building.h"
#include "support/program_setup.h"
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

// Every audit of the generated building lies in this range.
constexpr const char* kFrom = "2020-01-01";
constexpr const char* kTo = "2029-12-31";

QString Selection() {
  return QStringLiteral("( {Audit Main.Date} >= '%1' and {Audit Main.Date} <= '%2')").arg(kFrom, kTo);
}

const QString& TemplatePath() {
  static const QString path = [] {
    const QString file = bench::ScratchFolder(QStringLiteral("report")) + QStringLiteral("audits_by_room.rpt");
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write the template");
    f.write(
        "PAGE portrait letter\n"
        "FROM [Audit Main] INNER JOIN [Room Info] ON [Room Info].[Room Number] = [Audit Main].[Room Number]\n"
        "ORDER [Audit Main].[Date], [Audit Main].[Time]\n"
        "GROUP 1 [Audit Main].[Room Number]\n"
        "BAND REPORTHEADER\n"
        "TEXT 0 0 10800 \"Audits by room\" CENTER BOLD SIZE 14\n"
        "BAND PAGEHEADER\n"
        "TEXT 0 100 1500 \"Date\" BOLD\n"
        "TEXT 1800 100 1500 \"Time\" BOLD\n"
        "TEXT 3600 100 1500 \"Auditor\" BOLD\n"
        "TEXT 5400 100 1500 \"Score\" RIGHT BOLD\n"
        "LINE 0 400 10800\n"
        "BAND GROUPHEADER 1\n"
        "FIELD 0 100 1500 {Audit Main.Room Number} BOLD\n"
        "FIELD 1800 100 5000 {Room Info.Room Name} BOLD\n"
        "BAND DETAIL\n"
        "FIELD 0 0 1500 {Audit Main.Date}\n"
        "FIELD 1800 0 1500 {Audit Main.Time}\n"
        "FIELD 3600 0 1500 {Audit Main.AuditorID}\n"
        "FIELD 5400 0 1500 {Audit Main.Score} RIGHT FORMAT \"0.00\"\n"
        "BAND GROUPFOOTER 1 HEIGHT 500\n"
        "FIELD 3600 0 1500 COUNT()\n"
        "FIELD 5400 250 1500 AVG({Audit Main.Score}) RIGHT FORMAT \"0.00\"\n"
        "BAND REPORTFOOTER\n"
        "FIELD 3600 200 1500 COUNT()\n"
        "FIELD 5400 200 1500 AVG({Audit Main.Score}) RIGHT FORMAT \"0.00\"\n"
        "BAND PAGEFOOTER\n"
        "TEXT 0 0 10800 \"Page {PAGE} of {PAGES}\" CENTER\n");
    return file;
  }();
  return path;
}

report::JobInput Job() {
  report::JobInput job;
  job.templateFile = TemplatePath();
  job.dataFile = BuildingPath();
  job.selection = Selection();
  return job;
}

struct Prepared {
  report::Template tpl;
  std::vector<QPair<QString, QString>> columns;
  std::vector<report::TotalSpec> totals;
};

Prepared Prepare() {
  Prepared p;
  p.tpl = report::LoadTemplate(TemplatePath());
  report::PlanTemplate(p.tpl, &p.columns, &p.totals);
  return p;
}

// What a data phase found: every row's values in its order (its position,
// the room's number and name, the audit's date, time, auditor and score), and
// each room's count and average score.
struct Found {
  bench::Reads rows;
  bench::Reads rooms;
  bool operator==(const Found&) const = default;
};
std::string Describe(const Found& f) { return "rows: " + f.rows.Describe() + "; rooms: " + f.rooms.Describe(); }
void AddRoom(bench::Reads& rooms, long long count, double average) {
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", average);
  rooms.Add(count);
  rooms.Add(std::string_view(text));
  rooms.EndRow();
}
bench::SameOutcome<Found>& Outcomes() {
  static bench::SameOutcome<Found> outcomes("the data phase, engine / plain", Describe);
  return outcomes;
}

// The fields each row is folded by, in this order on both sides.
const std::pair<const char*, const char*> kRowFields[] = {
    {"Audit Main", "Room Number"}, {"Room Info", "Room Name"}, {"Audit Main", "Date"},
    {"Audit Main", "Time"},        {"Audit Main", "AuditorID"}, {"Audit Main", "Score"}};

// The cell of each row that holds the field: the group's values come first,
// then the template's columns.
int CellOf(const Prepared& p, const char* table, const char* field) {
  for (size_t k = 0; k < p.columns.size(); ++k) {
    if (p.columns[k].first.compare(QLatin1String(table), Qt::CaseInsensitive) == 0 &&
        p.columns[k].second.compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
      return static_cast<int>(p.tpl.groups.size() + k);
  }
  bench::StopOnDifference(std::string("the template reads no ") + table + "." + field);
}

// The engine's rows and its room totals: the group's COUNT() and AVG().
Found EngineFound(const Prepared& p, const report::ReportData& data) {
  Found f;
  std::vector<int> cells;
  for (const auto& [table, field] : kRowFields) cells.push_back(CellOf(p, table, field));
  for (int r = 0; r < data.rowCount(); ++r) {
    f.rows.Add(static_cast<long long>(r));
    for (const int c : cells) bench::FoldValue(f.rows, data.At(r, c));
    f.rows.EndRow();
  }
  int count = -1, average = -1;
  for (size_t t = 0; t < data.totals.size(); ++t) {
    if (data.totals[t].level != 1) continue;
    if (data.totals[t].kind == report::FieldKind::Count) count = static_cast<int>(t);
    if (data.totals[t].kind == report::FieldKind::Avg) average = static_cast<int>(t);
  }
  if (count < 0 || average < 0 || data.spans.size() < 2) return f;
  for (size_t g = 0; g < data.spans[1].size(); ++g) {
    AddRoom(f.rooms, data.totalValues[static_cast<size_t>(count)][g].toLong(),
            data.totalValues[static_cast<size_t>(average)][g].toDouble());
  }
  return f;
}

void Data_Engine(benchmark::State& state) {
  const report::JobInput job = Job();
  const report::NamedFormulas formulas(job.formulas);
  size_t rows = 0;
  for (auto _ : state) {
    Prepared p = Prepare();
    const report::ReportData data = report::FetchReportData(p.tpl, p.columns, p.totals, job, formulas);
    rows = static_cast<size_t>(data.rowCount());
    benchmark::DoNotOptimize(data.totalValues.data());
    bench::Untimed untimed(state);
    Outcomes().Ours(EngineFound(p, data));
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void Data_Plain(benchmark::State& state) {
  const std::string path = BuildingPath().toStdString();
  size_t rows = 0;
  for (auto _ : state) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) throw std::runtime_error("open");
    const char* sql =
        "SELECT \"Audit Main\".\"Room Number\", \"Room Info\".\"Room Name\", \"Audit Main\".\"Date\", "
        "\"Audit Main\".\"Time\", \"Audit Main\".\"AuditorID\", \"Audit Main\".\"Score\" "
        "FROM \"Audit Main\" INNER JOIN \"Room Info\" ON \"Room Info\".\"Room Number\" = \"Audit Main\".\"Room Number\" "
        "WHERE (\"Audit Main\".\"Date\" >= ? AND \"Audit Main\".\"Date\" <= ?) "
        "ORDER BY 1, \"Audit Main\".\"Date\", \"Audit Main\".\"Time\"";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    sqlite3_bind_text(st, 1, kFrom, -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, kTo, -1, SQLITE_STATIC);
    std::string room;
    long long count = 0;
    double groupSum = 0;
    std::vector<std::pair<long long, double>> perRoom;
    // Every value of every row taken in, in the rows' order.
    Found found;
    rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      found.rows.Add(static_cast<long long>(rows));
      ++rows;
      const char* r = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      if (!r) r = "";
      if (rows == 1 || room != r) {
        if (rows > 1) perRoom.push_back({count, count ? groupSum / count : 0});
        room = r;
        count = 0;
        groupSum = 0;
      }
      for (int c = 0; c < 6; ++c) bench::FoldColumn(found.rows, st, c);
      found.rows.EndRow();
      if (sqlite3_column_type(st, 5) != SQLITE_NULL) {
        ++count;
        groupSum += sqlite3_column_double(st, 5);
      }
    }
    if (rows) perRoom.push_back({count, count ? groupSum / count : 0});
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    benchmark::DoNotOptimize(perRoom.data());
    bench::Untimed untimed(state);
    for (const auto& [n, average] : perRoom) AddRoom(found.rooms, n, average);
    Outcomes().Plain(found);
  }
  state.counters["rows"] = static_cast<double>(rows);
}

int g_pages = 0;

void LayoutPdf(benchmark::State& state) {
  const report::JobInput job = Job();
  const report::NamedFormulas formulas(job.formulas);
  Prepared p = Prepare();
  const report::ReportData data = report::FetchReportData(p.tpl, p.columns, p.totals, job, formulas);
  const QString pdf = bench::ScratchFolder(QStringLiteral("report")) + QStringLiteral("audits_by_room.pdf");
  for (auto _ : state) {
    const report::Document doc = report::LayOutReport(p.tpl, data, formulas, QDateTime(QDate(2024, 1, 1), QTime(9, 0)));
    g_pages = doc.pageCount();
    if (report::WritePdf(doc, pdf) != report::RenderResult::Done) state.SkipWithError("the PDF could not be written");
  }
  state.counters["pages"] = g_pages;
}

BENCHMARK(Data_Engine)->Unit(benchmark::kMillisecond)->Iterations(bench::IterationCount(5));
BENCHMARK(Data_Plain)->Unit(benchmark::kMillisecond)->Iterations(bench::IterationCount(5));
BENCHMARK(LayoutPdf)->Unit(benchmark::kMillisecond)->Iterations(bench::IterationCount(1));

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(
      argc, argv, bench::Application::Widgets,
      {{"data phase engine/plain", "Data_Engine", "Data_Plain", 1.5, bench::Clock::Real,
        [] { return Outcomes().Compared(); }}},
      [] {
        ui::SetInteraction(std::make_unique<bench::QuietInteraction>());
        std::fprintf(stderr, "large building: %s\n", qPrintable(BuildingPath()));
      },
      [](const bench::RatioReporter& reporter) {
        if (const auto layout = reporter.Seconds("LayoutPdf"))
          std::printf("layout and PDF: %.0f ms for %d pages\n", *layout * 1000, g_pages);
      });
}
