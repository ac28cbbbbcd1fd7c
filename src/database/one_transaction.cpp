#include "database/one_transaction.h"

#include "platform/dao/dao.h"

namespace database {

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
    // The failure that stopped the change is the one to pass on.
    dao::RollbackTo(depth);
    throw;
  }
}

}  // namespace database
