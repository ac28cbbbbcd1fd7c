#pragma once
// The random room selection's state, kept for the whole run of the program:
// the percentage totals and check marks of the how-many page and the profile
// that is to be restored. Opening the window resets part of it (RoomRange's
// load); ResetRandomRoomsState puts all of it back to its start values.
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace randomrooms {

// The five area groups: 0 the room types, 1 to 4 the four sort fields.
inline constexpr int GroupCount = 5;

// Per group, the sum of the "% Selected" values of its percentage list.
extern std::array<int, GroupCount> GroupPercentTotal;
// The group whose percentage list the how-many page shows.
extern int PercentPageGroup;
// Per group and line (from 0), the check state last seen on the percentage
// lists: -1 checked, 0 not. Lines beyond the vector count as 0. Never reset
// while the program runs; the window records every check mark that it sets
// itself, so the next click finds the one line the user changed.
extern std::array<std::vector<std::int16_t>, GroupCount> PercentLineCheckState;
// The key of a loaded profile whose saved rooms are restored instead of a
// random pick; empty when none.
extern QString ProfileRoomsKey;
// The name of the profile last loaded.
extern QString CurrentProfileName;
// The path of the loaded profile's percentages file, read once by the area
// page's Continue; empty when none.
extern QString ProfilePercentFile;
// The path of the loaded profile's file of the codes those percentages were
// saved for, read with it; empty when none (a profile saved without that file
// is restored by line position).
extern QString ProfileCodesFile;

// The recorded check state of line `line` of group `group`'s list.
std::int16_t RecordedCheckState(int group, int line);
void RecordCheckState(int group, int line, std::int16_t state);

// The date typed or picked for the "not audited since" rule as a stored date
// "YYYY-MM-DD": a valid "YYYY-MM-DD" text is taken as it is; any other text
// is read in the user's short-date pattern (common::GetShortDateFormat), a
// four-digit year being accepted where the pattern has two, and two-digit
// years falling in 1930 to 2029. Blanks around the text are ignored. Empty
// when the text is no date.
std::optional<QString> SelectionDateText(const QString& text);

// Puts the state above back to its start values.
void ResetRandomRoomsState();

}  // namespace randomrooms
