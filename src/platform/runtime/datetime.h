#pragma once
// Date and time texts as the program stores and shows them. Dates are stored
// as "YYYY-MM-DD" and audit times as "hh:mm am/pm"; both are compared as
// texts. The morning and afternoon designators are always the English ones.
#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

namespace runtime {

// "YYYY-MM-DD" ("2010-01-20"); empty for an invalid date.
QString DateText(const QDate& date);
// A stored date "YYYY-MM-DD" read back; empty unless the text is exactly
// that form and a real date.
std::optional<QDate> DateFromText(const QString& text);

// The times below are empty for an invalid time.
// Two-digit hour of the 12-hour clock, minutes, "am"/"pm": "02:35 pm".
QString Time12Text(const QTime& time);
// The same with "AM"/"PM": "02:35 PM".
QString Time12UpperText(const QTime& time);
// 24-hour clock: "14:35".
QString Time24Text(const QTime& time);
// 24-hour clock with seconds: "14:35:07".
QString Time24SecondsText(const QTime& time);
// Four digits of the 24-hour clock: "1435".
QString Time24CompactText(const QTime& time);

// A time of day typed or stored in one of the usual forms: "14:05",
// "14:05:33", "2:05 PM", "2:05pm", "02:05:33 p", "2 PM" (the designator in any
// case, with or without a blank before it; "12 am" is midnight). Blanks around
// the text are ignored. Empty when the text is no time.
std::optional<QTime> TimeFromText(const QString& text);

// A time text brought to the stored form "hh:mm am/pm", as the program does
// with times from handhelds and imports: a text that reads as a time comes
// out as Time12Text of it; any other text, a blank one included, comes out
// unchanged.
QString NormalizeTimeText(const QString& text);

}  // namespace runtime
