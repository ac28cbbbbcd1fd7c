// Deleting one score prompt of the large building: through the prompt editor's
// delete (table cursors on the index "Prompt", row by row, in one
// transaction) against plain prepared DELETE statements on the same six
// tables and on "Prompts" in one transaction.
//
// The prompt's rows: about 1 in 40 of the score rows (50,000 in the full
// building), its prompt comments and its "Scheme Prompts" rows.
//
// After each timed run the building it left is read whole (every table's rows
// and values checksummed); every run of either side must leave the same
// building, else the run stops before the ratio. A check of a run that fails
// (the delete refused, rows of the prompt left) ends the benchmark with its
// error.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QLineEdit>

#include <cstdio>
#include <memory>
#include <string>

#include "database/building_db.h"
#include "database/schema.h"
#include "platform/dao/dao.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"
#include "programme/edit_prompts.h"
#include "support/large_building.h"
#include "support/plain_sqlite.h"
#include "support/program_setup.h"
#include "support/quiet_interaction.h"
#include "support/runner/ratio_reporter.h"
#include "support/same_outcome.h"
#include "support/sqlite_reads.h"

namespace {

const char* const kTables[] = {"Audits- Answer", "Audits- Prompt Comment", "Audits- Reading",
                               "Audits- Score",  "Audits- Paragraph",      "Scheme Prompts"};

const char* const kPlainTables[] = {"Audits- Answer",    "Audits- Prompt Comment", "Audits- Reading", "Audits- Score",
                                    "Audits- Paragraph", "Scheme Prompts",         "Prompts"};

const bench::LargeBuildingShape& Shape() { return bench::ShapeFromEnvironment(); }

QString Folder() { return bench::ScratchFolder(QStringLiteral("prompt-delete")); }

// The prompt deleted: the first score prompt, which every scheme carries.
QString Prompt() { return bench::LargeScorePrompt(0); }

// A fresh copy of the large building under the name the program opens.
QString FreshCopy() {
  static const QString source = bench::CachedLargeBuilding(Shape());
  return bench::FreshCopy(source, Folder() + QStringLiteral("ZNT_LARGE.MDB"));
}

// Rows of the prompt left in the six tables.
long long RowsLeft(const QString& path) {
  long long total = 0;
  for (const char* table : kTables) {
    total += bench::QueryNumber(path, std::string("SELECT count(*) FROM \"") + table + "\" WHERE \"Prompt\" = ?",
                                Prompt().toStdString());
  }
  return total;
}

// What each side left: every table's rows and values.
bench::SameOutcome<std::string>& Outcomes() {
  static bench::SameOutcome<std::string> outcomes("the building after the delete, editor / plain",
                                                  [](const std::string& tables) { return tables; });
  return outcomes;
}
std::string Left() { return bench::DescribeTables(bench::TablesRead(Folder() + QStringLiteral("ZNT_LARGE.MDB"))); }

void Delete_Editor(benchmark::State& state) {
  static bench::QuietInteraction* quiet = bench::InstallInteraction(ui::Answer::Yes);
  for (auto _ : state) {
    std::unique_ptr<programme::EditPrompts> editor;
    QString path;
    long long before = 0;
    {
      bench::Untimed untimed(state);
      path = FreshCopy();
      before = RowsLeft(path);
      bench::OpenAsCurrentBuilding(Folder(), QStringLiteral("ZNT_LARGE.MDB"));
      editor = std::make_unique<programme::EditPrompts>();
      editor->Text1->setText(Prompt());
      quiet->lastMessage.clear();
    }

    editor->DEL_PRMPT_Click();

    {
      bench::Untimed untimed(state);
      editor.reset();
      database::CloseBuildingDatabase();
      state.counters["rows"] = static_cast<double>(before);
      if (quiet->lastMessage.startsWith(QStringLiteral("The prompt")))
        state.SkipWithError(("the editor did not delete the prompt: " + quiet->lastMessage.toStdString()).c_str());
      else if (RowsLeft(path) != 0) state.SkipWithError("rows of the prompt are left after the editor's delete");
      else Outcomes().Ours(Left());
    }
    if (state.error_occurred()) break;
  }
}

void Delete_Plain(benchmark::State& state) {
  for (auto _ : state) {
    QString path;
    long long before = 0;
    {
      bench::Untimed untimed(state);
      path = FreshCopy();
      before = RowsLeft(path);
    }

    sqlite3* db = bench::OpenPlain(path);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    const std::string prompt = Prompt().toStdString();
    std::string failed;
    // The six tables' rows of the prompt, then the prompt itself, as the editor deletes them.
    for (const char* table : kPlainTables) {
      const std::string sql = std::string("DELETE FROM \"") + table + "\" WHERE \"Prompt\" = ?";
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
      sqlite3_bind_text(st, 1, prompt.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) != SQLITE_DONE && failed.empty()) failed = sqlite3_errmsg(db);
      sqlite3_finalize(st);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    {
      bench::Untimed untimed(state);
      state.counters["rows"] = static_cast<double>(before);
      if (!failed.empty()) state.SkipWithError(("the plain delete failed: " + failed).c_str());
      else if (RowsLeft(path) != 0) state.SkipWithError("rows of the prompt are left after the plain delete");
      else Outcomes().Plain(Left());
    }
    if (state.error_occurred()) break;
  }
}

BENCHMARK(Delete_Editor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::IterationCount(3));
BENCHMARK(Delete_Plain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::IterationCount(3));

}  // namespace

int main(int argc, char** argv) {
  // The editor is a window (see RunBenchmarks).
  return bench::RunBenchmarks(
      argc, argv, bench::Application::Widgets,
      {{"editor/plain", "Delete_Editor", "Delete_Plain", 3.0, bench::Clock::Real, [] { return Outcomes().Compared(); }}},
      [] { std::fprintf(stderr, "large building: %s\n", qPrintable(bench::CachedLargeBuilding(Shape()))); });
}
