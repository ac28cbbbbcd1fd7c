#include "audits/search_steps.h"

#include <QHash>
#include <QLocale>

#include "audits/audits_page.h"
#include "common/shared_helpers.h"
#include "database/building_db.h"
#include "mainwindow/audit_main.h"
#include "platform/dao/dao.h"
#include "platform/dao/read_hold.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui.h"

namespace audits {

namespace {

constexpr int kCode = 0;         // "Room Number" of "Room Info", "Sort Field" of a sort-field table
constexpr int kDescription = 1;  // "Room Name", "Description"

// Runs one database call and ignores its failure; answers whether it ran.
template <class Call>
bool Try(Call&& call) {
  try {
    call();
    return true;
  } catch (const dao::Error&) {
    return false;
  }
}

const QString& Equals() {
  static const QString eq = QStringLiteral("=");
  return eq;
}

// One row back ("<") or forward (">"); answers whether a row is current.
bool MoveOne(dao::Recordset& rs, StepDirection direction) {
  if (direction == StepDirection::Next)
    rs.MoveNext();
  else
    rs.MovePrevious();
  return !rs.IsEOF() && !rs.IsBOF();
}

// To the first (">") or last ("<") row; answers whether the table has one.
bool MoveToEnd(dao::Recordset& rs, StepDirection direction) {
  if (direction == StepDirection::Next)
    rs.MoveFirst();
  else
    rs.MoveLast();
  return rs.HasCurrent();
}

// The code after or before `text` in a table walked on "PrimaryKey", or from
// a code that is not there the first or last one; empty for an empty table.
QString StepCode(dao::Recordset* table, const QString& text, StepDirection direction) {
  QString result;
  if (!table) return result;
  Try([&] {
    table->SetIndex(QStringLiteral("PrimaryKey"));
    table->Seek(Equals(), {dao::Variant(text)});
    if (!table->NoMatch() && MoveOne(*table, direction)) result = runtime::TrimBlanks(table->Get(kCode).toString());
  });
  if (result.isEmpty())
    Try([&] {
      if (MoveToEnd(*table, direction)) result = runtime::TrimBlanks(table->Get(kCode).toString());
    });
  return result;
}

// The number of audits of every room of "Room Info", by its number trimmed:
// the audits whose room number equals it exactly.
QHash<QString, int> RoomAuditCounts() {
  // The first comparison finds the room's audits on the index "Room" (it
  // ignores letter case, as the index does); the second keeps the exact ones.
  const dao::QueryResult result = database::BuildingDb->OpenQuery(QStringLiteral(
      "SELECT TRIM(r.[Room Number]), (SELECT COUNT(*) FROM [Audit Main] AS a"
      " WHERE a.[Room Number] = TRIM(r.[Room Number]) AND a.[Room Number] = TRIM(r.[Room Number]) COLLATE BINARY)"
      " FROM [Room Info] AS r"));
  QHash<QString, int> counts;
  counts.reserve(result.count());
  for (const dao::Variants& row : result.rows) counts.insert(row[0].toString(), static_cast<int>(row[1].toLong()));
  return counts;
}

}  // namespace

QString SearchDescription(const QString& room, const QString& date, const QString& sortValue, int sortField) {
  QString description;
  if (!room.isEmpty()) {
    Try([&] {
      dao::Recordset& rooms = database::Cursor(database::TblRoomInfo);
      rooms.SetIndex(QStringLiteral("PrimaryKey"));
      rooms.Seek(Equals(), {dao::Variant(room)});
      if (!rooms.NoMatch()) description = rooms.Get(kDescription).toString();
    });
  } else if (!date.isEmpty()) {
    if (const auto day = runtime::DateFromText(date)) {
      const QLocale locale;
      description = locale.standaloneMonthName(day->month(), QLocale::LongFormat) + QStringLiteral(" '") +
                    QStringLiteral("%1").arg(day->year() % 100, 2, 10, QLatin1Char('0'));
    }
  } else if (!sortValue.isEmpty()) {
    if (dao::Recordset* table = database::TblSortField(sortField)) {
      Try([&] {
        table->SetIndex(QStringLiteral("PrimaryKey"));
        table->Seek(Equals(), {dao::Variant(sortValue)});
        if (!table->NoMatch()) description = table->Get(kDescription).toString();
      });
    }
    ui::DoEvents();
  }
  return description;
}

QString GetSearchDescription(const QString& room, const QString& date, const QString& sortValue) {
  const mainwindow::Audit_Main* form = mainwindow::MainForm();
  const int sortField = form && form->Audits ? form->Audits->SelectedSortField() : 0;
  return SearchDescription(room, date, sortValue, sortField);
}

int CountRoomAudits(const QString& room, int enough) {
  dao::Recordset& audits = database::Cursor(database::TblAuditMain);
  audits.UseIndex(QStringLiteral("Room"));
  audits.Seek(Equals(), {dao::Variant(room)});
  if (audits.NoMatch()) return 0;
  const int roomField = audits.Definition().fieldIndex(QStringLiteral("Room Number"));
  int count = 0;
  while (!audits.IsEOF() && audits.Get(roomField).toString() == room) {
    ++count;
    if (enough > 0 && count >= enough) break;
    audits.MoveNext();
  }
  return count;
}

std::optional<QString> StepRoom(const QString& boxText, StepDirection direction, int auditMinimum) {
  dao::Recordset* rooms = database::TblRoomInfo.get();
  if (!rooms) return std::nullopt;
  const dao::ReadHold hold;
  // The audits of each room, counted for every room at once when the first
  // count is needed: one read instead of a seek and a walk per room passed.
  std::optional<QHash<QString, int>> counts;
  auto AuditCountOf = [&](const QString& room) {
    if (!counts) {
      try {
        counts = RoomAuditCounts();
      } catch (const dao::Error&) {
        counts.reset();
      }
    }
    if (counts) return counts->value(room, 0);
    int count = 0;
    Try([&] { count = CountRoomAudits(room, auditMinimum); });
    return count;
  };
  const QString fromRoom = runtime::TrimBlanks(boxText);
  QString start;
  QString key = fromRoom;
  int wraps = 0;
  // The cursor stands on the row of `key` already, so seeking it again would
  // find the row it stands on.
  bool onKey = false;
  // The room of the current row as the step takes it: trimmed, and whether
  // seeking that text finds this very row.
  auto takeCurrent = [&] {
    const QString number = rooms->Get(kCode).toString();
    key = runtime::TrimBlanks(number);
    onKey = number == key;
  };
  Try([&] { rooms->SetIndex(QStringLiteral("PrimaryKey")); });
  for (;;) {
    bool stepped = false;
    Try([&] {
      if (!onKey) {
        rooms->Seek(Equals(), {dao::Variant(key)});
        onKey = !rooms->NoMatch();
      }
      if (onKey && MoveOne(*rooms, direction)) {
        takeCurrent();
        stepped = true;
      }
    });
    if (!stepped) {
      onKey = false;
      bool hasRoom = false;
      Try([&] { hasRoom = MoveToEnd(*rooms, direction); });
      // Past the end or from a number that is no room: around to the other end.
      if (++wraps > 2) return std::nullopt;
      if (hasRoom) Try(takeCurrent);
    }
    if (key == start || auditMinimum < 1) return key;
    start = fromRoom;
    if (AuditCountOf(key) >= auditMinimum) return key;
  }
}

QString StepDate(const QString& boxText, StepDirection direction) {
  QString result;
  dao::Recordset* audits = database::TblAuditMain.get();
  if (!audits) return result;
  const QString current = runtime::TrimBlanks(boxText);
  const dao::ReadHold hold;
  Try([&] {
    audits->SetIndex(QStringLiteral("Date"));
    audits->Seek(Equals(), {dao::Variant(current)});
    if (audits->NoMatch()) return;
    // Every audit of the current date is passed to reach the next date.
    while (MoveOne(*audits, direction)) {
      const QString date = runtime::TrimBlanks(audits->Get("Date").toString());
      if (date != current) {
        result = date;
        break;
      }
    }
  });
  if (result.isEmpty())
    Try([&] {
      if (MoveToEnd(*audits, direction)) result = runtime::TrimBlanks(audits->Get("Date").toString());
    });
  return result;
}

QString StepSortValue(const QString& boxText, int sortField, StepDirection direction) {
  return StepCode(database::TblSortField(sortField), runtime::TrimBlanks(boxText), direction);
}

}  // namespace audits
