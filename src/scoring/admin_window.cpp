/*
 * Builds a console of an output box with a command line below it and runs what is typed there. A
 * key pressed in the command box passes through eventFilter to Text1_KeyPress, which hands the
 * normalized text to RunCommand; the chosen command answers through AppendLine, and CaretToEnd
 * then brings the answer into view. Failing steps are passed over so that the console stays
 * usable, but a database error during the erase is written to the output. The erase works on the
 * building database's shared cursors, inside one transaction.
 */
#include "scoring/admin_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextCursor>

#include "common/shared_helpers.h"
#include "database/building_db.h"
#include "database/one_transaction.h"
#include "kit/editor_parts.h"
#include "kit/pass_over.h"
#include "platform/dao/dao.h"
#include "platform/files/files.h"
#include "platform/runtime/units.h"
#include "platform/ui/ui.h"
#include "program/frame.h"
#include "program/main_state.h"
#include "program/version.h"

namespace scoring {

namespace {

constexpr int kEnter = 13;
constexpr int kEscape = 27;

// The light grey of the window and of the console's text.
const QColor kLightGrey(224, 224, 224);

void PlaceTwips(QWidget* widget, int left, int top, int width, int height) {
  widget->setGeometry(runtime::TwipsToPixels(left), runtime::TwipsToPixels(top), runtime::TwipsToPixels(width),
                      runtime::TwipsToPixels(height));
}

// Light grey bold Arial on black.
void PaintConsoleBox(QWidget* box, double pointSize) {
  // The box's own palette is copied and only two roles are changed, so its other colours, such as
  // the selection's, stay as they were.
  QPalette pal = box->palette();
  pal.setColor(QPalette::Base, Qt::black);
  pal.setColor(QPalette::Text, kLightGrey);
  box->setPalette(pal);
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(pointSize);
  font.setBold(true);
  box->setFont(font);
}

// The folder of the running executable, ending with "/": the one the main
// window was started from, else the application's own.
QString ExecutableFolder() {
  const program::Frame* frame = program::CurrentFrame();
  // Trailing slashes are removed before one is added, so "C:/App" and "C:/App//" both give
  // "C:/App/".
  QString folder = frame && !frame->ExecutableDir().isEmpty() ? frame->ExecutableDir()
                                                              : QCoreApplication::applicationDirPath();
  while (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  return folder + QLatin1Char('/');
}

// Deletes every row of the table through its shared cursor, from the first
// row on. A row that cannot be deleted throws.
void EmptyTable(dao::Recordset* cursor) {
  dao::Recordset& table = database::Cursor(cursor, database::ClosedText::Closed);
  // MoveFirst on an empty table raises ErrNoCurrentRecord, which here only means there is nothing
  // to delete. Any other error must go on to the caller, whose transaction depends on it.
  try {
    table.MoveFirst();
  } catch (const dao::Error& e) {
    if (e.number() != dao::ErrNoCurrentRecord) throw;  // an empty table
  }
  while (!table.IsEOF()) {
    table.Delete();
    table.MoveNext();
  }
}

}  // namespace

AdminWindow::AdminWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AdminWindow"));
  setWindowTitle(QStringLiteral("Administrator"));
  kit::SetFixedDialogFlags(this);
  // Sizes are in twips. At 15 to the pixel the window is 618 by 192 pixels, and the two boxes fill
  // its height exactly: 2535 + 345 = 2880 twips, or 169 + 23 = 192 pixels.
  setFixedSize(runtime::TwipsToPixels(9270), runtime::TwipsToPixels(2880));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kLightGrey);
  setPalette(pal);

  Text2 = new QPlainTextEdit(this);
  Text2->setObjectName(QStringLiteral("Text2"));
  Text2->setLineWrapMode(QPlainTextEdit::NoWrap);
  Text2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  PaintConsoleBox(Text2, 8.25);
  PlaceTwips(Text2, 0, 0, 9255, 2535);

  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  PaintConsoleBox(Text1, 9);
  // 345 high rather than 360, which ran one pixel past the window's bottom.
  PlaceTwips(Text1, 0, 2535, 9255, 345);
  // The filter sees the box's keys before the box does, which lets eventFilter swallow Enter and
  // Esc.
  Text1->installEventFilter(this);

  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  // Must come after both boxes are made, since it writes to Text2 at once.
  Form_Load();
}

void AdminWindow::Form_Load() {
  // Each step is wrapped by itself, so one that fails costs its own line and not those after it.
  kit::PassOverFailure([&] { Text2->clear(); });
  kit::PassOverFailure(
      [&] { AppendLine(QStringLiteral("Version Minor = ") + QString::number(program::ProgramVersionMinor)); });
  kit::PassOverFailure(
      [&] { AppendLine(QStringLiteral("Version Major = ") + QString::number(program::ProgramVersionMajor)); });
  kit::PassOverFailure([&] { AppendLine(QStringLiteral("Program Path = ") + program::ProgramFolder); });
  kit::PassOverFailure([&] { AppendLine(QStringLiteral("Executable Path = ") + ExecutableFolder()); });
  kit::PassOverFailure([&] { AppendLine(QStringLiteral("Data Path = ") + program::DataFolder); });
  kit::PassOverFailure([&] { AppendLine(QString()); });
  kit::PassOverFailure([&] { CaretToEnd(); });
}

void AdminWindow::Form_Activate() { Text1->setFocus(); }

