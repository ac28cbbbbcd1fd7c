#pragma once
// The Palm Pilot page of the main window: the send mode and scheme, the
// retrieve and send buttons, the handheld users and the selected user's
// recent activity. Its lists follow the open building database.
#include "kit/page_layout.h"

#include <cstdint>

class QComboBox;
class QLabel;
class QListWidget;
class QTreeWidget;

namespace handheld {

class PalmPage : public kit::PageFrame {
  Q_OBJECT

 public:
  explicit PalmPage(QWidget* parent);

  // The user list and the activity list follow the window's height (twips).
  void Resize(int formHeight);

  // Another building is open: the activity list and then the scheme list
  // follow it (ShowPalmActivity, LoadSchemeCombo), a step that fails being
  // passed over.
  void BuildingOpened();

  // Empties the scheme list Combo3 and fills it from "Scheme Names" in the
  // order of its "PrimaryKey" index, one entry per scheme with a description:
  // the "Scheme Number" padded with blanks to 8 characters, " (", the
  // "Description" and ")". Chooses the entry whose first 8 characters,
  // trimmed, equal SelectedSchemeNumber, or else the first entry, setting
  // SelectedSchemeNumber to its number. A step that fails is skipped.
  void LoadSchemeCombo();
  // The click of the scheme list: its entry's number becomes
  // SelectedSchemeNumber.
  void Combo3_Click();

  // "Send database to palm": sends in the mode chosen in Combo4 ("Multiple
  // Buildings", "Current Building" or "Range of Rooms"); nothing without a
  // mode.
  void Command7_Click();
  // Sends the current building (mode 1) or the buildings chosen in the
  // building-selection dialog (mode 2) to the selected handheld user, after
  // "OVERWRITE PALM DATA?". After a send that stopped on a building without
  // auditors the auditor editor opens on that building, then the current
  // building database is opened again.
  void SendToPalm(std::int16_t mode);
  // "Retrieve data from palm": asks the selected user's handheld for its
  // results, refreshes the activity and the audit list, and shows the
  // retrieve's results window when it holds a row.
  void Command8_Click();

  // The click of the handheld user list List1: captions Label12 "Recent
  // Activity for " and the selected user, and lists that user's
  // "Activity_Palm" rows in ListView2 (Counter, Date, Time, Activity) in
  // the order of the index "PalmUserID". Failures leave the list as far as it
  // got. The list follows the current row of List1, so choosing a user with
  // the keyboard shows that user's activity as a click does.
  void ShowPalmActivity();
  void List1_Click() { ShowPalmActivity(); }

  // "Clear recent activity": item 0 deletes the selected user's rows (none
  // when no user is selected), item 1 every row of the open building
  // database; then the activity list is emptied and Label12 kept.
  void CLEARPALMACTITIVY_Click(int index);

  // "Load audit program" (Palm pilot menu): the wizard HowToInstallProgram
  // for the handheld user selected in List1 (in FormMessage2 while it is
  // open, emptied afterwards), then the main window in front and the
  // activity list filled again.
  void PREPARE_PALM_LOAD_PROG_Click();

  // The column click of the activity list: sorts by the clicked column, as
  // text, descending at the first click and reversing at every click; then
  // selects the first row whose text begins with the selected row's text and
  // scrolls it into view.
  void ListView2_ColumnClick(int column);

  QLabel* Label9 = nullptr;                   // what the page does
  QComboBox* Combo4 = nullptr;                // send mode
  QLabel* Label19 = nullptr;                  // "Scheme"
  QComboBox* Combo3 = nullptr;                // schemes
  kit::PushButton* Command8 = nullptr;  // "Retrieve data from palm"
  kit::PushButton* Command7 = nullptr;  // "Send database to palm"
  QLabel* Label8 = nullptr;                   // "Select a Palm User ID"
  QListWidget* List1 = nullptr;               // handheld users, sorted
  QLabel* Label12 = nullptr;                  // "Recent Activity for ..."
  QTreeWidget* ListView2 = nullptr;           // the user's recent activity

 private:
  // The send of the rooms chosen by the random room selection.
  void SendRangeOfRooms();
  // The text of the handheld user selected in List1 ("" when none).
  QString SelectedPalmUser() const;
  // A transfer goes to a named handheld user: without one selected, says so
  // and answers false.
  bool CheckPalmUser();

  bool activitySortedDescending_ = false;
};

}  // namespace handheld
