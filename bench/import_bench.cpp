// The cleaning-system import of a source of the large building's size (5,000
// rooms, 100,000 inspections with 20 scored prompts and 3 comments each, 40
// items, 3 schemes) into a new building made from the template: the file's
// ten steps through the shared cursors in one transaction, against plain
// prepared SQLite statements that read the same source rows, make the same
// look-ups and the same inserts (the auditors the audits name and the sort
// field's name of the building number among them), also in one transaction
// for the file.
//
// ZNT_BENCH_ROOMS=N imports a source of N rooms (20 inspections each).
//
// After each timed run the building it filled is read whole (every table's
// rows and values checksummed); every run of either side must leave the same
// building, else the run stops before the ratio. A run that leaves a table
// with other than its rows ends the benchmark with that error.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSet>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "database/building_db.h"
#include "database/schema.h"
#include "import/import_run.h"
#include "import/import_source.h"
#include "import/import_steps.h"
#include "lib/import_source.h"
#include "lib/template_builder.h"
#include "platform/dao/dao.h"
#include "platform/runtime/numbers.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"
#include "support/large_building.h"
#include "support/plain_sqlite.h"
#include "support/program_setup.h"
#include "support/quiet_interaction.h"
#include "support/runner/ratio_reporter.h"
#include "support/same_outcome.h"
#include "support/sqlite_reads.h"

