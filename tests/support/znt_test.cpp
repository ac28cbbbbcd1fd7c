// The per-test fixture: fresh folders, a fresh scripted interaction and the
// program's shared state put back to its start values.
#include "znt_test.h"

#include <QDir>

#include <utility>
#include <vector>

namespace testsupport {

namespace {

std::vector<std::function<void()>>& RegisteredResets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}

}  // namespace

// Defined in program_state.cpp: the reset functions of the program's modules.
void ResetModuleStates();

void AddStateReset(std::function<void()> reset) { RegisteredResets().push_back(std::move(reset)); }

void ResetProgramState() {
  ResetModuleStates();
  for (const std::function<void()>& reset : RegisteredResets()) reset();
}

void ZntTest::SetUp() {
  auto scripted = std::make_unique<ScriptedInteraction>();
  ui_ = scripted.get();
  previous_ = ui::SetInteraction(std::move(scripted));

  ASSERT_TRUE(dir_.isValid()) << dir_.errorString().toStdString();
  root_ = QDir(dir_.path()).absolutePath() + "/";
  programFolder_ = root_ + "program/";
  dataFolder_ = root_ + "data/";
  ASSERT_TRUE(QDir().mkpath(programFolder_));
  ASSERT_TRUE(QDir().mkpath(dataFolder_));

  ResetProgramState();
}

void ZntTest::TearDown() {
  if (ui_ != nullptr && !ui_->LeftoversAllowed()) ui_->ExpectQueueUsedUp();
  // Reset while the double is still installed, so nothing a reset does can reach
  // a real dialog, and so no state points into the folders about to be removed.
  ResetProgramState();
  ui::SetInteraction(std::move(previous_));
  ui_ = nullptr;
}

}  // namespace testsupport
