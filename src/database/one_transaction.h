#pragma once
// Multi-row changes run inside one transaction of the database layer: either
// every row of the change is kept or none is.
#include <functional>
#include <type_traits>
#include <utility>

namespace database {

// How a change run by RunInOneTransaction wants its transaction ended.
enum class TransactionEnd { Commit, Rollback };

// Runs `change` inside one transaction of the database layer. A change that
// returns nothing is committed; one that returns a TransactionEnd is committed
// or rolled back as it says. When the change throws, or the commit is refused,
// every transaction level begun since the call is rolled back and the
// exception is passed on unchanged.
void RunTransaction(const std::function<TransactionEnd()>& change);

template <class Change>
void RunInOneTransaction(Change&& change) {
  if constexpr (std::is_same_v<std::invoke_result_t<Change&>, TransactionEnd>) {
    RunTransaction(std::function<TransactionEnd()>(std::forward<Change>(change)));
  } else {
    RunTransaction([&change]() {
      change();
      return TransactionEnd::Commit;
    });
  }
}

}  // namespace database
