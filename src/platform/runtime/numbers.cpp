#include "platform/runtime/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace runtime {

namespace {

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Characters that the leading-number read passes over wherever they stand.
bool IsIgnored(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n'); }

// A finite number as decimal digits: the whole part (no leading zeros, empty
// for zero) and the fraction (as many digits as it holds).
struct Decimal {
  bool negative = false;
  std::string whole;
  std::string fraction;
};

// The value written out with 15 significant digits.
Decimal ToDecimal(double value) {
  Decimal d;
  d.negative = std::signbit(value);
  // Zero has no significant digit to place, so both parts stay empty; the sign of a negative zero
  // is still kept in `negative`.
  if (value == 0.0) return d;
  char buf[64];
  // 14 digits after the first make 15 in all, which drops the binary tail: 1.005, held slightly
  // below that value, becomes 1.00500000000000 and so an exact half at two decimals.
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
  const std::string text(buf, res.ptr);  // d.dddddddddddddde+XX
  const auto e = text.find('e');
  std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
  const int exponent = std::stoi(text.substr(e + 1));
  // 72.5 has exponent 1, so the first two digits are whole. 0.05 has exponent -2, so `point` is -1
  // and one zero goes before the digits in the fraction.
  const int point = exponent + 1;  // digits before the decimal point
  const int n = static_cast<int>(digits.size());
  if (point >= n) {
    d.whole = digits + std::string(static_cast<size_t>(point - n), '0');
  } else if (point > 0) {
    d.whole = digits.substr(0, static_cast<size_t>(point));
    d.fraction = digits.substr(static_cast<size_t>(point));
  } else {
    d.fraction = std::string(static_cast<size_t>(-point), '0') + digits;
  }
  return d;
}

bool IsZero(const Decimal& d) {
  return d.whole.find_first_not_of('0') == std::string::npos &&
         d.fraction.find_first_not_of('0') == std::string::npos;
}

// A text of zeros becomes empty, the form Decimal uses for a whole part of zero.
void StripLeadingZeros(std::string& s) {
  const auto p = s.find_first_not_of('0');
  s.erase(0, p == std::string::npos ? s.size() : p);
}

void StripTrailingZeros(std::string& s) {
  const auto p = s.find_last_not_of('0');
  s.erase(p == std::string::npos ? 0 : p + 1);
}

// Rounds to `places` decimals on the digits themselves; afterwards the
// fraction has exactly `places` digits.
Decimal RoundDecimal(Decimal d, int places, Halves halves) {
  const auto keep = static_cast<size_t>(places);
  // Pads the fraction so that at least one digit lies beyond the kept ones; reading rest[0] below
  // depends on it.
  if (d.fraction.size() < keep + 1) d.fraction.append(keep + 1 - d.fraction.size(), '0');
  // Whole digits and kept decimals form one string, so a carry crosses the point by itself. 9.96
  // to one place keeps "99" and drops the 6; the carry makes "100", which is cut again into "10"
  // and "0".
  std::string kept = d.whole + d.fraction.substr(0, keep);
  const std::string rest = d.fraction.substr(keep);
  bool up = false;
  if (rest[0] > '5') {
    up = true;
  } else if (rest[0] == '5') {
    // A 5 with a nonzero digit somewhere after it is more than a half and goes up in either mode;
    // `halves` decides just the exact half.
    if (halves == Halves::AwayFromZero || rest.find_first_not_of('0', 1) != std::string::npos) {
      up = true;
    } else {
      // With no digit kept, the lower neighbour is 0, which is even: under ToEven 0.5 to no places
      // gives 0 and 1.5 gives 2.
      const char last = kept.empty() ? '0' : kept.back();
      up = ((last - '0') % 2) == 1;
    }
  }
  if (up) {
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0 && kept[static_cast<size_t>(i)] == '9') kept[static_cast<size_t>(i--)] = '0';
    // Nines throughout, or no kept digit at all as with 0.7 to no places, need a new leading 1.
    if (i < 0) {
      kept.insert(kept.begin(), '1');
    } else {
      ++kept[static_cast<size_t>(i)];
    }
  }
  if (kept.size() < keep) kept.insert(0, keep - kept.size(), '0');
  d.whole = kept.substr(0, kept.size() - keep);
  d.fraction = kept.substr(kept.size() - keep);
  StripLeadingZeros(d.whole);
  return d;
}

double ToDouble(const Decimal& d) {
  // Fills in a digit on either side of the point where a part is empty: a whole part of 8 without
  // decimals is read from "8.0".
  const std::string text = (d.whole.empty() ? std::string("0") : d.whole) + "." + d.fraction + "0";
  double value = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return d.negative ? -value : value;
}

QString NonFiniteText(double value) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
}

