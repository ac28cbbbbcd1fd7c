#pragma once
// A scripted stand-in for the user and the platform, installed for every test.
//
// Message boxes, input boxes and file and folder dialogs are answered from a queue
// of expected calls, in order. Every call is recorded with all its words, so a
// test can assert the exact title, text, icon, buttons and default. A call that
// the queue does not expect (the queue is empty, or its next entry is of another
// kind or names another title) fails the running test and gets a safe answer:
// Cancel, else No, else OK for a message box; "" for the others.
//
// Modal windows are handled by a function registered for the window's name
// (ui::WindowName); it sets controls, presses buttons and returns the result. A
// modal window without a handler fails the test and returns 0 without being
// shown.
//
// EndProgram throws ui::ProgramEnded. The clock is a fake that the test sets and
// that DoEvents may advance, so a "wait until the clock passes" loop ends without
// sleeping.
#include "platform/ui/ui.h"

#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace testsupport {

enum class UiCallKind { MsgBox, InputBox, OpenFile, SaveFile, ChooseFolder, Modal, EndProgram };

QString ToString(UiCallKind kind);

// One recorded call. Fields that do not belong to the kind stay empty.
struct UiCall {
  UiCallKind kind = UiCallKind::MsgBox;
  QString title;     // box or dialog title; a modal window's window title
  QString text;      // message text; the prompt of an input box
  ui::Icon icon = ui::Icon::None;
  ui::Buttons buttons = ui::Buttons::OK;
  ui::Answer defaultButton = ui::Answer::OK;
  QString defaultText;  // input box
  QString folder;       // start folder of a file or folder dialog
  QString filter;       // file dialogs
  QString fileName;     // file dialogs: the proposed name
  QString window;       // modal windows: ui::WindowName
  int code = 0;         // EndProgram: the exit code

  // What the call got back.
  ui::Answer answer = ui::Answer::OK;  // message boxes
  QString answerText;                  // input boxes and dialogs
  int result = 0;                      // modal windows
  bool expected = true;                // false when the queue did not expect it

  // All of the call's words on one line, for failure messages.
  QString Describe() const;
};

class ScriptedInteraction : public ui::Interaction {
 public:
  using ModalHandler = std::function<int(QWidget& window)>;

  ScriptedInteraction();
  ~ScriptedInteraction() override;

  // ---- The queue. `title`, when given, must equal the call's title exactly.
  void ExpectMsgBox(ui::Answer answer = ui::Answer::OK, std::optional<QString> title = {});
  // A message box of any title and buttons, answered as closing it would
  // (its escape answer): for a step whose outcome the test reads afterwards.
  void ExpectAnyMsgBox();
  void ExpectInputBox(const QString& answer, std::optional<QString> title = {});
  void ExpectOpenFile(const QString& path, std::optional<QString> title = {});
  void ExpectSaveFile(const QString& path, std::optional<QString> title = {});
  void ExpectChooseFolder(const QString& folder, std::optional<QString> title = {});
  // Drops the expectations not used yet.
  void ClearQueue() { queue_.clear(); }
  // Expectations not used yet.
  int Pending() const { return static_cast<int>(queue_.size()); }
  // Fails the running test when expectations are left, naming them.
  void ExpectQueueUsedUp() const;
  // The test fixture checks the queue at the end of every test unless this is
  // called (for tests that stop half-way on purpose).
  void AllowLeftovers() { allowLeftovers_ = true; }
  bool LeftoversAllowed() const { return allowLeftovers_; }

  // ---- Modal windows.
  void OnModal(const QString& windowName, ModalHandler handler);
  void RemoveModalHandler(const QString& windowName);
  // How often a window of that name was shown modally.
  int ModalCount(const QString& windowName) const;

  // ---- The record.
  const std::vector<UiCall>& Calls() const { return calls_; }
  std::vector<UiCall> Calls(UiCallKind kind) const;
  std::vector<UiCall> MessageBoxes() const { return Calls(UiCallKind::MsgBox); }
  // The last call (of the kind); fails the test and returns an empty call when
  // there is none.
  UiCall Last() const;
  UiCall Last(UiCallKind kind) const;
  void ClearCalls() { calls_.clear(); }

