// Preparing a one-building send of the large building: the send's own
// preparation (the ten files emptied once, the nineteen building files
// written through the database layer's cursors, each file queued, the
// activity row, the current building closed and reopened), in the normal
// mode and in the random mode with all 5,000 rooms chosen, against plain
// prepared SQLite statements that empty the same files and copy the same rows
// into them, one transaction per file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QListWidget>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "database/building_db.h"
#include "database/schema.h"
#include "handheld/handheld_files.h"
#include "handheld/load_palm.h"
#include "handheld/palm_page.h"
#include "handheld/prepare_tables.h"
#include "lib/handheld_files.h"
#include "mainwindow/audit_main.h"
#include "platform/dao/dao.h"
#include "platform/sync/sync.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"
#include "support/large_building.h"
#include "support/plain_sqlite.h"
#include "support/program_setup.h"
#include "support/quiet_interaction.h"
#include "support/runner/ratio_reporter.h"

namespace {

using bench::Exec;
using bench::OpenPlain;
using bench::Prepare;
using bench::Run;

const QString kUser = QStringLiteral("BENCH");
const QString kDatabase = QStringLiteral("ZNT_LARGE.MDB");

const bench::LargeBuildingShape& Shape() { return bench::ShapeFromEnvironment(); }

QString Folder() {
  static const QString folder = [] {
    const QString f = bench::ScratchFolder(QStringLiteral("palm-send"));
    bench::FreshCopy(bench::CachedLargeBuilding(Shape()), f + kDatabase);
    tools::WriteHandheldFiles(f + QStringLiteral("Palm Pilot/"));
    handsync::AddUser(f, kUser);
    return f;
  }();
  return folder;
}

QString HandheldPath(const QString& file) { return Folder() + QStringLiteral("Palm Pilot/") + file; }

// ---- The plain copy.

// One file: what is read from the building and where it goes. The insert
// takes the select's columns first, then BLDG_ID.
struct PlainFile {
  const char* file;
  std::string select;  // may hold one parameter: the scheme
  std::string insert;
};

std::vector<PlainFile> PlainFiles(bool random) {
  // With every room chosen, the random mode shows every room too.
  std::vector<PlainFile> files = {
      {"KX_BLDG.MDB",
       "SELECT \"Building Name\",\"Customer Name\",\"QC Ceiling\",\"QC Low Score\",\"QC Acceptable Score\","
       "\"QC High Score\",trim(substr(\"Sort Field 1 Desc\",1,25)),trim(substr(\"Sort Field 2 Desc\",1,25)),"
       "trim(substr(\"Sort Field 3 Desc\",1,25)),trim(substr(\"Sort Field 4 Desc\",1,25)),? FROM \"Building Info\" "
       "LIMIT 1",
       "INSERT INTO SFTable (BLDNAME,CUSTNAME,CEILING,LOWSCORE,ACPTSCORE,HIGHSCORE,SF1DESC,SF2DESC,SF3DESC,SF4DESC,"
       "SCHEMENUM,BLDG_ID,PROGTYPE1,QFONTSIZE,AUTOKEYB,CFB_LOC,NUM_SOS,RANDOM) "
       "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,1,1,1,0,'10','" +
           std::string(random ? "1" : "0") + "')"},
      {"KX_COMTS.MDB", "SELECT \"Comment Code\",\"DC Description\" FROM Comments ORDER BY \"Comment Code\"",
       "INSERT INTO SFTable (CMTCODE,DCDESC,BLDG_ID) VALUES (?,?,?)"},
      {"KX_EMPL.MDB", "SELECT AuditorID,Name FROM Auditors ORDER BY Name",
       "INSERT INTO SFTable (EMPCODE,NAME,BLDG_ID) VALUES (?,?,?)"},
      {"KX_PROMP.MDB", "SELECT Prompt,Description,Type,ifnull(Help,'') FROM Prompts ORDER BY Prompt",
       "INSERT INTO SFTable (PROMPT,DESC,TYPE,HELP,BLDG_ID) VALUES (?,?,?,?,?)"},
      {"KX_PRQUE.MDB",
       "SELECT Prompt,\"Sequence Number\",Status,Question,\"Preferred Answer\" FROM \"Prompt Questions\" "
       "ORDER BY Prompt",
       "INSERT INTO SFTable (PROMPT,SEQNUM,STATUS,QUESTION,PREFANSWER,BLDG_ID) VALUES (?,?,?,?,?,?)"},
      {"KX_PRREAD.MDB",
       "SELECT Prompt,\"Lowest Range\",\"Highest Range\",\"Target Reading\" FROM \"Prompt Readings\" ORDER BY Prompt",
       "INSERT INTO SFTable (PROMPT,LOWRANGE,HIGHRANGE,TARGTREAD,BLDG_ID) VALUES (?,?,?,?,?)"},
      {"KX_RMTYP.MDB", "SELECT \"Room Type\",Description FROM \"Room Types\" ORDER BY \"Room Type\"",
       "INSERT INTO SFTable (RMTYPE,DESC,BLDG_ID) VALUES (?,?,?)"},
      {"KX_ROOMS.MDB",
       "SELECT \"Room Number\",\"Room Name\",\"Room Type\",\"Sort Field 1\",\"Sort Field 2\",\"Sort Field 3\","
       "\"Sort Field 4\" FROM \"Room Info\" ORDER BY \"Room Number\"",
       "INSERT INTO SFTable (ROOMNUM,RMNAME,RMTYPE,SF1,SF2,SF3,SF4,BLDG_ID,CHANGED,AUDITED,VISIBLE) "
       "VALUES (?,?,?,?,?,?,?,?,0,'0','1')"},
      {"KX_SCHEME.MDB",
       "SELECT Description,\"Score Text 0\",\"Score Text 1\",\"Score Text 2\",\"Score Text 3\",\"Score Text 4\","
       "\"Score Text 5\",\"Score Text 6\",\"Score Text 7\",\"Score Text 8\",\"Score Text 9\",Score0,Score1,Score2,"
       "Score3,Score4,Score5,Score6,Score7,Score8,Score9 FROM \"Scheme Names\" WHERE \"Scheme Number\"=?",
       "INSERT INTO SFTable (DESC,ST0,ST1,ST2,ST3,ST4,ST5,ST6,ST7,ST8,ST9,SC0,SC1,SC2,SC3,SC4,SC5,SC6,SC7,SC8,SC9,"
       "BLDG_ID) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"},
      {"KX_SCPRPT.MDB",
       "SELECT \"Room Type\",Prompt,Weight FROM \"Scheme Prompts\" WHERE \"Scheme Number\"=? "
       "ORDER BY \"Scheme Number\",\"Room Type\",Prompt",
       "INSERT INTO SFTable (RMTYPE,PROMPT,WEIGHT,BLDG_ID) VALUES (?,?,?,?)"},
  };
  for (int n = 1; n <= 4; ++n) {
    const std::string table = database::schema::SortFieldTable(n).toStdString();
    files.push_back({n == 1 ? "KX_SF1.MDB" : n == 2 ? "KX_SF2.MDB" : n == 3 ? "KX_SF3.MDB" : "KX_SF4.MDB",
                     "SELECT \"Sort Field\",Description FROM \"" + table + "\" ORDER BY \"Sort Field\"",
                     "INSERT INTO SFTable (SFIELD,DESC,BLDG_ID) VALUES (?,?,?)"});
  }
  files.push_back({"KX_CMPR.MDB",
                   "SELECT \"Comment Code\",Prompt FROM \"Comments- Prompts\" UNION ALL "
                   "SELECT \"Comment Code\",'00000' FROM Comments",
                   "INSERT INTO SFTable (CMTCODE,PROMPT,BLDG_ID) VALUES (?,?,?)"});
  files.push_back({"KX_ALLBLDG.MDB", "SELECT 'ZNT_LARGE.MDB',trim(substr(\"Building Name\",1,20)) FROM \"Building Info\"",
                   "INSERT INTO SFTable (DATABASE,BNAME,BLDG_ID) VALUES (?,?,?)"});
  files.push_back({"KX_ALLGLOB.MDB", "SELECT 0", "INSERT INTO SFTable (AUID_NEXT) VALUES (?)"});
  files.push_back({"CMTCAT1.MDB",
                   "SELECT Category,\"Comment Code\" FROM \"Comments- Category\" "
                   "ORDER BY Category<>'PRMPT',\"Comment Code\"",
                   "INSERT INTO SFTable (CATEGORY,CMTCODE,BLDG_ID) VALUES (?,?,?)"});
  files.push_back({"CMTCAT2.MDB",
                   "SELECT Category,Description FROM \"Comments- Category- Describe\" "
                   "ORDER BY Category<>'PRMPT',Description",
                   "INSERT INTO SFTable (CATEGORY,DESC,BLDG_ID) VALUES (?,?,?)"});
  return files;
}

long long PlainSend(const std::string& scheme, bool random) {
  long long rows = 0;
  for (const QString& file : handheld::PhaseOneFiles()) {
    sqlite3* db = OpenPlain(HandheldPath(file));
    Exec(db, "BEGIN");
    Exec(db, "DELETE FROM SFTable");
    if (file == QLatin1String(handheld::KxAllglobFile)) Exec(db, "INSERT INTO SFTable (AUID_NEXT) VALUES (0)");
    if (file == QLatin1String(handheld::VersionFile)) {
      Exec(db, "INSERT INTO SFTable (PALM,BV1,AUTOSKIP) VALUES ('1.6.3','0',0)");
    }
    Exec(db, "COMMIT");
    sqlite3_close(db);
  }
  sqlite3* building = OpenPlain(Folder() + kDatabase);
  for (const PlainFile& f : PlainFiles(random)) {
    sqlite3* db = OpenPlain(HandheldPath(QString::fromUtf8(f.file)));
    Exec(db, "BEGIN");
    Exec(db, "DELETE FROM SFTable");
    sqlite3_stmt* select = Prepare(building, f.select);
    if (sqlite3_bind_parameter_count(select) == 1) sqlite3_bind_text(select, 1, scheme.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_stmt* insert = Prepare(db, f.insert);
    const int columns = sqlite3_column_count(select);
    const bool withId = sqlite3_bind_parameter_count(insert) > columns;
    while (sqlite3_step(select) == SQLITE_ROW) {
      for (int c = 0; c < columns; ++c) sqlite3_bind_value(insert, c + 1, sqlite3_column_value(select, c));
      if (withId) sqlite3_bind_text(insert, columns + 1, "01", -1, SQLITE_STATIC);
      Run(db, insert);
      ++rows;
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(select);
    Exec(db, "COMMIT");
    sqlite3_close(db);
  }
  Exec(building,
       "INSERT INTO \"Activity_Palm\" (Counter,PalmUserID,Date,Time,ActionTaken) "
       "VALUES ('0000001','BENCH','2024-01-01','1:00 pm','Loaded with SCH1 (Automated)')");
  sqlite3_close(building);
  return rows;
}

long long RowsOf(const QString& file) { return bench::QueryNumber(HandheldPath(file), "SELECT count(*) FROM SFTable"); }

// ---- The send's own preparation.

bench::QuietInteraction* g_quiet = nullptr;
mainwindow::Audit_Main* g_form = nullptr;

std::string FirstScheme() {
  sqlite3* db = OpenPlain(Folder() + kDatabase);
  sqlite3_stmt* st = Prepare(db, "SELECT \"Scheme Number\" FROM \"Scheme Names\" ORDER BY \"Scheme Number\" LIMIT 1");
  std::string scheme;
  if (sqlite3_step(st) == SQLITE_ROW) scheme = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return scheme;
}

void SetUpProgram() {
  if (g_form) return;
  g_quiet = bench::InstallInteraction(ui::Answer::Yes);
  program::PalmCreatorId = QStringLiteral("TVL2");
  program::PalmAuditStyle = 1;
  g_form = new mainwindow::Audit_Main();
  bench::OpenAsCurrentBuilding(Folder(), kDatabase);
}

void ChooseAllRooms(bool random) {
  QListWidget* list = g_form->Palm->List5;
  list->clear();
  if (!random) return;
  for (int room = 0; room < Shape().rooms; ++room) list->addItem(bench::LargeRoomNumber(room));
}

void Send_Preparation(benchmark::State& state, bool random) {
  SetUpProgram();
  ChooseAllRooms(random);
  const QString scheme = QString::fromStdString(FirstScheme());
  for (auto _ : state) {
    state.PauseTiming();
    handheld::ClearSendList();
    handheld::PalmDatabaseList[1] = {kDatabase, scheme};
    program::FormMessage = random ? QStringLiteral("LOADRANDOMYES") : QStringLiteral("LOAD");
    program::FormMessage2 = kUser;
    auto window = std::make_unique<handheld::LoadPalm>();
    window->Form_Load();
    state.ResumeTiming();

    handheld::PreparePalmTables(*window);

    state.PauseTiming();
    window->SatFormsControl->WithdrawQueue();
    window.reset();
    if (program::FormMessage != QLatin1String("PREPARINGDATA")) state.SkipWithError("the send stopped");
    if (RowsOf(handheld::KxRoomsFile) != Shape().rooms) state.SkipWithError("rooms missing");
    state.counters["rooms"] = static_cast<double>(RowsOf(handheld::KxRoomsFile));
    state.ResumeTiming();
  }
}

void Send_Plain(benchmark::State& state, bool random) {
  SetUpProgram();
  const std::string scheme = FirstScheme();
  for (auto _ : state) {
    // The layer holds the building open; the plain copy opens its own.
    state.PauseTiming();
    database::CloseBuildingDatabase();
    state.ResumeTiming();
    const long long rows = PlainSend(scheme, random);
    state.PauseTiming();
    database::OpenBuildingDatabase();
    if (RowsOf(handheld::KxRoomsFile) != Shape().rooms) state.SkipWithError("rooms missing");
    state.counters["rows"] = static_cast<double>(rows);
    state.ResumeTiming();
  }
}

BENCHMARK_CAPTURE(Send_Preparation, normal, false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(Send_Plain, normal, false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(Send_Preparation, random, true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(Send_Plain, random, true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

// The ratio of each mode's preparation to its plain copy.
int main(int argc, char** argv) {
  return bench::RunBenchmarks(argc, argv, bench::Application::Widgets,
                              {{"normal preparation/plain", "Send_Preparation/normal", "Send_Plain/normal", 3.0},
                               {"random preparation/plain", "Send_Preparation/random", "Send_Plain/random", 3.0}});
}
