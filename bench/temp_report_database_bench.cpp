// The temporary report database of reports 019 and 021 to 025, built from the
// large building (100,000 audits, 2,000,000 score rows, 300,000 prompt
// comments).
//
//   Build_Layer   the program's build: the template copied afresh, the two
//                 tables filled through the database layer's cursors in one
//                 transaction, weights and prompt-comment texts looked up
//   Build_Plain   plain SQLite doing the same: the template copied afresh,
//                 then INSERT ... SELECT into both tables with the same joins,
//                 weights and comment texts, in one transaction
//
// At the end the program prints the ratio of the two and whether both files
// hold the same values. A smaller building for quick runs: ZNT_BENCH_ROOMS=500.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QLineEdit>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "database/building_db.h"
#include "database/schema.h"
#include "lib/report_template.h"
#include "mainwindow/audit_main.h"
#include "mainwindow/setup_page.h"
#include "platform/dao/dao.h"
#include "program/main_state.h"
#include "reports/temp_report_database.h"
#include "support/large_building.h"
#include "support/program_setup.h"
#include "support/quiet_interaction.h"
#include "support/runner/ratio_reporter.h"
#include "support/same_outcome.h"

namespace {

const bench::LargeBuildingShape& Shape() { return bench::ShapeFromEnvironment(); }

QString g_folder;
QString g_building;
QString g_plainTarget;

// The program as a user has it: the main window with the large building open,
// the report template in the program folder.
void StartProgram() {
  static bool started = false;
  if (started) return;
  started = true;
  bench::InstallInteraction();
  new mainwindow::Audit_Main();

  g_folder = bench::ScratchFolder(QStringLiteral("tempreport"));
  const QString file = QStringLiteral("LARGE.MDB");
  g_building = bench::FreshCopy(bench::CachedLargeBuilding(Shape()), g_folder + file);
  const QString tpl = g_folder + QString::fromUtf8(tools::ReportTemplateFileName);
  if (QFile::exists(tpl)) dao::DeleteDatabaseFile(tpl);
  tools::WriteReportTemplate(tpl);
  g_plainTarget = g_folder + QStringLiteral("Plain_Report_Database.mdb");

  bench::OpenAsCurrentBuilding(g_folder, file);
}

std::string Summary(const QString& path);

// The two sides' files, compared whenever both were filled: a difference
// stops the run before the ratio.
bench::SameOutcome<std::string>& Outcomes() {
  static bench::SameOutcome<std::string> outcomes("temporary report database layer/plain",
                                                  [](const std::string& summary) { return summary; });
  return outcomes;
}

double Acceptable() { return mainwindow::MainForm()->Setup->Text9[1]->text().toDouble(); }

void BuildLayer(benchmark::State& state) {
  StartProgram();
  for (auto _ : state) {
    if (!reports::BuildTempReportDatabase()) {
      state.SkipWithError("the temporary report database could not be made");
      return;
    }
  }
  Outcomes().Ours(Summary(g_folder + QLatin1String(reports::TempReportDatabaseFile)));
}

void Check(sqlite3* db, int rc, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE) throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

void Exec(sqlite3* db, const char* sql) { Check(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr), sql); }

constexpr char kPlainMain[] = R"(
INSERT INTO t."TMP Audit Main" ("Room Number", "Date", "Time", "Audit_ID", "Comment", "Scheme Number", "AuditorID", "Score")
SELECT "Room Number", "Date", "Time", "Audit_ID",
       CASE WHEN trim("Comment", ' ') <> '' THEN '(' || trim(substr("Comment", 1, 253), ' ') || ')' END,
       "Scheme Number", "AuditorID", "Score"
FROM "Audit Main" ORDER BY "Audit_ID", rowid)";

constexpr char kPlainScores[] = R"(
INSERT INTO t."TMP Audit Detail" ("Audit_ID", "Prompt", "Score", "Weight", "Prompt Comment", "Type")
SELECT s."Audit_ID", s."Prompt", s."Score", COALESCE(sp."Weight", 0),
       CASE WHEN s."Score" < ?1 THEN COALESCE(trim(substr(
         (SELECT group_concat(d, ', ') FROM
           (SELECT c."DC Description" AS d FROM "Audits- Prompt Comment" pc
            JOIN "Comments" c ON c."Comment Code" = pc."Prompt Comment"
            JOIN "Comments- Category" k ON k."Category" = 'PRMPT' AND k."Comment Code" = c."Comment Code"
            WHERE pc."Audit_ID" = s."Audit_ID" AND pc."Prompt" = s."Prompt"
            ORDER BY d COLLATE NOCASE, pc.rowid)), 1, 255), ' '), 'NO COMMENTS ASSIGNED') END,
       'S'
