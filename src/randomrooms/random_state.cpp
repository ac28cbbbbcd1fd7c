/*
 * Holds the values that the percentage lists, the profile load and the later restoring of rooms
 * and percentages share, so they outlast a single call. Check marks are kept sparsely: a line past
 * the end of its group's vector reads as 0, and writing grows the vector only for a nonzero state.
 * Typed dates are brought to one text form, so that they can be compared as strings with audit
 * dates.
 */
#include "randomrooms/random_state.h"

#include <QDate>
#include <QLocale>

#include "common/shared_helpers.h"
#include "platform/runtime/datetime.h"

namespace randomrooms {

std::array<int, GroupCount> GroupPercentTotal{};
int PercentPageGroup = 0;
std::array<std::vector<std::int16_t>, GroupCount> PercentLineCheckState;
QString ProfileRoomsKey;
QString CurrentProfileName;
QString ProfilePercentFile;
QString ProfileCodesFile;

std::int16_t RecordedCheckState(int group, int line) {
  if (group < 0 || group >= GroupCount || line < 0) return 0;
  const auto& states = PercentLineCheckState[static_cast<size_t>(group)];
  return static_cast<size_t>(line) < states.size() ? states[static_cast<size_t>(line)] : std::int16_t{0};
}

void RecordCheckState(int group, int line, std::int16_t state) {
  if (group < 0 || group >= GroupCount || line < 0) return;
  auto& states = PercentLineCheckState[static_cast<size_t>(group)];
  if (static_cast<size_t>(line) >= states.size()) {
    if (state == 0) return;
    states.resize(static_cast<size_t>(line) + 1, 0);
  }
  states[static_cast<size_t>(line)] = state;
}

namespace {

// A date read with one pattern; two-digit years are placed in 1930 to 2029.
std::optional<QDate> ReadWithPattern(const QString& text, const QString& pattern, bool twoDigitYear) {
  const QDate date = QLocale::c().toDate(text, pattern);
  if (!date.isValid()) return std::nullopt;
  // With a two-digit pattern the parsed year falls in the 1900s, so 29 read as 1929 becomes 2029,
  // while 30 stays 1930.
  if (twoDigitYear && date.year() < 1930) return date.addYears(100);
  return date;
}

}  // namespace

std::optional<QString> SelectionDateText(const QString& text) {
  const QString t = text.trimmed();
  if (runtime::DateFromText(t)) return t;
  const QString pattern = common::GetShortDateFormat();
  if (pattern.isEmpty() || t.isEmpty()) return std::nullopt;

  const bool fourDigits = pattern.contains(QLatin1String("yyyy"));
  const bool twoDigits = !fourDigits && pattern.contains(QLatin1String("yy"));
  std::optional<QDate> date = ReadWithPattern(t, pattern, twoDigits);
  if (!date && twoDigits) {
    QString longYear = pattern;
    // Reached only when the pattern has no "yyyy", so the replacement cannot double a four-digit
    // year; "M/d/yy" becomes "M/d/yyyy" and accepts 3/5/2024.
    longYear.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    date = ReadWithPattern(t, longYear, false);
  }
  if (!date) return std::nullopt;
  return runtime::DateText(*date);
}

void ResetRandomRoomsState() {
  GroupPercentTotal.fill(0);
  PercentPageGroup = 0;
  for (auto& states : PercentLineCheckState) states.clear();
  ProfileRoomsKey.clear();
  CurrentProfileName.clear();
  ProfilePercentFile.clear();
  ProfileCodesFile.clear();
}

}  // namespace randomrooms