namespace {

using bench::BindText;
using bench::Exec;
using bench::OpenPlain;
using bench::Prepare;

constexpr int kInspectionsPerRoom = 20;
constexpr int kScoresPerInspection = 20;
constexpr int kCommentsPerInspection = 3;
// The prompts of an inspection or a scheme go up in steps of 2 modulo this count, so 20 of them
// run through 40 numbers without meeting one twice. A smaller count would repeat column names in
// the inserts of WriteSource.
constexpr int kItems = 40;
constexpr int kSchedules = 10;
constexpr int kSchemes = 3;
constexpr int kCommentCodes = 40;
const char* const kSourceName = "RQV_BENCH.mdb";

// The room count drives the source's rows, the name of its cache folder and the counts that Check
// expects, so the three change together.
int Rooms() { return bench::ShapeFromEnvironment().rooms; }
// The cast comes before the multiplication, so the product is worked out in 64 bits. 5,000 rooms
// give 100,000 inspections.
long long Inspections() { return static_cast<long long>(Rooms()) * kInspectionsPerRoom; }

QString Folder() { return bench::ScratchFolder(QStringLiteral("import")); }

// Pads to five digits: room 42 becomes R00042. The letter is already a capital, so Key leaves the
// number as it is and the look-up of the source's room in step 8 finds it by the same text.
QString RoomNumber(int room) { return QStringLiteral("R%1").arg(room, 5, 10, QLatin1Char('0')); }
// Room 27 gets sch7. The small letters are on purpose visible to the import: Key stores the code
// as SCH7.
QString Schedule(int room) { return QStringLiteral("sch%1").arg(room % kSchedules); }

// ---- The source

// The small tables through the layer; the inspections and their comments by
// plain inserts (the layer's definitions describe their columns already).
void WriteSource(const QString& path) {
  tools::ImportSourceData data;
  auto& r = data.rows;
  r["Building Information"] = {{{"Building Name", "Large Building"},
                                {"Customer Name", "Harbour City Facilities"},
                                {"QC Ceiling", 100.0},
                                {"QC Low Score", 2.0},
                                {"QC Acceptable Score", 7.0},
                                {"QC High Score", 10.0}}};
  for (int s = 0; s < kSchedules; ++s)
    r["Cleaning Schedules- Describe"].push_back(
        {{"Cleaning Schedule", QStringLiteral("sch%1").arg(s)}, {"Description", QStringLiteral("Schedule %1").arg(s)}});
  // Rooms take their codes from room % 8 + 1, which stays within 1 to 8, so a room's sort fields
  // have a description here.
  for (int n = 1; n <= 8; ++n) {
    r["Inv Sort Field 1"].push_back({{"Sort Field", QStringLiteral("f%1").arg(n)}, {"Description", QStringLiteral("Floor %1").arg(n)}});
    r["Inv Sort Field 2"].push_back({{"Sort Field", QStringLiteral("w%1").arg(n)}, {"Description", QStringLiteral("Wing %1").arg(n)}});
  }
  // The blank at the end of the description gives the trimming something to do: "Item 7 " is
  // stored as "ITEM 7".
  for (int i = 1; i <= kItems; ++i)
    r["Inventory Items"].push_back({{"Item Number", i}, {"Item Description", QStringLiteral("Item %1 ").arg(i)}});
  for (int c = 0; c < kCommentCodes; ++c)
    r["Quality Comments"].push_back({{"Comment Code", QStringLiteral("c%1").arg(c)},
                                     {"DC Description", QStringLiteral("short %1").arg(c)},
                                     {"CPU Description", QStringLiteral("the long description of comment %1").arg(c)}});
  for (int s = 1; s <= kSchemes; ++s) {
    r["Quality Schemes- Describe"].push_back({{"Scheme Number", QStringLiteral("S%1").arg(s)}, {"Description", "Scheme"}});
    // Schedule t takes every second prompt from t + 1 on, wrapping at 40: schedule 9 starts with
    // 10, 12, 14 and its last, p = 19, is (9 + 38) % 40 + 1 = 8. Three schemes, ten schedules and
    // 20 prompts make the 600 rows that Check expects.
    for (int t = 0; t < kSchedules; ++t)
      for (int p = 0; p < kScoresPerInspection; ++p)
        r["Quality Schemes"].push_back({{"Scheme Number", QStringLiteral("S%1").arg(s)},
                                        {"Cleaning Schedule", QStringLiteral("sch%1").arg(t)},
                                        {"Prompt", (t + p * 2) % kItems + 1},
                                        {"Importance", 1 + p % 3}});
  }
  for (int room = 0; room < Rooms(); ++room)
    r["Room Info"].push_back({{"Room Number", RoomNumber(room)},
                              {"Room Name", QStringLiteral("room %1").arg(room)},
                              {"Schedule", Schedule(room)},
                              {"Sort Field 1", QStringLiteral("f%1").arg(room % 8 + 1)},
                              {"Sort Field 2", QStringLiteral("w%1").arg(room % 8 + 1)}});
  // The file and its tables must exist before the plain connection below opens it and prepares
  // inserts against their columns.
  tools::WriteImportSource(path, data);

  sqlite3* db = OpenPlain(path, false);
  // One transaction for the large tables. Without it SQLite would commit each of the 400,000 rows
  // (at 5,000 rooms) by itself.
  Exec(db, "BEGIN");
  sqlite3_stmt* comment = Prepare(db,
                                  "INSERT INTO \"Quality Inspections- Comments\" (\"Room Number\",\"Date\",\"Prompt\","
                                  "\"Comment Code\") VALUES (?,?,?,?)");
  // Dates are stored as a count of days from 30 December 1899, so 6 January 2020 is 43836. DayText
  // turns the count back into a date.
  const double firstDay = static_cast<double>(QDate(1899, 12, 30).daysTo(QDate(2020, 1, 6)));
  // One statement per first prompt: the 20 prompts of an inspection are
  // first, first + 2, ... (of 40, so they never repeat).
  std::map<int, sqlite3_stmt*> inserts;
  // The prompts are columns, and a column name cannot be bound as a parameter, so each set of
  // prompts needs its own statement: first = 0 fills columns 1, 3 to 39 and first = 1 fills 2, 4
  // to 40.
  for (int first = 0; first < 2; ++first) {
    std::string s = "INSERT INTO \"Quality Inspections\" (\"Room Number\",\"Date\",\"Time\",\"Comment\",\"Inspector ID\","
                    "\"Score\",\"Scheme Number\"";
    for (int n = 0; n < kScoresPerInspection; ++n) s += ",\"" + std::to_string((first + n * 2) % kItems + 1) + "\"";
    s += ") VALUES (?,?,?,?,?,?,?";
    for (int n = 0; n < kScoresPerInspection; ++n) s += ",?";
    s += ")";
    inserts[first] = Prepare(db, s.c_str());
  }
  for (int room = 0; room < Rooms(); ++room) {
    const std::string number = RoomNumber(room).toStdString();
    for (int k = 0; k < kInspectionsPerRoom; ++k) {
      const int first = (room + k) % 2;
      sqlite3_stmt* st = inserts[first];
      // A room's inspections lie seven days apart, so no two share a date. Comment rows are tied
      // to an inspection by room and date alone; two inspections on one day would mix their
      // comments. Room 3 with k = 2 gives 43836 + 14 + 3 = 43853.
      const double day = firstDay + k * 7 + room % 5;
      // A whole minute from 8:00 am to 5:59 pm as a fraction of a day. Room 3 with k = 2 gives 480
      // + 47 = 527 minutes, which TimeText writes as "08:47 am".
      const double time = (8 * 60 + (room * 7 + k * 13) % 600) / 1440.0;
      sqlite3_bind_text(st, 1, number.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 2, day);
      sqlite3_bind_double(st, 3, time);
      // Resetting a statement keeps its bindings, so the NULL has to be bound outright, or the
      // text of an earlier inspection would be written again. Four of a room's 20 inspections
      // carry the text.
      if (k % 5 == 0) sqlite3_bind_text(st, 4, "windows need cleaning", -1, SQLITE_STATIC);
      else sqlite3_bind_null(st, 4);
      const std::string auditor = "aud" + std::to_string((room + k) % 50);
      sqlite3_bind_text(st, 5, auditor.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 6, 50 + (room + k) % 50);
      const std::string scheme = "S" + std::to_string(room % kSchemes + 1);
      sqlite3_bind_text(st, 7, scheme.c_str(), -1, SQLITE_TRANSIENT);
      // Scores run from 1 to 10 and are never 0, because the import passes over a score that is
      // not above zero and the expected number of score rows would then be missed.
      for (int n = 0; n < kScoresPerInspection; ++n) sqlite3_bind_int(st, 8 + n, 1 + (room + k + n) % 10);
      // A failed insert throws, so CachedSource does not reach the marker and the half-written
      // source is not taken for a finished one later.
      if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
      sqlite3_reset(st);
      for (int c = 0; c < kCommentsPerInspection; ++c) {
        sqlite3_bind_text(comment, 1, number.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(comment, 2, day);
        // These are the first three prompts scored by this inspection: 1, 3, 5 or 2, 4, 6. A
        // comment on a prompt without a score would not be imported, and Check counts three per
        // inspection.
        sqlite3_bind_int(comment, 3, (first + c * 2) % kItems + 1);
        const std::string code = "c" + std::to_string((room + k + c) % kCommentCodes);
        sqlite3_bind_text(comment, 4, code.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(comment) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(comment);
      }
    }
  }
  // The statements go before the connection, since sqlite3_close refuses to close one that still
  // has unfinalized statements.
  for (auto& [first, st] : inserts) sqlite3_finalize(st);
  sqlite3_finalize(comment);
  Exec(db, "COMMIT");
  sqlite3_close(db);
}

// Returns the path of the source, writing the file at most once: the static keeps the path for the
// process, and a marker file beside the source lets later processes use it again.
QString CachedSource() {
  static const QString path = [] {
    // The room count is in the folder name, so sources of different sizes stand side by side. A
    // changed WriteSource needs a new name here, because an existing marker keeps the old file in
    // use.
    const QString p = Folder() + QStringLiteral("source_%1_v1/").arg(Rooms());
    QDir().mkpath(p);
    const QString file = p + QString::fromLatin1(kSourceName);
    const QString done = file + QStringLiteral(".done");
    if (!QFile::exists(done)) {
      // A source without its marker was left by a write that did not finish, so it is removed and
      // written anew.
      if (QFile::exists(file)) dao::DeleteDatabaseFile(file);
      WriteSource(file);
      // Opening for writing creates the empty marker, and the temporary QFile closes it at once.
      // It must come after WriteSource, as its presence means that the source is whole.
      QFile(done).open(QIODevice::WriteOnly);
    }
    return file;
  }();
  return path;
}

// A fresh building made from the template, under the name the program opens.
QString FreshBuilding() {
  static const QString templ = [] {
    // The structure version is part of the name, so a new version gets a template of its own
    // instead of the one already on disk.
    const QString p = Folder() + QStringLiteral("ZNTORIG_%1.MDB").arg(QString::fromUtf8(database::schema::StructureVersion));
    if (!QFile::exists(p)) tools::WriteTemplate(p);
    return p;
  }();
  return bench::FreshCopy(templ, Folder() + QStringLiteral("ZNT_IMPORT.MDB"));
}

// Every imported table holds what it should; when one does not, the benchmark
// ends with its error (the side's name in `side`).
void Check(benchmark::State& state, const QString& path, const char* side) {
  // These are counts of whole tables, so they hold only while the template brings no rows beyond
  // the source's. At 5,000 rooms they include 2,000,000 scores and 300,000 prompt comments.
  const std::pair<const char*, long long> expected[] = {
      {"Room Info", Rooms()},
      {"Prompts", kItems},
      {"Comments", kCommentCodes},
      {"Audit Main", Inspections()},
      {"Audits- Score", Inspections() * kScoresPerInspection},
      {"Audits- Prompt Comment", Inspections() * kCommentsPerInspection},
      {"Scheme Names", kSchemes},
      {"Scheme Prompts", kSchemes * kSchedules * kScoresPerInspection},
  };
  for (const auto& [table, rows] : expected) {
    const long long n = bench::QueryNumber(path, std::string("SELECT count(*) FROM \"") + table + "\"");
    if (n != rows) {
      // The first wrong table ends the check. The callers learn of it through error_occurred and
      // then neither record the outcome nor start another pass.
      state.SkipWithError((std::string(side) + " left " + table + " with " + std::to_string(n) + " rows, not " +
                           std::to_string(rows))
                              .c_str());
      return;
    }
  }
  state.counters["inspections"] = static_cast<double>(Inspections());
}

// What each side left in the new building: every table's rows and values.
bench::SameOutcome<std::string>& Outcomes() {
  // One object for both benchmarks: Import_Steps hands in its buildings with Ours, Import_Plain
  // with Plain, and main asks for the comparison. The text from Imported also serves as its own
  // description.
  static bench::SameOutcome<std::string> outcomes("the imported building, steps / plain",
                                                  [](const std::string& tables) { return tables; });
  return outcomes;
}
// Reads the file by its fixed name, so the side that filled it must have committed and closed it
// first.
std::string Imported() { return bench::DescribeTables(bench::TablesRead(Folder() + QStringLiteral("ZNT_IMPORT.MDB"))); }

// ---- Through the program's steps

void Import_Steps(benchmark::State& state) {
  // Fetched ahead of the loop, so that writing a missing source is not counted in the timed
  // passes.
  const QString source = CachedSource();
  for (auto _ : state) {
    QString path;
    {
      // The braces set how long this object lives: the clock stands still until the closing brace,
      // and the import after it is timed.
      bench::Untimed untimed(state);
      path = FreshBuilding();
      bench::OpenAsCurrentBuilding(Folder(), QStringLiteral("ZNT_IMPORT.MDB"));
    }

    // A new run for each pass, so no cursor or state of the previous import is carried over.
    importer::ImportRun run;
    run.ImportFileName = QString::fromLatin1(kSourceName);
    run.ImportFilePath = source;
    const importer::StepResult result = importer::ImportFile(run);
    if (result.abort) {
      state.SkipWithError(("the steps stopped the import: " + result.message.toStdString()).c_str());
      break;
    }
    // The cursors on the source are let go before the database they read from. This is inside the
    // timed part, as the closing of the source is in PlainImport.
    run.SourceInspectionComments.reset();
    run.SourceRoomInfo.reset();
    run.SourceDatabase.reset();

    {
      bench::Untimed untimed(state);
      // The building is closed before Check and Imported read the file from outside the program,
      // and before the next pass puts a fresh copy in its place.
      database::CloseBuildingDatabase();
      Check(state, path, "the steps' import");
      if (!state.error_occurred()) Outcomes().Ours(Imported());
    }
    // After SkipWithError a benchmark must leave its loop by itself; the library does not end it.
    if (state.error_occurred()) break;
  }
}

// ---- Plain SQLite

// The texts the steps store, made the same way.
QString Key(const unsigned char* text) {
  // A NULL column gives an empty string, because fromUtf8 accepts a null pointer. Otherwise " sch7
  // " becomes "SCH7".
  return QString::fromUtf8(reinterpret_cast<const char*>(text)).trimmed().toUpper();
}
// Keeps letter case and blanks, for the names and descriptions that are stored as they stand;
// callers trim where a code is needed.
QString Text(sqlite3_stmt* st, int column) {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)));
}
// The floor drops a time of day carried in the fraction: 43836.4 gives 2020-01-06.
QString DayText(double day) { return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(day))).toString(Qt::ISODate); }
QString TimeText(double fraction) {
  // Rounded and not cut off, because most minutes have no exact binary fraction of a day and could
  // come out just below the whole number.
  const int minutes = static_cast<int>(std::lround(fraction * 1440.0));
  // The remainder handles a fraction that rounds up to a full day: 0.99999 gives 1440 minutes,
  // hour 24, and so "12:00 am".
  const int hour = minutes / 60 % 24;
  // Hours 0 and 12 are both written as 12: 0.0 gives "12:00 am" and 0.5 gives "12:00 pm".
  const int twelve = hour % 12 == 0 ? 12 : hour % 12;
  return QStringLiteral("%1:%2 %3")
      .arg(twelve, 2, 10, QLatin1Char('0'))
      .arg(minutes % 60, 2, 10, QLatin1Char('0'))
      .arg(hour < 12 ? QStringLiteral("am") : QStringLiteral("pm"));
}
// The caller binds the key first. The reset ends the read so that the statement can be bound again
// for the next key; a step that fails counts as not found.
bool Exists(sqlite3_stmt* st) {
  const bool found = sqlite3_step(st) == SQLITE_ROW;
  sqlite3_reset(st);
  return found;
}
void Run(sqlite3_stmt* st) {
  sqlite3_step(st);  // a refused row is passed over, as the steps pass it over
  sqlite3_reset(st);
}

