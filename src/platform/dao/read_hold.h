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
//
// Either failure is the walk's to tell: End() returns the first one the hold
// met, a level that could not be begun (at the start or at a renewal) or a
// commit that failed, and a walk whose hold failed reports it as a failed
// read rather than passing it over. The destructor ends a hold that is still
// held without a word, for a walk that ends by an exception and reports that.
//
// A level held while the event loop runs would take in any write a handler
// makes meanwhile, and undo it with a failed commit: code that lets events run
// inside a hold keeps the window from taking input for that time.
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
  // at most as often. A failure on the way is kept for End().
  void Renew();
  // Lets the level go and takes a new one now.
  void Restart();
  // Ends the hold now (harmless when it is not held): commits its level, or
  // rolls it back when the commit fails. Returns the first failure the hold
  // met since it began or since the last End: a begin, or a commit (that of
  // this End included). The engine is left at the depth the hold began at
  // either way; a level that the walk itself closed is not looked for below
  // it.
  [[nodiscard]] std::optional<Error> End();

  // Whether a level is held now.
  bool held() const { return held_; }
  // The depth the hold began at (that of the levels outside it).
  int depth() const { return depth_; }

 private:
  void Begin();
  // Commits the level held, or rolls it back when that fails; the failure.
  std::optional<Error> Let();
  void Note(std::optional<Error> failure);

  int depth_ = 0;
  bool held_ = false;
  std::chrono::steady_clock::time_point since_;
  std::optional<Error> failure_;
};

}  // namespace dao
