#include "audits/audit_list.h"

#include <QHash>
#include <QLocale>

#include "common/shared_helpers.h"
#include "database/building_db.h"
#include "platform/dao/dao.h"
#include "platform/dao/read_hold.h"
#include "platform/dao/shared_texts.h"
#include "platform/runtime/numbers.h"

namespace audits {

namespace {

// Positions of the "Room Info" fields that the list shows.
constexpr int kFirstSortField = 3;  // "Sort Field 1" to "Sort Field 4" follow

// The user's decimal point, as one character when it is one.
QString LocaleDecimalPoint() { return QLocale().decimalPoint(); }

// The fields of "Audit Main" that a row takes, by position, found once per
// walk rather than by name at every row.
struct AuditFields {
  int room, date, time, score;
  explicit AuditFields(const dao::Recordset& rs)
      : room(rs.Definition().fieldIndex(QStringLiteral("Room Number"))),
        date(rs.Definition().fieldIndex(QStringLiteral("Date"))),
        time(rs.Definition().fieldIndex(QStringLiteral("Time"))),
        score(rs.Definition().fieldIndex(QStringLiteral("Score"))) {
    if (room < 0 || date < 0 || time < 0 || score < 0)
      throw dao::Error(dao::ErrItemNotFound, QStringLiteral("\"Audit Main\" lacks a field of the audit list"));
  }
};

// Builds the list's rows, each with its texts and colour.
class RowBuilder {
 public:
  RowBuilder(double threshold, bool appaScale, std::vector<AuditListRow>& rows)
      : threshold_(threshold), appaScale_(appaScale), rows_(rows), point_(LocaleDecimalPoint()) {}

  // Room for `rows` more rows, so that the list is not moved while it fills.
  void Reserve(size_t rows) { rows_.reserve(rows_.size() + rows); }

  // The room's sort-field cells, read once for every audit of the room.
  static std::array<QString, 4> SortFieldsOf(const dao::Recordset& room) {
    std::array<QString, 4> cells;
    for (int n = 0; n < 4; ++n) cells[n] = room.Get(kFirstSortField + n).toString();
    return cells;
  }

  void Add(const dao::Recordset& audit, const AuditFields& f, const std::array<QString, 4>& sortFields) {
    // A Null score reads as 0: it shows as "0.00" and is coloured as 0.
    Add(audit.Get(f.room).toString(), audit.Get(f.date).toString(), audit.Get(f.time).toString(), sortFields,
        audit.Get(f.score).toDouble());
  }

  void Add(const QString& room, const QString& date, const QString& time, const std::array<QString, 4>& sortFields,
           double score) {
    const RowColour colour = AuditRowFails(threshold_, score, appaScale_) ? RowColour::Red : RowColour::Black;
    rows_.emplace_back(room, date, time, sortFields, ScoreText(score), colour);
  }

 private:
  // The "Score" cell; a list holds few distinct scores, each written once.
  const QString& ScoreText(double score) {
    auto it = scoreTexts_.constFind(score);
    if (it == scoreTexts_.constEnd())
      it = scoreTexts_.insert(score, Localised(runtime::FormatNumber(score, QStringLiteral("0.00"))));
    return *it;
  }

  // LocaleNumberText with the decimal point looked up once per walk.
  QString Localised(QString text) const {
    if (point_ != QLatin1String(".")) text.replace(QLatin1Char('.'), point_);
    return text;
  }

