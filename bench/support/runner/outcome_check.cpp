#include "support/runner/outcome_check.h"

#include <cstdio>
#include <cstdlib>

namespace bench {

void StopRun(const std::string& why) {
  std::fflush(stdout);
  std::fprintf(stderr, "outcome differs: %s\nthe run stops here: no ratio\n", why.c_str());
  std::fflush(stderr);
  // Ended at once: no benchmark goes on, and nothing of the half-done work
  // (open cursors, a building being written) is taken down in some order that
  // was never meant for it.
  std::_Exit(2);
}

}  // namespace bench
