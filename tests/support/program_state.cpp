// Puts the program's shared state back to its start values before and after
// every test. Each module that keeps shared state has one reset function; call
// it here, in the order the modules are built on each other (lower layers last,
// so a module's reset may still use them).

namespace testsupport {

void ResetModuleStates() {
  // No module keeps shared state yet.
}

}  // namespace testsupport
