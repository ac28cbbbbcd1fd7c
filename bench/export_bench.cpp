// The corrective-action export on the large building, whole, as the menu runs
// it once the user has chosen the filter and the file: the title and heading
// rows, the audit walk (the start date in the middle of the building's dates,
// passing prompts off, the room score on, the acceptable score 5), the
// workbook's sheet and its archive written to the file. Against plain SQLite
// reading the same rows and libxlsxwriter, the library the program writes
// with, writing the same cells and formats into a file beside the target that
// is put on disk and renamed over it, as the program does.
//
// The program's side is the export's own code: the row writer over table
// cursors and queries of the layer (for each room with a listed audit one
// query reads the room's audits and one more the score rows and prompt
// comments of the listed ones and the previous audit's score rows; rooms,
// prompts and comments are sought through cursors), writing into the
// program's worksheet, which keeps the rows until it saves them. The plain
// side makes the same walk with prepared statements (Export_Plain), and once
// more reading each listed audit's rows by statements of their own
// (Export_PlainPerAudit); it writes each row to the library as it goes. Prompt
// descriptions, comment texts and two-decimal scores are kept per code or
// value on every side, and a room's previous audit is found once per room.
//
// After every timed run of either side its workbook's sheets, formats and
// names must be the same bytes as every other run's, and it must have read
// the same score rows and prompt comments (the listed audits' and the
// previous audits' score rows; the program's as SQLite returns them to its
// statements, folded as they are read, as the plain side folds its own),
// else the run stops. At the end the program prints the ratios of the times.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <fcntl.h>
#include <unistd.h>

#include <QDate>
#include <QFile>
#include <QHash>
#include <QString>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "graphs/corrective_action.h"
#include "graphs/xlsx_sheet.h"
#include "platform/dao/dao.h"
#include "platform/runtime/numbers.h"
#include "platform/ui/ui.h"
#include "support/large_building.h"
#include "support/plain_sqlite.h"
#include "support/program_setup.h"
#include "support/quiet_interaction.h"
#include "support/runner/ratio_reporter.h"
#include "support/same_outcome.h"
#include "support/sqlite_reads.h"

