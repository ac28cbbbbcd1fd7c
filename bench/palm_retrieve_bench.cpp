// Retrieving 500 finished audits (20 scores, 5 answers, 3 prompt comments, a
// paragraph and a reading each) from the handheld's result tables into the
// large building: the retrieve's own merge run (handheld tables read, the
// current building closed, the large building merged in one transaction with
// its activity row, the current building reopened) against plain prepared
// SQLite statements that read the same handheld rows and make the same
// lookups and inserts in one transaction: the handheld's times in the
// building's form, a prompt comment kept only where the prompt's first score
// failed, the audit's score rounded as the merge rounds it and its comment as
// the merge stores it, and the activity row.
//
// After each timed run the large building's tables are read whole (every row
// and value checksummed); every run of either side must leave the same rows,
// else the run stops before the ratio.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/building_db.h"
#include "database/schema.h"
#include "handheld/retrieve/palm_saved_audits.h"
#include "handheld/retrieve/retrieve_run.h"
#include "lib/handheld_files.h"
#include "lib/sample_building.h"
#include "mainwindow/audit_main.h"
#include "platform/dao/dao.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"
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
using bench::Run;

// The same name stands as a literal in the KX_ALLBLDG.MDB row that FillHandheld writes, so the two
// must change together. The building under kCurrent is a separate file, the one the program holds
// open.
const QString kDatabase = QStringLiteral("ZNT_LARGE.MDB");
const QString kCurrent = QStringLiteral("ZNT_CURRENT.MDB");
constexpr int kAudits = 500;
constexpr int kScores = 20;
constexpr int kAnswers = 5;
constexpr int kComments = 3;
constexpr int kQuestions = 3;  // the large building's question prompt has three
constexpr double kCeiling = 10;  // the building's score ceiling on the handheld (KX_BLDG.MDB)

const bench::LargeBuildingShape& Shape() { return bench::ShapeFromEnvironment(); }

// The folder is prepared once per process, on the first call, and later calls return the same
// path. HandheldPath goes through here, so asking for a handheld file's path is enough to have the
// files written. The old current building and the Palm Pilot folder are removed first so that
// nothing from an earlier process stays in them.
QString Folder() {
  static const QString folder = [] {
    const QString f = bench::ScratchFolder(QStringLiteral("palm-retrieve"));
    bench::CachedLargeBuilding(Shape());
    const QString current = f + kCurrent;
    if (QFile::exists(current)) dao::DeleteDatabaseFile(current);
    tools::WriteSampleBuilding(current);
    QDir(f + QStringLiteral("Palm Pilot/")).removeRecursively();
    tools::WriteHandheldFiles(f + QStringLiteral("Palm Pilot/"));
    return f;
  }();
  return folder;
}

QString HandheldPath(const char* file) { return Folder() + QStringLiteral("Palm Pilot/") + QString::fromUtf8(file); }

// A fresh copy of the large building for each run.
void RestoreBuilding() { bench::FreshCopy(bench::CachedLargeBuilding(Shape()), Folder() + kDatabase); }

// ---- The handheld's result tables.

std::string Code(int n) {
  // Five digits with leading zeros. FillHandheld drops the first two for its comment codes: 2
  // gives "00002", then "002", and the code "C002".
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%05d", n);
  return buffer;
}

// The room of audit k and the score prompt n of its type under scheme SCH1.
int AuditRoom(int k) { return (k * 9) % Shape().rooms; }
// The prompts start at three times the room's type and run on from there, wrapping at the number
// of score prompts: type 2 starts at prompt 6, so n = 0 to 19 asks for 6 to 25 before the wrap.
// The result depends on k and n alone, which lets FillHandheld name a scored prompt again when it
// writes the comments.
std::string ScorePrompt(int k, int n) {
  const int type = AuditRoom(k) % bench::LargeBuildingShape::RoomTypes;
  return bench::LargeScorePrompt((type * 3 + n) % bench::LargeBuildingShape::ScorePrompts).toStdString();
}

