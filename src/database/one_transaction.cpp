#include "database/one_transaction.h"

#include "platform/dao/dao.h"

namespace database {

void RunTransaction(const std::function<TransactionEnd()>& change) {
  dao::Transaction transaction;
  if (change() == TransactionEnd::Commit) transaction.Commit();
  // Otherwise the transaction is rolled back as it goes, and so it is when
  // the change throws: the failure that stopped it is the one passed on.
}

}  // namespace database