namespace {

using bench::BindText;

constexpr const char* kStartDate = "2020-03-16";
constexpr double kAcceptable = 5;
const QString kSheetName = QStringLiteral("LARGE");
const QString kCustomer = QStringLiteral("Large Customer");
const QString kBuilding = QStringLiteral("Large Building");

const bench::LargeBuildingShape& Shape() { return bench::ShapeFromEnvironment(); }

const QString& BuildingPath() {
  static const QString path = bench::CachedLargeBuilding(Shape());
  return path;
}

QString OutputPath(const char* name) {
  static const QString folder = bench::ScratchFolder(QStringLiteral("export"));
  return folder + QString::fromLatin1(name);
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

// ---- The program: the export's headings, row writer and workbook.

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

// The rows written.
int ProgramExport(const QString& path) {
  LayerCursors& c = Cursors();
  std::unique_ptr<graphs::XlsxSheet> sheet = graphs::XlsxSheet::Start(path);
  bench::RequireSame(sheet != nullptr, "the program cannot start its workbook");
  graphs::WriteCorrectiveActionHeadings(*sheet, Options(), kSheetName, kCustomer, kBuilding);
  const graphs::CorrectiveActionCursors cursors{c.db.get(), c.auditMain.get(), c.roomInfo.get(), c.prompts.get(),
                                                c.comments.get()};
  // As the menu does for every audit, without a window to move.
  const auto rows = graphs::WriteCorrectiveActionRows(*sheet, cursors, Filter(), Options(),
                                                      [](long long) { ui::DoEvents(); }, [] { return kAcceptable; });
  sheet->AutoFitColumns();
  sheet->SetLandscape();
  sheet->SetPrintGridlines();
  bench::RequireSame(sheet->Save(), "the program cannot save its workbook");
  return rows.lastRow;
}

// ---- Plain SQLite and the workbook library.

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

// A workbook written row by row straight to the library: one format object
// per combination of flags and number format, made when first used; each
// column as wide as its widest text.
class PlainBook {
 public:
  // The workbook is written beside `path` and put on disk, then renamed over
  // it, as any file that replaces another soundly.
  explicit PlainBook(const QString& path) : path_(path), written_(path + QStringLiteral(".plain")) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    book_ = workbook_new_opt(QFile::encodeName(written_).constData(), &options);
    bench::RequireSame(book_ != nullptr, "the plain side cannot start its workbook");
    sheet_ = workbook_add_worksheet(book_, kSheetName.toUtf8().constData());
  }
  void Size8Row(int row) { worksheet_set_row(sheet_, static_cast<lxw_row_t>(row - 1), 11.25, Format(graphs::kSize8)); }
  void SetText(int row, int column, const QString& text, unsigned flags) {
    if (text.isEmpty()) {
      if (flags != 0) worksheet_write_blank(sheet_, Row(row), Column(column), Format(flags));
      return;
    }
    worksheet_write_string(sheet_, Row(row), Column(column), text.toUtf8().constData(), Format(flags));
    Widen(column, text.size(), flags);
  }
  void SetNumber(int row, int column, double value, const QString& shown, unsigned flags) {
    worksheet_write_number(sheet_, Row(row), Column(column), value, Format(flags, "0.00"));
    Widen(column, shown.size(), flags);
  }
  void SetDate(int row, int column, const QDate& day, unsigned flags) {
    lxw_datetime when{day.year(), day.month(), day.day(), 0, 0, 0.0};
    worksheet_write_datetime(sheet_, Row(row), Column(column), &when, Format(flags, "yyyy-mm-dd"));
    Widen(column, 10, flags);
  }
  void Close() {
    for (const auto& [column, width] : widths_) {
      worksheet_set_column(sheet_, Column(column), Column(column), width, nullptr);
    }
    worksheet_set_landscape(sheet_);
    worksheet_gridlines(sheet_, LXW_SHOW_ALL_GRIDLINES);
    const lxw_error closed = workbook_close(book_);
    bench::RequireSame(closed == LXW_NO_ERROR,
                         std::string("the plain side cannot save its workbook: ") + lxw_strerror(closed));
    const int fd = ::open(QFile::encodeName(written_).constData(), O_RDONLY | O_CLOEXEC);
    const bool onDisk = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    bench::RequireSame(onDisk && ::rename(QFile::encodeName(written_).constData(),
                                            QFile::encodeName(path_).constData()) == 0,
                         "the plain side cannot put its workbook in place");
  }

 private:
  static lxw_row_t Row(int row) { return static_cast<lxw_row_t>(row - 1); }
  static lxw_col_t Column(int column) { return static_cast<lxw_col_t>(column - 1); }
  lxw_format* Format(unsigned flags, const char* numberFormat = "") {
    lxw_format*& f = formats_[{flags, numberFormat}];
    if (f == nullptr) {
      f = workbook_add_format(book_);
      if (flags & graphs::kBold) format_set_bold(f);
      if (flags & graphs::kItalic) format_set_italic(f);
      if (flags & graphs::kSize8) format_set_font_size(f, 8);
      if (flags & graphs::kRed) format_set_font_color(f, 0xFF0000);
      if (flags & graphs::kGreyFill) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, 0xC0C0C0);
      }
      if (*numberFormat != 0) format_set_num_format(f, numberFormat);
    }
    return f;
  }
  // A text in font size 8 takes four fifths of its characters, and one more
  // leaves the margins.
  void Widen(int column, qsizetype characters, unsigned flags) {
    const double n = static_cast<double>(characters);
    double& width = widths_[column];
    width = std::max(width, std::min(255.0, ((flags & graphs::kSize8) != 0 ? n * 0.8 : n) + 1));
  }

  QString path_;
  QString written_;
  lxw_workbook* book_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  std::map<std::pair<unsigned, std::string>, lxw_format*> formats_;
  std::map<int, double> widths_;
};

