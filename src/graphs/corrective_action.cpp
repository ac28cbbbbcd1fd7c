#include "graphs/corrective_action.h"

#include <QHash>
#include <QFileInfo>
#include <QProgressBar>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "common/building_reads.h"
#include "common/stat_form.h"
#include "database/building_db.h"
#include "platform/dao/dao.h"
#include "platform/dao/read_hold.h"
#include "platform/dao/shared_texts.h"
#include "platform/files/files.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui.h"
#include "program/frame.h"
#include "program/main_state.h"
#include "program/main_window_disabled.h"
#include "reports/report_data_setup.h"
#include "reports/report_state.h"

namespace graphs {

namespace {

SheetMaker& InstalledMaker() {
  static SheetMaker maker;
  return maker;
}

std::unique_ptr<Sheet> MakeSheet(const QString& path) {
  if (InstalledMaker()) return InstalledMaker()(path);
  return XlsxSheet::Start(path);
}

// A time of day "hh:mm am" written as 24-hour "HH:MM"; a text that is no time
// stays as it is.
QString Hours24(const QString& time) {
  const std::optional<QTime> read = runtime::TimeFromText(time);
  return read ? runtime::Time24Text(*read) : time;
}

// The header's score and date are written as a number and a date, so that a
// spreadsheet can sum and sort them; the cell's format shows them as the text
// would read (two decimals; the date as stored).
const QString kScoreFormat = QStringLiteral("0.00");
const QString kDateFormat = QStringLiteral("yyyy-mm-dd");

// The score as its two-decimal text gives it (76.456 is written as 76.46).
double TwoDecimals(double score) { return runtime::FormatNumber(score, kScoreFormat).toDouble(); }

// The calendar date of a "YYYY-MM-DD" text; none for any other text (such as
// "N/A") or for a day that no calendar has.
std::optional<QDate> IsoDate(const QString& text) {
  if (text.size() != 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-')) return std::nullopt;
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9')) return std::nullopt;
  }
  const QDate date(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
  if (!date.isValid() || date.year() < 1900) return std::nullopt;
  return date;
}

const QString kFailedPrevious = QStringLiteral(" (failed previous audit)");
const QString kNoComments = QStringLiteral(" - (NO COMMENTS ASSIGNED)");

// The walk of the audits, with the texts and previous audits it has looked up
// kept for the rest of the run.
class RowWriter {
 public:
  RowWriter(Sheet& sheet, const CorrectiveActionCursors& cursors, const CorrectiveActionFilter& filter,
            const reports::ExcelExportOptions& options)
      : sheet_(sheet),
        c_(cursors),
        filter_(filter),
        columns_(options),
        showPassing_(options.ShowPassingPrompts != 0),
        rowLimit_(sheet.RowLimit()) {}

  CorrectiveActionRowsResult Run(const std::function<void(long long)>& visited, const std::function<double()>& acceptable);

 private:
  // Moves to the next row; false when it would pass the worksheet's last.
  bool Advance() {
    if (result_.lastRow >= rowLimit_) {
      result_.tooManyRows = true;
      return false;
    }
    ++result_.lastRow;
    return true;
  }
  bool ItemRow();  // advances and writes the audit's header first when needed
  bool Header();
  // The score rows and prompt comments of the audits of one room that the
  // walk lists, and the score rows of the room's previous audit, read when
  // the room's first listed audit needs them. Each audit's rows keep the order
  // of the indexes "AuditID" and "AuditIDPrompt" (its rows in the order they
  // were stored); so does a prompt's comments.
  struct ScoreRow {
    long long audit = 0;
    long long rowId = 0;
    QString prompt;
    double score = 0;
    bool null = false;
  };
  struct AuditComment {
    long long audit = 0;
    long long rowId = 0;
    QString prompt;
    QString code;
    bool null = false;  // the comment names no code
  };
  bool Listed(const QString& date, double score) const;
  void LoadRoom();
  std::span<const ScoreRow> ScoresOf(long long id) const;
  std::span<const AuditComment> CommentsOf(long long id) const;
  const QString& PromptDescription(const QString& code);
  const std::optional<QString>& CommentText(const AuditComment& comment);
  bool FailedPreviously(const QString& prompt) const;

  Sheet& sheet_;
  const CorrectiveActionCursors& c_;
  const CorrectiveActionFilter& filter_;
  const CorrectiveActionColumns columns_;
  const bool showPassing_;
  const int rowLimit_;
  CorrectiveActionRowsResult result_;
  double acceptable_ = 0;

  // The audit being written.
  QString room_;
  QString date_;
  double score_ = 0;
  bool headerWritten_ = false;
  bool hasRows_ = false;

  std::optional<QString> loadedRoom_;
  // The loaded room's rows, by audit and then in the order they were stored.
  std::vector<ScoreRow> roomScores_;
  std::vector<AuditComment> roomComments_;
  dao::SharedTexts codes_;  // the codes repeat: each is made once
  // The two-decimal value of each audit score met so far, by the score's bits.
  QHash<quint64, double> twoDecimals_;
  QHash<QString, QString> prompts_;
  QHash<QString, std::optional<QString>> comments_;
  std::optional<QString> noComment_;

  // Whether the loaded room has a previous audit, and that audit's scores by
  // prompt.
  bool hasPrevious_ = false;
  QHash<QString, double> previousScores_;

  // The room whose header cells are known, and those cells.
  std::optional<QString> headerRoom_;
  QString headerNumber_;
  QString headerName_;
};

// "?, ?, ?": the marks of `count` values.
QString ValueMarks(size_t count) {
  QString marks;
  marks.reserve(static_cast<qsizetype>(count) * 3);
  for (size_t i = 0; i < count; ++i) marks += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
  return marks;
}

bool RowWriter::Listed(const QString& date, double score) const {
  return score != 0 && (filter_.StartDate.isEmpty() || !(date < filter_.StartDate)) &&
         (filter_.EndDate.isEmpty() || !(date > filter_.EndDate)) &&
         !(filter_.HighestScore > 0 && score > filter_.HighestScore);
}

void RowWriter::LoadRoom() {
  loadedRoom_ = room_;
  roomScores_.clear();
  roomComments_.clear();
  hasPrevious_ = false;
  previousScores_.clear();

  // The room's audits: those the walk lists, each once, and with a start date
  // all of them for the previous audit.
  struct RoomAudit {
    long long rowId = 0;
    std::optional<long long> id;  // none when the audit has no id
    QString room;
    QString date;
    QString time;
  };
  std::vector<RoomAudit> audits;
  dao::Variants listed;
  c_.db->ForEachRow(
      QStringLiteral("SELECT rowid, [Audit_ID], [Room Number], [Date], [Time], [Score] FROM [Audit Main]"
                     " WHERE [Room Number] = ?"),
      {dao::Variant(room_)}, [&](const dao::QueryRow& row) {
        dao::Variant id = row.Value(1);
        const QString date = row.Value(3).toString();
        if (!filter_.StartDate.isEmpty()) {
          audits.push_back({row.Value(0).toLong(), id.isNull() ? std::nullopt : std::optional(id.toLong()),
                            row.Value(2).toString(), date, row.Value(4).toString()});
        }
        if (Listed(date, row.Value(5).toDouble()) && std::find(listed.begin(), listed.end(), id) == listed.end()) {
          listed.push_back(std::move(id));
        }
      });

  // The previous audit, as a seek on the index "Room" and a walk from there
  // find it: the room's audits in the order they were stored, from the first
  // while the room is this one exactly. The bound's time is put in 24-hour
  // form only when a date equals the bound's. A previous audit without an id
  // has no score rows: it marks nothing.
  bool previousFound = false;
  std::optional<long long> previousId;
  if (!filter_.StartDate.isEmpty()) {
    std::sort(audits.begin(), audits.end(), [](const RoomAudit& x, const RoomAudit& y) { return x.rowId < y.rowId; });
    QString boundDate = filter_.StartDate;
    const QString* boundTime = nullptr;  // none: the empty text
    std::optional<QString> bound24;
    for (const RoomAudit& audit : audits) {
      if (audit.room != room_) break;
      bool earlier = audit.date < boundDate;
      if (!earlier && audit.date == boundDate) {
        if (!bound24) bound24 = boundTime ? Hours24(*boundTime) : QString();
        earlier = Hours24(audit.time) < *bound24;
      }
      if (earlier) {
        boundDate = audit.date;
        boundTime = &audit.time;
        bound24.reset();
        previousFound = true;
        previousId = audit.id;
      }
    }
  }

  // Both kinds of rows of the listed audits, and the previous audit's score
  // rows, by one statement for up to kIdsPerQuery audits: 0 for a score row,
  // 1 for a comment.
  constexpr size_t kIdsPerQuery = 400;
  const auto take = [this](const dao::QueryRow& row) {
    const long long id = row.Value(1).toLong();
    const long long rowId = row.Value(2).toLong();
    if (row.Value(0).toLong() == 0) {
      const dao::Variant score = row.Value(4);
      roomScores_.push_back(
          {id, rowId, codes_.Text(row, 3), score.isNull() ? 0.0 : score.toDouble(), score.isNull()});
    } else {
      const bool null = !row.IsText(4) && row.Value(4).isNull();
      roomComments_.push_back({id, rowId, codes_.Text(row, 3), null ? QString() : codes_.Text(row, 4), null});
    }
  };
  // A previous audit that shares its id with a listed one has its rows read
  // with those.
  bool previousRead =
      !previousId || std::find(listed.begin(), listed.end(), dao::Variant(*previousId)) != listed.end();
  for (size_t from = 0; from < listed.size() || !previousRead;) {
    const size_t to = std::min(listed.size(), from + kIdsPerQuery);
    dao::Variants scoreIds(listed.begin() + static_cast<std::ptrdiff_t>(from),
                           listed.begin() + static_cast<std::ptrdiff_t>(to));
    if (!previousRead) {
      scoreIds.emplace_back(*previousId);
      previousRead = true;
    }
    // Both lists of ids are filled up with Nulls, which match no audit, to
    // one of a few lengths: rooms with different numbers of audits then share
    // a few statements, each prepared once.
    const size_t marks = std::bit_ceil(scoreIds.size());
    const bool comments = to > from;
    dao::Variants values = scoreIds;
    values.resize(marks);
    QString sql =
        QStringLiteral("SELECT 0, [Audit_ID], rowid, [Prompt], [Score] FROM [Audits- Score] WHERE [Audit_ID] IN (") +
        ValueMarks(marks) + QStringLiteral(")");
    if (comments) {
      sql += QStringLiteral(" UNION ALL SELECT 1, [Audit_ID], rowid, [Prompt], [Prompt Comment]"
                            " FROM [Audits- Prompt Comment] WHERE [Audit_ID] IN (") +
             ValueMarks(marks) + QStringLiteral(")");
      values.insert(values.end(), listed.begin() + static_cast<std::ptrdiff_t>(from),
                    listed.begin() + static_cast<std::ptrdiff_t>(to));
      values.resize(2 * marks);
    }
    c_.db->ForEachRow(sql, values, take);
    from = to;
  }
  // By audit, each audit's rows in the order they were stored, as the
  // indexes give them (and as the statement reads them, most often).
  const auto byAudit = [](const auto& x, const auto& y) {
    return x.audit < y.audit || (x.audit == y.audit && x.rowId < y.rowId);
  };
  if (!std::is_sorted(roomScores_.begin(), roomScores_.end(), byAudit))
    std::sort(roomScores_.begin(), roomScores_.end(), byAudit);
  if (!std::is_sorted(roomComments_.begin(), roomComments_.end(), byAudit))
    std::sort(roomComments_.begin(), roomComments_.end(), byAudit);

  hasPrevious_ = previousFound;
  if (!previousId) return;
  for (const ScoreRow& row : ScoresOf(*previousId)) {
    if (!row.null && !previousScores_.contains(row.prompt)) previousScores_.insert(row.prompt, row.score);
  }
}

// The rows of `rows` (sorted by audit) that belong to audit `id`.
template <typename Row>
std::span<const Row> RowsOfAudit(const std::vector<Row>& rows, long long id) {
  const auto first = std::partition_point(rows.begin(), rows.end(), [id](const Row& r) { return r.audit < id; });
  const auto last = std::partition_point(first, rows.end(), [id](const Row& r) { return r.audit <= id; });
  return {first, last};
}

std::span<const RowWriter::ScoreRow> RowWriter::ScoresOf(long long id) const { return RowsOfAudit(roomScores_, id); }

std::span<const RowWriter::AuditComment> RowWriter::CommentsOf(long long id) const {
  return RowsOfAudit(roomComments_, id);
}

const QString& RowWriter::PromptDescription(const QString& code) {
  auto it = prompts_.find(code);
  if (it != prompts_.end()) return it.value();
  QString description;
  dao::Recordset& p = *c_.prompts;
  p.Seek(QStringLiteral("="), {dao::Variant(code)});
  // A prompt without a row gives an empty description.
  if (!p.NoMatch()) description = p.Get("Description").toString();
  return prompts_.insert(code, description).value();
}

const std::optional<QString>& RowWriter::CommentText(const AuditComment& comment) {
  if (comment.null) return noComment_;
  const QString& key = comment.code;
  auto it = comments_.find(key);
  if (it != comments_.end()) return it.value();
  std::optional<QString> text;
  dao::Recordset& cm = *c_.comments;
  cm.Seek(QStringLiteral("="), {dao::Variant(key)});
  if (!cm.NoMatch()) text = cm.Get("PC Description").toString();
  return comments_.insert(key, text).value();
}

bool RowWriter::FailedPreviously(const QString& prompt) const {
  if (!hasPrevious_) return false;
  auto it = previousScores_.constFind(prompt);
  // A score of 0 there counts as failed.
  return it != previousScores_.constEnd() && it.value() < acceptable_;
}

bool RowWriter::Header() {
  // The room is sought once for all of its audits, which the walk meets one
  // after another.
  if (!headerRoom_ || *headerRoom_ != room_) {
    headerRoom_ = room_;
    headerNumber_.clear();
    headerName_.clear();
    dao::Recordset& rooms = *c_.roomInfo;
    rooms.Seek(QStringLiteral("="), {dao::Variant(room_)});
    // A room without a row leaves both cells empty.
    if (!rooms.NoMatch()) {
      headerNumber_ = rooms.Get("Room Number").toString();
      headerName_ = rooms.Get("Room Name").toString();
    }
  }
  const int row = result_.lastRow;
  sheet_.SetText(row, 1, headerNumber_);
  sheet_.SetText(row, 2, headerName_);
  if (columns_.score > 0) {
    const quint64 bits = std::bit_cast<quint64>(score_);
    auto it = twoDecimals_.constFind(bits);
    if (it == twoDecimals_.constEnd()) it = twoDecimals_.insert(bits, TwoDecimals(score_));
    sheet_.SetNumber(row, columns_.score, it.value(), kScoreFormat);
  }
  if (const std::optional<QDate> date = IsoDate(date_)) {
    sheet_.SetDate(row, columns_.comment, *date, kDateFormat);
  } else {
    sheet_.SetText(row, columns_.comment, date_);
  }
  sheet_.SetRowSize8(row);
  headerWritten_ = true;
  return Advance();
}

bool RowWriter::ItemRow() {
  if (!Advance()) return false;
  if (!headerWritten_ && !Header()) return false;
  hasRows_ = true;
  ++result_.items;
  return true;
}

CorrectiveActionRowsResult RowWriter::Run(const std::function<void(long long)>& visited,
                                          const std::function<double()>& acceptable) {
  dao::Recordset& audits = *c_.auditMain;
  const int comment = columns_.comment;
  audits.SetIndex(QStringLiteral("Room"));
  try {
    audits.MoveFirst();
  } catch (const dao::Error& e) {
    // An empty table has no first row; any other failure is the building's.
    if (common::IsReadFailure(e)) throw;
  }
  c_.roomInfo->SetIndex(QStringLiteral("PrimaryKey"));
  c_.prompts->SetIndex(QStringLiteral("PrimaryKey"));
  c_.comments->SetIndex(QStringLiteral("PrimaryKey"));

  long long n = 0;
  // The walk lets the event loop run for its progress: while its hold is
  // held, the main window takes no input, so that no write a handler makes
  // meanwhile joins the hold's level.
  const program::MainWindowDisabled noInput;
  dao::ReadHold hold;
  while (audits.HasCurrent()) {
    if (visited) visited(++n);
    hold.Renew();
    ui::KeepPainting();
    headerWritten_ = false;
    room_ = audits.Get("Room Number").toString();
    date_ = audits.Get("Date").toString();
    score_ = audits.Get("Score").toDouble();
    if (Listed(date_, score_)) {
      hasRows_ = false;
      // An audit without an id has no score rows.
      const dao::Variant auditId = audits.Get("Audit_ID");
      const long long id = auditId.toLong();
      if (!loadedRoom_ || *loadedRoom_ != room_) LoadRoom();
      for (const ScoreRow& row : auditId.isNull() ? std::span<const ScoreRow>() : ScoresOf(id)) {
        const double s = row.score;
        if (!(s > 0)) continue;
        const QString& prompt = row.prompt;
        acceptable_ = acceptable ? acceptable() : 0;
        if (s < acceptable_) {
          if (filter_.PromptScore > 0 && s != static_cast<double>(filter_.PromptScore)) continue;
          bool commentRowWritten = false;
          for (const AuditComment& pc : CommentsOf(id)) {
            if (pc.prompt != prompt) continue;
            const std::optional<QString>& text = CommentText(pc);
            if (!text) continue;
            const bool marked = FailedPreviously(prompt);
            if (!ItemRow()) return result_;
            commentRowWritten = true;
            QString cell = PromptDescription(prompt) + QStringLiteral(" - ") + *text;
            if (marked) {
              cell += kFailedPrevious;
              ++result_.recurring;
            }
            sheet_.SetText(result_.lastRow, comment, cell);
            sheet_.AddFormat(result_.lastRow, comment, kSize8 | kItalic | (marked || showPassing_ ? kRed : 0u));
          }
          if (!commentRowWritten) {
            if (!ItemRow()) return result_;
            sheet_.SetText(result_.lastRow, comment, PromptDescription(prompt) + kNoComments);
            sheet_.AddFormat(result_.lastRow, comment, kSize8 | kItalic | (showPassing_ ? kRed : 0u));
          }
        } else if (showPassing_ && (filter_.PromptScore <= 0 || s == static_cast<double>(filter_.PromptScore))) {
          if (!ItemRow()) return result_;
          sheet_.SetText(result_.lastRow, comment, PromptDescription(prompt));
          sheet_.AddFormat(result_.lastRow, comment, kSize8);
        }
      }
      const QString auditComment = audits.Get("Comment").toString();
      if (hasRows_ && !auditComment.isEmpty()) {
        if (!Advance()) return result_;
        sheet_.SetText(result_.lastRow, comment, auditComment);
        sheet_.AddFormat(result_.lastRow, comment, kSize8 | kBold);
      }
      if (headerWritten_) {
        if (!Advance()) return result_;
        sheet_.SetRowSize8(result_.lastRow);
      }
    }
    audits.MoveNext();
  }
  if (std::optional<dao::Error> failure = hold.End()) throw *failure;

  if (!Advance() || !Advance()) return result_;
  sheet_.SetText(result_.lastRow, comment, QString::number(result_.items) + QStringLiteral(" items in total"));
  sheet_.AddFormat(result_.lastRow, comment, kSize8 | kBold);
  if (!Advance()) return result_;
  sheet_.SetText(result_.lastRow, comment, QString::number(result_.recurring) + QStringLiteral(" recurring"));
  sheet_.AddFormat(result_.lastRow, comment, kSize8 | kBold | kRed);
  return result_;
}

double SetupNumber(int index) { return runtime::LeadingNumber(program::ScoreLimitText(index)); }

}  // namespace

CorrectiveActionFilter ReadCorrectiveActionFilter() {
  CorrectiveActionFilter f;
  const auto& grid = reports::ReportParameterGrid;
  f.StartDate = grid[1][4];
  f.EndDate = grid[2][4];
  if (!grid[3][4].isEmpty()) f.HighestScore = runtime::LeadingNumber(grid[3][4]);
  if (!grid[4][4].isEmpty()) {
    const double rounded = runtime::RoundHalfEven(runtime::LeadingNumber(grid[4][4]));
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    f.PromptScore = rounded <= lowest ? std::numeric_limits<std::int32_t>::min()
                    : rounded >= highest ? std::numeric_limits<std::int32_t>::max()
                                         : static_cast<std::int32_t>(rounded);
  }
  return f;
}

QString WorksheetName(const QString& databaseName) {
  QString name = databaseName;
  for (QChar& ch : name) {
    if (QStringLiteral("[]:*?/\\").contains(ch)) ch = QLatin1Char('_');
  }
  name.truncate(31);
  return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

CorrectiveActionColumns::CorrectiveActionColumns(const reports::ExcelExportOptions& options)
    : roomScore(options.ShowRoomScore != 0), score(roomScore ? 3 : 0), comment(roomScore ? 4 : 3) {
  int enabled = 0;
  for (std::int16_t on : options.ColumnEnabled) enabled += on != 0 ? 1 : 0;
  last = comment + enabled + 4;
}

void WriteCorrectiveActionHeadings(Sheet& sheet, const reports::ExcelExportOptions& options, const QString& sheetName,
                                   const QString& customerName, const QString& buildingName) {
  const CorrectiveActionColumns columns(options);
  sheet.SetName(sheetName);
  sheet.SetText(1, 1, customerName);
  sheet.SetText(2, 1, buildingName);
  sheet.SetText(3, 1, QString());
  sheet.AddFormat(3, 1, kBold);
  sheet.SetText(5, 1, QStringLiteral("Area"));
  sheet.SetText(5, 2, QStringLiteral("Name"));
  if (columns.score > 0) sheet.SetText(5, columns.score, QStringLiteral("Score"));
  sheet.SetText(5, columns.comment, QStringLiteral("Date / Prompt Comments"));
  int column = columns.comment;
  const QString five(5, QLatin1Char(' '));
  for (int i = 0; i < 3; ++i) {
    if (options.ColumnEnabled[i] != 0) sheet.SetText(5, ++column, options.ColumnHeading[i] + five);
  }
  sheet.SetText(5, ++column, QStringLiteral("Action to be Taken") + QString(25, QLatin1Char(' ')));
  sheet.SetText(5, ++column, QStringLiteral("Owner") + five);
  sheet.SetText(5, ++column, QStringLiteral("Start Date") + five);
  sheet.SetText(5, ++column, QStringLiteral("Finish Date") + five);
  for (int row = 1; row <= 4; ++row) sheet.SetRowSize8(row);
  for (int c = 1; c <= columns.last; ++c) sheet.AddFormat(5, c, kGreyFill);
  sheet.SetRowSize8(5);
}

CorrectiveActionRowsResult WriteCorrectiveActionRows(Sheet& sheet, const CorrectiveActionCursors& cursors,
                                                     const CorrectiveActionFilter& filter,
                                                     const reports::ExcelExportOptions& options,
                                                     const std::function<void(long long visited)>& visited,
                                                     const std::function<double()>& acceptableScore) {
  RowWriter writer(sheet, cursors, filter, options);
  return writer.Run(visited, acceptableScore);
}

SheetMaker SetSheetMaker(SheetMaker maker) {
  SheetMaker previous = std::move(InstalledMaker());
  InstalledMaker() = std::move(maker);
  return previous;
}

void CreateCorrectiveAction_Excel() {
  // The filter and options window, in spreadsheet mode.
  static const std::array<std::array<const char*, 3>, 4> kParameters{{
      {"Start Date", "Audit Main", "Date"},
      {"End Date", "Audit Main", "Date"},
      {"Highest Overall Score to show", "Audit Main", "Score"},
      {"Show Only Prompts that Scored", "Audits- Score", "Score"},
  }};
  for (int i = 1; i <= 4; ++i) {
    for (int a = 1; a <= 3; ++a) reports::ReportParameterGrid[i][a] = QString::fromLatin1(kParameters[i - 1][a - 1]);
  }
  reports::ReportParameterCount = 4;
  program::FormMessage.clear();
  reports::ExcelExportMode = true;
  reports::ShowReportDataSetup();
  program::BringFrameToFront();
  if (program::FormMessage != QStringLiteral("UPDATE")) return;

  // The options as the window saved them.
  const reports::ExcelExportOptions options = reports::ReadExcelExportOptions();

  if (!database::BuildingDb) return;
  program::FormMessage.clear();

  // The filter.
  const CorrectiveActionFilter filter = ReadCorrectiveActionFilter();

  // The file.
  QString path;
  for (;;) {
    path = ui::SaveFileDialog(QStringLiteral("Please select a file name and location"), QString(),
                              QStringLiteral("DA Vedir Excel File (*.xlsx)|*.xlsx|All Files (*.*)|*.*"), QString(),
                              ui::Overwrite::CallerAsks)
               .trimmed();
    if (path.isEmpty()) return;
    if (!QFileInfo::exists(path)) break;
    ui::SetMousePointer(ui::Pointer::Default);
    // The old file stays until the new workbook replaces it.
    if (ui::MsgBox(QStringLiteral("The file ") + path + QStringLiteral(" already exists, would you like to overwrite it?"),
                   ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("OVERWRITE FILE?"),
                   ui::Answer::No) == ui::Answer::Yes) {
      break;
    }
  }

  // The workbook.
  std::unique_ptr<Sheet> sheet = MakeSheet(path);
  if (!sheet) {
    ui::MsgBox(QStringLiteral("Unable to create excel document.  Please make sure you have Microsoft Excel installed "
                              "and that it is not running."),
               ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("CANNOT EXPORT"));
    return;
  }

  // The count of audits: the whole of the progress bar.
  long long total = 0;
  try {
    total = database::TblAuditMain->RecordCount();
  } catch (const dao::Error&) {
  }
  ui::DoEvents();

  // The progress window.
  auto progress = std::make_unique<common::StatForm>();
  progress->ProgressBar1->setValue(0);
  progress->Label1->setText(QStringLiteral("Creating Excel Document"));
  progress->ShowInFront();

  // Title and heading rows.
  WriteCorrectiveActionHeadings(*sheet, options, WorksheetName(program::CurrentDatabaseName),
                                program::CustomerName, program::BuildingName);

  // The audit rows.
  CorrectiveActionCursors cursors{database::BuildingDb.get(), database::TblAuditMain.get(),
                                  database::TblRoomInfo.get(),   database::TblPrompts.get(),
                                  database::TblComments.get()};
  auto visited = [&](long long n) {
    int percent = 0;
    if (total > 0) percent = static_cast<int>(std::min<long long>(100, n * 100 / total));
    progress->SetProgress(percent);
    progress->raise();
    ui::SetMousePointer(ui::Pointer::Hourglass);
    ui::DoEvents();
  };
  CorrectiveActionRowsResult rows;
  std::optional<dao::Error> readFailure;
  try {
    rows = WriteCorrectiveActionRows(*sheet, cursors, filter, options, visited, [] { return SetupNumber(1); });
  } catch (const dao::Error& e) {
    readFailure = e;
  }

  // Finish: the workbook is saved when every row was read and fits.
  bool saved = false;
  if (!rows.tooManyRows && !readFailure) {
    sheet->AutoFitColumns();
    sheet->SetLandscape();
    sheet->SetPrintGridlines();
    ui::DoEvents();
    saved = sheet->Save();
  }
  progress->Label1->clear();
  progress.reset();
  ui::SetMousePointer(ui::Pointer::Default);
  sheet.reset();
  ui::DoEvents();

  if (readFailure) {
    // Nothing was written: a file chosen to be overwritten keeps what it held.
    ui::MsgBox(common::CannotReadBuilding(*readFailure) + QStringLiteral("  The file ") + path +
                   QStringLiteral(" has not been written."),
               ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("CANNOT EXPORT"));
    return;
  }
  if (rows.tooManyRows) {
    ui::MsgBox(QStringLiteral("There are too many rows for one worksheet.  Please narrow the dates or scores and try "
                              "again."),
               ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("CANNOT EXPORT"));
    return;
  }
  if (!saved) {
    ui::MsgBox(QStringLiteral("The file ") + path + QStringLiteral(" could not be saved."), ui::Buttons::OK,
               ui::Icon::Critical, QStringLiteral("CANNOT EXPORT"));
    return;
  }
  ui::MsgBox(QStringLiteral("The file ") + path + QStringLiteral(" has been created."), ui::Buttons::OK,
             ui::Icon::Information, QStringLiteral("EXCEL FILE COMPLETE"));
}

}  // namespace graphs
