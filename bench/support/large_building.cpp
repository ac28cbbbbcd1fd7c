/*
 * Fills a template database with generated rows that are pure functions of the shape and of row
 * numbers; no random source is used, so the same shape gives the same rows. WriteLargeBuilding
 * checks the shape, has the template written, then runs the catalogue, room and audit fillers in
 * one transaction, each through Inserter objects that skip what the layout lacks. The catalogue
 * and the audits never read each other's rows: they agree because both derive codes, prompt runs
 * and weights from the same small helpers. CachedLargeBuilding wraps this with a file name built
 * from the shape and a marker file.
 */
#include "large_building.h"

#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "database/schema.h"
#include "lib/template_builder.h"
#include "platform/dao/dao.h"

namespace bench {

namespace {

using Shape = LargeBuildingShape;

// These three codes lie above the score prompts, which run from 00001 to 00040, so the Prompts
// table gets no duplicate code.
constexpr const char* kQuestionPrompt = "00101";
constexpr const char* kReadingPrompt = "00201";
constexpr const char* kParagraphPrompt = "00301";

// The handle may be null when SQLite could not even allocate a connection, hence the test before
// asking for its message.
[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
  throw std::runtime_error("large building: " + what + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

void Exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    // The text is copied before the message is freed, because SQLite allocated it and the
    // exception outlives it.
    const std::string text = message ? message : "";
    sqlite3_free(message);
    throw std::runtime_error(std::string("large building: ") + sql + ": " + text);
  }
}

// One prepared INSERT into a table, naming the fields the generator knows. A
// field the file's table lacks (the older layout) is left out of the statement
// and values given for it are dropped, so one piece of code fills both layouts.
class Inserter {
 public:
  // Reads the table's real columns first, then builds the statement from the fields found there.
  // Callers address a field by its position in the given list, so that order must match the
  // numbers used in the Int, Real and Text calls. The table name is kept as a bare pointer and
  // must outlive the object.
  Inserter(sqlite3* db, const char* table, std::initializer_list<const char*> fields) : db_(db), table_(table) {
    std::vector<std::string> present;
    {
      sqlite3_stmt* info = nullptr;
      const std::string sql = "PRAGMA table_info(" + Quote(table) + ")";
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &info, nullptr) != SQLITE_OK) Fail(db, sql);
      // Column 1 of table_info is the column's name; a table that does not exist gives no rows
      // rather than an error.
      while (sqlite3_step(info) == SQLITE_ROW)
        present.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(info, 1)));
      sqlite3_finalize(info);
    }
    if (present.empty()) return;  // the layout has no such table: nothing is written
    std::string columns, params;
    int next = 0;
    // Slots hold SQLite parameter numbers, which start at 1, so 0 is free to mean absent. For
    // fields A, B, C and a table without B the slots become 1, 0, 2 and the statement has two
    // parameters.
    for (const char* f : fields) {
      int slot = 0;
      for (const std::string& p : present)
        if (sqlite3_stricmp(p.c_str(), f) == 0) slot = ++next;
      slots_.push_back(slot);
      if (!slot) continue;
      if (!columns.empty()) {
        columns += ", ";
        params += ", ";
      }
      columns += Quote(f);
      params += "?";
    }
    const std::string sql = "INSERT INTO " + Quote(table) + " (" + columns + ") VALUES (" + params + ")";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st_, nullptr) != SQLITE_OK) Fail(db, sql);
  }
  // Finalising a null statement does nothing, so this also suits a missing table. The fillers'
  // inserters end with their scope, before the connection is closed, which sqlite3_close requires.
  ~Inserter() { sqlite3_finalize(st_); }
  Inserter(const Inserter&) = delete;
  Inserter& operator=(const Inserter&) = delete;

  Inserter& Int(int field, long long v) {
    if (int s = Slot(field)) sqlite3_bind_int64(st_, s, v);
    return *this;
  }
  Inserter& Real(int field, double v) {
    if (int s = Slot(field)) sqlite3_bind_double(st_, s, v);
    return *this;
  }
  Inserter& Text(int field, const char* v) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so the temporaries passed by the
    // overloads below may die before Insert runs.
    if (int s = Slot(field)) sqlite3_bind_text(st_, s, v, -1, SQLITE_TRANSIENT);
    return *this;
  }
  Inserter& Text(int field, const std::string& v) { return Text(field, v.c_str()); }
  Inserter& Text(int field, const QString& v) { return Text(field, v.toStdString()); }
  void Insert() {
    if (!st_) return;
    if (sqlite3_step(st_) != SQLITE_DONE) Fail(db_, std::string("inserting into ") + table_);
    // A statement must be reset before it can be bound again, and a reset alone keeps the old
    // values. Clearing them makes a field that the next row does not set NULL; without it a room
    // without notes would repeat the notes of an earlier room.
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
  }

 private:
  // Doubles inner quotes and wraps the name, since the tables have names such as "Audits- Score"
  // with blanks and dashes.
  static std::string Quote(const char* name) {
    std::string q = "\"";
    for (const char* c = name; *c; ++c) q += *c == '"' ? std::string("\"\"") : std::string(1, *c);
    return q + "\"";
  }
  // Gives 0 for an absent table or field, which makes the binding calls above do nothing.
  int Slot(int field) const { return st_ && field < static_cast<int>(slots_.size()) ? slots_[field] : 0; }

  sqlite3* db_;
  const char* table_;
  sqlite3_stmt* st_ = nullptr;
  std::vector<int> slots_;
};

