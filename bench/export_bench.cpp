// The corrective-action export's walk on the large building against plain
// SQLite: the start date in the middle of the building's dates, passing prompts
// off, the acceptable score 5. Both sides write into a sheet that keeps no
// cell, only a count and a checksum of what it was given, and must give the
// same ones.
//
// The layer side is the export's own row writer: "Audit Main" walked by room
// through a table cursor; for each room with a listed audit one query through
// the layer reads the room's audits and one more the score rows and prompt
// comments of the listed ones and the previous audit's score rows; rooms,
// prompts and comments are sought through cursors. The plain side makes the same walk with prepared statements
// (Export_Plain), and once more reading each listed audit's rows by statements
// of their own (Export_PlainPerAudit), the quicker of the two for plain SQLite.
// Prompt descriptions and comment texts are kept per code on every side, and a
// room's previous audit is found once per room. At the end the program prints
// the ratios of the times.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>
#include <QHash>
#include <QString>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "graphs/corrective_action.h"
#include "graphs/xlsx_sheet.h"
#include "platform/dao/dao.h"
#include "platform/runtime/numbers.h"
#include "platform/ui/ui.h"
#include "support/large_building.h"
#include "support/plain_sqlite.h"
#include "support/quiet_interaction.h"
#include "support/runner/ratio_reporter.h"

namespace {

using bench::BindText;

constexpr const char* kStartDate = "2020-03-16";
constexpr double kAcceptable = 5;

const bench::LargeBuildingShape& Shape() { return bench::ShapeFromEnvironment(); }

const QString& BuildingPath() {
  static const QString path = bench::CachedLargeBuilding(Shape());
  return path;
}

// A sheet that keeps nothing but the number of texts and formats it was given
// and a checksum of them.
class CountingSheet : public graphs::Sheet {
 public:
  void SetName(const QString&) override {}
  void SetText(int row, int column, const QString& text) override {
    ++texts;
    sum = sum * 1099511628211ULL + (static_cast<unsigned long long>(row) << 8) + static_cast<unsigned>(column) +
          qHash(text);
  }
  // Numbers and dates count as texts of their value and format.
  void SetNumber(int row, int column, double value, const QString& numberFormat) override {
    SetText(row, column, QString::number(value, 'g', 17) + numberFormat);
  }
  void SetDate(int row, int column, const QDate& date, const QString& numberFormat) override {
    SetText(row, column, date.toString(Qt::ISODate) + numberFormat);
  }
  void AddFormat(int row, int column, unsigned formats) override {
    ++formatsSet;
    sum = sum * 1099511628211ULL + (static_cast<unsigned long long>(row) << 16) + (column << 8) + formats;
  }
  void SetRowSize8(int row) override { sum = sum * 31 + static_cast<unsigned>(row); }
  void AutoFitColumns() override {}
  void SetLandscape() override {}
  void SetPrintGridlines() override {}
  bool Save() override { return true; }

  long long texts = 0;
  long long formatsSet = 0;
  unsigned long long sum = 0;
};

struct Outcome {
  long long texts = 0;
  unsigned long long sum = 0;
  int lastRow = 0;
  bool operator==(const Outcome&) const = default;
};

// ---- The layer: the export's row writer over table cursors.

struct LayerCursors {
  std::shared_ptr<dao::Database> db;
  std::unique_ptr<dao::Recordset> auditMain, roomInfo, prompts, comments;
};

LayerCursors& Cursors() {
  static LayerCursors c;
  if (!c.db) {
    ui::SetInteraction(std::make_unique<bench::QuietInteraction>());
    c.db = dao::OpenDatabase(BuildingPath());
    c.auditMain = c.db->OpenTable(QStringLiteral("Audit Main"));
    c.roomInfo = c.db->OpenTable(QStringLiteral("Room Info"));
    c.prompts = c.db->OpenTable(QStringLiteral("Prompts"));
    c.comments = c.db->OpenTable(QStringLiteral("Comments"));
  }
  return c;
}

graphs::CorrectiveActionFilter Filter() {
  graphs::CorrectiveActionFilter f;
  f.StartDate = QString::fromLatin1(kStartDate);
  return f;
}

reports::ExcelExportOptions Options() {
  reports::ExcelExportOptions o;
  o.ShowRoomScore = 1;
  o.ShowPassingPrompts = 0;
  return o;
}

Outcome RunLayer() {
  LayerCursors& c = Cursors();
  const graphs::CorrectiveActionCursors cursors{c.db.get(), c.auditMain.get(), c.roomInfo.get(), c.prompts.get(),
                                                c.comments.get()};
  CountingSheet sheet;
  const auto result = graphs::WriteCorrectiveActionRows(sheet, cursors, Filter(), Options(), {},
                                                        [] { return kAcceptable; });
  return {sheet.texts, sheet.sum, result.lastRow};
}

// ---- Plain SQLite.

QString Text(sqlite3_stmt* st, int i) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
  return text ? QString::fromUtf8(text, sqlite3_column_bytes(st, i)) : QString();
}

