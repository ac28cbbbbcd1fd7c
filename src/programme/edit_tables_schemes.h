#pragma once
// EditTables_Schemes: the scheme editor. It loads, saves, steps through, looks
// up, adds and deletes the rows of "Scheme Names" (description, ten score
// slots and the number of score buttons), and for one room type at a time the
// scheme's prompts with their weights ("Scheme Prompts"). "Palm map" saves and
// shows how the score slots look as buttons on the handheld.
//
// Unsaved edits live only in the window: every reload (stepping, lookups,
// Enter in the number box, a change of room type, "Show selected prompts
// only") replaces them without a question.
#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

#include "common/form_activation.h"
#include "kit/entry_box.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace programme {

// Flipped between 0 and 1 by every column click of the prompt list, in any
// opening of the editor; after the flip 1 sorts ascending and 0 descending.
extern std::int16_t SchemeSortDirection;

// Puts the editor's state that outlives its window back to its start value.
void ResetEditTablesSchemesState();

inline constexpr const char* SchemesEditorWindowName = "EditTables_Schemes";

class EditTables_Schemes : public QDialog {
  Q_OBJECT

 public:
  // Client area in twips (below the menu bar).
  static constexpr int ClientWidthTwips = 9000;
  static constexpr int ClientHeightTwips = 6360;

  explicit EditTables_Schemes(QWidget* parent = nullptr);

  void Form_Load();
  // Every activation; the first one loads the first scheme and room type.
  void Form_Activate();

  // Loads the scheme `number` into the boxes and, when a room type is shown,
  // its prompts for that room type.
  void GetScheme(const QString& number);
  // Fills the list with every prompt, unticked, weight 5.
  void GetPromptsALL();

  // ---- Handlers.
  void Command5_Click();            // five or ten buttons
  bool SkinButton3_Click();         // "Update": true when the scheme was written
  void SkinButton2_Click();         // "New"
  void SkinButton1_Click();         // "Cancel"
  void SkinButton4_Click();         // "Palm map"
  void OPT_ADDNEW_Click();
  void OPT_DELETE_Click();
  void OPT_EXIT_Click();
  void Command13_Click(int index);  // 0 ">", 1 "<": the next or previous scheme
  void Command4_Click();            // the scheme lookup
  void Command2_Click(int index);   // 0 "<", 1 ">": the previous or next room type
  void Command1_Click();            // the room type lookup
  void Check1_Click();              // "Show selected prompts only"
  void Command3_Click();            // "All"
  void Text1_KeyPress(int index, int& key);
  void Text2_KeyPress(int index, int& key);
  void Text3_KeyPress(int index, int& key);
  void Text2_LostFocus(int index);
  void Text3_LostFocus(int index);
  // The left button released over the list, and the double click: recount.
  void ListView1_LeftMouseUp();
  void ListView1_DblClick();
  // The right button released over the list at `globalPos`: the weight popup.
  void ListView1_RightMouseUp(const QPoint& globalPos);
  void ListView1_ColumnClick(int column);
  void SelVal_Click(int index);     // an item of the weight popup

  // ---- Controls.
  QGroupBox* Frame4 = nullptr;      // "Scheme Number"
  std::array<kit::EntryBox*, 3> Text1{};  // 0 number, 1 description, 2 room type
  std::array<QPushButton*, 2> Command13{};  // 0 ">", 1 "<"
  QToolButton* Command4 = nullptr;
  QLabel* Label1 = nullptr;         // "Description"
  QGroupBox* Frame3 = nullptr;      // "Room Type"
  std::array<QPushButton*, 2> Command2{};  // 0 "<", 1 ">"
  QToolButton* Command1 = nullptr;
  QLabel* Label4 = nullptr;         // the room type's description
  QLabel* Label3 = nullptr;         // "Prompts"
  QCheckBox* Check1 = nullptr;
  QPushButton* Command3 = nullptr;  // "All"
  QTreeWidget* ListView1 = nullptr;
  QFrame* Frame2 = nullptr;         // the score slots
  QLabel* Label2 = nullptr;         // "Score / Text"
  QPushButton* Command5 = nullptr;  // "10" or "5"
  std::array<kit::EntryBox*, 10> Text3{};  // score values
  std::array<kit::EntryBox*, 10> Text2{};  // score texts
  QPushButton* SkinButton1 = nullptr;  // "Cancel"
  QPushButton* SkinButton3 = nullptr;  // "Update"
  QPushButton* SkinButton2 = nullptr;  // "New" (hidden)
  QPushButton* SkinButton4 = nullptr;  // "Palm map"
  QLabel* SkinLabel6 = nullptr;     // status line

  // ---- Menus.
  QMenuBar* MenuBar = nullptr;
  QMenu* OPT = nullptr;
  QAction* OPT_ADDNEW = nullptr;
  QAction* OPT_DELETE = nullptr;
  QAction* OPT_EXIT = nullptr;
  QMenu* IMPVAL = nullptr;          // the weight popup
  std::array<QAction*, 12> SelVal{};

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The constructor's parts: the scheme and room type boxes with their steps
  // and lookups, the prompt list, the score slots, the buttons with the
  // weight popup, and the handlers wired to them.
  void BuildCodeBoxes(QWidget* client);
  void BuildPromptList(QWidget* client);
  void BuildScoreSlots(QWidget* client);
  void BuildButtons(QWidget* client);
  void WireControls();

  // Gives the small buttons the accessible descriptions that say what they do.
  void NameControls();
  // The prompts of the scheme for the room type, ticked, with their weights.
  void FillForScheme(const QString& number, const QString& roomType);
  // "<n> prompts total, <k> selected in <room type>".
  void WriteCounts();
  void SortList();
  QTreeWidgetItem* FirstSelectedRow() const;
  void SelectRow(QTreeWidgetItem* row);
  // Rewrites the scheme's rows of the room type from the ticked rows.
  void WriteSchemePrompts(const QString& number, const QString& roomType);

  bool activated_ = false;
  // Tells activations from the return of a message box.
  common::FormActivation activation_;
  bool sorted_ = false;
  int sortColumn_ = 0;
};

// Shows the scheme editor modally; returns when it has been closed.
void ShowEditTablesSchemes();

}  // namespace programme