// The parameters are long long so that an int argument is widened to match %lld. A pattern with
// one placeholder ignores b, and a result over 63 characters would be cut short.
std::string Format(const char* pattern, long long a, long long b = 0) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, pattern, a, b);
  return buffer;
}

// Audits take the schemes in turn by id: audit 1 gets scheme 1, whose code is SCH2, and audit 3
// gets scheme 0, SCH1.
int Scheme(long long auditId) { return static_cast<int>(auditId % Shape::Schemes); }
std::string SchemeCode(int scheme) { return Format("SCH%lld", scheme + 1); }
std::string RoomTypeCode(int type) { return Format("TYPE%lld", type); }
// The prompt is padded to two digits and m is a single digit, so codes stay distinct: prompt 7
// with m 3 gives C073.
std::string CommentCode(int prompt, int m) { return Format("C%02lld%lld", prompt, m); }
std::string AuditorCode(int n) { return Format("AUD%02lld", n + 1); }
std::string SortValue(int n) { return Format("V%lld", n + 1); }

// Where the run of a scheme's score prompts for a room type starts.
int PromptOffset(int scheme, int roomType) { return (scheme * 7 + roomType * 3) % Shape::ScorePrompts; }

// A score of 1 to 10, spread over audits and prompts.
int ScoreValue(long long auditId, int n) { return 1 + static_cast<int>((auditId * 7 + n * 13 + auditId / 11) % 10); }
// Weights go 1, 2, 3, 1 and so on by position in the run, not by prompt number. The Scheme Prompts
// rows and the audit totals must both pass the same n, or the stored scores would not follow from
// the stored weights.
int Weight(int n) { return 1 + n % 3; }

// "hh:mm am" from minutes after midnight.
std::string ClockText(int minutes) {
  const int h = (minutes / 60) % 24, m = minutes % 60;
  const int h12 = h % 12 == 0 ? 12 : h % 12;
  return Format("%02lld:%02lld", h12, m) + (h < 12 ? " am" : " pm");
}

// The prompt (counted among the audit's score prompts) that its c-th comment
// falls on: in the current structure the first prompt takes two comments.
int CommentedPrompt(int c, bool older) { return older ? c : (c < 2 ? 0 : c - 1); }

