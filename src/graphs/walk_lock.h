#pragma once
// A walk over the building reads its rows inside one engine transaction: one
// read lock and one state of the file, instead of a lock taken and released for
// every seek and batch of rows. Nothing is written inside it. The lock is let
// go and taken again about twice a second (Renew at each step of the walk), so
// that another PC's commit never waits long. When the transaction cannot be
// begun the walk reads as any cursor does, and Renew tries again at most twice
// a second.
#include <chrono>

#include "platform/dao/dao.h"

namespace graphs {

class WalkLock {
 public:
  WalkLock() { Begin(); }
  ~WalkLock() { End(); }
  WalkLock(const WalkLock&) = delete;
  WalkLock& operator=(const WalkLock&) = delete;
  void Renew() {
    if (Clock::now() - since_ < std::chrono::milliseconds(500)) return;
    End();
    Begin();
  }

 private:
  using Clock = std::chrono::steady_clock;
  void Begin() {
    since_ = Clock::now();
    try {
      dao::BeginTrans();
      began_ = true;
    } catch (const dao::Error&) {
      began_ = false;
    }
  }
  void End() {
    if (!began_) return;
    began_ = false;
    try {
      dao::CommitTrans();
    } catch (const dao::Error&) {
    }
  }
  bool began_ = false;
  Clock::time_point since_;
};

}  // namespace graphs
