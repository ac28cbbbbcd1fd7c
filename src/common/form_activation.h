#pragma once
// Which activations of a window run its activation handler. A message, input
// or file box is not one of the program's windows: a window made active
// again when such a box closes has not been activated in the program's sense,
// and its handler must not run (it would move the focus that the code put in
// a box after the message, typically the box that a save refused). A window
// made active again after another window of the program (a lookup box, a
// preview) runs its handler as usual.
class QEvent;

namespace common {

class FormActivation {
 public:
  // Feed every event of the window. True for a WindowActivate that is an
  // activation of the window; false for every other event, and for the
  // activation that follows a message, input or file box that took the
  // activation away from the window.
  bool IsActivation(const QEvent& event);

 private:
  bool afterBox_ = false;
};

}  // namespace common
