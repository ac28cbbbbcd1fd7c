/*
 * Writes dates and clock times as zero-padded texts and reads typed ones back as Qt values. Bad
 * input raises no exception: the writers give an empty text and the readers an empty optional.
 * NormalizeTimeText joins the two directions, parsing with TimeFromText and writing the result
 * again with Time12Text.
 */
#include "platform/runtime/datetime.h"

#include <QRegularExpression>

namespace runtime {

namespace {

QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Hours 0 and 12 both leave 0 here and are shown as 12, so 00:05 reads "12:05 am", while 14:35
// reads "02:35 pm".
int Hour12(const QTime& time) {
  const int h = time.hour() % 12;
  return h == 0 ? 12 : h;
}

bool IsAfternoon(const QTime& time) { return time.hour() >= 12; }

}  // namespace

QString DateText(const QDate& date) {
  if (!date.isValid()) return {};
  return QStringLiteral("%1-%2-%3")
      .arg(date.year(), 4, 10, QLatin1Char('0'))
      .arg(TwoDigits(date.month()), TwoDigits(date.day()));
}

std::optional<QDate> DateFromText(const QString& text) {
  static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
  const auto m = form.match(text);
  if (!m.hasMatch()) return std::nullopt;
  // The pattern checks digits, not the calendar: "2010-02-30" matches it and is turned away by
  // isValid below.
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  if (!date.isValid()) return std::nullopt;
  return date;
}

QString Time12Text(const QTime& time) {
  if (!time.isValid()) return {};
  return TwoDigits(Hour12(time)) + QLatin1Char(':') + TwoDigits(time.minute()) +
         (IsAfternoon(time) ? QStringLiteral(" pm") : QStringLiteral(" am"));
}

QString Time12UpperText(const QTime& time) { return Time12Text(time).toUpper(); }

QString Time24Text(const QTime& time) {
  if (!time.isValid()) return {};
  return TwoDigits(time.hour()) + QLatin1Char(':') + TwoDigits(time.minute());
}

QString Time24SecondsText(const QTime& time) {
  if (!time.isValid()) return {};
  return Time24Text(time) + QLatin1Char(':') + TwoDigits(time.second());
}

QString Time24CompactText(const QTime& time) {
  if (!time.isValid()) return {};
  return TwoDigits(time.hour()) + TwoDigits(time.minute());
}

std::optional<QTime> TimeFromText(const QString& text) {
  // hour, then minutes and seconds after colons, then a designator; a bare
  // number is a time only with its designator.
  static const QRegularExpression form(
      QStringLiteral("^(\\d{1,2})(?::(\\d{1,2})(?::(\\d{1,2}))?)?\\s*(am|pm|a|p)?$"),
      QRegularExpression::CaseInsensitiveOption);
  const auto m = form.match(text.trimmed());
  if (!m.hasMatch()) return std::nullopt;
  const bool hasMinutes = m.capturedLength(2) > 0;
  const QString designator = m.captured(4).toLower();
  // "14" alone is refused here, while "2 pm" goes on with minute and second at 0.
  if (!hasMinutes && designator.isEmpty()) return std::nullopt;
  int hour = m.captured(1).toInt();
  const int minute = hasMinutes ? m.captured(2).toInt() : 0;
  const int second = m.capturedLength(3) > 0 ? m.captured(3).toInt() : 0;
  if (!designator.isEmpty()) {
    // With a designator the hour may be 0 to 12, so "14:05 pm" is no time.
    if (hour > 12) return std::nullopt;
    const bool afternoon = designator.startsWith(QLatin1Char('p'));
    // 12 becomes 0 before the afternoon adds its 12; otherwise "12:30 pm" would reach hour 24 and
    // "12 am" would be noon.
    if (hour == 12) hour = 0;
    if (afternoon) hour += 12;
  }
  // The pattern lets through any two digits, so "24:00" and "10:75" are caught by the validity
  // test that follows.
  const QTime time(hour, minute, second);
  if (!time.isValid()) return std::nullopt;
  return time;
}

QString NormalizeTimeText(const QString& text) {
  const auto time = TimeFromText(text);
  return time ? Time12Text(*time) : text;
}

}  // namespace runtime
