#pragma once
// UMPC_Audit: the borderless, large-print room list for small tablet PCs,
// opened from the main window's "UMPC Audit" page. It lists the building's
// rooms once, when it is first loaded; "Close" only hides it, so later
// openings in the same run show the rooms of that first filling. A wide
// scroll bar beside the list moves the selection, and follows it.
//
// "Audit" notes the selected room's number in the window; nothing else reads
// it yet.
#include <QDialog>
#include <QString>

class QFrame;
class QPushButton;
class QScrollBar;
class QTreeWidget;

namespace mainwindow {

class UMPC_Audit : public QDialog {
  Q_OBJECT
 public:
  // Makes the window and loads it: the list is filled from the shared
  // "Room Info" cursor.
  explicit UMPC_Audit(QWidget* parent = nullptr);

  // Fills the list with every room in "PrimaryKey" order (number, name,
  // type; Null as an empty cell), sorts it on the number, ascending, selects
  // the first row and sets the scroll bar's maximum to the number of rows.
  // Cursor errors end the filling quietly.
  void Form_Load();

  // A click in the list, or a key pressed in it: the scroll bar takes the
  // position (from 1) of the selected row.
  void ListView7_Click();
  void ListView7_KeyUp();
  // A header click: that column becomes the sort key and the order turns
  // (descending unless the list is sorted descending); the selected room
  // stays selected and in view.
  void ListView7_ColumnClick(int column);
  // The scroll bar's value changed: the row at that position becomes the
  // selected row, is brought into view, and the list takes the focus.
  void VScroll1_Change();
  // "Audit": notes the selected row's number as the chosen room.
  void Command21_Click();
  // "Close": hides the window.
  void Command23_Click();

  // The room noted by "Audit" (empty until then).
  QString ChosenRoom() const { return chosenRoom_; }

  QFrame* Frame_Rooms = nullptr;
  QPushButton* Command23 = nullptr;  // "Close"
  QPushButton* Command21 = nullptr;  // "Audit"
  QTreeWidget* ListView7 = nullptr;  // "Number", "Name", "Type"
  QScrollBar* VScroll1 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Selects the row whose number equals `number` (without regard to case),
  // brings it into view and repaints the list.
  void SelectRoom(const QString& number);
  // The position (from 1) of the selected row; 0 when none is selected.
  int SelectedPosition() const;

  QString chosenRoom_;
  int sortColumn_ = 0;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

}  // namespace mainwindow