// "hh:mm am" as 24-hour "HH:MM".
QString Hours24(const QString& time) {
  if (time.size() < 8) return time;
  int h = time.left(2).toInt();
  const QString half = time.mid(6, 2).toLower();
  if (half == QLatin1String("am") && h == 12) h = 0;
  if (half == QLatin1String("pm") && h < 12) h += 12;
  return QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')) + time.mid(2, 3);
}

struct PlainStatements {
  explicit PlainStatements(bench::PlainDb& db)
      : audits(db.Prepare("SELECT \"Audit_ID\", \"Room Number\", \"Date\", \"Score\", \"Comment\" FROM \"Audit Main\""
                          " ORDER BY \"Room Number\", rowid")),
        scores(db.Prepare("SELECT \"Audit_ID\", \"Prompt\", \"Score\" FROM \"Audits- Score\" WHERE \"Audit_ID\" IN"
                          " (SELECT \"Audit_ID\" FROM \"Audit Main\" WHERE \"Room Number\" = ?)"
                          " ORDER BY \"Audit_ID\", rowid")),
        promptComments(db.Prepare("SELECT \"Audit_ID\", \"Prompt\", \"Prompt Comment\" FROM \"Audits- Prompt Comment\""
                                  " WHERE \"Audit_ID\" IN (SELECT \"Audit_ID\" FROM \"Audit Main\""
                                  " WHERE \"Room Number\" = ?) ORDER BY \"Audit_ID\", rowid")),
        prompt(db.Prepare("SELECT \"Description\" FROM \"Prompts\" WHERE \"Prompt\" = ?")),
        comment(db.Prepare("SELECT \"PC Description\" FROM \"Comments\" WHERE \"Comment Code\" = ?")),
        room(db.Prepare("SELECT \"Room Number\", \"Room Name\" FROM \"Room Info\" WHERE \"Room Number\" = ?")),
        roomAudits(db.Prepare("SELECT \"Audit_ID\", \"Date\", \"Time\" FROM \"Audit Main\" WHERE \"Room Number\" = ?"
                              " ORDER BY rowid")),
        auditScores(db.Prepare("SELECT \"Audit_ID\", \"Prompt\", \"Score\" FROM \"Audits- Score\""
                               " WHERE \"Audit_ID\" = ? ORDER BY rowid")),
        auditComments(db.Prepare("SELECT \"Audit_ID\", \"Prompt\", \"Prompt Comment\" FROM \"Audits- Prompt Comment\""
                                 " WHERE \"Audit_ID\" = ? ORDER BY rowid")) {}
  sqlite3_stmt* audits;
  sqlite3_stmt* scores;
  sqlite3_stmt* promptComments;
  sqlite3_stmt* prompt;
  sqlite3_stmt* comment;
  sqlite3_stmt* room;
  sqlite3_stmt* roomAudits;
  sqlite3_stmt* auditScores;    // one audit's rows, for the walk a statement per audit
  sqlite3_stmt* auditComments;
};

