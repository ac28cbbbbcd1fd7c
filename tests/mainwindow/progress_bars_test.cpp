// Every progress bar of the program, window by window, as assistive
// technology meets it: on the window's tree as a progress bar, named, and
// heard at its steps.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audits/audit_detail_page.h"
#include "common/stat_form.h"
#include "fixtures/started_program.h"
#include "graphs/graphs_page.h"
#include "handheld/load_palm.h"
#include "import/import_page.h"
#include "mainwindow/audit_main.h"
#include "mainwindow/setup_page.h"
#include "platform/report/report_progress.h"
#include "randomrooms/room_range.h"
#include "reports/report_setup.h"
#include "support/announcements.h"
#include "support/znt_test.h"

namespace {

struct BarCase {
  const char* name;
  // Makes the window (or finds it on the started main window) and gives the
  // bar and its window.
  std::function<QProgressBar*(mainwindow::Audit_Main& form, std::unique_ptr<QWidget>& made)> bar;
  const char* expectedName;
};

// Whether `bar` is reached from its window's interface through the children.
bool OnTheTree(QAccessibleInterface* face, const QObject* bar, int depth = 0) {
  if (face == nullptr || depth > 12) return false;
  if (face->object() == bar) return true;
  for (int i = 0; i < face->childCount(); ++i)
    if (OnTheTree(face->child(i), bar, depth + 1)) return true;
  return false;
}

class ProgressBarTest : public fixtures::StartedProgramTest, public ::testing::WithParamInterface<BarCase> {
 protected:
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    ASSERT_FALSE(Start().has_value());
  }
};

TEST_P(ProgressBarTest, IsNamedOnTheTreeAndHeardAtItsSteps) {
  const BarCase& c = GetParam();
  std::unique_ptr<QWidget> made;
  QProgressBar* bar = c.bar(Form(), made);
  ASSERT_NE(bar, nullptr);
  // Shown with everything round it, as while it works.
  for (QWidget* w = bar; w != nullptr; w = w->parentWidget()) w->show();
  bar->setRange(0, 100);
  bar->setValue(0);

  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(bar);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->role(), QAccessible::ProgressBar);
  EXPECT_EQ(face->text(QAccessible::Name), QString::fromUtf8(c.expectedName));
  ASSERT_NE(face->valueInterface(), nullptr);
  EXPECT_TRUE(OnTheTree(QAccessible::queryAccessibleInterface(bar->window()), bar));

  testsupport::Announcements announcements;
  for (int v : {5, 35, 38, 70, 100}) bar->setValue(v);
  EXPECT_EQ(face->valueInterface()->currentValue().toInt(), 100);
  const QString name = QString::fromUtf8(c.expectedName);
  const QStringList told{name + ": 35%", name + ": 70%", name + ": 100%"};
  EXPECT_EQ(announcements.News(bar->window()), told);
  EXPECT_EQ(announcements.HeardNews(), told);
  EXPECT_EQ(announcements.LateNews(), told);
  // Put back for the next run: nothing to hear.
  announcements.Clear();
  bar->setValue(0);
  EXPECT_TRUE(announcements.AllNews().isEmpty());
}

// A run's progress as a client hears it that reads each name late: every
// stage and tenth as told, the bar renamed at each new caption (one that keeps
// the names it has read would otherwise name it by the first stage to the
// end), and the last news still readable once the window has gone.
struct RunStep {
  const char* caption;  // a new caption, or null
  int value;            // where the bar then stands, -1 for no move
};
struct RunCase {
  const char* name;
  std::vector<RunStep> steps;
  QStringList told;      // the news, in order
  QStringList renamed;   // the bar's names as each change of name was told
};

