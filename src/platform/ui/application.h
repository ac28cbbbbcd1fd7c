#pragma once
// The program's application object: the boundary at which a failure that no
// handler caught ends the program, after its message.
//
// Failures travel as exceptions. One that a handler lets out would otherwise
// pass through Qt's event loop, which cannot be left so: inside a modal
// window the window is left in pieces and the program crashes, outside one
// the exception ends it without a word. The application catches it where
// each event is delivered, shows the message and ends the program there.
#include <QApplication>

#include <exception>
#include <functional>

namespace ui {

// Shows the message of `failure`, a failure that no handler caught, and ends
// the program through EndProgram: a dao::Error with the engine's number and
// text, any other standard exception with its own text. The end of the
// program (ProgramEnded) and an exception of no standard type go through
// unchanged, without a message.
[[noreturn]] void EndAfterUncaughtFailure(std::exception_ptr failure);

class Application : public QApplication {
 public:
  Application(int& argc, char** argv);

  // Delivers `event`; a standard exception that its handlers let out ends the
  // program through EndAfterUncaughtFailure, before it reaches Qt's event
  // loop.
  bool notify(QObject* receiver, QEvent* event) override;

  // Runs `start` (the start-up, before the event loop runs) inside the same
  // boundary: a standard exception that it lets out ends the program through
  // EndAfterUncaughtFailure, after its message.
  void RunStart(const std::function<void()>& start);
};

}  // namespace ui
