#pragma once
// Numbers as the original language handled them: the leading-number read of a
// text, whole-number conversion with halves to the even neighbour, decimal
// rounding and the number texts of its print and format statements. Every text
// here uses "." as the decimal point whatever the user's locale, so values
// written by one machine read back the same on another.
#include <QString>
#include <QtGlobal>
#include <optional>

namespace runtime {

// The number at the start of a text. Blanks, tabs and line feeds are ignored
// wherever they stand; then an optional sign, digits with at most one "." and
// an exponent ("e" or "E", an optional sign and at least one digit) are taken
// up to the first character that cannot continue the number. An exponent
// counts only when complete ("1e3" is 1000, "1e" is 1). A text that does not
// begin with a number reads as 0. Beyond the range of a double the result is
// an infinity of the number's sign.
double LeadingNumber(const QString& text);

// The whole number nearest to the value, a half going to the even neighbour
// (2.5 gives 2, 3.5 gives 4, -2.5 gives -2). Infinities and NaN come back as
// they are.
double RoundHalfEven(double value);

// The value converted to a 16-bit whole number with halves to the even
// neighbour; empty when the rounded value lies outside the type's range (the
// original's overflow) or the value is not a finite number.
std::optional<qint16> ToInt16(double value);

// How a decimal rounding treats an exact half.
enum class Halves { AwayFromZero, ToEven };

// The value rounded to the given number of decimals (0 or more). The rounding
// works on the value written out with 15 significant digits, so 8.125 rounded
// to two decimals is 8.13 and 1.005 is 1.01, as the original's format-and-read-
// back gave them. Infinities and NaN come back as they are.
double RoundDecimals(double value, int places, Halves halves = Halves::AwayFromZero);

// A sum of many numbers that carries its rounding error along (compensated
// summation): the sum of decimal values, such as scores of one decimal, is
// their decimal sum to the precision of a double however many terms it has,
// so an average whose decimal value ends in a half at the rounded place is
// written the same way whatever the count and order of its terms (99 scores of
// 54.2 and one of 0.7 average 53.665, which two decimals write as 53.67, where
// a plain running sum lands below the half and gives 53.66).
class CompensatedSum {
 public:
  void Add(double value);
  double Value() const;

 private:
  double sum_ = 0;
  double carry_ = 0;
};

// The general text of a number: up to 15 significant digits, no trailing
// zeros and no trailing decimal point (72.5, 8, 0, 0.25, -3). Magnitudes of
// 1E+15 and above or below 0.0001 are written with an exponent ("1E+15",
// "1.5E-05"). `decimalPoint` replaces "." where a window shows the number in
// the user's own form.
QString NumberText(double value, QChar decimalPoint = QLatin1Char('.'));

// A number as the print statement writes it to a file or a window: a blank in
// place of a plus sign (or the minus sign), the general text without a zero
// before the decimal point, and one trailing blank: " 1 ", "-1 ", " .5 ".
QString PrintNumberText(double value);

// The value written with a number pattern of the original's format function:
//   "0"  a digit that is always shown (leading or trailing zeros are kept),
//   "#"  a digit shown only when significant,
//   "."  the decimal point, always shown when the pattern has it,
//   ","  between digit placeholders of the whole part: thousands grouped by ",".
// Characters before or after the placeholders are copied as they are ("2000"
// writes 9 as "2009"). The value is rounded at the last decimal place with
// halves away from zero; whole digits beyond the pattern's are always shown. A
// minus sign leads the text unless the rounded value is zero. Examples:
// (0.5, ".00") ".50"; (87.5, "0.00") "87.50"; (3, "#.##") "3."; (0, "#.##") ".";
// (87.5, "0") "88"; (7, "00000") "00007"; (1234567, "###,###,###,##0")
// "1,234,567". An empty pattern gives the general text. A pattern with
// placeholders after a literal, several decimal points, sections (";"),
// percent, exponent, quoted or escaped literals, or a "," that scales the value
// is not supported and throws std::invalid_argument.
QString FormatNumber(double value, const QString& pattern);

}  // namespace runtime
