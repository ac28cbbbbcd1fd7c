#pragma once
// The worksheet that the corrective-action export writes: cell texts, numbers
// and dates, a few cell formats (bold, italic, font size 8, red text, grey
// fill), rows in font size 8, the sheet's name, its page setup and columns
// fitted to their contents. The export talks to the Sheet interface;
// XlsxSheet writes an .xlsx workbook with libxlsxwriter, tests record what
// was asked.
#include <QDate>
#include <QHash>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/files/files.h"

namespace graphs {

// Formats a cell can be given; they add up.
enum CellFormat : unsigned {
  kBold = 1,
  kItalic = 2,
  kSize8 = 4,
  kRed = 8,        // text in the palette's colour 3, #FF0000
  kGreyFill = 16,  // background in the palette's colour 15, #C0C0C0
};

// The A1-style address of a cell (row and column from 1): "D12".
QString CellAddress(int row, int column);
// The letters of a column (from 1): "A", "Z", "AA".
QString ColumnLetters(int column);

class Sheet {
 public:
  // The rows of one worksheet.
  static constexpr int MaxRows = 1048576;

  virtual ~Sheet();

  // The last row that may be written.
  virtual int RowLimit() const { return MaxRows; }

  virtual void SetName(const QString& name) = 0;
  // Rows and columns count from 1. Every value is a text: a text that begins
  // with "=" stays a text, never a formula.
  virtual void SetText(int row, int column, const QString& text) = 0;
  // A number that a spreadsheet can sum and sort, shown in `numberFormat`
  // (a spreadsheet number format such as "0.00").
  virtual void SetNumber(int row, int column, double value, const QString& numberFormat) = 0;
  // A calendar date (from 1900-01-01 on), stored as the spreadsheet's date
  // number and shown in `numberFormat` (such as "yyyy-mm-dd").
  virtual void SetDate(int row, int column, const QDate& date, const QString& numberFormat) = 0;
  virtual void AddFormat(int row, int column, unsigned formats) = 0;
  // The whole row in font size 8, its cells included.
  virtual void SetRowSize8(int row) = 0;
  // Every column as wide as its longest text.
  virtual void AutoFitColumns() = 0;
  virtual void SetLandscape() = 0;
  virtual void SetPrintGridlines() = 0;
  // Writes the workbook; false when it cannot be saved.
  virtual bool Save() = 0;
};

// An .xlsx workbook of one worksheet. The rows go to the library as the
// writing moves on: the last kRowsKept rows written stay open to further
// cells and formats, the rows before them are handed over (the library keeps
// one row at a time and writes the others to its temporary file), so a sheet
// of half a million rows never stands in memory whole. A cell set in a row
// already handed over is lost and the save fails; the name is taken when the
// first rows are handed over. Save has the library write the workbook into a
// private temporary folder, then hands the bytes to the files layer's
// ReplacingFile for the target: a temporary file beside the target renamed
// over it, so an existing file stays until the new one is complete, a link at
// the target's name is replaced rather than written through, a replaced file
// keeps its mode and a new one gets 0666 less the umask. The replacing file
// also removes the hidden temporaries (".~NAME.xlsx.XXXXXX") that an earlier
// write of the same file, cut off, left behind, once they are older than ten
// minutes (a younger one may belong to a write still running on another
// computer that shares the folder).
class XlsxSheet : public Sheet {
 public:
  // The rows behind the last one written that still take cells.
  static constexpr int kRowsKept = 256;

  // Starts a workbook for `target`: creates its temporary file in the
  // target's folder. Null (with the reason) when the folder does not take it.
  static std::unique_ptr<XlsxSheet> Start(const QString& target, QString* error = nullptr);
  // Removes the temporary file unless the workbook was saved.
  ~XlsxSheet() override;

  void SetName(const QString& name) override;
  void SetText(int row, int column, const QString& text) override;
  void SetNumber(int row, int column, double value, const QString& numberFormat) override;
  void SetDate(int row, int column, const QDate& date, const QString& numberFormat) override;
  void AddFormat(int row, int column, unsigned formats) override;
  void SetRowSize8(int row) override;
  void AutoFitColumns() override;
  void SetLandscape() override;
  void SetPrintGridlines() override;
  bool Save() override;

 private:
  explicit XlsxSheet(QString target);

  enum class Kind { None, Text, Number, Date };
  struct Cell {
    int column = 0;
    unsigned formats = 0;
    Kind kind = Kind::None;
    QString text;          // the text; for a number or date, empty
    int shownWidth = 0;    // a number's or date's characters as its format shows it
    double number = 0;
    QDate date;
    QString numberFormat;
  };
  struct Row {
    bool size8 = false;
    std::vector<Cell> cells;
  };
  // The open row `row`, null when it was handed over already (and the sheet
  // is then spoilt).
  Row* OpenRow(int row);
  Cell* At(int row, int column);
  // Hands the rows before `row` over to the library.
  void HandOver(int row);
  bool OpenBook();

  QString target_;
  std::unique_ptr<files::ReplacingFile> file_;
  QString name_;
  std::unique_ptr<QTemporaryDir> folder_;  // where the library writes the workbook
  struct Book;
  std::unique_ptr<Book> book_;
  int firstOpen_ = 1;      // rows before it are handed over
  std::vector<Row> rows_;  // rows_[r - firstOpen_] is row r
  bool spoilt_ = false;    // a write could not be kept, or the library refused one
  QHash<std::pair<quint64, int>, int> numberWidths_;  // by the bits of the value and the decimals
  bool autoFit_ = false;
  bool landscape_ = false;
  bool printGridlines_ = false;
  bool saved_ = false;
};

}  // namespace graphs
