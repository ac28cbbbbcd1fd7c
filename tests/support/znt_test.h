#pragma once
// The base of every test that touches the program: a fresh scripted interaction,
// an empty temporary program folder and data folder, and the program's shared
// state reset before the test runs.
//
//   class OpenTest : public testsupport::ZntTest {};
//   TEST_F(OpenTest, AsksFirst) {
//     Ui().ExpectMsgBox(ui::Answer::No, "DELETE DATABASE?");
//     ...
//     EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).text, "...");
//   }
//
// At the end of each test the queue of expected calls must be used up (see
// ScriptedInteraction::AllowLeftovers).
#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "scripted_ui.h"

namespace testsupport {

// A fixture's text, where a null pointer stands for an empty (unset) value.
inline QString T(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

// Functions that put a module's shared state back to its start values. Modules'
// reset functions are called from ResetProgramState; tests and fixture builders
// may add their own here (they stay registered for the rest of the run).
void AddStateReset(std::function<void()> reset);
// Runs every reset: the modules' own, then the registered ones, in order.
void ResetProgramState();

class ZntTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  ScriptedInteraction& Ui() { return *ui_; }
  // Absolute folders, each ending with "/". Both exist and are empty at the start.
  const QString& ProgramFolder() const { return programFolder_; }
  const QString& DataFolder() const { return dataFolder_; }
  // The temporary folder that holds both, ending with "/".
  const QString& TempRoot() const { return root_; }

 private:
  QTemporaryDir dir_;
  QString root_;
  QString programFolder_;
  QString dataFolder_;
  ScriptedInteraction* ui_ = nullptr;  // owned by the seam while installed
  std::unique_ptr<ui::Interaction> previous_;
};

}  // namespace testsupport
