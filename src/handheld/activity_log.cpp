/*
 * Adds rows to the palm activity table of the open building database and deletes them again. An
 * append reads the next counter first, because that moves the same shared cursor on which the new
 * row is then started, and only afterwards fills and stores the row. Both clearing functions
 * delete through that cursor inside one transaction. Without a table they all return at once, and
 * engine errors from the writes end here as a false result or a silent return.
 */
#include "handheld/activity_log.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <functional>

#include "common/shared_helpers.h"
#include "database/building_db.h"
#include "handheld/handheld_rows.h"
#include "platform/runtime/numbers.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"

namespace handheld {

namespace {

const QString kCounterIndex = QStringLiteral("Counter");
const QString kUserIndex = QStringLiteral("PalmUserID");

// The numeric value of the counter of the row a move reaches; 0 when the move
// or the read fails.
template <class Move>
double CounterAt(dao::Recordset& activity, Move move) {
  try {
    move();
    return runtime::LeadingNumber(activity.Get(kCounterIndex).toString());
  } catch (const dao::Error&) {
    return 0;
  }
}

}  // namespace

QString ActivityTime(const QTime& time) {
  // Midnight and noon both leave remainder 0, which is shown as 12; 15:30 leaves 3 and gives "3:30
  // pm".
  const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
  return QStringLiteral("%1:%2 %3")
      .arg(hour)
      .arg(time.minute(), 2, 10, QLatin1Char('0'))
      .arg(time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm"));
}

QString NextActivityCounter(dao::Recordset& activity) {
  try {
    activity.SetIndex(kCounterIndex);
  } catch (const dao::Error&) {
  }
  const double first = CounterAt(activity, [&] { activity.MoveFirst(); });
  const double last = CounterAt(activity, [&] { activity.MoveLast(); });
  double highest = std::max(first, last);
  // Reset before the cast below, since converting a NaN or an infinity to an integer is undefined.
  if (!std::isfinite(highest) || highest < 0) highest = 0;
  // Ends of 7 and 41 give 42, stored as "0000042"; a number longer than seven digits is kept
  // whole, not cut.
  const long long next = static_cast<long long>(std::floor(highest)) + 1;
  return QString::number(next).rightJustified(7, QLatin1Char('0'));
}

bool AppendPalmActivity(const QString& text) {
  dao::Recordset* activity = database::TblActivityPalm.get();
  if (!activity) return false;
  const QString counter = NextActivityCounter(*activity);
  const QString date = common::ConvertDateToDbFormat(ui::Today().toString(QStringLiteral("MM-dd-yyyy")),
                                                     QStringLiteral("PC"));
  const QString time = ActivityTime(ui::Now().time());
  NewRow row(*activity);
  row.Set("Counter", dao::Variant(counter));
  row.Set("PalmUserID", dao::Variant(program::FormMessage2));
  row.Set("Date", dao::Variant(date));
  row.Set("Time", dao::Variant(time));
  row.Set("ActionTaken", dao::Variant(text));
  // An activity row is a record of what happened: one that cannot be written
  // is passed over, as every other failure here.
  try {
    // A refused row comes back as false and any other failure is thrown; the caller sees false for
    // both.
    return row.Store();
  } catch (const dao::Error&) {
    return false;
  }
}

bool LogPalmActivity(const QString& action, std::int32_t count) {
  Q_UNUSED(count);
  if (action == QLatin1String("LOADPROGRAM")) return AppendPalmActivity(QStringLiteral("Palm program loaded"));
  return false;
}

namespace {

// The deletions in one transaction; one that cannot be committed is rolled
// back and passed over, as every failure of the log.
void DeleteInOneTransaction(const std::function<void()>& work) {
  try {
    WriteInOneTransaction(work);
  } catch (const dao::Error&) {
  }
}

}  // namespace

void ClearPalmActivityOfUser(const QString& user) {
  dao::Recordset* activity = database::TblActivityPalm.get();
  if (!activity) return;
  DeleteInOneTransaction([&] {
    try {
      activity->SetIndex(kUserIndex);
      activity->Seek(QStringLiteral("="), {dao::Variant(user)});
      if (activity->NoMatch()) return;
    } catch (const dao::Error&) {
      return;
    }
    // Rows with equal ids lie together on this index, so the first different id ends the run.
    while (!activity->IsEOF() && ReadText(*activity, "PalmUserID") == user) {
      // A row that cannot be deleted is stepped over, so the loop still advances. A failed move
      // returns normally, which lets the deletions made so far be committed.
      try {
        activity->Delete();
      } catch (const dao::Error&) {
      }
      try {
        activity->MoveNext();
      } catch (const dao::Error&) {
        return;
      }
    }
  });
}

void ClearAllPalmActivity() {
  dao::Recordset* activity = database::TblActivityPalm.get();
  if (!activity) return;
  DeleteInOneTransaction([&] {
    WalkRows(activity, kUserIndex, [&] {
      // Caught inside the callback, because an error leaving it would end the walk and undo the
      // earlier deletions.
      try {
        activity->Delete();
      } catch (const dao::Error&) {
      }
    });
  });
}

}  // namespace handheld