// Copies the codes of a source table that the target lacks.
void PlainCodes(sqlite3* src, sqlite3* db, const char* source, const char* code, const char* target,
                const char* targetCode) {
  // Table and column names cannot be bound, so they are put into the text. They come from the
  // literals of the calls in PlainImport.
  sqlite3_stmt* read = Prepare(src, (std::string("SELECT \"") + code + "\",\"Description\" FROM \"" + source + "\"").c_str());
  sqlite3_stmt* seek =
      Prepare(db, (std::string("SELECT 1 FROM \"") + target + "\" WHERE \"" + targetCode + "\" = ?").c_str());
  sqlite3_stmt* add = Prepare(
      db, (std::string("INSERT INTO \"") + target + "\" (\"" + targetCode + "\",\"Description\") VALUES (?,?)").c_str());
  while (sqlite3_step(read) == SQLITE_ROW) {
    const QString key = Key(sqlite3_column_text(read, 0));
    BindText(seek, 1, key);
    // A code already present keeps its description. This also covers a code that comes twice in
    // the source, since the seek sees the row added earlier in the same transaction.
    if (Exists(seek)) continue;
    BindText(add, 1, key);
    BindText(add, 2, Key(sqlite3_column_text(read, 1)));
    Run(add);
  }
  for (sqlite3_stmt* st : {read, seek, add}) sqlite3_finalize(st);
}