void AdminWindow::AppendLine(const QString& text) {
  // Inserts through a cursor of its own rather than the box's caret, so the text lands at the end
  // wherever the user has clicked. The view need not follow; CaretToEnd sees to that.
  QTextCursor cursor(Text2->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(text + QLatin1Char('\n'));
}

void AdminWindow::CaretToEnd() {
  Text2->moveCursor(QTextCursor::End);
  Text2->ensureCursorVisible();
}

void AdminWindow::Text1_KeyPress(int& key) {
  if (key == kEscape) {
    key = 0;
    reject();
    return;
  }
  // Other keys return with `key` unchanged, which tells the caller that they were not handled.
  if (key != kEnter) return;
  key = 0;
  // The command is read before the box is cleared below. Normalizing makes "list data" match the
  // upper-case "LIST DATA" in RunCommand.
  const QString command = common::NormalizeKey(Text1->text());
  // A command that fails still gets the caret moved, the box cleared and the focus set back, ready
  // for the next one.
  kit::PassOverFailure([&] { RunCommand(command); });
  kit::PassOverFailure([&] { CaretToEnd(); });
  Text1->clear();
  Text1->setFocus();
}

void AdminWindow::RunCommand(const QString& command) {
  // The whole normalized text is compared, so a new command must be spelled here in upper case and
  // added to ListHelp by hand.
  if (command == QLatin1String("HELP") || command == QLatin1String("?")) {
    ListHelp();
  } else if (command == QLatin1String("LIST DATA")) {
    ListDatabases();
  } else if (command == QLatin1String("LIST APPS")) {
    ListProgramFiles();
  } else if (command == QLatin1String("CLEARALLAUDITS")) {
    ClearAllAudits();
  }
}

void AdminWindow::ListHelp() {
  AppendLine(QStringLiteral("Help:"));
  AppendLine(QStringLiteral("list data = list all databases in current data path"));
  AppendLine(QStringLiteral("list apps = list all files in the current program folder"));
  AppendLine(QStringLiteral("clearallaudits = CLEAR ALL AUDIT DATA"));
  AppendLine(QString());
}

void AdminWindow::ListDatabases() {
  AppendLine(QStringLiteral("Current database list:"));
  AppendLine(program::DataFolder);
  // Only the listing is wrapped: if it fails, the heading and the closing blank line are still
  // written.
  kit::PassOverFailure([&] {
    for (const QString& name : files::ListMatching(program::DataFolder + QStringLiteral("ZNT_*.MDB")))
      AppendLine(name);
  });
  AppendLine(QString());
}

void AdminWindow::ListProgramFiles() {
  AppendLine(QStringLiteral("Current file list:"));
  AppendLine(program::ProgramFolder);
  kit::PassOverFailure([&] {
    // Ordinary files only: hidden names (a leading ".") are left out.
    for (const QString& name : files::ListMatching(program::ProgramFolder + QStringLiteral("*.*")))
      if (!name.startsWith(QLatin1Char('.'))) AppendLine(name);
  });
  AppendLine(QString());
}

void AdminWindow::ClearAllAudits() {
  const ui::Answer answer =
      ui::MsgBox(QStringLiteral("Are you sure you want to erase all audits in the current database?"),
                 ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("ERASE ALL AUDITS?"), ui::Answer::No);
  // Anything but Yes leaves the data alone, and No is the preset answer, so a stray Enter erases
  // nothing.
  if (answer != ui::Answer::Yes) {
    AppendLine(QStringLiteral("No action taken"));
    AppendLine(QString());
    return;
  }
  // All or nothing: the item comments go too, so that new audits given the
  // same "Audit_ID" inherit none. A refused delete means the file is locked
  // by another user; passing over the row would wait out the lock again at
  // every row.
  try {
    // An error thrown by EmptyTable leaves the lambda and undoes the tables already emptied. For
    // example, a lock met in the third table brings back the rows of the first two.
    database::RunInOneTransaction([] {
      using namespace database;
      // These are the audit table and the tables holding its details. Another table keyed by
      // "Audit_ID" would have to join the list, or its rows would outlive their audits.
      for (dao::Recordset* table : {TblAuditMain.get(), TblAuditsAnswer.get(), TblAuditsParagraph.get(),
                                    TblAuditsPromptComment.get(), TblAuditsReading.get(), TblAuditsScore.get(),
                                    TblAuditsItemComments.get()})
        EmptyTable(table);
    });
    // Reached only when the transaction has ended without an error, so the message is not shown
    // for a partial erase.
    AppendLine(QStringLiteral("All Audit data has been erased!"));
  } catch (const dao::Error& e) {
    AppendLine(QStringLiteral("No audit data has been erased: ") + kit::EngineText(e) + QStringLiteral("."));
  }
  AppendLine(QString());
}

bool AdminWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Text1 && event->type() == QEvent::KeyPress) {
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    // 0 stands for a key the console does not handle; such a key skips Text1_KeyPress and goes to
    // the base class.
    int key = 0;
    if (keyEvent->key() == Qt::Key_Escape) {
      key = kEscape;
    } else if (keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter) {
      key = kEnter;
    }
    if (key != 0) {
      Text1_KeyPress(key);
      // Text1_KeyPress sets the key to 0 when it has used it, and true then ends the event here.
      // Otherwise QDialog could act on the same key again, as it has its own handling of Esc and
      // Enter.
      return key == 0;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void AdminWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Form_Activate();
}

bool AdminWindow::event(QEvent* event) {
  // showEvent covers the opening; this covers each later return to the window, so typing goes to
  // the command box again. The event still goes on to QDialog.
  if (event->type() == QEvent::WindowActivate) Form_Activate();
  return QDialog::event(event);
}

}  // namespace scoring
