// Preparing a one-building send of the large building: the send's own
// preparation (the ten files emptied once, the nineteen building files
// written through the database layer's cursors, each file queued, the
// current building closed and reopened), in the normal mode and in the
// random mode with all 5,000 rooms chosen, against plain prepared SQLite
// statements doing the same work soundly: the current building closed and
// reopened, and each file written as the program writes it (a copy beside
// it put on disk, emptied in one statement, filled in one transaction and
// renamed over the name), with the same values. After each timed run, every
// row of every file is read back; every run of either side must leave what
// the others left, else the run stops before the ratio.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QListWidget>

#include <fcntl.h>
#include <unistd.h>

#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "database/building_db.h"
#include "database/schema.h"
#include "handheld/handheld_files.h"
#include "handheld/load_palm.h"
#include "handheld/palm_page.h"
#include "handheld/send/prepare_tables.h"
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
#include "support/same_outcome.h"

namespace {

using bench::Exec;
using bench::OpenPlain;
using bench::Prepare;
using bench::ColumnText;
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

bench::QuietInteraction* g_quiet = nullptr;
mainwindow::Audit_Main* g_form = nullptr;

// The check mark of "Automatically advance prompt", which the version table
// carries.
bool AutoAdvancePrompt() { return g_form == nullptr || g_form->PALMSETADPROMPT->isChecked(); }

// ---- The plain copy.

// The handheld's capitalisation, written here on its own: every letter
// lower-cased, blanks (spaces only) cut at both ends, the first character and
// each one after a blank upper-cased.
void ProperCaseFunction(sqlite3_context* context, int, sqlite3_value** values) {
  if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
    sqlite3_result_text(context, "", 0, SQLITE_STATIC);
    return;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
  QString s = QString::fromUtf8(text, sqlite3_value_bytes(values[0])).toLower();
  qsizetype from = 0;
  qsizetype to = s.size();
  while (from < to && s.at(from) == QLatin1Char(' ')) ++from;
  while (to > from && s.at(to - 1) == QLatin1Char(' ')) --to;
  s = s.mid(from, to - from);
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (i == 0 || (s.at(i - 1) == QLatin1Char(' ') && s.at(i) != QLatin1Char(' '))) s[i] = s.at(i).toUpper();
  }
  const QByteArray utf8 = s.toUtf8();
  sqlite3_result_text(context, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// One file: what is read from the building (one select after the other) and
// where it goes. The insert takes the select's columns first, then BLDG_ID.
struct PlainFile {
  const char* file;
  std::vector<std::string> selects;  // each may hold one parameter: the scheme
  std::string insert;
};

// The send's settings as the program reads them, for the building table.
std::string SettingsValues(bool random) {
  return std::to_string(program::PalmAuditStyle) + "," + std::to_string(program::PalmQuestionFontSize) + "," +
         std::to_string(program::PalmAutoKeyboard) + "," + std::to_string(program::PalmSaveButtonLocation) + ",'" +
         (random ? "1" : "0") + "'";
}

// The score texts of the scheme sent: cut to 12 characters and trimmed for a
// ten-button scheme, as they are stored otherwise.
std::string ScoreTexts() {
  std::string texts;
  for (int k = 0; k <= 9; ++k) {
    const std::string field = "\"Score Text " + std::to_string(k) + "\"";
    texts += ",CASE WHEN ifnull(Show510Prompts,10)=10 THEN trim(substr(" + field + ",1,12),' ') ELSE " + field + " END";
  }
  return texts;
}

std::vector<PlainFile> PlainFiles(bool random) {
  const char* visible = random ? "'1'" : "'1'";  // with every room chosen, the random mode shows every room too
  std::vector<PlainFile> files = {
      {"KX_BLDG.MDB",
       {"SELECT \"Building Name\",\"Customer Name\",\"QC Ceiling\",\"QC Low Score\",\"QC Acceptable Score\","
        "\"QC High Score\",trim(substr(\"Sort Field 1 Desc\",1,25),' '),trim(substr(\"Sort Field 2 Desc\",1,25),' '),"
        "trim(substr(\"Sort Field 3 Desc\",1,25),' '),trim(substr(\"Sort Field 4 Desc\",1,25),' '),?1,"
        "ifnull((SELECT CAST(Show510Prompts AS TEXT) FROM \"Scheme Names\" WHERE \"Scheme Number\"=?1 COLLATE BINARY),"
        "'10') FROM \"Building Info\" LIMIT 1"},
       "INSERT INTO SFTable (BLDNAME,CUSTNAME,CEILING,LOWSCORE,ACPTSCORE,HIGHSCORE,SF1DESC,SF2DESC,SF3DESC,SF4DESC,"
       "SCHEMENUM,NUM_SOS,BLDG_ID,PROGTYPE1,QFONTSIZE,AUTOKEYB,CFB_LOC,RANDOM) "
       "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?," +
           SettingsValues(random) + ")"},
      {"KX_COMTS.MDB", {"SELECT \"Comment Code\",\"DC Description\" FROM Comments ORDER BY \"Comment Code\",rowid"},
       "INSERT INTO SFTable (CMTCODE,DCDESC,BLDG_ID) VALUES (?,?,?)"},
      {"KX_EMPL.MDB", {"SELECT AuditorID,propercase(Name) FROM Auditors ORDER BY Name,rowid"},
       "INSERT INTO SFTable (EMPCODE,NAME,BLDG_ID) VALUES (?,?,?)"},
      {"KX_PROMP.MDB",
       {"SELECT Prompt,propercase(Description),Type,ifnull(Help,'') FROM Prompts ORDER BY Prompt,rowid"},
       "INSERT INTO SFTable (PROMPT,DESC,TYPE,HELP,BLDG_ID) VALUES (?,?,?,?,?)"},
      {"KX_PRQUE.MDB",
       {"SELECT Prompt,\"Sequence Number\",Status,Question,\"Preferred Answer\" FROM \"Prompt Questions\" "
        "ORDER BY Prompt,rowid"},
       "INSERT INTO SFTable (PROMPT,SEQNUM,STATUS,QUESTION,PREFANSWER,BLDG_ID) VALUES (?,?,?,?,?,?)"},
      {"KX_PRREAD.MDB",
       {"SELECT Prompt,\"Lowest Range\",\"Highest Range\",\"Target Reading\" FROM \"Prompt Readings\" "
        "ORDER BY Prompt,rowid"},
       "INSERT INTO SFTable (PROMPT,LOWRANGE,HIGHRANGE,TARGTREAD,BLDG_ID) VALUES (?,?,?,?,?)"},
      {"KX_RMTYP.MDB", {"SELECT \"Room Type\",Description FROM \"Room Types\" ORDER BY \"Room Type\",rowid"},
       "INSERT INTO SFTable (RMTYPE,DESC,BLDG_ID) VALUES (?,?,?)"},
      {"KX_ROOMS.MDB",
       {"SELECT \"Room Number\",propercase(\"Room Name\"),\"Room Type\",ifnull(\"Sort Field 1\",''),"
        "ifnull(\"Sort Field 2\",''),ifnull(\"Sort Field 3\",''),ifnull(\"Sort Field 4\",'') FROM \"Room Info\" "
        "ORDER BY \"Room Number\",rowid"},
       std::string("INSERT INTO SFTable (ROOMNUM,RMNAME,RMTYPE,SF1,SF2,SF3,SF4,BLDG_ID,CHANGED,AUDITED,VISIBLE) "
                   "VALUES (?,?,?,?,?,?,?,?,0,'',") +
           visible + ")"},
      {"KX_SCHEME.MDB",
       {"SELECT Description" + ScoreTexts() +
        ",Score0,Score1,Score2,Score3,Score4,Score5,Score6,Score7,Score8,Score9 FROM \"Scheme Names\" "
        "WHERE \"Scheme Number\"=? COLLATE BINARY"},
       "INSERT INTO SFTable (DESC,ST0,ST1,ST2,ST3,ST4,ST5,ST6,ST7,ST8,ST9,SC0,SC1,SC2,SC3,SC4,SC5,SC6,SC7,SC8,SC9,"
       "BLDG_ID) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"},
      {"KX_SCPRPT.MDB",
       {"SELECT \"Room Type\",Prompt,Weight FROM \"Scheme Prompts\" WHERE \"Scheme Number\"=? COLLATE BINARY "
        "ORDER BY \"Room Type\",Prompt,rowid"},
       "INSERT INTO SFTable (RMTYPE,PROMPT,WEIGHT,BLDG_ID) VALUES (?,?,?,?)"},
  };
  for (int n = 1; n <= 4; ++n) {
    const std::string table = database::schema::SortFieldTable(n).toStdString();
    files.push_back({n == 1 ? "KX_SF1.MDB" : n == 2 ? "KX_SF2.MDB" : n == 3 ? "KX_SF3.MDB" : "KX_SF4.MDB",
                     {"SELECT \"Sort Field\",propercase(Description) FROM \"" + table + "\" ORDER BY \"Sort Field\",rowid"},
                     "INSERT INTO SFTable (SFIELD,DESC,BLDG_ID) VALUES (?,?,?)"});
  }
  files.push_back({"KX_CMPR.MDB",
                   {"SELECT \"Comment Code\",Prompt FROM \"Comments- Prompts\" "
                    "ORDER BY \"Comment Code\",Prompt,rowid",
                    "SELECT \"Comment Code\",'00000' FROM Comments ORDER BY \"Comment Code\",rowid"},
                   "INSERT INTO SFTable (CMTCODE,PROMPT,BLDG_ID) VALUES (?,?,?)"});
  files.push_back({"KX_ALLBLDG.MDB",
                   {"SELECT '" + kDatabase.toStdString() +
                    "',trim(substr(\"Building Name\",1,20),' ') FROM \"Building Info\" LIMIT 1"},
                   "INSERT INTO SFTable (DATABASE,BNAME,BLDG_ID) VALUES (?,?,?)"});
  files.push_back({"KX_ALLGLOB.MDB", {"SELECT 0"}, "INSERT INTO SFTable (AUID_NEXT) VALUES (?)"});
  // The prompt comments first, the others by comment code (description),
  // rows with equal keys in the order the building's index reads them.
  files.push_back({"CMTCAT1.MDB",
                   {"SELECT Category,\"Comment Code\" FROM \"Comments- Category\" "
                    "ORDER BY Category<>'PRMPT' COLLATE BINARY,"
                    "CASE WHEN Category='PRMPT' COLLATE BINARY THEN NULL ELSE \"Comment Code\" END,Category,rowid"},
                   "INSERT INTO SFTable (CATEGORY,CMTCODE,BLDG_ID) VALUES (?,?,?)"});
  files.push_back({"CMTCAT2.MDB",
                   {"SELECT Category,Description FROM \"Comments- Category- Describe\" "
                    "ORDER BY Category<>'PRMPT' COLLATE BINARY,"
                    "CASE WHEN Category='PRMPT' COLLATE BINARY THEN NULL ELSE Description END,Category,rowid"},
                   "INSERT INTO SFTable (CATEGORY,DESC,BLDG_ID) VALUES (?,?,?)"});
  return files;
}

// A handheld file written as the program writes every file: its bytes copied
// to a new file beside it and put on disk, the copy changed in one
// transaction, then renamed over the name.
class PlainReplace {
 public:
  explicit PlainReplace(const QString& file) : path_(HandheldPath(file)) {
    const QFileInfo info(path_);
    temporary_ = info.absolutePath() + QStringLiteral("/.~plain.") + info.fileName();
    QFile::remove(temporary_);
    QFile source(path_);
    const int fd = ::open(QFile::encodeName(temporary_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 || !source.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot copy " + path_.toStdString());
    const QByteArray bytes = source.readAll();
    if (::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) != bytes.size() || ::fsync(fd) != 0) {
      ::close(fd);
      throw std::runtime_error("cannot write " + temporary_.toStdString());
    }
    ::close(fd);
    db_ = OpenPlain(temporary_);
    Exec(db_, "BEGIN");
    Exec(db_, "DELETE FROM SFTable");
  }
  ~PlainReplace() {
    if (db_) sqlite3_close(db_);
  }
  sqlite3* db() const { return db_; }
  void Commit() {
    Exec(db_, "COMMIT");
    sqlite3_close(db_);
    db_ = nullptr;
    if (::rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(path_).constData()) != 0) {
      throw std::runtime_error("cannot rename " + temporary_.toStdString());
    }
  }

 private:
  QString path_;
  QString temporary_;
  sqlite3* db_ = nullptr;
};

long long PlainSend(const std::string& scheme, bool random) {
  long long rows = 0;
  // The program closes its building for the send and opens it again after.
  database::CloseBuildingDatabase();
  for (const QString& file : handheld::PhaseOneFiles()) {
    PlainReplace copy(file);
    if (file == QLatin1String(handheld::KxAllglobFile)) Exec(copy.db(), "INSERT INTO SFTable (AUID_NEXT) VALUES (0)");
    if (file == QLatin1String(handheld::VersionFile)) {
      Exec(copy.db(), std::string("INSERT INTO SFTable (PALM,BV1,AUTOSKIP) VALUES ('1.6.3','0',") +
                          (AutoAdvancePrompt() ? "0" : "1") + ")");
    }
    copy.Commit();
  }
  sqlite3* building = OpenPlain(Folder() + kDatabase);
  sqlite3_create_function(building, "propercase", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                          ProperCaseFunction, nullptr, nullptr);
  for (const PlainFile& f : PlainFiles(random)) {
    PlainReplace copy(QString::fromUtf8(f.file));
    sqlite3_stmt* insert = Prepare(copy.db(), f.insert);
    for (const std::string& text : f.selects) {
      sqlite3_stmt* select = Prepare(building, text);
      if (sqlite3_bind_parameter_count(select) == 1) {
        sqlite3_bind_text(select, 1, scheme.c_str(), -1, SQLITE_TRANSIENT);
      }
      const int columns = sqlite3_column_count(select);
      const bool withId = sqlite3_bind_parameter_count(insert) > columns;
      while (sqlite3_step(select) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) sqlite3_bind_value(insert, c + 1, sqlite3_column_value(select, c));
        if (withId) sqlite3_bind_text(insert, columns + 1, "01", -1, SQLITE_STATIC);
        Run(copy.db(), insert);
        ++rows;
      }
      sqlite3_finalize(select);
    }
    sqlite3_finalize(insert);
    copy.Commit();
  }
  sqlite3_close(building);
  database::OpenBuildingDatabase();
  return rows;
}

// Every row of every handheld file, in stored order, each value with its
// type, so that two sends that wrote the same bytes give the same lists.
std::map<QString, std::vector<std::string>> AllRows() {
  std::map<QString, std::vector<std::string>> all;
  for (const QString& file : handheld::AllHandheldFiles()) {
    sqlite3* db = OpenPlain(HandheldPath(file), true);
    sqlite3_stmt* st = Prepare(db, "SELECT * FROM SFTable ORDER BY rowid");
    std::vector<std::string>& rows = all[file];
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string row;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        row += std::to_string(sqlite3_column_type(st, c)) + ":" + ColumnText(st, c) + "|";
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  return all;
}

// The first file whose rows differ, with the first differing row; "" when
// every file holds the same rows.
std::string FirstDifference(const std::map<QString, std::vector<std::string>>& program,
                            const std::map<QString, std::vector<std::string>>& plain) {
  for (const auto& [file, rows] : program) {
    const auto other = plain.find(file);
    const std::vector<std::string> none;
    const std::vector<std::string>& theirs = other == plain.end() ? none : other->second;
    if (rows == theirs) continue;
    std::string why = file.toStdString() + ": " + std::to_string(rows.size()) + " rows by the program, " +
                      std::to_string(theirs.size()) + " plain";
    for (size_t i = 0; i < std::min(rows.size(), theirs.size()); ++i) {
      if (rows[i] != theirs[i]) {
        why += "; row " + std::to_string(i) + ": " + rows[i] + " against " + theirs[i];
        break;
      }
    }
    return why;
  }
  return {};
}

using Files = std::map<QString, std::vector<std::string>>;

// The files each timed run of each side left, in each mode: every run must
// leave the same rows as every other.
bench::SameOutcome<Files>& Outcomes(bool random) {
  static bench::SameOutcome<Files> normal("the handheld files of the normal send, program / plain", FirstDifference);
  static bench::SameOutcome<Files> chosen("the handheld files of the random send, program / plain", FirstDifference);
  return random ? chosen : normal;
}

// ---- The send's own preparation.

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
  QStringList rooms;
  if (random) {
    for (int room = 0; room < Shape().rooms; ++room) rooms << bench::LargeRoomNumber(room);
  }
  handheld::SetChosenRooms(rooms);
}

// The send's window for one send of the building, as the Palm page starts it.
std::unique_ptr<handheld::LoadPalm> StartSend(bool random, const QString& scheme) {
  SetUpProgram();
  ChooseAllRooms(random);
  handheld::ClearSendList();
  handheld::PalmDatabaseList[1] = {kDatabase, scheme};
  program::FormMessage = random ? QStringLiteral("LOADRANDOMYES") : QStringLiteral("LOAD");
  program::FormMessage2 = kUser;
  auto window = std::make_unique<handheld::LoadPalm>();
  window->Form_Load();
  return window;
}

// After the preparation: the queue withdrawn and the files read back. A send
// that stopped, or that left rooms out, stops the run.
Files FinishSend(std::unique_ptr<handheld::LoadPalm> window, benchmark::State& state) {
  window->SatFormsControl->WithdrawQueue();
  window.reset();
  auto rows = AllRows();
  state.counters["rooms"] = static_cast<double>(rows[handheld::KxRoomsFile].size());
  bench::RequireSame(program::FormMessage == QLatin1String("PREPARINGDATA"), "the send stopped");
  bench::RequireSame(static_cast<int>(rows[handheld::KxRoomsFile].size()) == Shape().rooms,
                          "the send left rooms out");
  return rows;
}

void Send_Preparation(benchmark::State& state, bool random) {
  const QString scheme = QString::fromStdString(FirstScheme());
  for (auto _ : state) {
    std::unique_ptr<handheld::LoadPalm> window;
    {
      bench::Untimed untimed(state);
      window = StartSend(random, scheme);
    }

    handheld::PreparePalmTables(*window);

    bench::Untimed untimed(state);
    Outcomes(random).Ours(FinishSend(std::move(window), state));
  }
}

void Send_Plain(benchmark::State& state, bool random) {
  SetUpProgram();
  const std::string scheme = FirstScheme();
  for (auto _ : state) {
    const long long rows = PlainSend(scheme, random);
    bench::Untimed untimed(state);
    state.counters["rows"] = static_cast<double>(rows);
    Outcomes(random).Plain(AllRows());
  }
}

BENCHMARK_CAPTURE(Send_Preparation, normal, false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::IterationCount(5));
BENCHMARK_CAPTURE(Send_Plain, normal, false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::IterationCount(5));
BENCHMARK_CAPTURE(Send_Preparation, random, true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::IterationCount(5));
BENCHMARK_CAPTURE(Send_Plain, random, true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::IterationCount(5));

}  // namespace

// The ratio of each mode's preparation to its plain copy.
int main(int argc, char** argv) {
  return bench::RunBenchmarks(argc, argv, bench::Application::Widgets,
                              {{"normal preparation/plain", "Send_Preparation/normal", "Send_Plain/normal", 1.5,
                                bench::Clock::Real, [] { return Outcomes(false).Compared(); }},
                               {"random preparation/plain", "Send_Preparation/random", "Send_Plain/random", 1.5,
                                bench::Clock::Real, [] { return Outcomes(true).Compared(); }}});
}
