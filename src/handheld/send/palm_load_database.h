#pragma once
// The building-selection dialog of a group send: every building database of
// the data folder with its building name, customer name and first scheme; the
// databases ticked (each with the scheme chosen for it) become the send list.
// The ticks are remembered in "palm_group_load.cfg" of the data folder.
#include <QDialog>

#include <cstdint>
#include <vector>

class QAction;
class QFrame;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace handheld {

class Palm_Load_Database : public QDialog {
  Q_OBJECT

 public:
  explicit Palm_Load_Database(QWidget* parent = nullptr);

  void Form_Load();
  // Fills the list from the data folder, ticks the remembered databases and
  // shows the buttons. Runs once per showing.
  void Form_Activate();
  // Sorts by the clicked column, ascending and descending in turn.
  void List1_ColumnClick(int column);
  // The right mouse button opens the scheme menu of the selected row.
  void List1_MouseUp(Qt::MouseButton button);
  // Fills the scheme menu POPUP1 with the schemes of the selected row's
  // database, the row's scheme checked. False, with no entry filled, when no
  // row is selected or the database cannot be opened.
  bool FillSchemeMenu();
  // The scheme chosen from the menu becomes the selected row's scheme.
  void SELSCH_Click(int index);
  void SkinButton1_Click();  // Send
  void SkinButton2_Click();  // All
  void SkinButton3_Click();  // Cancel
  // Writes the ticked databases to "palm_group_load.cfg"; runs on every close.
  void Form_Unload();

  QFrame* Frame1 = nullptr;
  QTreeWidget* List1 = nullptr;
  QPushButton* SkinButton1 = nullptr;
  QPushButton* SkinButton3 = nullptr;
  QPushButton* SkinButton2 = nullptr;
  QMenu* POPUP1 = nullptr;
  // The scheme entries: ten to start with, more for a database with more
  // schemes.
  std::vector<QAction*> SELSCH;

 public slots:
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FillList();
  void TickRemembered();
  QTreeWidgetItem* FirstSelectedRow() const;
  QAction* SchemeEntry(int index);

  bool activated_ = false;
  bool unloaded_ = false;
};

// The sort direction of the dialog's list, kept from one showing to the next:
// 0 until the first heading click, then 1 (ascending) and 0 in turn.
extern std::int16_t PalmLoadSortDirection;

// Shows the dialog modally; returns when it has closed.
void ShowPalmLoadDatabase();

// Puts the kept sort direction back to its start value.
void ResetPalmLoadDatabaseState();

}  // namespace handheld
