// The Graphs page on the started program: the style and trend lists, the
// setup toggle, the data selection with "Use formula", and the range filter.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPieSeries>
#include <QProgressBar>
#include <QTest>
#include <QTreeWidget>

#include <set>

#include "audits/audits_page.h"
#include "common/lookup_box.h"
#include "graphs_fixture.h"
#include "mainwindow/audit_main.h"
#include "platform/files/files.h"
#include "platform/ui/ui.h"
#include "reports/formulate.h"
#include "reports/report_state.h"
#include "support/damaged_file.h"
#include "support/layout_check.h"

namespace {

using graphstest::GraphsTest;
using graphstest::T;

class GraphsPageTest : public GraphsTest {
 protected:
  void SetUp() override {
    GraphsTest::SetUp();
    Room("101", "OFFICE");
    Audit(1, "101", "2024-01-02", 80);
    Audit(2, "101", "2024-01-20", 90);
  }
  bool AnyChartShown() { return !Graph().isHidden() || !Pie().isHidden(); }
  bool ActionsShown() {
    for (auto* button : Page().XPButton1.Items())
      if (button->isHidden()) return false;
    return true;
  }
};

TEST_F(GraphsPageTest, TheSetupCaptionsStandOnTheirFramesWithoutStrips) {
  Form().show();
  Form().BringToFront(&Page());
  Form().Form_Activate();
  QApplication::processEvents();
  const QStringList faults = testsupport::LabelBackgroundFaults(Form()) + testsupport::GroupBoxBackgroundFaults(Form());
  EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

TEST_F(GraphsPageTest, PieChartSwapsControlsWithTheSamePointsAndSetupTogglesBack) {
  Page().Combo2->setCurrentIndex(0);
  ASSERT_TRUE(Draw(0));
  EXPECT_FALSE(Graph().isHidden());
  EXPECT_TRUE(Pie().isHidden());
  EXPECT_EQ(Graph().PlotStyleCode(), graphs::kStyleBar);
  EXPECT_TRUE(Page().Frame5->isHidden());
  EXPECT_TRUE(ActionsShown());

  Page().Combo2->setCurrentIndex(4);
  EXPECT_TRUE(Graph().isHidden());
  EXPECT_FALSE(Pie().isHidden());
  EXPECT_EQ(Page().ShownChart, 2);
  EXPECT_EQ(Points(Pie()), Points(Graph()));
  EXPECT_EQ(Points(Pie()), (std::vector<std::string>{"Audit 1 (80)=80", "Audit 2 (90)=90"}));
  EXPECT_EQ(program::GraphStyleIndex, 4);

  Page().Command15_Click();  // to the setup
  EXPECT_FALSE(AnyChartShown());
  EXPECT_FALSE(Page().Frame5->isHidden());
  EXPECT_FALSE(ActionsShown());
  Page().Command15_Click();  // back to the picture
  EXPECT_FALSE(Pie().isHidden());
  EXPECT_TRUE(Graph().isHidden());
  EXPECT_TRUE(ActionsShown());

  // Another style restyles the graph control at once.
  Page().Combo2->setCurrentIndex(5);
  EXPECT_FALSE(Graph().isHidden());
  EXPECT_EQ(Graph().PlotStyleCode(), graphs::kStyleSideLine);
  EXPECT_EQ(Page().ShownChart, 1);
}

// "Graph" waits disabled while the chart is drawn, which moves the focus
// off it: the focus then goes to the chart drawn (where a screen reader reads
// it).
TEST_F(GraphsPageTest, AfterGraphTheFocusIsOnTheNewChart) {
  Form().show();
  QApplication::setActiveWindow(&Form());
  Form().TabStrip1->SelectTab(4);
  for (const int style : {0, 4}) {
    SCOPED_TRACE(style);
    Page().Combo2->setCurrentIndex(style);
    Page().Command9->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), Page().Command9);
    ASSERT_TRUE(Draw(0));
    QWidget* chart = style == 4 ? static_cast<QWidget*>(&Pie()) : &Graph();
    EXPECT_EQ(QApplication::focusWidget(), chart);
  }
}

