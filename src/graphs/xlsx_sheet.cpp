#include "graphs/xlsx_sheet.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <map>
#include <utility>

namespace graphs {

namespace {

// The height of a row in font size 8, in points.
constexpr double kSize8RowHeight = 11.25;
// The widest column the format allows, in characters.
constexpr double kMaxColumnWidth = 255;

// The width, in characters of the sheet's default font, that a text takes:
// text in font size 8 takes about four fifths of it. One character more
// leaves the margin on either side.
double TextWidth(const QString& text, bool size8) {
  const double characters = static_cast<double>(text.size());
  return std::min(kMaxColumnWidth, (size8 ? characters * 0.8 : characters) + 1);
}

}  // namespace

QString ColumnLetters(int column) {
  QString letters;
  for (int n = column; n > 0; n = (n - 1) / 26) letters.prepend(QLatin1Char(static_cast<char>('A' + (n - 1) % 26)));
  return letters;
}

QString CellAddress(int row, int column) { return ColumnLetters(column) + QString::number(row); }

Sheet::~Sheet() = default;

XlsxSheet::XlsxSheet(QString target)
    : target_(std::move(target)), file_(std::make_unique<files::ReplacingFile>(target_)) {}

std::unique_ptr<XlsxSheet> XlsxSheet::Start(const QString& target, QString* error) {
  // The file beside the target is made at once, so a folder that does not
  // take it is known before the rows are read.
  std::unique_ptr<XlsxSheet> sheet(new XlsxSheet(target));
  if (!sheet->file_->Open(error)) return nullptr;
  return sheet;
}

// The ReplacingFile removes its temporary file unless it was committed.
XlsxSheet::~XlsxSheet() = default;

XlsxSheet::Cell& XlsxSheet::At(int row, int column) {
  if (static_cast<size_t>(row) > rows_.size()) rows_.resize(static_cast<size_t>(row));
  std::vector<Cell>& cells = rows_[static_cast<size_t>(row) - 1].cells;
  for (Cell& cell : cells) {
    if (cell.column == column) return cell;
  }
  cells.push_back(Cell{});
  cells.back().column = column;
  return cells.back();
}

void XlsxSheet::SetName(const QString& name) { name_ = name; }

void XlsxSheet::SetText(int row, int column, const QString& text) {
  if (row < 1 || row > MaxRows || column < 1) return;
  Cell& cell = At(row, column);
  cell.kind = Kind::Text;
  cell.text = text;
}

void XlsxSheet::SetNumber(int row, int column, double value, const QString& numberFormat) {
  if (row < 1 || row > MaxRows || column < 1) return;
  Cell& cell = At(row, column);
  cell.kind = Kind::Number;
  cell.number = value;
  cell.numberFormat = numberFormat;
  // As the format shows it, for the column's width: its decimals after ".".
  const qsizetype point = numberFormat.indexOf(QLatin1Char('.'));
  const int decimals = point < 0 ? 0 : static_cast<int>(numberFormat.size() - point - 1);
  cell.text = QString::number(value, 'f', decimals);
}

void XlsxSheet::SetDate(int row, int column, const QDate& date, const QString& numberFormat) {
  if (row < 1 || row > MaxRows || column < 1) return;
  Cell& cell = At(row, column);
  if (!date.isValid() || date.year() < 1900 || date.year() > 9999) {
    // No date number of the spreadsheet's stands for it: kept as a text.
    cell.kind = Kind::Text;
    cell.text = date.toString(Qt::ISODate);
    return;
  }
  cell.kind = Kind::Date;
  cell.date = date;
  cell.numberFormat = numberFormat;
  cell.text = numberFormat;  // as wide as the format's letters ("yyyy-mm-dd")
}

void XlsxSheet::AddFormat(int row, int column, unsigned formats) {
  if (row < 1 || row > MaxRows || column < 1) return;
  At(row, column).formats |= formats;
}

void XlsxSheet::SetRowSize8(int row) {
  if (row < 1 || row > MaxRows) return;
  if (static_cast<size_t>(row) > rows_.size()) rows_.resize(static_cast<size_t>(row));
  rows_[static_cast<size_t>(row) - 1].size8 = true;
}

void XlsxSheet::AutoFitColumns() { autoFit_ = true; }
void XlsxSheet::SetLandscape() { landscape_ = true; }
void XlsxSheet::SetPrintGridlines() { printGridlines_ = true; }

bool XlsxSheet::Write(const QString& file) {
  // Rows are handed over in order, so the library keeps only one at a time.
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  const QByteArray path = QFile::encodeName(file);
  lxw_workbook* book = workbook_new_opt(path.constData(), &options);
  if (book == nullptr) return false;
  const QByteArray name = name_.toUtf8();
  lxw_worksheet* sheet = workbook_add_worksheet(book, name.isEmpty() ? nullptr : name.constData());
  if (sheet == nullptr) {
    workbook_close(book);
    return false;
  }

  // One format object for each combination used.
  std::map<std::pair<unsigned, QString>, lxw_format*> formats;
  auto formatOf = [&](unsigned flags, const QString& numberFormat) -> lxw_format* {
    if (flags == 0 && numberFormat.isEmpty()) return nullptr;
    lxw_format*& f = formats[{flags, numberFormat}];
    if (f == nullptr) {
      f = workbook_add_format(book);
      if (flags & kBold) format_set_bold(f);
      if (flags & kItalic) format_set_italic(f);
      if (flags & kSize8) format_set_font_size(f, 8);
      if (flags & kRed) format_set_font_color(f, 0xFF0000);
      if (flags & kGreyFill) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, 0xC0C0C0);
      }
      if (!numberFormat.isEmpty()) format_set_num_format(f, numberFormat.toUtf8().constData());
    }
    return f;
  };

  std::map<int, double> widths;
  bool ok = true;
  for (size_t r = 0; r < rows_.size() && ok; ++r) {
    Row& row = rows_[r];
    const auto rowIndex = static_cast<lxw_row_t>(r);
    if (row.size8) ok = worksheet_set_row(sheet, rowIndex, kSize8RowHeight, formatOf(kSize8, {})) == LXW_NO_ERROR;
    std::sort(row.cells.begin(), row.cells.end(), [](const Cell& a, const Cell& b) { return a.column < b.column; });
    for (const Cell& cell : row.cells) {
      const unsigned flags = cell.formats | (row.size8 ? kSize8 : 0u);
      const auto column = static_cast<lxw_col_t>(cell.column - 1);
      lxw_format* format = formatOf(flags, cell.numberFormat);
      lxw_error written = LXW_NO_ERROR;
      bool shown = true;
      switch (cell.kind) {
        case Kind::Text:
          if (!cell.text.isEmpty()) {
            const QByteArray text = cell.text.toUtf8();
            written = worksheet_write_string(sheet, rowIndex, column, text.constData(), format);
          } else {
            shown = false;
          }
          break;
        case Kind::Number:
          written = worksheet_write_number(sheet, rowIndex, column, cell.number, format);
          break;
        case Kind::Date: {
          lxw_datetime when{cell.date.year(), cell.date.month(), cell.date.day(), 0, 0, 0.0};
          written = worksheet_write_datetime(sheet, rowIndex, column, &when, format);
          break;
        }
        case Kind::None:
          shown = false;
          break;
      }
      if (shown) {
        double& width = widths[cell.column];
        width = std::max(width, TextWidth(cell.text, (flags & kSize8) != 0));
      } else if (format != nullptr) {
        written = worksheet_write_blank(sheet, rowIndex, column, format);
      }
      if (written != LXW_NO_ERROR) ok = false;
    }
    // The row's cells are in the library now.
    std::vector<Cell>().swap(row.cells);
  }
  if (ok && autoFit_) {
    for (const auto& [column, width] : widths) {
      const auto c = static_cast<lxw_col_t>(column - 1);
      if (worksheet_set_column(sheet, c, c, width, nullptr) != LXW_NO_ERROR) ok = false;
    }
  }
  if (landscape_) worksheet_set_landscape(sheet);
  if (printGridlines_) worksheet_gridlines(sheet, LXW_SHOW_ALL_GRIDLINES);
  const lxw_error closed = workbook_close(book);
  return ok && closed == LXW_NO_ERROR;
}

bool XlsxSheet::Save() {
  if (saved_) return false;
  // The library writes the workbook by name: into a folder of this program's
  // own, never into the shared folder under a name that others could see or
  // plant; the bytes then go to the target through the replacing file.
  QTemporaryDir folder;
  if (!folder.isValid()) return false;
  const QString book = folder.filePath(QStringLiteral("workbook.xlsx"));
  if (!Write(book)) return false;
  QFile written(book);
  if (!written.open(QIODevice::ReadOnly) || !file_->WriteFrom(written)) return false;
  written.close();
  if (!file_->Commit()) return false;
  saved_ = true;
  return true;
}

}  // namespace graphs
