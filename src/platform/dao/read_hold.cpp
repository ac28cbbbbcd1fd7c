#include "platform/dao/read_hold.h"

namespace dao {

ReadHold::ReadHold() { Begin(); }

ReadHold::~ReadHold() { static_cast<void>(Let()); }

void ReadHold::Begin() {
  since_ = std::chrono::steady_clock::now();
  depth_ = TransactionDepth();
  try {
    BeginTrans();
    held_ = true;
  } catch (const Error& e) {
    // A begin that fails leaves nothing open; the walk reads row by row, and
    // End tells it.
    held_ = false;
    Note(e);
  }
}

void ReadHold::Note(std::optional<Error> failure) {
  if (failure && !failure_) failure_ = std::move(failure);
}

void ReadHold::Renew() {
  if (std::chrono::steady_clock::now() - since_ < kRenewInterval) return;
  Restart();
}

void ReadHold::Restart() {
  Note(Let());
  Begin();
}

std::optional<Error> ReadHold::Let() {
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

std::optional<Error> ReadHold::End() {
  Note(Let());
  std::optional<Error> failure = std::move(failure_);
  failure_.reset();
  return failure;
}

}  // namespace dao
