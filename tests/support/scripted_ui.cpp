// The scripted interaction double: answers from a queue, records every call and
// keeps a fake clock.
#include "scripted_ui.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTime>
#include <QWidget>

#include <cmath>
#include <string>

namespace testsupport {

namespace {

constexpr double kSecondsPerDay = 86400.0;

std::string Std(const QString& text) { return text.toStdString(); }

// The quotes make an empty text, or blanks at either end, visible in a failure message.
QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

}  // namespace

QString ToString(UiCallKind kind) {
  switch (kind) {
    case UiCallKind::MsgBox:
      return "MsgBox";
    case UiCallKind::InputBox:
      return "InputBox";
    case UiCallKind::OpenFile:
      return "OpenFile";
    case UiCallKind::SaveFile:
      return "SaveFile";
    case UiCallKind::ChooseFolder:
      return "ChooseFolder";
    case UiCallKind::Modal:
      return "Modal";
    case UiCallKind::EndProgram:
      return "EndProgram";
  }
  return "?";
}

// Lists what was asked and leaves out what came back, because the failure messages that use it are
// built before the call has its answer.
QString UiCall::Describe() const {
  QString d = ToString(kind);
  switch (kind) {
    case UiCallKind::MsgBox:
      d += " title=" + Quoted(title) + " text=" + Quoted(text) + " icon=" + ui::ToString(icon) +
           " buttons=" + ui::ToString(buttons) + " default=" + ui::ToString(defaultButton);
      break;
    case UiCallKind::InputBox:
      d += " title=" + Quoted(title) + " prompt=" + Quoted(text) + " default=" + Quoted(defaultText);
      break;
    case UiCallKind::OpenFile:
    case UiCallKind::SaveFile:
      d += " title=" + Quoted(title) + " folder=" + Quoted(folder) + " filter=" + Quoted(filter) +
           " fileName=" + Quoted(fileName);
      break;
    case UiCallKind::ChooseFolder:
      d += " title=" + Quoted(title) + " folder=" + Quoted(folder);
      break;
    case UiCallKind::Modal:
      d += " window=" + Quoted(window) + " title=" + Quoted(title);
      break;
    case UiCallKind::EndProgram:
      d += " code=" + QString::number(code);
      break;
  }
  return d;
}

// The time of day is kept as seconds since midnight, here 37800, apart from the date, so Timer can
// return it as it stands.
ScriptedInteraction::ScriptedInteraction()
    : date_(2024, 3, 15), seconds_(10 * 3600 + 30 * 60) {}

ScriptedInteraction::~ScriptedInteraction() = default;

void ScriptedInteraction::ExpectMsgBox(ui::Answer answer, std::optional<QString> title) {
  queue_.push_back({UiCallKind::MsgBox, answer, {}, std::move(title)});
}

// The OK in the entry is a filler: MsgBox tests `escape` first and then works out the answer from
// the buttons it was called with.
void ScriptedInteraction::ExpectAnyMsgBox() {
  Expectation e{UiCallKind::MsgBox, ui::Answer::OK, {}, {}};
  e.escape = true;
  queue_.push_back(e);
}

void ScriptedInteraction::ExpectInputBox(const QString& answer, std::optional<QString> title) {
  queue_.push_back({UiCallKind::InputBox, ui::Answer::OK, answer, std::move(title)});
}

void ScriptedInteraction::ExpectOpenFile(const QString& path, std::optional<QString> title) {
  queue_.push_back({UiCallKind::OpenFile, ui::Answer::OK, path, std::move(title)});
}

void ScriptedInteraction::ExpectSaveFile(const QString& path, std::optional<QString> title) {
  queue_.push_back({UiCallKind::SaveFile, ui::Answer::OK, path, std::move(title)});
}

void ScriptedInteraction::ExpectChooseFolder(const QString& folder, std::optional<QString> title) {
  queue_.push_back({UiCallKind::ChooseFolder, ui::Answer::OK, folder, std::move(title)});
}

// Reports without stopping the test, so the fixture's TearDown goes on to its resets. The queue
// itself is left as it is.
void ScriptedInteraction::ExpectQueueUsedUp() const {
  if (queue_.empty()) return;
  QString left;
  for (const Expectation& e : queue_) {
    left += "\n  " + ToString(e.kind);
    if (e.title) left += " title=" + Quoted(*e.title);
    if (e.kind == UiCallKind::MsgBox) {
      left += " answer=" + ui::ToString(e.answer);
    } else {
      left += " answer=" + Quoted(e.text);
    }
  }
  ADD_FAILURE() << queue_.size() << " expected interaction(s) did not happen:" << Std(left);
}

// Matches the call against the front of the queue only. A call of another kind leaves the entry in
// place: with an input box queued, an unexpected message box fails the test, but the input box
// that follows still gets its answer. A wrong title uses the entry up. `call` is changed in place,
// so the caller records it with `expected` already false.
std::optional<ScriptedInteraction::Expectation> ScriptedInteraction::Take(UiCall& call) {
  if (queue_.empty()) {
    call.expected = false;
    ADD_FAILURE() << "Unexpected call (nothing more was expected): " << Std(call.Describe());
    return std::nullopt;
  }
  const Expectation& next = queue_.front();
  if (next.kind != call.kind) {
    call.expected = false;
    ADD_FAILURE() << "Unexpected call: " << Std(call.Describe()) << "\n  the next expected call is "
                  << Std(ToString(next.kind))
                  << (next.title ? Std(" title=" + Quoted(*next.title)) : std::string());
    return std::nullopt;
  }
  // Copied before the pop, which destroys the element that `next` refers to.
  Expectation taken = next;
  queue_.pop_front();
  if (taken.title && *taken.title != call.title) {
    call.expected = false;
    ADD_FAILURE() << "Unexpected title: " << Std(call.Describe()) << "\n  the expected title is "
                  << Std(Quoted(*taken.title));
    return std::nullopt;
  }
  return taken;
}

// The call is recorded last, once its answer is known. Code under test gets an answer even after a
// failure, so it runs on instead of hanging.
ui::Answer ScriptedInteraction::MsgBox(const QString& text, ui::Buttons buttons, ui::Icon icon,
                                       const QString& title, ui::Answer defaultButton) {
  UiCall call;
  call.kind = UiCallKind::MsgBox;
  call.title = title;
  call.text = text;
  call.icon = icon;
  call.buttons = buttons;
  call.defaultButton = defaultButton;
  const std::optional<Expectation> e = Take(call);
  if (e && e->escape) {
    call.answer = ui::EscapeAnswer(buttons);
  } else if (e && ui::HasButton(buttons, e->answer)) {
    call.answer = e->answer;
  } else {
    // Without an entry Take has already reported the failure; this second report is for an entry
    // that fits but names a button the box does not have, such as Yes on an OK box.
    if (e) {
      call.expected = false;
      ADD_FAILURE() << "The scripted answer " << Std(ui::ToString(e->answer))
                    << " is not a button of " << Std(call.Describe());
    }
    call.answer = ui::EscapeAnswer(buttons);
  }
  calls_.push_back(call);
  return call.answer;
}

// The common end of the input box and the three dialogs. A refused call gets a null QString, which
// compares equal to "".
QString ScriptedInteraction::AnswerText(UiCall& call) {
  const std::optional<Expectation> e = Take(call);
  call.answerText = e ? e->text : QString();
  calls_.push_back(call);
  return call.answerText;
}

QString ScriptedInteraction::InputBox(const QString& prompt, const QString& title,
                                      const QString& defaultText) {
  UiCall call;
  call.kind = UiCallKind::InputBox;
  call.title = title;
  call.text = prompt;
  call.defaultText = defaultText;
  return AnswerText(call);
}

QString ScriptedInteraction::OpenFileDialog(const QString& title, const QString& startFolder,
                                            const QString& filter, const QString& fileName) {
  UiCall call;
  call.kind = UiCallKind::OpenFile;
  call.title = title;
  call.folder = startFolder;
  call.filter = filter;
  call.fileName = fileName;
  return AnswerText(call);
}

QString ScriptedInteraction::SaveFileDialog(const QString& title, const QString& startFolder,
                                            const QString& filter, const QString& fileName) {
  UiCall call;
  call.kind = UiCallKind::SaveFile;
  call.title = title;
  call.folder = startFolder;
  call.filter = filter;
  call.fileName = fileName;
  return AnswerText(call);
}

QString ScriptedInteraction::ChooseFolder(const QString& title, const QString& startFolder) {
  UiCall call;
  call.kind = UiCallKind::ChooseFolder;
  call.title = title;
  call.folder = startFolder;
  return AnswerText(call);
}

// Unlike a queue entry, a handler is not used up: it serves each showing of that name until it is
// replaced or removed.
void ScriptedInteraction::OnModal(const QString& windowName, ModalHandler handler) {
  modal_[windowName] = std::move(handler);
}

void ScriptedInteraction::RemoveModalHandler(const QString& windowName) { modal_.erase(windowName); }

int ScriptedInteraction::ModalCount(const QString& windowName) const {
  const auto it = modalCount_.find(windowName);
  return it == modalCount_.end() ? 0 : it->second;
}

// Counts the window before looking for its handler, so ModalCount includes windows that had none.
// The handler is copied out of the map because it may replace or remove its own registration while
// it runs.
int ScriptedInteraction::ShowModal(QWidget* window) {
  UiCall call;
  call.kind = UiCallKind::Modal;
  if (window == nullptr) {
    call.expected = false;
    calls_.push_back(call);
    ADD_FAILURE() << "A modal window was requested without a window";
    return 0;
  }
  call.window = ui::WindowName(*window);
  call.title = window->windowTitle();
  ++modalCount_[call.window];
  const auto it = modal_.find(call.window);
  if (it == modal_.end()) {
    call.expected = false;
    calls_.push_back(call);
    ADD_FAILURE() << "Unexpected modal window (no handler registered): " << Std(call.Describe());
    return 0;
  }
  // The handler may show boxes and other windows of its own; those are recorded
  // after this one, and the record may grow meanwhile.
  const ModalHandler handler = it->second;
  // An index, not a reference: calls recorded inside the handler can make the vector move its
  // elements. It stays right as long as the record only grows.
  const size_t index = calls_.size();
  calls_.push_back(call);
  const int result = handler(*window);
  calls_[index].result = result;
  return result;
}

// Records the call before throwing, since nothing after the throw runs. The first code is kept:
// ending with 2 and then with 0 leaves EndedWith at 2.
void ScriptedInteraction::EndProgram(int code) {
  UiCall call;
  call.kind = UiCallKind::EndProgram;
  call.code = code;
  calls_.push_back(call);
  if (!endedWith_) endedWith_ = code;
  throw ui::ProgramEnded(code);
}

std::vector<UiCall> ScriptedInteraction::Calls(UiCallKind kind) const {
  std::vector<UiCall> result;
  for (const UiCall& c : calls_) {
    if (c.kind == kind) result.push_back(c);
  }
  return result;
}

UiCall ScriptedInteraction::Last() const {
  if (calls_.empty()) {
    ADD_FAILURE() << "No interaction was recorded";
    return {};
  }
  return calls_.back();
}

// Searches from the newest call back. When there is none, the empty call still carries the kind
// asked for, so the test can go on reading its fields.
UiCall ScriptedInteraction::Last(UiCallKind kind) const {
  for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
    if (it->kind == kind) return *it;
  }
  ADD_FAILURE() << "No " << Std(ToString(kind)) << " call was recorded";
  UiCall none;
  none.kind = kind;
  return none;
}

