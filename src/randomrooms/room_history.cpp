#include "randomrooms/room_history.h"

#include <algorithm>
#include <utility>

#include "common/building_reads.h"
#include "database/building_db.h"
#include "platform/dao/dao.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"

namespace randomrooms {

namespace {

// A stored time "hh:mm am/pm" in 24-hour form: "HH:MM" (with the colon) or
// "HHMM". A time that cannot be read stays as it is stored.
QString Time24(const QString& stored, bool colon) {
  const std::optional<QTime> time = runtime::TimeFromText(stored);
  if (!time) return stored;
  return colon ? runtime::Time24Text(*time) : runtime::Time24CompactText(*time);
}

// One audit of the room as the walk meets it.
struct AuditLine {
  QString sortKey;  // date and "HHMM" time, which order the audits
  std::optional<double> score;
};

// A room number as the building's text keys compare it: the ASCII letters
// without regard to case (taken as capitals, as numbers are mostly stored),
// every other character as it is. Two numbers with the same key name the
// same room's audits.
QString RoomKey(const QString& number) {
  auto small = [](QChar c) { return c >= u'a' && c <= u'z'; };
  qsizetype i = 0;
  while (i < number.size() && !small(number[i])) ++i;
  if (i == number.size()) return number;
  QString key = number;
  for (; i < key.size(); ++i)
    if (small(key[i])) key[i] = QChar(static_cast<char16_t>(key[i].unicode() - (u'a' - u'A')));
  return key;
}

// Walks the room's rows of "Audit Main" on the index "Room", in index order,
// handing each row to `row`: the rows the index finds for the room, whatever
// the case of the letters they were stored with. Leaves the cursor on the
// first row after them.
template <class F>
void WalkRoomAudits(const QString& room, F&& row) {
  dao::Recordset* audits = database::TblAuditMain.get();
  if (!audits) return;
  audits->SetIndex(QStringLiteral("Room"));
  audits->Seek(QStringLiteral("="), {dao::Variant(room)});
  if (audits->NoMatch()) return;
  while (!audits->IsEOF() && runtime::EqualsText(audits->Get("Room Number").toString(), room)) {
    row(*audits);
    audits->MoveNext();
  }
}

// Takes the row as the latest audit when it is later than the one held.
void FollowLatest(LatestAudit& latest, const QString& date, const QString& time24, const dao::Variant& score) {
  const bool later = date > latest.date || (date == latest.date && time24 > latest.time);
  if (!later) return;
  latest.date = date;
  latest.time = time24;
  latest.score = score.isNull() ? QString() : runtime::FormatNumber(score.toDouble(), QStringLiteral("0.00"));
}

}  // namespace

LatestAudit FindLatestAudit(const QString& room) {
  LatestAudit latest;
  WalkRoomAudits(room, [&](dao::Recordset& rs) {
    FollowLatest(latest, rs.Get("Date").toString(), Time24(rs.Get("Time").toString(), true), rs.Get("Score"));
  });
  return latest;
}

namespace {

// The audits of one room as a walk meets them, in index order.
class AuditCollector {
 public:
  void Add(const dao::Recordset& rs) {
    const QString date = rs.Get("Date").toString();
    const QString stored = rs.Get("Time").toString();
    const dao::Variant score = rs.Get("Score");
    // The time in 24-hour form, "HH:MM" for the latest audit and "HHMM" for
    // the order of the history list; a time that cannot be read as stored.
    const std::optional<QTime> time = runtime::TimeFromText(stored);
    const QString time24 = time ? runtime::Time24Text(*time) : stored;
    const bool later = date > result_.latest.date || (date == result_.latest.date && time24 > result_.latest.time);
    if (later) {
      result_.latest.date = date;
      result_.latest.time = time24;
      taken_ = true;
      latestScore_ = score.isNull() ? std::nullopt : std::optional<double>(score.toDouble());
    }
    AuditLine line{date + (time ? runtime::Time24CompactText(*time) : stored), std::nullopt};
    // The score as the history list holds it: two decimals.
    if (!score.isNull()) line.score = runtime::RoundDecimals(score.toDouble(), 2);
    lines_.push_back(std::move(line));
  }
  RoomAudits Finish() {
    if (taken_)
      result_.latest.score = latestScore_ ? runtime::FormatNumber(*latestScore_, QStringLiteral("0.00")) : QString();
    // Oldest first; audits at the same date and time in the order of their
    // scores, as a list sorted by its lines' text orders them.
    std::stable_sort(lines_.begin(), lines_.end(), [](const AuditLine& a, const AuditLine& b) {
      if (a.sortKey != b.sortKey) return a.sortKey < b.sortKey;
      return a.score.value_or(0) < b.score.value_or(0);
    });
    result_.scoresOldestFirst.reserve(lines_.size());
    for (const AuditLine& line : lines_) result_.scoresOldestFirst.push_back(line.score);
    return std::move(result_);
  }

