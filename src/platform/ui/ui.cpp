// The seam's free functions, forwarding to the installed interaction, and the
// small rules about buttons that every interaction shares.
#include "platform/ui/ui.h"

#include <QMetaObject>
#include <QWidget>

#include <cstdlib>

#include "platform/ui/qt_interaction.h"

namespace ui {

namespace {

// The installed interaction. Used from the user-interface thread only.
std::unique_ptr<Interaction>& Installed() {
  // Built at the first call, so code that runs before main can use it as well. It stays null until
  // SetInteraction or CurrentInteraction fills it.
  static std::unique_ptr<Interaction> installed;
  return installed;
}

}  // namespace

Interaction::~Interaction() = default;

void Interaction::KeepPainting(bool) {}

// An interaction that does not override this returns after one DoEvents, whatever limit it was
// given.
void Interaction::WaitForEvents(int) { DoEvents(); }

Answer FirstButton(Buttons buttons) {
  switch (buttons) {
    case Buttons::OK:
    case Buttons::OKCancel:
      return Answer::OK;
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
      return Answer::Yes;
  }
  // Reached only by a value outside the enumeration, as are the last returns of the other switches
  // here.
  return Answer::OK;
}

bool HasButton(Buttons buttons, Answer answer) {
  switch (buttons) {
    case Buttons::OK:
      return answer == Answer::OK;
    case Buttons::OKCancel:
      return answer == Answer::OK || answer == Answer::Cancel;
    case Buttons::YesNo:
      return answer == Answer::Yes || answer == Answer::No;
    case Buttons::YesNoCancel:
      return answer == Answer::Yes || answer == Answer::No || answer == Answer::Cancel;
  }
  return false;
}

// A wanted button that the box lacks counts as none: YesNo with Cancel wanted gives Yes, the first
// button, while YesNo with No wanted keeps No.
Answer EffectiveDefault(Buttons buttons, std::optional<Answer> wanted) {
  if (wanted && HasButton(buttons, *wanted)) return *wanted;
  return FirstButton(buttons);
}

// Cancel is tested before No because YesNoCancel has both: it gives Cancel, YesNo gives No, and a
// box with OK alone gives OK.
Answer EscapeAnswer(Buttons buttons) {
  if (HasButton(buttons, Answer::Cancel)) return Answer::Cancel;
  if (HasButton(buttons, Answer::No)) return Answer::No;
  return Answer::OK;
}

QString ToString(Icon icon) {
  switch (icon) {
    case Icon::None:
      return "None";
    case Icon::Critical:
      return "Critical";
    case Icon::Exclamation:
      return "Exclamation";
    case Icon::Information:
      return "Information";
    case Icon::Question:
      return "Question";
  }
  return "?";
}

QString ToString(Buttons buttons) {
  switch (buttons) {
    case Buttons::OK:
      return "OK";
    case Buttons::OKCancel:
      return "OKCancel";
    case Buttons::YesNo:
      return "YesNo";
    case Buttons::YesNoCancel:
      return "YesNoCancel";
  }
  return "?";
}

QString ToString(Answer answer) {
  switch (answer) {
    case Answer::OK:
      return "OK";
    case Answer::Cancel:
      return "Cancel";
    case Answer::Yes:
      return "Yes";
    case Answer::No:
      return "No";
  }
  return "?";
}

QString ToString(Pointer pointer) {
  switch (pointer) {
    case Pointer::Default:
      return "Default";
    case Pointer::Hourglass:
      return "Hourglass";
  }
  return "?";
}

// The object name wins; without one the class name serves, cut after its last "::". For
// "ui::forms::Order" that is found at 9, and the text from 11 on is "Order". A subclass without
// Q_OBJECT reports its nearest base that has it.
QString WindowName(const QWidget& window) {
  if (!window.objectName().isEmpty()) return window.objectName();
  QString name = QString::fromLatin1(window.metaObject()->className());
  const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
  if (colons >= 0) name = name.mid(colons + 2);
  return name;
}

// Ownership goes both ways: the caller receives the interaction installed until now, null if there
// was none, and can pass it back later to restore it. Installing null makes the next
// CurrentInteraction build a QtInteraction.
std::unique_ptr<Interaction> SetInteraction(std::unique_ptr<Interaction> interaction) {
  // Moved out first, since the assignment below would otherwise destroy the old interaction.
  std::unique_ptr<Interaction> previous = std::move(Installed());
  Installed() = std::move(interaction);
  return previous;
}

// The reference points into what Installed() owns. After a SetInteraction the object lives only as
// long as that call's caller keeps it, so fetch it anew for each use, as the functions below do.
Interaction& CurrentInteraction() {
  if (!Installed()) Installed() = std::make_unique<QtInteraction>();
  return *Installed();
}

Answer MsgBox(const QString& text, Buttons buttons, Icon icon, const QString& title,
              std::optional<Answer> defaultButton) {
  // The default is settled before the call, so an interaction receives a button that the box
  // really has.
  return CurrentInteraction().MsgBox(text, buttons, icon, title,
                                     EffectiveDefault(buttons, defaultButton));
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
  return CurrentInteraction().InputBox(prompt, title, defaultText);
}

QString OpenFileDialog(const QString& title, const QString& startFolder, const QString& filter,
                       const QString& fileName) {
  return CurrentInteraction().OpenFileDialog(title, startFolder, filter, fileName);
}

QString SaveFileDialog(const QString& title, const QString& startFolder, const QString& filter,
                       const QString& fileName, Overwrite overwrite) {
  // The choice between the two dialogs is made here, so an interaction has no Overwrite value to
  // interpret.
  if (overwrite == Overwrite::CallerAsks)
    return CurrentInteraction().SaveFileDialogCallerAsks(title, startFolder, filter, fileName);
  return CurrentInteraction().SaveFileDialog(title, startFolder, filter, fileName);
}

QString ChooseFolder(const QString& title, const QString& startFolder) {
  return CurrentInteraction().ChooseFolder(title, startFolder);
}

int ShowModal(QWidget* window) { return CurrentInteraction().ShowModal(window); }

void EndProgram(int code) {
  // An interaction may also leave this call by an exception, which passes over the abort; only a
  // plain return would reach it.
  CurrentInteraction().EndProgram(code);
  std::abort();  // an interaction's EndProgram never returns
}

// QtInteraction does not count calls: a repeated Hourglass changes nothing, and a single Default
// ends it.
void SetMousePointer(Pointer pointer) { CurrentInteraction().SetMousePointer(pointer); }
Pointer MousePointer() { return CurrentInteraction().MousePointer(); }
void Beep() { CurrentInteraction().Beep(); }
void DoEvents() { CurrentInteraction().DoEvents(); }
void WaitForEvents(int ms) { CurrentInteraction().WaitForEvents(ms); }
// With false, QtInteraction leaves the user's input queued while it paints; the variant below
// passes true and lets it through.
void KeepPainting() { CurrentInteraction().KeepPainting(false); }
void KeepPaintingWithModalInput() { CurrentInteraction().KeepPainting(true); }

// QtInteraction counts from midnight, so a difference taken across it is negative: from 86399 to 1
// gives -86398.
double Timer() { return CurrentInteraction().Timer(); }
QDate Today() { return CurrentInteraction().Today(); }
QDateTime Now() { return CurrentInteraction().Now(); }

}  // namespace ui