TEST_F(GraphsPageTest, ActionsGoToThePieExactlyUnderPieChart) {
  struct Case {
    int style;
    bool pie;
  };
  for (const Case c : {Case{0, false}, Case{1, false}, Case{2, false}, Case{3, false}, Case{4, true}, Case{5, false}}) {
    Page().Combo2->setCurrentIndex(c.style);
    ASSERT_TRUE(Draw(0)) << c.style;
    bool sawPie = false;
    bool sawChart = false;
    Ui().OnModal(QStringLiteral("ChartFullScreen"), [&](QWidget& window) {
      auto* view = window.findChild<QChartView*>();
      sawChart = view && view->chart() && !view->chart()->series().isEmpty();
      sawPie = sawChart && qobject_cast<QPieSeries*>(view->chart()->series().first()) != nullptr;
      return 0;
    });
    Page().XPButton1_Click(0);
    EXPECT_TRUE(sawChart) << c.style;
    EXPECT_EQ(sawPie, c.pie) << c.style;
  }
  EXPECT_EQ(Ui().ModalCount(QStringLiteral("ChartFullScreen")), 6);
}

TEST_F(GraphsPageTest, StartsOnDateWithDaysInCycleAndRoomTypeDisablesItAndEmptiesTheRanges) {
  EXPECT_EQ(Page().Combo1->currentText(), "Date");
  EXPECT_EQ(Page().Combo5->currentText(), "Select data using a range");
  EXPECT_TRUE(Page().Text11->isEnabled());
  EXPECT_EQ(Page().Text11->text(), "7");
  EXPECT_TRUE(Page().GraphOption1[0]->isChecked());
  EXPECT_EQ(Page().GraphLookupField, "Date");
  EXPECT_EQ(Page().GraphLookupTable, "Audit Main");
  EXPECT_TRUE(Page().Frame9->isHidden());
  EXPECT_FALSE(Page().Check1->isEnabled());

  Range(0, "2024", "2025");
  Page().SwitchGraphRangeField(0);
  Page().Combo1->setCurrentIndex(1);
  EXPECT_FALSE(Page().Text11->isEnabled());
  EXPECT_EQ(Page().MainText1[0]->text(), "");
  EXPECT_EQ(Page().MainText1[1]->text(), "");
  EXPECT_FALSE(Page().GraphRanges[0].HasBound());
  Page().Combo1->setCurrentIndex(6);  // prompts: left as it was
  EXPECT_FALSE(Page().Text11->isEnabled());
  Page().Combo1->setCurrentIndex(0);
  EXPECT_TRUE(Page().Text11->isEnabled());
}

// Down and Up on "Audit trend by" change what the trend is drawn by and
// return the page to its setup, and the focus stays on the list, where the
// new choice is heard: it moved to the Start box at once.
TEST_F(GraphsPageTest, ChangingTheTrendByTheKeysLeavesTheFocusOnTheList) {
  Form().show();
  QApplication::setActiveWindow(&Form());
  Form().TabStrip1->SelectTab(4);
  Page().Combo1->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), Page().Combo1);
  for (const auto& [key, trend] : {std::pair{Qt::Key_Down, "Room Type"}, std::pair{Qt::Key_Up, "Date"}}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(Page().Combo1, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(Page().Combo1, &release);
    EXPECT_EQ(Page().Combo1->currentText(), trend);
    EXPECT_FALSE(Page().Frame5->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), Page().Combo1)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : std::string("none"));
  }
}

