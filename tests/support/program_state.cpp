// Puts the program's shared state back to its start values before and after
// every test. Each module that keeps shared state has one reset function; call
// it here, in the order the modules are built on each other (lower layers last,
// so a module's reset may still use them).
#include "mainwindow/main_state.h"
#include "mainwindow/switches.h"

namespace testsupport {

void ResetModuleStates() {
  mainwindow::ResetMainState();
  mainwindow::ResetSwitchState();
}

}  // namespace testsupport