// The score rows and prompt comments a side read: audit, prompt, and the
// score or the comment's code.
struct ExportReads {
  bench::Reads scores;
  bench::Reads comments;
  bool operator==(const ExportReads&) const = default;
  std::string Describe() const { return "score rows " + scores.Describe() + "; prompt comments " + comments.Describe(); }
};

struct PlainStatements {
  explicit PlainStatements(bench::PlainDb& db)
      : audits(db.Prepare("SELECT \"Audit_ID\", \"Room Number\", \"Date\", \"Score\", \"Comment\" FROM \"Audit Main\""
                          " ORDER BY \"Room Number\", rowid")),
        // The listed audits of a room: a score, and a date from the start date on.
        scores(db.Prepare("SELECT \"Audit_ID\", \"Prompt\", \"Score\" FROM \"Audits- Score\" WHERE \"Audit_ID\" IN"
                          " (SELECT \"Audit_ID\" FROM \"Audit Main\" WHERE \"Room Number\" = ?1"
                          " AND \"Score\" <> 0 AND \"Date\" >= ?2) ORDER BY \"Audit_ID\", rowid")),
        promptComments(db.Prepare("SELECT \"Audit_ID\", \"Prompt\", \"Prompt Comment\" FROM \"Audits- Prompt Comment\""
                                  " WHERE \"Audit_ID\" IN (SELECT \"Audit_ID\" FROM \"Audit Main\""
                                  " WHERE \"Room Number\" = ?1 AND \"Score\" <> 0 AND \"Date\" >= ?2)"
                                  " ORDER BY \"Audit_ID\", rowid")),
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

// The whole export to `path`; the rows written. With `perAudit` the score
// rows and prompt comments are read by one statement per audit instead of one
// per room. As the program does, it reads the score rows and prompt comments
// of the listed audits and the score rows of each such room's previous audit
// (the room's latest audit before the start date); with `reads` every score
// row and prompt comment read is folded there.
int PlainExport(const PlainStatements& st, bool perAudit, const QString& path, ExportReads* reads = nullptr) {
  PlainBook book(path);
  using graphs::kBold, graphs::kGreyFill, graphs::kItalic, graphs::kRed, graphs::kSize8;
  // The title and heading rows: the room score on, no user columns.
  book.Size8Row(1);
  book.SetText(1, 1, kCustomer, kSize8);
  book.Size8Row(2);
  book.SetText(2, 1, kBuilding, kSize8);
  book.Size8Row(3);
  book.SetText(3, 1, QString(), kSize8 | kBold);
  book.Size8Row(4);
  book.Size8Row(5);
  const QString five(5, QLatin1Char(' '));
  const QString headings[] = {QStringLiteral("Area"),
                              QStringLiteral("Name"),
                              QStringLiteral("Score"),
                              QStringLiteral("Date / Prompt Comments"),
                              QStringLiteral("Action to be Taken") + QString(25, QLatin1Char(' ')),
                              QStringLiteral("Owner") + five,
                              QStringLiteral("Start Date") + five,
                              QStringLiteral("Finish Date") + five};
  for (int c = 0; c < 8; ++c) book.SetText(5, c + 1, headings[c], kSize8 | kGreyFill);

  const QString start = QString::fromLatin1(kStartDate);
  constexpr int score = 3, comment = 4;
  int row = 6;
  long long items = 0, recurring = 0;
  QHash<QString, QString> prompts;
  QHash<QString, std::optional<QString>> comments;
  QHash<quint64, std::pair<double, QString>> twoDecimals;
  // The room whose previous audit is known, and that audit's scores by prompt.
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
  // Reads the score rows that `scoresOf` (bound) gives: audit, prompt, score.
  auto readScores = [&](sqlite3_stmt* scoresOf, QHash<long long, std::vector<ScoreRow>>& into) {
    while (sqlite3_step(scoresOf) == SQLITE_ROW) {
      if (reads) {
        for (int i = 0; i < 3; ++i) bench::FoldColumn(reads->scores, scoresOf, i);
        reads->scores.EndRow();
      }
      const bool null = sqlite3_column_type(scoresOf, 2) == SQLITE_NULL;
      into[sqlite3_column_int64(scoresOf, 0)].push_back(
          {Text(scoresOf, 1), sqlite3_column_double(scoresOf, 2), null});
    }
    sqlite3_reset(scoresOf);
  };
  auto readComments = [&](sqlite3_stmt* commentsOf) {
    while (sqlite3_step(commentsOf) == SQLITE_ROW) {
      if (reads) {
        for (int i = 0; i < 3; ++i) bench::FoldColumn(reads->comments, commentsOf, i);
        reads->comments.EndRow();
      }
      roomComments[sqlite3_column_int64(commentsOf, 0)].emplace_back(Text(commentsOf, 1), Text(commentsOf, 2));
    }
    sqlite3_reset(commentsOf);
  };
  auto loadAudit = [&](long long id) {
    roomScores.clear();
    roomComments.clear();
    sqlite3_bind_int64(st.auditScores, 1, id);
    readScores(st.auditScores, roomScores);
    sqlite3_bind_int64(st.auditComments, 1, id);
    readComments(st.auditComments);
  };
  // On a room's first listed audit: its previous audit's scores, and (one
  // statement per room) its listed audits' rows.
  auto loadRoom = [&](const QString& room) {
    if (roomLoaded && loadedRoom == room) return;
    roomLoaded = true;
    loadedRoom = room;
    roomScores.clear();
    roomComments.clear();
    previous.clear();
    if (!perAudit) {
      BindText(st.scores, 1, room);
      BindText(st.scores, 2, start);
      readScores(st.scores, roomScores);
      BindText(st.promptComments, 1, room);
      BindText(st.promptComments, 2, start);
      readComments(st.promptComments);
    }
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
    if (!found) return;
    // The previous audit falls before the start date, so it is never one of
    // the listed audits read above.
    QHash<long long, std::vector<ScoreRow>> rows;
    sqlite3_bind_int64(st.auditScores, 1, *found);
    readScores(st.auditScores, rows);
    for (const ScoreRow& r : rows.value(*found)) {
      if (!r.null && !previous.contains(r.prompt)) previous.insert(r.prompt, r.score);
    }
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
  auto failedBefore = [&](const QString& prompt) {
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
        book.Size8Row(row);
        book.SetText(row, 1, number, kSize8);
        book.SetText(row, 2, name, kSize8);
        // The score as a number with two decimals, a "YYYY-MM-DD" date as a date.
        auto two = twoDecimals.constFind(std::bit_cast<quint64>(auditScore));
        if (two == twoDecimals.constEnd()) {
          const double value = runtime::FormatNumber(auditScore, QStringLiteral("0.00")).toDouble();
          two = twoDecimals.insert(std::bit_cast<quint64>(auditScore), {value, QString::number(value, 'f', 2)});
        }
        book.SetNumber(row, score, two->first, two->second, kSize8);
        const QDate day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
        if (date.size() == 10 && day.isValid() && day.year() >= 1900) {
          book.SetDate(row, comment, day, kSize8);
        } else {
          book.SetText(row, comment, date, kSize8);
        }
        header = true;
        ++row;
      }
      rows = true;
      ++items;
    };
    loadRoom(room);
    if (perAudit) loadAudit(id);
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
        const bool marked = failedBefore(prompt);
        item();
        written = true;
        QString cell = description(prompt) + QStringLiteral(" - ") + *text;
        if (marked) {
          cell += QStringLiteral(" (failed previous audit)");
          ++recurring;
        }
        book.SetText(row, comment, cell, kSize8 | kItalic | (marked ? kRed : 0u));
      }
      if (!written) {
        item();
        book.SetText(row, comment, description(prompt) + QStringLiteral(" - (NO COMMENTS ASSIGNED)"), kSize8 | kItalic);
      }
    }
    const QString remark = Text(st.audits, 4);
    if (rows && !remark.isEmpty()) {
      ++row;
      book.SetText(row, comment, remark, kSize8 | kBold);
    }
    if (header) book.Size8Row(++row);
  }
  sqlite3_reset(st.audits);
  row += 2;
  book.SetText(row, comment, QString::number(items) + QStringLiteral(" items in total"), kSize8 | kBold);
  ++row;
  book.SetText(row, comment, QString::number(recurring) + QStringLiteral(" recurring"), kSize8 | kBold | kRed);
  book.Close();
  return row;
}

