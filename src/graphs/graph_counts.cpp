#include "graphs/graph_counts.h"

#include <QDate>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <unordered_map>

#include "common/building_reads.h"
#include "platform/dao/dao.h"
#include "platform/dao/read_hold.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"
#include "program/main_window_disabled.h"

namespace graphs {

namespace {

// The "Room Info" field that a room-based range field tests.
const char* RoomFieldOf(int field) {
  switch (field) {
    case kRangeSortField1:
      return "Sort Field 1";
    case kRangeSortField1 + 1:
      return "Sort Field 2";
    case kRangeSortField1 + 2:
      return "Sort Field 3";
    case kRangeSortField1 + 3:
      return "Sort Field 4";
    case kRangeRoomType:
      return "Room Type";
    default:
      return nullptr;
  }
}

// The "Audit Main" field that an audit-based range field tests.
const char* AuditFieldOf(int field) {
  switch (field) {
    case kRangeDate:
      return "Date";
    case kRangeRoomNumber:
      return "Room Number";
    case kRangeAuditor:
      return "AuditorID";
    default:
      return nullptr;
  }
}

// The average of a code or a cycle as the graphs show it: two decimals.
double AverageOf(double sum, long long count) { return runtime::RoundDecimals(sum / double(count), 2); }

// A table is empty when a move to its last row finds none; any other failure
// of the move is thrown.
bool IsEmptyTable(dao::Recordset& cursor) {
  try {
    cursor.MoveLast();
    return false;
  } catch (const dao::Error& e) {
    if (common::IsReadFailure(e)) throw;
    return true;
  }
}

// The read hold of a count, with the main window kept from taking input while
// it is held: the count's progress lets the event loop run, and a write that
// a handler made meanwhile would join the hold's level and be undone with a
// commit that fails.
class CountHold {
 public:
  void Renew() { hold_.Renew(); }
  // Ends the hold; a begin or commit that failed is thrown.
  void End() {
    if (std::optional<dao::Error> failure = hold_.End()) throw *failure;
  }

