// The report job: data phase and layout.
#include "platform/report/engine.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/runtime/datetime.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"

namespace report {

namespace {

QString QuoteName(const QString& name) {
  QString inner = name;
  inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString ColumnKey(const QString& table, const QString& field) { return table.toLower() + QLatin1Char('\n') + field.toLower(); }

bool IsNumber(const dao::Variant& v) {
  return v.kind() == dao::Variant::Kind::Integer || v.kind() == dao::Variant::Kind::Double;
}

// ---- SQL of the template ------------------------------------------------------

bool IsTempName(const QString& name) { return name.compare(QLatin1String("TEMP"), Qt::CaseInsensitive) == 0; }

// The template's SQL as SQLite reads it: {@Name} becomes a bound parameter
// holding the formula's value, {T.F} the quoted column, and the schema name
// TEMP the attached DATA TEMP file. Literals in apostrophes pass untouched.
QString TranslateFragment(const QString& sql, const NamedFormulas& formulas, dao::Variants& params, int line,
                          const QString& path) {
  QString out;
  const int n = sql.size();
  int i = 0;
  auto isWord = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
  while (i < n) {
    const QChar c = sql[i];
    if (c == QLatin1Char('\'')) {
      int j = i + 1;
      while (j < n) {
        if (sql[j] == QLatin1Char('\'')) {
          if (j + 1 < n && sql[j + 1] == QLatin1Char('\'')) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      out += sql.mid(i, j - i + 1);
      i = j + 1;
      continue;
    }
    if (c == QLatin1Char('[') || c == QLatin1Char('"')) {
      const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
      int j = sql.indexOf(close, i + 1);
      if (j < 0) j = n - 1;
      const QString name = sql.mid(i + 1, j - i - 1);
      if (IsTempName(name) && j + 1 < n && sql[j + 1] == QLatin1Char('.'))
        out += QuoteName(QLatin1String(TempAlias));
      else
        out += sql.mid(i, j - i + 1);
      i = j + 1;
      continue;
    }
    if (c == QLatin1Char('{')) {
      const int close = sql.indexOf(QLatin1Char('}'), i);
      if (close < 0) throw JobError(JobTemplateUnreadable, TemplateErrorText(path, line, QStringLiteral("a { is not closed")));
      const QString inner = sql.mid(i + 1, close - i - 1);
      if (inner.startsWith(QLatin1Char('@'))) {
        out += QLatin1Char('?');
        params.push_back(formulas.Value(inner.mid(1)));
      } else {
        const int dot = inner.indexOf(QLatin1Char('.'));
        if (dot <= 0)
          throw JobError(JobTemplateUnreadable,
                         TemplateErrorText(path, line, QStringLiteral("{%1} is not a field or formula").arg(inner)));
        out += QuoteName(inner.left(dot)) + QLatin1Char('.') + QuoteName(inner.mid(dot + 1));
      }
      i = close + 1;
      continue;
    }
    if (isWord(c)) {
      int j = i;
      while (j < n && isWord(sql[j])) ++j;
      const QString word = sql.mid(i, j - i);
      const bool schema = j < n && sql[j] == QLatin1Char('.') && (i == 0 || sql[i - 1] != QLatin1Char('.'));
      out += schema && IsTempName(word) ? QuoteName(QLatin1String(TempAlias)) : word;
      i = j;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

// A table that the FROM reads: its name in the query (alias or own name), and
// for a stored table its schema and table name.
struct FromSource {
  QString name;
  QString schema;  // "main" or the attached alias
  QString table;   // empty for a derived table
};

struct SqlToken {
  enum class Kind { Name, Punct };
  Kind kind;
  QString text;
};

std::vector<SqlToken> SqlTokens(const QString& sql) {
  std::vector<SqlToken> out;
  const int n = sql.size();
  int i = 0;
  while (i < n) {
    const QChar c = sql[i];
    if (c.isSpace()) {
      ++i;
    } else if (c == QLatin1Char('[') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
      const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
      int j = sql.indexOf(close, i + 1);
      if (j < 0) j = n;
      out.push_back({SqlToken::Kind::Name, sql.mid(i + 1, j - i - 1)});
      i = j + 1;
    } else if (c == QLatin1Char('\'')) {
      int j = i + 1;
      while (j < n && !(sql[j] == QLatin1Char('\'') && (j + 1 >= n || sql[j + 1] != QLatin1Char('\'')))) j += sql[j] == QLatin1Char('\'') ? 2 : 1;
      out.push_back({SqlToken::Kind::Punct, QStringLiteral("'")});
      i = j + 1;
    } else if (c.isLetterOrNumber() || c == QLatin1Char('_')) {
      int j = i;
      while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_'))) ++j;
      out.push_back({SqlToken::Kind::Name, sql.mid(i, j - i)});
      i = j;
    } else if (c == QLatin1Char('{')) {
      const int close = sql.indexOf(QLatin1Char('}'), i);
      i = close < 0 ? n : close + 1;
      out.push_back({SqlToken::Kind::Punct, QStringLiteral("{}")});
    } else {
      out.push_back({SqlToken::Kind::Punct, QString(c)});
      ++i;
    }
  }
  return out;
}

bool IsJoinWord(const QString& w) {
  static const QStringList words = {"JOIN", "INNER", "LEFT", "RIGHT", "OUTER", "CROSS", "NATURAL", "FULL",
                                    "ON", "USING", "AS", "WHERE", "SELECT"};
  return words.contains(w.toUpper());
}

// The tables that a FROM names, at any depth of parenthesised joins; derived
// tables "(SELECT ...) AS [Alias]" count by their alias, without a definition.
std::vector<FromSource> FromSources(const QString& from) {
  const std::vector<SqlToken> t = SqlTokens(from);
  std::vector<FromSource> out;
  bool expectTable = true;
  size_t i = 0;
  auto isName = [&](size_t k) { return k < t.size() && t[k].kind == SqlToken::Kind::Name; };
  auto isPunct = [&](size_t k, const char* p) { return k < t.size() && t[k].kind == SqlToken::Kind::Punct && t[k].text == QLatin1String(p); };
  auto readAlias = [&](FromSource& s) {
    if (isName(i) && t[i].text.compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0) ++i;
    if (isName(i) && !IsJoinWord(t[i].text)) s.name = t[i++].text;
  };
  while (i < t.size()) {
    if (isPunct(i, "(")) {
      if (expectTable && isName(i + 1) && t[i + 1].text.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0) {
        int depth = 0;
        for (; i < t.size(); ++i) {
          if (isPunct(i, "(")) ++depth;
          if (isPunct(i, ")") && --depth == 0) break;
        }
        ++i;
        FromSource s;
        readAlias(s);
        if (!s.name.isEmpty()) out.push_back(s);
        expectTable = false;
        continue;
      }
      ++i;  // a group of joins, or a condition in parentheses
      continue;
    }
    if (isPunct(i, ",")) {
      expectTable = true;
      ++i;
      continue;
    }
    if (isName(i)) {
      const QString word = t[i].text;
      if (word.compare(QLatin1String("JOIN"), Qt::CaseInsensitive) == 0) {
        expectTable = true;
        ++i;
        continue;
      }
      if (word.compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0 ||
          word.compare(QLatin1String("USING"), Qt::CaseInsensitive) == 0) {
        expectTable = false;
        ++i;
        continue;
      }
      if (expectTable && !IsJoinWord(word)) {
        FromSource s;
        s.schema = QStringLiteral("main");
        s.table = word;
        ++i;
        if (isPunct(i, ".") && isName(i + 1)) {
          s.schema = IsTempName(word) ? QString::fromLatin1(TempAlias) : word;
          s.table = t[i + 1].text;
          i += 2;
        }
        s.name = s.table;
        readAlias(s);
        out.push_back(s);
        expectTable = false;
        continue;
      }
    }
    ++i;
  }
  return out;
}

bool SameValue(const dao::Variant& a, const dao::Variant& b) {
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  if (a.kind() == dao::Variant::Kind::Text && b.kind() == dao::Variant::Kind::Text) return runtime::EqualsText(a.toString(), b.toString());
  return a == b;
}

// Negative, zero or positive; numbers by value, anything else as text without
// regard to case.
int CompareValues(const dao::Variant& a, const dao::Variant& b) {
  if (IsNumber(a) && IsNumber(b)) {
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : x > y ? 1 : 0;
  }
  return runtime::CompareText(a.toString(), b.toString());
}

// Whether a group column holds one value on both rows. Cells of the same kind
// and content are the same value (equal texts of a column mostly share one
// string); anything else is compared as values.
bool SameGroupValue(const ReportData& data, int row, int otherRow, int column) {
  using Kind = ReportData::Cell::Kind;
  const ReportData::Cell& a = data.CellAt(row, column);
  const ReportData::Cell& b = data.CellAt(otherRow, column);
  if (a.kind == b.kind) {
    if (a.kind == Kind::Null) return true;
    if ((a.kind == Kind::Text && a.text == b.text) || (a.kind == Kind::Integer && a.i == b.i)) return true;
  }
  return SameValue(data.At(row, column), data.At(otherRow, column));
}

dao::Variant ComputeTotal(const TotalSpec& spec, const ReportData& data, const Span& span) {
  if (spec.column < 0) return dao::Variant(static_cast<long long>(span.end - span.begin));
  if (spec.kind == FieldKind::Count || spec.kind == FieldKind::Sum || spec.kind == FieldKind::Avg) {
    // Numbers are read from the cells as they are; only a text is read as a value.
    using Kind = ReportData::Cell::Kind;
    // The sum is compensated, so that an average of decimal scores rounds as
    // its decimal value does.
    long long count = 0;
    runtime::CompensatedSum sum;
    for (int r = span.begin; r < span.end; ++r) {
      const ReportData::Cell& c = data.CellAt(r, spec.column);
      switch (c.kind) {
        case Kind::Null: continue;
        case Kind::Integer: sum.Add(static_cast<double>(c.i)); break;
        case Kind::Double: sum.Add(c.d); break;
        case Kind::Text: sum.Add(data.At(r, spec.column).toDouble()); break;
      }
      ++count;
    }
    if (spec.kind == FieldKind::Count) return dao::Variant(count);
    if (spec.kind == FieldKind::Sum) return dao::Variant(sum.Value());
    return count ? dao::Variant(sum.Value() / static_cast<double>(count)) : dao::Variant();
  }
  long long count = 0;
  runtime::CompensatedSum sum;
  dao::Variant best;
  for (int r = span.begin; r < span.end; ++r) {
    const dao::Variant v = data.At(r, spec.column);
    if (v.isNull()) continue;
    ++count;
    switch (spec.kind) {
      case FieldKind::Sum:
      case FieldKind::Avg: sum.Add(v.toDouble()); break;
      case FieldKind::Min:
        if (best.isNull() || CompareValues(v, best) < 0) best = v;
        break;
      case FieldKind::Max:
        if (best.isNull() || CompareValues(v, best) > 0) best = v;
        break;
      default: break;
    }
  }
  switch (spec.kind) {
    case FieldKind::Count: return dao::Variant(count);
    case FieldKind::Sum: return dao::Variant(sum.Value());
    case FieldKind::Avg: return count ? dao::Variant(sum.Value() / static_cast<double>(count)) : dao::Variant();
    default: return best;
  }
}

int BandLevel(const Band& b) { return b.kind == BandKind::GroupHeader || b.kind == BandKind::GroupFooter ? b.group : 0; }

}  // namespace

QString CancelledText() { return QStringLiteral("The report was cancelled."); }

// ---- planning ---------------------------------------------------------------

void PlanTemplate(Template& tpl, std::vector<QPair<QString, QString>>* columns, std::vector<TotalSpec>* totals) {
  columns->clear();
  totals->clear();
  const int groups = static_cast<int>(tpl.groups.size());
  auto columnOf = [&](Operand& o) {
    if (o.kind != Operand::Kind::Column) return;
    const QString key = ColumnKey(o.table, o.field);
    for (size_t k = 0; k < columns->size(); ++k)
      if (ColumnKey((*columns)[k].first, (*columns)[k].second) == key) {
        o.column = groups + static_cast<int>(k);
        return;
      }
    columns->push_back({o.table, o.field});
    o.column = groups + static_cast<int>(columns->size()) - 1;
  };
  for (Band& b : tpl.bands) {
    for (Element& e : b.elements) {
      columnOf(e.when.left);
      if (e.type != Element::Type::Field) continue;
      columnOf(e.operand);
      switch (e.field) {
        case FieldKind::Count:
        case FieldKind::Sum:
        case FieldKind::Avg:
        case FieldKind::Min:
        case FieldKind::Max: {
          TotalSpec spec;
          spec.kind = e.field;
          spec.column = e.aggregateOfField ? e.operand.column : -1;
          spec.level = BandLevel(b);
          auto it = std::find_if(totals->begin(), totals->end(), [&](const TotalSpec& s) {
            return s.kind == spec.kind && s.column == spec.column && s.level == spec.level;
          });
          if (it == totals->end()) {
            totals->push_back(spec);
            it = totals->end() - 1;
          }
          e.aggregate = static_cast<int>(it - totals->begin());
          break;
        }
        default: break;
      }
    }
  }
}

// ---- data phase -------------------------------------------------------------

namespace {

// A column's name as SQL reads it, whatever its quoting and letter case.
QString BareName(QString name) {
  name.remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char('"'));
  return name.trimmed().toLower();
}

// The terms of an ORDER fragment, split at the commas that stand outside
// brackets, parentheses, braces and quotes.
QStringList SplitOrderTerms(const QString& order) {
  QStringList terms;
  QString term;
  int depth = 0;
  QChar quote;
  for (const QChar c : order) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      quote = c;
    } else if (c == QLatin1Char('[')) {
      quote = QLatin1Char(']');
    } else if (c == QLatin1Char('(') || c == QLatin1Char('{')) {
      ++depth;
    } else if ((c == QLatin1Char(')') || c == QLatin1Char('}')) && depth > 0) {
      --depth;
    } else if (c == QLatin1Char(',') && depth == 0) {
      terms << term;
      term.clear();
      continue;
    }
    term += c;
  }
  terms << term;
  return terms;
}

// A term's key without its direction: "[T].[F] DESC" sorts by [T].[F].
QString WithoutDirection(const QString& term) {
  static const QRegularExpression direction(QStringLiteral("\\s+(ASC|DESC)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
  QString key = term;
  key.remove(direction);
  return key;
}

}  // namespace

QStringList OrderTerms(const QStringList& groupColumns, const QString& order, const NamedFormulas& formulas,
                       dao::Variants& params, int line, const QString& path) {
  QStringList terms;
  QStringList keys;
  for (qsizetype g = 0; g < groupColumns.size(); ++g) {
    terms << QString::number(g + 1);
    keys << BareName(groupColumns[g]);
  }
  if (order.trimmed().isEmpty()) return terms;
  for (const QString& written : SplitOrderTerms(order)) {
    const size_t before = params.size();
    const QString term = TranslateFragment(written, formulas, params, line, path).trimmed();
    // A term that reads a value of its own (a parameter) is never a repeat.
    const QString key = BareName(WithoutDirection(term));
    if (params.size() == before && keys.contains(key)) continue;
    keys << key;
    terms << term;
  }
  return terms;
}

ReportData FetchReportData(const Template& tpl, const std::vector<QPair<QString, QString>>& columns,
                           const std::vector<TotalSpec>& totals, const JobInput& input, const NamedFormulas& formulas,
                           const ProgressFn& progress) {
  // Both selection formulas are read before any file is opened.
  const SelectionFormula selection = ParseSelection(input.selection);
  const SelectionFormula second = ParseSelection(input.secondSelection);

  std::shared_ptr<dao::Database> db;
  try {
    db = dao::OpenDatabase(input.dataFile, false, true);
  } catch (const dao::Error& e) {
    throw JobError(JobDataFile, QStringLiteral("The data file %1 cannot be opened: %2.").arg(input.dataFile, runtime::WithoutFullStop(e.text())));
  }
  // Both files are let go whatever happens, before the job goes on.
  struct Closer {
    std::shared_ptr<dao::Database>& db;
    ~Closer() {
      try {
        db->Close();
      } catch (...) {
      }
      db.reset();
    }
  } closer{db};
  // SQLite sizes the memory of a sort after the page cache; with the large
  // cache that the data layer gives its connections, sorting a listing of
  // 100,000 rows takes about twice as long as with SQLite's default cache. The
  // job reads every row once, so this read-only connection of its own takes
  // SQLite's default cache.
  db->SetPageCacheKiB(2000);

  if (!tpl.tempFile.isEmpty()) {
    const QString tempPath = QFileInfo(tpl.path).absolutePath() + QLatin1Char('/') + tpl.tempFile;
    try {
      db->Attach(tempPath, QString::fromLatin1(TempAlias));
    } catch (const dao::Error& e) {
      throw JobError(JobDataFile, QStringLiteral("The data file %1 cannot be opened: %2.").arg(tempPath, runtime::WithoutFullStop(e.text())));
    }
  }

  // A {T.F} of a selection formula reaches SQL only for a stored table that the
  // FROM reads and a field of that table's definition.
  const std::vector<FromSource> sources = FromSources(tpl.from);
  const ColumnResolver resolve = [&](const QString& table, const QString& field) -> QString {
    for (const FromSource& s : sources) {
      if (s.name.compare(table.trimmed(), Qt::CaseInsensitive) != 0 || s.table.isEmpty()) continue;
      dao::QueryResult names;
      try {
        names = db->OpenQuery(QStringLiteral("SELECT name FROM pragma_table_info(?, ?)"), {dao::Variant(s.table), dao::Variant(s.schema)});
      } catch (const dao::Error&) {
        break;
      }
      for (const dao::Variants& row : names.rows)
        if (row[0].toString().compare(field.trimmed(), Qt::CaseInsensitive) == 0)
          return QuoteName(s.name) + QLatin1Char('.') + QuoteName(row[0].toString());
      break;
    }
    throw JobError(JobSelectionField, UnreadFieldText(table, field));
  };
  dao::Variants selectionParams;
  const QString selectionSql = CompileSelection(selection, resolve, selectionParams);
  const QString secondSql = CompileSelection(second, resolve, selectionParams);

  // The query: group values first, then the columns the template reads.
  dao::Variants params;
  QStringList select;
  for (size_t g = 0; g < tpl.groups.size(); ++g)
    select << TranslateFragment(tpl.groups[g], formulas, params, tpl.groupLines[g], tpl.path);
  // A column that a group reads already is not read twice: its cells are
  // copied from the group's (source[k] is the query column of cell k).
  std::vector<int> source;
  for (int g = 0; g < select.size(); ++g) source.push_back(g);
  const int groupColumns = static_cast<int>(select.size());
  for (const auto& [table, field] : columns) {
    const QString column = QuoteName(table) + QLatin1Char('.') + QuoteName(field);
    int same = -1;
    for (int g = 0; g < groupColumns && same < 0; ++g)
      if (BareName(select[g]) == BareName(column)) same = g;
    if (same >= 0) {
      source.push_back(same);
    } else {
      source.push_back(static_cast<int>(select.size()));
      select << column;
    }
  }
  if (select.isEmpty()) select << QStringLiteral("1");
  QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                TranslateFragment(tpl.from, formulas, params, tpl.fromLine, tpl.path);
  QStringList conditions;
  if (!tpl.where.isEmpty()) conditions << QLatin1Char('(') + TranslateFragment(tpl.where, formulas, params, tpl.whereLine, tpl.path) + QLatin1Char(')');
  if (!selectionSql.isEmpty()) conditions << QLatin1Char('(') + selectionSql + QLatin1Char(')');
  if (!secondSql.isEmpty()) conditions << QLatin1Char('(') + secondSql + QLatin1Char(')');
  params.insert(params.end(), selectionParams.begin(), selectionParams.end());
  if (!conditions.isEmpty()) sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
  const QStringList order =
      OrderTerms(select.mid(0, groupColumns), tpl.order, formulas, params, tpl.orderLine, tpl.path);
  if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));

  ReportData data;
  data.groupCount = static_cast<int>(tpl.groups.size());
  try {
    // Texts repeat a lot in a listing (rooms, dates, auditors): each column
    // keeps one string per distinct text, up to a bound.
    struct ViewHash {
      using is_transparent = void;
      size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::vector<std::unordered_map<std::string, int, ViewHash, std::equal_to<>>> interned;
    constexpr size_t InternLimit = 20000;
    const int queryColumns = static_cast<int>(select.size());
    data.width = source.empty() ? 1 : static_cast<int>(source.size());
    if (source.empty()) source.push_back(0);
    interned.resize(static_cast<size_t>(queryColumns));
    std::vector<ReportData::Cell> read(static_cast<size_t>(queryColumns));
    std::vector<std::string> last(static_cast<size_t>(queryColumns));
    std::vector<int> lastIndex(static_cast<size_t>(queryColumns), -1);
    long long fetched = 0;
    db->ForEachRow(sql, params, [&](const dao::QueryRow& row) {
      if (progress && (++fetched & 255) == 0 && !progress(fetched, 0)) throw JobError(JobCancelled, CancelledText());
      for (int c = 0; c < queryColumns; ++c) {
        ReportData::Cell& cell = read[static_cast<size_t>(c)];
        cell.kind = ReportData::Cell::Kind::Null;
        cell.i = 0;
        if (row.IsText(c)) {
          const QByteArrayView bytes = row.Utf8(c);
          const std::string_view key(bytes.data(), static_cast<size_t>(bytes.size()));
          cell.kind = ReportData::Cell::Kind::Text;
          // Sorted rows often repeat the text of the row before.
          std::string& previous = last[static_cast<size_t>(c)];
          if (lastIndex[static_cast<size_t>(c)] >= 0 && previous == key) {
            cell.text = lastIndex[static_cast<size_t>(c)];
            continue;
          }
          auto& map = interned[static_cast<size_t>(c)];
          auto it = map.find(key);
          previous.assign(key);
          if (it != map.end()) {
            cell.text = it->second;
          } else {
            cell.text = static_cast<int>(data.texts.size());
            data.texts.push_back(QString::fromUtf8(bytes));
            if (map.size() < InternLimit) map.emplace(std::string(key), cell.text);
          }
          lastIndex[static_cast<size_t>(c)] = cell.text;
        } else {
          const dao::Variant v = row.Value(c);
          switch (v.kind()) {
            case dao::Variant::Kind::Integer:
              cell.kind = ReportData::Cell::Kind::Integer;
              cell.i = v.toLong();
              break;
            case dao::Variant::Kind::Double:
              cell.kind = ReportData::Cell::Kind::Double;
              cell.d = v.toDouble();
              break;
            case dao::Variant::Kind::Text:
              cell.kind = ReportData::Cell::Kind::Text;
              cell.text = static_cast<int>(data.texts.size());
              data.texts.push_back(v.toString());
              break;
            default: break;
          }
        }
      }
      for (const int c : source) data.Append(read[static_cast<size_t>(c)]);
    });
  } catch (const dao::Error& e) {
    throw JobError(JobTemplateUnreadable,
                   TemplateErrorText(tpl.path, tpl.fromLine, QStringLiteral("the query cannot be run: ") + runtime::WithoutFullStop(e.text())));
  }
  db->Close();

  // Groups: a new group of level L starts where its value or that of a level
  // above it changes.
  const int n = data.rowCount();
  data.spans.assign(static_cast<size_t>(data.groupCount) + 1, {});
  for (int r = 0; r < n; ++r) {
    int changed = data.groupCount + 1;
    for (int level = 1; level <= data.groupCount; ++level)
      if (r == 0 || !SameGroupValue(data, r, r - 1, level - 1)) {
        changed = level;
        break;
      }
    for (int level = 1; level <= data.groupCount; ++level) {
      auto& spans = data.spans[static_cast<size_t>(level)];
      if (level >= changed)
        spans.push_back({r, r + 1});
      else
        spans.back().end = r + 1;
    }
  }
  data.totals = totals;
  for (const TotalSpec& spec : totals) {
    std::vector<dao::Variant> values;
    if (spec.level == 0)
      values.push_back(ComputeTotal(spec, data, Span{0, n}));
    else
      for (const Span& s : data.spans[static_cast<size_t>(spec.level)]) values.push_back(ComputeTotal(spec, data, s));
    data.totalValues.push_back(std::move(values));
  }
  return data;
}

// ---- layout -----------------------------------------------------------------

namespace {

constexpr double Margin = 720;  // half an inch

class Layout {
 public:
  Layout(const Template& tpl, const ReportData& data, const NamedFormulas& formulas, const QDateTime& printed,
         const ProgressFn& progress)
      : tpl_(tpl), data_(data), formulas_(formulas), printed_(printed), progress_(progress) {}

  Document Run() {
    doc_.layout = QPageLayout(QPageSize(tpl_.a4 ? QPageSize::A4 : QPageSize::Letter),
                              tpl_.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
    pageSize_ = doc_.pageSize();
    const int n = data_.rowCount();
    level_.assign(4, 0);
    open_.assign(4, false);
    row_ = n > 0 ? 0 : -1;
    NewPage(true);
    EmitAll(BandKind::ReportHeader, 0);
    // The report's title is the first text its header prints.
    for (const PageItem& item : doc_.pages.front())
      if (item.kind == PageItem::Kind::Text && !item.text.trimmed().isEmpty()) {
        doc_.title = item.text.simplified();
        break;
      }
    if (doc_.title.isEmpty()) doc_.title = QFileInfo(tpl_.path).completeBaseName();
    EmitAll(BandKind::PageHeader, 0);
    bodyTop_ = y_;
    const int groups = data_.groupCount;
    for (int r = 0; r < n; ++r) {
      if (progress_ && !progress_(r, n)) throw JobError(JobCancelled, CancelledText());
      row_ = r;
      for (int level = 1; level <= groups; ++level) {
        const auto& spans = data_.spans[static_cast<size_t>(level)];
        while (spans[static_cast<size_t>(level_[level])].end <= r) ++level_[level];
      }
      // Headers of every group that starts on this row, outermost first; they
      // go to the next page together with the band that follows them.
      int first = 0;
      for (int level = groups; level >= 1; --level)
        if (StartsHere(level, r)) first = level;
      if (first > 0)
        KeepWithNext(first, r);
      else
        KeepWithLastRow(r);
      for (int level = 1; level <= groups; ++level)
        if (StartsHere(level, r)) {
          EmitAll(BandKind::GroupHeader, level);
          open_[static_cast<size_t>(level)] = true;
        }
      EmitAll(BandKind::Detail, 0);
      closingRow_ = r;
      for (int level = groups; level >= 1; --level)
        if (EndsHere(level, r)) {
          EmitAll(BandKind::GroupFooter, level);
          open_[static_cast<size_t>(level)] = false;
        }
      closingRow_ = -1;
    }
    EmitAll(BandKind::ReportFooter, 0);
    FinishPage();
    // Page numbers are known only now.
    const int pages = doc_.pageCount();
    for (const Deferred& d : deferred_) {
      doc_.pages[static_cast<size_t>(d.page)][d.item].text = ElementText(*d.element, d.page + 1, pages);
    }
    // Every row laid out: the whole done.
    if (progress_ && n > 0 && !progress_(n, n)) throw JobError(JobCancelled, CancelledText());
    return std::move(doc_);
  }

 private:
  struct Deferred {
    int page;
    size_t item;
    const Element* element;
  };

  dao::Variant RowValue(int column) const {
    if (row_ < 0 || column < 0) return {};
    return data_.At(row_, column);
  }
  dao::Variant OperandValue(const Operand& o) const {
    switch (o.kind) {
      case Operand::Kind::Column: return RowValue(o.column);
      case Operand::Kind::Formula: return formulas_.Value(o.name);
      default: return o.literal;
    }
  }
  static dao::Variant AsNumber(const dao::Variant& v) {
    if (IsNumber(v)) return v;
    if (v.kind() == dao::Variant::Kind::Text) {
      const dao::Variant n = FormulaValue(v.toString());
      if (IsNumber(n) && !v.toString().trimmed().isEmpty()) return n;
    }
    return {};
  }
  bool Holds(const Condition& c) const {
    if (!c.present) return true;
    const dao::Variant left = OperandValue(c.left);
    if (c.op.isEmpty()) return !left.isNull() && !left.toString().trimmed().isEmpty();
    if (left.isNull()) return false;
    const dao::Variant right = OperandValue(c.right);
    const dao::Variant ln = AsNumber(left), rn = AsNumber(right);
    const int cmp = !ln.isNull() && !rn.isNull() ? CompareValues(ln, rn) : runtime::CompareText(left.toString(), right.toString());
    if (c.op == QLatin1String("=")) return cmp == 0;
    if (c.op == QLatin1String("<>")) return cmp != 0;
    if (c.op == QLatin1String("<")) return cmp < 0;
    if (c.op == QLatin1String("<=")) return cmp <= 0;
    if (c.op == QLatin1String(">")) return cmp > 0;
    return cmp >= 0;
  }
  static QString ValueText(const dao::Variant& v, const QString& format) {
    if (v.isNull()) return {};
    if (IsNumber(v)) return format.isEmpty() ? runtime::NumberText(v.toDouble()) : runtime::FormatNumber(v.toDouble(), format);
    return v.toString();
  }
  QString DateText(const QString& format) const {
    return format.isEmpty() ? runtime::DateText(printed_.date()) : printed_.date().toString(format);
  }
  QString TimeText(const QString& format) const {
    return format.isEmpty() ? runtime::Time12UpperText(printed_.time()) : printed_.time().toString(format);
  }
  QString ExpandText(const QString& text, int page, int pages) const {
    QString out;
    int i = 0;
    while (i < text.size()) {
      const int open = text.indexOf(QLatin1Char('{'), i);
      if (open < 0) break;
      const int close = text.indexOf(QLatin1Char('}'), open);
      if (close < 0) break;
      out += text.mid(i, open - i);
      const QString inner = text.mid(open + 1, close - open - 1).trimmed();
      const QString upper = inner.toUpper();
      if (upper == QLatin1String("PAGE"))
        out += page > 0 ? QString::number(page) : QString();
      else if (upper == QLatin1String("PAGES"))
        out += pages > 0 ? QString::number(pages) : QString();
      else if (upper == QLatin1String("PRINTDATE"))
        out += DateText({});
      else if (upper == QLatin1String("PRINTTIME"))
        out += TimeText({});
      else if (inner.startsWith(QLatin1Char('@')))
        out += ValueText(formulas_.Value(inner.mid(1)), {});
      else
        out += text.mid(open, close - open + 1);
      i = close + 1;
    }
    return out + text.mid(i);
  }
  static bool NeedsPages(const Element& e) {
    if (e.type == Element::Type::Field) return e.field == FieldKind::Page || e.field == FieldKind::Pages;
    if (e.type != Element::Type::Text) return false;
    return e.text.contains(QLatin1String("{PAGE"), Qt::CaseInsensitive);
  }
  // The element's text; page and pages are 0 while they are not known.
  QString ElementText(const Element& e, int page, int pages) const {
    if (e.type == Element::Type::Text) return ExpandText(e.text, page, pages);
    switch (e.field) {
      case FieldKind::Column:
      case FieldKind::Formula: return ValueText(OperandValue(e.operand), e.format);
      case FieldKind::Page: return page > 0 ? ValueText(dao::Variant(page), e.format) : QString();
      case FieldKind::Pages: return pages > 0 ? ValueText(dao::Variant(pages), e.format) : QString();
      case FieldKind::PrintDate: return DateText(e.format);
      case FieldKind::PrintTime: return TimeText(e.format);
      default: break;
    }
    const TotalSpec& spec = data_.totals[static_cast<size_t>(e.aggregate)];
    const auto& values = data_.totalValues[static_cast<size_t>(e.aggregate)];
    const size_t span = spec.level == 0 ? 0 : static_cast<size_t>(level_[spec.level]);
    return span < values.size() ? ValueText(values[span], e.format) : QString();
  }

  double LineHeight(int size, bool bold) const {
    const int key = size * 2 + (bold ? 1 : 0);
    auto it = lineHeights_.find(key);
    if (it == lineHeights_.end()) it = lineHeights_.emplace(key, QFontMetricsF(ItemFont(size, bold)).height()).first;
    return it->second;
  }

  struct Placed {
    PageItem item;
    const Element* element;
  };

  // The band's items at its top, and its height.
  std::vector<Placed> Measure(const Band& b, double* height) const {
    std::vector<Placed> out;
    double h = b.height;
    for (const Element& e : b.elements) {
      if (!Holds(e.when)) continue;
      PageItem item;
      if (e.type == Element::Type::Line) {
        item.kind = PageItem::Kind::Line;
        item.rect = QRectF(Margin + e.x, e.y, e.width, e.size);
      } else {
        item.text = ElementText(e, 0, 0);
        if (NeedsPages(e)) item.text = ElementText(e, 9999, 9999);  // room for the widest number
        item.size = e.size;
        item.bold = e.bold;
        item.align = e.align;
        item.wrap = e.wrap;
        double th = LineHeight(e.size, e.bold);
        if (e.wrap && e.width > 0) {
          const QFontMetricsF fm(ItemFont(e.size, e.bold));
          th = std::max(th, fm.boundingRect(QRectF(0, 0, e.width, 1e9), Qt::TextWordWrap | static_cast<int>(e.align), item.text).height());
        }
        item.rect = QRectF(Margin + e.x, e.y, e.width, th);
      }
      h = std::max(h, item.rect.bottom());
      out.push_back({item, &e});
    }
    *height = h;
    return out;
  }

  void Place(std::vector<Placed>& items) {
    auto& page = doc_.pages.back();
    for (Placed& p : items) {
      p.item.rect.translate(0, y_);
      if (p.element && NeedsPages(*p.element)) deferred_.push_back({doc_.pageCount() - 1, page.size(), p.element});
      page.push_back(std::move(p.item));
    }
  }

  double FooterHeight() const {
    double total = 0;
    for (const Band& b : tpl_.bands) {
      if (b.kind != BandKind::PageFooter || b.hide) continue;
      double h = 0;
      Measure(b, &h);
      total += h;
    }
    return total;
  }

  void NewPage(bool first) {
    doc_.pages.emplace_back();
    y_ = Margin;
    bottom_ = pageSize_.height() - Margin - FooterHeight();
    if (!first) EmitAll(BandKind::PageHeader, 0, false);
    bodyTop_ = y_;
  }

  void FinishPage() {
    y_ = pageSize_.height() - Margin - FooterHeight();
    EmitAll(BandKind::PageFooter, 0, false);
  }

  bool StartsHere(int level, int row) const {
    return data_.spans[static_cast<size_t>(level)][static_cast<size_t>(level_[level])].begin == row;
  }
  bool EndsHere(int level, int row) const {
    return data_.spans[static_cast<size_t>(level)][static_cast<size_t>(level_[level])].end == row + 1;
  }

  // The footers of the groups that end on `row`.
  double EndingFootersHeight(int row) const {
    double total = 0;
    for (int level = data_.groupCount; level >= 1; --level)
      if (EndsHere(level, row)) total += BandsHeight(BandKind::GroupFooter, level);
    return total;
  }

  double BandsHeight(BandKind kind, int group) const {
    double total = 0;
    for (const Band& b : tpl_.bands)
      if (b.kind == kind && (group == 0 || b.group == group) && !b.hide) {
        double h = 0;
        Measure(b, &h);
        total += h;
      }
    return total;
  }

  // Before the headers of the groups that start on `row` (from level `first`
  // in): when they and the band after them do not fit on the page, the page
  // ends before them, so that no header stands alone at a page's foot.
  void KeepWithNext(int first, int row) {
    if (y_ <= bodyTop_) return;
    double needed = 0;
    for (int level = first; level <= data_.groupCount; ++level) needed += BandsHeight(BandKind::GroupHeader, level);
    if (needed <= 0) return;
    double next = BandsHeight(BandKind::Detail, 0);
    if (next > 0) {
      // The row keeps the footers that end with it (KeepWithLastRow).
      next += EndingFootersHeight(row);
    } else {
      // A report without detail lines follows a header with the innermost
      // footer that ends on this row.
      for (int level = data_.groupCount; level >= 1 && next <= 0; --level)
        if (EndsHere(level, row)) next = BandsHeight(BandKind::GroupFooter, level);
    }
    if (y_ + needed + next > bottom_) BreakPage();
  }

  // Before a detail row that starts no group: when it and the footers of the
  // groups that end with it do not fit on the page, the page ends before the
  // row, so that no footer opens a page alone under its group's continued
  // header.
  void KeepWithLastRow(int row) {
    if (y_ <= bodyTop_) return;
    const double detail = BandsHeight(BandKind::Detail, 0);
    if (detail <= 0) return;
    const double footers = EndingFootersHeight(row);
    if (footers > 0 && y_ + detail + footers > bottom_) BreakPage();
  }

  // Ends the page and starts the next, where the headers of the groups still
  // open repeat with " (continued)": only those with a detail row still to
  // come, so a footer that breaks the page (one taller than a page's body,
  // or one that starts a new page) does not stand under a continued header
  // of its own group.
  void BreakPage() {
    FinishPage();
    NewPage(false);
    for (int level = 1; level <= data_.groupCount; ++level)
      if (open_[static_cast<size_t>(level)] && !(closingRow_ >= 0 && EndsHere(level, closingRow_))) EmitContinued(level);
    // The repeated headers belong to the page's top: the band that follows
    // them is placed on this page whatever its height.
    bodyTop_ = y_;
  }

  void EmitContinued(int level) {
    for (const Band& b : tpl_.bands) {
      if (b.kind != BandKind::GroupHeader || b.group != level || b.hide) continue;
      double h = 0;
      std::vector<Placed> items = Measure(b, &h);
      // " (continued)" follows the text that ends furthest right, in its type.
      const Placed* last = nullptr;
      double end = 0;
      for (const Placed& p : items) {
        if (p.item.kind != PageItem::Kind::Text || p.item.text.isEmpty()) continue;
        const QFontMetricsF fm(ItemFont(p.item.size, p.item.bold));
        double right = p.item.rect.right();
        if (p.item.align & Qt::AlignLeft || !(p.item.align & (Qt::AlignRight | Qt::AlignHCenter)))
          right = std::min(right, p.item.rect.left() + fm.horizontalAdvance(p.item.text));
        else if (p.item.align & Qt::AlignHCenter)
          right = p.item.rect.center().x() + std::min(p.item.rect.width(), fm.horizontalAdvance(p.item.text)) / 2;
        if (!last || right > end) {
          last = &p;
          end = right;
        }
      }
      if (last) {
        Placed more{last->item, nullptr};
        more.item.text = QStringLiteral(" (continued)");
        more.item.align = Qt::AlignLeft;
        more.item.wrap = false;
        const double width = QFontMetricsF(ItemFont(more.item.size, more.item.bold)).horizontalAdvance(more.item.text) + 20;
        more.item.rect = QRectF(end, last->item.rect.top(), width, LineHeight(more.item.size, more.item.bold));
        items.push_back(std::move(more));
      }
      Place(items);
      y_ += h;
    }
  }

  void EmitAll(BandKind kind, int group, bool breaks = true) {
    for (const Band& b : tpl_.bands)
      if (b.kind == kind && (group == 0 || b.group == group) && !b.hide) Emit(b, breaks);
  }

  void Emit(const Band& b, bool breaks) {
    double h = 0;
    std::vector<Placed> items = Measure(b, &h);
    if (breaks && y_ > bodyTop_ && (b.newPage || y_ + h > bottom_)) {
      BreakPage();
    }
    Place(items);
    y_ += h;
  }

  const Template& tpl_;
  const ReportData& data_;
  const NamedFormulas& formulas_;
  QDateTime printed_;
  const ProgressFn& progress_;
  Document doc_;
  QSizeF pageSize_;
  std::vector<int> level_;  // current span per group level
  std::vector<bool> open_;  // per level: its header printed, its footer not yet
  int row_ = -1;
  int closingRow_ = -1;  // the row whose groups' footers are being placed
  double y_ = 0;
  double bottom_ = 0;
  double bodyTop_ = 0;
  std::vector<Deferred> deferred_;
  mutable std::map<int, double> lineHeights_;
};

}  // namespace

Document LayOutReport(const Template& tpl, const ReportData& data, const NamedFormulas& formulas, const QDateTime& printed,
                      const ProgressFn& progress) {
  return Layout(tpl, data, formulas, printed, progress).Run();
}

Document BuildReport(const JobInput& input, const QDateTime& printed, const ProgressFn& progress) {
  Template tpl = LoadTemplate(input.templateFile);
  std::vector<QPair<QString, QString>> columns;
  std::vector<TotalSpec> totals;
  PlanTemplate(tpl, &columns, &totals);
  const NamedFormulas formulas(input.formulas);
  const ReportData data = FetchReportData(tpl, columns, totals, input, formulas, progress);
  return LayOutReport(tpl, data, formulas, printed, progress);
}

}  // namespace report
