#include "audits/search_steps.h"

#include <QHash>
#include <QLocale>

#include "audits/audits_page.h"
#include "common/building_reads.h"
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

// The reads of one step: each call's failure is passed over as the arrows
// have always passed it over, but a failure to read the building is kept for
// the caller (the first one), and the step gives up at it.
class StepReads {
 public:
  explicit StepReads(std::optional<dao::Error>* failure) : failure_(failure) {}

  // Runs one database call; answers whether it ran.
  template <class Call>
  bool Try(Call&& call) {
    try {
      call();
      return true;
    } catch (const dao::Error& e) {
      Note(e);
      return false;
    }
  }
  void Note(const dao::Error& e) {
    if (!common::IsReadFailure(e) || failed_) return;
    failed_ = true;
    if (failure_) *failure_ = e;
  }
  // Ends the step's read hold; a begin or commit that failed is kept too.
  void End(dao::ReadHold& hold) {
    if (std::optional<dao::Error> failure = hold.End()) Note(*failure);
  }
  bool failed() const { return failed_; }

 private:
  std::optional<dao::Error>* failure_;
  bool failed_ = false;
};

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
QString StepCode(dao::Recordset* table, const QString& text, StepDirection direction, StepReads& reads) {
  QString result;
  if (!table) return result;
  reads.Try([&] {
    table->SetIndex(QStringLiteral("PrimaryKey"));
    table->Seek(Equals(), {dao::Variant(text)});
    if (!table->NoMatch() && MoveOne(*table, direction)) result = runtime::TrimBlanks(table->Get(kCode).toString());
  });
  if (result.isEmpty() && !reads.failed())
    reads.Try([&] {
      if (MoveToEnd(*table, direction)) result = runtime::TrimBlanks(table->Get(kCode).toString());
    });
  return reads.failed() ? QString() : result;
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

std::optional<QString> StepRoom(const QString& boxText, StepDirection direction, int auditMinimum,
                                std::optional<dao::Error>* failure) {
  dao::Recordset* rooms = database::TblRoomInfo.get();
  if (!rooms) return std::nullopt;
  StepReads reads(failure);
  dao::ReadHold hold;
  // The audits of each room, counted for every room at once when the first
  // count is needed: one read instead of a seek and a walk per room passed.
  std::optional<QHash<QString, int>> counts;
  auto AuditCountOf = [&](const QString& room) {
    if (!counts) {
      try {
        counts = RoomAuditCounts();
      } catch (const dao::Error& e) {
        reads.Note(e);
        counts.reset();
      }
    }
    if (counts) return counts->value(room, 0);
    int count = 0;
    if (!reads.failed()) reads.Try([&] { count = CountRoomAudits(room, auditMinimum); });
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
  // The room found, once the hold has ended well; nothing when the building
  // could not be read.
  auto found = [&](std::optional<QString> room) -> std::optional<QString> {
    reads.End(hold);
    if (reads.failed()) return std::nullopt;
    return room;
  };
  reads.Try([&] { rooms->SetIndex(QStringLiteral("PrimaryKey")); });
  for (;;) {
    if (reads.failed()) return found(std::nullopt);
    bool stepped = false;
    reads.Try([&] {
      if (!onKey) {
        rooms->Seek(Equals(), {dao::Variant(key)});
        onKey = !rooms->NoMatch();
      }
      if (onKey && MoveOne(*rooms, direction)) {
        takeCurrent();
        stepped = true;
      }
    });
    if (reads.failed()) return found(std::nullopt);
    if (!stepped) {
      onKey = false;
      bool hasRoom = false;
      reads.Try([&] { hasRoom = MoveToEnd(*rooms, direction); });
      // Past the end or from a number that is no room: around to the other end.
      if (++wraps > 2) return found(std::nullopt);
      if (hasRoom) reads.Try(takeCurrent);
    }
    if (reads.failed()) return found(std::nullopt);
    if (key == start || auditMinimum < 1) return found(key);
    start = fromRoom;
    if (AuditCountOf(key) >= auditMinimum) return found(key);
  }
}

QString StepDate(const QString& boxText, StepDirection direction, std::optional<dao::Error>* failure) {
  QString result;
  dao::Recordset* audits = database::TblAuditMain.get();
  if (!audits) return result;
  const QString current = runtime::TrimBlanks(boxText);
  StepReads reads(failure);
  dao::ReadHold hold;
  reads.Try([&] {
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
  if (result.isEmpty() && !reads.failed())
    reads.Try([&] {
      if (MoveToEnd(*audits, direction)) result = runtime::TrimBlanks(audits->Get("Date").toString());
    });
  reads.End(hold);
  return reads.failed() ? QString() : result;
}

QString StepSortValue(const QString& boxText, int sortField, StepDirection direction,
                      std::optional<dao::Error>* failure) {
  StepReads reads(failure);
  return StepCode(database::TblSortField(sortField), runtime::TrimBlanks(boxText), direction, reads);
}

}  // namespace audits