// Writes the lookup rows that the room and audit fillers refer to by recomputed codes. Rows that
// depend on the shape are those of Scheme Prompts, whose run length is scoresPerAudit.
void FillCatalogue(sqlite3* db, const Shape& shape) {
  Exec(db, "UPDATE \"Building Info\" SET \"Building Number\" = 'LARGE', \"Building Name\" = 'LARGE BUILDING',"
           " \"Customer Name\" = 'BENCHMARK'");

  {
    Inserter in(db, "Room Types", {"Room Type", "Description"});
    for (int t = 0; t < Shape::RoomTypes; ++t) in.Text(0, RoomTypeCode(t)).Text(1, Format("ROOM TYPE %lld", t)).Insert();
  }
  for (int n = 1; n <= 4; ++n) {
    // Declared before the inserter, which keeps a pointer into this string for its error text.
    const std::string table = database::schema::SortFieldTable(n).toStdString();
    Inserter in(db, table.c_str(), {"Sort Field", "Description"});
    for (int v = 0; v < Shape::SortFieldValues; ++v)
      in.Text(0, SortValue(v)).Text(1, Format("VALUE %lld OF FIELD %lld", v + 1, n)).Insert();
  }
  {
    Inserter in(db, "Auditors", {"AuditorID", "Name"});
    for (int a = 0; a < Shape::Auditors; ++a) in.Text(0, AuditorCode(a)).Text(1, Format("AUDITOR %02lld", a + 1)).Insert();
  }
  {
    Inserter in(db, "Prompts", {"Prompt", "Description", "Type", "Help"});
    for (int p = 0; p < Shape::ScorePrompts; ++p)
      in.Text(0, LargeScorePrompt(p)).Text(1, Format("SCORE PROMPT %lld", p + 1)).Text(2, "S").Insert();
    in.Text(0, kQuestionPrompt).Text(1, "SUPPLIES").Text(2, "Q").Text(3, "CHECK EVERY DISPENSER").Insert();
    in.Text(0, kReadingPrompt).Text(1, "ROOM TEMPERATURE").Text(2, "R").Insert();
    in.Text(0, kParagraphPrompt).Text(1, "GENERAL REMARKS").Text(2, "P").Insert();
  }
  {
    Inserter in(db, "Prompt Questions",
                {"Prompt", "Sequence Number", "Status", "Question", "Preferred Answer", "Score_YES", "Score_NO", "Weight"});
    for (int q = 1; q <= Shape::QuestionsPerAudit; ++q)
      in.Text(0, kQuestionPrompt).Int(1, q).Int(2, -1).Text(3, Format("QUESTION %lld?", q)).Int(4, -1)
          .Int(5, 10).Int(6, 0).Int(7, 10).Insert();
  }
  {
    Inserter in(db, "Prompt Readings", {"Prompt", "Lowest Range", "Target Reading", "Highest Range"});
    in.Text(0, kReadingPrompt).Real(1, 18).Real(2, 21).Real(3, 24).Insert();
  }
  {
    Inserter in(db, "Prompt Paragraphs", {"Prompt", "Paragraph Header"});
    in.Text(0, kParagraphPrompt).Text(1, "REMARKS").Insert();
  }
  {
    Inserter in(db, "Scheme Names",
                {"Scheme Number", "Description", "Score0", "Score1", "Score2", "Score3", "Score4", "Score5", "Score6",
                 "Score7", "Score8", "Score9", "Show510Prompts", "Score Text 0", "Score Text 1", "Score Text 2",
                 "Score Text 3", "Score Text 4", "Score Text 5", "Score Text 6", "Score Text 7", "Score Text 8",
                 "Score Text 9"});
    for (int s = 0; s < Shape::Schemes; ++s) {
      in.Text(0, SchemeCode(s)).Text(1, Format("SCHEME %lld", s + 1));
      // Fields 2 to 11 are Score0 to Score9 and 13 to 22 their texts, with Show510Prompts between
      // them at 12. Score0 thus holds 1 and Score9 holds 10, the range that ScoreValue produces.
      for (int k = 0; k < 10; ++k) in.Int(2 + k, k + 1).Text(13 + k, Format("Score %lld", k + 1));
      in.Int(12, 10).Insert();
    }
  }
  {
    Inserter in(db, "Scheme Prompts", {"Scheme Number", "Room Type", "Prompt", "Weight"});
    for (int s = 0; s < Shape::Schemes; ++s)
      for (int t = 0; t < Shape::RoomTypes; ++t) {
        // The run takes consecutive prompts and wraps after the last one. At most ScorePrompts of
        // them are taken, so no prompt comes twice for one scheme and room type.
        for (int n = 0; n < shape.scoresPerAudit; ++n)
          in.Text(0, SchemeCode(s)).Text(1, RoomTypeCode(t))
              .Text(2, LargeScorePrompt((PromptOffset(s, t) + n) % Shape::ScorePrompts)).Int(3, Weight(n)).Insert();
        for (const char* p : {kQuestionPrompt, kReadingPrompt, kParagraphPrompt})
          in.Text(0, SchemeCode(s)).Text(1, RoomTypeCode(t)).Text(2, p).Int(3, 1).Insert();
      }
  }
  {
    // The three tables are filled side by side so that each comment code gets its text, its prompt
    // link and its category in one pass.
    Inserter comments(db, "Comments", {"Comment Code", "DC Description", "PC Description"});
    Inserter links(db, "Comments- Prompts", {"Comment Code", "Prompt"});
    Inserter categories(db, "Comments- Category", {"Category", "Comment Code"});
    for (int p = 0; p < Shape::ScorePrompts; ++p)
      for (int m = 0; m < Shape::CommentsPerPrompt; ++m) {
        const std::string code = CommentCode(p, m);
        comments.Text(0, code).Text(1, Format("FAULT %lld-%lld", p + 1, m + 1))
            .Text(2, Format("FAULT %lld ON SCORE PROMPT %lld", m + 1, p + 1)).Insert();
        links.Text(0, code).Text(1, LargeScorePrompt(p)).Insert();
        categories.Text(0, "PRMPT").Text(1, code).Insert();
      }
  }
}