TEST_F(GraphsPageTest, WhileAGraphIsBuiltTheRunControlsWait) {
  std::vector<bool> enabled;
  Ui().SetDoEventsHook([&] {
    if (!Page().Frame8->isHidden()) {
      for (QWidget* w : {static_cast<QWidget*>(Page().Command9), static_cast<QWidget*>(Page().Combo1),
                         static_cast<QWidget*>(Page().Combo2), static_cast<QWidget*>(Page().Combo5)})
        enabled.push_back(w->isEnabled());
      enabled.push_back(Form().Audits->Command1->isEnabled());
      enabled.push_back(Form().Setup->Command2->isEnabled());
    }
  });
  ASSERT_TRUE(Draw(0));
  ASSERT_FALSE(enabled.empty());
  for (bool e : enabled) EXPECT_FALSE(e);
  EXPECT_TRUE(Page().Command9->isEnabled());
  EXPECT_TRUE(Page().Combo1->isEnabled());
  EXPECT_TRUE(Form().Audits->Command1->isEnabled());
  EXPECT_TRUE(Form().Setup->Command2->isEnabled());
  EXPECT_TRUE(Page().Frame8->isHidden());
  EXPECT_EQ(Page().ProgressBar3->value(), 0);
}

TEST_F(GraphsPageTest, AFailedRunShowsNoChartAndNoActions) {
  ASSERT_TRUE(Draw(0));
  // The same graph with nothing in range: the earlier picture must not stay.
  Range(0, "2030-01-01", "");
  Ui().ExpectMsgBox();
  EXPECT_FALSE(Draw(0));
  EXPECT_FALSE(AnyChartShown());
  EXPECT_EQ(Page().ShownChart, 0);
  EXPECT_FALSE(Page().Frame5->isHidden());
  EXPECT_FALSE(ActionsShown());
  EXPECT_EQ(Messages(), (std::vector<std::string>{"CANNOT GENERATE GRAPH: There is no data to generate graph."}));
  // "Setup" then shows no chart and no actions either.
  Page().Command15_Click();
  EXPECT_FALSE(AnyChartShown());
  EXPECT_FALSE(ActionsShown());
  // No trend chosen: nothing drawn, nothing shown.
  Page().Command15_Click();
  Page().Combo1->setCurrentIndex(-1);
  Page().Command9_Click();
  EXPECT_FALSE(AnyChartShown());
  EXPECT_FALSE(ActionsShown());
}

// ---- What a count holds

// Presses `button` as assistive technology does, through its accessible
// interface, and lets the deferred press run.
void PressAccessibly(QWidget* button) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
  ASSERT_NE(face, nullptr);
  ASSERT_NE(face->actionInterface(), nullptr);
  face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QCoreApplication::processEvents();
}

// The first sort field's name as the program reads it (its own writes
// included, those of a level not yet committed too).
QString SortFieldNameAsRead() {
  database::TblBuildingInfo->MoveFirst();
  return database::TblBuildingInfo->Get("Sort Field 1 Desc").toString();
}

class CountHoldTest : public GraphsPageTest {
 protected:
  void SetUp() override {
    GraphsPageTest::SetUp();
    Code(0, "OFFICE");
    Prompt("00001", "Floors clean", "S");
    Score(1, "00001", 0);
  }
  QString Committed(const char* select) { return testsupport::CommittedText(SamplePath(), select); }
  bool TakesInput() { return Form().menuBar()->isEnabled() || Form().centralWidget()->isEnabled(); }
};

// Each graph lets the window's events run while it counts under its read
// hold; for that time the main window takes no click, key or menu command,
// so that nothing a user starts meanwhile joins the hold's level.
TEST_F(CountHoldTest, WhileAGraphCountsTheWindowTakesNoInput) {
  for (const int trend : {0, 1, 6}) {
    int polls = 0;
    int pollsWithInput = 0;
    Ui().SetDoEventsHook([&] {
      if (dao::TransactionDepth() == 0) return;
      ++polls;
      if (TakesInput()) ++pollsWithInput;
    });
    ASSERT_TRUE(Draw(trend)) << trend;
    EXPECT_GT(polls, 0) << trend;
    EXPECT_EQ(pollsWithInput, 0) << trend;
    EXPECT_TRUE(TakesInput()) << trend;
  }
  Ui().SetDoEventsHook(nullptr);
}

