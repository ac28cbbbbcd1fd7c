// Deleting one score prompt of the large building: through the prompt editor's
// delete (table cursors on the index "Prompt", row by row, in one
// transaction) against plain prepared DELETE statements on the same six
// tables in one transaction.
//
// The prompt's rows: about 1 in 40 of the score rows (50,000 in the full
// building), its prompt comments and its "Scheme Prompts" rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "database/building_db.h"
#include "database/schema.h"
#include "mainwindow/main_state.h"
#include "platform/dao/dao.h"
#include "platform/ui/ui.h"
#include "programme/edit_prompts.h"
#include "support/large_building.h"
#include "support/quiet_interaction.h"

namespace {

const char* const kTables[] = {"Audits- Answer", "Audits- Prompt Comment", "Audits- Reading",
                               "Audits- Score",  "Audits- Paragraph",      "Scheme Prompts"};

const bench::LargeBuildingShape& Shape() { return bench::ShapeFromEnvironment(); }

QString Folder() {
  const QString folder = bench::LargeBuildingCacheFolder() + QStringLiteral("/prompt-delete/");
  QDir().mkpath(folder);
  return folder;
}

// The prompt deleted: the first score prompt, which every scheme carries.
QString Prompt() { return bench::LargeScorePrompt(0); }

// A fresh copy of the large building under the name the program opens.
QString FreshCopy() {
  static const QString source = bench::CachedLargeBuilding(Shape());
  const QString path = Folder() + QStringLiteral("ZNT_LARGE.MDB");
  if (QFile::exists(path)) dao::DeleteDatabaseFile(path);
  QFile::remove(path + QStringLiteral("-journal"));
  if (!QFile::copy(source, path)) throw std::runtime_error("cannot copy the large building");
  return path;
}

// Rows of the prompt left in the six tables.
long long RowsLeft(const QString& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  long long total = 0;
  for (const char* table : kTables) {
    const std::string sql = std::string("SELECT count(*) FROM \"") + table + "\" WHERE \"Prompt\" = ?";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    const std::string prompt = Prompt().toStdString();
    sqlite3_bind_text(st, 1, prompt.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) total += sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return total;
}

void Delete_Editor(benchmark::State& state) {
  static bench::QuietInteraction* quiet = [] {
    auto owned = std::make_unique<bench::QuietInteraction>(ui::Answer::Yes);
    bench::QuietInteraction* raw = owned.get();
    ui::SetInteraction(std::move(owned));
    return raw;
  }();
  for (auto _ : state) {
    state.PauseTiming();
    const QString path = FreshCopy();
    const long long before = RowsLeft(path);
    mainwindow::ProgramFolder = Folder();
    mainwindow::DataFolder = Folder();
    mainwindow::CurrentDatabaseFile = QStringLiteral("ZNT_LARGE.MDB");
    mainwindow::RequiredDatabaseVersion = QString::fromUtf8(database::schema::StructureVersion);
    database::OpenBuildingDatabase();
    auto editor = std::make_unique<programme::EditPrompts>();
    editor->Text1->setText(Prompt());
    quiet->lastMessage.clear();
    state.ResumeTiming();

    editor->DEL_PRMPT_Click();

    state.PauseTiming();
    editor.reset();
    database::CloseBuildingDatabase();
    if (quiet->lastMessage.startsWith(QStringLiteral("The prompt"))) {
      state.SkipWithError(quiet->lastMessage.toStdString().c_str());
    } else if (RowsLeft(path) != 0) {
      state.SkipWithError("rows of the prompt are left");
    }
    state.counters["rows"] = static_cast<double>(before);
    state.ResumeTiming();
  }
}

void Delete_Plain(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const QString path = FreshCopy();
    const long long before = RowsLeft(path);
    state.ResumeTiming();

    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Set up as the layer sets up its own connection.
    sqlite3_busy_timeout(db, 10000);
    sqlite3_exec(db, "PRAGMA cache_size=-16384", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    const std::string prompt = Prompt().toStdString();
    for (const char* table : kTables) {
      const std::string sql = std::string("DELETE FROM \"") + table + "\" WHERE \"Prompt\" = ?";
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
      sqlite3_bind_text(st, 1, prompt.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
      sqlite3_finalize(st);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    state.PauseTiming();
    if (RowsLeft(path) != 0) state.SkipWithError("rows of the prompt are left");
    state.counters["rows"] = static_cast<double>(before);
    state.ResumeTiming();
  }
}

BENCHMARK(Delete_Editor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Delete_Plain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Prints the runs as usual and the editor's time over the plain statements'.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
      const std::string name = r.benchmark_name();
      perIteration_[name.substr(0, name.find('/'))] = r.real_accumulated_time / static_cast<double>(r.iterations);
    }
  }
  void PrintRatio() const {
    constexpr double kLimit = 3.0;
    auto editor = perIteration_.find("Delete_Editor");
    auto plain = perIteration_.find("Delete_Plain");
    if (editor == perIteration_.end() || plain == perIteration_.end() || plain->second <= 0) return;
    const double ratio = editor->second / plain->second;
    std::printf("ratio editor/plain = %.2f (%.0f ms / %.0f ms; target %.1f: %s)\n", ratio, editor->second * 1000,
                plain->second * 1000, kLimit, ratio <= kLimit ? "met" : "MISSED");
  }

 private:
  std::map<std::string, double> perIteration_;
};

}  // namespace

int main(int argc, char** argv) {
  // The editor is a window: it needs a window system, and no screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::fprintf(stderr, "large building: %s\n", qPrintable(bench::CachedLargeBuilding(Shape())));
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio();
  benchmark::Shutdown();
  return 0;
}