FROM "Audits- Score" s
LEFT JOIN "Audit Main" a ON a."Audit_ID" = s."Audit_ID"
LEFT JOIN "Room Info" r ON r."Room Number" = a."Room Number"
LEFT JOIN "Scheme Prompts" sp ON sp."Scheme Number" = a."Scheme Number" AND sp."Room Type" = r."Room Type"
                               AND sp."Prompt" = s."Prompt"
ORDER BY s."Audit_ID", s.rowid)";

constexpr char kPlainParagraphs[] = R"(
INSERT INTO t."TMP Audit Detail" ("Audit_ID", "Prompt", "Paragraph", "Type")
SELECT "Audit_ID", "Prompt", "Paragraph", 'P' FROM "Audits- Paragraph" ORDER BY "Audit_ID", rowid)";

void BuildPlain(benchmark::State& state) {
  StartProgram();
  const double acceptable = Acceptable();
  const std::string building = g_building.toStdString();
  const std::string attach = "ATTACH DATABASE '" + g_plainTarget.toStdString() + "' AS t";
  for (auto _ : state) {
    bench::FreshCopy(g_folder + QString::fromUtf8(tools::ReportTemplateFileName), g_plainTarget);
    sqlite3* db = nullptr;
    Check(db, sqlite3_open_v2(building.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), "open");
    Exec(db, attach.c_str());
    Exec(db, "BEGIN");
    Exec(db, kPlainMain);
    sqlite3_stmt* st = nullptr;
    Check(db, sqlite3_prepare_v2(db, kPlainScores, -1, &st, nullptr), "prepare");
    sqlite3_bind_double(st, 1, acceptable);
    Check(db, sqlite3_step(st), "scores");
    sqlite3_finalize(st);
    Exec(db, kPlainParagraphs);
    Exec(db, "COMMIT");
    sqlite3_close_v2(db);
  }
  Outcomes().Plain(Summary(g_plainTarget));
}

// A summary of a filled file: counts and sums that differ when any value does.
std::string Summary(const QString& path) {
  sqlite3* db = nullptr;
  const std::string p = path.toStdString();
  if (sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return "cannot open " + p;
  std::string out;
  for (const char* sql :
       {R"(SELECT COUNT(*), SUM("Audit_ID"), SUM(length("Comment")), SUM("Score"), SUM(length("Room Number") + length("Date") + length("Time")) FROM "TMP Audit Main")",
        R"(SELECT COUNT(*), SUM("Weight"), COUNT("Prompt Comment"), SUM(length("Prompt Comment")), SUM(unicode("Prompt Comment")), SUM(length("Paragraph")) FROM "TMP Audit Detail")",
        R"(SELECT group_concat("Prompt Comment", '|') FROM (SELECT "Prompt Comment" FROM "TMP Audit Detail" WHERE "Prompt Comment" IS NOT NULL ORDER BY rowid LIMIT 20))"}) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const unsigned char* t = sqlite3_column_text(st, c);
        out += (t ? reinterpret_cast<const char*>(t) : "null");
        out += ' ';
      }
    }
    sqlite3_finalize(st);
  }
  sqlite3_close_v2(db);
  return out;
}

BENCHMARK(BuildLayer)->Name("Build_Layer")->Unit(benchmark::kMillisecond)->Iterations(bench::IterationCount(2));
BENCHMARK(BuildPlain)->Name("Build_Plain")->Unit(benchmark::kMillisecond)->Iterations(bench::IterationCount(2));

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(argc, argv, bench::Application::Widgets,
                              {{"temporary report database layer/plain", "Build_Layer", "Build_Plain", 3.0,
                                bench::Clock::Real, [] { return Outcomes().Compared(); }}},
                              {},
                              [](const bench::RatioReporter&) {
                                if (Outcomes().Compared()) std::printf("same values in both files: yes\n");
                              });
}
