#pragma once
// Keeping the main window from taking clicks while the building database is
// closed for an operation.

namespace program {

// While a MainWindowDisabled lives, the main window's pages and its menu bar
// are disabled, so no click, key or menu command can start a second operation
// while the building database is closed: from the close for an update of all
// databases, an upgrade, the customer data update or a backup to the reopen.
// The window takes input again when the guard ends, however the operation
// ends (an exception or the program's end included). Guards nest: the window
// stays disabled until the outermost one ends. Windows that the operation
// shows meanwhile (progress, questions, the database chooser) stay usable.
class MainWindowDisabled {
 public:
  MainWindowDisabled();
  ~MainWindowDisabled();
  MainWindowDisabled(const MainWindowDisabled&) = delete;
  MainWindowDisabled& operator=(const MainWindowDisabled&) = delete;
};

}  // namespace program