 private:
  RoomAudits result_;
  bool taken_ = false;  // an audit was taken as the latest
  std::optional<double> latestScore_;
  std::vector<AuditLine> lines_;
};

}  // namespace

RoomAudits ReadRoomAudits(const QString& room) {
  AuditCollector audits;
  WalkRoomAudits(room, [&](dao::Recordset& rs) { audits.Add(rs); });
  return audits.Finish();
}

QHash<QString, RoomAudits> ReadAuditsOfRooms(const QStringList& rooms, AuditWalk walk) {
  QHash<QString, RoomAudits> result;
  dao::Recordset* table = database::TblAuditMain.get();
  if (!table || rooms.isEmpty()) return result;
  if (walk == AuditWalk::ByCount) {
    // The count only chooses the way of reading: one that cannot be had
    // leaves the walk over the whole table, which then reads or says why not.
    long long audits = 0;
    try {
      audits = table->RecordCount();
    } catch (const dao::Error&) {
    }
    // A few rooms are sought one by one; for many, one walk over the whole
    // table in room order reads each audit once, without a query per room.
    walk = static_cast<long long>(rooms.size()) * 64 < audits ? AuditWalk::RoomByRoom : AuditWalk::WholeTable;
  }
  if (walk == AuditWalk::RoomByRoom) {
    for (const QString& room : rooms) result.insert(room, ReadRoomAudits(room));
    return result;
  }
  // The rooms by their keys, so that an audit goes to its room as the seek
  // of one room would find it.
  QHash<QString, AuditCollector> collectors;
  for (const QString& room : rooms) collectors.insert(RoomKey(room), AuditCollector());
  table->SetIndex(QStringLiteral("Room"));
  if (common::MoveToFirstRow(*table)) {
    for (; !table->IsEOF(); table->MoveNext()) {
      const auto it = collectors.find(RoomKey(table->Get("Room Number").toString()));
      if (it != collectors.end()) it->Add(*table);
    }
  }
  QHash<QString, RoomAudits> found;
  for (auto it = collectors.begin(); it != collectors.end(); ++it) found.insert(it.key(), it->Finish());
  for (const QString& room : rooms) result.insert(room, found.value(RoomKey(room)));
  return result;
}

bool KeepRoom(const HistoryRules& rules, const RoomAudits& audits) {
  bool keep = true;
  if (rules.dateRule && audits.latest.date >= rules.sinceDate) {
    keep = false;
    // A room audited since the date is kept when its latest audit failed.
    const double passMark = rules.lastFailed >= 1 ? rules.passMark : 0.0;
    if (rules.failedRule && passMark > runtime::LeadingNumber(audits.latest.score)) keep = true;
  }
  if (keep && rules.lastFailed >= 1) {
    // The run of failed audits, from the newest backwards. An audit without
    // a score has not failed.
    long long failed = 0;
    for (auto it = audits.scoresOldestFirst.rbegin(); it != audits.scoresOldestFirst.rend(); ++it) {
      if (!*it || !(**it < rules.passMark)) break;
      if (++failed >= rules.lastFailed) break;
    }
    if (failed < rules.lastFailed) keep = false;
  }
  return keep;
}

}  // namespace randomrooms
