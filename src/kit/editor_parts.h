#pragma once
// Small pieces that the editor windows share: the upper-casing text box, the
// fixed dialog border, fonts, the editor menu bar, the skin buttons, typed
// keys, storing one row and reporting a change that the database refused.
#include <QFont>
#include <QString>

#include <functional>

#include "kit/help_text_box.h"
#include "platform/dao/dao.h"
#include "platform/ui/ui.h"

class QAction;
class QDialog;
class QKeyEvent;
class QMenu;
class QMenuBar;
class QPushButton;
class QWidget;

namespace kit {

// A box of several lines (notes, long descriptions) that upper-cases the keys
// typed into it and takes typed and pasted text up to `limit` stored
// characters, a line break counting two. Text that the window sets itself is
// shown whole.
class UpperCaseTextBox : public HelpTextBox {
 public:
  using HelpTextBox::HelpTextBox;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// The client area of a window of `formHeightTwips` with a title bar and a menu
// bar.
int ClientHeightTwips(int formHeightTwips);
// A fixed dialog border with a close box, without minimise and maximise.
void SetFixedDialogFlags(QWidget* window);
QFont BoldLabelFont();  // Arial 8.25 bold
QFont BoxFont();        // Arial 9
// The menu bar of an editor window, "&Options" with its add, delete, a
// separator and "E&xit", each named as given (a separator named "" keeps no
// name), and the client area under it, `widthTwips` by `clientHeightTwips`
// (for a window of a given height: ClientHeightTwips(formHeightTwips)).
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
                           const EditorMenuNames& names, int widthTwips, int clientHeightTwips);

// One of the window's "skin" push buttons (a plain push button here).
QPushButton* MakeSkinButton(QWidget* parent, const char* name, const char* caption, int left, int top);

// The character code of a typed key as the key handlers take it: 13 for
// Enter, 8 for Backspace, the character for a printable key, -1 otherwise.
int KeyCode(const QKeyEvent& event);
// The key's upper-case character.
int UpperKey(int key);

// After a seek on `table`: starts a new row when nothing was found, else edits
// the found row; runs `write` and stores the row. When a field or the store is
// refused the pending row is dropped and the failure passed on.
void StoreRow(dao::Recordset& table, const std::function<void()>& write);

// "CANNOT SAVE": "The changes could not be saved: " + the engine's reason + ".",
// with the default mouse pointer.
void ReportRefusedSave(const dao::Error& error);
// "CANNOT SAVE": `what` + " could not be saved: " + the engine's reason + ".",
// with `icon`; the mouse pointer stays as the caller left it.
void ReportRefusedSave(const QString& what, const dao::Error& error, ui::Icon icon = ui::Icon::Exclamation);
// "CANNOT DELETE": "Nothing has been deleted: " + the engine's reason + ".".
void ReportRefusedDelete(const dao::Error& error);

// The engine's text of a failure without its closing full stop, for the
// sentences that the editors build around it.
QString EngineText(const dao::Error& error);
// The same for any failure: a dao::Error's engine text, otherwise what() read
// as UTF-8; trimmed and without its closing full stop.
QString FailureText(const std::exception& failure);

}  // namespace kit