// The general text without its sign; `leadingZero` writes "0" before the
// decimal point of a value below 1.
QString UnsignedGeneralText(double value, bool leadingZero, QChar decimalPoint) {
  const double magnitude = std::fabs(value);
  // Zero is "0" whatever `leadingZero` says, so PrintNumberText gives " 0 " and not a text without
  // digits.
  if (magnitude == 0.0) return QStringLiteral("0");
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
  const std::string text(buf, res.ptr);
  const auto e = text.find('e');
  std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
  int exponent = std::stoi(text.substr(e + 1));
  StripTrailingZeros(digits);
  QString out;
  // The exponent is the one after rounding to 15 digits, so 999999999999999.9 is already written
  // as "1E+15". 0.0001 has exponent -4 and still gets the plain form.
  if (exponent >= 15 || exponent <= -5) {
    out += QLatin1Char(digits[0]);
    if (digits.size() > 1) {
      out += decimalPoint;
      out += QString::fromLatin1(digits.substr(1));
    }
    out += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
    out += QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
    return out;
  }
  Decimal d = ToDecimal(magnitude);
  // Zeros are cut from the fraction alone; those in the whole part carry its size, as in 100.
  StripTrailingZeros(d.fraction);
  if (d.whole.empty()) {
    if (leadingZero) out += QLatin1Char('0');
  } else {
    out += QString::fromLatin1(d.whole);
  }
  if (!d.fraction.empty()) {
    out += decimalPoint;
    out += QString::fromLatin1(d.fraction);
  }
  return out;
}

bool IsPlaceholder(QChar c) {
  return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',');
}

[[noreturn]] void Unsupported(const QString& pattern, const char* why) {
  throw std::invalid_argument("number pattern \"" + pattern.toStdString() + "\": " + why);
}

void CheckLiteral(const QString& literal, const QString& pattern) {
  for (const QChar c : literal) {
    // Unsupported does not return, so no case here runs on into the next.
    switch (c.unicode()) {
      case '%': Unsupported(pattern, "percent is not supported");
      case ';': Unsupported(pattern, "sections are not supported");
      case '"':
      case '\\': Unsupported(pattern, "quoted or escaped literals are not supported");
      default: break;
    }
  }
  // A letter E by itself is an ordinary literal; it is refused when a sign follows it directly.
  for (const char* exponent : {"E+", "E-", "e+", "e-"})
    if (literal.contains(QLatin1String(exponent))) Unsupported(pattern, "exponents are not supported");
}

}  // namespace