void FillRooms(sqlite3* db, const Shape& shape) {
  Inserter in(db, "Room Info", {"Room Number", "Room Name", "Room Type", "Sort Field 1", "Sort Field 2",
                                "Sort Field 3", "Sort Field 4", "Notes"});
  for (int r = 0; r < shape.rooms; ++r) {
    in.Text(0, LargeRoomNumber(r)).Text(1, Format("ROOM %05lld", r + 1)).Text(2, RoomTypeCode(r % Shape::RoomTypes));
    // Each sort field stays NULL in one room of seven, a different one for each field. The divisor
    // makes the fields change at different rates: for r = 21 and n = 1, 21 / 2 = 10 and 10 % 8 =
    // 2, giving V3.
    for (int n = 0; n < 4; ++n)
      if ((r + n) % 7 != 0) in.Text(3 + n, SortValue((r / (n + 1)) % Shape::SortFieldValues));
    if (r % 10 == 0) in.Text(7, Format("NOTES OF ROOM %lld", r + 1));
    in.Insert();
  }
}

// Writes each audit with its child rows, recomputing room, scheme and prompts from the id alone.
// The older flag only moves the prompt comments; absent tables and fields are dealt with by the
// inserters.
void FillAudits(sqlite3* db, const Shape& shape, bool older) {
  Inserter audits(db, "Audit Main", {"Audit_ID", "Room Number", "Date", "Time", "Scheme Number", "AuditorID", "Score",
                                     "Comment", "Time_End", "PalmUserID", "PalmRoomNum"});
  Inserter scores(db, "Audits- Score", {"Audit_ID", "Prompt", "Score"});
  Inserter comments(db, "Audits- Prompt Comment", {"Audit_ID", "Prompt", "Prompt Comment", "Category"});
  Inserter answers(db, "Audits- Answer", {"Audit_ID", "Prompt", "Sequence", "Answer"});
  Inserter readings(db, "Audits- Reading", {"Audit_ID", "Prompt", "Reading"});
  Inserter paragraphs(db, "Audits- Paragraph", {"Audit_ID", "Prompt", "Paragraph"});

  const QDate firstMonday(2020, 1, 6);
  // Codes are made once and looked up by index, since the inner loops would otherwise format the
  // same strings for millions of rows.
  std::vector<std::string> promptCodes;
  for (int p = 0; p < Shape::ScorePrompts; ++p) promptCodes.push_back(LargeScorePrompt(p).toStdString());
  std::vector<std::string> roomCodes;
  for (int r = 0; r < shape.rooms; ++r) roomCodes.push_back(LargeRoomNumber(r).toStdString());

  for (long long id = 1; id <= shape.audits(); ++id) {
    // Ids go through all rooms once before the next round begins. With 5,000 rooms, audit 12003 is
    // for room 2002 in round 2.
    const int room = LargeAuditRoom(shape, id);
    const int round = static_cast<int>((id - 1) / shape.rooms);
    // Starts lie between 420 and 1019 minutes, 07:00 am to 04:59 pm, so the end twenty minutes
    // later is still on the same day.
    const int start = 7 * 60 + static_cast<int>((id * 17) % 600);

    double weighted = 0;
    int weights = 0;
    // The scores come before the audit's own row because its total is summed up here.
    for (int n = 0; n < shape.scoresPerAudit; ++n) {
      const int value = ScoreValue(id, n);
      weighted += value * Weight(n);
      weights += Weight(n);
      scores.Int(0, id).Text(1, promptCodes[LargeAuditScorePrompt(shape, id, n)]).Int(2, value).Insert();
    }
    // The weighted average as a percentage of the ceiling of 10, to one decimal.
    const double score = weights ? static_cast<int>(weighted / weights * 100 + 0.5) / 10.0 : 0.0;

    // Audits of one room lie a week or more apart, so room, date and time stay unique.
    const QDate date = firstMonday.addDays(round * 7 + room % 5);
    audits.Int(0, id).Text(1, roomCodes[room]).Text(2, date.toString(Qt::ISODate)).Text(3, ClockText(start))
        .Text(4, SchemeCode(Scheme(id))).Text(5, AuditorCode(static_cast<int>(id % Shape::Auditors)))
        .Real(6, score).Text(8, ClockText(start + 20)).Text(9, Format("HANDHELD%lld", 1 + id % 4));
    // Bound for every fourth audit only; the others keep the NULL left by the previous Insert.
    if (id % 4 == 0) audits.Text(7, Format("REMARK ON AUDIT %lld", id));
    audits.Insert();

    for (int c = 0; c < shape.commentsPerAudit; ++c) {
      // Going through the same function as the score rows puts the comment on a prompt that this
      // audit has scored.
      const int prompt = LargeAuditScorePrompt(shape, id, CommentedPrompt(c, older));
      comments.Int(0, id).Text(1, promptCodes[prompt])
          .Text(2, CommentCode(prompt, static_cast<int>((id + c) % Shape::CommentsPerPrompt))).Text(3, "PRMPT").Insert();
    }
    // Over three questions the remainder is 0 exactly once, so each audit has two answers of -1,
    // the preferred value in the catalogue, and one of 0.
    for (int q = 1; q <= Shape::QuestionsPerAudit; ++q)
      answers.Int(0, id).Text(1, kQuestionPrompt).Int(2, q).Int(3, (id + q) % 3 ? -1 : 0).Insert();
    // Readings run from 18.0 to 24.9, so those above 24 fall outside the highest range set in the
    // catalogue.
    readings.Int(0, id).Text(1, kReadingPrompt).Real(2, 18 + (id % 70) / 10.0).Insert();
    if (id % shape.paragraphEvery == 0)
      paragraphs.Int(0, id).Text(1, kParagraphPrompt).Text(2, Format("PARAGRAPH OF AUDIT %lld, LINE %lld", id, 1)).Insert();
  }
}

}  // namespace

