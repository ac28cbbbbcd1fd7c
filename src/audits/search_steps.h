#pragma once
// The search boxes' descriptions and the stepping arrows of the Audits page,
// apart from the page: the text beside a box (a room's name, a date's month
// and year, a sort-field value's description) and the previous or next room,
// date or sort-field value that an arrow moves a box to, with wrap-around at
// both ends.
//
// Each step works on the shared table cursors (the room step with a minimum
// also reads every room's number of audits at once, when it first needs one)
// and ignores database failures one call at a time: a failing call leaves the
// values found so far and the step goes on, as the arrows have always done.
// A failure to read the building (common::IsReadFailure) is not passed over: the step
// gives up at it and hands it to `failure` when given, with no value to move
// to, so that the arrow says so instead of listing an empty box.
#include <QString>

#include <optional>

#include "platform/dao/dao.h"

namespace audits {

enum class StepDirection { Next, Previous };  // ">" and "<"

// The description of the first non-empty argument: for a room the "Room
// Name" of that room number, sought exactly as passed; for a date
// ("YYYY-MM-DD") its full month name in the user's language, a blank, an
// apostrophe and the year's last two digits ("January '09"); for a sort
// value the "Description" of that code in "Sort Field <sortField>" (empty
// when sortField is not 1 to 4, as with no sort-field option selected; the
// sort-value branch lets pending window events run). Empty when nothing is
// found or all three are empty; Null texts read as empty. A date text that is
// no date gives an empty description.
QString SearchDescription(const QString& room, const QString& date, const QString& sortValue, int sortField);

// The description beside a search box, with the sort field of the Audits
// page's first selected option (none without a main window).
QString GetSearchDescription(const QString& room, const QString& date, const QString& sortValue);

// The room an arrow moves to from the room box's text. With a minimum of 1
// or more rooms with fewer audits are passed over; coming back to the room it
// started from, the step stops there. Nothing when it gave up: after its
// third wrap around "Room Info" (from an empty box or a number that is no
// room, when no room has enough audits).
std::optional<QString> StepRoom(const QString& boxText, StepDirection direction, int auditMinimum,
                                std::optional<dao::Error>* failure = nullptr);

// The date an arrow moves to from the date box's text: the next or previous
// distinct audit date, or from a date without audits (or past an end) the
// oldest (">") or newest ("<") audit date; empty without audits.
QString StepDate(const QString& boxText, StepDirection direction, std::optional<dao::Error>* failure = nullptr);

// The sort-field code an arrow moves to in "Sort Field <sortField>": the
// next or previous code, or from a code not in the table (or past an end)
// the first (">") or last ("<"); empty for an empty table.
QString StepSortValue(const QString& boxText, int sortField, StepDirection direction,
                      std::optional<dao::Error>* failure = nullptr);

// The number of audits of a room, counted on "Audit Main"'s index "Room"
// while "Room Number" equals the room exactly; counting stops once `enough`
// is reached (0 counts them all).
int CountRoomAudits(const QString& room, int enough = 0);

}  // namespace audits
