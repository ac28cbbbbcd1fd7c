#include "platform/dao/read_hold.h"

namespace dao {

ReadHold::ReadHold() { Begin(); }

ReadHold::~ReadHold() { End(); }

void ReadHold::Begin() {
  since_ = std::chrono::steady_clock::now();
  depth_ = TransactionDepth();
  try {
    BeginTrans();
    held_ = true;
  } catch (const Error&) {
    // A begin that fails leaves nothing open; the walk reads row by row.
    held_ = false;
  }
}

void ReadHold::Renew() {
  if (std::chrono::steady_clock::now() - since_ < kRenewInterval) return;
  Restart();
}

void ReadHold::Restart() {
  End();
  Begin();
}

std::optional<Error> ReadHold::End() {
  if (!held_) return std::nullopt;
  held_ = false;
  std::optional<Error> failure;
  try {
    // With any level that the walk left open above it, as dao::Transaction
    // commits.
    while (TransactionDepth() > depth_) CommitTrans();
  } catch (const Error& e) {
    failure = e;
  }
  // CommitTrans throws before it lowers the depth: the level is still open.
  // Nothing was written in it, so rolling it back loses nothing.
  if (TransactionDepth() > depth_) {
    const std::optional<Error> rollback = RollbackTo(depth_);
    if (!failure) failure = rollback;
  }
  return failure;
}

}  // namespace dao
