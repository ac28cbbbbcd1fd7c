#pragma once
// The seam's implementation for the running program: Qt dialogs, the
// application's override cursor, its event queue and the system clock.
//
// The dialogs are built by functions that return them unshown, so their words,
// icon, buttons and default can be checked without a person to press a button.
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>
#include <QElapsedTimer>
#include <QTime>

#include <memory>

#include "platform/ui/ui.h"

namespace ui {

// A message box with the text shown as plain text (never read as markup), the
// icon, the buttons in their order, `defaultButton` as default and the box's
// escape answer (EscapeAnswer) for the Escape key and the close button. An empty
// title shows the application's name.
std::unique_ptr<QMessageBox> BuildMessageBox(const QString& text, Buttons buttons, Icon icon,
                                             const QString& title, Answer defaultButton,
                                             QWidget* parent = nullptr);
QMessageBox::Icon QtIcon(Icon icon);
QMessageBox::StandardButton QtButton(Answer answer);
// The answer for the button that closed a box built for `buttons`; a button that
// does not belong to the box gives the escape answer.
Answer AnswerFromQt(int standardButton, Buttons buttons);

// The width a window needs for a window manager's title bar to show `title`
// whole: the title in the bar's (bold) font, and room beside it for the
// window's icon and three buttons.
int TitleBarWidth(const QString& title);

// An input box with OK and Cancel showing `defaultText` selected.
std::unique_ptr<QInputDialog> BuildInputBox(const QString& prompt, const QString& title,
                                            const QString& defaultText, QWidget* parent = nullptr);

// A filter "description|patterns|description|patterns" in Qt's form, one entry a
// pair: "description (patterns)", where a description's own trailing
// "(...)" is replaced by the real patterns, patterns are separated by blanks
// and "*.*" becomes "*" (every name, with or without a dot). A last description
// without patterns is kept as it is.
QStringList NameFilters(const QString& filter);

// The extension that a Qt name filter's first pattern gives a saved file
// ("Excel (*.xlsx *.xls)" gives "xlsx"); empty when that pattern names no one
// extension ("*", "znt_*", "*.*").
QString DefaultSuffixOf(const QString& nameFilter);

// Sizes as a file dialog's list writes them, the widest of each unit, that its
// "Size" column must show whole.
QStringList FileSizeSamples();

enum class FileDialogKind { Open, Save, SaveCallerAsks, Folder };
// A file or folder dialog of Qt's own kind (the same on every desktop), matching
// names without regard to case, opened wide enough for the columns of its file
// list (within the screen). The open kind accepts a name that does not exist
// yet (callers check what they were given); the save kinds give a typed name
// without an extension the one of the chosen filter ("ca" becomes "ca.xlsx"),
// and Save asks before an existing file is replaced, SaveCallerAsks does not
// (its caller asks in its own words).
std::unique_ptr<QFileDialog> BuildFileDialog(FileDialogKind kind, const QString& title,
                                             const QString& startFolder, const QString& filter,
                                             const QString& fileName, QWidget* parent = nullptr);

// Seconds since midnight of a time of day, with milliseconds as fractions.
double SecondsSinceMidnight(const QTime& time);

class QtInteraction : public Interaction {
 public:
  QtInteraction() = default;
  ~QtInteraction() override;

  Answer MsgBox(const QString& text, Buttons buttons, Icon icon, const QString& title,
                Answer defaultButton) override;
  QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
  QString OpenFileDialog(const QString& title, const QString& startFolder, const QString& filter,
                         const QString& fileName) override;
  QString SaveFileDialog(const QString& title, const QString& startFolder, const QString& filter,
                         const QString& fileName) override;
  QString SaveFileDialogCallerAsks(const QString& title, const QString& startFolder, const QString& filter,
                                   const QString& fileName) override;
  QString ChooseFolder(const QString& title, const QString& startFolder) override;
  int ShowModal(QWidget* window) override;
  [[noreturn]] void EndProgram(int code) override;
  void SetMousePointer(Pointer pointer) override;
  Pointer MousePointer() const override { return pointer_; }
  void Beep() override;
  void DoEvents() override;
  void WaitForEvents(int ms) override;
  void KeepPainting(bool modalInput) override;
  double Timer() override;
  QDate Today() override;
  QDateTime Now() override;

 private:
  QString RunFileDialog(FileDialogKind kind, const QString& title, const QString& startFolder,
                        const QString& filter, const QString& fileName);

  Pointer pointer_ = Pointer::Default;
  QElapsedTimer sincePainted_;  // since KeepPainting last let events run
};

}  // namespace ui
