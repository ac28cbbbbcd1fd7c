// The random room selection's area-page Continue on the large building, with
// nothing checked, the date rule on and the failed-audits rule with N = 2:
// the room walk, each room's audits read once, and the share of every code
// of the five groups among the rooms left. Against plain prepared SQLite
// statements that select the same rooms (one query of the room's audits per
// room) and count the same shares. Both must keep the same rooms. At the end
// the program prints the ratio of the two times.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/building_db.h"
#include "database/schema.h"
#include "mainwindow/audit_main.h"
#include "mainwindow/main_state.h"
#include "mainwindow/setup_page.h"
#include "platform/dao/dao.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/numbers.h"
#include "platform/ui/ui.h"
#include "randomrooms/room_range.h"
#include "support/large_building.h"
#include "support/quiet_interaction.h"

namespace {

const QString kDatabase = QStringLiteral("ZNT_LARGE.MDB");
constexpr const char* kSince = "2020-05-20";
constexpr double kPassMark = 60;
constexpr int kLastFailed = 2;

const bench::LargeBuildingShape& Shape() { return bench::ShapeFromEnvironment(); }

QString Folder() {
  static const QString folder = [] {
    const QString f = bench::LargeBuildingCacheFolder() + QStringLiteral("/random-rooms/");
    QDir().mkpath(f);
    const QString path = f + kDatabase;
    if (QFile::exists(path)) dao::DeleteDatabaseFile(path);
    if (!QFile::copy(bench::CachedLargeBuilding(Shape()), path)) throw std::runtime_error("cannot copy the building");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return f;
  }();
  return folder;
}

// ---- Plain SQLite.

sqlite3_stmt* Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " in " + sql);
  return st;
}

std::string Column(sqlite3_stmt* st, int column) {
  const unsigned char* text = sqlite3_column_text(st, column);
  return text ? reinterpret_cast<const char*>(text) : std::string();
}

// "hh:mm am/pm" as "HHMM".
std::string Time24(const std::string& stored) {
  const std::optional<QTime> time = runtime::TimeFromText(QString::fromStdString(stored));
  return time ? runtime::Time24CompactText(*time).toStdString() : stored;
}

struct PlainResult {
  long long rooms = 0;
  long long shares = 0;  // lines of the five percentage lists
};

PlainResult PlainContinue() {
  sqlite3* db = nullptr;
  sqlite3_open_v2(QFile::encodeName(Folder() + kDatabase).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* rooms = Prepare(db,
                                "SELECT \"Room Number\", \"Room Name\", \"Room Type\", \"Sort Field 1\", \"Sort Field "
                                "2\", \"Sort Field 3\", \"Sort Field 4\" FROM \"Room Info\" ORDER BY \"Room Number\"");
  sqlite3_stmt* audits =
      Prepare(db, "SELECT \"Date\", \"Time\", \"Score\" FROM \"Audit Main\" WHERE \"Room Number\" = ?");
  std::vector<std::vector<std::string>> kept;
  while (sqlite3_step(rooms) == SQLITE_ROW) {
    std::vector<std::string> room;
    for (int c = 0; c < 7; ++c) room.push_back(Column(rooms, c));
    sqlite3_bind_text(audits, 1, room[0].c_str(), -1, SQLITE_TRANSIENT);
    struct Line {
      std::string key;
      double score;
    };
    std::vector<Line> lines;
    std::string latestDate = "1900-01-01", latestTime = "0000";
    double latestScore = 0;
    while (sqlite3_step(audits) == SQLITE_ROW) {
      const std::string date = Column(audits, 0);
      const std::string time = Time24(Column(audits, 1));
      const double score = sqlite3_column_double(audits, 2);
      if (date > latestDate || (date == latestDate && time > latestTime)) {
        latestDate = date;
        latestTime = time;
        latestScore = score;
      }
      lines.push_back({date + time, score});
    }
    sqlite3_reset(audits);
    bool keep = true;
    if (latestDate >= kSince) keep = kPassMark > latestScore;
    if (keep) {
      std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.key < b.key; });
      int failed = 0;
      for (auto it = lines.rbegin(); it != lines.rend() && it->score < kPassMark && failed < kLastFailed; ++it)
        ++failed;
      keep = failed >= kLastFailed;
    }
    if (keep) kept.push_back(std::move(room));
  }
  sqlite3_finalize(audits);
  sqlite3_finalize(rooms);

  PlainResult result;
  result.rooms = static_cast<long long>(kept.size());
  const char* tables[5] = {"SELECT \"Room Type\", \"Description\" FROM \"Room Types\" ORDER BY 1",
                           "SELECT \"Sort Field\", \"Description\" FROM \"Sort Field 1\" ORDER BY 1",
                           "SELECT \"Sort Field\", \"Description\" FROM \"Sort Field 2\" ORDER BY 1",
                           "SELECT \"Sort Field\", \"Description\" FROM \"Sort Field 3\" ORDER BY 1",
                           "SELECT \"Sort Field\", \"Description\" FROM \"Sort Field 4\" ORDER BY 1"};
  for (int g = 0; g < 5; ++g) {
    std::unordered_map<std::string, int> used;
    for (const auto& room : kept) ++used[room[static_cast<size_t>(2 + g)]];
    sqlite3_stmt* codes = Prepare(db, tables[g]);
    while (sqlite3_step(codes) == SQLITE_ROW) {
      const auto it = used.find(Column(codes, 0));
      if (it != used.end() && it->second > 0 && !kept.empty()) {
        const double share = runtime::RoundDecimals(static_cast<double>(it->second) / kept.size() * 100, 2,
                                                    runtime::Halves::ToEven);
        if (share > 0) ++result.shares;
      }
    }
    sqlite3_finalize(codes);
  }
  sqlite3_close(db);
  return result;
}