  const double threshold_;
  const bool appaScale_;
  std::vector<AuditListRow>& rows_;
  const QString point_;
  QHash<double, QString> scoreTexts_;
};

// The room and date walks: "Audit Main" on `index` from the first row whose
// `keyField` equals the key, each audit's room sought in "Room Info".
void WalkAuditMain(const QString& key, const QString& index, bool byRoom, RowBuilder& builder) {
  dao::Recordset& audits = database::Cursor(database::TblAuditMain);
  dao::Recordset& rooms = database::Cursor(database::TblRoomInfo);
  const AuditFields f(audits);
  const int keyField = byRoom ? f.room : f.date;
  audits.SetIndex(index);
  rooms.SetIndex(QStringLiteral("PrimaryKey"));
  audits.Seek(QStringLiteral("="), {dao::Variant(key)});
  if (audits.NoMatch()) return;
  const QString equals = QStringLiteral("=");
  while (!audits.IsEOF()) {
    if (audits.Get(keyField).toString() != key) break;
    rooms.Seek(equals, {audits.Get(f.room)});
    if (!rooms.NoMatch()) builder.Add(audits, f, RowBuilder::SortFieldsOf(rooms));
    audits.MoveNext();
  }
}

// The sort-field walk: the rooms whose sort field n equals the key, in the
// order of "Room Info"'s index "SF" n, and every audit of each room in the
// order of "Audit Main"'s index "Room". The walk room by room and audit by
// audit costs a seek and a few reads per room; it is read instead as two
// queries, streamed, in the walk's order: the rooms with their sort-field
// cells, then the audits of those rooms, each with its room's row id. The
// walk's stops are kept: the rooms end at the first whose value differs from
// the key exactly, a room's audits at the first whose room number differs
// from the room's exactly. The room's cells come once per room, not with
// each of its audits. Both queries read the state of the file that the
// caller's snapshot holds; without one, an audit whose room the first query
// did not list is left out.
//
// A value matches an eighth of the building or more: thousands of rows. Each
// is first kept small (its room, date and time as positions in texts made
// once per walk, and its score), and the list's rows are built once the walk
// has counted them, in a list of that size: a list grown row by row moves
// every row it holds at each growth and touches twice the memory.
void WalkSortField(const QString& key, int sortFieldNumber, RowBuilder& builder) {
  if (sortFieldNumber < 1 || sortFieldNumber > 4)
    throw dao::Error(dao::ErrItemNotFound, QStringLiteral("There is no sort field %1.").arg(sortFieldNumber));
  // The column is named from the number 1 to 4; the key travels as a value.
  const QString field = QStringLiteral("r.[Sort Field %1]").arg(sortFieldNumber);
  const QString where = QStringLiteral(" WHERE ") + field + QStringLiteral(" = ? ORDER BY ") + field +
                        QStringLiteral(", r.rowid");
  const dao::Variants keys{dao::Variant(key)};

  struct WalkRoom {
    long long id;
    QString number;
    QByteArray bytes;  // the number's stored bytes
    std::array<QString, 4> cells;
  };
  std::vector<WalkRoom> rooms;
  enum RoomColumn { kRoomId, kRoom, kSortFields };
  bool roomsEnded = false;
  dao::SharedTexts cellTexts;
  database::BuildingDb->ForEachRow(
      QStringLiteral("SELECT r.rowid, r.[Room Number], r.[Sort Field 1], r.[Sort Field 2], r.[Sort Field 3],"
                     " r.[Sort Field 4] FROM [Room Info] AS r") +
          where,
      keys, [&](const dao::QueryRow& row) {
        if (roomsEnded) return;
        std::array<QString, 4> cells;
        for (int n = 0; n < 4; ++n) cells[n] = cellTexts[cellTexts.Of(row, kSortFields + n)];
        if (cells[sortFieldNumber - 1] != key) {
          roomsEnded = true;
          return;
        }
        rooms.push_back({row.Value(kRoomId).toLong(), row.Value(kRoom).toString(), row.Utf8(kRoom).toByteArray(),
                         std::move(cells)});
      });
  if (rooms.empty()) return;

  struct WalkRow {
    int room, date, time;  // positions in `rooms`, `dates` and `times`
    double score;          // a Null score reads as 0: it shows as "0.00" and is coloured as 0
  };
  std::vector<WalkRow> walked;
  dao::SharedTexts dates, times;
  const auto build = [&] {
    builder.Reserve(walked.size());
    for (const WalkRow& w : walked) {
      const WalkRoom& r = rooms[static_cast<size_t>(w.room)];
      builder.Add(r.number, dates[w.date], times[w.time], r.cells, w.score);
    }
  };
  enum AuditColumn { kAuditRoomId, kAuditRoom, kDate, kTime, kScore };
  size_t room = 0;  // the room whose audits come; rooms.size() once the rooms ended
  bool roomEnded = false;
  try {
    database::BuildingDb->ForEachRow(
        QStringLiteral("SELECT r.rowid, a.[Room Number], a.[Date], a.[Time], a.[Score]"
                       " FROM [Room Info] AS r INNER JOIN [Audit Main] AS a ON a.[Room Number] = r.[Room Number]") +
            where + QStringLiteral(", a.[Room Number], a.rowid"),
        keys, [&](const dao::QueryRow& row) {
          if (room == rooms.size()) return;
          const long long id = row.Value(kAuditRoomId).toLong();
          if (id != rooms[room].id) {
            // The next room with audits; none once the rooms ended.
            while (++room < rooms.size() && rooms[room].id != id) {
            }
            if (room == rooms.size()) return;
            roomEnded = false;
          }
          if (roomEnded) return;
          const WalkRoom& r = rooms[room];
          // The same bytes are the same text; other bytes are compared as texts.
          if (row.Utf8(kAuditRoom) != QByteArrayView(r.bytes) && row.Value(kAuditRoom).toString() != r.number) {
            roomEnded = true;
            return;
          }
          walked.push_back({static_cast<int>(room), dates.Of(row, kDate), times.Of(row, kTime),
                            row.Value(kScore).toDouble()});
        });
  } catch (const dao::Error&) {
    // The rows found before the failure are kept.
    build();
    throw;
  }
  build();
}

}  // namespace

QString LocaleNumberText(const QString& text) {
  const QString point = LocaleDecimalPoint();
  if (point == QLatin1String(".")) return text;
  QString shown = text;
  return shown.replace(QLatin1Char('.'), point);
}

double ReadLocaleNumber(const QString& text) {
  const QString point = LocaleDecimalPoint();
  if (point == QLatin1String(".")) return runtime::LeadingNumber(text);
  QString read = text;
  return runtime::LeadingNumber(read.replace(point, QStringLiteral(".")));
}

QString ScoreCellText(double score) { return LocaleNumberText(runtime::FormatNumber(score, QStringLiteral("0.00"))); }

bool AuditRowFails(double threshold, double score, bool appaScale) {
  return appaScale ? threshold < score : threshold > score;
}

AuditListFill FindAudits(const AuditListQuery& query) {
  AuditListFill fill;
  const QString key = common::NormalizeKey(query.boxText);
  if (key.isEmpty()) return fill;
  fill.searched = true;
  try {
    // Every walk needs the building open: both cursors, or the closed failure.
    database::Cursor(database::TblAuditMain);
    database::Cursor(database::TblRoomInfo);
    dao::ReadHold hold;
    RowBuilder builder(runtime::LeadingNumber(query.thresholdText), query.appaScale, fill.rows);
    switch (query.kind) {
      case SearchKind::Room: WalkAuditMain(key, QStringLiteral("Room"), true, builder); break;
      case SearchKind::Date: WalkAuditMain(key, QStringLiteral("Date"), false, builder); break;
      case SearchKind::SortField: WalkSortField(key, query.sortField, builder); break;
    }
    if (std::optional<dao::Error> failure = hold.End()) throw *failure;
  } catch (const dao::Error& e) {
    fill.failure = e;
  }
  return fill;
}

QString CountAndAverageLine(const QStringList& scoreTexts) {
  if (scoreTexts.isEmpty()) return {};
  // A compensated sum: the average rounds as its decimal value does, as the
  // reports' averages do.
  runtime::CompensatedSum sum;
  for (const QString& text : scoreTexts) sum.Add(ReadLocaleNumber(text));
  const double average = sum.Value() / scoreTexts.size();
  const QString words = scoreTexts.size() == 1 ? QStringLiteral(" inspection listed with an average score of ")
                                               : QStringLiteral(" inspections listed with an average score of ");
  return QString::number(scoreTexts.size()) + words +
         LocaleNumberText(runtime::FormatNumber(average, QStringLiteral("#.##"))) + QStringLiteral(" ");
}

}  // namespace audits