void ScriptedInteraction::SetMousePointer(ui::Pointer pointer) {
  pointer_ = pointer;
  pointerChanges_.push_back(pointer);
}

// The clock moves before the hook runs, so the hook sees the new time. The hook is copied first
// because it may install another one in its own place. Qt events come last and need an application
// object.
void ScriptedInteraction::DoEvents() {
  ++doEvents_;
  if (doEventsStep_ != 0) Advance(doEventsStep_);
  if (doEventsHook_) {
    const std::function<void()> hook = doEventsHook_;
    hook();
  }
  if (processQtEvents_ && QCoreApplication::instance() != nullptr) {
    QCoreApplication::processEvents();
  }
}

void ScriptedInteraction::KeepPainting(bool modalInput) {
  ++keepPainting_;
  if (modalInput) ++keepPaintingWithInput_;
  if (keepPaintingHook_) {
    const std::function<void(bool)> hook = keepPaintingHook_;
    hook(modalInput);
  }
}

void ScriptedInteraction::SetDate(const QDate& date) { date_ = date; }

void ScriptedInteraction::SetTime(const QTime& time) {
  seconds_ = time.msecsSinceStartOfDay() / 1000.0;
}

void ScriptedInteraction::SetDateTime(const QDateTime& dateTime) {
  SetDate(dateTime.date());
  SetTime(dateTime.time());
}

