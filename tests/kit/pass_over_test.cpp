// Passing over a failing step: which failures are skipped, and that the end
// of the program always goes through.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "kit/pass_over.h"
#include "platform/dao/dao.h"
#include "platform/ui/ui.h"

namespace {

enum class Outcome { PassedOver, WentThrough, Ended };

// Runs a step that throws `fail` through `passOver`, then a second step; says
// what became of the failure, and checks the second step ran exactly when
// the failure was passed over.
Outcome OutcomeOf(const std::function<void(const std::function<void()>&)>& passOver, const std::function<void()>& fail) {
  bool nextRan = false;
  Outcome outcome = Outcome::PassedOver;
  try {
    passOver(fail);
    nextRan = true;
  } catch (const ui::ProgramEnded& ended) {
    EXPECT_EQ(ended.code(), 3);
    outcome = Outcome::Ended;
  } catch (...) {
    outcome = Outcome::WentThrough;
  }
  EXPECT_EQ(nextRan, outcome == Outcome::PassedOver);
  return outcome;
}

TEST(PassOverTest, EveryFailureButTheEndIsPassedOverAndDatabaseOnlyPassesOverTheLayersOwn) {
  const auto any = [](const std::function<void()>& step) { kit::PassOverFailure(step); };
  const auto database = [](const std::function<void()>& step) { kit::PassOverDatabaseFailure(step); };
  struct Case {
    const char* failure;
    std::function<void()> fail;
    Outcome any;
    Outcome database;
  } cases[] = {
      {"the database layer's", [] { throw dao::Error(dao::ErrNoCurrentRecord, QStringLiteral("No current record.")); },
       Outcome::PassedOver, Outcome::PassedOver},
      {"a standard one", [] { throw std::out_of_range("no control with that index"); }, Outcome::PassedOver,
       Outcome::WentThrough},
      {"one of no standard type", [] { throw 42; }, Outcome::PassedOver, Outcome::WentThrough},
      {"the end of the program", [] { throw ui::ProgramEnded(3); }, Outcome::Ended, Outcome::Ended},
      {"none", [] {}, Outcome::PassedOver, Outcome::PassedOver},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure);
    EXPECT_EQ(OutcomeOf(any, c.fail), c.any);
    EXPECT_EQ(OutcomeOf(database, c.fail), c.database);
  }
}

}  // namespace
