// The random room selection's area-page Continue on the large building, with
// nothing checked, the date rule on and the failed-audits rule with N = 2:
// the room walk, each room's audits read once, and the share of every code
// of the five groups among the rooms left. Against plain prepared SQLite
// statements that select the same rooms (one query of the room's audits per
// room) and count the same shares. Every timed run of either side must keep
// the same rooms and shares, else the run stops before the ratio. At the end
// the program prints the ratio of the two times.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/building_db.h"
#include "database/schema.h"
#include "mainwindow/audit_main.h"
#include "mainwindow/setup_page.h"
#include "platform/dao/dao.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/numbers.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"
#include "randomrooms/room_range.h"
#include "support/large_building.h"
#include "support/plain_sqlite.h"
#include "support/program_setup.h"
#include "support/quiet_interaction.h"
#include "support/runner/ratio_reporter.h"
#include "support/same_outcome.h"

namespace {

using bench::ColumnText;
using bench::Prepare;

const QString kDatabase = QStringLiteral("ZNT_LARGE.MDB");
constexpr const char* kSince = "2020-05-20";
constexpr double kPassMark = 60;
constexpr int kLastFailed = 2;

const bench::LargeBuildingShape& Shape() { return bench::ShapeFromEnvironment(); }

QString Folder() {
  static const QString folder = [] {
    const QString f = bench::ScratchFolder(QStringLiteral("random-rooms"));
    bench::FreshCopy(bench::CachedLargeBuilding(Shape()), f + kDatabase);
    return f;
  }();
  return folder;
}

// ---- Plain SQLite.

// "hh:mm am/pm" as "HHMM".
std::string Time24(const std::string& stored) {
  const std::optional<QTime> time = runtime::TimeFromText(QString::fromStdString(stored));
  return time ? runtime::Time24CompactText(*time).toStdString() : stored;
}

struct PlainResult {
  long long rooms = 0;
  long long shares = 0;  // lines of the five percentage lists
  bench::Reads kept;     // the rooms kept, by number
};

PlainResult PlainContinue() {
  sqlite3* db = bench::OpenPlain(Folder() + kDatabase, true);
  sqlite3_stmt* rooms = Prepare(db,
                                "SELECT \"Room Number\", \"Room Name\", \"Room Type\", \"Sort Field 1\", \"Sort Field "
                                "2\", \"Sort Field 3\", \"Sort Field 4\" FROM \"Room Info\" ORDER BY \"Room Number\"");
  sqlite3_stmt* audits =
      Prepare(db, "SELECT \"Date\", \"Time\", \"Score\" FROM \"Audit Main\" WHERE \"Room Number\" = ?");
  std::vector<std::vector<std::string>> kept;
  while (sqlite3_step(rooms) == SQLITE_ROW) {
    std::vector<std::string> room;
    for (int c = 0; c < 7; ++c) room.push_back(ColumnText(rooms, c));
    sqlite3_bind_text(audits, 1, room[0].c_str(), -1, SQLITE_TRANSIENT);
    struct Line {
      std::string key;
      double score;
    };
    std::vector<Line> lines;
    std::string latestDate = "1900-01-01", latestTime = "0000";
    double latestScore = 0;
    while (sqlite3_step(audits) == SQLITE_ROW) {
      const std::string date = ColumnText(audits, 0);
      const std::string time = Time24(ColumnText(audits, 1));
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
  for (const auto& room : kept) {
    result.kept.Add(room[0]);
    result.kept.EndRow();
  }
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
      const auto it = used.find(ColumnText(codes, 0));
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
  bench::InstallInteraction(ui::Answer::OK);
  g_form = new mainwindow::Audit_Main();
  bench::OpenAsCurrentBuilding(Folder(), kDatabase);
  g_form->Setup->Text9[4]->setText(QString::number(kPassMark));
}

// What a Continue kept: the rooms, by number in the order listed, and the
// number of lines of the five percentage lists.
struct Kept {
  bench::Reads rooms;
  long long shares = 0;
  bool operator==(const Kept&) const = default;
};
std::string Describe(const Kept& k) { return "rooms " + k.rooms.Describe() + ", " + std::to_string(k.shares) + " shares"; }

// Every timed run of either side must keep the same rooms and shares.
bench::SameOutcome<Kept>& Outcomes() {
  static bench::SameOutcome<Kept> outcomes("the rooms and shares Continue keeps, window / plain", Describe);
  return outcomes;
}

// The room numbers the window lists.
bench::Reads ListedRooms(const randomrooms::RoomRange& window) {
  bench::Reads rooms;
  for (int i = 0; i < window.ListView1->topLevelItemCount(); ++i) {
    rooms.Add(window.ListView1->topLevelItem(i)->text(0));
    rooms.EndRow();
  }
  return rooms;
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
  for (auto _ : state) {
    window.Command1_Click();
    bench::Untimed untimed(state);
    state.counters["rooms"] = static_cast<double>(window.ListView1->topLevelItemCount());
    Outcomes().Ours(Kept{ListedRooms(window), PercentLines(window)});
    window.Command3_Click();
  }
}

void Continue_Plain(benchmark::State& state) {
  SetUpProgram();
  for (auto _ : state) {
    const PlainResult result = PlainContinue();
    bench::Untimed untimed(state);
    state.counters["rooms"] = static_cast<double>(result.rooms);
    Outcomes().Plain(Kept{result.kept, result.shares});
  }
}

BENCHMARK(Continue_Window)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::IterationCount(5));
BENCHMARK(Continue_Plain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::IterationCount(5));

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(argc, argv, bench::Application::Widgets,
                              {{"Continue/plain", "Continue_Window", "Continue_Plain", 3.0, bench::Clock::Real,
                                [] { return Outcomes().Compared(); }}});
}
