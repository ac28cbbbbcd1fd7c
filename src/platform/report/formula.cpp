// Named formulas and selection formulas.
#include "platform/report/formula.h"

#include <cmath>

namespace report {

namespace {

// Reads a number at `i` ([+-]digits[.digits] or [+-].digits); false when none
// starts there. `i` moves past it.
bool ReadNumber(const QString& s, int& i, double* value) {
  int j = i;
  if (j < s.size() && (s[j] == QLatin1Char('-') || s[j] == QLatin1Char('+'))) ++j;
  const int digitsStart = j;
  while (j < s.size() && s[j].isDigit()) ++j;
  int digits = j - digitsStart;
  if (j < s.size() && s[j] == QLatin1Char('.')) {
    ++j;
    const int fraction = j;
    while (j < s.size() && s[j].isDigit()) ++j;
    digits += j - fraction;
  }
  // Digits on both sides of the point are counted together, so ".5" passes while a lone "-" or "."
  // is refused.
  if (digits == 0) return false;
  bool ok = false;
  const double v = s.mid(i, j - i).toDouble(&ok);
  if (!ok) return false;
  *value = v;
  // `i` moves only on success, so after a false return the caller still stands at the start of the
  // number.
  i = j;
  return true;
}

// Reads a text literal at `i` (which holds an apostrophe); false when it is not
// closed. `i` moves past it.
bool ReadText(const QString& s, int& i, QString* value) {
  QString out;
  int j = i + 1;
  while (j < s.size()) {
    if (s[j] == QLatin1Char('\'')) {
      // A doubled apostrophe stands for one and doesn't close the literal: 'O''Brien' gives
      // O'Brien.
      if (j + 1 < s.size() && s[j + 1] == QLatin1Char('\'')) {
        out += QLatin1Char('\'');
        j += 2;
        continue;
      }
      *value = out;
      i = j + 1;
      return true;
    }
    out += s[j++];
  }
  return false;
}

dao::Variant NumberValue(double v) {
  // Whole numbers become integers, so "5.0" gives 5 and "5.5" stays a double. The 9e15 limit lies
  // just under 2^53, where a double still holds whole numbers exactly, and keeps the cast within
  // long long.
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9e15) return dao::Variant(static_cast<long long>(v));
  return dao::Variant(v);
}

// Recursive descent over comparisons joined by "and", with optional parentheses. `i_` is the one
// read position that the methods share, and a fault throws from wherever it stands. The text is
// held by reference, so it must outlive the parser.
class SelectionParser {
 public:
  explicit SelectionParser(const QString& text) : s_(text) {}

  SelectionFormula Parse() {
    SelectionFormula f;
    SkipBlanks();
    if (i_ >= s_.size()) return f;
    ParseAnd(f);
    SkipBlanks();
    // Text left after the last term is a fault, so a formula is never applied in part.
    if (i_ < s_.size()) Fail();
    return f;
  }

