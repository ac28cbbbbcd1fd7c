#pragma once
// A walk that only reads holds one engine transaction level over it: one read
// lock and one state of the files for the whole walk, instead of a lock taken
// and released for every seek and batch of rows. Nothing is written inside it.
//
// The hold ends at the depth it began at, whatever its commit does: a commit
// that fails (a level the engine undid after a failed read, a file that cannot
// be committed) is rolled back, so the engine is never left a level deep with
// every later write refused. When the level cannot be begun the walk reads as
// any cursor does.
#include <chrono>
#include <optional>

#include "platform/dao/dao.h"

namespace dao {

class ReadHold {
 public:
  // How long a level is held before Renew lets it go and takes a new one.
  static constexpr std::chrono::milliseconds kRenewInterval{500};

  ReadHold();
  ~ReadHold();
  ReadHold(const ReadHold&) = delete;
  ReadHold& operator=(const ReadHold&) = delete;

  // Called at each step of a long walk: once the level has been held for
  // kRenewInterval, it is let go and a new one taken, so that another PC's
  // commit never waits long; a hold that could not be begun is tried again
  // at most as often.
  void Renew();
  // Lets the level go and takes a new one now.
  void Restart();
  // Ends the hold now (harmless when it is not held): commits its level, or
  // rolls it back when the commit fails, and returns that failure. The engine
  // is left at the depth the hold began at either way; a level that the walk
  // itself closed is not looked for below it.
  std::optional<Error> End();

  // Whether a level is held now.
  bool held() const { return held_; }
  // The depth the hold began at (that of the levels outside it).
  int depth() const { return depth_; }

 private:
  void Begin();

  int depth_ = 0;
  bool held_ = false;
  std::chrono::steady_clock::time_point since_;
};

}  // namespace dao
