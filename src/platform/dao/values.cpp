// Values, errors and definitions: what the engine accepts into a field.
#include "platform/dao/dao_internal.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <limits>
#include <ostream>

namespace dao {

namespace {

// The number is part of what(), so a handler that knows only std::runtime_error still reports it:
// the text "Locked" with number 7 reads "Locked (error 7)". The bare text is kept apart in text_.
std::string ErrorWhat(int number, const QString& text) {
  return text.toStdString() + " (error " + std::to_string(number) + ")";
}

// Rounds to the nearest whole number, a half going to the even neighbour.
double RoundHalfEven(double d) { return std::nearbyint(d); }

}  // namespace

Error::Error(int number, const QString& text) : std::runtime_error(ErrorWhat(number, text)), number_(number), text_(text) {}
Error::Error(int number, const QString& text, const QString& field) : Error(number, text) { field_ = field; }

// Decides by the error number alone; a number that is not listed counts as no refusal. RefusesRow
// builds on this answer, so a number added here widens both.
bool RefusesValue(const Error& error) {
  switch (error.number()) {
    case ErrTextTooLong:
    case ErrTypeConversion:
    case ErrNumericOverflow:
    case ErrZeroLength:
    case ErrFieldRequired:
    case ErrNullInPrimaryKey:
      return true;
    default:
      return false;
  }
}

bool RefusesRow(const Error& error) { return RefusesValue(error) || error.number() == ErrDuplicateKey; }

bool HeldByAnother(int number) { return number == ErrLocked || number == ErrExclusivelyLocked || number == ErrFileInUse; }

// ---- Variant ----------------------------------------------------------------

QString Variant::toString() const {
  switch (kind_) {
    case Kind::Null: return QString();
    case Kind::Integer: return QString::number(i_);
    // The shortest digits that read back as the same double: 0.1 gives "0.1", and 5.0 gives "5"
    // without a decimal point.
    case Kind::Double: return QString::number(d_, 'g', QLocale::FloatingPointShortest);
    case Kind::Text: return s_;
  }
  return QString();
}

// Never fails: Null, text that is no number, and numbers that are not finite or too large all give
// 0. Halves go to the even neighbour, so 2.5 gives 2, 3.5 gives 4 and the text " 12.5 " gives 12.
// A caller that must tell a bad value from a real 0 needs ConvertForField instead.
long long Variant::toLong() const {
  double d = 0;
  switch (kind_) {
    case Kind::Null: return 0;
    case Kind::Integer: return i_;
    case Kind::Double: d = d_; break;
    case Kind::Text:
      if (!detail::ParseNumber(s_, &d)) return 0;
      break;
  }
  if (!std::isfinite(d)) return 0;
  d = RoundHalfEven(d);
  // Casting a double outside the range of long long is undefined. The limit lies a little inside
  // that range (about 9.22e18), so the cast below always fits.
  if (d >= 9.2e18 || d <= -9.2e18) return 0;
  return static_cast<long long>(d);
}

double Variant::toDouble() const {
  switch (kind_) {
    case Kind::Null: return 0;
    case Kind::Integer: return static_cast<double>(i_);
    case Kind::Double: return d_;
    case Kind::Text: {
      double d = 0;
      return detail::ParseNumber(s_, &d) ? d : 0;
    }
  }
  return 0;
}

// Text is true for the three words or for a number other than 0, so "-1" is true. "no", "0.0" and
// any other word are false, without an error.
bool Variant::toBool() const {
  switch (kind_) {
    case Kind::Null: return false;
    case Kind::Integer: return i_ != 0;
    case Kind::Double: return d_ != 0;
    case Kind::Text: {
      const QString t = s_.trimmed();
      if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
          t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 ||
          t.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0)
        return true;
      double d = 0;
      return detail::ParseNumber(t, &d) && d != 0;
    }
  }
  return false;
}

// Null equals only Null, and text equals only text with the same characters, case included: the
// text "1" is not the number 1. An Integer and a Double compare by value, so 2 equals 2.0.
bool Variant::operator==(const Variant& o) const {
  if (kind_ == Kind::Null || o.kind_ == Kind::Null) return kind_ == o.kind_;
  if (kind_ == Kind::Text || o.kind_ == Kind::Text) return kind_ == o.kind_ && s_ == o.s_;
  // Two whole numbers are compared without going through double, which cannot tell
  // 9007199254740993 from 9007199254740992.
  if (kind_ == Kind::Integer && o.kind_ == Kind::Integer) return i_ == o.i_;
  return toDouble() == o.toDouble();
}