// ---- The two files compared.

// The entry's bytes; empty when the archive or the entry cannot be read.
QByteArray ZipEntry(const QString& path, const char* name) {
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
  if (archive == nullptr) return {};
  QByteArray out;
  zip_stat_t info;
  if (zip_stat(archive, name, 0, &info) == 0) {
    if (zip_file_t* f = zip_fopen(archive, name, 0)) {
      out.resize(static_cast<qsizetype>(info.size));
      if (zip_fread(f, out.data(), info.size) != static_cast<zip_int64_t>(info.size)) out.clear();
      zip_fclose(f);
    }
  }
  zip_close(archive);
  return out;
}

// What a timed run wrote and read: the workbook's sheet (cells, rows,
// columns, page setup), its formats and its sheet's name, as the archive's
// entries hold them; its rows; and the score rows and prompt comments read.
struct Written {
  QByteArray parts[3];
  int rows = 0;
  ExportReads reads;
};
const char* const kParts[] = {"xl/worksheets/sheet1.xml", "xl/styles.xml", "xl/workbook.xml"};

Written WrittenTo(const QString& path, int rows, const ExportReads& reads) {
  Written w;
  for (int i = 0; i < 3; ++i) w.parts[i] = ZipEntry(path, kParts[i]);
  w.rows = rows;
  w.reads = reads;
  return w;
}