// The user turns to the Setup page while the prompts graph counts (a graph
// that leaves "Update" enabled), types a sort field's name and presses
// "Update" through the accessibility bus; the hold's commit then fails. The
// window takes none of it inside the hold, whose failure would undo the
// Update unseen: the count says the building could not be read, and once the
// graph is done the same steps store the name on their own.
TEST_F(CountHoldTest, AnUpdateDuringACountWhoseHoldFailsIsNotTakenAndTheFailureIsTold) {
  // A table that nothing reads, to be found damaged during the count.
  database::CloseBuildingDatabase();
  testsupport::AddUnreadTable(files::ResolvePath(SamplePath()), QStringLiteral("Not Counted"));
  database::OpenBuildingDatabase();
  ASSERT_TRUE(database::BuildingDatabaseIsOpen());
  Form().show();
  Form().TabStrip1->SelectTab(4);
  QApplication::processEvents();
  Ui().ClearCalls();
  const QString before = Committed("SELECT [Sort Field 1 Desc] FROM [Building Info]");
  ASSERT_NE(before, QStringLiteral("Level"));
  const auto turnToSetupAndUpdate = [this] {
    kit::TabStrip* tabs = Form().TabStrip1;
    int setup = -1;
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i).contains(QLatin1String("Setup"))) setup = i;
    ASSERT_GE(setup, 0);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(setup).center());
    Form().Setup->Text2[0]->setText(QStringLiteral("Level"));
    PressAccessibly(Form().Setup->Command2);
  };
  std::optional<QString> readDuringCount;
  bool turned = false;  // once: the steps let events run too
  Ui().SetDoEventsHook([&] {
    if (turned || dao::TransactionDepth() == 0) return;
    turned = true;
    turnToSetupAndUpdate();
    readDuringCount = SortFieldNameAsRead();
    // Another table of the file is found damaged: the hold's commit fails.
    testsupport::SpoilWhileOpen(files::ResolvePath(SamplePath()), QStringLiteral("Not Counted"));
  });
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT GENERATE GRAPH"));
  EXPECT_FALSE(Draw(6));
  Ui().SetDoEventsHook(nullptr);
  ASSERT_TRUE(readDuringCount.has_value());
  EXPECT_EQ(*readDuringCount, before) << "the Update was served inside the count's hold";
  ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
  const QString told = Ui().MessageBoxes()[0].text;
  EXPECT_TRUE(told.startsWith(QStringLiteral("The database ") + files::ResolvePath(SamplePath()) +
                              QStringLiteral(" cannot be read: ")))
      << told.toStdString();
  EXPECT_EQ(dao::TransactionDepth(), 0);
  EXPECT_EQ(Committed("SELECT [Sort Field 1 Desc] FROM [Building Info]"), before);

  // The count is over: the same steps are served, and the name is stored.
  ASSERT_TRUE(TakesInput());
  turnToSetupAndUpdate();
  EXPECT_EQ(Committed("SELECT [Sort Field 1 Desc] FROM [Building Info]"), QStringLiteral("Level"));
  EXPECT_EQ(Form().Setup->Text2[0]->text(), QStringLiteral("Level"));
}

