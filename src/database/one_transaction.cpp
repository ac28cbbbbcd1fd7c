#include "database/one_transaction.h"

#include "platform/dao/dao.h"

namespace database {

namespace {

// Undoes every level above `depth`; a level that cannot be rolled back is
// left to the engine (the layer counts it as ended all the same).
void RollbackTo(int depth) {
  while (dao::TransactionDepth() > depth) {
    try {
      dao::Rollback();
    } catch (const dao::Error&) {
    }
  }
}

}  // namespace

void RunTransaction(const std::function<TransactionEnd()>& change) {
  const int depth = dao::TransactionDepth();
  dao::BeginTrans();
  try {
    const TransactionEnd end = change();
    if (end == TransactionEnd::Commit) {
      dao::CommitTrans();
    } else {
      dao::Rollback();
    }
  } catch (...) {
    RollbackTo(depth);
    throw;
  }
}

}  // namespace database