// The first part of the two runs' workbooks that differs, with where, or what
// else differs; "" when they wrote the same and read the same.
std::string FirstDifference(const Written& a, const Written& b) {
  if (a.rows != b.rows) return std::to_string(a.rows) + " rows written / " + std::to_string(b.rows);
  for (int i = 0; i < 3; ++i) {
    const QByteArray& ours = a.parts[i];
    const QByteArray& theirs = b.parts[i];
    if (ours.isEmpty() || theirs.isEmpty()) return std::string(kParts[i]) + " is missing from a workbook";
    if (ours == theirs) continue;
    qsizetype at = 0;
    while (at < ours.size() && at < theirs.size() && ours[at] == theirs[at]) ++at;
    const qsizetype from = std::max<qsizetype>(0, at - 60);
    return std::string(kParts[i]) + " differs at byte " + std::to_string(at) + ": \"" +
           ours.mid(from, 120).toStdString() + "\" / \"" + theirs.mid(from, 120).toStdString() + "\"";
  }
  if (!(a.reads == b.reads)) return "they read other rows: " + a.reads.Describe() + " / " + b.reads.Describe();
  return {};
}

// Every timed run of the program's export and of each plain one (a room's
// rows by one statement, or an audit's by its own), compared as it ends.
bench::SameOutcome<Written>& Outcomes(bool perAudit) {
  static bench::SameOutcome<Written> perRoom("the workbook and the rows read, program / plain", FirstDifference);
  static bench::SameOutcome<Written> byAudit("the workbook and the rows read, program / plain per audit",
                                             FirstDifference);
  return perAudit ? byAudit : perRoom;
}