// Scans once from the left, gathering mantissa and exponent, then has from_chars convert both
// together, so no error builds up from digit-by-digit arithmetic. "- 1 2.5kg" gives -12.5, and
// "1.2.3" gives 1.2 because a second point ends the scan.
double LeadingNumber(const QString& text) {
  // The characters that make the number, without the ignored blanks.
  std::string mantissa;
  bool negative = false;
  int exponent = 0;
  bool haveDigit = false;
  enum class State { Sign, Whole, Fraction, Done } state = State::Sign;
  int i = 0;
  const int n = static_cast<int>(text.size());
  auto skipBlanks = [&] {
    while (i < n && IsIgnored(text[i])) ++i;
  };
  while (state != State::Done) {
    skipBlanks();
    if (i >= n) break;
    const char16_t c = text[i].unicode();
    // A sign is taken in the first state alone; after a sign or a digit another one ends the
    // number, so "5-3" gives 5.
    if (state == State::Sign && (c == u'+' || c == u'-')) {
      negative = c == u'-';
      state = State::Whole;
      ++i;
    } else if (IsDigit(c)) {
      mantissa += static_cast<char>(c);
      haveDigit = true;
      if (state == State::Sign) state = State::Whole;
      ++i;
    } else if (c == u'.' && state != State::Fraction) {
      mantissa += '.';
      state = State::Fraction;
      ++i;
    } else if ((c == u'e' || c == u'E') && haveDigit) {
      // The exponent counts only when at least one digit follows its sign.
      int j = i + 1;
      auto skip = [&] {
        while (j < n && IsIgnored(text[j])) ++j;
      };
      skip();
      bool expNegative = false;
      if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-'))) {
        expNegative = text[j] == QLatin1Char('-');
        ++j;
      }
      bool haveExpDigit = false;
      int expValue = 0;
      for (;;) {
        skip();
        if (j < n && IsDigit(text[j].unicode())) {
          // Saturates far beyond any double's range.
          expValue = std::min(expValue * 10 + (text[j].unicode() - u'0'), 100000);
          haveExpDigit = true;
          ++j;
        } else {
          break;
        }
      }
      // Without digits the exponent stays 0. The scan ends in either case, so "1e5.7" gives 100000
      // and the rest is left unread.
      if (haveExpDigit) exponent = expNegative ? -expValue : expValue;
      state = State::Done;
    } else {
      state = State::Done;
    }
  }
  // A sign or a point alone is no number; the result is plain 0 with the sign dropped.
  if (!haveDigit) return 0.0;
  std::string number = mantissa;
  // Gives from_chars digits on both sides of a point or no point at all: ".5" becomes "0.5" and
  // "5." becomes "5".
  if (number.front() == '.') number.insert(number.begin(), '0');
  if (number.back() == '.') number.pop_back();
  number += "e" + std::to_string(exponent);
  double value = 0.0;
  const auto res = std::from_chars(number.data(), number.data() + number.size(), value);
  // from_chars leaves `value` as it was on this error and does not tell which end of the range was
  // passed.
  if (res.ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: find which by the position of the
    // first significant digit.
    const auto firstSignificant = mantissa.find_first_of("123456789");
    if (firstSignificant == std::string::npos) {
      value = 0.0;
    } else {
      const auto point = mantissa.find('.');
      const long long wholeLen = static_cast<long long>(point == std::string::npos ? mantissa.size() : point);
      // The power of ten just above the mantissa: 3 for "123", -1 for "0.05". Adding the exponent,
      // "1e400" comes to 401 and gives an infinity, while "1e-400" comes to -399 and gives 0.
      const long long position = static_cast<long long>(firstSignificant) < wholeLen
                                     ? wholeLen - static_cast<long long>(firstSignificant)
                                     : wholeLen - static_cast<long long>(firstSignificant) + 1;
      value = position + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
  }
  return negative ? -value : value;
}

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  const double lower = std::floor(value);
  // floor goes down for negative values too, so the difference is never negative. For -2.5 `lower`
  // is -3 and `diff` 0.5; -3 is odd, so the result is -2.
  const double diff = value - lower;
  if (diff > 0.5) return lower + 1.0;
  if (diff < 0.5) return lower;
  return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

std::optional<qint16> ToInt16(double value) {
  // Rounds before testing the range: -32768.5 becomes -32768 and fits, while 32767.5 becomes 32768
  // and does not. The test must stay ahead of the cast, which is undefined for a double outside
  // the type's range.
  const double r = RoundHalfEven(value);
  if (!std::isfinite(r) || r < -32768.0 || r > 32767.0) return std::nullopt;
  return static_cast<qint16>(r);
}

double RoundDecimals(double value, int places, Halves halves) {
  if (!std::isfinite(value)) return value;
  if (places < 0) throw std::invalid_argument("negative number of decimals");
  return ToDouble(RoundDecimal(ToDecimal(value), places, halves));
}

// Keeps in `carry_` what rounding drops from `sum_`. Adding 1E+16, 1 and -1E+16 leaves `sum_` at
// 0, but the lost 1 is in `carry_`, so Value gives 1.
void CompensatedSum::Add(double value) {
  const double next = sum_ + value;
  // What the addition lost, from the smaller of the two terms.
  if (std::fabs(sum_) >= std::fabs(value)) {
    carry_ += (sum_ - next) + value;
  } else {
    carry_ += (value - next) + sum_;
  }
  // Replaced last, because both branches above need the sum from before this term.
  sum_ = next;
}

// Once the sum is infinite, Add's subtraction of infinities has made `carry_` NaN, and adding it
// would spoil the infinity.
double CompensatedSum::Value() const {
  // An infinite or undefined sum has no error to carry.
  if (!std::isfinite(sum_)) return sum_;
  return sum_ + carry_;
}

QString NumberText(double value, QChar decimalPoint) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  const QString text = UnsignedGeneralText(value, true, decimalPoint);
  // Comparing with 0 instead of reading the sign bit writes negative zero as "0".
  return value < 0 ? QLatin1Char('-') + text : text;
}