// A count that cannot read the building says so; it never passes for a
// building without audits or without data.
TEST_F(CountHoldTest, ACountThatCannotReadTheBuildingSaysSo) {
  struct Case {
    const char* what;
    int trend;
    const char* damaged;  // the table or index zeroed ("Audit Main.Date": an index)
    bool index;
  };
  const Case cases[] = {
      {"the trend by cycle, its audits", 0, "Audit Main", false},
      {"the trend by cycle, its date index", 0, "Audit Main.Date", true},
      {"the graph by room type, its audits", 1, "Audit Main", false},
      {"the graph by room type, its rooms", 1, "Room Info", false},
      {"the prompts graph, its audits", 6, "Audit Main", false},
      {"the prompts graph, its scores", 6, "Audits- Score", false},
  };
  const QString path = files::ResolvePath(SamplePath());
  const QString copy = path + QStringLiteral(".sound");
  database::CloseBuildingDatabase();
  ASSERT_TRUE(QFile::copy(path, copy));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    files::DeleteFile(path);
    ASSERT_TRUE(QFile::copy(copy, path));
    if (c.index) {
      testsupport::ZeroIndexRootPage(path, c.damaged);
    } else {
      testsupport::ZeroTableRootPage(path, QString::fromLatin1(c.damaged));
    }
    database::OpenBuildingDatabase();
    ASSERT_TRUE(database::BuildingDatabaseIsOpen());
    Ui().ClearCalls();
    Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT GENERATE GRAPH"));
    EXPECT_FALSE(Draw(c.trend));
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
    const QString told = Ui().MessageBoxes()[0].text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("The database ") + path + QStringLiteral(" cannot be read: ")))
        << told.toStdString();
    EXPECT_TRUE(told.endsWith(QStringLiteral(" is not a database or is damaged."))) << told.toStdString();
    EXPECT_EQ(Page().ShownChart, 0);
    EXPECT_EQ(dao::TransactionDepth(), 0);
    EXPECT_TRUE(TakesInput());
    database::CloseBuildingDatabase();
  }
  // The sound file draws as before.
  files::DeleteFile(path);
  ASSERT_TRUE(QFile::copy(copy, path));
  database::OpenBuildingDatabase();
  Ui().ClearCalls();
  for (const int trend : {0, 1, 6}) EXPECT_TRUE(Draw(trend)) << trend;
  EXPECT_TRUE(Ui().MessageBoxes().empty());
}

// ---- The data selection

class FormulaTest : public GraphsPageTest {
 protected:
  QString CopyPath() { return ProgramFolder() + QStringLiteral("TEMP_EXTENDEDFORMULA.MDB"); }
  // A stand-in for the extended selection: the building closed, its copy
  // written with only the audits that `keep` names.
  void CopyKeeping(std::set<int> keep) {
    Page().BuildSelectionCopy = [this, keep] {
      ++copies_;
      database::CloseBuildingDatabase();
      files::DeleteFile(CopyPath());
      EXPECT_TRUE(QFile::copy(DataFolder() + program::CurrentDatabaseFile, CopyPath()));
      {
        auto db = dao::OpenDatabase(CopyPath());
        auto audits = db->OpenTable(QStringLiteral("Audit Main"));
        if (audits->RecordCount() > 0) {
          for (audits->MoveFirst(); !audits->IsEOF(); audits->MoveNext())
            if (keep.count(int(audits->Get("Audit_ID").toLong())) == 0) audits->Delete();
        }
        db->Close();
      }
      return true;
    };
  }
  void UseFormula() {
    Page().Combo5->setCurrentIndex(1);
    Page().Check1->setEnabled(true);
    Page().Check1->setChecked(true);
  }
  QString BuildingPath() { return files::ResolvePath(DataFolder() + program::CurrentDatabaseFile); }
  int copies_ = 0;
};

TEST_F(FormulaTest, UseFormulaDrawsTheCopyAndReopensTheBuilding) {
  CopyKeeping({2});
  UseFormula();
  ASSERT_TRUE(Draw(0));
  EXPECT_EQ(copies_, 1);
  EXPECT_EQ(Points(Graph()), (std::vector<std::string>{"Audit 1 (90)=90"}));
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());
  EXPECT_FALSE(database::OpenExtendedSelectionCopy);
  EXPECT_EQ(database::OpenDatabasePath, BuildingPath());
  EXPECT_FALSE(Graph().isHidden());
  EXPECT_EQ(Page().ShownChart, 1);
  EXPECT_TRUE(Page().Frame5->isHidden());
  EXPECT_TRUE(ActionsShown());
}

