#pragma once
// The Setup page's Import sub-page: the drive, folder and file lists of the
// cleaning system's databases, the choice of the sort field that receives the
// building number, and the "Import" button that runs the import.
#include <QFrame>

#include "kit/form_controls.h"
#include "kit/page_layout.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;

namespace program {
class DirListBox;
class DriveListBox;
class FileListBox;
}  // namespace program

namespace importer {

class ImportPage : public QFrame {
  Q_OBJECT

 public:
  explicit ImportPage(QWidget* parent);

  // "Import" (ImportBuildingDatabases).
  void Command10_Click();
  // The drive list's change: the folder list moves to the chosen volume's
  // root. A volume that cannot be read leaves the lists as they were.
  void Drive2_Change();
  // The folder list's change: the file list shows that folder's "RQV_*.mdb"
  // files and the folder box that folder. A folder that cannot be read
  // leaves both as they were.
  void Dir2_Change();

  // The sort field chosen for the building number: 0 ("none"), 3 or 4.
  int BuildingNumberSortField() const;

  kit::ControlArray<QLabel> Label16;      // (0) heading, (1) the sort-field choice
  kit::ControlArray<QRadioButton> Option2;  // (0) "none", (3) "3", (4) "4"; (1), (2) hidden
  QLineEdit* FolderBox = nullptr;                // the folder File2 lists, read-only
  program::DriveListBox* Drive2 = nullptr;
  program::DirListBox* Dir2 = nullptr;
  QLabel* Label15 = nullptr;                     // "Import Database:"
  program::FileListBox* File2 = nullptr;      // cleaning-system databases "RQV_*.mdb"
  kit::PushButton* Command10 = nullptr;   // "Import"
  // On the Setup page just above this frame, hidden while no import runs.
  QLabel* Label20 = nullptr;                     // "Importing database(s), please wait..."
  QProgressBar* ProgressBar1 = nullptr;          // one step per imported file
};

}  // namespace importer
