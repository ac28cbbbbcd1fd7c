#pragma once
// The user-interaction seam: message boxes, input boxes, file and folder dialogs,
// modal windows, program end, the mouse pointer, the beep, the event pump and the
// clock.
//
// The program calls the free functions below. They forward to the installed
// Interaction: in the program that is the Qt implementation (qt_interaction.h),
// in tests a scripted double that answers from a queue and records every call,
// so no test waits for a person, a real clock or the end of the process.
#include <QDate>
#include <QDateTime>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

class QWidget;

namespace ui {

// The icon of a message box. The program's texts also speak of the warning icon
// (the exclamation mark) and the error or stop icon (the critical one).
enum class Icon {
  None,
  Critical,
  Exclamation,
  Information,
  Question,
  Warning = Exclamation,
  Stop = Critical,
};

// The buttons of a message box, in the order they are shown.
enum class Buttons { OK, OKCancel, YesNo, YesNoCancel };

// The button that closed a message box.
enum class Answer { OK, Cancel, Yes, No };

enum class Pointer { Default, Hourglass };

// The first button of a set (the default button when none is named).
Answer FirstButton(Buttons buttons);
// Whether `answer` is one of the buttons of `buttons`.
bool HasButton(Buttons buttons, Answer answer);
// The default button that a message box gets: `wanted` when it is one of its
// buttons, else the first button.
Answer EffectiveDefault(Buttons buttons, std::optional<Answer> wanted);
// The answer a box gives when it is closed without pressing a button (the Escape
// key or the window's close button): Cancel when the box has it, No for a Yes/No
// box, OK for an OK box.
Answer EscapeAnswer(Buttons buttons);

// Names for messages and test output: "OK", "YesNo", "Exclamation", "Hourglass"...
QString ToString(Icon icon);
QString ToString(Buttons buttons);
QString ToString(Answer answer);
QString ToString(Pointer pointer);

// Thrown by EndProgram when the installed interaction does not end the process
// (in tests). It carries the exit code.
class ProgramEnded : public std::exception {
 public:
  explicit ProgramEnded(int code) : code_(code) {}
  int code() const { return code_; }
  const char* what() const noexcept override { return "the program ended"; }

 private:
  int code_;
};

// The name by which a modal window is known to the seam: its objectName, or when
// that is empty its class name without namespace. Windows set their objectName
// to their class name ("Load_Database").
QString WindowName(const QWidget& window);

// Everything the program asks of the user or the platform. One instance is
// installed at a time (SetInteraction); the free functions forward to it.
class Interaction {
 public:
  virtual ~Interaction();

  // A message box; `defaultButton` is already one of `buttons`.
  virtual Answer MsgBox(const QString& text, Buttons buttons, Icon icon, const QString& title,
                        Answer defaultButton) = 0;
  // An input box with OK and Cancel; Cancel gives "".
  virtual QString InputBox(const QString& prompt, const QString& title,
                           const QString& defaultText) = 0;
  // File dialogs; "" when cancelled. `filter` lists description and pattern pairs
  // joined by "|": "Databases (znt_*.mdb)|znt_*.mdb|All Files (*.*)|*.*"; patterns
  // of one pair are joined by ";" and match without regard to case.
  virtual QString OpenFileDialog(const QString& title, const QString& startFolder,
                                 const QString& filter, const QString& fileName) = 0;
  virtual QString SaveFileDialog(const QString& title, const QString& startFolder,
                                 const QString& filter, const QString& fileName) = 0;
  // A save dialog that does not ask before a file is replaced, for a caller
  // that asks in its own words; by default the same as SaveFileDialog.
  virtual QString SaveFileDialogCallerAsks(const QString& title, const QString& startFolder,
                                           const QString& filter, const QString& fileName) {
    return SaveFileDialog(title, startFolder, filter, fileName);
  }
  // A folder chooser; "" when cancelled, else the folder ending with "/".
  virtual QString ChooseFolder(const QString& title, const QString& startFolder) = 0;
  // Shows `window` modally and returns when it is closed or hidden: a QDialog's
  // result, 0 for other windows.
  virtual int ShowModal(QWidget* window) = 0;
  // Ends the program at once with `code`; no shutdown steps run.
  [[noreturn]] virtual void EndProgram(int code) = 0;

  virtual void SetMousePointer(Pointer pointer) = 0;
  virtual Pointer MousePointer() const = 0;
  virtual void Beep() = 0;
  // Lets pending window events run.
  virtual void DoEvents() = 0;
  // Lets pending window events run, and when there are none waits for the
  // next, at most `ms` milliseconds: for a wait that lets the windows work
  // without keeping the processor busy. Runs DoEvents unless overridden.
  virtual void WaitForEvents(int ms);
  // Called often by long work (every row or step): lets the windows repaint
  // while user input waits until the work is done. With `modalInput` the
  // input of the work's own modal window (a progress window with Cancel) is
  // taken too; other windows take none while a modal window is shown. Does
  // nothing unless overridden.
  virtual void KeepPainting(bool modalInput);

  // Time of day in seconds since midnight, with fractions.
  virtual double Timer() = 0;
  virtual QDate Today() = 0;
  virtual QDateTime Now() = 0;
};

// Installs `interaction` and returns the one installed before (null when the
// default Qt implementation was in use and had not been made yet). Installing
// null goes back to the Qt implementation.
std::unique_ptr<Interaction> SetInteraction(std::unique_ptr<Interaction> interaction);
// The installed interaction; the Qt implementation when none was installed.
Interaction& CurrentInteraction();

// Shows a message box and returns the button pressed. Without `defaultButton`
// the first button is the default.
Answer MsgBox(const QString& text, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
              const QString& title = {}, std::optional<Answer> defaultButton = std::nullopt);
// Asks for a text; Cancel gives "".
QString InputBox(const QString& prompt, const QString& title = {},
                 const QString& defaultText = {});
QString OpenFileDialog(const QString& title, const QString& startFolder, const QString& filter,
                       const QString& fileName = {});
// Who asks before a save replaces an existing file: the dialog, or the caller
// in its own words once the dialog has closed.
enum class Overwrite { DialogAsks, CallerAsks };
QString SaveFileDialog(const QString& title, const QString& startFolder, const QString& filter,
                       const QString& fileName = {}, Overwrite overwrite = Overwrite::DialogAsks);
QString ChooseFolder(const QString& title, const QString& startFolder);
int ShowModal(QWidget* window);
[[noreturn]] void EndProgram(int code = 0);

void SetMousePointer(Pointer pointer);
Pointer MousePointer();
void Beep();
void DoEvents();
// A wait of at most `ms` milliseconds that lets window events run as they
// come and uses no processor time meanwhile.
void WaitForEvents(int ms);
// Long work calls this every row or step; the program's interaction lets the
// windows repaint at least five times a second, without user input
// (QEventLoop::ExcludeUserInputEvents), so the busy window never looks frozen.
void KeepPainting();
// The same for work that shows a modal progress window with Cancel: that
// window takes its input (Cancel) too.
void KeepPaintingWithModalInput();

double Timer();
QDate Today();
QDateTime Now();

}  // namespace ui
