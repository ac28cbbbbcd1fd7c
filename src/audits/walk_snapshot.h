#pragma once
// A walk over the shared cursors that reads many small batches of rows reads
// them inside one engine transaction: one read lock and one state of the file
// for the whole walk, instead of a lock taken and released for every batch.
// Nothing is written inside it. Another PC's commit waits for the walk to end
// (well within the busy timeout).
#include "platform/dao/dao.h"

namespace audits {

class WalkSnapshot {
 public:
  WalkSnapshot() {
    try {
      dao::BeginTrans();
      began_ = true;
    } catch (const dao::Error&) {
      // The walk then reads batch by batch, as any cursor does.
    }
  }
  ~WalkSnapshot() {
    if (!began_) return;
    try {
      dao::CommitTrans();
    } catch (const dao::Error&) {
    }
  }
  WalkSnapshot(const WalkSnapshot&) = delete;
  WalkSnapshot& operator=(const WalkSnapshot&) = delete;

 private:
  bool began_ = false;
};

}  // namespace audits
