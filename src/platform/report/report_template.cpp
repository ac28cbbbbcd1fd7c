// Reading report templates.
#include "platform/report/report_template.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

#include "platform/report/formula.h"
#include "platform/runtime/numbers.h"

namespace report {

QString TemplateErrorText(const QString& path, int line, const QString& what) {
  return QStringLiteral("The report template %1 cannot be read: line %2: %3.").arg(path).arg(line).arg(what);
}

namespace {

// The text is held without its quotes, so the kind is what tells the word BOLD from the quoted
// text "BOLD".
struct Token {
  enum class Kind { Word, String, Literal, Op };
  Kind kind = Kind::Word;
  QString text;
};

// Thrown inside the reader with the text after "line n: ".
struct LineError {
  QString what;
};

// The helpers do not know which line they read; ParseTemplate catches the LineError and adds the
// number.
[[noreturn]] void Fail(const QString& what) { throw LineError{what}; }

bool IsOpChar(QChar c) { return c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>'); }

// Splits a statement into words, "double-quoted" texts (a quote inside written
// twice), 'apostrophe' literals and comparison operators. A word keeps any
// {braced} part whole, blanks included.
std::vector<Token> Tokenize(const QString& s) {
  std::vector<Token> out;
  int i = 0;
  const int n = s.size();
  while (i < n) {
    const QChar c = s[i];
    if (c.isSpace()) {
      ++i;
      continue;
    }
    Token t;
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      t.kind = c == QLatin1Char('"') ? Token::Kind::String : Token::Kind::Literal;
      int j = i + 1;
      bool closed = false;
      while (j < n) {
        if (s[j] == c) {
          // A doubled quote stands for one and does not end the text: 'it''s' gives it's. The
          // other kind of quote needs no doubling.
          if (j + 1 < n && s[j + 1] == c) {
            t.text += c;
            j += 2;
            continue;
          }
          closed = true;
          break;
        }
        t.text += s[j++];
      }
      if (!closed) Fail(QStringLiteral("a text is not closed"));
      i = j + 1;
    } else if (IsOpChar(c)) {
      // A run of comparison characters becomes one token even when it is no operator, such as =<;
      // ReadOptions refuses it.
      t.kind = Token::Kind::Op;
      while (i < n && IsOpChar(s[i])) t.text += s[i++];
    } else {
      // Blanks and comparison characters end a word, so {Audit Main.Date}>=5 gives a word, an
      // operator and a word. SUM({Audit Main.Size}) is one word, but a blank outside the braces
      // would split it.
      while (i < n && !s[i].isSpace() && !IsOpChar(s[i])) {
        if (s[i] == QLatin1Char('{')) {
          // The first closing brace ends the part; braces do not nest.
          const int close = s.indexOf(QLatin1Char('}'), i);
          if (close < 0) Fail(QStringLiteral("a { is not closed"));
          t.text += s.mid(i, close - i + 1);
          i = close + 1;
        } else {
          t.text += s[i++];
        }
      }
    }
    out.push_back(t);
  }
  return out;
}

// The statement's keyword and the rest of the line after it.
std::pair<QString, QString> SplitKeyword(const QString& line) {
  int i = 0;
  while (i < line.size() && !line[i].isSpace()) ++i;
  // Only the keyword is put in upper case, so statements may be written in either case while names
  // and texts in the rest keep theirs. The line must come trimmed, or the keyword would be empty.
  return {line.left(i).toUpper(), line.mid(i).trimmed()};
}

// Reads the number at t[i], both bounds included, and moves i past it. Since Fail throws, a return
// means that a valid number was read. A quoted number is refused as missing, because it is not a
// Word.
int ReadInt(const std::vector<Token>& t, size_t& i, const QString& what, int low, int high) {
  if (i >= t.size() || t[i].kind != Token::Kind::Word) Fail(QStringLiteral("%1 is missing").arg(what));
  bool ok = false;
  const int v = t[i].text.toInt(&ok);
  if (!ok || v < low || v > high) Fail(QStringLiteral("%1 %2 is not a whole number from %3 to %4").arg(what, t[i].text).arg(low).arg(high));
  ++i;
  return v;
}

// "{Table.Field}" or "{@Name}" into an operand; false when the text is neither.
bool ReadBraced(const QString& text, Operand* out) {
  if (!text.startsWith(QLatin1Char('{')) || !text.endsWith(QLatin1Char('}')) || text.size() < 3) return false;
  const QString inner = text.mid(1, text.size() - 2);
  if (inner.startsWith(QLatin1Char('@'))) {
    // The operand may be changed even when the result is false: {@ } sets the kind and leaves an
    // empty name. Callers must go by the result, not by the operand.
    out->kind = Operand::Kind::Formula;
    out->name = inner.mid(1).trimmed();
    return !out->name.isEmpty();
  }
  // The first dot divides the two names, so a field may hold further dots: {A.B.C} is field B.C of
  // table A. A dot at either end is refused.
  const int dot = inner.indexOf(QLatin1Char('.'));
  if (dot <= 0 || dot == inner.size() - 1) return false;
  out->kind = Operand::Kind::Column;
  out->table = inner.left(dot);
  out->field = inner.mid(dot + 1);
  return true;
}

Operand ReadComparand(const Token& t) {
  Operand o;
  if (t.kind == Token::Kind::Literal) {
    // A literal in apostrophes stays a text even when it looks like a number: '5' is a text, 5 a
    // number.
    o.literal = dao::Variant(t.text);
    return o;
  }
  // A {Table.Field} is read here too but not accepted. It goes on to the number test, fails that
  // as well and ends in the error below.
  if (t.kind == Token::Kind::Word && ReadBraced(t.text, &o) && o.kind == Operand::Kind::Formula) return o;
  if (t.kind == Token::Kind::Word) {
    const dao::Variant v = FormulaValue(t.text);
    // FormulaValue takes whatever it cannot read as a text, so the kind has to be checked: 12
    // passes, abc does not.
    if (v.kind() == dao::Variant::Kind::Integer || v.kind() == dao::Variant::Kind::Double) {
      o.literal = v;
      return o;
    }
  }
  Fail(QStringLiteral("WHEN compares with %1, which is neither a literal nor a formula").arg(t.text));
}

// Tries the fixed words first, then a braced column or formula, then a total such as SUM({T.F}).
// The upper-case copy serves only to match words; operands are read from the original text, so
// table and field names keep their case.
void ReadField(const QString& text, Element& e) {
  const QString upper = text.toUpper();
  const std::pair<const char*, FieldKind> plain[] = {{"PAGE", FieldKind::Page},
                                                     {"PAGES", FieldKind::Pages},
                                                     {"PRINTDATE", FieldKind::PrintDate},
                                                     {"PRINTTIME", FieldKind::PrintTime}};
  for (const auto& [word, kind] : plain)
    if (upper == QLatin1String(word)) {
      e.field = kind;
      return;
    }
  if (ReadBraced(text, &e.operand)) {
    e.field = e.operand.kind == Operand::Kind::Formula ? FieldKind::Formula : FieldKind::Column;
    return;
  }
  const std::pair<const char*, FieldKind> totals[] = {{"COUNT", FieldKind::Count}, {"SUM", FieldKind::Sum},
                                                      {"AVG", FieldKind::Avg},     {"MIN", FieldKind::Min},
                                                      {"MAX", FieldKind::Max}};
  const int open = text.indexOf(QLatin1Char('('));
  if (open > 0 && text.endsWith(QLatin1Char(')'))) {
    const QString name = upper.left(open).trimmed();
    // The 2 stands for the opening and the closing parenthesis: SUM({T.F}) has 10 characters with
    // the opening one at 3, so 5 characters from 4 on give {T.F}.
    const QString inner = text.mid(open + 1, text.size() - open - 2).trimmed();
    for (const auto& [word, kind] : totals) {
      if (name != QLatin1String(word)) continue;
      e.field = kind;
      // Only COUNT may have empty parentheses; aggregateOfField is not set then, which tells
      // COUNT() from COUNT({T.F}).
      if (inner.isEmpty() && kind == FieldKind::Count) return;
      // A {@Formula} is readable here but refused: totals work on columns.
      if (ReadBraced(inner, &e.operand) && e.operand.kind == Operand::Kind::Column) {
        e.aggregateOfField = true;
        return;
      }
      Fail(QStringLiteral("%1 needs a {Table.Field}").arg(QLatin1String(word)));
    }
  }
  Fail(QStringLiteral("%1 is not a field").arg(text));
}

// Reads options from t[i] to the end of the statement, in any order; a repeated option replaces
// the earlier one. The element's type and field must be set before, because the limits of SIZE and
// the check of FORMAT depend on them.
void ReadOptions(const std::vector<Token>& t, size_t i, Element& e) {
  while (i < t.size()) {
    const Token& tok = t[i++];
    // A quoted text gives an empty word, which matches no option and so ends in the error at the
    // bottom.
    const QString word = tok.kind == Token::Kind::Word ? tok.text.toUpper() : QString();
    if (word == QLatin1String("LEFT")) {
      e.align = Qt::AlignLeft;
    } else if (word == QLatin1String("RIGHT")) {
      e.align = Qt::AlignRight;
    } else if (word == QLatin1String("CENTER")) {
      e.align = Qt::AlignHCenter;
    } else if (word == QLatin1String("BOLD")) {
      e.bold = true;
    } else if (word == QLatin1String("WRAP")) {
      e.wrap = true;
    } else if (word == QLatin1String("SIZE")) {
      e.size = ReadInt(t, i, QStringLiteral("SIZE"), 1, e.type == Element::Type::Line ? 1440 : 200);
    } else if (word == QLatin1String("FORMAT")) {
      if (i >= t.size() || t[i].kind != Token::Kind::String) Fail(QStringLiteral("FORMAT needs a text in quotes"));
      e.format = t[i++].text;
      if (e.field != FieldKind::PrintDate && e.field != FieldKind::PrintTime) {
        try {
          // A trial run with the number 1: a format that FormatNumber rejects is reported with its
          // template line now, not in the middle of a report. Formats of the print date and time
          // are not number formats and skip this.
          runtime::FormatNumber(1, e.format);
        } catch (const std::invalid_argument&) {
          Fail(QStringLiteral("the format \"%1\" is not supported").arg(e.format));
        }
      }
    } else if (word == QLatin1String("WHEN")) {
      if (i >= t.size() || t[i].kind != Token::Kind::Word || !ReadBraced(t[i].text, &e.when.left))
        Fail(QStringLiteral("WHEN needs a {Table.Field} or a {@Formula}"));
      e.when.present = true;
      ++i;
      // The comparison is optional. WHEN {@Name} alone sets just the left side and leaves op and
      // right as they were.
      if (i < t.size() && t[i].kind == Token::Kind::Op) {
        static const QStringList ops = {"=", "<>", "<", "<=", ">", ">="};
        if (!ops.contains(t[i].text)) Fail(QStringLiteral("%1 is not a comparison").arg(t[i].text));
        e.when.op = t[i++].text;
        if (i >= t.size()) Fail(QStringLiteral("WHEN %1 needs a value").arg(e.when.op));
        e.when.right = ReadComparand(t[i++]);
      }
    } else {
      Fail(QStringLiteral("%1 is not an option").arg(tok.text));
    }
  }
}

Element ReadElement(const QString& keyword, const QString& rest) {
  Element e;
  // ParseTemplate passes only TEXT, FIELD or LINE, so whatever is not one of the first two is a
  // line.
  e.type = keyword == QLatin1String("TEXT") ? Element::Type::Text
           : keyword == QLatin1String("FIELD") ? Element::Type::Field
                                               : Element::Type::Line;
  const std::vector<Token> t = Tokenize(rest);
  size_t i = 0;
  // The order of the statement is fixed: x, y, width, then the quoted text or the field, then the
  // options. TEXT 100 0 2000 "Total" BOLD puts x at 100, y at 0 and the width at 2000.
  e.x = ReadInt(t, i, QStringLiteral("the place"), 0, 100000);
  e.y = ReadInt(t, i, QStringLiteral("the place"), 0, 100000);
  e.width = ReadInt(t, i, QStringLiteral("the width"), 0, 100000);
  if (e.type == Element::Type::Text) {
    if (i >= t.size() || t[i].kind != Token::Kind::String) Fail(QStringLiteral("TEXT needs a text in quotes"));
    e.text = t[i++].text;
  } else if (e.type == Element::Type::Field) {
    if (i >= t.size() || t[i].kind != Token::Kind::Word) Fail(QStringLiteral("FIELD needs what it shows"));
    ReadField(t[i++].text, e);
  } else {
    // Set before the options are read, so that a SIZE option replaces it.
    e.size = 15;
  }
  ReadOptions(t, i, e);
  return e;
}

Band ReadBand(const QString& rest) {
  const std::vector<Token> t = Tokenize(rest);
  Band b;
  size_t i = 0;
  // A BAND without a kind gives an empty text here, which is refused below as an unknown band.
  const QString kind = i < t.size() ? t[i++].text.toUpper() : QString();
  const std::pair<const char*, BandKind> kinds[] = {
      {"REPORTHEADER", BandKind::ReportHeader}, {"PAGEHEADER", BandKind::PageHeader},
      {"GROUPHEADER", BandKind::GroupHeader},   {"DETAIL", BandKind::Detail},
      {"GROUPFOOTER", BandKind::GroupFooter},   {"REPORTFOOTER", BandKind::ReportFooter},
      {"PAGEFOOTER", BandKind::PageFooter}};
  bool known = false;
  for (const auto& [word, k] : kinds)
    if (kind == QLatin1String(word)) {
      b.kind = k;
      known = true;
    }
  if (!known) Fail(QStringLiteral("%1 is not a band").arg(kind));
  // Only group bands take a number, and it must come straight after the kind: GROUPHEADER 2 HEIGHT
  // 300. Whether that group exists is checked at the end of ParseTemplate.
  if (b.kind == BandKind::GroupHeader || b.kind == BandKind::GroupFooter)
    b.group = ReadInt(t, i, QStringLiteral("the group number"), 1, 3);
  while (i < t.size()) {
    const QString word = t[i++].text.toUpper();
    if (word == QLatin1String("HIDE"))
      b.hide = true;
    else if (word == QLatin1String("NEWPAGE"))
      b.newPage = true;
    else if (word == QLatin1String("HEIGHT"))
      b.height = ReadInt(t, i, QStringLiteral("HEIGHT"), 0, 100000);
    else
      Fail(QStringLiteral("%1 is not a band option").arg(word));
  }
  return b;
}

}  // namespace

// Reads the statements line by line into the template, then checks what can be judged only once
// all lines are known. The first problem ends the reading with a JobError; no partly read template
// is returned.
Template ParseTemplate(const QString& text, const QString& path) {
  Template tpl;
  tpl.path = path;
  QStringList lines = text.split(QLatin1Char('\n'));
  // Declared outside the try block because the handler needs it. The checks after the loop set it
  // too, so that their errors name a fitting line.
  int lineNo = 0;
  try {
    for (QString line : lines) {
      ++lineNo;
      if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
      line = line.trimmed();
      // A byte-order mark is not a blank, so trimmed() leaves it, and it would become part of the
      // first keyword. Blanks behind it need a second trim.
      if (lineNo == 1 && line.startsWith(QChar(0xFEFF))) line = line.mid(1).trimmed();
      // A line that starts with an apostrophe is a comment.
      if (line.isEmpty() || line.startsWith(QLatin1Char('\''))) continue;
      const auto [keyword, rest] = SplitKeyword(line);
      auto append = [&](QString& target, int& where) {
        if (rest.isEmpty()) Fail(QStringLiteral("%1 needs its text").arg(keyword));
        if (target.isEmpty()) where = lineNo;
        target += (target.isEmpty() ? QString() : QStringLiteral(" ")) + rest;
      };
      if (keyword == QLatin1String("PAGE")) {
        const std::vector<Token> t = Tokenize(rest);
        if (t.empty() || t.size() > 2) Fail(QStringLiteral("PAGE needs portrait or landscape and may name letter or a4"));
        const QString o = t[0].text.toLower();
        if (o != QLatin1String("portrait") && o != QLatin1String("landscape"))
          Fail(QStringLiteral("%1 is not portrait or landscape").arg(t[0].text));
        tpl.landscape = o == QLatin1String("landscape");
        // The paper is optional; without it a4 keeps the value it had.
        if (t.size() == 2) {
          const QString s = t[1].text.toLower();
          if (s != QLatin1String("letter") && s != QLatin1String("a4"))
            Fail(QStringLiteral("%1 is not letter or a4").arg(t[1].text));
          tpl.a4 = s == QLatin1String("a4");
        }
      } else if (keyword == QLatin1String("DATA")) {
        const std::vector<Token> t = Tokenize(rest);
        if (t.size() != 2 || t[0].text.toUpper() != QLatin1String("TEMP") || t[1].kind != Token::Kind::String)
          Fail(QStringLiteral("DATA needs TEMP and a file name in quotes"));
        const QString file = t[1].text.trimmed();
        // Only a bare file name is accepted, since a separator or a dot name would point away from
        // a file in the template's folder.
        if (file.isEmpty() || file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\')) ||
            file == QLatin1String("..") || file == QLatin1String("."))
          Fail(QStringLiteral("the data file must be a file of the template's folder"));
        tpl.tempFile = file;
        tpl.tempLine = lineNo;
      } else if (keyword == QLatin1String("FROM")) {
        append(tpl.from, tpl.fromLine);
      } else if (keyword == QLatin1String("WHERE")) {
        append(tpl.where, tpl.whereLine);
      } else if (keyword == QLatin1String("ORDER")) {
        append(tpl.order, tpl.orderLine);
      } else if (keyword == QLatin1String("GROUP")) {
        int i = 0;
        while (i < rest.size() && !rest[i].isSpace()) ++i;
        bool ok = false;
        const int n = rest.left(i).toInt(&ok);
        if (!ok || n < 1 || n > 3) Fail(QStringLiteral("the group number must be 1, 2 or 3"));
        // Groups must come as 1, 2, 3 without gaps or repeats, so group n is always groups[n - 1].
        // With one group read, only GROUP 2 is accepted next.
        if (n != static_cast<int>(tpl.groups.size()) + 1)
          Fail(QStringLiteral("group %1 must follow group %2").arg(n).arg(n - 1));
        // Cut from the raw line rather than from tokens, so quotes and blanks inside the
        // expression stay as written.
        const QString expression = rest.mid(i).trimmed();
        if (expression.isEmpty()) Fail(QStringLiteral("GROUP needs an expression"));
        tpl.groups.push_back(expression);
        tpl.groupLines.push_back(lineNo);
      } else if (keyword == QLatin1String("BAND")) {
        Band b = ReadBand(rest);
        b.line = lineNo;
        tpl.bands.push_back(std::move(b));
      } else if (keyword == QLatin1String("TEXT") || keyword == QLatin1String("FIELD") || keyword == QLatin1String("LINE")) {
        // An element belongs to the latest BAND above it, so there must be one before back() is
        // used.
        if (tpl.bands.empty()) Fail(QStringLiteral("%1 stands before the first BAND").arg(keyword));
        Element e = ReadElement(keyword, rest);
        e.line = lineNo;
        tpl.bands.back().elements.push_back(std::move(e));
      } else {
        Fail(QStringLiteral("%1 is not a statement").arg(keyword));
      }
    }
    // Checked only now because a BAND may stand above the GROUP that it names.
    for (const Band& b : tpl.bands) {
      lineNo = b.line;
      if (b.group > static_cast<int>(tpl.groups.size())) Fail(QStringLiteral("group %1 is not defined").arg(b.group));
    }
    if (tpl.from.isEmpty()) {
      // No single statement is at fault, so the error points to the end of the template.
      lineNo = static_cast<int>(lines.size());
      Fail(QStringLiteral("the template has no FROM statement"));
    }
  } catch (const LineError& e) {
    // The one place where a reader's error gets its path and line and becomes the error of the
    // job.
    throw JobError(JobTemplateUnreadable, TemplateErrorText(path, lineNo, e.what));
  }
  return tpl;
}

Template LoadTemplate(const QString& path) {
  const QFileInfo info(path);
  if (path.trimmed().isEmpty() || !info.exists() || !info.isFile())
    throw JobError(JobTemplateMissing, QStringLiteral("The report template %1 does not exist.").arg(path));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw JobError(JobTemplateUnreadable, TemplateErrorText(path, 0, QStringLiteral("the file cannot be opened")));
  const QByteArray bytes = file.readAll();
  return ParseTemplate(QString::fromUtf8(bytes), path);
}

}  // namespace report
