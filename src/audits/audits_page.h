#pragma once
// The Audits page of the main window: three search frames (room number,
// date, sort-field value), each with its box, lookup button, description and
// arrows, and the list of the audits found with its count and average line.
#include <QPoint>
#include <QString>

#include <optional>

#include "audits/audit_list.h"
#include "audits/list_sorting.h"
#include "audits/search_steps.h"
#include "kit/form_controls.h"
#include "kit/page_layout.h"

class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeWidget;

namespace audits {

class AuditsPage : public kit::PageFrame {
  Q_OBJECT

 public:
  explicit AuditsPage(QWidget* parent);

  // The list and its count line follow the window's height (twips).
  void Resize(int formHeight);

  // ---- The audit lists. Each empties the list and its count line; a key
  // that is blank once trimmed stops there. Otherwise it lists the audits of
  // the room, date or sort-field value (the text is trimmed and upper-cased
  // first), writes the count line, sets LastSearchMode, selects the first
  // row, shows it on the Audit Detail page and puts the focus into its box.
  // The room list also sets the graph style list back to the stored style.
  // A walk that cannot read the building keeps the audits it read and says
  // so ("CANNOT LIST AUDITS"); it never passes for a key without audits.
  void GetInspectionData_byDate(const QString& date);
  void GetInspectionData_byRoom(QString& room);
  void GetInspectionData_bySortField(QString& value, int& sortField);
  // After the rooms editor: the first search box that is not blank lists its
  // audits again (date, then room, then sort-field value with the number of
  // the sort-field option that is set); none lists nothing.
  void RefreshAuditListAfterRoomsEditor();
  // Rewrites the count and average line from the rows of the list.
  void UpdateHowManyInspections();
  // A click on the list, or any other move of its selected row (keys, the
  // accessibility interface), shows the selected audit on the Audit Detail
  // page; a double click or Enter shows that page. Neither does anything on
  // an empty list.
  void ListView1_Click();
  void ListView1_DblClick();

  // ---- Audit removal (administrator mode).
  // A right-button release on a non-empty audit list opens the window's
  // "EditAudit" pop-up at `globalPos`; the Menu key and Shift+F10 on the list
  // open it under its current row.
  void ListView1_MouseUp(Qt::MouseButton button, const QPoint& globalPos);
  // "Remove Audit" (index 3): after "REMOVE AUDIT?" deletes the selected
  // audit with its detail rows in one transaction and fills the list again
  // from the first search box holding text. A refused deletion is reported and
  // changes nothing.
  void POP_EditAudit_Click(int index);

  // ---- The search boxes.
  // The lookup buttons: the lookup box on the rooms, the audit dates or the
  // codes of the selected sort field; a value chosen is listed.
  void PickRoomToSearch();       // Command1
  void PickDateToSearch();       // Command5
  void PickSortFieldToSearch();  // Command6
  // Typed keys (character codes, changed in place; 0 drops the key): upper-
  // cased; Enter is dropped and lists the box's value, emptying the other
  // two boxes and setting the box's description.
  void Text1_KeyPress(int& key);
  void Text5_KeyPress(int& key);
  void Text6_KeyPress(int& key);
  // A sort-field option: the frame takes the field's name, every box and the
  // list are emptied, and the main window's tab switch runs.
  void Option1_Click(int index);
  // The sort-field number 1 to 4 of the first selected option, 0 for none.
  int SelectedSortField() const;

  // The search that filled the list last: "ROOM", "SORTFIELD" or "DATE"
  // (empty before the first); the score corrections list the audits again by
  // it. A building switch keeps it.
  QString LastSearchMode;

  // ---- Before another building is shown.
  // Empties the three search boxes, their descriptions and the audit list;
  // runs no handler of another page.
  void Clear();
  // Clicks the first sort-field option as the user does, so that its handler
  // runs (Option1_Click); nothing happens while the page takes no input.
  void ChooseFirstSortField();
  // Another building is open: the audit list and its count line, which
  // belonged to the building shown before, are emptied.
  void BuildingOpened();

  // ---- The arrows: index 0 ">" (next), 1 "<" (previous). A step that
  // cannot read the building says so ("CANNOT LIST AUDITS") and leaves the
  // boxes and the list as they were.
  void Command13_Click(int index);  // rooms, with the minimum of audits
  void Command11_Click(int index);  // dates
  void Command12_Click(int index);  // sort-field values
  // A right-button release on a room arrow shows the "SearchAreas" menu at the
  // pointer, without waiting for it; the Menu key and Shift+F10 on the arrow
  // show it at `at`, under the arrow.
  void Command13_MouseUp(int index, int button, std::optional<QPoint> at = std::nullopt);
  // An item of that menu (1 to 10 audits, 12 "All areas") takes the only
  // check mark and sets RoomSearchAuditMinimum (0 for "All areas").
  void SearchAreas_Click(int index);

  QGroupBox* Frame1 = nullptr;  // "Room Number"; its background is the windows' common back colour
  QLineEdit* Text1 = nullptr;   // room number
  kit::PushButton* Command1 = nullptr;  // its lookup
  QLabel* Label1 = nullptr;     // room name
  kit::ControlArray<kit::PushButton> Command13;  // (0) ">", (1) "<"
  QGroupBox* Frame2 = nullptr;  // "Date"
  QLineEdit* Text5 = nullptr;   // date
  kit::PushButton* Command5 = nullptr;
  QLabel* Label7 = nullptr;     // month of the date
  kit::ControlArray<kit::PushButton> Command11;
  QGroupBox* Frame6 = nullptr;  // "Sort Field", captioned with the selected field's name
  kit::ControlArray<QRadioButton> Option1;  // (0) to (3): sort field 1 to 4
  QLineEdit* Text6 = nullptr;        // sort-field value
  kit::PushButton* Command6 = nullptr;
  QLabel* Label21 = nullptr;         // its description
  kit::ControlArray<kit::PushButton> Command12;
  QTreeWidget* ListView1 = nullptr;  // the audit list
  QLabel* Label17 = nullptr;         // its count line
  ListSortSettings ListView1Sort;    // set by its heading clicks

 signals:
  // A list fill begins, with its kind ("ROOM", "DATE", "SORTFIELD"), the text
  // it was given and the sort-field number (0 for the room and date lists).
  void FillStarted(const QString& kind, const QString& text, int sortField);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fill(SearchKind kind, const QString& text, int sortField);
  void AddRows(const std::vector<AuditListRow>& rows);
  // "CANNOT LIST AUDITS": the building could not be read, and whether the
  // list holds the audits read before the failure or none.
  void ReportUnreadAudits(const dao::Error& failure, bool someListed);
  // "CANNOT LIST AUDITS" for an arrow whose step could not read the building:
  // the boxes and the list stay as they were.
  void ReportUnreadStep(const dao::Error& failure);
  // The lookup box for a request already in LookupRequest; answers the code
  // chosen ("" when cancelled).
  QString AskLookup();
  // Sets the three boxes and their labels: `keep` (1 room, 5 date, 6 sort
  // value) holds `text` and `description`, the others are emptied.
  void ShowSearch(int keep, const QString& text, const QString& description);
};

}  // namespace audits
