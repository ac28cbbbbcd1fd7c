#include "graphs/graph_counts.h"

#include <QDate>

#include <algorithm>
#include <chrono>
#include <memory>
#include <unordered_map>

#include "graphs/walk_lock.h"
#include "platform/dao/dao.h"
#include "platform/runtime/numbers.h"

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

// Whether the cursor is past its end; a cursor that cannot tell is taken as
// past it.
bool AtEnd(const dao::Recordset& cursor) {
  try {
    return cursor.IsEOF();
  } catch (const dao::Error&) {
    return true;
  }
}

// Moves on; false when the move fails.
bool Next(dao::Recordset& cursor) {
  try {
    cursor.MoveNext();
    return true;
  } catch (const dao::Error&) {
    return false;
  }
}

// A table is empty when a move to its last row fails.
bool IsEmptyTable(dao::Recordset& cursor) {
  try {
    cursor.MoveLast();
    return false;
  } catch (const dao::Error&) {
    return true;
  }
}

long long RowCount(const dao::Recordset& cursor) {
  try {
    return cursor.RecordCount();
  } catch (const dao::Error&) {
    return 0;
  }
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
  bool roomSought = false;
  bool roomFound = false;
  for (int field = 0; field < kRangeFields; ++field) {
    const GraphRange& range = ranges[static_cast<std::size_t>(field)];
    if (!range.HasBound()) continue;
    dao::Variant value;
    try {
      if (const char* name = AuditFieldOf(field)) {
        value = audits.Get(name);
      } else {
        // The audit's room is sought once, for all of its fields.
        if (!roomSought) {
          roomSought = true;
          const dao::Variant room = audits.Get("Room Number");
          if (!room.isNull()) {
            rooms.UseIndex(QStringLiteral("PrimaryKey"));
            rooms.Seek(QStringLiteral("="), {room});
            roomFound = !rooms.NoMatch();
          }
        }
        if (!roomFound) return false;
        value = rooms.Get(RoomFieldOf(field));
      }
    } catch (const dao::Error&) {
      return false;
    }
    const bool nullPasses = field == kRangeRoomNumber || field == kRangeRoomType;
    if (!range.start.isEmpty()) {
      if (value.isNull()) {
        if (!nullPasses) return false;
      } else if (CompareAsIndexKeys(value.toString(), range.start) < 0) {
        return false;
      }
    }
    if (!range.end.isEmpty() && !value.isNull() && CompareAsIndexKeys(value.toString(), range.end) > 0) return false;
  }
  return true;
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
  CycleCount out;
  if (IsEmptyTable(audits)) {
    out.outcome = CountOutcome::NoInspections;
    return out;
  }
  if (started) started(RowCount(audits));

  QString cycleYear;
  try {
    audits.UseIndex(QStringLiteral("Date"));
    audits.MoveFirst();
    cycleYear = audits.Get("Date").toString().left(4);
  } catch (const dao::Error&) {
    return out;
  }
  WalkLock lock;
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
    lock.Renew();
    if (AtEnd(audits)) {
      closeCycle();
      break;
    }
    try {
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
    } catch (const dao::Error&) {
      // A row that cannot be read is passed over.
    }
    if (!Next(audits)) {
      closeCycle();
      break;
    }
  }
  return out;
}

