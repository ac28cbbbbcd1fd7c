// The application object as the boundary of a failure that no handler caught:
// the message, then the end of the program; the end itself goes through.
#include <gtest/gtest.h>

#include <QProcess>

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/dao/dao.h"
#include "platform/ui/application.h"
#include "support/znt_test.h"

namespace {

using testsupport::UiCallKind;

class UncaughtFailureTest : public testsupport::ZntTest {
 protected:
  // Runs the boundary on `failure`; the exit code when the program ended.
  std::optional<int> EndAfter(std::exception_ptr failure) {
    try {
      ui::EndAfterUncaughtFailure(failure);
    } catch (const ui::ProgramEnded& ended) {
      return ended.code();
    }
    return std::nullopt;
  }
};

struct FailureCase {
  const char* name;
  std::exception_ptr failure;
  const char* text;
};

TEST_F(UncaughtFailureTest, ShowsTheMessageThenEndsTheProgram) {
  const FailureCase cases[] = {
      {"engine", std::make_exception_ptr(dao::Error(dao::ErrLocked, "The database /d/ZNT_A.MDB is locked by another user.")),
       "Error 3218: The database /d/ZNT_A.MDB is locked by another user.  The program will end."},
      {"standard", std::make_exception_ptr(std::runtime_error("no memory left")),
       "Error: no memory left.  The program will end."},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    Ui().ClearCalls();
    Ui().SetMousePointer(ui::Pointer::Hourglass);
    Ui().ExpectMsgBox(ui::Answer::OK, QString("PROGRAM ERROR"));
    EXPECT_EQ(EndAfter(c.failure), std::optional<int>(1));
    const auto message = Ui().Last(UiCallKind::MsgBox);
    EXPECT_EQ(message.text, QString::fromUtf8(c.text));
    EXPECT_EQ(message.icon, ui::Icon::Critical);
    EXPECT_EQ(message.buttons, ui::Buttons::OK);
    EXPECT_EQ(Ui().MousePointer(), ui::Pointer::Default);
    // The message comes before the end.
    EXPECT_EQ(Ui().Calls().back().kind, UiCallKind::EndProgram);
  }
}

TEST_F(UncaughtFailureTest, TheEndOfTheProgramGoesThroughWithoutAMessage) {
  EXPECT_EQ(EndAfter(std::make_exception_ptr(ui::ProgramEnded(7))), std::optional<int>(7));
  EXPECT_TRUE(Ui().MessageBoxes().empty());
  EXPECT_TRUE(Ui().Calls(UiCallKind::EndProgram).empty());
}

// ---- A real event in a running event loop, in a process of its own: the
// handler's failure is shown and the program ends with code 1, without a crash
// and without leaving the window's loop by the exception.

struct EventCase {
  const char* where;
  const char* what;
  const char* message;
};

class EventBoundaryTest : public ::testing::TestWithParam<EventCase> {};

TEST_P(EventBoundaryTest, AFailureThatAHandlerLetsOutIsShownAndEndsTheProgram) {
  const EventCase& c = GetParam();
  QProcess child;
  child.start(QStringLiteral(ZNT_TEST_HELPER_DIR) + "/event_boundary", {c.where, c.what});
  ASSERT_TRUE(child.waitForStarted(30000));
  if (!child.waitForFinished(60000)) {
    child.kill();
    child.waitForFinished(30000);
    FAIL() << "the program did not end";
  }
  const std::string out = child.readAllStandardOutput().toStdString();
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << child.readAllStandardError().toStdString();
  EXPECT_EQ(child.exitCode(), 1);
  EXPECT_EQ(out, std::string("message Critical|PROGRAM ERROR|") + c.message + "\nend 1\n");
}

INSTANTIATE_TEST_SUITE_P(
    Windows, EventBoundaryTest,
    ::testing::Values(
        EventCase{"dialog", "engine", "Error 3022: The change would repeat a key.  The program will end."},
        EventCase{"dialog", "standard", "Error: nothing to read.  The program will end."},
        EventCase{"window", "engine", "Error 3022: The change would repeat a key.  The program will end."},
        EventCase{"main", "standard", "Error: nothing to read.  The program will end."},
        // The start-up, before the event loop runs, inside the same boundary.
        EventCase{"start", "engine", "Error 3022: The change would repeat a key.  The program will end."},
        EventCase{"start", "standard", "Error: nothing to read.  The program will end."}),
    [](const auto& info) { return std::string(info.param.where) + "_" + info.param.what; });

}  // namespace