// ---- The window's own Continue.

mainwindow::Audit_Main* g_form = nullptr;

void SetUpProgram() {
  if (g_form) return;
  ui::SetInteraction(std::make_unique<bench::QuietInteraction>(ui::Answer::OK));
  mainwindow::ProgramFolder = Folder();
  mainwindow::DataFolder = Folder();
  mainwindow::CurrentDatabaseFile = kDatabase;
  mainwindow::RequiredDatabaseVersion = QString::fromUtf8(database::schema::StructureVersion);
  g_form = new mainwindow::Audit_Main();
  database::OpenBuildingDatabase();
  g_form->Setup->Text9[4]->setText(QString::number(kPassMark));
}

long long PercentLines(const randomrooms::RoomRange& window) {
  long long lines = 0;
  for (const QTreeWidget* list : window.ListView2.Items()) lines += list->topLevelItemCount();
  return lines;
}

void Continue_Window(benchmark::State& state) {
  SetUpProgram();
  randomrooms::RoomRange window(g_form);
  window.Form_Load();
  window.Check1->setChecked(true);
  window.Check1_Click();
  window.Text2->setText(QString::fromLatin1(kSince));
  window.Check2->setChecked(true);
  window.Check2_Click();
  window.Text3->setText(QString::number(kLastFailed));
  const PlainResult expected = PlainContinue();
  for (auto _ : state) {
    window.Command1_Click();
    state.PauseTiming();
    const long long rooms = window.ListView1->topLevelItemCount();
    if (rooms != expected.rooms || PercentLines(window) != expected.shares) state.SkipWithError("other rooms kept");
    state.counters["rooms"] = static_cast<double>(rooms);
    window.Command3_Click();
    state.ResumeTiming();
  }
}

void Continue_Plain(benchmark::State& state) {
  SetUpProgram();
  for (auto _ : state) {
    const PlainResult result = PlainContinue();
    state.counters["rooms"] = static_cast<double>(result.rooms);
  }
}

BENCHMARK(Continue_Window)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(Continue_Plain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.iterations > 0) perIteration_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatio() const {
    const auto ours = perIteration_.find("Continue_Window/iterations:5/real_time");
    const auto plain = perIteration_.find("Continue_Plain/iterations:5/real_time");
    if (ours == perIteration_.end() || plain == perIteration_.end() || plain->second <= 0) return;
    const double ratio = ours->second / plain->second;
    std::printf("ratio Continue/plain = %.2f (%.1f ms / %.1f ms; target 3.0: %s)\n", ratio, ours->second,
                plain->second, ratio <= 3.0 ? "met" : "MISSED");
  }

 private:
  std::map<std::string, double> perIteration_;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio();
  benchmark::Shutdown();
  return 0;
}