// Each handheld table is a database of its own, so the six result tables are filled through six
// connections, each with its own transaction. The rows are computed from the audit's number k
// alone, without random values, so a new process with the same building shape writes the same
// audits.
void FillHandheld() {
  struct File {
    const char* name;
    const char* insert;
  };
  // Building '01' ties the two rows together and is also the BLDG_ID of the audits below. The
  // ceiling of 10 must equal kCeiling, by which PlainMerge divides.
  const File files[] = {
      {"KX_ALLBLDG.MDB", "INSERT INTO SFTable (DATABASE,BLDG_ID) VALUES ('ZNT_LARGE.MDB','01')"},
      {"KX_BLDG.MDB", "INSERT INTO SFTable (BLDG_ID,SCHEMENUM,CEILING) VALUES ('01','SCH1',10)"},
  };
  for (const File& f : files) {
    sqlite3* db = OpenPlain(HandheldPath(f.name));
    Exec(db, "DELETE FROM SFTable");
    Exec(db, f.insert);
    sqlite3_close(db);
  }
  sqlite3* mainDb = OpenPlain(HandheldPath("KX_MAIN.MDB"));
  sqlite3* scoreDb = OpenPlain(HandheldPath("KX_AUSCRE.MDB"));
  sqlite3* answerDb = OpenPlain(HandheldPath("KX_AUANS.MDB"));
  sqlite3* commentDb = OpenPlain(HandheldPath("KX_AUPCMT.MDB"));
  sqlite3* paraDb = OpenPlain(HandheldPath("KX_PARA.MDB"));
  sqlite3* readDb = OpenPlain(HandheldPath("KX_AREAD.MDB"));
  // The transactions opened here stay open until the COMMIT loop at the end. Without them each
  // insert would be a transaction of its own, with its own write to disk.
  for (sqlite3* db : {mainDb, scoreDb, answerDb, commentDb, paraDb, readDb}) Exec(db, "BEGIN; DELETE FROM SFTable");
  // The date is fixed. PlainMerge doesn't convert it but writes and looks up '2027-06-15' as a
  // literal, so a change here needs the same change there.
  sqlite3_stmt* audit = Prepare(mainDb,
                                "INSERT INTO SFTable (BLDG_ID,STATUS,ROOMNUM,DATE,TIME,TIME_END,EMPLOYEE,AUDIT_ID,COMMENT) "
                                "VALUES ('01',1,?,'06-15-27',?,?,'AUD01',?,'HANDHELD AUDIT')");
  sqlite3_stmt* score = Prepare(scoreDb, "INSERT INTO SFTable (AUDIT_ID,PROMPT,SCORE) VALUES (?,?,?)");
  sqlite3_stmt* answer = Prepare(answerDb, "INSERT INTO SFTable (AUDIT_ID,PROMPT,ANSWER,SEQNUM) VALUES (?,'00101',?,?)");
  sqlite3_stmt* comment =
      Prepare(commentDb, "INSERT INTO SFTable (AUDIT_ID,PROMPT,PCOMMENT,CATEGORY) VALUES (?,?,?,'PRMPT')");
  sqlite3_stmt* para = Prepare(paraDb, "INSERT INTO SFTable (AUDIT_ID,PROMPT,PARAGRAPH) VALUES (?,'00301',?)");
  sqlite3_stmt* read = Prepare(readDb, "INSERT INTO SFTable (AUDIT_ID,PROMPT,READING) VALUES (?,'00201',?)");
  for (int k = 0; k < kAudits; ++k) {
    const int id = 1000 + k;
    char time[16];
    // Hours run from 7 to 16 without a leading zero: audit 0 is at "7:00" and audit 499 at
    // "16:19". The times repeat after 60 audits, so it is the room that keeps audits apart. With
    // more than 4,491 rooms (499 * 9) no room comes twice; in a much smaller building two audits
    // could share room, date and time, and PlainMerge would skip the second.
    std::snprintf(time, sizeof time, "%d:%02d", 7 + k % 10, k % 60);
    // The string is a temporary that is gone after this statement, so SQLite has to take its own
    // copy (SQLITE_TRANSIENT).
    sqlite3_bind_text(audit, 1, bench::LargeRoomNumber(AuditRoom(k)).toStdString().c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(audit, 2, time, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(audit, 3, time, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(audit, 4, id);
    Run(mainDb, audit);
    for (int n = 0; n < kScores; ++n) {
      sqlite3_bind_int(score, 1, id);
      sqlite3_bind_text(score, 2, ScorePrompt(k, n).c_str(), -1, SQLITE_TRANSIENT);
      // Scores run from 1 to 10 and so stay within the ceiling. Audit 0 gets 1 to 10 twice over
      // its 20 prompts, audit 7 starts at 8, 9, 10, 1.
      sqlite3_bind_int(score, 3, 1 + (k + n) % 10);
      Run(scoreDb, score);
    }
    for (int a = 0; a < kAnswers; ++a) {
      sqlite3_bind_int(answer, 1, id);
      // Answers alternate between 0 and 1, and 1 counts as yes in the merge. The sequence numbers
      // wrap after the third question: the five answers of audit 0 are 0, 1, 0, 1, 0 to questions
      // 1, 2, 3, 1, 2.
      sqlite3_bind_int(answer, 2, (k + a) % 2);
      sqlite3_bind_int(answer, 3, 1 + a % kQuestions);
      Run(answerDb, answer);
    }
    for (int c = 0; c < kComments; ++c) {
      sqlite3_bind_int(comment, 1, id);
      // The comments go to the audit's first three score prompts, so each has a score that decides
      // whether the merge keeps it.
      sqlite3_bind_text(comment, 2, ScorePrompt(k, c).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(comment, 3, ("C" + Code(c).substr(2)).c_str(), -1, SQLITE_TRANSIENT);
      Run(commentDb, comment);
    }
    sqlite3_bind_int(para, 1, id);
    sqlite3_bind_text(para, 2, "PARAGRAPH FROM THE HANDHELD", -1, SQLITE_STATIC);
    Run(paraDb, para);
    sqlite3_bind_int(read, 1, id);
    sqlite3_bind_double(read, 2, 18 + k % 7);
    Run(readDb, read);
  }
  // Statements must be finalized before their connection is closed: sqlite3_close refuses with
  // SQLITE_BUSY while one is left and keeps the connection open.
  for (sqlite3_stmt* st : {audit, score, answer, comment, para, read}) sqlite3_finalize(st);
  for (sqlite3* db : {mainDb, scoreDb, answerDb, commentDb, paraDb, readDb}) {
    Exec(db, "COMMIT");
    sqlite3_close(db);
  }
}

// ---- The plain merge.

// Every row of a handheld table, its values copied.
struct PlainTable {
  // The table owns these values and frees them in its destructor. Pass it by reference: a copy
  // would hold the same pointers and they would be freed twice.
  std::vector<std::vector<sqlite3_value*>> rows;
  ~PlainTable() {
    for (auto& row : rows)
      for (sqlite3_value* v : row) sqlite3_value_free(v);
  }
};

// The caller names the columns, and PlainMerge later reads the values by their position in that
// list, so reordering a list means changing the indexes there.
void ReadTable(const char* file, const char* columns, PlainTable& table) {
  sqlite3* db = OpenPlain(HandheldPath(file));
  sqlite3_stmt* st = Prepare(db, std::string("SELECT ") + columns + " FROM SFTable");
  const int n = sqlite3_column_count(st);
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::vector<sqlite3_value*> row;
    // A column's value lasts only until the next step. The duplicate outlives the step, the
    // statement and the connection, and keeps the stored type, so it can be bound unchanged into
    // the building later.
    for (int c = 0; c < n; ++c) row.push_back(sqlite3_value_dup(sqlite3_column_value(st, c)));
    table.rows.push_back(std::move(row));
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
}

// Reads the handheld tables into memory, loads the building's lookups, then writes audit by audit
// in one transaction and returns the number of audits saved. An audit already in the building, or
// one whose room is unknown there, is passed over and not counted.
long long PlainMerge() {
  PlainTable audits, scores, answers, comments, paragraphs, readings;
  ReadTable("KX_MAIN.MDB", "ROOMNUM,DATE,TIME,EMPLOYEE,AUDIT_ID,COMMENT", audits);
  ReadTable("KX_AUSCRE.MDB", "AUDIT_ID,PROMPT,SCORE", scores);
  ReadTable("KX_AUANS.MDB", "AUDIT_ID,PROMPT,ANSWER,SEQNUM", answers);
  ReadTable("KX_AUPCMT.MDB", "AUDIT_ID,PROMPT,PCOMMENT,CATEGORY", comments);
  ReadTable("KX_PARA.MDB", "AUDIT_ID,PROMPT,PARAGRAPH", paragraphs);
  ReadTable("KX_AREAD.MDB", "AUDIT_ID,PROMPT,READING", readings);
  // The detail rows grouped by audit, in file order.
  std::unordered_map<long long, std::vector<size_t>> byAudit[5];
  // The position here is the index used with byAudit below: 0 scores, 1 answers, 2 comments, 3
  // paragraphs, 4 readings. Grouping relies on AUDIT_ID being the first column of each of these
  // tables.
  PlainTable* details[5] = {&scores, &answers, &comments, &paragraphs, &readings};
  for (int t = 0; t < 5; ++t)
    for (size_t i = 0; i < details[t]->rows.size(); ++i)
      byAudit[t][sqlite3_value_int64(details[t]->rows[i][0])].push_back(i);

  sqlite3* db = OpenPlain(Folder() + kDatabase);
  Exec(db, "BEGIN");
  // A prompt comment is kept where the prompt's first score is no more than this.
  double acceptable = 0;
  {
    sqlite3_stmt* st = Prepare(db, "SELECT \"QC Acceptable Score\" FROM \"Building Info\" ORDER BY rowid LIMIT 1");
    if (sqlite3_step(st) == SQLITE_ROW) acceptable = sqlite3_column_double(st, 0);
    sqlite3_finalize(st);
  }
  std::vector<long long> ids;
  {
    // The search for a free number below needs the numbers in ascending order.
    sqlite3_stmt* st = Prepare(db, "SELECT Audit_ID FROM \"Audit Main\" ORDER BY Audit_ID");
    while (sqlite3_step(st) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
  }
  // Weight by room type and prompt, for scheme SCH1 only. A prompt without an entry for the room's
  // type does not count in the audit's score.
  std::map<std::pair<std::string, std::string>, int> weights;
  {
    sqlite3_stmt* st = Prepare(db, "SELECT \"Room Type\",Prompt,Weight FROM \"Scheme Prompts\" WHERE \"Scheme Number\"='SCH1'");
    while (sqlite3_step(st) == SQLITE_ROW)
      weights[{reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
               reinterpret_cast<const char*>(sqlite3_column_text(st, 1))}] = sqlite3_column_int(st, 2);
    sqlite3_finalize(st);
  }
  // From prompt and sequence number to the points for a yes (first) and for a no (second).
  std::map<std::pair<std::string, int>, std::pair<int, int>> questions;
  {
    sqlite3_stmt* st = Prepare(db, "SELECT Prompt,\"Sequence Number\",Score_YES,Score_NO FROM \"Prompt Questions\"");
    while (sqlite3_step(st) == SQLITE_ROW)
      questions[{reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_int(st, 1)}] = {
          sqlite3_column_int(st, 2), sqlite3_column_int(st, 3)};
    sqlite3_finalize(st);
  }
  sqlite3_stmt* exists = Prepare(db, "SELECT 1 FROM \"Audit Main\" WHERE \"Room Number\"=? AND Date=? AND Time=?");
  sqlite3_stmt* room = Prepare(db, "SELECT \"Room Type\" FROM \"Room Info\" WHERE \"Room Number\"=?");
  std::vector<sqlite3_stmt*> deletes;
  // A new audit takes a number that is free in Audit Main, but detail rows may still stand under
  // it. They are deleted first so that they don't become part of the new audit.
  for (const char* t : {"Audits- Score", "Audits- Answer", "Audits- Paragraph", "Audits- Prompt Comment",
                        "Audits- Reading", "Audits- Item Comments"})
    deletes.push_back(Prepare(db, std::string("DELETE FROM \"") + t + "\" WHERE Audit_ID=?"));
  sqlite3_stmt* addScore = Prepare(db, "INSERT INTO \"Audits- Score\" (Audit_ID,Prompt,Score) VALUES (?,?,?)");
  sqlite3_stmt* addAnswer =
      Prepare(db, "INSERT INTO \"Audits- Answer\" (Audit_ID,Prompt,Answer,Sequence) VALUES (?,?,?,?)");
  sqlite3_stmt* addComment = Prepare(
      db, "INSERT INTO \"Audits- Prompt Comment\" (Audit_ID,Prompt,\"Prompt Comment\",Category) VALUES (?,?,?,?)");
  sqlite3_stmt* addPara = Prepare(db, "INSERT INTO \"Audits- Paragraph\" (Audit_ID,Prompt,Paragraph) VALUES (?,?,?)");
  sqlite3_stmt* addRead = Prepare(db, "INSERT INTO \"Audits- Reading\" (Audit_ID,Prompt,Reading) VALUES (?,?,?)");
  sqlite3_stmt* addAudit = Prepare(db,
                                   "INSERT INTO \"Audit Main\" (Audit_ID,\"Room Number\",Date,Time,Time_End,"
                                   "\"Scheme Number\",AuditorID,Score,Comment) VALUES (?,?,'2027-06-15',?,?,'SCH1',?,?,?)");
  long long saved = 0;
  // Index into the sorted ids up to which the numbers have no gap. With ids 1, 2, 4 it stops at
  // index 2, because 4 is more than 3; the new audit gets 3, which is inserted there, and the next
  // audit gets 5. Numbers are only added during the merge, so the search carries on from here for
  // each audit instead of starting over.
  size_t scan = 0;
  for (const auto& a : audits.rows) {
    const std::string roomNumber = reinterpret_cast<const char*>(sqlite3_value_text(a[0]));
    // "16:59" as the building keeps times, "04:59 pm".
    const std::string time =
        runtime::NormalizeTimeText(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(a[2]))))
            .toStdString();
    // The lookup runs on the connection that does the inserts, so it also sees audits saved
    // earlier in this transaction. The reset after the step is needed because SQLite refuses to
    // bind to a statement that is still running.
    sqlite3_bind_text(exists, 1, roomNumber.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(exists, 2, "2027-06-15", -1, SQLITE_STATIC);
    sqlite3_bind_text(exists, 3, time.c_str(), -1, SQLITE_TRANSIENT);
    const bool there = sqlite3_step(exists) == SQLITE_ROW;
    sqlite3_reset(exists);
    if (there) continue;
    sqlite3_bind_text(room, 1, roomNumber.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(room) != SQLITE_ROW) {
      sqlite3_reset(room);
      continue;
    }
    // Copied before the reset, which ends the life of the text SQLite returned.
    const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(room, 0));
    sqlite3_reset(room);
    while (scan < ids.size() && ids[scan] <= static_cast<long long>(scan) + 1) ++scan;
    const long long id = static_cast<long long>(scan) + 1;
    ids.insert(ids.begin() + static_cast<long>(scan), id);
    for (sqlite3_stmt* d : deletes) {
      sqlite3_bind_int64(d, 1, id);
      Run(db, d);
    }
    // Detail rows are found by the handheld's number (1000 and up here) but written under the
    // building's new id. An audit without rows of some kind just gets an empty list.
    const long long handheldId = sqlite3_value_int64(a[4]);
    long long weighted = 0, weightSum = 0, points = 0, counted = 0;
    for (size_t i : byAudit[1][handheldId]) {
      const auto& r = answers.rows[i];
      const std::string prompt = reinterpret_cast<const char*>(sqlite3_value_text(r[1]));
      const auto q = questions.find({prompt, sqlite3_value_int(r[3])});
      // An answer to a question the building doesn't have is neither stored nor counted in the
      // average.
      if (q == questions.end()) continue;
      sqlite3_bind_int64(addAnswer, 1, id);
      sqlite3_bind_value(addAnswer, 2, r[1]);
      // The building keeps a yes as -1 and anything else as 0, so audit 0's answers 0, 1, 0, 1, 0
      // are stored as 0, -1, 0, -1, 0.
      sqlite3_bind_int(addAnswer, 3, sqlite3_value_int(r[2]) == 1 ? -1 : 0);
      sqlite3_bind_value(addAnswer, 4, r[3]);
      Run(db, addAnswer);
      points += sqlite3_value_int(r[2]) == 1 ? q->second.first : q->second.second;
      ++counted;
    }
    const auto qw = weights.find({type, "00101"});
    // The answers together make one score for the question prompt, their average as a whole
    // number: 37 points from 5 answers average 7.4 and score 7. With no points, or no weight for
    // this room type, no score row is written and the prompt stays out of the audit's score.
    if (counted && points > 0 && qw != weights.end()) {
      const auto s = static_cast<long long>(runtime::RoundHalfEven(static_cast<double>(points) / counted));
      weighted += s * qw->second;
      weightSum += qw->second;
      sqlite3_bind_int64(addScore, 1, id);
      sqlite3_bind_text(addScore, 2, "00101", -1, SQLITE_STATIC);
      sqlite3_bind_int64(addScore, 3, s);
      Run(db, addScore);
    }
    for (size_t i : byAudit[3][handheldId]) {
      sqlite3_bind_int64(addPara, 1, id);
      sqlite3_bind_value(addPara, 2, paragraphs.rows[i][1]);
      sqlite3_bind_value(addPara, 3, paragraphs.rows[i][2]);
      Run(db, addPara);
    }
    for (size_t i : byAudit[2][handheldId]) {
      // A prompt's comment only where the prompt's first score failed.
      const auto* commentPrompt = reinterpret_cast<const char*>(sqlite3_value_text(comments.rows[i][1]));
      // If a prompt was scored more than once, the first row in file order decides; if it has no
      // score at all, the comment is dropped.
      const sqlite3_value* firstScore = nullptr;
      for (size_t j : byAudit[0][handheldId]) {
        if (std::string_view(reinterpret_cast<const char*>(sqlite3_value_text(scores.rows[j][1]))) == commentPrompt) {
          firstScore = scores.rows[j][2];
          break;
        }
      }
      // A score equal to the acceptable one still counts as failed. With an acceptable score of 7,
      // audit 0 (scores 1, 2, 3) keeps its three comments and audit 7 (8, 9, 10) keeps none. The
      // cast is needed because SQLite's value readers take a non-const pointer.
      if (!firstScore || !(sqlite3_value_double(const_cast<sqlite3_value*>(firstScore)) <= acceptable)) continue;
      sqlite3_bind_int64(addComment, 1, id);
      for (int c = 1; c <= 3; ++c) sqlite3_bind_value(addComment, c + 1, comments.rows[i][c]);
      Run(db, addComment);
    }
    for (size_t i : byAudit[4][handheldId]) {
      sqlite3_bind_int64(addRead, 1, id);
      sqlite3_bind_value(addRead, 2, readings.rows[i][1]);
      sqlite3_bind_value(addRead, 3, readings.rows[i][2]);
      Run(db, addRead);
    }
    for (size_t i : byAudit[0][handheldId]) {
      const auto& r = scores.rows[i];
      sqlite3_bind_int64(addScore, 1, id);
      sqlite3_bind_value(addScore, 2, r[1]);
      sqlite3_bind_value(addScore, 3, r[2]);
      Run(db, addScore);
      // The score row is already stored at this point; a missing weight only keeps it out of the
      // audit's score.
      const auto w = weights.find({type, reinterpret_cast<const char*>(sqlite3_value_text(r[1]))});
      if (w == weights.end()) continue;
      weighted += sqlite3_value_int64(r[2]) * w->second;
      weightSum += w->second;
    }
    // The weighted average is rounded to two places before it becomes a percentage of the ceiling,
    // and the percentage is rounded again. The order shows in the result: 113 over a weight of 14
    // is 8.0714, rounded 8.07, which gives 80.7, where a single rounding at the end would give
    // 80.71. An audit with nothing weighted scores 0.
    const double score =
        weightSum > 0 && weighted > 0
            ? runtime::RoundDecimals(
                  runtime::RoundDecimals(static_cast<double>(weighted) / static_cast<double>(weightSum), 2) / kCeiling *
                      100.0,
                  2)
            : static_cast<double>(weighted);
    // At most 254 characters and one closing blank, 255 together. An empty comment is stored as a
    // single blank.
    const QString comment =
        runtime::TrimBlanks(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(a[5])))).left(254) +
        QLatin1Char(' ');
    sqlite3_bind_int64(addAudit, 1, id);
    sqlite3_bind_text(addAudit, 2, roomNumber.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(addAudit, 3, time.c_str(), -1, SQLITE_TRANSIENT);
    // The start time serves as the end time too: TIME_END is not among the columns read, and
    // FillHandheld writes both alike.
    sqlite3_bind_text(addAudit, 4, time.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_value(addAudit, 5, a[3]);
    sqlite3_bind_double(addAudit, 6, score);
    BindText(addAudit, 7, comment);
    Run(db, addAudit);
    ++saved;
  }
  {
    // The activity row, at the program's clock.
    const QTime now = ui::Now().time();
    // Twelve-hour time with an unpadded hour and a two-digit minute: 13:05 gives "1:05 pm" and
    // 0:05 gives "12:05 am".
    const QString when = QStringLiteral("%1:%2 %3")
                             .arg(now.hour() % 12 == 0 ? 12 : now.hour() % 12)
                             .arg(now.minute(), 2, 10, QLatin1Char('0'))
                             .arg(now.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm"));
    sqlite3_stmt* activity = Prepare(db,
                                     "INSERT INTO \"Activity_Palm\" (Counter,PalmUserID,Date,Time,ActionTaken) "
                                     "VALUES ('0000001','BENCH',?,?,?)");
    BindText(activity, 1, ui::Today().toString(QStringLiteral("yyyy-MM-dd")));
    BindText(activity, 2, when);
    BindText(activity, 3, QStringLiteral("Retrieved %1 %2").arg(saved).arg(saved == 1 ? "audit" : "audits"));
    Run(db, activity);
    sqlite3_finalize(activity);
  }
  // Until this point nothing is kept: closing the connection with the transaction open would roll
  // the whole merge back.
  Exec(db, "COMMIT");
  for (sqlite3_stmt* st : deletes) sqlite3_finalize(st);
  for (sqlite3_stmt* st : {exists, room, addScore, addAnswer, addComment, addPara, addRead, addAudit})
    sqlite3_finalize(st);
  sqlite3_close(db);
  return saved;
}

long long AuditCount() { return bench::QueryNumber(Folder() + kDatabase, "SELECT count(*) FROM \"Audit Main\""); }

// ---- The retrieve's own run.

mainwindow::Audit_Main* g_form = nullptr;

// Both benchmarks call this, and g_form marks the work as done, so the handheld tables are filled
// once and not again between runs. A run that took rows out of them would make the next one miss
// the expected count.
void SetUpProgram() {
  if (g_form) return;
  bench::InstallInteraction(ui::Answer::Yes);
  FillHandheld();
  g_form = new mainwindow::Audit_Main();
  bench::OpenAsCurrentBuilding(Folder(), kCurrent);
}

// What each side left in the large building: every table's rows and values.
bench::SameOutcome<std::string>& Outcomes() {
  // Shared by the two benchmarks, which hand in their tables through Ours and Plain, and by main,
  // whose callback asks for the comparison.
  static bench::SameOutcome<std::string> outcomes("the merged building, retrieve / plain",
                                                  [](const std::string& tables) { return tables; });
  return outcomes;
}
std::string Merged() { return bench::DescribeTables(bench::TablesRead(Folder() + kDatabase)); }

void Retrieve_Merge(benchmark::State& state) {
  SetUpProgram();
  for (auto _ : state) {
    long long before = 0;
    {
      // The inner block ends the untimed part before the retrieve starts. The current building is
      // opened again last, so that the timed call finds it open and its own closing and reopening
      // are measured.
      bench::Untimed untimed(state);
      database::CloseBuildingDatabase();
      RestoreBuilding();
      before = AuditCount();
      database::OpenBuildingDatabase();
      // The same text that PlainMerge writes as PalmUserID in the activity row; a different one
      // here could make the two sides' tables differ.
      program::FormMessage2 = QStringLiteral("BENCH");
    }

    const std::int32_t saved = handheld::RetrievePalmAudits();

    // This guard lives to the end of the loop body, so the checks and the full read of the tables
    // stay out of the measured time.
    bench::Untimed untimed(state);
    bench::RequireSame(saved == kAudits, "the retrieve saved " + std::to_string(saved) + " audits of " +
                                               std::to_string(kAudits));
    // The returned count alone could be right while rows are missing, so the rows in the building
    // are counted too.
    bench::RequireSame(AuditCount() == before + kAudits, "the retrieve left audits out of the building");
    state.counters["saved"] = saved;
    Outcomes().Ours(Merged());
  }
}

void Retrieve_Plain(benchmark::State& state) {
  SetUpProgram();
  for (auto _ : state) {
    {
      bench::Untimed untimed(state);
      database::CloseBuildingDatabase();
      RestoreBuilding();
      database::OpenBuildingDatabase();
    }

    // PlainMerge opens its own connection to the large building and leaves the current one open,
    // so this side's time has no closing and reopening in it.
    const long long saved = PlainMerge();

    bench::Untimed untimed(state);
    bench::RequireSame(saved == kAudits, "the plain merge saved " + std::to_string(saved) + " audits of " +
                                               std::to_string(kAudits));
    state.counters["saved"] = static_cast<double>(saved);
    Outcomes().Plain(Merged());
  }
}

// The number of iterations is set here instead of being left to the library, since each one also
// brings an untimed restore and a full read of the tables. Real time matches the clock that main
// names for the ratio.
BENCHMARK(Retrieve_Merge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::IterationCount(3));
BENCHMARK(Retrieve_Plain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::IterationCount(3));

}  // namespace

// The benchmarks are named here as strings, so renaming either function means changing its name
// here as well.
int main(int argc, char** argv) {
  return bench::RunBenchmarks(argc, argv, bench::Application::Widgets,
                              {{"merge/plain", "Retrieve_Merge", "Retrieve_Plain", 2.0, bench::Clock::Real,
                                [] { return Outcomes().Compared(); }}});
}