  // ---- Program end: the code of the first EndProgram, if any.
  std::optional<int> EndedWith() const { return endedWith_; }

  // ---- Pointer, beep, event pump.
  const std::vector<ui::Pointer>& PointerChanges() const { return pointerChanges_; }
  int BeepCount() const { return beeps_; }
  int DoEventsCount() const { return doEvents_; }
  // Each DoEvents moves the fake clock on by `seconds` (0: the clock stands).
  void SetDoEventsStep(double seconds) { doEventsStep_ = seconds; }
  // Runs after the clock step at each DoEvents.
  void SetDoEventsHook(std::function<void()> hook) { doEventsHook_ = std::move(hook); }
  // Whether DoEvents also runs the Qt event queue (off by default).
  void SetProcessQtEvents(bool on) { processQtEvents_ = on; }
  // Calls of ui::KeepPainting (long work letting the windows repaint), and of
  // the form with a modal progress window's input among them.
  int KeepPaintingCount() const { return keepPainting_; }
  int KeepPaintingWithInputCount() const { return keepPaintingWithInput_; }
  // Runs at each of those calls, with whether modal input is taken; the Qt
  // event queue is not run.
  void SetKeepPaintingHook(std::function<void(bool modalInput)> hook) { keepPaintingHook_ = std::move(hook); }

  // ---- The fake clock. It starts at 2024-03-15 10:30:00.
  void SetDate(const QDate& date);
  void SetTime(const QTime& time);
  void SetDateTime(const QDateTime& dateTime);
  // Seconds since midnight, with fractions (0 <= seconds < 86400).
  void SetTimer(double seconds);
  // Moves the clock on; passing midnight moves to the next day.
  void Advance(double seconds);

  // ---- ui::Interaction
  ui::Answer MsgBox(const QString& text, ui::Buttons buttons, ui::Icon icon, const QString& title,
                    ui::Answer defaultButton) override;
  QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
  QString OpenFileDialog(const QString& title, const QString& startFolder, const QString& filter,
                         const QString& fileName) override;
  QString SaveFileDialog(const QString& title, const QString& startFolder, const QString& filter,
                         const QString& fileName) override;
  QString ChooseFolder(const QString& title, const QString& startFolder) override;
  int ShowModal(QWidget* window) override;
  [[noreturn]] void EndProgram(int code) override;
  void SetMousePointer(ui::Pointer pointer) override;
  ui::Pointer MousePointer() const override { return pointer_; }
  void Beep() override { ++beeps_; }
  void DoEvents() override;
  void KeepPainting(bool modalInput) override;
  double Timer() override { return seconds_; }
  QDate Today() override { return date_; }
  QDateTime Now() override;

 private:
  struct Expectation {
    UiCallKind kind;
    ui::Answer answer = ui::Answer::OK;
    QString text;
    std::optional<QString> title;
    bool escape = false;  // answer with the box's escape answer
  };
  // Takes the next expectation when it fits `call`, else fails the test.
  std::optional<Expectation> Take(UiCall& call);
  QString AnswerText(UiCall& call);

  std::deque<Expectation> queue_;
  std::vector<UiCall> calls_;
  std::map<QString, ModalHandler> modal_;
  std::map<QString, int> modalCount_;
  std::optional<int> endedWith_;
  bool allowLeftovers_ = false;

  ui::Pointer pointer_ = ui::Pointer::Default;
  std::vector<ui::Pointer> pointerChanges_;
  int beeps_ = 0;
  int doEvents_ = 0;
  double doEventsStep_ = 0;
  std::function<void()> doEventsHook_;
  bool processQtEvents_ = false;
  int keepPainting_ = 0;
  int keepPaintingWithInput_ = 0;
  std::function<void(bool)> keepPaintingHook_;

  QDate date_;
  double seconds_ = 0;
};

}  // namespace testsupport