// Goes through Advance from midnight, so a value outside the day also moves the date: 90000 gives
// 01:00 on the next day.
void ScriptedInteraction::SetTimer(double seconds) {
  seconds_ = 0;
  Advance(seconds);
}

// Keeps seconds_ at or above 0 and below 86400 by moving whole days into the date. Rounding down
// makes steps back work too: 37800 less 43200 is -5400, which is day -1 and 81000 seconds, 22:30
// on the day before.
void ScriptedInteraction::Advance(double seconds) {
  seconds_ += seconds;
  const double days = std::floor(seconds_ / kSecondsPerDay);
  if (days != 0) {
    seconds_ -= days * kSecondsPerDay;
    date_ = date_.addDays(static_cast<qint64>(days));
  }
  // Rounding of the subtraction may leave a value a hair below a whole day.
  if (seconds_ >= kSecondsPerDay) {
    // Example: -0.000000000001 counts as day -1, and adding 86400 rounds to exactly 86400. Setting
    // 0 and adding a day brings back the date it started from.
    seconds_ = 0;
    date_ = date_.addDays(1);
  }
}

// Rounds to the nearest millisecond. At 86399.9997 seconds that would be 86400000, which is no
// valid time of day, so it is held at 23:59:59.999 of the same date.
QDateTime ScriptedInteraction::Now() {
  int ms = static_cast<int>(std::floor(seconds_ * 1000.0 + 0.5));
  if (ms >= 86400 * 1000) ms = 86400 * 1000 - 1;
  return QDateTime(date_, QTime::fromMSecsSinceStartOfDay(ms));
}

}  // namespace testsupport
