#pragma once
// The worksheet that the corrective-action export writes: cell texts, a few
// cell formats (bold, italic, font size 8, red text, grey fill), rows in font
// size 8, the sheet's name, its page setup and columns fitted to their texts.
// The export talks to the Sheet interface; XlsxSheet writes an .xlsx workbook
// with libxlsxwriter, tests record what was asked.
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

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

// An .xlsx workbook of one worksheet, built in memory and written by Save to
// a temporary file beside the target, which is then renamed over the target:
// an existing file at the target stays until the new one is complete.
class XlsxSheet : public Sheet {
 public:
  // Starts a workbook for `target`: creates its temporary file in the
  // target's folder. Null (with the reason) when the folder does not take it.
  static std::unique_ptr<XlsxSheet> Start(const QString& target, QString* error = nullptr);
  // Removes the temporary file unless the workbook was saved.
  ~XlsxSheet() override;

  void SetName(const QString& name) override;
  void SetText(int row, int column, const QString& text) override;
  void AddFormat(int row, int column, unsigned formats) override;
  void SetRowSize8(int row) override;
  void AutoFitColumns() override;
  void SetLandscape() override;
  void SetPrintGridlines() override;
  bool Save() override;

  const QString& TemporaryPath() const { return temporary_; }

 private:
  XlsxSheet(QString target, QString temporary);

  struct Cell {
    int column = 0;
    unsigned formats = 0;
    bool hasText = false;
    QString text;
  };
  struct Row {
    bool size8 = false;
    std::vector<Cell> cells;
  };
  Cell& At(int row, int column);
  bool Write();

  QString target_;
  QString temporary_;
  QString name_;
  std::vector<Row> rows_;  // rows_[r - 1] is row r
  bool autoFit_ = false;
  bool landscape_ = false;
  bool printGridlines_ = false;
  bool saved_ = false;
};

}  // namespace graphs