// The quotes tell the text "1" from the number 1, and an empty text from Null.
std::ostream& operator<<(std::ostream& out, const Variant& v) {
  switch (v.kind()) {
    case Variant::Kind::Null: return out << "Null";
    case Variant::Kind::Text: return out << '"' << v.toString().toStdString() << '"';
    default: return out << v.toString().toStdString();
  }
}

// ---- definitions ------------------------------------------------------------

int FieldDef::definedSize() const {
  // For Text this is the character limit that ConvertForField enforces; for the numeric types it
  // is a width in bytes. Memo gives 0 because it has no limit.
  switch (type) {
    case FieldType::Text: return size;
    case FieldType::Integer: return 2;
    case FieldType::Long: return 4;
    case FieldType::Double: return 8;
    case FieldType::Boolean: return 1;
    case FieldType::Date: return 8;
    case FieldType::Memo: return 0;
  }
  return 0;
}

// Reads a list such as "Name; -Day": fields are separated by ";", a leading "-" means descending,
// and "+" or no sign ascending. The order of the list is the order of the index fields. The names
// are not checked against a table here.
IndexDef IndexDef::Make(const QString& name, const QString& fields, bool primary, bool unique) {
  IndexDef def;
  def.name = name;
  def.primary = primary;
  // A primary index is unique even when the caller passes false for unique.
  def.unique = unique || primary;
  for (const QString& part : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    QString f = part.trimmed();
    IndexField field;
    if (f.startsWith(QLatin1Char('-'))) {
      field.descending = true;
      f = f.mid(1).trimmed();
    } else if (f.startsWith(QLatin1Char('+'))) {
      f = f.mid(1).trimmed();
    }
    // SkipEmptyParts drops only parts with no characters at all; a part of blanks or a lone sign
    // gets this far and is dropped here.
    if (f.isEmpty()) continue;
    field.name = f;
    def.fields.push_back(field);
  }
  return def;
}

// Writes the form that Make reads, without blanks or "+": "+Name; -Day" comes back as "Name;-Day".
QString IndexDef::fieldList() const {
  QStringList parts;
  for (const IndexField& f : fields) parts << (f.descending ? QLatin1String("-") + f.name : f.name);
  return parts.join(QLatin1Char(';'));
}

