#pragma once
// RoomRange, "Select (random) range of rooms to audit": the random room
// selection that the Palm page's "Range of Rooms" send opens modally. A wizard
// of three pages in one window:
//   area page (Frame3)       the rooms narrowed by room type and sort-field
//                            codes and by audit history; Continue fills the
//                            result list ListView1;
//   how-many page (Frame1,   how many rooms, as a percentage or a number, and
//   Frame2)                  per group the codes to keep; Continue narrows the
//                            result list and checks that many rooms at random;
//   results page (Frame4)    the check marks within the number, "Shuffle", and
//                            the hand-over to the send.
// The answer travels in FormMessage: "NOROOMS" from the opening, empty after a
// date lookup or a Continue, "LOADRANDOMYES" when the checked rooms were put
// into the send's List5 and the current building with its first scheme
// into the send list.
#include <QDialog>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "kit/form_controls.h"
#include "randomrooms/random_state.h"
#include "randomrooms/room_history.h"

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace dao {
class Error;
}

namespace randomrooms {

// The parts of "Continue" (RoomRange::Command1_Click) that need no window.
// The rooms of "Room Info" whose group fields ("Room Type", "Sort Field 1"
// to "Sort Field 4") each hold one of that group's `checked` codes, a group
// without checked codes keeping every room; each as its result line (Room
// Number, Room Name, Area Type, SF1..SF4), in room-number order. `progress`
// hears the share of rooms read, in percent, each time it grows. A read of
// "Room Info" that fails throws the engine's failure.
std::vector<QStringList> RoomsWithCheckedCodes(const std::array<QSet<QString>, GroupCount>& checked,
                                               const std::function<void(int)>& progress);
// The rooms of `rooms` (result lines as above) that the history rules keep;
// all of them when no rule is on or a loaded profile names the rooms.
// `progress` hears the share of rooms done, in percent. A read of "Audit
// Main" that fails throws the engine's failure.
std::vector<QStringList> RoomsKeptByHistory(const HistoryRules& rules, std::vector<QStringList> rooms,
                                            const std::function<void(int)>& progress);

class RoomRange : public QDialog {
  Q_OBJECT

 public:
  static constexpr int FormWidthTwips = 9225;
  static constexpr int FormHeightTwips = 8145;

  // Columns of the result list ListView1; group g compares column
  // AreaTypeColumn + g.
  static constexpr int RoomNumberColumn = 0;
  static constexpr int RoomNameColumn = 1;
  static constexpr int AreaTypeColumn = 2;
  // Columns of the percentage lists ListView2.
  static constexpr int PercentSelectedColumn = 2;
  static constexpr int PercentInUseColumn = 3;

  explicit RoomRange(QWidget* parent = nullptr);

  // The window's load: group lines, code lists, state, "NOROOMS".
  void Form_Load();
  void Form_Activate();

  // ---- Area page.
  void List2_Click();  // shows the code list of the selected group line
  void ListView3_ColumnClick(int index, int column);
  void Check1_Click();
  void Check2_Click();
  void Command5_Click();  // the date lookup
  void Text3_GotFocus();
  void Command1_Click();  // "Continue": filter, history rules, percentage lists
  void Command7_Click();  // "Load" a profile

  // ---- How-many page.
  void Option1_Click(int index);
  void Text1_GotFocus(int index);
  void Text1_KeyPress(int index, int& key);
  void Text1_LostFocus(int index);
  // Converts between the percentage box Text1(1) and the number box Text1(0)
  // and refuses a number above the rooms available ("INVALID RANGE").
  void SyncRoomCount(int index);
  void List1_Click();
  void ListView2_MouseUp(int index, Qt::MouseButton button);
  void rpmenu2_Click(int index);  // 1 to 9 "% 10" .. "% 90", 11 "Other"
  void ListView2_Click(int index);
  void ListView2_ColumnClick(int index, int column);
  // Makes the line of group `group`'s list whose check mark changed the
  // selected line, recording its new state.
  void GLOBAL_SetActiveLineLBCheck(int group);
  void Command2_Click();  // "Continue": narrow, pick, results page
  void Command3_Click();  // "Back"
  void Command6_Click();  // "Shuffle"
  // Unchecks every result line and checks the number of the number box at
  // random, seeded from the clock.
  void RNDSelectRooms();

  // ---- Results page.
  void ListView1_Click();  // keeps the check marks within the number
  void ListView1_ColumnClick(int column);
  void Command4_Click();  // "Load palm with these rooms"
  void Command8_Click();  // "Save" the selection as a profile

