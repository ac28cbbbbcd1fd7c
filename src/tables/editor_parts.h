#pragma once
// Small pieces that the site-table editors share: placing controls in twips,
// the fixed dialog border, the skin buttons, typed keys, storing one row and
// reporting a change that the database refused.
#include <QFont>
#include <QString>

#include <functional>
#include <memory>

#include "database/building_db.h"
#include "mainwindow/page_layout.h"
#include "platform/dao/dao.h"
#include "programme/add_prompt_help.h"

class QAction;
class QDialog;
class QKeyEvent;
class QMenu;
class QMenuBar;
class QPushButton;
class QWidget;

namespace tables {

// A box of several lines (notes, long descriptions) that upper-cases the keys
// typed into it and takes typed and pasted text up to `limit` stored
// characters, a line break counting two. Text that the window sets itself is
// shown whole.
class UpperCaseTextBox : public programme::HelpTextBox {
 public:
  using programme::HelpTextBox::HelpTextBox;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

using mainwindow::Place;
using mainwindow::Px;
// The client area of a window of `formHeightTwips` with a title bar and a menu
// bar.
int ClientHeightTwips(int formHeightTwips);
// A fixed dialog border with a close box, without minimise and maximise.
void SetFixedDialogFlags(QWidget* window);
QFont BoldLabelFont();  // Arial 8.25 bold
QFont BoxFont();        // Arial 9
// The menu bar of an editor window, "&Options" with its add, delete, a
// separator and "E&xit", each named as given, and the client area under it
// (`widthTwips` wide, the window's client height tall).
struct EditorMenu {
  QMenuBar* bar = nullptr;
  QMenu* options = nullptr;
  QAction* addNew = nullptr;
  QAction* remove = nullptr;
  QAction* separator = nullptr;
  QAction* exit = nullptr;
  QWidget* client = nullptr;
  int menuHeight = 0;  // pixels
};
struct EditorMenuNames {
  const char* addNew;
  const char* remove;
  const char* separator;
  const char* exit;
};
EditorMenu BuildEditorMenu(QDialog* window, const QString& addCaption, const QString& deleteCaption,
                           const EditorMenuNames& names, int widthTwips, int formHeightTwips);

// One of the window's "skin" push buttons (a plain push button here).
QPushButton* MakeSkinButton(QWidget* parent, const char* name, const char* caption, int left, int top);

// The character code of a typed key as the key handlers take it: 13 for
// Enter, 8 for Backspace, the character for a printable key, -1 otherwise.
int KeyCode(const QKeyEvent& event);
// The key's upper-case character.
int UpperKey(int key);

// The shared cursor, or a "closed" failure while the building database is not
// open.
using database::Cursor;

// The arrows of an editor: seeks `code` on "PrimaryKey" and moves to the next
// row (`forward`) or the previous one; a code not found, or a move off either
// end, wraps to the first or the last row. False, with no current row, when
// the table is empty.
bool StepToNeighbour(dao::Recordset& table, const QString& code, bool forward);

// After a seek on `table`: starts a new row when nothing was found, else edits
// the found row; runs `write` and stores the row. When a field or the store is
// refused the pending row is dropped and the failure passed on.
void StoreRow(dao::Recordset& table, const std::function<void()>& write);

// "CANNOT SAVE": "The changes could not be saved: " + the engine's reason + ".".
void ReportRefusedSave(const dao::Error& error);
// "CANNOT DELETE": "Nothing has been deleted: " + the engine's reason + ".".
void ReportRefusedDelete(const dao::Error& error);

// Deletes the rows of `cursor` whose `field` holds `code`, walking from a seek
// on the cursor's `index` and stopping at the first row of another code.
void DeleteRowsOf(dao::Recordset& cursor, const QString& index, const QString& field, const QString& code);

}  // namespace tables
