#pragma once
// The audit history of one room, read from "Audit Main" through the shared
// cursor on its index "Room": the latest audit, and the history rules of the
// random selection ("Only audit areas not audited since" and "Reaudit rooms
// that failed").
// A room's audits are the rows whose "Room Number" equals its number as the
// building's text keys compare (the ASCII letters without regard to case),
// as the index finds them. A read of "Audit Main" that fails throws the
// engine's failure: a room whose audits could not be read is never taken
// for one without audits.
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace randomrooms {

// The latest audit of a room: the greatest "Date", then the greatest time of
// day on that date (the first such row when two are equal).
struct LatestAudit {
  QString date = QStringLiteral("1900-01-01");  // "YYYY-MM-DD"
  QString time = QStringLiteral("00:00");       // "HH:MM", 24-hour
  QString score = QStringLiteral("0.00");       // formatted "0.00"
};

// The latest audit of `room`; a room without audits gives 1900-01-01, 00:00
// and 0.00. Leaves TblAuditMain on its index "Room", on the first row after
// the room's audits.
LatestAudit FindLatestAudit(const QString& room);

// What the history rules need of a room, read in one walk over its audits.
struct RoomAudits {
  LatestAudit latest;
  // Per audit, in date and time order (oldest first): the audit failed, its
  // score being below the pass mark. Empty when the room has no audit.
  std::vector<std::optional<double>> scoresOldestFirst;
};
RoomAudits ReadRoomAudits(const QString& room);
// How ReadAuditsOfRooms reads "Audit Main"; every way gives the same result.
enum class AuditWalk {
  ByCount,     // room by room for a few rooms among many audits, else the whole table
  RoomByRoom,  // one seek per room
  WholeTable,  // one walk over the whole table in room order
};
// The same for every room of a list, keyed by room number as the list gives
// it. Reads "Audit Main" once in room order when the list is long, else room
// by room.
QHash<QString, RoomAudits> ReadAuditsOfRooms(const QStringList& rooms, AuditWalk walk = AuditWalk::ByCount);

// The history rules of one Continue.
struct HistoryRules {
  bool dateRule = false;
  QString sinceDate;       // "YYYY-MM-DD" when the date rule is on
  bool failedRule = false; // "Reaudit rooms that failed" is checked
  long long lastFailed = 0;  // N, the latest audits that must all have failed
  double passMark = 0;     // an audit fails when its score is below it

  // Whether either rule can drop a room (the walk over "Audit Main" is
  // needed).
  bool Active() const { return dateRule || lastFailed >= 1; }
};

// Whether the room with this history stays in the list.
bool KeepRoom(const HistoryRules& rules, const RoomAudits& audits);

}  // namespace randomrooms
