#pragma once
// Runs a multi-row change of the audit programme's editors as one unit: all of
// it is kept, or none of it.
#include <functional>

namespace programme {

// Runs `work` inside one transaction of the database layer and commits it.
// When `work` (or the commit) throws, the transaction is rolled back and the
// exception is thrown on to the caller, so the tables are as they were before.
void RunInOneTransaction(const std::function<void()>& work);

}  // namespace programme