// With `perAudit` the score rows and prompt comments are read by one statement
// per audit instead of one per room.
Outcome RunPlain(const PlainStatements& st, bool perAudit) {
  CountingSheet sheet;
  const QString start = QString::fromLatin1(kStartDate);
  constexpr int score = 3, comment = 4;
  int row = 6;
  long long items = 0, recurring = 0;
  QHash<QString, QString> prompts;
  QHash<QString, std::optional<QString>> comments;
  QString previousRoom;
  bool previousKnown = false;
  QHash<QString, double> previous;
  // The room's score rows and prompt comments by audit.
  struct ScoreRow {
    QString prompt;
    double score;
    bool null;
  };
  QString loadedRoom;
  bool roomLoaded = false;
  QHash<long long, std::vector<ScoreRow>> roomScores;
  QHash<long long, std::vector<std::pair<QString, QString>>> roomComments;
  auto loadAudit = [&](long long id) {
    roomLoaded = false;
    roomScores.clear();
    roomComments.clear();
    sqlite3_bind_int64(st.auditScores, 1, id);
    while (sqlite3_step(st.auditScores) == SQLITE_ROW) {
      const bool null = sqlite3_column_type(st.auditScores, 2) == SQLITE_NULL;
      roomScores[id].push_back({Text(st.auditScores, 1), sqlite3_column_double(st.auditScores, 2), null});
    }
    sqlite3_reset(st.auditScores);
    sqlite3_bind_int64(st.auditComments, 1, id);
    while (sqlite3_step(st.auditComments) == SQLITE_ROW)
      roomComments[id].emplace_back(Text(st.auditComments, 1), Text(st.auditComments, 2));
    sqlite3_reset(st.auditComments);
  };
  auto loadRoom = [&](const QString& room) {
    if (roomLoaded && loadedRoom == room) return;
    roomLoaded = true;
    loadedRoom = room;
    roomScores.clear();
    roomComments.clear();
    BindText(st.scores, 1, room);
    while (sqlite3_step(st.scores) == SQLITE_ROW) {
      const bool null = sqlite3_column_type(st.scores, 2) == SQLITE_NULL;
      roomScores[sqlite3_column_int64(st.scores, 0)].push_back(
          {Text(st.scores, 1), sqlite3_column_double(st.scores, 2), null});
    }
    sqlite3_reset(st.scores);
    BindText(st.promptComments, 1, room);
    while (sqlite3_step(st.promptComments) == SQLITE_ROW)
      roomComments[sqlite3_column_int64(st.promptComments, 0)].emplace_back(Text(st.promptComments, 1),
                                                                           Text(st.promptComments, 2));
    sqlite3_reset(st.promptComments);
  };

  auto description = [&](const QString& code) -> const QString& {
    auto it = prompts.find(code);
    if (it != prompts.end()) return it.value();
    BindText(st.prompt, 1, code);
    QString text;
    if (sqlite3_step(st.prompt) == SQLITE_ROW) text = Text(st.prompt, 0);
    sqlite3_reset(st.prompt);
    return prompts.insert(code, text).value();
  };
  auto commentText = [&](const QString& code) -> const std::optional<QString>& {
    auto it = comments.find(code);
    if (it != comments.end()) return it.value();
    BindText(st.comment, 1, code);
    std::optional<QString> text;
    if (sqlite3_step(st.comment) == SQLITE_ROW) text = Text(st.comment, 0);
    sqlite3_reset(st.comment);
    return comments.insert(code, text).value();
  };
  auto failedBefore = [&](const QString& room, const QString& prompt) {
    if (!previousKnown || previousRoom != room) {
      previousKnown = true;
      previousRoom = room;
      previous.clear();
      QString boundDate = start, boundTime;
      std::optional<long long> found;
      BindText(st.roomAudits, 1, room);
      while (sqlite3_step(st.roomAudits) == SQLITE_ROW) {
        const QString date = Text(st.roomAudits, 1);
        const QString time = Hours24(Text(st.roomAudits, 2));
        if (date < boundDate || (date == boundDate && time < boundTime)) {
          boundDate = date;
          boundTime = time;
          found = sqlite3_column_int64(st.roomAudits, 0);
        }
      }
      sqlite3_reset(st.roomAudits);
      if (found) {
        std::vector<ScoreRow> rows;
        if (perAudit) {
          sqlite3_bind_int64(st.auditScores, 1, *found);
          while (sqlite3_step(st.auditScores) == SQLITE_ROW) {
            rows.push_back({Text(st.auditScores, 1), sqlite3_column_double(st.auditScores, 2),
                            sqlite3_column_type(st.auditScores, 2) == SQLITE_NULL});
          }
          sqlite3_reset(st.auditScores);
        } else {
          loadRoom(room);
          rows = roomScores.value(*found);
        }
        for (const ScoreRow& r : rows) {
          if (!r.null && !previous.contains(r.prompt)) previous.insert(r.prompt, r.score);
        }
      }
    }
    auto it = previous.constFind(prompt);
    return it != previous.constEnd() && it.value() < kAcceptable;
  };

  while (sqlite3_step(st.audits) == SQLITE_ROW) {
    const double auditScore = sqlite3_column_double(st.audits, 3);
    const QString date = Text(st.audits, 2);
    if (auditScore == 0 || date < start) continue;
    const long long id = sqlite3_column_int64(st.audits, 0);
    const QString room = Text(st.audits, 1);
    bool header = false, rows = false;
    auto item = [&] {
      ++row;
      if (!header) {
        BindText(st.room, 1, room);
        QString number, name;
        if (sqlite3_step(st.room) == SQLITE_ROW) {
          number = Text(st.room, 0);
          name = Text(st.room, 1);
        }
        sqlite3_reset(st.room);
        sheet.SetText(row, 1, number);
        sheet.SetText(row, 2, name);
        // The score as a number with two decimals, a "YYYY-MM-DD" date as a date.
        sheet.SetNumber(row, score, runtime::FormatNumber(auditScore, QStringLiteral("0.00")).toDouble(),
                        QStringLiteral("0.00"));
        const QDate day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
        if (date.size() == 10 && day.isValid() && day.year() >= 1900) {
          sheet.SetDate(row, comment, day, QStringLiteral("yyyy-mm-dd"));
        } else {
          sheet.SetText(row, comment, date);
        }
        sheet.SetRowSize8(row);
        header = true;
        ++row;
      }
      rows = true;
      ++items;
    };
    if (perAudit) {
      loadAudit(id);
    } else {
      loadRoom(room);
    }
    const auto scoresIt = roomScores.constFind(id);
    const auto commentsIt = roomComments.constFind(id);
    static const std::vector<ScoreRow> none;
    static const std::vector<std::pair<QString, QString>> noComments;
    for (const ScoreRow& r : scoresIt == roomScores.constEnd() ? none : scoresIt.value()) {
      const double s = r.score;
      if (s <= 0 || s >= kAcceptable) continue;
      const QString& prompt = r.prompt;
      bool written = false;
      for (const auto& [commentPrompt, code] : commentsIt == roomComments.constEnd() ? noComments : commentsIt.value()) {
        if (commentPrompt != prompt) continue;
        const std::optional<QString>& text = commentText(code);
        if (!text) continue;
        const bool marked = failedBefore(room, prompt);
        item();
        written = true;
        QString cell = description(prompt) + QStringLiteral(" - ") + *text;
        if (marked) {
          cell += QStringLiteral(" (failed previous audit)");
          ++recurring;
        }
        sheet.SetText(row, comment, cell);
        sheet.AddFormat(row, comment, graphs::kSize8 | graphs::kItalic | (marked ? graphs::kRed : 0u));
      }
      if (!written) {
        item();
        sheet.SetText(row, comment, description(prompt) + QStringLiteral(" - (NO COMMENTS ASSIGNED)"));
        sheet.AddFormat(row, comment, graphs::kSize8 | graphs::kItalic);
      }
    }
    const QString remark = Text(st.audits, 4);
    if (rows && !remark.isEmpty()) {
      ++row;
      sheet.SetText(row, comment, remark);
      sheet.AddFormat(row, comment, graphs::kSize8 | graphs::kBold);
    }
    if (header) sheet.SetRowSize8(++row);
  }
  sqlite3_reset(st.audits);
  row += 2;
  sheet.SetText(row, comment, QString::number(items) + QStringLiteral(" items in total"));
  sheet.AddFormat(row, comment, graphs::kSize8 | graphs::kBold);
  ++row;
  sheet.SetText(row, comment, QString::number(recurring) + QStringLiteral(" recurring"));
  sheet.AddFormat(row, comment, graphs::kSize8 | graphs::kBold | graphs::kRed);
  return {sheet.texts, sheet.sum, row};
}