 private:
  [[noreturn]] void Fail() const {
    throw JobError(JobSelectionSyntax, QStringLiteral("The selection formula cannot be read at: ") + s_.mid(i_));
  }
  void SkipBlanks() {
    while (i_ < s_.size() && s_[i_].isSpace()) ++i_;
  }
  bool AtAnd() {
    SkipBlanks();
    if (s_.mid(i_, 3).compare(QLatin1String("and"), Qt::CaseInsensitive) != 0) return false;
    // The word must end here: "and" before a letter, digit or underscore, as in "android", is not
    // the operator.
    const int after = i_ + 3;
    if (after < s_.size() && (s_[after].isLetterOrNumber() || s_[after] == QLatin1Char('_'))) return false;
    i_ = after;
    return true;
  }
  void ParseAnd(SelectionFormula& f) {
    ParseTerm(f);
    while (AtAnd()) ParseTerm(f);
  }
  void ParseTerm(SelectionFormula& f) {
    SkipBlanks();
    if (i_ >= s_.size()) Fail();
    if (s_[i_] == QLatin1Char('(')) {
      ++i_;
      // The inner terms go into the same flat list. With "and" as the only connective, dropping
      // the parentheses doesn't change the meaning.
      ParseAnd(f);
      SkipBlanks();
      if (i_ >= s_.size() || s_[i_] != QLatin1Char(')')) Fail();
      ++i_;
      return;
    }
    if (s_[i_] != QLatin1Char('{')) Fail();
    const int close = s_.indexOf(QLatin1Char('}'), i_);
    const int dot = s_.indexOf(QLatin1Char('.'), i_);
    // The first dot splits the name, so {a.b.c} gives table "a" and field "b.c". A dot found
    // beyond the closing brace belongs to later text.
    if (close < 0 || dot < 0 || dot > close) Fail();
    SelectionComparison c;
    c.table = s_.mid(i_ + 1, dot - i_ - 1);
    c.field = s_.mid(dot + 1, close - dot - 1);
    if (c.table.trimmed().isEmpty() || c.field.trimmed().isEmpty()) Fail();
    i_ = close + 1;
    SkipBlanks();
    // The two-character operators come first; otherwise ">=" would match as ">" and leave "="
    // where the value should start.
    for (const char* op : {">=", "<=", ">", "="}) {
      if (s_.mid(i_, static_cast<int>(qstrlen(op))) == QLatin1String(op)) {
        c.op = QLatin1String(op);
        break;
      }
    }
    if (c.op.isEmpty()) Fail();
    i_ += c.op.size();
    SkipBlanks();
    if (i_ >= s_.size()) Fail();
    if (s_[i_] == QLatin1Char('\'')) {
      QString text;
      if (!ReadText(s_, i_, &text)) Fail();
      c.value = dao::Variant(text);
    } else {
      double v = 0;
      const int start = i_;
      if (!ReadNumber(s_, i_, &v)) Fail();
      // A number runs into the next word only through a blank or a parenthesis.
      if (i_ < s_.size() && !s_[i_].isSpace() && s_[i_] != QLatin1Char(')')) {
        // Back to the number's start, so that the message shows all of it, as in "12abc" rather
        // than "abc".
        i_ = start;
        Fail();
      }
      c.value = NumberValue(v);
    }
    f.comparisons.push_back(std::move(c));
  }

  const QString& s_;
  int i_ = 0;
};

}  // namespace

// The whole text must be one literal to count as one: "12" gives a number, but "12 kg" stays text,
// as does a quoted text with anything after it, apostrophes included.
dao::Variant FormulaValue(const QString& text) {
  const QString t = text.trimmed();
  if (t.startsWith(QLatin1Char('\''))) {
    int i = 0;
    QString value;
    if (ReadText(t, i, &value) && t.mid(i).trimmed().isEmpty()) return dao::Variant(value);
    return dao::Variant(t);
  }
  int i = 0;
  double v = 0;
  if (ReadNumber(t, i, &v) && i == t.size()) return NumberValue(v);
  return dao::Variant(t);
}

NamedFormulas::NamedFormulas(const QStringList& slotTexts) {
  for (const QString& slot : slotTexts) {
    // Only the first "=" splits the slot, so the value may hold more of them.
    const int eq = slot.indexOf(QLatin1Char('='));
    if (slot.trimmed().isEmpty() || eq < 0) continue;
    const QString name = slot.left(eq).trimmed().toLower();
    // The first slot with a name wins; later ones are ignored, whatever their case.
    if (name.isEmpty() || values_.count(name)) continue;
    values_.emplace(name, FormulaValue(slot.mid(eq + 1)));
  }
}

bool NamedFormulas::Has(const QString& name) const { return values_.count(name.trimmed().toLower()) > 0; }

dao::Variant NamedFormulas::Value(const QString& name) const {
  const auto it = values_.find(name.trimmed().toLower());
  // An unknown name gives empty text, not null; Has tells the two cases apart.
  return it == values_.end() ? dao::Variant(QString()) : it->second;
}

SelectionFormula ParseSelection(const QString& formula) { return SelectionParser(formula).Parse(); }

// Values go into `params` in the order of their "?" marks, after those already there, so the
// caller must place this text after the marks of the earlier ones. An empty formula gives an empty
// string.
QString CompileSelection(const SelectionFormula& formula, const ColumnResolver& resolve, dao::Variants& params) {
  QStringList parts;
  for (const SelectionComparison& c : formula.comparisons) {
    parts << resolve(c.table, c.field) + QLatin1Char(' ') + c.op + QStringLiteral(" ?");
    params.push_back(c.value);
  }
  return parts.join(QStringLiteral(" AND "));
}

QString UnreadFieldText(const QString& table, const QString& field) {
  return QStringLiteral("The selection formula names {%1.%2}, which this report does not read.").arg(table, field);
}

}  // namespace report
