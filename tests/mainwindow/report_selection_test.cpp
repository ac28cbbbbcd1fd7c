/*
 * Checks when the program-wide report selection is kept and when it is forgotten, by driving the
 * started main window and then reading the globals.
 */
#include <gtest/gtest.h>

#include "fixtures/started_program.h"
#include "program/main_state.h"
#include "reports/report_selection.h"

namespace {

class ReportSelectionTest : public fixtures::StartedProgramTest {
 protected:
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    ASSERT_FALSE(Start().has_value());
    // Set after the start and away from false and 0, so that a reset shows in both.
    reports::UseExtendedSelection = true;
    reports::ReportFieldCount = 3;
  }
};

TEST_F(ReportSelectionTest, RetainSearchFormulaSwitchedOffForgetsTheSelection) {
  // Begins unticked, as each trigger() flips the tick: the first turns it on, the second off.
  Form().KX_SET_1->setChecked(false);
  Form().KX_SET_1->trigger();  // on: the selection stays
  EXPECT_TRUE(Form().KX_SET_1->isChecked());
  EXPECT_TRUE(reports::UseExtendedSelection);
  EXPECT_EQ(reports::ReportFieldCount, 3);

  Form().KX_SET_1->trigger();  // off: the selection and the ranges go
  EXPECT_FALSE(Form().KX_SET_1->isChecked());
  EXPECT_FALSE(reports::UseExtendedSelection);
  EXPECT_EQ(reports::ReportFieldCount, 0);
}

TEST_F(ReportSelectionTest, NoClicksWordBlocksIt) {
  Form().KX_SET_1->setChecked(true);
  program::FormMessage = "NONO";
  Form().KX_SET_1->trigger();
  EXPECT_TRUE(Form().KX_SET_1->isChecked());
  EXPECT_TRUE(reports::UseExtendedSelection);
  // The word is a global that would outlast this test; the EXPECTs above don't stop on failure, so
  // this line is still reached.
  program::FormMessage.clear();
}

TEST_F(ReportSelectionTest, SwitchingTheDatabaseForgetsTheSelection) {
  Form().OpenNewDatabaseFile();
  EXPECT_FALSE(reports::UseExtendedSelection);
  EXPECT_EQ(reports::ReportFieldCount, 0);
}

}  // namespace
