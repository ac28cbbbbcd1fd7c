#pragma once
// Small procedures that every window shares: normalising typed keys,
// filtering the keys of code boxes, clearing tooltips, the user's short-date
// pattern, and turning a month-first date text into the stored form
// "YYYY-MM-DD".
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

#include "platform/runtime/text.h"
#include "platform/ui/ui.h"

class QWidget;

namespace common {

// A typed key as the program seeks with it: upper-cased, blanks at both ends
// removed ("  r101 " gives "R101").
QString NormalizeKey(const QString& text);

// The keys that code boxes accept. Replaces `key` (a character code) by its
// upper-case form, then answers -1 (the key may stay) for "A" to "Z", "0" to
// "9", "-", Enter (13) and Backspace (8), else 0; callers discard a refused key
// by setting it to 0.
std::int16_t FilterCodeKey(std::int16_t& key);

// Empties the tooltip of every control of `window`, letting pending events
// run after each one.
void ClearToolTips(QWidget* window);

// The short-date pattern of the user's locale ("M/d/yyyy", "dd.MM.yyyy"), or
// "" when the platform gives none.
QString GetShortDateFormat();

// Replaces the pattern that GetShortDateFormat reports (tests run under
// patterns other than the machine's); nullopt goes back to the locale's.
void SetShortDateFormatOverride(const std::optional<QString>& pattern);

// A month-first date text as "YYYY-MM-DD". `source` "PC" means the system
// date "MM-DD-YYYY" (two-digit year at characters 9 and 10); any other source
// ("PALM") a handheld date "MM-DD-YY" (year at characters 7 and 8). Month and
// day are taken by position (characters 1-2 and 4-5) whatever the user's
// date pattern, so a day-first locale never swaps them. The year is 2000 plus
// the two digits; the digits "99" mean 1999, and for a handheld date the user
// is asked first ("DATE FORMAT ERROR"): No ends the program at once.
QString ConvertDateToDbFormat(const QString& date, const QString& source);

// Puts the state of this module back to its start values.
void ResetSharedHelpersState();

}  // namespace common
