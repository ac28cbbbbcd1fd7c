// Every progress bar of the program, window by window, as assistive
// technology meets it: on the window's tree as a progress bar, named, and
// heard at its steps.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QProgressBar>

#include <functional>
#include <memory>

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
  // Put back for the next run: nothing to hear.
  announcements.Clear();
  bar->setValue(0);
  EXPECT_TRUE(announcements.AllNews().isEmpty());
}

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
