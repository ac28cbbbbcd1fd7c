#pragma once
// The Setup page's Database sub-page: the folder box, the drive and folder
// lists and the list of building databases of the folder, with the Open,
// Browse and New buttons and the deletion that the Options menu's "Delete
// current database" runs; and the helpers they use.
#include <QString>

#include <QFrame>

#include "kit/page_layout.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace program {
class DirListBox;
class DriveListBox;
}  // namespace program

namespace database {

class DatabasePage : public QFrame {
  Q_OBJECT

 public:
  explicit DatabasePage(QWidget* parent);

  // The change of the drive list Drive1: the folder list moves to the chosen
  // volume (staying where it is when it is on that volume already), and Text3
  // shows its folder.
  void Drive1_Change();
  // The change of the folder list Dir1 (RefreshDatabaseList).
  void Dir1_Change();
  // The change of the folder box Text3: the drive and folder lists move to the
  // folder typed; a text that is no existing folder leaves them where they are.
  void Text3_Change();
  // Lists the building databases "ZNT_*.MDB" of the folder shown in Dir1 in
  // List3, upper-cased and sorted, and shows the folder in Text3.
  void RefreshDatabaseList();
  // The folder shown in Dir1, ending with exactly one "/"; empty before Dir1
  // has a folder.
  QString PageFolder() const;

  // "Open" and a double click on List3 (OpenSelectedDatabase).
  void Command3_Click();
  void List3_DblClick();
  // The building database `file` is about to be opened: the first entry of
  // List3 that names it (without regard to case) becomes the current one; a
  // file not listed leaves List3 as it is.
  void ChooseOpeningFile(const QString& file);
  // "Browse": a database file chosen with the file dialog.
  void XPButton2_Click();
  // "New" (CreateBuildingDatabase): a building database from the template.
  void Command4_Click();
  // "Delete current database" (DeleteCurrentDatabase): the database selected
  // in List3, after three questions.
  void DeleteCurrentDatabase();

  QLineEdit* Text3 = nullptr;                   // the folder browsed
  program::DriveListBox* Drive1 = nullptr;
  program::DirListBox* Dir1 = nullptr;
  QListWidget* List3 = nullptr;                 // building databases of the folder, sorted
  kit::PushButton* Command3 = nullptr;   // "Open"
  kit::PushButton* XPButton2 = nullptr;  // "Browse"
  QPushButton* Command4 = nullptr;              // "New"
};

// The number proposed for a new building of `folder`: one more than the
// highest number that follows "ZNT_NEWBUILDING" in the names of the folder's
// "ZNT_NEWBUILDING*.MDB" files (its leading numeric value, read up to the
// first upper-case ".MDB"; a name without one does not count); 1 when there
// is none.
int DefaultNewBuildingNumber(const QString& folder);

// The name typed for a new building, trimmed and without ".", " ", "_", ",",
// "/" and "\"; may be empty.
QString CleanDatabaseName(const QString& answer);

// Copies the template to `target` (which must not exist). A rollback journal
// left over from an earlier file of that name is removed first, since the
// engine would otherwise play it back into the fresh copy.
bool CopyTemplateDatabase(const QString& templatePath, const QString& target, QString* error = nullptr);

// Whether the file at `path` is a building database (schema::IsBuildingDatabaseFile).
bool IsBuildingDatabaseFile(const QString& path);

}  // namespace database
