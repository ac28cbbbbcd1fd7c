#pragma once
// The check that the two sides of a comparison did the same work. A ratio of
// two different pieces of work means nothing, so a difference ends the whole
// run at once, with the reason and no ratio, and the program's exit status
// says it failed.
#include <string>

namespace bench {

// Prints "outcome differs: <why>" and ends the program with status 2.
[[noreturn]] void StopRun(const std::string& why);

// Stops the run when `same` is false.
inline void CheckSameOutcome(bool same, const std::string& why) {
  if (!same) StopRun(why);
}

}  // namespace bench