void Export_Layer(benchmark::State& state) {
  long long texts = 0;
  for (auto _ : state) texts += RunLayer().texts;
  state.SetItemsProcessed(state.iterations());
  benchmark::DoNotOptimize(texts);
}

void PlainRun(benchmark::State& state, bool perAudit) {
  bench::PlainDb db(BuildingPath());
  const PlainStatements st(db);
  const Outcome layer = RunLayer();
  const Outcome plain = RunPlain(st, perAudit);
  std::fprintf(stderr, "rows %d, texts %lld\n", layer.lastRow, layer.texts);
  if (layer.texts < 100 || !(plain == layer)) {
    state.SkipWithError("the plain walk and the layer write different sheets");
    return;
  }
  long long texts = 0;
  for (auto _ : state) texts += RunPlain(st, perAudit).texts;
  state.SetItemsProcessed(state.iterations());
  benchmark::DoNotOptimize(texts);
}

// The same walk: a room's rows by one statement each.
void Export_Plain(benchmark::State& state) { PlainRun(state, false); }
// The rows of each listed audit by a statement of their own.
void Export_PlainPerAudit(benchmark::State& state) { PlainRun(state, true); }

BENCHMARK(Export_Layer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Export_Plain)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Export_PlainPerAudit)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(
      argc, argv, bench::Application::None,
      {{"layer/Export_Plain", "Export_Layer", "Export_Plain", 1.5, bench::Clock::Cpu},
       {"layer/Export_PlainPerAudit", "Export_Layer", "Export_PlainPerAudit", 1.5, bench::Clock::Cpu}},
      [] { std::fprintf(stderr, "large building: %s\n", qPrintable(BuildingPath())); },
      [](const bench::RatioReporter&) {
        LayerCursors& c = Cursors();
        for (auto* cursor : {&c.auditMain, &c.roomInfo, &c.prompts, &c.comments}) cursor->reset();
        if (c.db) c.db->Close();
      });
}
