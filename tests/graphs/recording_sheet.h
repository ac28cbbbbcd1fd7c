#pragma once
// A worksheet that records what the export asks of it, by A1 address, into a
// log that outlives the sheet (the export owns and drops its sheet).
#include <QLocale>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include <memory>
#include <set>

#include "graphs/xlsx_sheet.h"

namespace graphstest {

struct RecordedCell {
  // A text as it is; a number as "<76.5:0.00>" and a date as
  // "<2009-01-12:yyyy-mm-dd>" (the value, then the number format).
  QString text;
  bool hasText = false;
  unsigned formats = 0;
};

struct SheetLog {
  QString name;
  std::map<std::pair<int, int>, RecordedCell> cells;  // (row, column)
  std::set<int> size8Rows;
  bool autoFit = false;
  bool landscape = false;
  bool gridlines = false;
  int saves = 0;
  int made = 0;
  QString path;          // the path the sheet was made for
  bool saveResult = true;
  int rowLimit = graphs::Sheet::MaxRows;

  static std::pair<int, int> Parse(const QString& address) {
    int column = 0;
    int i = 0;
    while (i < address.size() && address[i].isLetter()) column = column * 26 + (address[i++].unicode() - 'A' + 1);
    return {address.mid(i).toInt(), column};
  }
  const RecordedCell* Cell(const QString& address) const {
    auto it = cells.find(Parse(address));
    return it == cells.end() ? nullptr : &it->second;
  }
  QString Text(const QString& address) const {
    const RecordedCell* c = Cell(address);
    return c ? c->text : QString();
  }
  bool HasText(const QString& address) const {
    const RecordedCell* c = Cell(address);
    return c && c->hasText;
  }
  unsigned Formats(const QString& address) const {
    const RecordedCell* c = Cell(address);
    return c ? c->formats : 0u;
  }
  int LastRow() const { return cells.empty() ? 0 : cells.rbegin()->first.first; }
  // Row `row` as "A|B|C" (texts up to its last written column), then the
  // formats of column `column` in brackets (b bold, i italic, s size 8,
  // r red, g grey), then " S" when the whole row is in size 8.
  QString Line(int row, int column) const {
    QStringList texts;
    int last = 0;
    for (const auto& [key, cell] : cells) {
      if (key.first == row && cell.hasText) last = std::max(last, key.second);
    }
    for (int c = 1; c <= last; ++c) {
      auto it = cells.find({row, c});
      texts << (it == cells.end() ? QString() : it->second.text);
    }
    QString line = texts.join(QLatin1Char('|'));
    const unsigned f = Formats(graphs::CellAddress(row, column));
    if (f != 0) {
      line += QStringLiteral(" [");
      if (f & graphs::kBold) line += QLatin1Char('b');
      if (f & graphs::kItalic) line += QLatin1Char('i');
      if (f & graphs::kSize8) line += QLatin1Char('s');
      if (f & graphs::kRed) line += QLatin1Char('r');
      if (f & graphs::kGreyFill) line += QLatin1Char('g');
      line += QLatin1Char(']');
    }
    if (size8Rows.count(row)) line += QStringLiteral(" S");
    return line;
  }
  // Rows `from` to the last written or size-8 row, as Line gives them.
  std::vector<std::string> Lines(int from, int column) const {
    int last = LastRow();
    if (!size8Rows.empty()) last = std::max(last, *size8Rows.rbegin());
    std::vector<std::string> out;
    for (int r = from; r <= last; ++r) out.push_back(Line(r, column).toStdString());
    return out;
  }
};

class RecordingSheet : public graphs::Sheet {
 public:
  explicit RecordingSheet(std::shared_ptr<SheetLog> log) : log_(std::move(log)) {}

  void SetName(const QString& name) override { log_->name = name; }
  void SetText(int row, int column, const QString& text) override {
    RecordedCell& c = log_->cells[{row, column}];
    c.text = text;
    c.hasText = true;
  }
  void SetNumber(int row, int column, double value, const QString& numberFormat) override {
    SetText(row, column, QStringLiteral("<") + QString::number(value, 'g', QLocale::FloatingPointShortest) + QLatin1Char(':') + numberFormat +
                             QLatin1Char('>'));
  }
  void SetDate(int row, int column, const QDate& date, const QString& numberFormat) override {
    SetText(row, column, QStringLiteral("<") + date.toString(Qt::ISODate) + QLatin1Char(':') + numberFormat +
                             QLatin1Char('>'));
  }
  void AddFormat(int row, int column, unsigned formats) override { log_->cells[{row, column}].formats |= formats; }
  void SetRowSize8(int row) override { log_->size8Rows.insert(row); }
  void AutoFitColumns() override { log_->autoFit = true; }
  void SetLandscape() override { log_->landscape = true; }
  void SetPrintGridlines() override { log_->gridlines = true; }
  int RowLimit() const override { return log_->rowLimit; }
  bool Save() override {
    ++log_->saves;
    return log_->saveResult;
  }

 private:
  std::shared_ptr<SheetLog> log_;
};

}  // namespace graphstest
