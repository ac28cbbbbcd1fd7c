#pragma once
// New_SelectionBox_Database: the modal lookup box through which a window asks
// the user to pick a code from a table or a read-only query of the open
// building database.
//
// The request travels in the eleven shared slots LookupRequest:
//   0  path of the open database (carried, never read)
//   1  the query text, or a table name when slot 8 is empty
//   2  in: the answer box's starting text; out: the answer ("" when cancelled)
//   3, 4, 6  carried, never read;  5  the window caption;  7  not used
//   8  the table a query reads (a non-empty slot 8 means slot 1 is a query)
//   9, 10  with FormMessage "SQL_Defined": the fields shown in the two columns
// A query in slot 1 may hold "?" placeholders: LookupParameters gives their
// values, bound in order, so that no text a user typed becomes part of a query.
// The caller fills the slots, shows the box with ShowSelectionBox() and reads
// slot 2 when it returns. Slots 2, 8, 9 and 10 and LookupParameters are left
// empty by a filled box.
#include <QDialog>
#include <QString>

#include <array>

#include "platform/dao/dao.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace common {

extern std::array<QString, 11> LookupRequest;
// The values bound to the "?" placeholders of the query in slot 1.
extern dao::Variants LookupParameters;

class New_SelectionBox_Database : public QDialog {
  Q_OBJECT

 public:
  // Window size and the list's width, in twips.
  static constexpr int FormWidthTwips = 5625;
  static constexpr int FormHeightTwips = 7185;
  static constexpr int ListWidthTwips = 5295;

  explicit New_SelectionBox_Database(QWidget* parent = nullptr);

  // Fills the box from the request (runs once, at the first activation).
  void Form_Activate();

  // Makes row `n` (from 1, in the list's current order) the selected row,
  // scrolls it into view and repaints the list.
  void SelectAListItem(int n);

  // Handlers.
  void Text1_Change();              // type-ahead
  void Text1_KeyPress(int& key);    // Esc cancels, Enter accepts, others upper-cased
  void ListView1_ItemClick(QTreeWidgetItem* item);
  void ListView1_DblClick();
  void ListView1_KeyPress(int& key);  // Enter: click on the current row, then accept
  void ListView1_ColumnClick(int column);
  void Command1_Click();            // "Cancel"

  // Accepts as Enter does: the chosen row (Enter in the list) when the list
  // has one, else the answer box's text (Enter in the answer box).
  void AcceptChosen();

  // Column widths as the box set them, in twips (0 for a column not made).
  int ColumnWidthTwips(int column) const;
  // The list's rows, in the current order, as (first column, second column).
  int RowCount() const;
  QString RowText(int row, int column) const;  // row from 0
  // The selected row (from 0), -1 when none.
  int SelectedRow() const;

  QLineEdit* Text1 = nullptr;
  QTreeWidget* ListView1 = nullptr;
  QPushButton* Command1 = nullptr;
  QLineEdit* HiddenText = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Accept();
  void MakeColumns(const QString& first, int firstWidth, const QString& second, int secondWidth, bool two);
  void SortList();
  int FindPrefix(const QString& text) const;  // row from 0, -1 when none

  bool filled_ = false;
  int sortColumn_ = 0;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
  std::array<int, 2> widthsTwips_{0, 0};
};

// Shows the lookup box modally for the request in LookupRequest; the answer is
// in LookupRequest[2] when this returns.
void ShowSelectionBox();

// Puts the lookup box's shared state (the slots, the parameters and the header sort
// alternation) back to its start values.
void ResetLookupState();

}  // namespace common
