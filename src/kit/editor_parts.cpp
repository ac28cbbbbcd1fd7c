/*
 * Supplies what editor windows are assembled from and how they write a row back. A window takes
 * its flags, fonts, menu bar with client area, and buttons from the builders; Qt parents own the
 * widgets, so the returned pointers are only borrowed. Typed keys are reduced to character codes
 * by KeyCode and can then be raised by UpperKey. StoreRow expects a seek to have just been done on
 * the table, and passes a refusal on as dao::Error, which the Report functions can turn into a
 * message through EngineText.
 */
#include "kit/editor_parts.h"

#include <QAction>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>

#include "kit/page_layout.h"
#include "kit/pass_over.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui.h"

namespace kit {

void UpperCaseTextBox::keyPressEvent(QKeyEvent* event) {
  const QString upper = event->text().toUpper();
  if (upper == event->text()) {
    HelpTextBox::keyPressEvent(event);
    return;
  }
  // The text of a key event is fixed once built, so a copy carries the upper-case text with the
  // same key, modifiers and repeat state.
  QKeyEvent typed(event->type(), event->key(), event->modifiers(), upper, event->isAutoRepeat(),
                  static_cast<quint16>(event->count()));
  HelpTextBox::keyPressEvent(&typed);
  // Qt looks at the original event to decide whether the key goes on to the parent, so the copy's
  // answer is handed back.
  event->setAccepted(typed.isAccepted());
}


int ClientHeightTwips(int formHeightTwips) {
  // The title bar with the border, and the menu bar.
  return formHeightTwips - 405 - 300;
}


void SetFixedDialogFlags(QWidget* window) {
  // CustomizeWindowHint drops the default title bar buttons, leaving those listed. Changing flags
  // hides a window already on screen, so call this before showing it.
  window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint);
}


QFont BoldLabelFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(8.25);
  font.setBold(true);
  return font;
}


QFont BoxFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(9);
  return font;
}


QPushButton* MakeSkinButton(QWidget* parent, const char* name, const char* caption, int left, int top) {
  auto* b = new QPushButton(QString::fromLatin1(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  // Otherwise Enter in a dialog could press this button.
  b->setAutoDefault(false);
  Place(b, left, top, 1095, 375);
  return b;
}


int KeyCode(const QKeyEvent& event) {
  if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) return 13;
  if (event.key() == Qt::Key_Backspace) return 8;
  // Control characters such as Tab or Ctrl with a letter are not printable and end as -1, which is
  // why Enter and Backspace are tested first.
  if (event.text().size() == 1 && event.text().at(0).isPrint()) return event.text().at(0).unicode();
  return -1;
}


int UpperKey(int key) {
  if (key <= 0) return key;
  const QString upper = QString(QChar(static_cast<char16_t>(key))).toUpper();
  // Some characters grow in upper case: "ß" (223) becomes "SS", which is no single code, so 223 is
  // returned unchanged.
  return upper.size() == 1 ? upper.at(0).unicode() : key;
}


void StoreRow(dao::Recordset& table, const std::function<void()>& write) {
  // NoMatch tells of the latest seek, so no other seek on this table may come between.
  if (table.NoMatch()) {
    table.AddNew();
  } else {
    table.Edit();
  }
  try {
    write();
    table.Update();
  } catch (const dao::Error&) {
    // A cancel that fails had nothing pending any more.
    PassOverDatabaseFailure([&] {
      if (table.EditMode()) table.CancelUpdate();
    });
    // Rethrows the first refusal, not a failure of the cancel.
    throw;
  }
}


void ReportRefusedSave(const dao::Error& error) {
  ui::SetMousePointer(ui::Pointer::Default);
  ReportRefusedSave(QStringLiteral("The changes"), error);
}

void ReportRefusedSave(const QString& what, const dao::Error& error, ui::Icon icon) {
  ui::MsgBox(what + QStringLiteral(" could not be saved: ") + EngineText(error) + QStringLiteral("."), ui::Buttons::OK,
             icon, QStringLiteral("CANNOT SAVE"));
}


void ReportRefusedDelete(const dao::Error& error) {
  ui::SetMousePointer(ui::Pointer::Default);
  ui::MsgBox(QStringLiteral("Nothing has been deleted: ") + EngineText(error) + QStringLiteral("."),
             ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("CANNOT DELETE"));
}


EditorMenu BuildEditorMenu(QDialog* window, const QString& addCaption, const QString& deleteCaption,
                           const EditorMenuNames& names, int widthTwips, int clientHeightTwips) {
  EditorMenu m;
  m.bar = new QMenuBar(window);
  m.bar->setObjectName(QStringLiteral("MenuBar"));
  m.options = m.bar->addMenu(QStringLiteral("&Options"));
  m.options->setObjectName(QStringLiteral("OPT"));
  m.addNew = m.options->addAction(addCaption);
  m.addNew->setObjectName(QString::fromLatin1(names.addNew));
  m.remove = m.options->addAction(deleteCaption);
  m.remove->setObjectName(QString::fromLatin1(names.remove));
  m.separator = m.options->addSeparator();
  m.separator->setObjectName(QString::fromLatin1(names.separator));
  m.exit = m.options->addAction(QStringLiteral("E&xit"));
  m.exit->setObjectName(QString::fromLatin1(names.exit));
  // Measured after the menu is filled, since the bar's height hint depends on its contents; the
  // client area starts right below.
  const int menuHeight = m.bar->sizeHint().height();
  m.bar->setGeometry(0, 0, Px(widthTwips), menuHeight);

  m.client = new QWidget(window);
  m.client->setObjectName(QStringLiteral("ClientArea"));
  m.client->setGeometry(0, menuHeight, Px(widthTwips), Px(clientHeightTwips));
  m.menuHeight = menuHeight;
  return m;
}


QString EngineText(const dao::Error& error) { return runtime::WithoutFullStop(error.text()); }

QString FailureText(const std::exception& failure) {
  if (const auto* error = dynamic_cast<const dao::Error*>(&failure)) return EngineText(*error);
  return runtime::WithoutFullStop(QString::fromUtf8(failure.what()));
}

}  // namespace kit