// The default shape gives r5000-a20-s20-c3-p5. A new member that changes the rows must be added
// here too, or different shapes would share one cached file.
QString LargeBuildingShape::Key() const {
  return QStringLiteral("r%1-a%2-s%3-c%4-p%5").arg(rooms).arg(auditsPerRoom).arg(scoresPerAudit).arg(commentsPerAudit)
      .arg(paragraphEvery);
}

void LargeBuildingShape::Check() const {
  // The upper limit keeps room numbers at five digits.
  if (rooms < 1 || rooms > 99999) throw std::invalid_argument("large building: rooms must be 1 to 99999");
  if (auditsPerRoom < 1 || auditsPerRoom > 1000) throw std::invalid_argument("large building: audits per room must be 1 to 1000");
  if (scoresPerAudit < 1 || scoresPerAudit > ScorePrompts)
    throw std::invalid_argument("large building: scores per audit must be 1 to the number of score prompts");
  // Staying within CommentsPerPrompt keeps the comment numbers within one audit distinct. The
  // limit by scores keeps every comment on a scored prompt.
  if (commentsPerAudit < 0 || commentsPerAudit > scoresPerAudit || commentsPerAudit > CommentsPerPrompt)
    throw std::invalid_argument("large building: comments per audit must be 0 to the scores per audit");
  // FillAudits takes a remainder by this value, so zero must not get through.
  if (paragraphEvery < 1) throw std::invalid_argument("large building: paragraphEvery must be at least 1");
  if (audits() > 2147483647LL) throw std::invalid_argument("large building: audit ids must fit a Long");
}

QString LargeRoomNumber(int room) { return QStringLiteral("%1").arg(room + 1, 5, 10, QLatin1Char('0')); }

QString LargeScorePrompt(int prompt) { return QStringLiteral("%1").arg(prompt + 1, 5, 10, QLatin1Char('0')); }

// Audit ids count from 1 and rooms from 0, hence the subtraction: id 1 is room 0, and id rooms + 1
// is room 0 again.
int LargeAuditRoom(const LargeBuildingShape& shape, long long auditId) {
  return static_cast<int>((auditId - 1) % shape.rooms);
}