  // Sets the check mark of percentage line `line` (from 0) of group `group`
  // as the program does, recording the state it sets.
  void SetPercentLineChecked(int group, int line, bool checked);
  // Whether the area page's Continue is running.
  bool Running() const { return running_; }

  // ---- Area page controls.
  QGroupBox* Frame3 = nullptr;
  QListWidget* List2 = nullptr;
  kit::ControlArray<QTreeWidget> ListView3;  // (0) room types, (1)-(4) sort fields
  QGroupBox* Frame5 = nullptr;
  QCheckBox* Check1 = nullptr;  // "Only audit areas not audited since"
  QLineEdit* Text2 = nullptr;   // the since date
  QPushButton* Command5 = nullptr;  // date lookup
  QGroupBox* Frame6 = nullptr;
  QCheckBox* Check2 = nullptr;  // "Reaudit rooms that failed"
  QLabel* Label3 = nullptr;     // "Previous"
  QLineEdit* Text3 = nullptr;   // N
  QLabel* Label4 = nullptr;     // "audit(s)"
  QPushButton* Command1 = nullptr;  // "Continue"
  QPushButton* Command7 = nullptr;  // "Load"
  QLabel* Label2 = nullptr;         // help text

  // ---- How-many page controls.
  QGroupBox* Frame1 = nullptr;  // "Select How Many Rooms Overall"
  kit::ControlArray<QRadioButton> Option1;  // (0) number, (1) percentage
  kit::ControlArray<QLineEdit> Text1;       // (0) number, (1) percentage
  QPushButton* Command2 = nullptr;  // "Continue"
  QPushButton* Command3 = nullptr;  // "Back"
  QGroupBox* Frame2 = nullptr;      // "Select Individual Percentages"
  QListWidget* List1 = nullptr;
  kit::ControlArray<QTreeWidget> ListView2;  // percentage lists of groups 0-4
  QProgressBar* ProgressBar1 = nullptr;
  QMenu* rpmenu1 = nullptr;
  kit::ControlArray<QAction> rpmenu2;  // (1)-(9) "% 10".."% 90", (10) "-", (11) "Other"

  // ---- Results page controls.
  QGroupBox* Frame4 = nullptr;  // "Results"
  QLabel* Label1 = nullptr;     // "<number> Rooms Available"
  QTreeWidget* ListView1 = nullptr;
  QPushButton* Command8 = nullptr;  // "Save"
  QPushButton* Command6 = nullptr;  // "Shuffle"
  QPushButton* Command4 = nullptr;  // "Load palm with these rooms"

  // ---- The progress frame of the area page's Continue.
  QFrame* Frame7 = nullptr;
  QProgressBar* ProgressBar2 = nullptr;
  QLabel* Label5 = nullptr;

 public slots:
  void done(int result) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // "Continue"'s parts with the window: the history rules from the boxes
  // (nothing, after saying so, for a date that is none), the rooms found
  // shown in the result list, and the how-many page shown.
  std::optional<HistoryRules> RulesFromBoxes();
  void ShowRoomsFound(const std::vector<QStringList>& rooms);
  // Ends a Continue that could not read the building, saying so: the area
  // page as it was, with no rooms found.
  void EndUnread(const dao::Error& error);
  void ShowHowManyPage();
  void BuildAreaPage();
  void BuildHowManyPage();
  void BuildResultsPage();
  void FillGroupLines(QListWidget* list, bool letEventsRun);
  void FillPercentLists();
  void NarrowResults();
  void RecordPercentList(int group);
  QTreeWidget* ShownPercentList() const;
  void SortList(QTreeWidget* list, int column, Qt::SortOrder& order);

  bool running_ = false;
  bool syncing_ = false;
  std::array<Qt::SortOrder, GroupCount> codeSortOrder_{};
  std::array<Qt::SortOrder, GroupCount> percentSortOrder_{};
  Qt::SortOrder resultSortOrder_ = Qt::AscendingOrder;
};

// Loads RoomRange and shows it modally; returns when it has closed.
void ShowRoomRange();

// A count of rooms in the window's captions: `number` (the count as shown)
// followed by `one` when the count is 1, else by `more` ("1 room available in
// range", "3 rooms available in range").
QString RoomCountText(long long count, const QString& number, const QString& one, const QString& more);

}  // namespace randomrooms
