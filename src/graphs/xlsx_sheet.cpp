#include "graphs/xlsx_sheet.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <bit>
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
double TextWidth(int shown, bool size8) {
  const double characters = static_cast<double>(shown);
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

// The library's workbook while rows are handed over: one format object for
// each combination used, and each column's widest text.
struct XlsxSheet::Book {
  lxw_workbook* book = nullptr;
  lxw_worksheet* sheet = nullptr;
  bool closed = false;
  std::map<std::pair<unsigned, QString>, lxw_format*> formats;
  std::map<int, double> widths;

  lxw_format* FormatOf(unsigned flags, const QString& numberFormat) {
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
  }
  bool Close() {
    closed = true;
    return workbook_close(book) == LXW_NO_ERROR;
  }
  ~Book() {
    // A workbook that is not saved is closed all the same, so that the
    // library lets go of its temporary files; its folder goes with it.
    if (!closed && book != nullptr) workbook_close(book);
  }
};

XlsxSheet::XlsxSheet(QString target)
    : target_(std::move(target)), file_(std::make_unique<files::ReplacingFile>(target_)) {}

std::unique_ptr<XlsxSheet> XlsxSheet::Start(const QString& target, QString* error) {
  // The file beside the target is made at once, so a folder that does not
  // take it is known before the rows are read.
  std::unique_ptr<XlsxSheet> sheet(new XlsxSheet(target));
  if (!sheet->file_->Open(error)) return nullptr;
  return sheet;
}

// The ReplacingFile removes its temporary file unless it was committed; the
// book is closed before its folder goes.
XlsxSheet::~XlsxSheet() { book_.reset(); }

XlsxSheet::Row* XlsxSheet::OpenRow(int row) {
  if (row < firstOpen_) {
    spoilt_ = true;
    return nullptr;
  }
  const size_t at = static_cast<size_t>(row - firstOpen_);
  if (at >= rows_.size()) {
    rows_.resize(at + 1);
    if (row - firstOpen_ >= 2 * kRowsKept) HandOver(row - kRowsKept);
  }
  return &rows_[static_cast<size_t>(row - firstOpen_)];
}

XlsxSheet::Cell* XlsxSheet::At(int row, int column) {
  Row* open = OpenRow(row);
  if (open == nullptr) return nullptr;
  for (Cell& cell : open->cells) {
    if (cell.column == column) return &cell;
  }
  open->cells.push_back(Cell{});
  open->cells.back().column = column;
  return &open->cells.back();
}

void XlsxSheet::SetName(const QString& name) {
  // The worksheet is named when the library makes it.
  if (book_) spoilt_ = true;
  name_ = name;
}

void XlsxSheet::SetText(int row, int column, const QString& text) {
  if (row < 1 || row > MaxRows || column < 1) return;
  Cell* cell = At(row, column);
  if (cell == nullptr) return;
  cell->kind = Kind::Text;
  cell->text = text;
}

void XlsxSheet::SetNumber(int row, int column, double value, const QString& numberFormat) {
  if (row < 1 || row > MaxRows || column < 1) return;
  Cell* cell = At(row, column);
  if (cell == nullptr) return;
  cell->kind = Kind::Number;
  cell->number = value;
  cell->numberFormat = numberFormat;
  cell->text.clear();
  // As wide as the format shows it, with its decimals after ".": worked out
  // once for each value.
  const qsizetype point = numberFormat.indexOf(QLatin1Char('.'));
  const int decimals = point < 0 ? 0 : static_cast<int>(numberFormat.size() - point - 1);
  const std::pair<quint64, int> key{std::bit_cast<quint64>(value), decimals};
  auto width = numberWidths_.constFind(key);
  if (width == numberWidths_.constEnd())
    width = numberWidths_.insert(key, static_cast<int>(QString::number(value, 'f', decimals).size()));
  cell->shownWidth = width.value();
}

void XlsxSheet::SetDate(int row, int column, const QDate& date, const QString& numberFormat) {
  if (row < 1 || row > MaxRows || column < 1) return;
  Cell* cell = At(row, column);
  if (cell == nullptr) return;
  if (!date.isValid() || date.year() < 1900 || date.year() > 9999) {
    // No date number of the spreadsheet's stands for it: kept as a text.
    cell->kind = Kind::Text;
    cell->text = date.toString(Qt::ISODate);
    return;
  }
  cell->kind = Kind::Date;
  cell->date = date;
  cell->numberFormat = numberFormat;
  cell->text.clear();
  cell->shownWidth = static_cast<int>(numberFormat.size());  // as wide as the format's letters ("yyyy-mm-dd")
}

void XlsxSheet::AddFormat(int row, int column, unsigned formats) {
  if (row < 1 || row > MaxRows || column < 1) return;
  if (Cell* cell = At(row, column)) cell->formats |= formats;
}

void XlsxSheet::SetRowSize8(int row) {
  if (row < 1 || row > MaxRows) return;
  if (Row* open = OpenRow(row)) open->size8 = true;
}

void XlsxSheet::AutoFitColumns() { autoFit_ = true; }
void XlsxSheet::SetLandscape() { landscape_ = true; }
void XlsxSheet::SetPrintGridlines() { printGridlines_ = true; }

bool XlsxSheet::OpenBook() {
  if (book_) return true;
  // The library writes the workbook by name: into a folder of this program's
  // own, never into the shared folder under a name that others could see or
  // plant; the bytes then go to the target through the replacing file.
  folder_ = std::make_unique<QTemporaryDir>();
  if (!folder_->isValid()) return false;
  // Rows are handed over in order, so the library keeps only one at a time.
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  const QByteArray path = QFile::encodeName(folder_->filePath(QStringLiteral("workbook.xlsx")));
  auto book = std::make_unique<Book>();
  book->book = workbook_new_opt(path.constData(), &options);
  if (book->book == nullptr) return false;
  const QByteArray name = name_.toUtf8();
  book->sheet = workbook_add_worksheet(book->book, name.isEmpty() ? nullptr : name.constData());
  book_ = std::move(book);
  return book_->sheet != nullptr;
}

void XlsxSheet::HandOver(int row) {
  if (row <= firstOpen_ || spoilt_) return;
  if (!OpenBook()) {
    spoilt_ = true;
    return;
  }
  lxw_worksheet* sheet = book_->sheet;
  const size_t count = std::min(rows_.size(), static_cast<size_t>(row - firstOpen_));
  bool ok = true;
  for (size_t r = 0; r < count && ok; ++r) {
    Row& open = rows_[r];
    const auto rowIndex = static_cast<lxw_row_t>(firstOpen_ + static_cast<int>(r) - 1);
    if (open.size8) ok = worksheet_set_row(sheet, rowIndex, kSize8RowHeight, book_->FormatOf(kSize8, {})) == LXW_NO_ERROR;
    std::sort(open.cells.begin(), open.cells.end(), [](const Cell& a, const Cell& b) { return a.column < b.column; });
    for (const Cell& cell : open.cells) {
      const unsigned flags = cell.formats | (open.size8 ? kSize8 : 0u);
      const auto column = static_cast<lxw_col_t>(cell.column - 1);
      lxw_format* format = book_->FormatOf(flags, cell.numberFormat);
      lxw_error written = LXW_NO_ERROR;
      int shown = -1;  // the characters shown; none for a cell without a value
      switch (cell.kind) {
        case Kind::Text:
          if (!cell.text.isEmpty()) {
            const QByteArray text = cell.text.toUtf8();
            written = worksheet_write_string(sheet, rowIndex, column, text.constData(), format);
            shown = static_cast<int>(cell.text.size());
          }
          break;
        case Kind::Number:
          written = worksheet_write_number(sheet, rowIndex, column, cell.number, format);
          shown = cell.shownWidth;
          break;
        case Kind::Date: {
          lxw_datetime when{cell.date.year(), cell.date.month(), cell.date.day(), 0, 0, 0.0};
          written = worksheet_write_datetime(sheet, rowIndex, column, &when, format);
          shown = cell.shownWidth;
          break;
        }
        case Kind::None:
          break;
      }
      if (shown >= 0) {
        double& width = book_->widths[cell.column];
        width = std::max(width, TextWidth(shown, (flags & kSize8) != 0));
      } else if (format != nullptr) {
        written = worksheet_write_blank(sheet, rowIndex, column, format);
      }
      if (written != LXW_NO_ERROR) ok = false;
    }
  }
  if (!ok) spoilt_ = true;
  rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(count));
  firstOpen_ += static_cast<int>(count);
}

bool XlsxSheet::Save() {
  if (saved_) return false;
  HandOver(firstOpen_ + static_cast<int>(rows_.size()));
  if (spoilt_ || !OpenBook()) return false;
  bool ok = true;
  if (autoFit_) {
    for (const auto& [column, width] : book_->widths) {
      const auto c = static_cast<lxw_col_t>(column - 1);
      if (worksheet_set_column(book_->sheet, c, c, width, nullptr) != LXW_NO_ERROR) ok = false;
    }
  }
  if (landscape_) worksheet_set_landscape(book_->sheet);
  if (printGridlines_) worksheet_gridlines(book_->sheet, LXW_SHOW_ALL_GRIDLINES);
  if (!book_->Close() || !ok) return false;
  QFile written(folder_->filePath(QStringLiteral("workbook.xlsx")));
  if (!written.open(QIODevice::ReadOnly) || !file_->WriteFrom(written)) return false;
  written.close();
  if (!file_->Commit()) return false;
  saved_ = true;
  return true;
}

}  // namespace graphs
