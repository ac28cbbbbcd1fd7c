// The registration of the program's frame and the helpers that answer for a
// missing one.
#include <gtest/gtest.h>

#include "fixtures/test_frame.h"
#include "program/frame.h"

namespace {

TEST(Frame, RegisteredWhileItLivesAndHelpersAnswerForAMissingOne) {
  ASSERT_EQ(program::CurrentFrame(), nullptr);
  EXPECT_EQ(program::ModalParent(), nullptr);
  EXPECT_EQ(program::ScoreLimitText(0), "");
  EXPECT_EQ(program::SortFieldName(1), "");
  {
    fixtures::TestFrame frame;
    frame.scoreLimits = {"60", "75", "90", "100", "70.00"};
    frame.sortFields = {"Floor", "Wing", "", "Zone"};
    EXPECT_EQ(program::CurrentFrame(), &frame);
    EXPECT_EQ(program::ModalParent(), &frame.window);
    EXPECT_EQ(program::ScoreLimitText(4), "70.00");
    EXPECT_EQ(program::SortFieldName(4), "Zone");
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

}  // namespace
