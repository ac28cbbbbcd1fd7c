#include "programme/one_transaction.h"

#include "platform/dao/dao.h"

namespace programme {

void RunInOneTransaction(const std::function<void()>& work) {
  dao::BeginTrans();
  try {
    work();
    dao::CommitTrans();
  } catch (...) {
    try {
      dao::Rollback();
    } catch (...) {
      // The first failure is the one the caller reports.
    }
    throw;
  }
}

}  // namespace programme
