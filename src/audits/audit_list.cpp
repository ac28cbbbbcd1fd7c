#include "audits/audit_list.h"

#include <QLocale>

#include "audits/walk_snapshot.h"
#include "common/shared_helpers.h"
#include "database/building_db.h"
#include "platform/dao/dao.h"
#include "platform/runtime/numbers.h"

namespace audits {

namespace {

// Positions of the "Room Info" fields that the list shows.
constexpr int kRoomNumber = 0;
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
    AuditListRow row;
    row.roomNumber = audit.Get(f.room).toString();
    row.date = audit.Get(f.date).toString();
    row.time = audit.Get(f.time).toString();
    row.sortFields = sortFields;
    // A Null score reads as 0: it shows as "0.00" and is coloured as 0.
    const double score = audit.Get(f.score).toDouble();
    row.scoreText = Localised(runtime::FormatNumber(score, QStringLiteral("0.00")));
    row.colour = AuditRowFails(threshold_, score, appaScale_) ? RowColour::Red : RowColour::Black;
    rows_.push_back(std::move(row));
  }

 private:
  // LocaleNumberText with the decimal point looked up once per walk.
  QString Localised(QString text) const {
    if (point_ != QLatin1String(".")) text.replace(QLatin1Char('.'), point_);
    return text;
  }

  const double threshold_;
  const bool appaScale_;
  std::vector<AuditListRow>& rows_;
  const QString point_;
};

// The room and date walks: "Audit Main" on `index` from the first row whose
// `keyField` equals the key, each audit's room sought in "Room Info".
void WalkAuditMain(const QString& key, const QString& index, bool byRoom, RowBuilder& builder) {
  dao::Recordset& audits = *database::TblAuditMain;
  dao::Recordset& rooms = *database::TblRoomInfo;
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
// order of "Audit Main"'s index "Room".
void WalkSortField(const QString& key, int sortFieldNumber, RowBuilder& builder) {
  dao::Recordset& rooms = *database::TblRoomInfo;
  dao::Recordset& audits = *database::TblAuditMain;
  const AuditFields f(audits);
  const int sortField = kFirstSortField + sortFieldNumber - 1;
  rooms.SetIndex(QStringLiteral("SF%1").arg(sortFieldNumber));
  audits.SetIndex(QStringLiteral("Room"));
  rooms.Seek(QStringLiteral("="), {dao::Variant(key)});
  if (rooms.NoMatch()) return;
  const QString equals = QStringLiteral("=");
  while (!rooms.IsEOF()) {
    if (rooms.Get(sortField).toString() != key) break;
    const QString room = rooms.Get(kRoomNumber).toString();
    const std::array<QString, 4> cells = RowBuilder::SortFieldsOf(rooms);
    audits.Seek(equals, {dao::Variant(room)});
    if (!audits.NoMatch()) {
      while (!audits.IsEOF() && audits.Get(f.room).toString() == room) {
        builder.Add(audits, f, cells);
        audits.MoveNext();
      }
    }
    rooms.MoveNext();
  }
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
    if (!database::TblAuditMain || !database::TblRoomInfo)
      throw dao::Error(dao::ErrObjectClosed, QStringLiteral("The building database is not open."));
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
  double sum = 0;
  for (const QString& text : scoreTexts) sum += ReadLocaleNumber(text);
  const double average = sum / scoreTexts.size();
  const QString words = scoreTexts.size() == 1 ? QStringLiteral(" inspection listed with an average score of ")
                                               : QStringLiteral(" inspections listed with an average score of ");
  return QString::number(scoreTexts.size()) + words +
         LocaleNumberText(runtime::FormatNumber(average, QStringLiteral("#.##"))) + QStringLiteral(" ");
}

}  // namespace audits
