#include "graphs/xlsx_sheet.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <cstring>
#include <map>
#include <unistd.h>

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

XlsxSheet::XlsxSheet(QString target, QString temporary) : target_(std::move(target)), temporary_(std::move(temporary)) {}

std::unique_ptr<XlsxSheet> XlsxSheet::Start(const QString& target, QString* error) {
  const QFileInfo info(target);
  QByteArray pattern = QFile::encodeName(info.absolutePath() + QStringLiteral("/.~") + info.fileName() +
                                         QStringLiteral(".XXXXXX"));
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
    return nullptr;
  }
  ::close(fd);
  return std::unique_ptr<XlsxSheet>(new XlsxSheet(target, QFile::decodeName(pattern)));
}

XlsxSheet::~XlsxSheet() {
  if (!saved_) QFile::remove(temporary_);
}

XlsxSheet::Cell& XlsxSheet::At(int row, int column) {
  if (static_cast<size_t>(row) > rows_.size()) rows_.resize(static_cast<size_t>(row));
  std::vector<Cell>& cells = rows_[static_cast<size_t>(row) - 1].cells;
  for (Cell& cell : cells) {
    if (cell.column == column) return cell;
  }
  cells.push_back(Cell{column, 0, false, QString()});
  return cells.back();
}

void XlsxSheet::SetName(const QString& name) { name_ = name; }

void XlsxSheet::SetText(int row, int column, const QString& text) {
  if (row < 1 || row > MaxRows || column < 1) return;
  Cell& cell = At(row, column);
  cell.text = text;
  cell.hasText = true;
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

bool XlsxSheet::Write() {
  // Rows are handed over in order, so the library keeps only one at a time.
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  const QByteArray path = QFile::encodeName(temporary_);
  lxw_workbook* book = workbook_new_opt(path.constData(), &options);
  if (book == nullptr) return false;
  const QByteArray name = name_.toUtf8();
  lxw_worksheet* sheet = workbook_add_worksheet(book, name.isEmpty() ? nullptr : name.constData());
  if (sheet == nullptr) {
    workbook_close(book);
    return false;
  }

  // One format object for each combination used.
  std::array<lxw_format*, 32> formats{};
  auto formatOf = [&](unsigned flags) -> lxw_format* {
    if (flags == 0) return nullptr;
    lxw_format*& f = formats[flags & 31u];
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
    }
    return f;
  };

  std::map<int, double> widths;
  bool ok = true;
  for (size_t r = 0; r < rows_.size() && ok; ++r) {
    Row& row = rows_[r];
    const auto rowIndex = static_cast<lxw_row_t>(r);
    if (row.size8) ok = worksheet_set_row(sheet, rowIndex, kSize8RowHeight, formatOf(kSize8)) == LXW_NO_ERROR;
    std::sort(row.cells.begin(), row.cells.end(), [](const Cell& a, const Cell& b) { return a.column < b.column; });
    for (const Cell& cell : row.cells) {
      const unsigned flags = cell.formats | (row.size8 ? kSize8 : 0u);
      const auto column = static_cast<lxw_col_t>(cell.column - 1);
      lxw_error written = LXW_NO_ERROR;
      if (cell.hasText && !cell.text.isEmpty()) {
        const QByteArray text = cell.text.toUtf8();
        written = worksheet_write_string(sheet, rowIndex, column, text.constData(), formatOf(flags));
        double& width = widths[cell.column];
        width = std::max(width, TextWidth(cell.text, (flags & kSize8) != 0));
      } else if (flags != 0) {
        written = worksheet_write_blank(sheet, rowIndex, column, formatOf(flags));
      }
      if (written != LXW_NO_ERROR) ok = false;
    }
    // The row's texts are in the library now.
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
  if (!Write()) return false;
  if (std::rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(target_).constData()) != 0) return false;
  saved_ = true;
  return true;
}

}  // namespace graphs
