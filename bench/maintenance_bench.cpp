// Two maintenance commands on the large building against plain SQLite:
//  - the console's erase of every audit (the seven audit tables emptied row by
//    row through the shared cursors, in one transaction) against plain
//    prepared DELETEs of the same rows, one by one, in one transaction;
//  - the change of one room number (every table with a room-number field,
//    "Room Info" and "Audit Main", searched through the index that the field
//    leads, the rows holding the number rewritten, in one transaction)
//    against plain SQLite finding the same rows through the same indexes and
//    updating them one by one in one transaction.
//
// After each timed run the building it left is read whole (every table's rows
// and values checksummed); every run of either side must leave the same
// building, else the run stops before the ratio. A check of a run that fails
// (the erase refused, rows left) ends the benchmark with its error.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "database/building_db.h"
#include "database/schema.h"
#include "platform/dao/dao.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"
#include "scoring/admin_window.h"
#include "scoring/room_number.h"
#include "support/large_building.h"
#include "support/plain_sqlite.h"
#include "support/program_setup.h"
#include "support/quiet_interaction.h"
#include "support/runner/ratio_reporter.h"
#include "support/same_outcome.h"
#include "support/sqlite_reads.h"

namespace {

const char* const kAuditTables[] = {"Audit Main",      "Audits- Answer", "Audits- Paragraph", "Audits- Prompt Comment",
                                    "Audits- Reading", "Audits- Score",  "Audits- Item Comments"};
const char* const kRoomTables[] = {"Room Info", "Audit Main"};
const char* const kNewRoom = "NEWROOM";

const bench::LargeBuildingShape& Shape() { return bench::ShapeFromEnvironment(); }

QString Folder() { return bench::ScratchFolder(QStringLiteral("maintenance")); }

// The room renamed: the first room of the building.
QString Room() { return bench::LargeRoomNumber(0); }

// Answers the input boxes from a queue, every message box with Yes.
class ScriptedQuiet : public bench::QuietInteraction {
 public:
  ScriptedQuiet() : QuietInteraction(ui::Answer::Yes) {}
  QString InputBox(const QString&, const QString&, const QString&) override {
    if (answers.empty()) return {};
    QString a = answers.front();
    answers.pop_front();
    return a;
  }
  std::deque<QString> answers;
};

ScriptedQuiet* Quiet() {
  static ScriptedQuiet* quiet = bench::InstallInteraction<ScriptedQuiet>();
  return quiet;
}

// A fresh copy of the large building under the name the program opens.
QString FreshCopy() {
  static const QString source = bench::CachedLargeBuilding(Shape());
  return bench::FreshCopy(source, Folder() + QStringLiteral("ZNT_LARGE.MDB"));
}

long long AuditRows(const QString& path) {
  long long total = 0;
  for (const char* table : kAuditTables)
    total += bench::QueryNumber(path, std::string("SELECT count(*) FROM \"") + table + "\"");
  return total;
}

long long RoomRows(const QString& path, const QString& room) {
  long long total = 0;
  for (const char* table : kRoomTables)
    total += bench::QueryNumber(path, std::string("SELECT count(*) FROM \"") + table + "\" WHERE \"Room Number\" = ?",
                                      room.toStdString());
  return total;
}

void OpenProgram() { bench::OpenAsCurrentBuilding(Folder(), QStringLiteral("ZNT_LARGE.MDB")); }

// What each side left: every table's rows and values.
bench::SameOutcome<std::string>& Outcomes(int work) {
  static bench::SameOutcome<std::string> erase("the building after the erase, console / plain",
                                               [](const std::string& tables) { return tables; });
  static bench::SameOutcome<std::string> change("the building after the room number change, command / plain",
                                                [](const std::string& tables) { return tables; });
  return work == 0 ? erase : change;
}
std::string Left() { return bench::DescribeTables(bench::TablesRead(Folder() + QStringLiteral("ZNT_LARGE.MDB"))); }

// ---- (a) the console's erase

void Erase_Console(benchmark::State& state) {
  ScriptedQuiet* quiet = Quiet();
  for (auto _ : state) {
    std::unique_ptr<scoring::AdminWindow> console;
    QString path;
    long long before = 0;
    int key = 13;
    {
      bench::Untimed untimed(state);
      path = FreshCopy();
      before = AuditRows(path);
      OpenProgram();
      console = std::make_unique<scoring::AdminWindow>();
      console->Text1->setText(QStringLiteral("CLEARALLAUDITS"));
      quiet->lastMessage.clear();
    }

    console->Text1_KeyPress(key);

    {
      bench::Untimed untimed(state);
      const bool erased = console->Text2->toPlainText().contains(QStringLiteral("All Audit data has been erased!"));
      console.reset();
      database::CloseBuildingDatabase();
      state.counters["rows"] = static_cast<double>(before);
      if (!erased) state.SkipWithError("the erase was refused");
      else if (AuditRows(path) != 0) state.SkipWithError("audit rows are left after the console's erase");
      else Outcomes(0).Ours(Left());
    }
    if (state.error_occurred()) break;
  }
}

void Erase_Plain(benchmark::State& state) {
  for (auto _ : state) {
    QString path;
    long long before = 0;
    {
      bench::Untimed untimed(state);
      path = FreshCopy();
      before = AuditRows(path);
    }

    sqlite3* db = bench::OpenPlain(path);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    std::string failed;
    for (const char* table : kAuditTables) {
      std::vector<sqlite3_int64> rowids;
      sqlite3_stmt* walk = nullptr;
      sqlite3_prepare_v2(db, (std::string("SELECT rowid FROM \"") + table + "\"").c_str(), -1, &walk, nullptr);
      while (sqlite3_step(walk) == SQLITE_ROW) rowids.push_back(sqlite3_column_int64(walk, 0));
      sqlite3_finalize(walk);
      sqlite3_stmt* del = nullptr;
      sqlite3_prepare_v2(db, (std::string("DELETE FROM \"") + table + "\" WHERE rowid = ?").c_str(), -1, &del,
                         nullptr);
      for (sqlite3_int64 id : rowids) {
        sqlite3_bind_int64(del, 1, id);
        if (sqlite3_step(del) != SQLITE_DONE && failed.empty()) failed = sqlite3_errmsg(db);
        sqlite3_reset(del);
      }
      sqlite3_finalize(del);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    {
      bench::Untimed untimed(state);
      state.counters["rows"] = static_cast<double>(before);
      if (!failed.empty()) state.SkipWithError(("the plain erase failed: " + failed).c_str());
      else if (AuditRows(path) != 0) state.SkipWithError("audit rows are left after the plain erase");
      else Outcomes(0).Plain(Left());
    }
    if (state.error_occurred()) break;
  }
}

// ---- (b) the change of one room number

void RoomChange_Command(benchmark::State& state) {
  ScriptedQuiet* quiet = Quiet();
  for (auto _ : state) {
    QString path;
    long long before = 0;
    {
      bench::Untimed untimed(state);
      path = FreshCopy();
      before = RoomRows(path, Room());
      OpenProgram();
      quiet->answers = {Room(), QString::fromLatin1(kNewRoom)};
      quiet->lastMessage.clear();
    }

    scoring::ADMINCHANGEROOMNUMBER_Click();

    {
      bench::Untimed untimed(state);
      database::CloseBuildingDatabase();
      state.counters["rows"] = static_cast<double>(before);
      if (quiet->lastMessage != QStringLiteral("The room number has been changed."))
        state.SkipWithError(("the command did not change the room number: " + quiet->lastMessage.toStdString()).c_str());
      else if (RoomRows(path, QString::fromLatin1(kNewRoom)) != before || RoomRows(path, Room()) != 0)
        state.SkipWithError("the command did not rename all the rows");
      else Outcomes(1).Ours(Left());
    }
    if (state.error_occurred()) break;
  }
}

void RoomChange_Plain(benchmark::State& state) {
  for (auto _ : state) {
    QString path;
    std::string room;
    long long before = 0;
    {
      bench::Untimed untimed(state);
      path = FreshCopy();
      room = Room().toStdString();
      before = RoomRows(path, Room());
    }

    sqlite3* db = bench::OpenPlain(path);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    std::string failed;
    for (const char* table : kRoomTables) {
      // The rows holding the number exactly, found through the index on the
      // room number (which ignores letter case, as the program's seek does).
      sqlite3_stmt* find = nullptr;
      sqlite3_prepare_v2(db,
                         (std::string("SELECT rowid FROM \"") + table +
                          "\" WHERE \"Room Number\" = ?1 AND \"Room Number\" = ?1 COLLATE BINARY")
                             .c_str(),
                         -1, &find, nullptr);
      sqlite3_bind_text(find, 1, room.data(), static_cast<int>(room.size()), SQLITE_STATIC);
      std::vector<sqlite3_int64> matching;
      while (sqlite3_step(find) == SQLITE_ROW) matching.push_back(sqlite3_column_int64(find, 0));
      sqlite3_finalize(find);
      sqlite3_stmt* update = nullptr;
      sqlite3_prepare_v2(db, (std::string("UPDATE \"") + table + "\" SET \"Room Number\" = ? WHERE rowid = ?").c_str(),
                         -1, &update, nullptr);
      for (sqlite3_int64 id : matching) {
        sqlite3_bind_text(update, 1, kNewRoom, -1, SQLITE_STATIC);
        sqlite3_bind_int64(update, 2, id);
        if (sqlite3_step(update) != SQLITE_DONE && failed.empty()) failed = sqlite3_errmsg(db);
        sqlite3_reset(update);
      }
      sqlite3_finalize(update);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    {
      bench::Untimed untimed(state);
      state.counters["rows"] = static_cast<double>(before);
      if (!failed.empty()) state.SkipWithError(("the plain change failed: " + failed).c_str());
      else if (RoomRows(path, QString::fromLatin1(kNewRoom)) != before)
        state.SkipWithError("the plain change did not rename all the rows");
      else Outcomes(1).Plain(Left());
    }
    if (state.error_occurred()) break;
  }
}

BENCHMARK(Erase_Console)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::IterationCount(3));
BENCHMARK(Erase_Plain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::IterationCount(3));
BENCHMARK(RoomChange_Command)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::IterationCount(5));
BENCHMARK(RoomChange_Plain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::IterationCount(5));

}  // namespace

int main(int argc, char** argv) {
  // The console and the progress window are windows (see RunBenchmarks).
  return bench::RunBenchmarks(
      argc, argv, bench::Application::Widgets,
      {{"console erase / plain", "Erase_Console", "Erase_Plain", 2.0, bench::Clock::Real,
        [] { return Outcomes(0).Compared(); }},
       {"room number change / plain", "RoomChange_Command", "RoomChange_Plain", 2.0, bench::Clock::Real,
        [] { return Outcomes(1).Compared(); }}},
      [] { std::fprintf(stderr, "large building: %s\n", qPrintable(bench::CachedLargeBuilding(Shape()))); });
}