void PlainImport(const QString& sourcePath, const QString& path) {
  sqlite3* src = OpenPlain(sourcePath, true);
  sqlite3* db = OpenPlain(path, false);
  // Stored as the building number and as every imported room's "Sort Field 4". It has to equal the
  // number that the steps store, or the two buildings would differ in the comparison.
  const QString buildingNumber = QStringLiteral("BENCH");

  // The file's ten steps in one transaction, as the program imports a file.
  Exec(db, "BEGIN");
  // 1
  {
    sqlite3_stmt* read = Prepare(src, "SELECT \"Building Name\",\"Customer Name\",\"QC Ceiling\",\"QC Low Score\","
                                      "\"QC Acceptable Score\",\"QC High Score\" FROM \"Building Information\"");
    // Without a WHERE the update reaches every row of the table, and it adds none, so the row must
    // come with the template.
    sqlite3_stmt* edit = Prepare(db, "UPDATE \"Building Info\" SET \"Building Number\"=?,\"Building Name\"=?,"
                                     "\"Customer Name\"=?,\"QC Ceiling\"=?,\"QC Low Score\"=?,\"QC Acceptable Score\"=?,"
                                     "\"QC High Score\"=?");
    if (sqlite3_step(read) == SQLITE_ROW) {
      BindText(edit, 1, buildingNumber);
      BindText(edit, 2, Text(read, 0));
      BindText(edit, 3, Text(read, 1));
      // Columns 2 to 5 of the source go to parameters 4 to 7.
      for (int i = 0; i < 4; ++i) sqlite3_bind_double(edit, 4 + i, sqlite3_column_double(read, 2 + i));
      Run(edit);
    }
    sqlite3_finalize(read);
    sqlite3_finalize(edit);
  }

  // 2
  {
    sqlite3_stmt* read = Prepare(src, "SELECT \"Room Number\",\"Room Name\",\"Schedule\",\"Sort Field 1\",\"Sort Field 2\" "
                                      "FROM \"Room Info\"");
    sqlite3_stmt* seek = Prepare(db, "SELECT 1 FROM \"Room Info\" WHERE \"Room Number\" = ?");
    sqlite3_stmt* add = Prepare(db, "INSERT INTO \"Room Info\" (\"Room Number\",\"Room Name\",\"Room Type\","
                                    "\"Sort Field 1\",\"Sort Field 2\",\"Sort Field 4\") VALUES (?,?,?,?,?,?)");
    sqlite3_stmt* seekCode = Prepare(db, "SELECT 1 FROM \"Sort Field 4\" WHERE \"Sort Field\" = ?");
    sqlite3_stmt* addCode = Prepare(db, "INSERT INTO \"Sort Field 4\" (\"Sort Field\",\"Description\") VALUES (?,?)");
    while (sqlite3_step(read) == SQLITE_ROW) {
      QString number = Key(sqlite3_column_text(read, 0));
      // A number already taken gets a letter, and the letters add up: R00042, then R00042-A, then
      // R00042-A-B, for at most 26 tries. This source has no room twice.
      for (char letter = 'A'; letter <= 'Z'; ++letter) {
        BindText(seek, 1, number);
        if (!Exists(seek)) break;
        number += QStringLiteral("-") + QLatin1Char(letter);
      }
      BindText(add, 1, number);
      // The source's columns 1 to 4 go to parameters 2 to 5, which makes the cleaning schedule the
      // room type.
      for (int i = 1; i < 5; ++i) BindText(add, 1 + i, Key(sqlite3_column_text(read, i)));
      BindText(add, 6, buildingNumber);
      BindText(seekCode, 1, buildingNumber);
      // The code is looked up for every room but added with the first one only, ahead of the room
      // that uses it.
      if (!Exists(seekCode)) {
        BindText(addCode, 1, buildingNumber);
        BindText(addCode, 2, QStringLiteral("Large Building"));
        Run(addCode);
      }
      Run(add);
    }
    for (sqlite3_stmt* st : {read, seek, add, seekCode, addCode}) sqlite3_finalize(st);
  }

  // 3 to 5
  PlainCodes(src, db, "Inv Sort Field 1", "Sort Field", "Sort Field 1", "Sort Field");
  PlainCodes(src, db, "Inv Sort Field 2", "Sort Field", "Sort Field 2", "Sort Field");
  // The schedules become room types, with the code passed through Key as it was for the rooms in
  // step 2, so SCH7 names the same type in both tables.
  PlainCodes(src, db, "Cleaning Schedules- Describe", "Cleaning Schedule", "Room Types", "Room Type");

  // 6
  {
    sqlite3_stmt* read = Prepare(src, "SELECT \"Item Number\",\"Item Description\" FROM \"Inventory Items\"");
    sqlite3_stmt* seek = Prepare(db, "SELECT 1 FROM \"Prompts\" WHERE \"Prompt\" = ?");
    sqlite3_stmt* add = Prepare(db, "INSERT INTO \"Prompts\" (\"Prompt\",\"Description\",\"Type\") VALUES (?,?,'S')");
    while (sqlite3_step(read) == SQLITE_ROW) {
      // Item 7 becomes "00007", the form in which steps 8 and 10 write their prompts, so the
      // tables agree on the key.
      const QString code = runtime::FormatNumber(sqlite3_column_double(read, 0), QStringLiteral("00000"));
      BindText(seek, 1, code);
      if (Exists(seek)) continue;
      const QString description = Key(sqlite3_column_text(read, 1));
      // Compared after Key, so the word is recognised in any letter case and with blanks around
      // it.
      if (description == QLatin1String("AVAILABLE")) continue;
      BindText(add, 1, code);
      BindText(add, 2, description);
      Run(add);
    }
    for (sqlite3_stmt* st : {read, seek, add}) sqlite3_finalize(st);
  }

  // 7
  {
    sqlite3_stmt* read =
        Prepare(src, "SELECT \"Comment Code\",\"DC Description\",\"CPU Description\" FROM \"Quality Comments\"");
    sqlite3_stmt* seek = Prepare(db, "SELECT 1 FROM \"Comments\" WHERE \"Comment Code\" = ?");
    sqlite3_stmt* add =
        Prepare(db, "INSERT INTO \"Comments\" (\"Comment Code\",\"DC Description\",\"PC Description\") VALUES (?,?,?)");
    while (sqlite3_step(read) == SQLITE_ROW) {
      const QString code = Key(sqlite3_column_text(read, 0));
      BindText(seek, 1, code);
      if (Exists(seek)) continue;
      BindText(add, 1, code);
      BindText(add, 2, Key(sqlite3_column_text(read, 1)));
      BindText(add, 3, Key(sqlite3_column_text(read, 2)));
      Run(add);
    }
    for (sqlite3_stmt* st : {read, seek, add}) sqlite3_finalize(st);
  }

  // 8
  {
    std::string sql = "SELECT \"Room Number\",\"Date\",\"Time\",\"Comment\",\"Inspector ID\",\"Score\",\"Scheme Number\"";
    // The seven fixed columns come first, so prompt j is read from column 6 + j: prompt 1 from
    // column 7, prompt 100 from column 106.
    for (int j = 1; j <= 100; ++j) sql += ",\"" + std::to_string(j) + "\"";
    sql += " FROM \"Quality Inspections\"";
    sqlite3_stmt* read = Prepare(src, sql.c_str());
    // Asks the source's own rooms, not the new building's, whose numbers may have gained letters
    // in step 2.
    sqlite3_stmt* sourceRoom = Prepare(src, "SELECT 1 FROM \"Room Info\" WHERE \"Room Number\" = ?");
    // The rowid settles the order among comments of one room and date, and with it which comment
    // of a prompt comes first.
    sqlite3_stmt* comments = Prepare(src, "SELECT \"Room Number\",\"Date\",\"Prompt\",\"Comment Code\" FROM "
                                          "\"Quality Inspections- Comments\" WHERE \"Room Number\" = ? AND \"Date\" = ? "
                                          "ORDER BY \"Room Number\",\"Date\",rowid");
    sqlite3_stmt* seek =
        Prepare(db, "SELECT 1 FROM \"Audit Main\" WHERE \"Room Number\" = ? AND \"Date\" = ? AND \"Time\" = ?");
    sqlite3_stmt* last = Prepare(db, "SELECT max(\"Audit_ID\") FROM \"Audit Main\"");
    sqlite3_stmt* add = Prepare(db, "INSERT INTO \"Audit Main\" (\"Audit_ID\",\"Room Number\",\"Date\",\"Time\","
                                    "\"Comment\",\"AuditorID\",\"Score\",\"Scheme Number\") VALUES (?,?,?,?,?,?,?,?)");
    sqlite3_stmt* addScore = Prepare(db, "INSERT INTO \"Audits- Score\" (\"Audit_ID\",\"Prompt\",\"Score\") VALUES (?,?,?)");
    sqlite3_stmt* addComment = Prepare(
        db, "INSERT INTO \"Audits- Prompt Comment\" (\"Audit_ID\",\"Prompt\",\"Prompt Comment\") VALUES (?,?,?)");
    while (sqlite3_step(read) == SQLITE_ROW) {
      const QString room = Key(sqlite3_column_text(read, 0));
      BindText(sourceRoom, 1, room);
      if (!Exists(sourceRoom)) continue;
      const double day = sqlite3_column_double(read, 1);
      const QString date = DayText(day);
      const QString time = TimeText(sqlite3_column_double(read, 2));
      BindText(seek, 1, room);
      BindText(seek, 2, date);
      BindText(seek, 3, time);
      // An audit counts as present when room, date and the time to the minute agree, so two times
      // that round to the same minute are one audit.
      if (Exists(seek)) continue;
      long long id = 1;
      // max always returns one row. On an empty table it is NULL, which reads as 0, so the first
      // audit gets 1.
      if (sqlite3_step(last) == SQLITE_ROW) id = sqlite3_column_int64(last, 0) + 1;
      sqlite3_reset(last);
      sqlite3_bind_int64(add, 1, id);
      BindText(add, 2, room);
      BindText(add, 3, date);
      BindText(add, 4, time);
      // A missing comment stays NULL and does not become empty text. The second trim is for a cut
      // at 255 characters that ends on a blank.
      if (sqlite3_column_type(read, 3) == SQLITE_NULL) sqlite3_bind_null(add, 5);
      else BindText(add, 5, Key(sqlite3_column_text(read, 3)).left(255).trimmed());
      BindText(add, 6, Key(sqlite3_column_text(read, 4)));
      sqlite3_bind_double(add, 7, sqlite3_column_double(read, 5));
      BindText(add, 8, Text(read, 6).trimmed());
      // Not left to Run, because the result matters here: scores and comments must not be written
      // for an audit that was refused. Its number is free again for the next one.
      if (sqlite3_step(add) != SQLITE_DONE) {
        sqlite3_reset(add);
        continue;
      }
      sqlite3_reset(add);
      // The comment rows of the room and date, the first per prompt.
      std::map<int, QString> codes;
      BindText(comments, 1, room);
      // Bound as the source's day number, not as the text in date, because the comment rows hold
      // the same number.
      sqlite3_bind_double(comments, 2, day);
      while (sqlite3_step(comments) == SQLITE_ROW) {
        const int prompt = sqlite3_column_int(comments, 2);
        if (!codes.count(prompt)) codes[prompt] = Key(sqlite3_column_text(comments, 3));
      }
      sqlite3_reset(comments);
      for (int j = 1; j <= 100; ++j) {
        if (sqlite3_column_type(read, 6 + j) == SQLITE_NULL) continue;
        const double score = sqlite3_column_double(read, 6 + j);
        // Only scores above zero are kept, and the comment below hangs on that: a comment for a
        // prompt without such a score is dropped.
        if (!(score > 0)) continue;
        const QString prompt = QStringLiteral("%1").arg(j, 5, 10, QLatin1Char('0'));
        sqlite3_bind_int64(addScore, 1, id);
        BindText(addScore, 2, prompt);
        sqlite3_bind_double(addScore, 3, score);
        Run(addScore);
        const auto code = codes.find(j);
        if (code == codes.end() || code->second.isEmpty()) continue;
        sqlite3_bind_int64(addComment, 1, id);
        BindText(addComment, 2, prompt);
        BindText(addComment, 3, code->second);
        Run(addComment);
      }
    }
    for (sqlite3_stmt* st : {read, sourceRoom, comments, seek, last, add, addScore, addComment}) sqlite3_finalize(st);
  }

  // 9
  {
    sqlite3_stmt* read = Prepare(src, "SELECT \"Scheme Number\",\"Description\" FROM \"Quality Schemes- Describe\" "
                                      "ORDER BY \"Scheme Number\"");
    std::string sql = "INSERT INTO \"Scheme Names\" (\"Scheme Number\",\"Description\"";
    // The ten score texts get their own digit as text, so "Score Text 3" holds '3'.
    for (int k = 0; k <= 9; ++k) sql += ",\"Score Text " + std::to_string(k) + "\"";
    sql += ") VALUES (?,?,'0','1','2','3','4','5','6','7','8','9')";
    sqlite3_stmt* add = Prepare(db, sql.c_str());
    while (sqlite3_step(read) == SQLITE_ROW) {
      // Trimmed but not put in capitals, just as the scheme number is in steps 8 and 10, so the
      // three tables hold the same text.
      BindText(add, 1, Text(read, 0).trimmed());
      BindText(add, 2, Text(read, 1));
      Run(add);
    }
    sqlite3_finalize(read);
    sqlite3_finalize(add);
  }

  // 10
  {
    sqlite3_stmt* read = Prepare(src, "SELECT \"Scheme Number\",\"Cleaning Schedule\",\"Prompt\",\"Importance\" FROM "
                                      "\"Quality Schemes\" ORDER BY \"Scheme Number\",\"Cleaning Schedule\",\"Prompt\"");
    sqlite3_stmt* add = Prepare(db, "INSERT INTO \"Scheme Prompts\" (\"Scheme Number\",\"Room Type\",\"Prompt\",\"Weight\") "
                                    "VALUES (?,?,?,?)");
    while (sqlite3_step(read) == SQLITE_ROW) {
      BindText(add, 1, Text(read, 0).trimmed());
      BindText(add, 2, Key(sqlite3_column_text(read, 1)));
      BindText(add, 3, runtime::FormatNumber(sqlite3_column_double(read, 2), QStringLiteral("00000")));
      sqlite3_bind_int(add, 4, sqlite3_column_int(read, 3));
      Run(add);
    }
    sqlite3_finalize(read);
    sqlite3_finalize(add);
  }

  // The auditors that the audits name and "Auditors" lacks, each once (an ID
  // that differs from another only in case once), and the name of the sort
  // field that holds the building number.
  {
    // This needs the audits of step 8. The comparison with '' also drops NULL IDs, and the inner
    // IS NOT NULL is needed because a single NULL in the list would keep NOT IN from ever being
    // true.
    sqlite3_stmt* missing = Prepare(db, "SELECT \"AuditorID\" FROM \"Audit Main\" WHERE \"AuditorID\" <> '' AND"
                                        " \"AuditorID\" NOT IN (SELECT \"AuditorID\" FROM \"Auditors\" WHERE"
                                        " \"AuditorID\" IS NOT NULL) ORDER BY \"Room Number\", rowid");
    // Read to the end before the first insert, because the query looks at "Auditors", the table
    // that the inserts change. The list has an entry per audit, and the set below brings it down
    // to one per ID.
    std::vector<QString> ids;
    while (sqlite3_step(missing) == SQLITE_ROW) ids.push_back(Text(missing, 0));
    sqlite3_finalize(missing);
    sqlite3_stmt* add = Prepare(db, "INSERT INTO \"Auditors\" (\"AuditorID\", \"Name\") VALUES (?, ?)");
    QSet<QString> added;
    for (const QString& id : ids) {
      if (added.contains(id.toUpper())) continue;
      added.insert(id.toUpper());
      BindText(add, 1, id);
      BindText(add, 2, id);
      Run(add);
    }
    sqlite3_finalize(add);
    // Limited to the first row, unlike the update of step 1.
    Exec(db, "UPDATE \"Building Info\" SET \"Sort Field 4 Desc\" = 'Building Number'"
             " WHERE rowid = (SELECT min(rowid) FROM \"Building Info\")");
  }
  Exec(db, "COMMIT");

  sqlite3_close(db);
  sqlite3_close(src);
}