TEST_F(FormulaTest, UseFormulaWithoutDataReopensTheBuildingAndShowsTheSetup) {
  ASSERT_TRUE(Draw(0));  // an earlier picture
  CopyKeeping({});
  UseFormula();
  Ui().ExpectMsgBox();
  EXPECT_FALSE(Draw(0));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"CANNOT GENERATE GRAPH: There are no inspections on file."}));
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());
  EXPECT_FALSE(database::OpenExtendedSelectionCopy);
  EXPECT_EQ(database::OpenDatabasePath, BuildingPath());
  EXPECT_FALSE(AnyChartShown());
  EXPECT_EQ(Page().ShownChart, 0);
  EXPECT_FALSE(Page().Frame5->isHidden());
  EXPECT_FALSE(ActionsShown());
}

TEST_F(FormulaTest, ACopyThatCannotBeBuiltDrawsNothing) {
  // The previous copy is held by another user: no new copy can be made.
  ASSERT_TRUE(QFile::copy(DataFolder() + program::CurrentDatabaseFile, CopyPath()));
  auto holder = dao::OpenDatabase(CopyPath(), true);
  UseFormula();
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT SELECT DATA"));
  EXPECT_FALSE(Draw(0));
  holder->Close();
  EXPECT_EQ(Ui().MessageBoxes().size(), 1u);
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());
  EXPECT_FALSE(database::OpenExtendedSelectionCopy);
  EXPECT_FALSE(AnyChartShown());
  EXPECT_FALSE(ActionsShown());
}

TEST_F(FormulaTest, RangeSelectionUnticksUseFormulaAndReadsTheBuilding) {
  CopyKeeping({2});
  UseFormula();
  EXPECT_FALSE(Page().Frame9->isHidden());
  Page().Combo5->setCurrentIndex(0);
  EXPECT_FALSE(Page().Check1->isChecked());
  EXPECT_TRUE(Page().Frame9->isHidden());
  ASSERT_TRUE(Draw(0));
  EXPECT_EQ(copies_, 0);
  EXPECT_EQ(Graph().PointCount(), 2);
}

TEST_F(FormulaTest, WhileTheCopyStandsInForTheBuildingTheWindowOnlyRepaints) {
  // A click queued while the copy is open (a menu command such as an editor)
  // would act on the copy: each graph's run lets no input through meanwhile.
  Code(0, "OFFICE");
  Prompt("00001", "Floors clean", "S");
  Score(1, "00001", 0);
  CopyKeeping({1, 2});
  UseFormula();
  const auto onCopy = [this] {
    return database::BuildingDatabaseIsOpen() && database::OpenDatabasePath == files::ResolvePath(CopyPath());
  };
  const auto takesInput = [this] { return Form().menuBar()->isEnabled() || Form().centralWidget()->isEnabled(); };
  struct Seen {
    int inputRuns = 0;        // DoEvents: every queued event, input included
    int paints = 0;           // KeepPainting
    int paintsWithInput = 0;  // ... while the main window took input
  };
  for (const int trend : {0, 1, 6}) {
    Seen seen;
    Ui().SetDoEventsHook([&] {
      if (onCopy()) ++seen.inputRuns;
    });
    Ui().SetKeepPaintingHook([&](bool) {
      if (!onCopy()) return;
      ++seen.paints;
      if (takesInput()) ++seen.paintsWithInput;
    });
    ASSERT_TRUE(Draw(trend)) << trend;
    EXPECT_EQ(seen.inputRuns, 0) << trend;
    EXPECT_GT(seen.paints, 0) << trend;
    EXPECT_EQ(seen.paintsWithInput, 0) << trend;
    EXPECT_EQ(database::OpenDatabasePath, BuildingPath()) << trend;
    EXPECT_TRUE(takesInput()) << trend;
  }
  Ui().SetDoEventsHook(nullptr);
  Ui().SetKeepPaintingHook(nullptr);
}