int TableDef::fieldIndex(const QString& n) const {
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name.compare(n, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

int TableDef::indexIndex(const QString& n) const {
  for (size_t i = 0; i < indexes.size(); ++i)
    if (indexes[i].name.compare(n, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

}  // namespace dao

namespace dao::detail {

bool ParseNumber(const QString& text, double* value) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  int i = 0;
  const int n = t.size();
  if (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')) ++i;
  // Counts the digits on both sides of the point, so ".5" passes while "." alone is refused. The
  // test against 128 in the loops keeps out the digits of other scripts, which isDigit accepts.
  int digits = 0;
  while (i < n && t[i].isDigit() && t[i].unicode() < 128) ++i, ++digits;
  if (i < n && t[i] == QLatin1Char('.')) {
    ++i;
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
    ++i;
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
    int exp = 0;
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) ++i, ++exp;
    if (exp == 0) return false;
  }
  if (i != n) return false;
  bool ok = false;
  const double d = t.toDouble(&ok);  // C locale: "." is the decimal point
  // A well-formed number can still be too large for a double, as "1e999" is.
  if (!ok || !std::isfinite(d)) return false;
  *value = d;
  return true;
}

QString TypeName(FieldType type) {
  switch (type) {
    case FieldType::Boolean: return QStringLiteral("Boolean");
    case FieldType::Integer: return QStringLiteral("Integer");
    case FieldType::Long: return QStringLiteral("Long");
    case FieldType::Double: return QStringLiteral("Double");
    case FieldType::Date: return QStringLiteral("Date");
    case FieldType::Text: return QStringLiteral("Text");
    case FieldType::Memo: return QStringLiteral("Memo");
  }
  return QStringLiteral("Text");
}

// Goes through TypeName, so the two stay in step without a second table of names. On an unknown
// name the result is false and the type is left as it was.
bool TypeFromName(const QString& name, FieldType* type) {
  // A type missing from this list would still be written by TypeName but could not be read back.
  static const FieldType all[] = {FieldType::Boolean, FieldType::Integer, FieldType::Long, FieldType::Double,
                                  FieldType::Date,    FieldType::Text,    FieldType::Memo};
  for (FieldType t : all)
    if (TypeName(t).compare(name, Qt::CaseInsensitive) == 0) {
      *type = t;
      return true;
    }
  return false;
}

bool IsTextType(FieldType type) { return type == FieldType::Text || type == FieldType::Memo; }

namespace {

// Callers put nothing after a call to this and go on as if the value were good, so it must always
// throw. Both texts are passed to one arg call, so a "%2" inside a field name is not taken for a
// placeholder.
[[noreturn]] void Refuse(int number, const FieldDef& field, const QString& why) {
  throw Error(number, QStringLiteral("The field '%1' %2.").arg(field.name, why));
}

// Days since 30 December 1899, the engine's date numbers.
bool ParseDate(const QString& text, double* value) {
  const QString t = text.trimmed();
  static const QDate origin(1899, 12, 30);
  QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
  if (!dt.isValid()) {
    const QDate d = QDate::fromString(t, Qt::ISODate);
    if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
  }
  if (!dt.isValid()) {
    // The month comes first: "2/1/1900" is 1 February 1900, day number 33, and "2/1/1900 6:00" is
    // 33.25.
    for (const char* f : {"M/d/yyyy", "M/d/yyyy h:mm:ss", "M/d/yyyy h:mm"}) {
      dt = QDateTime::fromString(t, QLatin1String(f));
      if (dt.isValid()) break;
      const QDate d = QDate::fromString(t, QLatin1String(f));
      if (d.isValid()) {
        dt = QDateTime(d, QTime(0, 0));
        break;
      }
    }
  }
  if (!dt.isValid()) return false;
  const double days = static_cast<double>(origin.daysTo(dt.date()));
  // The fraction is the part of the day gone by, so 18:00 is 0.75. Before the origin it is
  // subtracted, because the whole part names the day and the fraction counts away from zero: 29
  // December 1899 at 18:00 is -1.75, not -0.25.
  const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
  *value = days >= 0 ? days + frac : days - frac;
  return true;
}

// Gives a whole number from lo to hi or throws; Null stays Null. An Integer value is compared as
// it is, without a detour through double.
Variant ToWhole(const FieldDef& field, const Variant& value, long long lo, long long hi) {
  double d = 0;
  switch (value.kind()) {
    case Variant::Kind::Integer: {
      const long long v = value.toLong();
      if (v < lo || v > hi) Refuse(ErrNumericOverflow, field, QStringLiteral("cannot hold the number %1").arg(v));
      return Variant(v);
    }
    case Variant::Kind::Double: d = value.toDouble(); break;
    case Variant::Kind::Text:
      if (!ParseNumber(value.toString(), &d))
        Refuse(ErrTypeConversion, field, QStringLiteral("takes a number, not the text \"%1\"").arg(value.toString()));
      break;
    case Variant::Kind::Null: return Variant();
  }
  if (std::isnan(d)) Refuse(ErrTypeConversion, field, QStringLiteral("takes a number"));
  // The range is tested after rounding: in an Integer field 32767.4 becomes 32767 and is kept,
  // while 32767.5 becomes 32768 and is refused.
  const double r = RoundHalfEven(d);
  if (!(r >= static_cast<double>(lo) && r <= static_cast<double>(hi)))
    Refuse(ErrNumericOverflow, field, QStringLiteral("cannot hold the number %1").arg(d));
  return Variant(static_cast<long long>(r));
}

}  // namespace

// Turns a value into the kind its field type stores, or throws an Error that names the field. Null
// passes for every type, and an empty text passes for Text and Memo; neither is refused here.
Variant ConvertForField(const FieldDef& field, const Variant& value) {
  if (value.isNull()) return value;
  switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo: {
      const QString s = value.toString();
      // The size counts UTF-16 units, so a character outside the basic plane counts as two. A size
      // of 0 sets no limit.
      if (field.type == FieldType::Text && field.size > 0 && s.size() > field.size)
        Refuse(ErrTextTooLong, field, QStringLiteral("holds at most %1 characters; the text has %2").arg(field.size).arg(s.size()));
      return Variant(s);
    }
    case FieldType::Integer: return ToWhole(field, value, -32768, 32767);
    case FieldType::Long: return ToWhole(field, value, -2147483648LL, 2147483647LL);
    // True is kept as -1 and false as 0, whatever came in: 5, 0.5 and "yes" all become -1.
    case FieldType::Boolean: {
      if (value.kind() == Variant::Kind::Text) {
        const QString t = value.toString().trimmed();
        for (const char* yes : {"true", "yes", "on"})
          if (t.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0) return Variant(-1);
        for (const char* no : {"false", "no", "off"})
          if (t.compare(QLatin1String(no), Qt::CaseInsensitive) == 0) return Variant(0);
        double d = 0;
        if (!ParseNumber(t, &d)) Refuse(ErrTypeConversion, field, QStringLiteral("takes Yes or No, not \"%1\"").arg(t));
        return Variant(d != 0 ? -1 : 0);
      }
      return Variant(value.toDouble() != 0 ? -1 : 0);
    }
    case FieldType::Double: {
      if (value.kind() == Variant::Kind::Text) {
        double d = 0;
        if (!ParseNumber(value.toString(), &d))
          Refuse(ErrTypeConversion, field, QStringLiteral("takes a number, not the text \"%1\"").arg(value.toString()));
        return Variant(d);
      }
      const double d = value.toDouble();
      if (!std::isfinite(d)) Refuse(ErrNumericOverflow, field, QStringLiteral("takes a finite number"));
      return Variant(d);
    }
    case FieldType::Date: {
      double d = 0;
      if (value.kind() == Variant::Kind::Text) {
        // The number is tried first, so the text "36526" is taken as a day number (1 January 2000)
        // and only other text is read as a written date.
        if (!ParseNumber(value.toString(), &d) && !ParseDate(value.toString(), &d))
          Refuse(ErrTypeConversion, field, QStringLiteral("takes a date, not the text \"%1\"").arg(value.toString()));
      } else {
        // A NaN needs no test of its own: its comparisons are false, so the range test below
        // refuses it.
        d = value.toDouble();
      }
      // The engine's dates run from the year 100 to the year 9999.
      if (!(d >= -657434.0 && d < 2958466.0)) Refuse(ErrNumericOverflow, field, QStringLiteral("takes a date between the years 100 and 9999"));
      return Variant(d);
    }
  }
  return value;
}

// SQLite attaches the storage class to each value, not to the column, so a whole number may turn
// up in a Double or Text field. It is brought to the field's kind here: a stored 3 reads as 3.0 in
// a Double or Date field and as "3" in a Text field.
Variant FromStorage(FieldType type, int storageClass, long long i, double d, const char* text, int len) {
  switch (storageClass) {
    case SQLITE_NULL: return Variant();
    case SQLITE_INTEGER:
      if (type == FieldType::Double || type == FieldType::Date) return Variant(static_cast<double>(i));
      if (IsTextType(type)) return Variant(QString::number(i));
      return Variant(i);
    case SQLITE_FLOAT:
      if (IsTextType(type)) return Variant(Variant(d).toString());
      return Variant(d);
    // Text keeps its kind even in a number field. The length is in bytes, and a blob is read as
    // UTF-8 in the same way.
    default: return Variant(QString::fromUtf8(text, len));
  }
}

// Makes a name usable in SQL even with blanks or reserved words in it. A quote inside is doubled,
// as otherwise it would end the name early: a"b becomes "a""b".
std::string Quote(const QString& name) {
  QString q = name;
  q.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return ("\"" + q + "\"").toStdString();
}

// Names that differ only in case give the same key.
std::string FoldKey(const QString& name) { return name.toCaseFolded().toStdString(); }

KeyVal KeyFromVariant(const Variant& v) {
  KeyVal k;
  switch (v.kind()) {
    case Variant::Kind::Null: break;
    case Variant::Kind::Integer:
      k.type = SQLITE_INTEGER;
      k.i = v.toLong();
      break;
    case Variant::Kind::Double:
      k.type = SQLITE_FLOAT;
      k.d = v.toDouble();
      break;
    case Variant::Kind::Text:
      k.type = SQLITE_TEXT;
      k.s = v.toString().toStdString();
      break;
  }
  return k;
}

// The text is bound without a copy (SQLITE_STATIC), so the key must stay alive and unchanged until
// the statement has run or the parameter is bound anew. BindVariant, by contrast, lets SQLite copy
// the text.
void BindKey(sqlite3_stmt* st, int index, const KeyVal& k) {
  switch (k.type) {
    case SQLITE_INTEGER: sqlite3_bind_int64(st, index, k.i); break;
    case SQLITE_FLOAT: sqlite3_bind_double(st, index, k.d); break;
    case SQLITE_TEXT: sqlite3_bind_text(st, index, k.s.data(), static_cast<int>(k.s.size()), SQLITE_STATIC); break;
    case SQLITE_BLOB: sqlite3_bind_blob(st, index, k.s.data(), static_cast<int>(k.s.size()), SQLITE_STATIC); break;
    default: sqlite3_bind_null(st, index); break;
  }
}

namespace {

// Writes the characters of `s` to `out` as bytes while they are ASCII: true
// when all of them were, and `out` then holds the text's UTF-8 form.
bool CopyAscii(const QString& s, char* out) {
  const ushort* u = s.utf16();
  const qsizetype n = s.size();
  for (qsizetype k = 0; k < n; ++k) {
    // The bytes written so far stay in the buffer; callers must disregard them when the answer is
    // false.
    if (u[k] >= 0x80) return false;
    out[k] = static_cast<char>(u[k]);
  }
  return true;
}

}  // namespace

void BindVariant(sqlite3_stmt* st, int index, const Variant& v) {
  switch (v.kind()) {
    case Variant::Kind::Null: sqlite3_bind_null(st, index); break;
    case Variant::Kind::Integer: sqlite3_bind_int64(st, index, v.toLong()); break;
    case Variant::Kind::Double: sqlite3_bind_double(st, index, v.toDouble()); break;
    case Variant::Kind::Text: {
      const QString s = v.toString();
      // A short text of ASCII characters goes as its UTF-8 bytes, which spares
      // SQLite converting a copy of it; any other text goes as it is and
      // SQLite converts it, so the stored bytes are the same either way.
      char bytes[256];
      const qsizetype n = s.size();
      if (n <= static_cast<qsizetype>(sizeof bytes) && CopyAscii(s, bytes)) {
        // The buffer is gone when this function returns, so SQLite has to take its own copy. Each
        // ASCII character is one byte, so the character count is also the byte count.
        sqlite3_bind_text(st, index, bytes, static_cast<int>(n), SQLITE_TRANSIENT);
        break;
      }
      // The length is given in bytes, two for each UTF-16 unit.
      sqlite3_bind_text16(st, index, s.utf16(), static_cast<int>(n * 2), SQLITE_TRANSIENT);
      break;
    }
  }
}

// The buffer is grown here, before anything is bound, and not later: growing it could move bytes
// that SQLite already points to. It is not shrunk, so a caller can pass the same buffer for row
// after row. The size comes from TextChars over the row's values.
RowBinder::RowBinder(sqlite3_stmt* st, std::vector<char>& bytes, size_t textChars) : st_(st), bytes_(bytes) {
  if (bytes_.size() < textChars) bytes_.resize(textChars);
}

// The bindings may point into the shared buffer, which the next row overwrites, so they are
// dropped here. The statement must be run before this object ends and must not be finalized before
// then.
RowBinder::~RowBinder() { sqlite3_clear_bindings(st_); }

// Counts characters, which is enough room: only ASCII texts go into the buffer, at one byte each.
size_t RowBinder::TextChars(const Variant* values, size_t n) {
  size_t chars = 0;
  for (size_t i = 0; i < n; ++i)
    if (values[i].kind() == Variant::Kind::Text) chars += static_cast<size_t>(values[i].toString().size());
  return chars;
}

void RowBinder::Bind(int index, const Variant& v) {
  if (v.kind() != Variant::Kind::Text) {
    BindVariant(st_, index, v);
    return;
  }
  const QString s = v.toString();
  const qsizetype n = s.size();
  if (n == 0) {
    // Never a null pointer, which SQLite would take for Null.
    sqlite3_bind_text(st_, index, "", 0, SQLITE_STATIC);
    return;
  }
  char* out = bytes_.data() + used_;
  // The room is tested before the copy starts, so the copy cannot run past the buffer. A text that
  // does not fit or is not ASCII goes to BindVariant below, which has SQLite copy it.
  if (used_ + static_cast<size_t>(n) <= bytes_.size() && CopyAscii(s, out)) {
    sqlite3_bind_text(st_, index, out, static_cast<int>(n), SQLITE_STATIC);
    // Moves on only after a successful copy: with "abc", "é" and "de", the first takes bytes 0 to
    // 2, the second none, and the third bytes 3 and 4.
    used_ += static_cast<size_t>(n);
    return;
  }
  BindVariant(st_, index, v);
}

// ---- TableInfo --------------------------------------------------------------

namespace {

// FNV-1a over the names' characters folded to one case.
inline uint32_t HashStep(uint32_t h, uint32_t c) { return (h ^ c) * 16777619u; }
constexpr uint32_t kHashSeed = 2166136261u;

// Must give the same hash as FoldHashAscii for an ASCII name, since slots are filled with this one
// and may be searched with the other. Any change to the seed, the step or the folding belongs in
// both.
uint32_t FoldHash(const QString& name) {
  uint32_t h = kHashSeed;
  for (QChar c : name) {
    const char16_t u = c.unicode();
    h = HashStep(h, u < 128 ? static_cast<uint32_t>(u >= 'A' && u <= 'Z' ? u + 32 : u) : QChar::toCaseFolded(char32_t(u)));
  }
  return h;
}

// False when the name holds anything but ASCII (then the QString path decides).
bool FoldHashAscii(const char* name, uint32_t* hash) {
  uint32_t h = kHashSeed;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
    if (*p >= 128) return false;
    h = HashStep(h, *p >= 'A' && *p <= 'Z' ? *p + 32u : *p);
  }
  *hash = h;
  return true;
}

// The first name is plain ASCII, as FoldHashAscii has checked; a byte above 127 in the second
// therefore matches nothing. The final length test keeps "ab" from matching "abc".
bool EqualAsciiNoCase(const char* a, const std::string& b) {
  size_t i = 0;
  for (; a[i]; ++i) {
    if (i >= b.size()) return false;
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return i == b.size();
}

}  // namespace

// Rebuilds everything derived from the definition. It has to run again after a change to the
// table's name, fields or indexes, or FieldPos and the SQL pieces go on describing the old table.
void TableInfo::Prepare() {
  quotedName = Quote(def.name);
  primaryFields.clear();
  for (const IndexDef& ix : def.indexes) {
    if (!ix.primary) continue;
    for (const IndexField& f : ix.fields) {
      // An index field that the table does not have is skipped. The positions keep the order of
      // the index, not that of the table.
      const int pos = def.fieldIndex(f.name);
      if (pos >= 0) primaryFields.push_back(pos);
    }
  }
  quotedFields.clear();
  utf8Names_.clear();
  // The rowid comes first, so field i of the definition is result column i + 1.
  selectList = "rowid";
  // The slot count is a power of two, so a mask can replace the remainder, and at least twice the
  // field count: 4 fields get 8 slots, 5 get 16. The slots left empty are what ends the searches
  // here and in Find.
  size_t cap = 8;
  while (cap < def.fields.size() * 2) cap *= 2;
  slots_.assign(cap, Slot());
  for (size_t i = 0; i < def.fields.size(); ++i) {
    quotedFields.push_back(Quote(def.fields[i].name));
    utf8Names_.push_back(def.fields[i].name.toStdString());
    selectList += "," + quotedFields.back();
    const uint32_t h = FoldHash(def.fields[i].name);
    // Starts at the slot given by the low bits of the hash and steps to the next free one,
    // wrapping round at the end. Of two names that differ only in case, the earlier field is met
    // first, as in fieldIndex.
    size_t at = h & (cap - 1);
    while (slots_[at].pos >= 0) at = (at + 1) & (cap - 1);
    slots_[at] = Slot{h, static_cast<int>(i)};
  }
}

// Takes the name in one of two forms: qname when it is set, otherwise cname, which must then be
// ASCII. The hash must come from the function for that form.
int TableInfo::Find(uint32_t hash, const QString* qname, const char* cname) const {
  // Without slots the mask below would wrap round to a huge number and the loop would read outside
  // the table.
  if (slots_.empty()) return -1;
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask; slots_[at].pos >= 0; at = (at + 1) & mask) {
    if (slots_[at].hash != hash) continue;
    const int pos = slots_[at].pos;
    // Different names can share a hash, so the names themselves decide.
    if (qname ? def.fields[pos].name.compare(*qname, Qt::CaseInsensitive) == 0 : EqualAsciiNoCase(cname, utf8Names_[pos]))
      return pos;
  }
  return -1;
}

int TableInfo::FieldPos(const QString& name) const { return Find(FoldHash(name), &name, nullptr); }

// An ASCII name is looked up without making a QString; any other name is converted and takes the
// overload above, which folds case beyond ASCII.
int TableInfo::FieldPos(const char* name) const {
  uint32_t h = 0;
  return FoldHashAscii(name, &h) ? Find(h, nullptr, name) : FieldPos(QString::fromUtf8(name));
}

}  // namespace dao::detail
