#include "audits/audit_list.h"

#include <QHash>
#include <QLocale>

#include "audits/walk_snapshot.h"
#include "common/shared_helpers.h"
#include "database/building_db.h"
#include "platform/dao/dao.h"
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

// Builds rows from the current rows of the two cursors.
class RowBuilder {
 public:
  RowBuilder(double threshold, bool appaScale, std::vector<AuditListRow>& rows)
      : threshold_(threshold), appaScale_(appaScale), rows_(rows), point_(LocaleDecimalPoint()) {}


  // The room's sort-field cells, read once for every audit of the room.
  static std::array<QString, 4> SortFieldsOf(const dao::Recordset& room) {
    std::array<QString, 4> cells;
    for (int n = 0; n < 4; ++n) cells[n] = room.Get(kFirstSortField + n).toString();
    return cells;
  }

  void Add(const dao::Recordset& audit, const AuditFields& f, const std::array<QString, 4>& sortFields) {
    Add(audit.Get(f.room).toString(), audit.Get(f.date).toString(), audit.Get(f.time).toString(), sortFields,
        audit.Get(f.score));
  }

  void Add(QString room, QString date, QString time, const std::array<QString, 4>& sortFields,
           const dao::Variant& storedScore) {
    AuditListRow row;
    row.roomNumber = std::move(room);
    row.date = std::move(date);
    row.time = std::move(time);
    row.sortFields = sortFields;
    // A Null score reads as 0: it shows as "0.00" and is coloured as 0.
    const double score = storedScore.toDouble();
    row.scoreText = ScoreText(score);
    row.colour = AuditRowFails(threshold_, score, appaScale_) ? RowColour::Red : RowColour::Black;
    rows_.push_back(std::move(row));
  }

 private:
  // The "Score" cell; a list holds few distinct scores, each written once.
  QString ScoreText(double score) {
    auto it = scoreTexts_.constFind(score);
    if (it != scoreTexts_.constEnd()) return *it;
    QString text = Localised(runtime::FormatNumber(score, QStringLiteral("0.00")));
    scoreTexts_.insert(score, text);
    return text;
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

// The texts of a column that holds few distinct values (dates, times), each
// made once per walk and shared by the rows that show it.
class SharedTexts {
 public:
  QString Of(const dao::QueryRow& row, int column) {
    if (!row.IsText(column)) return row.Value(column).toString();
    const QByteArrayView bytes = row.Utf8(column);
    const QByteArray key = QByteArray::fromRawData(bytes.data(), bytes.size());
    const auto it = texts_.constFind(key);
    if (it != texts_.constEnd()) return it.value();
    QString text = QString::fromUtf8(bytes);
    texts_.insert(bytes.toByteArray(), text);
    return text;
  }

 private:
  QHash<QByteArray, QString> texts_;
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
// audit costs a seek and a few reads per room; it is read instead as one
// query, streamed, that returns the same rooms (each with its sort-field
// cells, and once without audits when it has none) and audits in the same
// order, and the walk's stops are kept: the rooms end at the first whose value
// differs from the key exactly, a room's audits at the first whose room
// number differs from the room's exactly.
void WalkSortField(const QString& key, int sortFieldNumber, RowBuilder& builder) {
  if (sortFieldNumber < 1 || sortFieldNumber > 4)
    throw dao::Error(dao::ErrItemNotFound, QStringLiteral("There is no sort field %1.").arg(sortFieldNumber));
  // The column is named from the number 1 to 4; the key travels as a value.
  const QString field = QStringLiteral("r.[Sort Field %1]").arg(sortFieldNumber);
  enum Column { kRoomId, kRoom, kSortFields, kAuditId = kSortFields + 4, kAuditRoom, kDate, kTime, kScore };
  const int keyColumn = kSortFields + sortFieldNumber - 1;
  bool roomsEnded = false;
  long long roomId = -1;
  QString room;
  QByteArray roomBytes;
  std::array<QString, 4> cells;
  bool roomEnded = false;
  SharedTexts dates, times;
  database::BuildingDb->ForEachRow(
      QStringLiteral("SELECT r.rowid, r.[Room Number], r.[Sort Field 1], r.[Sort Field 2], r.[Sort Field 3],"
                     " r.[Sort Field 4], a.rowid, a.[Room Number], a.[Date], a.[Time], a.[Score]"
                     " FROM [Room Info] AS r LEFT JOIN [Audit Main] AS a ON a.[Room Number] = r.[Room Number]"
                     " WHERE ") +
          field + QStringLiteral(" = ? ORDER BY ") + field + QStringLiteral(", r.rowid, a.[Room Number], a.rowid"),
      {dao::Variant(key)}, [&](const dao::QueryRow& row) {
        if (roomsEnded) return;
        const long long id = row.Value(kRoomId).toLong();
        if (id != roomId) {
          roomId = id;
          if (row.Value(keyColumn).toString() != key) {
            roomsEnded = true;
            return;
          }
          room = row.Value(kRoom).toString();
          roomBytes = row.Utf8(kRoom).toByteArray();
          for (int n = 0; n < 4; ++n) cells[n] = row.Value(kSortFields + n).toString();
          roomEnded = false;
        }
        // A room without audits comes once, without an audit.
        if (roomEnded || row.Value(kAuditId).isNull()) return;
        // The same bytes are the same text; other bytes are compared as texts.
        if (row.Utf8(kAuditRoom) != QByteArrayView(roomBytes) && row.Value(kAuditRoom).toString() != room) {
          roomEnded = true;
          return;
        }
        builder.Add(room, dates.Of(row, kDate), times.Of(row, kTime), cells, row.Value(kScore));
      });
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
    const WalkSnapshot snapshot;
    RowBuilder builder(runtime::LeadingNumber(query.thresholdText), query.appaScale, fill.rows);
    switch (query.kind) {
      case SearchKind::Room: WalkAuditMain(key, QStringLiteral("Room"), true, builder); break;
      case SearchKind::Date: WalkAuditMain(key, QStringLiteral("Date"), false, builder); break;
      case SearchKind::SortField: WalkSortField(key, query.sortField, builder); break;
    }
  } catch (const dao::Error&) {
    fill.failed = true;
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
