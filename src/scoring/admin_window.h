#pragma once
// AdminWindow: the hidden administrator console, opened modally by the version
// window's key sequence. It shows the program's version and folders, lists
// the databases of the data folder and the files of the program folder, and
// can erase every audit of the current building database. It takes nothing
// from its opener and hands nothing back; it does not depend on
// administrator mode.
//
// Commands are typed into Text1 and run by Enter (trimmed, case ignored):
// "HELP" or "?", "LIST DATA", "LIST APPS" and "CLEARALLAUDITS"; any other
// text does nothing. Esc closes the console. The output box Text2 only grows
// while the window is open; each line ends with a line break.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace scoring {

class AdminWindow : public QDialog {
  Q_OBJECT
 public:
  // Makes the window and loads it (Form_Load).
  explicit AdminWindow(QWidget* parent = nullptr);

  // Empties the output and writes the versions and folders.
  void Form_Load();
  // The command box gets the focus.
  void Form_Activate();
  // A key typed into the command box, as its character code (13 Enter,
  // 27 Esc), before the box sees it; set to 0 when the key is dropped.
  void Text1_KeyPress(int& key);

  // Appends `text` and a line break to the output box.
  void AppendLine(const QString& text);

  QPlainTextEdit* Text2 = nullptr;  // the output
  QLineEdit* Text1 = nullptr;       // the command box

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void RunCommand(const QString& command);
  void ListHelp();
  void ListDatabases();
  void ListProgramFiles();
  void ClearAllAudits();
  // Puts the output box's caret at the end of its text, in view.
  void CaretToEnd();
};

}  // namespace scoring