TEST_F(FormulaTest, FormulateSetsUseFormulaFromTheSelection) {
  Page().Combo5->setCurrentIndex(1);
  for (const bool use : {true, false}) {
    Ui().OnModal(QStringLiteral("Formulate"), [use](QWidget& w) {
      auto& formulate = static_cast<reports::Formulate&>(w);
      formulate.Check1->setChecked(use);
      formulate.SkinButton1->click();
      return 0;
    });
    Page().XPButton3_Click();
    EXPECT_EQ(reports::UseExtendedSelection, use);
    EXPECT_EQ(Page().Check1->isChecked(), use);
    EXPECT_EQ(Page().Check1->isEnabled(), use);
  }
}

TEST_F(FormulaTest, TheExtendedSelectionNarrowsTheGraph) {
  // Only the audit of 2024-01-20 is shown; an audit needs a detail row to
  // stay in the copy.
  Score(1, "00001", 8);
  Score(2, "00001", 9);
  reports::Formulate& formulate = reports::FormulateWindow();
  formulate.Form_Activate();
  QTreeWidget* dates = formulate.ListView1[0];
  ASSERT_GT(dates->topLevelItemCount(), 0);
  for (int i = 0; i < dates->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = dates->topLevelItem(i);
    item->setCheckState(0, item->text(0) == QStringLiteral("2024-01-20") ? Qt::Checked : Qt::Unchecked);
  }
  UseFormula();
  ASSERT_TRUE(Draw(0));
  EXPECT_EQ(Points(Graph()), (std::vector<std::string>{"Audit 1 (90)=90"}));
  EXPECT_TRUE(database::BuildingDatabaseIsOpen());
  EXPECT_EQ(database::OpenDatabasePath, BuildingPath());
}

// ---- The range filter

class RangeTest : public GraphsTest {
 protected:
  void SetUp() override {
    GraphsTest::SetUp();
    Room("100", "OFFICE", {nullptr, nullptr, "B", nullptr});
    Room("1000", "LAB", {});
    Room("200", "OFFICE", {nullptr, nullptr, "A", nullptr});
    Audit(1, "100", "2024-01-05", 80, "JS1");
    Audit(2, "1000", "2024-02-10", 80, "AB2");
    Audit(3, "200", "2024-03-01", 80, "JS1");
    Audit(4, "999", "2024-04-01", 80, "CD3");  // its room was deleted
  }
  // The audits that lie in the ranges, as the graph run stores them.
  std::set<int> InRange() {
    for (int i = 0; i < 8; ++i)
      if (Page().GraphOption1[i]->isChecked()) Page().SwitchGraphRangeField(i);
    std::set<int> in;
    dao::Recordset& audits = *database::TblAuditMain;
    audits.SetIndex(QStringLiteral("AuditID"));
    for (audits.MoveFirst(); !audits.IsEOF(); audits.MoveNext()) {
      const int id = int(audits.Get("Audit_ID").toLong());
      if (Page().RecordInGraphRange()) in.insert(id);
    }
    return in;
  }
};