QString PrintNumberText(double value) {
  // An infinity or NaN gets the trailing blank but no leading blank in place of a plus sign.
  if (!std::isfinite(value)) return NonFiniteText(value) + QLatin1Char(' ');
  const QString text = UnsignedGeneralText(value, false, QLatin1Char('.'));
  return (value < 0 ? QLatin1Char('-') : QLatin1Char(' ')) + text + QLatin1Char(' ');
}

// Checks the pattern in full before looking at the value, so an unsupported pattern throws even
// for an infinity or NaN. The value is then rounded, padded and grouped as digit strings.
QString FormatNumber(double value, const QString& pattern) {
  if (pattern.isEmpty()) return NumberText(value);
  // prefix literal, placeholders, suffix literal
  int begin = 0;
  while (begin < pattern.size() && !IsPlaceholder(pattern[begin])) ++begin;
  int end = begin;
  while (end < pattern.size() && IsPlaceholder(pattern[end])) ++end;
  // "2000" splits into prefix "2" and body "000", so 9 gives "2009". A point or comma opens the
  // body as well: "No. 0" has the body "." and is refused for lack of a digit placeholder.
  const QString prefix = pattern.left(begin);
  const QString body = pattern.mid(begin, end - begin);
  const QString suffix = pattern.mid(end);
  CheckLiteral(prefix, pattern);
  CheckLiteral(suffix, pattern);
  if (!body.contains(QLatin1Char('0')) && !body.contains(QLatin1Char('#')))
    Unsupported(pattern, "no digit placeholder");
  // A comma is let through here as an ordinary character of the suffix.
  for (const QChar c : suffix)
    if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.'))
      Unsupported(pattern, "digit placeholders after a literal");

  const qsizetype point = body.indexOf(QLatin1Char('.'));
  if (point >= 0 && body.indexOf(QLatin1Char('.'), point + 1) >= 0) Unsupported(pattern, "several decimal points");
  const QString wholePart = point >= 0 ? body.left(point) : body;
  const QString fractionPart = point >= 0 ? body.mid(point + 1) : QString();
  if (fractionPart.contains(QLatin1Char(','))) Unsupported(pattern, "a comma among the decimals");
  if (wholePart.endsWith(QLatin1Char(','))) Unsupported(pattern, "a comma that scales the value");

  const bool grouped = wholePart.contains(QLatin1Char(','));
  const qsizetype firstZero = wholePart.indexOf(QLatin1Char('0'));
  // Counts the placeholders from the first "0" on, so a "#" behind it demands a digit too: "#,##0"
  // needs one digit, "0##" three.
  int minWhole = 0;
  if (firstZero >= 0) {
    for (qsizetype k = firstZero; k < wholePart.size(); ++k)
      if (wholePart[k] != QLatin1Char(',')) ++minWhole;
  }
  const int places = static_cast<int>(fractionPart.size());
  // Decimals up to the last "0" stay even when they are zeros: "0.0#" keeps at least one. Without
  // a "0", lastIndexOf gives -1 and the minimum is 0.
  const int minFraction = static_cast<int>(fractionPart.lastIndexOf(QLatin1Char('0')) + 1);

  // Prefix and suffix are left out for an infinity or NaN.
  if (!std::isfinite(value)) return NonFiniteText(value);
  Decimal d = RoundDecimal(ToDecimal(value), places, Halves::AwayFromZero);
  // Tested after rounding, so -0.4 with the pattern "0" is written "0" and not "-0".
  const bool negative = d.negative && !IsZero(d);
  std::string whole = d.whole;
  if (static_cast<int>(whole.size()) < minWhole) whole.insert(0, static_cast<size_t>(minWhole) - whole.size(), '0');
  std::string fraction = d.fraction;
  while (static_cast<int>(fraction.size()) > minFraction && fraction.back() == '0') fraction.pop_back();

  QString wholeText = QString::fromLatin1(whole);
  if (grouped) {
    // Goes from right to left, so the positions still to come are not shifted: 1234567 gets a
    // comma at 4, then at 1.
    for (qsizetype k = wholeText.size() - 3; k > 0; k -= 3) wholeText.insert(k, QLatin1Char(','));
  }
  QString out;
  // The minus goes before the prefix: -9 with "2000" gives "-2009".
  if (negative) out += QLatin1Char('-');
  out += prefix;
  out += wholeText;
  if (point >= 0) out += QLatin1Char('.');
  out += QString::fromLatin1(fraction);
  out += suffix;
  return out;
}

}  // namespace runtime
