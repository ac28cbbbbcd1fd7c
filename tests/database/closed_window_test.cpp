// The main window takes no clicks or menu commands while an operation has the
// building database closed: the update of all databases, the upgrade on
// opening, the customer data update and the backup. It takes them again when
// the operation ends, whether it succeeds, ends the program or fails half-way.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <QWidget>

#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "audits/audits_page.h"
#include "database/backup.h"
#include "database/building_db.h"
#include "database/update_commands.h"
#include "fixtures/program_folder.h"
#include "fixtures/started_program.h"
#include "mainwindow/audit_main.h"
#include "program/main_state.h"
#include "scoring/recalculate.h"

namespace {

// A failure half-way through an operation.
struct CutOff : std::runtime_error {
  CutOff() : std::runtime_error("cut off") {}
};

class ClosedWindowTest : public fixtures::StartedProgramTest {
 protected:
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    // The customer administrator: structure and data updates are allowed.
    ASSERT_FALSE(Start(QStringLiteral("[GARNOLD TUX RIVET]")).has_value());
    Form().Form_Activate();
  }

  // Whether the window takes input: its pages (a box of the Audits page
  // among them) and its menu bar.
  bool TakesInput() {
    return Form().centralWidget()->isEnabled() && Form().Audits->Text1->isEnabled() && Form().menuBar()->isEnabled();
  }
  // Whether any part of it does.
  bool TakesAnyInput() {
    return Form().centralWidget()->isEnabled() || Form().Audits->Text1->isEnabled() || Form().menuBar()->isEnabled();
  }

  // Runs a command; the exit code when it ended the program.
  static std::optional<int> Run(const std::function<void(mainwindow::Audit_Main&)>& command,
                                mainwindow::Audit_Main& form) {
    try {
      command(form);
    } catch (const ui::ProgramEnded& ended) {
      return ended.code();
    }
    return std::nullopt;
  }

  files::RecordingLauncher launcher_;
  files::ScopedLauncher useLauncher_{launcher_};
};

struct ClosedCase {
  const char* name;
  // The answers the command's questions get when it runs to its end.
  std::vector<std::pair<ui::Answer, std::optional<QString>>> answers;
  std::function<void(mainwindow::Audit_Main&)> command;
};

std::ostream& operator<<(std::ostream& os, const ClosedCase& c) { return os << c.name; }

class ClosedWindow : public ClosedWindowTest, public ::testing::WithParamInterface<ClosedCase> {};

TEST_P(ClosedWindow, RefusesInputFromTheCloseToTheReopen) {
  const ClosedCase& c = GetParam();
  for (const auto& [answer, title] : c.answers) Ui().ExpectMsgBox(answer, title);
  // Every time the operation lets events run with the database closed, a
  // click or a menu command could arrive: the window must refuse it.
  std::vector<bool> inputWhileClosed;
  Ui().SetDoEventsHook([&] {
    if (!database::BuildingDatabaseIsOpen()) inputWhileClosed.push_back(TakesAnyInput());
  });
  ASSERT_TRUE(TakesInput());

  Run(c.command, Form());

  ASSERT_FALSE(inputWhileClosed.empty()) << "the operation let no events run with the database closed";
  for (size_t i = 0; i < inputWhileClosed.size(); ++i) EXPECT_FALSE(inputWhileClosed[i]) << "events run " << i;
  Ui().SetDoEventsHook({});
  EXPECT_TRUE(TakesInput()) << "after the operation";
}

TEST_P(ClosedWindow, TakesInputAgainAfterAFailureHalfWay) {
  const ClosedCase& c = GetParam();
  for (const auto& [answer, title] : c.answers) Ui().ExpectMsgBox(answer, title);
  Ui().AllowLeftovers();
  bool cut = false;
  Ui().SetDoEventsHook([&] {
    if (!cut && !database::BuildingDatabaseIsOpen()) {
      cut = true;
      EXPECT_FALSE(TakesAnyInput());
      throw CutOff();
    }
  });

  try {
    Run(c.command, Form());
  } catch (const CutOff&) {
  }

  Ui().SetDoEventsHook({});
  EXPECT_TRUE(cut);
  EXPECT_TRUE(TakesInput());
}

// The first answer is the command's own question.
INSTANTIATE_TEST_SUITE_P(
    Commands, ClosedWindow,
    ::testing::Values(
        ClosedCase{"UpdateOfAllDatabases",
                   {{ui::Answer::Yes, QStringLiteral("PERFORM UPDATE?")}, {ui::Answer::OK, std::nullopt}},
                   [](mainwindow::Audit_Main&) { database::OPTUPDATEDB_Click(); }},
        ClosedCase{"CustomerDataUpdate",
                   {{ui::Answer::No, QStringLiteral("GARNOLD TUX RIVET")}, {ui::Answer::OK, std::nullopt}},
                   [](mainwindow::Audit_Main&) { database::ADMIN_Updatedatabase_Click(1); }},
        ClosedCase{"UpgradeOnOpening",
                   {{ui::Answer::No, QStringLiteral("UPDATE ALL DATABASES?")}},
                   [](mainwindow::Audit_Main& form) {
                     // An older building, stamped while nobody has it open.
                     database::CloseBuildingDatabase();
                     fixtures::SetDatabaseVersion(database::OpenDatabasePath, QStringLiteral("1.6.1"));
                     form.OpenNewDatabaseFile();
                   }},
        ClosedCase{"Backup",
                   {{ui::Answer::Yes, QStringLiteral("CREATE ZIP?")}},
                   [](mainwindow::Audit_Main& form) { form.ZIPDATABASE_Click(); }},
        ClosedCase{"BackupBeforeRecalculation",
                   {{ui::Answer::Yes, QStringLiteral("RECALCULATE ENTIRE DATABASE NOW?")},
                    {ui::Answer::OK, QStringLiteral("NO CHANGES MADE")}},
                   [](mainwindow::Audit_Main&) { scoring::ADMINRECALC_Click(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