TEST_F(RangeTest, RangesNarrowTheAudits) {
  struct Step {
    int field;
    const char* start;
    const char* end;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::set<int> expected;
  };
  const Case cases[] = {
      {"no range", {}, {1, 2, 3, 4}},
      {"start only", {{0, "2024-02-10", ""}}, {2, 3, 4}},
      {"room number 1000 lies between 100 and 200", {{1, "100", "200"}}, {1, 2, 3}},
      {"room type and auditor together", {{6, "OFFICE", "OFFICE"}, {7, "JS1", "JS1"}}, {1, 3}},
      {"sort field 3 with a start: an empty one fails", {{4, "A", ""}}, {1, 3}},
      {"sort field 3 with an end only: an empty one passes", {{4, "", "A"}}, {2, 3}},
      {"a deleted room passes date, room and auditor ranges",
       {{0, "2024-04-01", ""}, {1, "999", "999"}, {7, "CD3", "CD3"}},
       {4}},
      {"a deleted room fails a room type range", {{6, "", "ZZZZZZ"}}, {1, 2, 3}},
      {"case is ignored as in the index order", {{7, "js1", "js1"}}, {1, 3}},
  };
  for (const Case& c : cases) {
    Page().Command16_Click();
    for (const Step& s : c.steps) Range(s.field, s.start, s.end);
    EXPECT_EQ(InRange(), c.expected) << c.name;
  }
}

TEST_F(RangeTest, SameAsStartGivesOneValue) {
  Range(0, "2024-03-01", "");
  Page().Command17_Click();
  EXPECT_EQ(Page().MainText1[1]->text(), "2024-03-01");
  EXPECT_EQ(InRange(), (std::set<int>{3}));
}

TEST_F(RangeTest, EachFieldKeepsItsOwnRangeInTheBoxes) {
  Range(6, "OFFICE", "OFFICE");
  Range(7, " JS1 ", "JS1");
  EXPECT_EQ(Page().GraphRanges[6].start, "OFFICE");
  Page().GraphOption1[6]->setChecked(true);
  Page().GraphOption1_Click(6);
  EXPECT_EQ(Page().MainText1[0]->text(), "OFFICE");
  EXPECT_EQ(Page().GraphRanges[7].start, "JS1");  // trimmed when stored
  EXPECT_EQ(Page().GraphLookupField, "Room Type");
  EXPECT_EQ(Page().GraphLookupTable, "Room Types");
}

TEST_F(RangeTest, AnOptionClickDoesNothingWhileFormMessageHoldsAText) {
  Range(0, "2024-01-01", "2024-12-31");
  program::FormMessage = QStringLiteral("NONO");
  Page().GraphOption1[7]->setChecked(true);
  Page().GraphOption1_Click(7);
  EXPECT_EQ(Page().GraphRangeField, 0);
  EXPECT_EQ(Page().MainText1[0]->text(), "2024-01-01");
  EXPECT_FALSE(Page().GraphRanges[0].HasBound());
  program::FormMessage.clear();
}

TEST_F(RangeTest, RangeBoxesTypeInUpperCaseAndEnterSwapsBoxes) {
  QLineEdit* start = Page().MainText1[0];
  for (const char* key : {"j", "s", "1"}) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, T(key));
    QApplication::sendEvent(start, &press);
  }
  EXPECT_EQ(start->text(), "JS1");
  for (int box : {0, 1}) {
    int key = 13;
    Page().MainText1_KeyPress(box, key);
    EXPECT_EQ(key, 0) << box;
  }
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(start, &enter);
  EXPECT_EQ(start->text(), "JS1");
}

TEST_F(RangeTest, TheLookupListsTheOptionsFieldAndFillsItsBox) {
  std::array<QString, 11> request;
  Ui().OnModal(QStringLiteral("New_SelectionBox_Database"), [&](QWidget&) {
    request = common::LookupRequest;
    common::LookupRequest[2] = QStringLiteral("OFFICE");
    return 1;
  });
  Range(6, "", "LAB");
  Page().Command18_Click(0);
  EXPECT_EQ(request[1], "SELECT DISTINCTROW [Room Type] FROM [Room Types] GROUP BY [Room Type]");
  EXPECT_EQ(request[2], "LAB");  // the other box when this one is empty
  EXPECT_EQ(request[5], "Select Room Type Range ");
  EXPECT_EQ(request[8], "Room Types");
  EXPECT_EQ(Page().MainText1[0]->text(), "OFFICE");
  EXPECT_TRUE(program::FormMessage.isEmpty());
}

}  // namespace