void Import_Plain(benchmark::State& state) {
  const QString source = CachedSource();
  for (auto _ : state) {
    QString path;
    {
      bench::Untimed untimed(state);
      path = FreshBuilding();
    }

    // The timed part covers opening both files, the import, the commit and the closing of both.
    PlainImport(source, path);

    {
      bench::Untimed untimed(state);
      Check(state, path, "the plain import");
      if (!state.error_occurred()) Outcomes().Plain(Imported());
    }
    if (state.error_occurred()) break;
  }
}

// The number of passes is fixed because each one needs a fresh building. Real time matches the
// clock that main names for the ratio.
BENCHMARK(Import_Steps)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::IterationCount(2));
BENCHMARK(Import_Plain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::IterationCount(2));

}  // namespace

// The ratio entry finds the two benchmarks by name, so these strings must follow the function
// names if those change.
int main(int argc, char** argv) {
  return bench::RunBenchmarks(argc, argv, bench::Application::Widgets,
                              {{"import / plain", "Import_Steps", "Import_Plain", 2.0, bench::Clock::Real,
                                [] { return Outcomes().Compared(); }}},
                              [] {
                                // Questions that the program asks during the import are answered
                                // with Yes, so no window waits for a user.
                                ui::SetInteraction(std::make_unique<bench::QuietInteraction>(ui::Answer::Yes));
                                std::fprintf(stderr, "import source: %s\n", qPrintable(CachedSource()));
                              });
}
