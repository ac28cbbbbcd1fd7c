#pragma once
// The handheld activity log: the "Activity_Palm" rows of the open building
// database (database::TblActivityPalm), which the send, the retrieve and the
// program installation append to, and the administrator's clearing of them.
#include <QString>
#include <QTime>

#include <cstdint>

#include "platform/dao/dao.h"

namespace handheld {

// The time of day as the log keeps it: the hour of the 12-hour clock without a
// leading zero, a colon, two-digit minutes, a blank and "am" or "pm"
// ("12:05 am", "1:07 pm").
QString ActivityTime(const QTime& time);

// The counter of the next row: the larger numeric value of the first and the
// last row of the index "Counter", plus one, with at least seven digits
// ("0000001" for an empty table or one whose counters cannot be read). Taking
// both ends makes it right whichever way the index is ordered.
QString NextActivityCounter(dao::Recordset& activity);

// Appends one row to "Activity_Palm": the next counter, the handheld user of
// the exchange (FormMessage2), today's date "YYYY-MM-DD", the time of now and
// `text` as "ActionTaken". A field that cannot be set stays empty; true when
// the row was stored. Nothing is reported.
bool AppendPalmActivity(const QString& text);

// Logs an action of the handheld program installation: with "LOADPROGRAM"
// appends "Palm program loaded" (the count is not used). True when a row was
// stored; any other word stores nothing.
bool LogPalmActivity(const QString& action, std::int32_t count);

// The administrator's "Clear recent activity", each in one transaction:
// "Current user" deletes the rows of `user` (the rows the activity list shows
// for that user: found on the index "PalmUserID", while "PalmUserID" equals it
// exactly); "All users" deletes every row of the open building database.
void ClearPalmActivityOfUser(const QString& user);
void ClearAllPalmActivity();

}  // namespace handheld
