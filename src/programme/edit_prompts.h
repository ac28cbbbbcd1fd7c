#pragma once
// EditPrompts: the prompt editor. It lists the prompts of the open building
// database and adds, changes and deletes them (a delete takes the prompt's
// audit results and scheme entries with it), and opens the windows that edit
// one prompt: its actions, its attached comments and its help text.
//
// The editor works on the shared cursors "Prompts" and "Prompt Types". What it
// keeps between openings in one run (the mode, the row last read and the
// direction of the next column sort) is module state below. A prompt that
// could not be read is told, and is not saved until it has been read.
#include <QDialog>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

#include "kit/entry_box.h"
#include "platform/dao/dao.h"
#include "program/main_state.h"

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace programme {

// True (-1) after "New" and a delete; false (0) when the window loads and when
// a list row is read into the boxes by a click or a right-click. While it is
// true each save that writes a row is followed by a fresh "New".
extern program::Flag NewPromptMode;
// The position (from 1) of the list row last read into the boxes, 0 when none.
// After each refill the row at this position is selected again (the last row
// when the list has fewer rows).
extern std::int32_t CurrentRowIndex;
// Flipped between 0 and 1 by every column click; after the flip 1 sorts
// ascending and 0 descending.
extern std::int16_t PromptSortDirection;

// Puts the three values above back to their start values.
void ResetEditPromptsState();

class EditPrompts : public QDialog {
  Q_OBJECT

 public:
  // Client area in twips (below the menu bar).
  static constexpr int ClientWidthTwips = 8415;
  static constexpr int ClientHeightTwips = 6300;

  explicit EditPrompts(QWidget* parent = nullptr);

  // Fills the list, selects the row at CurrentRowIndex and shows it in the boxes.
  void Form_Load();

  // Fills the list from "Prompts" (code, name, type), selects the row at
  // CurrentRowIndex and sets the count line.
  void FillPromptListBox();
  // Copies the selected row into the boxes and notes its position.
  void ReadItems_P();

  // ---- Handlers.
  void ListView1_ItemClick(QTreeWidgetItem* item);
  void ListView1_DblClick();
  void ListView1_ColumnClick(int column);
  // The right mouse button released over the list at `globalPos`.
  void ListView1_RightMouseUp(const QPoint& globalPos);
  void Text1_KeyPress(int& key);  // digits, Backspace; Enter formats and looks the code up
  void Text1_LostFocus();         // formats the code
  void Text2_KeyPress(int& key);  // upper-cased; Enter moves on
  void Text3_KeyPress(int& key);  // upper-cased; Enter saves
  void Command5_Click();          // the type lookup
  void SkinButton1_Click();       // "Cancel"
  void SkinButton2_Click();       // "New"
  // "Update": saves the boxes; true when a row was written.
  bool SkinButton3_Click();
  void SkinButton4_Click();       // "Edit Action"
  void SkinButton5_Click();       // "Comment"
  void ADDPRMPT_Click();          // "&Add new prompt": runs "New"
  void DEL_PRMPT_Click();         // "De&lete prompt"
  void EXT_Click();               // "E&xit"
  void OPT2Comments_Click();      // popup "Attach prompt comments"
  void OPT2Help_Click();          // popup "Add how to audit help"

  // ---- Controls.
  QLabel* SkinLabel1 = nullptr;   // "Select a Prompt to edit"
  QTreeWidget* ListView1 = nullptr;
  QLabel* SkinLabel6 = nullptr;   // count line
  QLabel* SkinLabel3 = nullptr;   // "Number"
  kit::EntryBox* Text1 = nullptr;  // code: digits, 5 characters
  QLabel* SkinLabel4 = nullptr;   // "Name"
  kit::EntryBox* Text2 = nullptr;  // name: upper-cased, 20 characters
  QGroupBox* Frame1 = nullptr;    // "Prompt Type"
  kit::EntryBox* Text3 = nullptr;  // type letter: upper-cased, 1 character
  QToolButton* Command5 = nullptr;
  QLabel* Label2 = nullptr;       // the type's description
  QPushButton* SkinButton1 = nullptr;  // "Cancel"
  QPushButton* SkinButton3 = nullptr;  // "Update"
  QPushButton* SkinButton2 = nullptr;  // "New"
  QPushButton* SkinButton4 = nullptr;  // "Edit Action"
  QPushButton* SkinButton5 = nullptr;  // "Comment"

  // ---- Menus.
  QMenuBar* MenuBar = nullptr;
  QMenu* OPT = nullptr;           // "&Options"
  QAction* ADDPRMPT = nullptr;
  QAction* DEL_PRMPT = nullptr;
  QAction* EXT = nullptr;
  QMenu* OPT2 = nullptr;          // the list's popup menu
  QAction* OPT2Comments = nullptr;
  QAction* OPT2Help = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Shows the description of the type box's letter in Label2 when "Prompt
  // Types" has it; otherwise Label2 keeps its text.
  void TypeDescriptionLookup();
  // Selects the list row at `position` (from 1), scrolls to it and repaints.
  void SelectRow(int position);
  void SortList();
  // Opens a window for one prompt with PromptToEdit set to the code box.
  void OpenForPrompt(void (*show)());
  // Says that the prompt shown could not be read, so it takes no save.
  void ReportUnread();

  bool sorted_ = false;  // sorted by a column click in this opening
  int sortColumn_ = 0;
  // The prompt whose row could not be read, with the failure; until a
  // prompt is read, or a new one begun, nothing is saved.
  std::optional<std::pair<QString, dao::Error>> unread_;
};

// Shows the prompt editor modally; returns when it has been closed.
void ShowEditPrompts();

}  // namespace programme