 private:
  program::MainWindowDisabled noInput_;
  dao::ReadHold hold_;
};

// Runs a count; a failure to read the building ends it with CannotRead.
template <class Count, class Walk>
Count Counting(Walk&& walk) {
  Count out;
  try {
    walk(out);
  } catch (const dao::Error& e) {
    out = Count{};
    out.outcome = CountOutcome::CannotRead;
    out.failure = e;
  }
  return out;
}

// One field's bounds tested against its value: a Null value fails a start
// bound unless `nullPasses`, and passes an end bound; values and bounds compare
// as index keys.
bool ValueInRange(const GraphRange& range, const dao::Variant& value, bool nullPasses) {
  if (!range.start.isEmpty()) {
    if (value.isNull()) {
      if (!nullPasses) return false;
    } else if (CompareAsIndexKeys(value.toString(), range.start) < 0) {
      return false;
    }
  }
  return range.end.isEmpty() || value.isNull() || CompareAsIndexKeys(value.toString(), range.end) <= 0;
}

// The bounds of the fields that `fieldOf` names in one table, each value read
// by `value` (the range field and its field name there); `keyField` is
// compared as an index key. A value that cannot be read for want of a current
// row fails its test; a failure to read the building is thrown.
template <typename Read>
bool FieldsInRange(const GraphRangeSet& ranges, const char* (*fieldOf)(int), int keyField, const Read& value) {
  for (int field = 0; field < kRangeFields; ++field) {
    const GraphRange& range = ranges[static_cast<std::size_t>(field)];
    const char* name = fieldOf(field);
    if (name == nullptr || !range.HasBound()) continue;
    try {
      if (!ValueInRange(range, value(field, name), field == keyField)) return false;
    } catch (const dao::Error& e) {
      if (common::IsReadFailure(e)) throw;
      return false;
    }
  }
  return true;
}

// The bounds of the audit-based fields, read from "Audit Main".
template <typename Read>
bool AuditFieldsInRange(const GraphRangeSet& ranges, const Read& value) {
  return FieldsInRange(ranges, AuditFieldOf, kRangeRoomNumber, value);
}

// Whether any room-based field (sort fields, room type) has a bound.
bool HasRoomBound(const GraphRangeSet& ranges) {
  for (int field = 0; field < kRangeFields; ++field)
    if (RoomFieldOf(field) != nullptr && ranges[static_cast<std::size_t>(field)].HasBound()) return true;
  return false;
}

// The bounds of the room-based fields, read from the audit's room in "Room Info".
template <typename Read>
bool RoomFieldsInRange(const GraphRangeSet& ranges, const Read& value) {
  return FieldsInRange(ranges, RoomFieldOf, kRangeRoomType, value);
}

}  // namespace

int CompareAsIndexKeys(const QString& a, const QString& b) {
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    char16_t x = a[i].unicode();
    char16_t y = b[i].unicode();
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool RecordInGraphRange(const GraphRangeSet& ranges, const dao::Recordset& audits, dao::Recordset& rooms) {
  const auto auditValue = [&](int, const char* name) { return audits.Get(name); };
  if (!AuditFieldsInRange(ranges, auditValue)) return false;
  if (!HasRoomBound(ranges)) return true;
  // The audit's room is sought once, for all of its fields.
  bool roomFound = false;
  try {
    const dao::Variant room = audits.Get("Room Number");
    if (!room.isNull()) {
      rooms.UseIndex(QStringLiteral("PrimaryKey"));
      rooms.Seek(QStringLiteral("="), {room});
      roomFound = !rooms.NoMatch();
    }
  } catch (const dao::Error& e) {
    if (common::IsReadFailure(e)) throw;
    return false;
  }
  if (!roomFound) return false;
  return RoomFieldsInRange(ranges, [&](int, const char* name) { return rooms.Get(name); });
}

int YearDayNumber(const QString& date) {
  if (date.size() != 10 || date[4] != QLatin1Char('-') || date[7] != QLatin1Char('-')) return -1;
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!date[i].isDigit() || date[i].unicode() > u'9') return -1;
  const QDate day(date.left(4).toInt(), date.mid(5, 2).toInt(), date.mid(8, 2).toInt());
  if (!day.isValid()) return -1;
  return day.dayOfYear() - 1;
}

CycleCount CountAuditCycles(const GraphRangeSet& ranges, int cycleDays, dao::Recordset& audits, dao::Recordset& rooms,
                            const WalkStarted& started, const WalkProgress& progress) {
  return Counting<CycleCount>([&](CycleCount& out) {
    if (IsEmptyTable(audits)) {
      out.outcome = CountOutcome::NoInspections;
      return;
    }
    if (started) started(audits.RecordCount());

    audits.UseIndex(QStringLiteral("Date"));
    audits.MoveFirst();
    QString cycleYear = audits.Get("Date").toString().left(4);
    CountHold hold;
    long long cycleStart = 0;
    long long count = 0;
    double sum = 0;
    const auto closeCycle = [&] {
      if (sum > 0) out.averages.push_back(AverageOf(sum, count));
    };

    long long read = 0;
    for (;;) {
      ++read;
      if (progress) progress(read);
      hold.Renew();
      if (audits.IsEOF()) {
        closeCycle();
        break;
      }
      if (RecordInGraphRange(ranges, audits, rooms)) {
        const QString date = audits.Get("Date").toString();
        const int day = YearDayNumber(date);
        if (day >= 0) {
          const QString year = date.left(4);
          if (day >= cycleStart + cycleDays || year != cycleYear) {
            closeCycle();
            cycleStart = day;
            cycleYear = year;
            count = 0;
            sum = 0;
          }
          ++count;
          sum += audits.Get("Score").toDouble();
        }
      }
      audits.MoveNext();
    }
    hold.End();
  });
}

namespace {

// The columns of a code's rooms (CodeRoomsQuery): the room's row id, its
// five code fields and where its audits stop.
constexpr int kRoomId = 0;
constexpr int kRoomFields = 1;  // "Room Type", "Sort Field 1" to "Sort Field 4"
constexpr int kRoomAuditsStop = 6;
// The columns of their audits (CodeAuditsQuery): the room's row id, the
// audit's row id and its fields.
constexpr int kAuditRoomId = 0;
constexpr int kAuditId = 1;
constexpr int kAuditRoom = 2;
constexpr int kAuditDate = 3;
constexpr int kAuditor = 4;
constexpr int kAuditScore = 5;

// The column that holds a range field's value.
int RoomColumnOf(int field) {
  return field == kRangeRoomType ? kRoomFields : kRoomFields + 1 + (field - kRangeSortField1);
}
int AuditColumnOf(int field) {
  return field == kRangeDate ? kAuditDate : field == kRangeAuditor ? kAuditor : kAuditRoom;
}

const char* const kCodeIndexes[] = {"RoomType", "SF1", "SF2", "SF3", "SF4"};
const char* const kCodeFields[] = {"Room Type", "Sort Field 1", "Sort Field 2", "Sort Field 3", "Sort Field 4"};

// Whether the walk's query tests the date range in place of the range filter.
// The engine compares the field's texts with ASCII letters folded and the
// rest by UTF-8 byte, the range filter by UTF-16 unit: against bounds of
// printable ASCII characters alone both order every text alike (any other
// character sorts below a blank or above a tilde either way, and a shorter
// text before a longer one it begins). Only a range with a start is handed
// over: a Null date fails a start as it fails the engine's comparison.
bool QueryTestsDates(const GraphRangeSet& ranges) {
  const GraphRange& range = ranges[kRangeDate];
  return !range.start.isEmpty() && runtime::IsPlainAscii(range.start) && runtime::IsPlainAscii(range.end);
}

// The field of the code table's rooms, named from the fixed list.
QString CodeField(int useSortField) {
  return QStringLiteral("r.[") + QString::fromLatin1(kCodeFields[useSortField]) + QLatin1Char(']');
}

// The rooms that carry one code, in the order of the code field's index (the
// field without regard to case, then the row id), as a keyed seek on the code
// and a walk on that index meet them. Each comes with the row id of its first
// audit, in "Audit Main"'s index "Room" (by row id among equal numbers), whose
// room number differs from the room's exactly: a walk of the room's audits on
// that index, from a seek on the room number (without regard to case) on while
// the number is the room's, stops there. Only a number with an ASCII letter
// can have such audits (numbers that are equal but for the case of ASCII
// letters are the same bytes without them), so only such a room's audits are
// looked through. The code travels as a value.
QString CodeRoomsQuery(int useSortField) {
  const QString field = CodeField(useSortField);
  return QStringLiteral(
             "SELECT r.rowid, r.[Room Type], r.[Sort Field 1], r.[Sort Field 2], r.[Sort Field 3], r.[Sort Field 4],"
             " CASE WHEN r.[Room Number] GLOB '*[A-Za-z]*' THEN (SELECT MIN(x.rowid) FROM [Audit Main] AS x"
             " WHERE x.[Room Number] = r.[Room Number] AND x.[Room Number] <> r.[Room Number] COLLATE BINARY) END"
             " FROM [Room Info] AS r WHERE ") +
         field + QStringLiteral(" = ? ORDER BY ") + field + QStringLiteral(", r.rowid");
}

// The audits of those rooms (room numbers matched without regard to case, as
// a seek matches them), with `dates` only those inside the date range (its
// start, and its end with `end`), in any order. The dates and the code travel
// as values.
QString CodeAuditsQuery(int useSortField, bool dates, bool end) {
  QString sql = QStringLiteral(
      "SELECT r.rowid, a.rowid, a.[Room Number], a.[Date], a.[AuditorID], a.[Score] FROM [Room Info] AS r"
      " INNER JOIN [Audit Main] AS a ON a.[Room Number] = r.[Room Number]");
  if (dates) sql += QStringLiteral(" AND a.[Date] >= ?");
  if (dates && end) sql += QStringLiteral(" AND a.[Date] <= ?");
  return sql + QStringLiteral(" WHERE ") + CodeField(useSortField) + QStringLiteral(" = ?");
}

// Whether a code lies outside the range of the field the graph groups by, so
// that no audit of its rooms can count: each of those rooms carries the code
// itself in that field. An empty code is walked (a room whose field is Null
// reads as empty and passes a room-type start).
bool CodeOutsideItsRange(const GraphRangeSet& ranges, int useSortField, const QString& code) {
  if (code.isEmpty()) return false;
  const GraphRange& range = ranges[static_cast<std::size_t>(useSortField == 0 ? kRangeRoomType
                                                                              : kRangeSortField1 + useSortField - 1)];
  if (!range.start.isEmpty() && CompareAsIndexKeys(code, range.start) < 0) return true;
  return !range.end.isEmpty() && CompareAsIndexKeys(code, range.end) > 0;
}

// The walk of every code: its two queries, the dates they take, and the
// ranges left to test on each audit they find.
struct CodeQueries {
  CodeQueries(int useSortField, const GraphRangeSet& ranges)
      : dates(QueryTestsDates(ranges)),
        rooms(CodeRoomsQuery(useSortField)),
        audits(CodeAuditsQuery(useSortField, dates, !ranges[kRangeDate].end.isEmpty())),
        auditRanges(ranges),
        roomBound(HasRoomBound(ranges)) {
    if (dates) {
      values.emplace_back(ranges[kRangeDate].start);
      if (!ranges[kRangeDate].end.isEmpty()) values.emplace_back(ranges[kRangeDate].end);
      auditRanges[kRangeDate] = {};
    }
    auditBound = auditRanges[kRangeDate].HasBound() || auditRanges[kRangeRoomNumber].HasBound() ||
                 auditRanges[kRangeAuditor].HasBound();
  }
  const bool dates;
  const QString rooms;
  const QString audits;
  dao::Variants values;  // the dates; the code follows
  GraphRangeSet auditRanges;
  bool auditBound = false;
  const bool roomBound;
};

// Counts the audits of one code inside the ranges, and adds up their scores,
// as the walk on the indexes meets them: the code's rooms in index order from
// the first whose field equals the code without regard to case, on while it
// equals the code exactly; each room's audits in the order of "Audit Main"'s
// index "Room" (by row id) until its stop. Every counted audit's room is the
// room walked (room numbers are unique without regard to case), so the room
// fields' bounds are tested once per room.
void CountCode(const GraphRangeSet& ranges, dao::Database& db, int useSortField, const QString& code,
               const CodeQueries& queries, long long& count, double& sum) {
  struct Counted {
    long long rowId;
    double score;
  };
  struct Room {
    std::optional<long long> auditsStop;
    std::vector<Counted> audits;  // inside the ranges
  };
  std::vector<Room> rooms;
  std::unordered_map<long long, std::size_t> roomOf;  // the rooms walked inside the room ranges
  bool roomsEnded = false;
  const int compared = kRoomFields + useSortField;
  db.ForEachRow(queries.rooms, {dao::Variant(code)}, [&](const dao::QueryRow& row) {
    if (roomsEnded) return;
    if (row.Value(compared).toString() != code) {
      roomsEnded = true;
      return;
    }
    if (queries.roomBound &&
        !RoomFieldsInRange(ranges, [&](int field, const char*) { return row.Value(RoomColumnOf(field)); }))
      return;
    const dao::Variant stop = row.Value(kRoomAuditsStop);
    roomOf.emplace(row.Value(kRoomId).toLong(), rooms.size());
    rooms.push_back({stop.isNull() ? std::nullopt : std::optional<long long>(stop.toLong()), {}});
  });
  if (rooms.empty()) return;

  dao::Variants values = queries.values;
  values.emplace_back(code);
  long long lastRoomId = -1;
  Room* room = nullptr;
  db.ForEachRow(queries.audits, values, [&](const dao::QueryRow& row) {
    const long long roomId = row.Value(kAuditRoomId).toLong();
    if (roomId != lastRoomId) {
      lastRoomId = roomId;
      const auto found = roomOf.find(roomId);
      room = found == roomOf.end() ? nullptr : &rooms[found->second];
    }
    if (room == nullptr) return;
    const long long id = row.Value(kAuditId).toLong();
    if (room->auditsStop && id >= *room->auditsStop) return;
    if (queries.auditBound && !AuditFieldsInRange(queries.auditRanges, [&](int field, const char*) {
          return row.Value(AuditColumnOf(field));
        }))
      return;
    room->audits.push_back({id, row.Value(kAuditScore).toDouble()});
  });

  // Each room's audits are added in the walk's order.
  for (Room& r : rooms) {
    std::sort(r.audits.begin(), r.audits.end(), [](const Counted& x, const Counted& y) { return x.rowId < y.rowId; });
    for (const Counted& audit : r.audits) {
      ++count;
      sum += audit.score;
    }
  }
}

}  // namespace

CodeCount CountByCode(int useSortField, const GraphRangeSet& ranges, dao::Database& db, dao::Recordset& codes,
                      dao::Recordset& audits, const WalkStarted& started, const WalkProgress& progress) {
  if (useSortField < 0 || useSortField > 4) return CodeCount{};
  return Counting<CodeCount>([&](CodeCount& out) {
    if (IsEmptyTable(audits)) {
      out.outcome = CountOutcome::NoInspections;
      return;
    }
    // The rooms of a code are walked apart from the shared cursor, which the
    // range filter moves for every audit; "Room Info" must open as its
    // definition says, with the code field's index.
    {
      std::unique_ptr<dao::Recordset> roomTable = db.OpenTable(QStringLiteral("Room Info"));
      roomTable->SetIndex(QString::fromLatin1(kCodeIndexes[useSortField]));
    }
    const CodeQueries queries(useSortField, ranges);

    const long long total = IsEmptyTable(codes) ? 0 : codes.RecordCount();
    if (total == 0) {
      out.outcome = CountOutcome::EmptyCodeTable;
      return;
    }
    if (started) started(total);
    codes.UseIndex(QStringLiteral("PrimaryKey"));
    codes.MoveFirst();
    audits.UseIndex(QStringLiteral("Room"));

    CountHold hold;
    long long read = 0;
    while (!codes.IsEOF()) {
      ++read;
      if (progress) progress(read);
      hold.Renew();
      long long count = 0;
      double sum = 0;
      const QString code = codes.Get(0).toString();
      if (!CodeOutsideItsRange(ranges, useSortField, code)) CountCode(ranges, db, useSortField, code, queries, count, sum);
      if (sum > 0) {
        out.codes.push_back(code);
        out.averages.push_back(AverageOf(sum, count));
      }
      codes.MoveNext();
    }
    hold.End();
  });
}

PromptCount CountFailingPrompts(const GraphRangeSet& ranges, double acceptable, dao::Recordset& prompts,
                                dao::Recordset& scores, dao::Recordset& audits, dao::Recordset& rooms,
                                const WalkStarted& started, const WalkProgress& progress) {
  return Counting<PromptCount>([&](PromptCount& out) {
    if (IsEmptyTable(audits)) {
      out.outcome = CountOutcome::NoInspections;
      return;
    }
    // An empty "Prompts" counts nothing.
    const bool any = !IsEmptyTable(prompts);
    const long long total = any ? prompts.RecordCount() : 0;
    if (any) prompts.MoveFirst();
    if (started) started(total);
    scores.UseIndex(QStringLiteral("Prompt"));
    audits.UseIndex(QStringLiteral("AuditID"));

    // The prompts' rows in the order they were first counted.
    std::vector<FailingPrompt> rows;
    std::unordered_map<QString, std::size_t> rowOf;
    CountHold hold;
    long long read = 0;
    while (any && !prompts.IsEOF()) {
      ++read;
      if (progress) progress(read);
      if (prompts.Get("Type").toString() == QLatin1String("S")) {
        const QString code = prompts.Get("Prompt").toString();
        scores.Seek(QStringLiteral("="), {dao::Variant(code)});
        if (!scores.NoMatch()) {
          while (!scores.IsEOF() && scores.Get("Prompt").toString() == code) {
            const dao::Variant score = scores.Get("Score");
            const dao::Variant audit = scores.Get("Audit_ID");
            if (!score.isNull() && score.toDouble() < acceptable && !audit.isNull()) {
              audits.Seek(QStringLiteral("="), {audit});
              if (!audits.NoMatch() && RecordInGraphRange(ranges, audits, rooms)) {
                auto found = rowOf.find(code);
                if (found == rowOf.end()) {
                  rowOf.emplace(code, rows.size());
                  rows.push_back({code, prompts.Get("Description").toString(), 1});
                } else {
                  ++rows[found->second].count;
                }
              }
            }
            scores.MoveNext();
            hold.Renew();
          }
        }
      }
      prompts.MoveNext();
    }
    hold.End();
    std::stable_sort(rows.begin(), rows.end(),
                     [](const FailingPrompt& a, const FailingPrompt& b) { return a.count > b.count; });
    out.ranked = std::move(rows);
  });
}

}  // namespace graphs
