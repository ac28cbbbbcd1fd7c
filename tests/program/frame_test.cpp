// The registration of the program's frame and the helpers that answer for a
// missing one.
#include <gtest/gtest.h>

#include <memory>

#include "fixtures/test_frame.h"
#include "program/frame.h"
#include "program/main_window_disabled.h"

namespace {

TEST(Frame, RegisteredWhileItLivesAndHelpersAnswerForAMissingOne) {
  ASSERT_EQ(program::CurrentFrame(), nullptr);
  EXPECT_EQ(program::ModalParent(), nullptr);
  EXPECT_EQ(program::ScoreLimitText(0), "");
  EXPECT_EQ(program::SortFieldName(1), "");
  program::BringFrameToFront();  // nothing to bring forward
  {
    fixtures::TestFrame frame;
    frame.scoreLimits = {"60", "75", "90", "100", "70.00"};
    frame.sortFields = {"Floor", "Wing", "", "Zone"};
    EXPECT_EQ(program::CurrentFrame(), &frame);
    EXPECT_EQ(program::ModalParent(), &frame.window);
    EXPECT_EQ(program::ScoreLimitText(4), "70.00");
    EXPECT_EQ(program::SortFieldName(4), "Zone");
    program::BringFrameToFront();
    EXPECT_EQ(frame.raised, 1);
    EXPECT_EQ(frame.activated, 1);
    EXPECT_EQ(frame.repainted, 1);
  }
  EXPECT_EQ(program::CurrentFrame(), nullptr);
  EXPECT_EQ(program::ScoreLimitText(4), "");
}

TEST(Frame, UnregisteringAnotherFrameKeepsTheCurrentOne) {
  fixtures::TestFrame first;
  {
    fixtures::TestFrame second;
    EXPECT_EQ(program::CurrentFrame(), &second);
    program::UnregisterFrame(&first);
    EXPECT_EQ(program::CurrentFrame(), &second);
  }
  EXPECT_EQ(program::CurrentFrame(), nullptr);
}

// The guard turns the frame's input off for its life; nested guards keep it
// off until the outermost ends; a frame that went meanwhile is left alone and
// a frame registered since is not touched.
TEST(MainWindowDisabled, InputOffUntilTheOutermostGuardEnds) {
  fixtures::TestFrame frame;
  {
    const program::MainWindowDisabled outer;
    EXPECT_FALSE(frame.inputEnabled);
    {
      const program::MainWindowDisabled inner;
      EXPECT_FALSE(frame.inputEnabled);
    }
    EXPECT_FALSE(frame.inputEnabled);
  }
  EXPECT_TRUE(frame.inputEnabled);
}

TEST(MainWindowDisabled, AFrameThatWentIsNotEnabledAgain) {
  fixtures::TestFrame second;  // registered again after the guard began
  second.inputEnabled = false;
  auto first = std::make_unique<fixtures::TestFrame>();
  {
    const program::MainWindowDisabled closed;
    EXPECT_FALSE(first->inputEnabled);
    first.reset();
    program::RegisterFrame(&second);
  }
  // The guard did not disable `second`, so it does not enable it either.
  EXPECT_FALSE(second.inputEnabled);
}

TEST(MainWindowDisabled, WithoutAFrameNothingHappens) {
  { const program::MainWindowDisabled closed; }
  fixtures::TestFrame frame;
  EXPECT_TRUE(frame.inputEnabled);
}

}  // namespace
