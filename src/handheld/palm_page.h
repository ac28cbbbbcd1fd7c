#pragma once
// The Palm Pilot page of the main window: the send mode and scheme, the
// retrieve and send buttons, the handheld users and the selected user's
// recent activity. Its lists follow the open building database.
#include "mainwindow/page_layout.h"

class QComboBox;
class QLabel;
class QListWidget;
class QTreeWidget;

namespace handheld {

class PalmPage : public mainwindow::PageFrame {
  Q_OBJECT

 public:
  explicit PalmPage(QWidget* parent);

  // The user list and the activity list follow the window's height (twips).
  void Resize(int formHeight);

  // Empties the scheme list Combo3 and fills it from "Scheme Names" in the
  // order of its "PrimaryKey" index, one entry per scheme with a description:
  // the "Scheme Number" padded with blanks to 8 characters, " (", the
  // "Description" and ")". Chooses the entry whose first 8 characters,
  // trimmed, equal SelectedSchemeNumber, or else the first entry, setting
  // SelectedSchemeNumber to its number. A step that fails is skipped.
  void LoadSchemeCombo();

  // The click of the handheld user list List1: captions Label12 "Recent
  // Activity for " and the selected user, and lists that user's
  // "Activity_Palm" rows in ListView2 (Counter, Date, Time, ActionTaken) in
  // the order of the index "PalmUserID". Failures leave the list as far as it
  // got.
  void ShowPalmActivity();
  void List1_Click() { ShowPalmActivity(); }

  QComboBox* Combo4 = nullptr;                // send mode
  QLabel* Label19 = nullptr;                  // "Scheme"
  QComboBox* Combo3 = nullptr;                // schemes
  mainwindow::PushButton* Command8 = nullptr;  // "Retrieve data from palm"
  mainwindow::PushButton* Command7 = nullptr;  // "Send database to palm"
  QListWidget* List1 = nullptr;               // handheld users, sorted
  QLabel* Label12 = nullptr;                  // "Recent Activity for ..."
  QTreeWidget* ListView2 = nullptr;           // the user's recent activity
};

}  // namespace handheld