// Repeats the catalogue's calculation for the audit's scheme and room type, with n below
// scoresPerAudit naming a prompt of that run. Audit 1 has scheme 1 and type 0, so its prompts
// start at index 7.
int LargeAuditScorePrompt(const LargeBuildingShape& shape, long long auditId, int n) {
  const int type = LargeAuditRoom(shape, auditId) % Shape::RoomTypes;
  return (PromptOffset(Scheme(auditId), type) + n) % Shape::ScorePrompts;
}

void WriteLargeBuilding(const QString& path, const LargeBuildingShape& shape, LargeBuildingLayout layout,
                        const QString& olderVersion) {
  // Checked before anything is written, so a bad shape leaves no file.
  shape.Check();
  const bool older = layout == LargeBuildingLayout::Older;
  // The template makes every table and its definitions through the layer.
  if (older)
    tools::WriteOlderTemplate(path, olderVersion);
  else
    tools::WriteTemplate(path);

  sqlite3* db = nullptr;
  try {
    // Opened without the create flag, because the file must already be there with its tables.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      Fail(db, "opening " + path.toStdString());
    // Nothing here needs to survive a crash: a failure deletes the file.
    Exec(db, "PRAGMA synchronous = OFF");
    Exec(db, "PRAGMA journal_mode = MEMORY");
    // A negative size counts in KiB, so this is a cache of 256 MiB.
    Exec(db, "PRAGMA cache_size = -262144");
    Exec(db, "BEGIN");
    FillCatalogue(db, shape);
    FillRooms(db, shape);
    FillAudits(db, shape, older);
    Exec(db, "COMMIT");
    // SQLite does not change the journal mode inside a transaction, so this has to follow the
    // COMMIT.
    Exec(db, "PRAGMA journal_mode = DELETE");
    // When closing fails the handle stays set, so the handler still releases it; after success it
    // is cleared to prevent a second close.
    if (sqlite3_close(db) != SQLITE_OK) Fail(db, "closing " + path.toStdString());
    db = nullptr;
  } catch (...) {
    // The connection goes first, which also rolls back an open transaction, and only then the
    // file. This variant of close does not refuse over unfinished statements.
    if (db) sqlite3_close_v2(db);
    // A failure to delete is swallowed so that the rethrow below passes on the original error.
    try {
      dao::DeleteDatabaseFile(path);
    } catch (...) {
    }
    throw;
  }
}

QString LargeBuildingCacheFolder() {
  const QByteArray fromEnv = qgetenv("ZNT_BENCH_CACHE");
  const QString folder = fromEnv.isEmpty() ? QDir::temp().filePath(QStringLiteral("znt-bench")) : QString::fromLocal8Bit(fromEnv);
  // cleanPath drops a closing slash, so exactly one is put back and callers can append a name
  // directly.
  return QDir::cleanPath(folder) + QLatin1Char('/');
}

QString CachedLargeBuilding(const LargeBuildingShape& shape, LargeBuildingLayout layout) {
  const QString folder = LargeBuildingCacheFolder();
  if (!QDir().mkpath(folder)) throw std::runtime_error("large building: cannot make the folder " + folder.toStdString());
  const QString path = folder + QStringLiteral("large-building-d%1-v%2-%3-%4.mdb")
                                    .arg(QString::fromUtf8(LargeBuildingDataVersion),
                                         QString::fromUtf8(database::schema::StructureVersion),
                                         layout == LargeBuildingLayout::Older ? QStringLiteral("older")
                                                                              : QStringLiteral("current"),
                                         shape.Key());
  // The marker is written last: a file without it was left half-made.
  const QString done = path + QStringLiteral(".done");
  if (QFileInfo::exists(path) && QFileInfo::exists(done)) return path;
  // The old marker goes before the new file is begun; otherwise an interrupted run could leave it
  // beside a half-made file, which would then be taken as complete.
  QFile::remove(done);
  // WriteLargeBuilding refuses an existing file, so the remains have to be removed.
  if (QFileInfo::exists(path)) dao::DeleteDatabaseFile(path);
  WriteLargeBuilding(path, shape, layout);
  QFile marker(done);
  if (!marker.open(QIODevice::WriteOnly)) throw std::runtime_error("large building: cannot write " + done.toStdString());
  // Only the marker's existence is tested above; its content is not read back here.
  marker.write(shape.Key().toUtf8());
  return path;
}

}  // namespace bench