class RunProgressTest : public testsupport::ZntTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RunProgressTest, EachStageAndTenthIsHeardAsToldAndTheEndOnceTheWindowHasGone) {
  const RunCase& c = GetParam();
  testsupport::Announcements announcements;
  QPointer<QProgressBar> bar;
  if (std::string(c.name) == "Backup") {
    // The backup's own window, told its stages and percents as the backup tells them.
    auto window = std::make_unique<common::BackupProgressWindow>();
    for (const RunStep& step : c.steps) {
      if (step.caption != nullptr) window->Stage(QString::fromUtf8(step.caption));
      if (window->Form() != nullptr) bar = window->Form()->ProgressBar1;
      if (step.value >= 0) window->Advance(step.value);
      // The backup lets the windows paint between its steps.
      QCoreApplication::processEvents();
    }
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(announcements.NameChanges(bar), c.renamed);
    window->End();
  } else {
    // A report's run: its phases over one bar, each phase from its start.
    auto window = std::make_unique<report::ReportProgress>(QStringLiteral("Report 019"));
    bar = window->bar;
    for (const RunStep& step : c.steps) {
      if (step.caption != nullptr) window->SetPhase(QString::fromUtf8(step.caption));
      // The run lets the windows paint as it goes.
      QCoreApplication::processEvents();
      if (step.value >= 0) window->Step(step.value, 100);
    }
    EXPECT_EQ(announcements.NameChanges(bar), c.renamed);
    window.reset();
  }
  EXPECT_EQ(bar, nullptr) << "the window went with the run";
  EXPECT_EQ(announcements.AllNews(), c.told);
  EXPECT_EQ(announcements.HeardNews(), c.told);
  EXPECT_EQ(announcements.LateNews(), c.told);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RunProgressTest,
    ::testing::Values(
        RunCase{"Backup",
                {{"Backing up: copying the database", 0},
                 {nullptr, 10},
                 {nullptr, 20},
                 {"Backing up: checking the copy", 20},
                 {"Backing up: writing the archive", 35},
                 {nullptr, 50},
                 {"Backing up: copying the archive", 97},
                 {nullptr, 100}},
                {"Backing up: copying the database", "Backing up: copying the database: 10%",
                 "Backing up: copying the database: 20%", "Backing up: checking the copy",
                 "Backing up: writing the archive", "Backing up: writing the archive: 35%",
                 "Backing up: writing the archive: 50%", "Backing up: copying the archive",
                 "Backing up: copying the archive: 97%", "Backing up: copying the archive: 100%"},
                {"Backing up: copying the database", "Backing up: checking the copy",
                 "Backing up: writing the archive", "Backing up: copying the archive"}},
        RunCase{"Report",
                {{"Reading the report's data...", 40},
                 {nullptr, 100},
                 {"Laying out the report...", 0},
                 {nullptr, 60},
                 {nullptr, 100}},
                {"Reading the report's data...", "Reading the report's data...: 40%",
                 "Reading the report's data...: 100%", "Laying out the report...", "Laying out the report...: 60%",
                 "Laying out the report...: 100%"},
                {"Reading the report's data...", "Laying out the report..."}}),
    [](const auto& info) { return std::string(info.param.name); });

template <class Window>
QProgressBar* Made(std::unique_ptr<QWidget>& made, std::function<QProgressBar*(Window&)> bar) {
  auto window = std::make_unique<Window>();
  QProgressBar* found = bar(*window);
  made = std::move(window);
  return found;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ProgressBarTest,
    ::testing::Values(
        BarCase{"ProgressWindow",
                [](mainwindow::Audit_Main&, std::unique_ptr<QWidget>& made) {
                  return Made<common::StatForm>(made, [](common::StatForm& w) {
                    w.Label1->setText(QStringLiteral("Creating Excel Document"));
                    return w.ProgressBar1;
                  });
                },
                "Creating Excel Document"},
        BarCase{"ReportSetup",
                [](mainwindow::Audit_Main&, std::unique_ptr<QWidget>& made) {
                  return Made<reports::ReportSetup>(made, [](reports::ReportSetup& w) { return w.ProgressBar1; });
                },
                "Preparing Temporary Table"},
        BarCase{"GraphsPage", [](mainwindow::Audit_Main& form, std::unique_ptr<QWidget>&) { return form.Graphs->ProgressBar3; },
                "Building graph, please wait..."},
        BarCase{"ImportPage",
                [](mainwindow::Audit_Main& form, std::unique_ptr<QWidget>&) { return form.Setup->Import->ProgressBar1; },
                "Importing database(s), please wait..."},
        BarCase{"HandheldTransfer",
                [](mainwindow::Audit_Main&, std::unique_ptr<QWidget>& made) {
                  return Made<handheld::LoadPalm>(made, [](handheld::LoadPalm& w) { return w.ProgressBar1; });
                },
                "preparing data, please wait"},
        BarCase{"RandomSelectionCount",
                [](mainwindow::Audit_Main&, std::unique_ptr<QWidget>& made) {
                  return Made<randomrooms::RoomRange>(made, [](randomrooms::RoomRange& w) {
                    w.Label5->setText(QStringLiteral("Checking Filters, please wait..."));
                    return w.ProgressBar2;
                  });
                },
                "Checking Filters, please wait..."},
        BarCase{"RandomSelectionWindow",
                [](mainwindow::Audit_Main&, std::unique_ptr<QWidget>& made) {
                  return Made<randomrooms::RoomRange>(made, [](randomrooms::RoomRange& w) { return w.ProgressBar1; });
                },
                "Select (random) range of rooms to audit"},
        BarCase{"ReadingGauge",
                [](mainwindow::Audit_Main& form, std::unique_ptr<QWidget>&) { return form.AuditDetail->ProgressBar2; },
                "Reading"},
        BarCase{"ReportJob",
                [](mainwindow::Audit_Main&, std::unique_ptr<QWidget>& made) {
                  auto window = std::make_unique<report::ReportProgress>(QStringLiteral("Printing"));
                  QProgressBar* bar = window->bar;
                  made = std::move(window);
                  return bar;
                },
                "Printing"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
