#pragma once
// One report job: the template read, the data fetched (compile, query, group,
// totals) and the pages laid out.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/report/document.h"
#include "platform/report/formula.h"
#include "platform/report/report_template.h"

namespace report {

// What a job is run with.
struct JobInput {
  QString templateFile;
  QStringList formulas;  // the formula slots; empty slots are passed over
  QString selection;
  QString secondSelection;
  QString dataFile;
};

// A total of the report or of one group level.
struct TotalSpec {
  FieldKind kind = FieldKind::Count;
  int column = -1;  // -1: COUNT() of the rows
  int level = 0;    // 0 the report, 1 to 3 a group
};

// A run of rows [begin, end) that share a group's value.
struct Span {
  int begin = 0;
  int end = 0;
};

// The rows of a job, ordered by the groups, with the groups and totals.
struct ReportData {
  int groupCount = 0;
  // The rows, one after another: each the group values first, then the columns
  // the template reads. Equal texts of a column share one string.
  struct Cell {
    enum class Kind : unsigned char { Null, Integer, Double, Text };
    Kind kind;  // no initialiser: blocks of cells are left unwritten until used
    union {
      long long i;
      double d;
      int text;  // index into texts
    };
  };
  // Cells in blocks of a fixed size, so that growing never moves them.
  static constexpr size_t BlockBits = 12;  // 64 KB, below the size that malloc maps afresh
  static constexpr size_t BlockCells = size_t(1) << BlockBits;
  int width = 0;
  size_t cellCount = 0;
  std::vector<std::unique_ptr<Cell[]>> blocks;
  std::vector<QString> texts;
  void Append(const Cell& cell) {
    if ((cellCount & (BlockCells - 1)) == 0) blocks.emplace_back(new Cell[BlockCells]);
    blocks.back()[cellCount & (BlockCells - 1)] = cell;
    ++cellCount;
  }
  int rowCount() const { return width > 0 ? static_cast<int>(cellCount / static_cast<size_t>(width)) : 0; }
  const Cell& CellAt(int row, int column) const {
    const size_t index = static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column);
    return blocks[index >> BlockBits][index & (BlockCells - 1)];
  }
  dao::Variant At(int row, int column) const {
    const Cell& c = CellAt(row, column);
    switch (c.kind) {
      case Cell::Kind::Integer: return dao::Variant(c.i);
      case Cell::Kind::Double: return dao::Variant(c.d);
      case Cell::Kind::Text: return dao::Variant(texts[static_cast<size_t>(c.text)]);
      default: return {};
    }
  }
  std::vector<std::vector<Span>> spans;  // per level 1..groupCount (index 0 unused)
  std::vector<TotalSpec> totals;
  std::vector<std::vector<dao::Variant>> totalValues;  // [total][span of its level]
};

// The text of a cancelled job: a ProgressFn (document.h) that gives false
// stops the job with JobError JobCancelled.
QString CancelledText();

// The name under which the DATA TEMP file is attached; the template's "TEMP."
// stands for it, since "temp" is SQLite's own name for its temporary tables.
inline constexpr const char* TempAlias = "znt_report_temp";

// Assigns the template's columns and totals; the data phase and the layout
// both need them. Called once per template.
void PlanTemplate(Template& tpl, std::vector<QPair<QString, QString>>* columns, std::vector<TotalSpec>* totals);

// The ORDER BY terms of a report's statement, whose first columns are the
// groups' (`groupColumns`, as translated): the groups by their numbers (1, 2,
// ...), then each term of the template's ORDER (split at its top-level commas
// and translated, its parameters added to `params`), less a term whose column
// repeats a key before it, a group's or an earlier term's, in either
// direction: rows that the earlier key orders never tie on it, so the repeat
// changes nothing but what the sort costs. `line` and `path` place a fault of
// the ORDER line. Throws JobError.
QStringList OrderTerms(const QStringList& groupColumns, const QString& order, const NamedFormulas& formulas,
                       dao::Variants& params, int line, const QString& path);

// The data phase: opens the data file shared and read-only, attaches the
// template's DATA TEMP file read-only, compiles the selection formulas, reads
// every row and closes both files before it returns; then groups and totals.
// Throws JobError.
ReportData FetchReportData(const Template& tpl, const std::vector<QPair<QString, QString>>& columns,
                           const std::vector<TotalSpec>& totals, const JobInput& input, const NamedFormulas& formulas,
                           const ProgressFn& progress = {});

// Lays the pages out. `printed` is the print date and time.
//
// A group's header repeats at the top of every page that continues the group
// with at least one of its detail rows, followed by " (continued)"; a group
// header is never the last band of a page (it moves to the next page with the
// band that follows it), and the footers of the groups that end on a row stay
// on the page of that row where they fit together. The document's
// title is the first text that the report header prints (the report's title),
// else the template's name.
Document LayOutReport(const Template& tpl, const ReportData& data, const NamedFormulas& formulas,
                      const QDateTime& printed, const ProgressFn& progress = {});

// All of a job; throws JobError.
Document BuildReport(const JobInput& input, const QDateTime& printed, const ProgressFn& progress = {});

}  // namespace report