CodeCount CountByCode(int useSortField, const GraphRangeSet& ranges, dao::Database& db, dao::Recordset& codes,
                      dao::Recordset& audits, dao::Recordset& rooms, const WalkStarted& started,
                      const WalkProgress& progress) {
  static const char* const kIndexes[] = {"RoomType", "SF1", "SF2", "SF3", "SF4"};
  static const char* const kFields[] = {"Room Type", "Sort Field 1", "Sort Field 2", "Sort Field 3", "Sort Field 4"};
  CodeCount out;
  if (useSortField < 0 || useSortField > 4) return out;
  if (IsEmptyTable(audits)) {
    out.outcome = CountOutcome::NoInspections;
    return out;
  }
  // The rooms of a code are walked on a cursor of this walk's own: the range
  // filter moves the shared one for every audit.
  std::unique_ptr<dao::Recordset> roomWalk;
  try {
    roomWalk = db.OpenTable(QStringLiteral("Room Info"));
    roomWalk->SetIndex(QString::fromLatin1(kIndexes[useSortField]));
  } catch (const dao::Error&) {
    roomWalk.reset();
  }
  const char* compared = kFields[useSortField];

  IsEmptyTable(codes);
  const long long total = RowCount(codes);
  if (total == 0) {
    out.outcome = CountOutcome::EmptyCodeTable;
    return out;
  }
  if (started) started(total);
  try {
    codes.UseIndex(QStringLiteral("PrimaryKey"));
    codes.MoveFirst();
    audits.UseIndex(QStringLiteral("Room"));
  } catch (const dao::Error&) {
    return out;
  }

  WalkLock lock;
  long long read = 0;
  while (!AtEnd(codes)) {
    ++read;
    if (progress) progress(read);
    lock.Renew();
    long long count = 0;
    double sum = 0;
    QString code;
    bool codeRead = false;
    try {
      code = codes.Get(0).toString();
      codeRead = true;
    } catch (const dao::Error&) {
    }
    if (codeRead && roomWalk) {
      try {
        roomWalk->Seek(QStringLiteral("="), {dao::Variant(code)});
        if (!roomWalk->NoMatch()) {
          while (!roomWalk->IsEOF() && roomWalk->Get(compared).toString() == code) {
            const dao::Variant room = roomWalk->Get("Room Number");
            try {
              audits.Seek(QStringLiteral("="), {room});
              if (!audits.NoMatch()) {
                const QString roomNumber = room.toString();
                while (!audits.IsEOF() && audits.Get("Room Number").toString() == roomNumber) {
                  if (RecordInGraphRange(ranges, audits, rooms)) {
                    ++count;
                    try {
                      sum += audits.Get("Score").toDouble();
                    } catch (const dao::Error&) {
                    }
                  }
                  audits.MoveNext();
                }
              }
            } catch (const dao::Error&) {
              // The room's audit walk ends; the next room follows.
            }
            roomWalk->MoveNext();
            lock.Renew();
          }
        }
      } catch (const dao::Error&) {
        // The code's room walk ends with what it counted.
      }
    }
    if (sum > 0) {
      out.codes.push_back(code);
      out.averages.push_back(AverageOf(sum, count));
    }
    if (!Next(codes)) break;
  }
  return out;
}

PromptCount CountFailingPrompts(const GraphRangeSet& ranges, double acceptable, dao::Recordset& prompts,
                                dao::Recordset& scores, dao::Recordset& audits, dao::Recordset& rooms,
                                const WalkStarted& started, const WalkProgress& progress) {
  PromptCount out;
  if (IsEmptyTable(audits)) {
    out.outcome = CountOutcome::NoInspections;
    return out;
  }
  long long total = 0;
  bool any = false;
  try {
    prompts.MoveLast();
    total = prompts.RecordCount();
    prompts.MoveFirst();
    any = true;
  } catch (const dao::Error&) {
  }
  if (started) started(total);
  try {
    scores.UseIndex(QStringLiteral("Prompt"));
    audits.UseIndex(QStringLiteral("AuditID"));
  } catch (const dao::Error&) {
    return out;
  }

  // The prompts' rows in the order they were first counted.
  std::vector<FailingPrompt> rows;
  std::unordered_map<QString, std::size_t> rowOf;
  WalkLock lock;
  long long read = 0;
  while (any && !AtEnd(prompts)) {
    ++read;
    if (progress) progress(read);
    try {
      if (prompts.Get("Type").toString() == QLatin1String("S")) {
        const QString code = prompts.Get("Prompt").toString();
        scores.Seek(QStringLiteral("="), {dao::Variant(code)});
        if (!scores.NoMatch()) {
          while (!scores.IsEOF() && scores.Get("Prompt").toString() == code) {
            try {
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
            } catch (const dao::Error&) {
              // A score row that cannot be read is not counted.
            }
            scores.MoveNext();
            lock.Renew();
          }
        }
      }
    } catch (const dao::Error&) {
      // The prompt's walk ends with what it counted.
    }
    if (!Next(prompts)) break;
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const FailingPrompt& a, const FailingPrompt& b) { return a.count > b.count; });
  out.ranked = std::move(rows);
  return out;
}

}  // namespace graphs
