/*
 * Catches standard exceptions at the two places where the program's own code is entered, event
 * delivery and start-up. Both hand the exception on as a pointer to one function, which rethrows
 * it to word the message by its type, shows it and ends the program.
 */
#include "platform/ui/application.h"

#include <QString>

#include "platform/dao/dao.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui.h"
#include "platform/ui/window_states.h"

namespace ui {

namespace {

// Set while the message of an uncaught failure is shown: a failure inside the
// message box's own events ends the program at once.
bool showingFailure = false;

}  // namespace

void EndAfterUncaughtFailure(std::exception_ptr failure) {
  QString text;
  try {
    std::rethrow_exception(failure);
  } catch (const ProgramEnded&) {
    // Stands ahead of the std::exception clause, so that the program's end is never worded as an
    // error.
    throw;
  } catch (const dao::Error& e) {
    text = QStringLiteral("Error %1: %2").arg(e.number()).arg(runtime::WithoutFullStop(e.text()));
  } catch (const std::exception& e) {
    text = QStringLiteral("Error: ") + runtime::WithoutFullStop(QString::fromLocal8Bit(e.what()));
  }
  if (!showingFailure) {
    struct Showing {
      Showing() { showingFailure = true; }
      // Clears the flag also when MsgBox is left by an exception.
      ~Showing() { showingFailure = false; }
    } const showing;
    SetMousePointer(Pointer::Default);
    MsgBox(text + QStringLiteral(".  The program will end."), Buttons::OK, Icon::Critical,
           QStringLiteral("PROGRAM ERROR"));
  }
  EndProgram(1);
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  installEventFilter(new WindowStateGuard(this));
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    // A modal window's own event loop delivers through here too, so a failure is caught at the
    // innermost delivery.
    return QApplication::notify(receiver, event);
  } catch (const std::exception&) {
    EndAfterUncaughtFailure(std::current_exception());
  }
}

void Application::RunStart(const std::function<void()>& start) {
  try {
    start();
  } catch (const std::exception&) {
    EndAfterUncaughtFailure(std::current_exception());
  }
}

}  // namespace ui