// A timed run's workbook stops the run when it has too few rows, or read no
// score rows: the walk then found nothing to measure.
void RequireWork(const Written& w, const char* side) {
  bench::RequireSame(w.rows > 100 && w.reads.scores.rows() > 0,
                     std::string(side) + " wrote " + std::to_string(w.rows) + " rows from " + w.reads.Describe());
}

// The score rows and prompt comments the program reads, as SQLite returns
// them to its statements: those statements give 0 (a score row) or 1 (a
// comment), the audit, the row id, the prompt and the score or comment.
class ProgramReads {
 public:
  ProgramReads()
      : trace_([this](sqlite3_stmt* st) {
          if (sqlite3_column_count(st) != 5) return;
          if (!bench::ReadsFrom(st, "Audits- Score") && !bench::ReadsFrom(st, "Audits- Prompt Comment")) return;
          bench::Reads& into = sqlite3_column_int64(st, 0) == 0 ? reads_.scores : reads_.comments;
          for (const int i : {1, 3, 4}) bench::FoldColumn(into, st, i);
          into.EndRow();
        }) {}
  const ExportReads& reads() const { return reads_; }

 private:
  ExportReads reads_;
  bench::TraceRows trace_;
};

void Export_Program(benchmark::State& state) {
  const QString path = OutputPath("program.xlsx");
  for (auto _ : state) {
    int rows = 0;
    ExportReads reads;
    {
      const ProgramReads traced;
      rows = ProgramExport(path);
      reads = traced.reads();
    }
    bench::Untimed untimed(state);
    const Written written = WrittenTo(path, rows, reads);
    RequireWork(written, "the program");
    Outcomes(false).Ours(written);
    Outcomes(true).Ours(written);
  }
  state.SetItemsProcessed(state.iterations());
}

void PlainRun(benchmark::State& state, bool perAudit) {
  bench::PlainDb db(BuildingPath());
  const PlainStatements st(db);
  const QString plain = OutputPath(perAudit ? "plain-per-audit.xlsx" : "plain.xlsx");
  for (auto _ : state) {
    ExportReads reads;
    const int rows = PlainExport(st, perAudit, plain, &reads);
    bench::Untimed untimed(state);
    const Written written = WrittenTo(plain, rows, reads);
    RequireWork(written, "the plain side");
    Outcomes(perAudit).Plain(written);
  }
  state.SetItemsProcessed(state.iterations());
}

// The same walk: a room's rows by one statement each.
void Export_Plain(benchmark::State& state) { PlainRun(state, false); }
// The rows of each listed audit by a statement of their own.
void Export_PlainPerAudit(benchmark::State& state) { PlainRun(state, true); }

BENCHMARK(Export_Program)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::LeastTime(2.0));
BENCHMARK(Export_Plain)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::LeastTime(2.0));
BENCHMARK(Export_PlainPerAudit)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(bench::LeastTime(2.0));

}  // namespace

// The whole export waits on the disk as well (the sheet's temporary file, the
// archive): the ratios compare wall-clock times.
int main(int argc, char** argv) {
  return bench::RunBenchmarks(
      argc, argv, bench::Application::Core,
      {{"program/Export_Plain", "Export_Program", "Export_Plain", 1.3, bench::Clock::Real,
        [] { return Outcomes(false).Compared(); }},
       {"program/Export_PlainPerAudit", "Export_Program", "Export_PlainPerAudit", 1.3, bench::Clock::Real,
        [] { return Outcomes(true).Compared(); }}},
      [] {
        // Before any connection opens, so that the program's are traced too.
        bench::InstallRowTrace();
        std::fprintf(stderr, "large building: %s\n", qPrintable(BuildingPath()));
      },
      [](const bench::RatioReporter&) {
        LayerCursors& c = Cursors();
        for (auto* cursor : {&c.auditMain, &c.roomInfo, &c.prompts, &c.comments}) cursor->reset();
        if (c.db) c.db->Close();
      });
}
