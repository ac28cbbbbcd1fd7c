/*
 * Lets the user choose a trend, a data range and a style, counts the building's audits and draws
 * the result on a bar-type or a pie control. The Graph button stores the range on display, picks a
 * builder by the position in the trend list and, with a formula in use, first swaps a filtered
 * copy in for the building. A builder runs its walk with progress callbacks and ends in
 * FinishGraph, which loads both controls with the same points, or in CannotGenerate, which reports
 * why there is no graph. ShownChart ties the handlers together: 0 is no chart, 1 is Pegoa1 and 2
 * is Pepcoa1. GraphRanges keeps the eight ranges while the two text boxes show just the one named
 * by GraphRangeField, so the boxes must be stored before they are read or reloaded.
 */
#include "graphs/graphs_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <climits>
#include <exception>

#include "audits/audits_page.h"
#include "common/building_reads.h"
#include "common/lookup_box.h"
#include "common/shared_helpers.h"
#include "database/building_db.h"
#include "graphs/chart_controls.h"
#include "kit/accessible_controls.h"
#include "kit/captions.h"
#include "kit/pass_over.h"
#include "kit/see_through.h"
#include "mainwindow/audit_main.h"
#include "mainwindow/setup_page.h"
#include "platform/dao/dao.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui.h"
#include "program/frame.h"
#include "program/main_state.h"
#include "program/main_window_disabled.h"
#include "reports/formulate.h"
#include "reports/report_selection.h"
#include "reports/report_state.h"

namespace graphs {

using mainwindow::Audit_Main;
using kit::Named;
using kit::NewButton;
using kit::NewLabel;
using kit::NewTextBox;
using kit::Place;
using kit::PushButton;

namespace {

// Title of the message CannotGenerate shows; a cycle of less than one day is refused under a title
// of its own.
constexpr const char* kCannotGenerate = "CANNOT GENERATE GRAPH";
// The longest "Days in cycle" that counts: a cycle longer than a year groups
// like a year.
constexpr double kLongestCycle = 1000;
// The events of the window run at most this often while a graph is counted.
constexpr long long kPollMilliseconds = 50;

// The tag and the table go into the lookup's SQL as they stand, so they must be real names in the
// database; the caption is only for the screen. For the last option the two differ: "Auditor" is
// shown, "AuditorID" is queried.
struct RangeOption {
  const char* caption;
  const char* tag;
  const char* table;
};
// The field options, by index: caption, the field the lookups list (the
// option's tag) and its table.
constexpr RangeOption kRangeOptions[kRangeFields] = {
    {"Date", "Date", "Audit Main"},
    {"Room Number", "Room Number", "Room Info"},
    {"Sort Field 1", "Sort Field 1", "Room Info"},
    {"Sort Field 2", "Sort Field 2", "Room Info"},
    {"Sort Field 3", "Sort Field 3", "Room Info"},
    {"Sort Field 4", "Sort Field 4", "Room Info"},
    {"Room Type", "Room Type", "Room Types"},
    {"Auditor", "AuditorID", "Audit Main"},
};

// Asked for afresh at each use; the caller tests the result for null before reaching through it.
Audit_Main* Form() { return mainwindow::MainForm(); }

// The steady clock does not jump when the system time is changed, so the difference of two
// readings can be trusted as a delay; a single reading means nothing by itself.
long long NowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The Audits page's room lookup and the Setup page's "Update", which the trend
// and type graphs disable while they count.
void EnableOtherPages(bool enabled) {
  if (Audit_Main* form = Form()) {
    form->Audits->Command1->setEnabled(enabled);
    form->Setup->Command2->setEnabled(enabled);
  }
}

// Index 1 is both the limit below which a prompt's score counts as failing and the numerator of
// the default acceptable score; index 2 is that score's denominator and index 4 its fallback.
double SetupNumber(int index) { return runtime::LeadingNumber(program::ScoreLimitText(index)); }

}  // namespace

namespace {

// The top of "Full Screen", "Print" and "Export" for a window height: a
// little above the foot of the page frame (whose height is the window's less
// 1185). At the window height less 1515 they ran over the frame's foot and
// were half hidden.
int ActionButtonsTop(int formHeight) { return formHeight - 1185 - 375 - 120; }

}  // namespace

// The three lists are connected before the setup frame and the charts exist. That works because no
// item is added here: the first item put into an empty list makes it current and would run a
// handler that reaches for controls not yet created.
GraphsPage::GraphsPage(QWidget* parent)
    : PageFrame(parent, QStringLiteral("Graph_Frame"), QStringLiteral("Create Graphs")),
      formHeight_(kit::MainWindowMinimumHeight) {
  QWidget* page = this;
  // Held as a function so that it can be replaced; RunWithSelectionCopy treats an empty one like a
  // failed build.
  BuildSelectionCopy = [] { return reports::BuildExtendedSelectionDatabase(); };

  Combo5 = Named(new QComboBox(page), QStringLiteral("Combo5"));
  Place(Combo5, 240, 960, 2655, 315);
  kit::NameWithoutCaption(Combo5, QStringLiteral("Data selection"));
  // "Audit trend by" stands above its list, which needs the row's room to
  // show "Lowest Performing Prompts" whole.
  NewLabel(page, QStringLiteral("Label_TrendBy"), QStringLiteral("Audit trend by"), 3000, 705, 1500, 255);
  Combo1 = Named(new QComboBox(page), QStringLiteral("Combo1"));
  Place(Combo1, 3000, 960, 2880, 315);
  Combo2 = Named(new QComboBox(page), QStringLiteral("Combo2"));
  Combo2->setToolTip(QStringLiteral("Graph style"));
  kit::NameWithoutCaption(Combo2, QStringLiteral("Graph style"));
  Place(Combo2, 6000, 960, 1695, 315);
  connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { Combo1_Click(); });
  connect(Combo2, &QComboBox::currentIndexChanged, this, [this] { Combo2_Click(); });
  connect(Combo5, &QComboBox::currentIndexChanged, this, [this] { Combo5_Click(); });
  Command15 = NewButton(page, QStringLiteral("Command15"), QStringLiteral("Setup"), true, 7815, 945, 720, 345);
  connect(Command15, &PushButton::Click, this, [this] { Command15_Click(); });

  Frame5 = Named(new QGroupBox(QStringLiteral("Graph Setup"), page), QStringLiteral("Frame5"));
  Place(Frame5, 240, 1440, 8295, 2880);

  // The field options and the range of the chosen one.
  Frame7 = Named(new QGroupBox(QStringLiteral("Select Field"), Frame5), QStringLiteral("Frame7"));
  Place(Frame7, 120, 240, 2520, 2520);
  // The loop index serves as button index, as row of kRangeOptions and as slot of GraphRanges, so
  // the three must keep the same order.
  for (int i = 0; i < kRangeFields; ++i) {
    auto* option = new QRadioButton(QString::fromLatin1(kRangeOptions[i].caption), Frame7);
    GraphOption1.Add(QStringLiteral("GraphOption1"), i, option);
    option->setProperty("Tag", QString::fromLatin1(kRangeOptions[i].tag));
    Place(option, 120, 270 + i * 270, 2280, 255);
    kit::LetFrameShowThrough(option);  // the frame shows through
    connect(option, &QRadioButton::clicked, this, [this, i] { GraphOption1_Click(i); });
  }
  // setChecked does not emit clicked, so this marks the option without running GraphOption1_Click.
  GraphOption1[0]->setChecked(true);

  Panel3D2 = Named(new QGroupBox(Frame5), QStringLiteral("Panel3D2"));
  Place(Panel3D2, 2760, 240, 3180, 1560);
  NewLabel(Panel3D2, QStringLiteral("Label_SelectRange"), QStringLiteral("Select Range"), 120, 60, 2000, 255);
  const QString rangeCaptions[] = {QStringLiteral("Start"), QStringLiteral("End")};
  const QString rangeTips[] = {QStringLiteral("The first value to include on your search."),
                               QStringLiteral("The last value to include on your search.")};
  for (int i = 0; i < 2; ++i) {
    NewLabel(Panel3D2, QStringLiteral("Label_Range") + rangeCaptions[i], rangeCaptions[i], 120, 390 + i * 420, 540,
             255);
    QLineEdit* box = NewTextBox(Panel3D2, QStringLiteral("MainText1"), 660, 360 + i * 420, 1980, 315);
    MainText1.Add(QStringLiteral("MainText1"), i, box);
    box->setToolTip(rangeTips[i]);
    // The filter gives the range boxes their upper case and their Enter key. The days and score
    // boxes carry it too, but get from it only the selecting of their text on focus.
    box->installEventFilter(this);
    PushButton* lookup =
        NewButton(Panel3D2, QStringLiteral("Command18"), QStringLiteral("..."), true, 2700, 360 + i * 420, 375, 315);
    Command18.Add(QStringLiteral("Command18"), i, lookup);
    lookup->setAccessibleDescription(i == 0 ? QStringLiteral("choose the start value")
                                            : QStringLiteral("choose the end value"));
    connect(lookup, &PushButton::Click, this, [this, i] { Command18_Click(i); });
  }
  Command17 = NewButton(Panel3D2, QStringLiteral("Command17"), QStringLiteral("Same as Start"), true, 120, 1140, 1440,
                        345);
  Command17->setToolTip(QStringLiteral("Make the last value the same as the first."));
  connect(Command17, &PushButton::Click, this, [this] { Command17_Click(); });
  Command16 = NewButton(Panel3D2, QStringLiteral("Command16"), QStringLiteral("Reset"), true, 1680, 1140, 1095, 345);
  Command16->setToolTip(
      QStringLiteral("Click here to clear the current formula and display all data in the graph."));
  connect(Command16, &PushButton::Click, this, [this] { Command16_Click(); });

  // The extended selection, in front of the range fields when chosen.
  Frame9 = Named(new QFrame(Frame5), QStringLiteral("Frame9"));
  // Covers the field options and the range panel exactly: it starts at their left and top, 120 and
  // 240, and its right edge 120 + 5820 = 5940 is also the panel's, 2760 + 3180. The filled
  // background keeps them from showing through.
  Place(Frame9, 120, 240, 5820, 2520);
  Frame9->setAutoFillBackground(true);
  XPButton3 = NewButton(Frame9, QStringLiteral("XPButton3"), QStringLiteral("Formulate"), true, 0, 120, 1455, 375);
  connect(XPButton3, &PushButton::Click, this, [this] { XPButton3_Click(); });
  Check1 = Named(new QCheckBox(QStringLiteral("Use formula"), Frame9), QStringLiteral("Check1"));
  Place(Check1, 1620, 180, 2400, 255);
  // Stays disabled until XPButton3_Click finds a formula in use, so the box cannot be ticked
  // without one.
  Check1->setEnabled(false);
  Frame9->hide();

  NewLabel(Frame5, QStringLiteral("Label_Days"), QStringLiteral("Days in cycle"), 6000, 330, 1395, 255);
  Text11 = NewTextBox(Frame5, QStringLiteral("Text11"), 7470, 300, 705, 315, 3);
  Text11->setText(QStringLiteral("7"));
  Text11->installEventFilter(this);
  // The longest label of the group: in the small font, so it is not cut by the
  // box beside it.
  QLabel* acceptable =
      NewLabel(Frame5, QStringLiteral("Label_Acceptable"), QStringLiteral("Acceptable score"), 6000, 750, 1410, 255);
  QFont small(QStringLiteral("Arial"));
  small.setPointSizeF(8.25);
  acceptable->setFont(small);
  Text12 = NewTextBox(Frame5, QStringLiteral("Text12"), 7470, 720, 705, 315, 6);
  Text12->installEventFilter(this);
  NewLabel(Frame5, QStringLiteral("Label_Header"), QStringLiteral("Graph Header"), 6060, 1170, 2000, 255);
  TitleText = NewTextBox(Frame5, QStringLiteral("TitleText"), 6060, 1440, 2115, 315);
  TitleText->setToolTip(
      QStringLiteral("User defined report header (if none is entered, the default header will be used)"));
  Command9 = NewButton(Frame5, QStringLiteral("Command9"), QStringLiteral("Graph"), true, 6720, 2160, 1455, 375);
  connect(Command9, &PushButton::Click, this, [this] { Command9_Click(); });

  // Both charts lie in one rectangle that begins where the setup frame begins, so at most one of
  // the three may be visible at a time; the handlers below hide the others whenever they show one.
  Pegoa1 = new GraphControl(page);
  Pepcoa1 = new PieControl(page);
  for (ChartControl* chart : {static_cast<ChartControl*>(Pegoa1), static_cast<ChartControl*>(Pepcoa1)}) {
    Place(chart, 240, 1440, 8295, 5790);
    chart->hide();
  }

  // Sits 120 below the foot of the setup frame (1440 + 2880 = 4320) but inside the charts'
  // rectangle, which is why StartBuilding raises it.
  Frame8 = Named(new QFrame(page), QStringLiteral("Frame8"));
  Place(Frame8, 240, 4440, 8295, 720);
  Frame8->setFrameShape(QFrame::Box);
  Frame8->setAutoFillBackground(true);
  GrLabel = NewLabel(Frame8, QStringLiteral("GrLabel"), QStringLiteral("Building graph, please wait..."), 120, 60,
                     8000, 255);
  ProgressBar3 = Named(new QProgressBar(Frame8), QStringLiteral("ProgressBar3"));
  Place(ProgressBar3, 120, 360, 8040, 255);
  ProgressBar3->setRange(0, 100);
  ProgressBar3->setValue(0);
  ProgressBar3->setTextVisible(false);
  Frame8->hide();

  const QString buttons[] = {QStringLiteral("Full Screen"), QStringLiteral("Print"), QStringLiteral("Export")};
  for (int i = 0; i < 3; ++i) {
    auto* button = NewButton(page, QStringLiteral("XPButton1"), buttons[i], true, 240 + i * 1560,
                             ActionButtonsTop(kit::MainWindowMinimumHeight), 1455, 375);
    XPButton1.Add(QStringLiteral("XPButton1"), i, button);
    connect(button, &PushButton::Click, this, [this, i] { XPButton1_Click(i); });
    button->hide();
  }

  // Holds the whole ranking of failing prompts, not just the ten that are drawn; GRAPHDoByPrompt
  // clears and refills it.
  ListView6 = kit::NewListView(page, QStringLiteral("ListView6"),
                                      {QStringLiteral("prompt"), QStringLiteral("description"),
                                       QStringLiteral("howmanytimesfailed")});
  ListView6->hide();
}

// ShownChart falls to 0 even when the same path is opened again, so a chart still on the screen is
// not offered to Full Screen, Print or Export until DrawGraph runs for it once more.
// RunWithSelectionCopy has to set it again after its reopen for the same reason.
void GraphsPage::BuildingOpened(bool anotherPath) {
  ShownChart = 0;
  if (anotherPath) {
    Pegoa1->hide();
    Pepcoa1->hide();
  }
}

// The positions are a contract with RunBuilder and ResetGraphRange: 0 is the date, 1 the room
// type, 2 to 5 the sort fields and 6 the prompts. Unless signals are blocked, the first item added
// becomes current and runs Combo1_Click.
void GraphsPage::ListTrendFields() {
  Combo1->clear();
  Combo1->addItem(QStringLiteral("Date"));
  Combo1->addItem(QStringLiteral("Room Type"));
  for (int n = 1; n <= 4; ++n) Combo1->addItem(program::SortFieldName(n));
  Combo1->addItem(QStringLiteral("Lowest Performing Prompts"));
}

void GraphsPage::FollowSortFieldNames() {
  // Emptying and refilling the list changes its current index; without the block Combo1_Click
  // would wipe the ranges and hide the chart merely because a sort field was renamed.
  const QSignalBlocker quiet(Combo1);
  const int chosen = Combo1->currentIndex();
  ListTrendFields();
  Combo1->setCurrentIndex(chosen >= 0 && chosen < Combo1->count() ? chosen : 0);
}

void GraphsPage::Clear() {
  // A list already at 0 emits nothing, so Combo1_Click may not run; the chart is therefore cleared
  // explicitly below instead of relying on that handler.
  if (Combo1->count() > 0) Combo1->setCurrentIndex(0);
  // This can run Combo2_Click, which redraws a visible chart and sets ShownChart again. It must
  // come before the lines that reset ShownChart and hide the charts.
  Combo2->setCurrentIndex(program::GraphStyleIndex >= 0 && program::GraphStyleIndex < Combo2->count()
                              ? program::GraphStyleIndex
                              : -1);
  // Nothing of the old building's chart stays: neither shown nor offered to
  // Full Screen, Print or Export, and no point or title of it is left to draw.
  ShownChart = 0;
  ShowActionButtons(false);
  for (ChartControl* chart : {static_cast<ChartControl*>(Pegoa1), static_cast<ChartControl*>(Pepcoa1)}) {
    chart->SetChartVisible(false);
    chart->SetPointCount(0);
    chart->SetChartTitle(QString());
    chart->SetChartSubtitle(QString());
    chart->RunChartAction(kRedraw);
  }
  // The graph's setup stands where the chart stood, as after choosing a trend.
  Frame5->show();
}

void GraphsPage::Resize(int formHeight) {
  // The height is kept because DrawGraph and ShowBuiltGraph size the charts again later without
  // being given it.
  formHeight_ = formHeight;
  ResizeFrame(formHeight);
  // With the charts' top at 1440 their foot comes to the window height less 1905, which is 225
  // above the action buttons at the height less 1680. Changing the 3345 here means changing it in
  // DrawGraph and ShowBuiltGraph too.
  Pegoa1->SetChartHeight(formHeight - 3345);
  Pepcoa1->SetChartHeight(formHeight - 3345);
  for (PushButton* button : XPButton1.Items()) kit::SetTopTwips(button, ActionButtonsTop(formHeight));
}

// ---- The lists and buttons

void GraphsPage::Combo1_Click() {
  // A new trend drops all eight ranges and puts the setup in the chart's place. ShownChart keeps
  // its value, so the Setup button can still bring the previous chart back.
  kit::PassOverFailure([this] {
    ResetGraphRange();
    Pegoa1->SetChartVisible(false);
    Pepcoa1->SetChartVisible(false);
    ShowActionButtons(false);
    Frame5->show();
    // A choice made with the mouse goes on to the Start box; one made by the
    // keys stays on the list, where it is heard.
    if (kit::ChosenByMouse(Combo1)) MainText1[0]->setFocus();
  });
}

void GraphsPage::Combo2_Click() {
  // Kept outside the page so that Clear can restore the style later; with no style chosen it is
  // -1, which Clear tests for.
  program::GraphStyleIndex = static_cast<std::int16_t>(Combo2->currentIndex());
  // Both controls hold the same points: a shown graph changes style at once.
  if (!Pegoa1->isHidden() || !Pepcoa1->isHidden()) DrawGraph(Combo2->currentIndex());
}

void GraphsPage::Combo5_Click() {
  // Position 1 swaps the range fields for the formula. The ranges are emptied first, since the
  // walks would otherwise apply them on top of the formula's selection. Any other position unticks
  // "Use formula", so that the next run reads the building itself.
  if (Combo5->currentIndex() == 1) {
    Command16_Click();
    Frame9->show();
    Frame9->raise();
  } else {
    Frame9->hide();
    Check1->setChecked(false);
  }
  repaint();
}

void GraphsPage::Command15_Click() {
  // Switches between setup and chart. isHidden tells whether the frame itself was hidden, whereas
  // isVisible would also be false while the whole page is out of sight.
  if (!Frame5->isHidden()) {
    Frame5->hide();
    if (ShownChart == 1) Pegoa1->SetChartVisible(true);
    if (ShownChart == 2) Pepcoa1->SetChartVisible(true);
    // The actions act on a chart: without one they stay hidden.
    ShowActionButtons(ShownChart != 0);
  } else {
    Pegoa1->SetChartVisible(false);
    Pepcoa1->SetChartVisible(false);
    Frame5->show();
    ShowActionButtons(false);
    MainText1[0]->setFocus();
  }
}

void GraphsPage::XPButton1_Click(int index) {
  static constexpr int kActions[] = {kFullScreen, kPrint, kExport};
  // The actions act on the chart drawn for the open building, none without it.
  if (index < 0 || index > 2 || ShownChart == 0) return;
  // Position 4 is the pie, as in DrawGraph; the other positions act on Pegoa1.
  ChartControl* chart = Combo2->currentIndex() == 4 ? static_cast<ChartControl*>(Pepcoa1)
                                                    : static_cast<ChartControl*>(Pegoa1);
  // Set anew for each action, so that an export follows the data folder in use at that moment.
  chart->ExportFolder = program::DataFolder;
  chart->RunChartAction(kActions[index]);
}

void GraphsPage::XPButton3_Click() {
  reports::ShowFormulate();
  // The formula window runs outside this guard, so a failure in it still reaches the caller; only
  // the update of the tick box is passed over. The flag is read after the window's call has
  // returned, when it tells whether a formula is to be used.
  kit::PassOverFailure([this] {
    if (reports::UseExtendedSelection) {
      Check1->setEnabled(true);
      Check1->setChecked(true);
    } else {
      Check1->setChecked(false);
      Check1->setEnabled(false);
    }
    ui::DoEvents();
  });
}

// ---- The range filter

bool GraphsPage::RecordInGraphRange() {
  // Without both tables there is no row to test, so the answer is that it lies outside.
  if (!database::TblAuditMain || !database::TblRoomInfo) return false;
  return graphs::RecordInGraphRange(GraphRanges, database::Cursor(database::TblAuditMain), database::Cursor(database::TblRoomInfo));
}

void GraphsPage::SwitchGraphRangeField(int index) {
  // FormMessage doubles as the lock of this method: the DoEvents below can deliver another click
  // on an option, and a nested switch would store half-changed boxes under the wrong field. Any
  // text left in it by other code blocks the switch as well.
  if (!program::FormMessage.isEmpty()) return;
  if (index < 0 || index >= kRangeFields) return;
  program::FormMessage = QStringLiteral("DONTRUNTWICE");
  // The boxes are stored before they are overwritten. With Date shown and "2020-01-01" typed as
  // start, a click on Auditor puts that text in GraphRanges[0].start, loads the boxes from
  // GraphRanges[7] and sets GraphRangeField to 7. Giving the index already shown simply stores the
  // boxes and writes them back trimmed.
  if (GraphRangeField >= 0 && GraphRangeField < kRangeFields) {
    GraphRange& shown = GraphRanges[static_cast<std::size_t>(GraphRangeField)];
    shown.start = runtime::TrimBlanks(MainText1[0]->text());
    shown.end = runtime::TrimBlanks(MainText1[1]->text());
  }
  ui::DoEvents();
  MainText1[0]->setText(GraphRanges[static_cast<std::size_t>(index)].start);
  MainText1[1]->setText(GraphRanges[static_cast<std::size_t>(index)].end);
  GraphRangeField = static_cast<std::int16_t>(index);
  program::FormMessage.clear();
}

void GraphsPage::ResetGraphRange() {
  // The boxes are emptied along with the array; otherwise the next SwitchGraphRangeField would
  // store the old text again.
  MainText1[0]->clear();
  MainText1[1]->clear();
  for (GraphRange& range : GraphRanges) range = GraphRange{};
  // Takes the shown field from the marked option, so that the next text typed is stored under the
  // option the user sees.
  for (int i = 0; i < kRangeFields; ++i)
    if (GraphOption1[i]->isChecked()) GraphRangeField = static_cast<std::int16_t>(i);
  const int trend = Combo1->currentIndex();
  // The cycle length matters to the date graph alone, so the graphs by room type and sort field
  // disable its box.
  if (trend == 0) Text11->setEnabled(true);
  if (trend >= 1 && trend <= 5) Text11->setEnabled(false);
}

void GraphsPage::GraphOption1_Click(int index) {
  SwitchGraphRangeField(index);
  // Command18_Click builds its query from these two, so they must follow the option whenever it
  // changes.
  GraphLookupField = QString::fromLatin1(kRangeOptions[index].tag);
  GraphLookupTable = QString::fromLatin1(kRangeOptions[index].table);
}

void GraphsPage::Command18_Click(int index) {
  using common::LookupRequest;
  if (index < 0 || index > 1) return;
  // The list opens at this box's value or, when it is empty, at the other one's: with Start "101"
  // and End blank, the End lookup begins at "101".
  QString start = runtime::TrimBlanks(MainText1[index]->text());
  if (start.isEmpty()) start = runtime::TrimBlanks(MainText1[1 - index]->text());
  LookupRequest[0] = program::DataFolder + program::CurrentDatabaseFile;
  // For Auditor this gives SELECT DISTINCTROW [AuditorID] FROM [Audit Main] GROUP BY [AuditorID].
  // DISTINCTROW compares whole rows, so it is the GROUP BY that lists each value once; the
  // brackets are needed for names with blanks, such as Room Number.
  LookupRequest[1] = QStringLiteral("SELECT DISTINCTROW [") + GraphLookupField + QStringLiteral("] FROM [") +
                     GraphLookupTable + QStringLiteral("] GROUP BY [") + GraphLookupField + QStringLiteral("]");
  LookupRequest[2] = start;
  LookupRequest[3] = GraphLookupField;
  LookupRequest[4] = QStringLiteral("5400");
  LookupRequest[5] = QStringLiteral("Select ") + GraphLookupField + QStringLiteral(" Range ");
  LookupRequest[6] = QStringLiteral("10");
  LookupRequest[8] = GraphLookupTable;
  ui::SetMousePointer(ui::Pointer::Hourglass);
  common::ShowSelectionBox();
  ui::DoEvents();
  program::BringFrameToFront();
  // A text left here would make SwitchGraphRangeField refuse every later change of field.
  program::FormMessage.clear();
  ui::SetMousePointer(ui::Pointer::Default);
  // Slot 2 carries the start value in and the result out; an empty result leaves the box as it
  // was.
  if (!LookupRequest[2].isEmpty()) MainText1[index]->setText(LookupRequest[2]);
}

void GraphsPage::Command17_Click() { MainText1[1]->setText(runtime::TrimBlanks(MainText1[0]->text())); }

void GraphsPage::Command16_Click() { ResetGraphRange(); }

// The key goes in and out through the reference: 0 means it was used up, another value replaces
// what was typed. Enter (13) moves to the other box, from End back to Start. Lower-case a to z
// become capitals, 'b' 98 giving 'B' 66; accented letters pass unchanged.
void GraphsPage::MainText1_KeyPress(int index, int& key) {
  if (key == 13) {
    key = 0;
    MainText1[1 - index]->setFocus();
    return;
  }
  if (key >= 'a' && key <= 'z') key -= 32;
}

bool GraphsPage::eventFilter(QObject* watched, QEvent* event) {
  auto* box = qobject_cast<QLineEdit*>(watched);
  if (!box) return PageFrame::eventFilter(watched, event);
  if (event->type() == QEvent::FocusIn) {
    box->selectAll();
    return PageFrame::eventFilter(watched, event);
  }
  const int index = box == MainText1[0] ? 0 : box == MainText1[1] ? 1 : -1;
  if (index < 0 || event->type() != QEvent::KeyPress) return PageFrame::eventFilter(watched, event);
  auto* press = static_cast<QKeyEvent*>(event);
  // The main Enter key and the one on the number pad are both reported as 13. Returning true keeps
  // the key from going further, for instance to a default button.
  if (press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter) {
    int key = 13;
    MainText1_KeyPress(index, key);
    return true;
  }
  const QString text = press->text();
  // Backspace, arrows and Ctrl combinations carry no single printable character and go on to the
  // line edit's own handling.
  if (text.size() != 1 || !text[0].isPrint()) return PageFrame::eventFilter(watched, event);
  int key = text[0].unicode();
  const int typed = key;
  MainText1_KeyPress(index, key);
  // An unchanged key is left to Qt. A changed one is inserted here, replacing any selection as
  // typing would, and the original press is swallowed so that the letter does not appear twice.
  if (key == typed) return PageFrame::eventFilter(watched, event);
  if (key != 0) box->insert(QString(QChar(key)));
  return true;
}

// ---- The graph run

void GraphsPage::SetRunControlsEnabled(bool enabled) {
  for (QWidget* control : {static_cast<QWidget*>(Command9), static_cast<QWidget*>(Combo1),
                           static_cast<QWidget*>(Combo2), static_cast<QWidget*>(Combo5)})
    control->setEnabled(enabled);
}

void GraphsPage::ShowActionButtons(bool shown) {
  for (PushButton* button : XPButton1.Items()) button->setVisible(shown);
}

// False means that no graph was drawn, which is also the answer when no trend is chosen (index
// -1).
bool GraphsPage::RunBuilder() {
  const int trend = Combo1->currentIndex();
  if (trend == 0) return GRAPHDoYearMonth();
  // The shift by one turns list positions into table numbers: position 1 becomes 0 for the room
  // types, position 2 becomes 1 for the first sort field.
  if (trend >= 1 && trend <= 5) return GRAPHDoByType(trend - 1);
  if (trend == 6) return GRAPHDoByPrompt();
  return false;
}

bool GraphsPage::RunWithSelectionCopy() {
  // Builds the filtered copy, opens it in place of the building, runs the same builder on it and
  // opens the building again, whether the builder drew, refused or threw. Command9_Click restores
  // the cursor set here.
  Frame5->setCursor(Qt::WaitCursor);
  // From the close of the building to its reopen the filtered copy stands in
  // for it: no click, key or menu command may reach the main window meanwhile
  // (an editor would act on the copy), and the run's polls only repaint.
  const program::MainWindowDisabled noInput;
  paintOnly_ = true;
  // Declared after noInput and so destroyed before it: polling is back to normal by the time the
  // main window takes input again.
  const auto inputAgain = qScopeGuard([this] { paintOnly_ = false; });
  bool built = false;
  try {
    built = BuildSelectionCopy && BuildSelectionCopy();
  } catch (const ui::ProgramEnded&) {
    throw;
  } catch (const std::exception&) {
    built = false;
  }
  if (!built) {
    // The builder has said why; the building stays (or is again) the open one.
    database::OpenExtendedSelectionCopy = false;
    // The builder may have closed the building before it failed; one that is still open is left
    // alone.
    if (!database::BuildingDatabaseIsOpen()) database::ReopenAfterOperation();
    return false;
  }
  bool drew = false;
  const auto reopenBuilding = [] {
    // The flag is cleared between the close and the reopen, so that the building is opened again
    // and not the copy.
    database::CloseBuildingDatabase();
    database::OpenExtendedSelectionCopy = false;
    database::ReopenAfterOperation();
  };
  // A throw from the open, the poll or the builder still brings the building back before it
  // travels on to Command9_Click, which releases the controls.
  try {
    database::CloseBuildingDatabase();
    database::OpenExtendedSelectionCopy = true;
    database::OpenBuildingDatabase();
    Poll();
    drew = RunBuilder();
  } catch (...) {
    database::OpenExtendedSelectionCopy = false;
    reopenBuilding();
    throw;
  }
  reopenBuilding();
  if (drew) {
    // The open of another file hid both controls.
    if (Combo2->currentText().toLower() == QLatin1String("pie chart")) {
      Pepcoa1->SetChartVisible(true);
      ShownChart = 2;
    } else {
      Pegoa1->SetChartVisible(true);
      ShownChart = 1;
    }
    Frame5->hide();
    Poll();
  }
  return drew;
}

void GraphsPage::Command9_Click() {
  // The boxes are stored only on a switch of field, so text typed since then is not yet in
  // GraphRanges. Switching to the marked field stores it, and without this the run would use the
  // old range.
  for (int i = 0; i < kRangeFields; ++i)
    if (GraphOption1[i]->isChecked()) SwitchGraphRangeField(i);

  // The run's own controls wait for the graph; the lists would change what is
  // being drawn. Disabling the button that has the focus moves the focus on;
  // it is given back below.
  const bool focusHere = QApplication::focusWidget() != nullptr && isAncestorOf(QApplication::focusWidget());
  SetRunControlsEnabled(false);
  bool drew = false;
  try {
    // Should the run throw, the lists and the Graph button would stay disabled for good; the
    // handler frees them first and then passes the failure on.
    drew = Check1->isChecked() ? RunWithSelectionCopy() : RunBuilder();
  } catch (...) {
    SetRunControlsEnabled(true);
    Frame5->unsetCursor();
    throw;
  }
  SetRunControlsEnabled(true);
  if (!drew) {
    // Nothing new was drawn: the last graph is not passed off as this one.
    Pegoa1->SetChartVisible(false);
    Pepcoa1->SetChartVisible(false);
    ShownChart = 0;
    Frame5->show();
  }
  ShowActionButtons(drew);
  // The focus goes to the new chart, where a screen reader reads it; without
  // one, back to the button.
  if (focusHere) {
    QWidget* chart = ShownChart == 1 ? static_cast<QWidget*>(Pegoa1) : ShownChart == 2 ? Pepcoa1 : nullptr;
    QWidget* to = chart != nullptr && chart->isVisible() ? chart : Command9;
    kit::PassOverFailure([to] { to->setFocus(Qt::OtherFocusReason); });
  }
  Frame5->unsetCursor();
  ui::SetMousePointer(ui::Pointer::Default);
  ui::DoEvents();
}

void GraphsPage::DrawGraph(int position) {
  // Indexed by the position in the style list. Entry 4 is a filler that is not read, because
  // position 4 shows the pie and sets no plot style.
  static constexpr int kStyles[] = {kStyleBar, kStyleLine, kStyleArea, kStylePlot, 0, kStyleSideLine};
  switch (position) {
    case 0:
    case 1:
    case 2:
    case 5:
      Pegoa1->SetChartVisible(true);
      Pepcoa1->SetChartVisible(false);
      Pegoa1->SetPlotStyle(kStyles[position]);
      break;
    case 3:
      Pegoa1->SetPlotStyle(kStylePlot);
      Pegoa1->SetChartVisible(true);
      Pepcoa1->SetChartVisible(false);
      break;
    case 4:
      Pegoa1->SetChartVisible(false);
      Pepcoa1->SetChartVisible(true);
      break;
    default:
      break;
  }
  // Read back from the controls and not from the position: with no style chosen (-1) the switch
  // changes nothing, and whichever chart was showing stays the current one.
  if (!Pegoa1->isHidden()) ShownChart = 1;
  if (!Pepcoa1->isHidden()) ShownChart = 2;
  Pegoa1->RunChartAction(kRedraw);
  Pegoa1->SetChartHeight(formHeight_ - 3345);
  Pepcoa1->SetChartHeight(formHeight_ - 3345);
}

// ---- What the builders share

void GraphsPage::StartBuilding() {
  Pegoa1->SetChartVisible(false);
  Pepcoa1->SetChartVisible(false);
  ShownChart = 0;
  Frame8->show();
  Frame8->raise();
  // Paints at once; a plain update would wait for the event loop, which does not run until the
  // first poll.
  Frame8->repaint();
  ProgressBar3->setValue(0);
  ProgressBar3->show();
  progressTotal_ = 0;
  // A negative time tells ShowProgress that nothing has been polled yet, so the first row is shown
  // without waiting.
  lastPoll_ = -1;
}

void GraphsPage::EndBuilding() {
  // Runs after a finished graph and after a refusal alike, so pages disabled when a walk started
  // come back either way. The prompt graph never disables them, and for it this changes nothing.
  EnableOtherPages(true);
  ProgressBar3->setValue(0);
  Frame8->hide();
  ui::SetMousePointer(ui::Pointer::Default);
}

// Always returns false, so that a builder can refuse and leave in one statement. The pointer and
// the progress frame are put away before the message, which waits for the user; the other pages
// are enabled again only after it is closed.
bool GraphsPage::CannotGenerate(const QString& text) {
  ui::SetMousePointer(ui::Pointer::Default);
  Frame8->hide();
  ui::MsgBox(text, ui::Buttons::OK, ui::Icon::Exclamation, QString::fromLatin1(kCannotGenerate));
  EndBuilding();
  return false;
}

bool GraphsPage::FinishGraph(const std::vector<double>& values, const std::vector<QString>& labels, bool scores,
                             const QString& title, const QString& valueAxis) {
  // `labels` must have at least as many entries as `values`, since both are read by the same
  // index.
  FillPoints(values, labels, scores);
  GraphTitle = title;
  GraphSubtitle.clear();
  ApplyTitles(valueAxis);
  // Must precede the reference line, which reads the box it fills: a typed 85 becomes "85.00", and
  // the line stands at 85 with the caption "85.00% Acceptable Score". Counts of failures are no
  // percentages, so their graph shows no such line.
  NormaliseAcceptableScore();
  Pegoa1->ShowReferenceLines(scores);
  if (scores) {
    Pegoa1->SetReferenceLine(5, runtime::LeadingNumber(Text12->text()),
                             Text12->text() + QStringLiteral("% Acceptable Score"));
  }
  ShowBuiltGraph();
  EndBuilding();
  return true;
}

void GraphsPage::SetProgressMaximum(long long total) {
  progressTotal_ = total;
  // At least 1, because a QProgressBar with the range 0 to 0 shows a busy animation instead of
  // progress; at most INT_MAX, because the bar counts in int.
  ProgressBar3->setMaximum(static_cast<int>(std::clamp<long long>(total, 1, INT_MAX)));
}

void GraphsPage::ShowProgress(long long done) {
  // The window's events run for the first row and then about every 50 ms:
  // once per row would cost more than the counting itself.
  const long long now = NowMilliseconds();
  // With the last poll at 1000, a call at 1049 returns at once and one at 1050 runs the events.
  if (lastPoll_ >= 0 && now - lastPoll_ < kPollMilliseconds) return;
  lastPoll_ = now;
  // Qt ignores a value beyond the bar's maximum, so a larger count is cut to it and the bar stands
  // full.
  ProgressBar3->setValue(static_cast<int>(std::clamp<long long>(done, 0, ProgressBar3->maximum())));
  ui::SetMousePointer(ui::Pointer::Hourglass);
  Poll();
}

// While the filtered copy stands in for the building, only painting is allowed; otherwise the
// window's events run as usual.
void GraphsPage::Poll() {
  if (paintOnly_) {
    ui::KeepPainting();
  } else {
    ui::DoEvents();
  }
}

void GraphsPage::FillPoints(const std::vector<double>& values, const std::vector<QString>& labels,
                            bool lowestFromHundred) {
  const int n = static_cast<int>(values.size());
  // Both controls are filled whichever is shown, so that a change of style needs no new count.
  Pegoa1->SetPointCount(n);
  Pepcoa1->SetPointCount(n);
  for (int i = 0; i < n; ++i) {
    const float value = static_cast<float>(values[static_cast<std::size_t>(i)]);
    Pegoa1->SetPointValue(0, i, value);
    Pepcoa1->SetPointValue(0, i, value);
    Pegoa1->SetPointLabel(i, labels[static_cast<std::size_t>(i)]);
    Pepcoa1->SetPointLabel(i, labels[static_cast<std::size_t>(i)]);
  }
  // The slices of the highest and the lowest value; the first of equal values
  // wins. Scores are percentages, so the lowest is sought below 100; counts
  // have no such ceiling.
  int highest = -1;
  int lowest = -1;
  double high = 0;
  // Scores 80, 95 and 60 mark the second slice as highest and the third as lowest. A single score
  // of 100 is marked as highest only, since nothing lies below 100.
  double low = lowestFromHundred ? 100 : 0;
  for (int i = 0; i < n; ++i) {
    const double v = values[static_cast<std::size_t>(i)];
    if (v > high) {
      high = v;
      highest = i;
    }
    // For counts the first value seeds the minimum, as no count could fall below the starting 0:
    // with 5, 3, 3 the lowest is first 5, then the second entry, and the equal third does not
    // replace it.
    if ((!lowestFromHundred && lowest < 0) || v < low) {
      low = v;
      lowest = i;
    }
  }
  if (highest >= 0) Pepcoa1->MarkPieSlice(0, highest, 1.0);
  if (lowest >= 0) Pepcoa1->MarkPieSlice(0, lowest, 1.0);
}

void GraphsPage::ApplyTitles(const QString& valueAxis) {
  TitleText->setText(runtime::TrimBlanks(TitleText->text()));
  // A header typed by the user wins over the builder's own title, which must be in GraphTitle by
  // now. Only Pegoa1 is titled here; ShowBuiltGraph does the pie.
  const QString title = TitleText->text().isEmpty() ? GraphTitle : TitleText->text();
  Pegoa1->SetSeriesColour();
  Pegoa1->SetChartTitle(title);
  Pegoa1->SetChartSubtitle(GraphSubtitle);
  Pegoa1->SetAxisLabels(QString(), valueAxis);
}

void GraphsPage::NormaliseAcceptableScore() {
  // A number other than 0 in the box is kept and brought to two decimals. An empty box or a 0
  // takes the default: with setup numbers 3 and 4 that is 3 / 4 * 100, or "75.00". The test on the
  // divisor avoids a division by zero. The text written here counts as typed on the next run.
  const double value = runtime::LeadingNumber(Text12->text());
  if (value != 0) {
    Text12->setText(runtime::FormatNumber(value, QStringLiteral(".00")));
  } else if (SetupNumber(2) > 0) {
    Text12->setText(runtime::FormatNumber(SetupNumber(1) / SetupNumber(2) * 100, QStringLiteral(".00")));
  } else {
    Text12->setText(runtime::FormatNumber(SetupNumber(4), QStringLiteral("0.00")));
  }
}

void GraphsPage::ShowBuiltGraph() {
  // The pie takes the same title.
  TitleText->setText(runtime::TrimBlanks(TitleText->text()));
  Pepcoa1->SetChartTitle(TitleText->text().isEmpty() ? GraphTitle : TitleText->text());
  Pepcoa1->SetChartSubtitle(GraphSubtitle);
  // This choice decides when no style is selected: the list's text is then empty, so Pegoa1 is
  // shown, and DrawGraph with -1 leaves it so. For a listed style DrawGraph settles the visibility
  // again by position.
  if (Combo2->currentText().toLower() == QLatin1String("pie chart")) {
    Pepcoa1->SetChartVisible(true);
    ShownChart = 2;
  } else {
    Pegoa1->SetChartVisible(true);
    ShownChart = 1;
  }
  Frame5->hide();
  DrawGraph(Combo2->currentIndex());
  Pegoa1->RunChartAction(kRedraw);
  Pepcoa1->RunChartAction(kRedraw);
  Pegoa1->SetChartHeight(formHeight_ - 3345);
  Pepcoa1->SetChartHeight(formHeight_ - 3345);
}

// ---- The three graphs

int GraphsPage::YearDayNumber(const QString& date) { return graphs::YearDayNumber(date); }

bool GraphsPage::GRAPHDoYearMonth() {
  ui::SetMousePointer(ui::Pointer::Hourglass);
  // Halves go to the even neighbour: 1.5 and 2.5 both give 2 days, while 0.5 gives 0 and is
  // refused below.
  const double days = runtime::RoundHalfEven(runtime::LeadingNumber(Text11->text()));
  // Written as a negation so that a value that is not a number is refused too.
  if (!(days >= 1)) {
    ui::SetMousePointer(ui::Pointer::Default);
    Frame8->hide();
    ui::MsgBox(QStringLiteral("Days in audit cycle must be at least 1 day."), ui::Buttons::OK, ui::Icon::Exclamation,
               QStringLiteral("ENTER VALID NUMBER"));
    kit::PassOverFailure([this] { Text11->setFocus(); });
    EndBuilding();
    return false;
  }
  StartBuilding();
  CycleCount counted;
  // Preset so that tables that are not open lead to the same message as an empty audit table.
  counted.outcome = CountOutcome::NoInspections;
  if (database::TblAuditMain && database::TblRoomInfo) {
    counted = CountAuditCycles(
        GraphRanges, static_cast<int>(std::min(days, kLongestCycle)), database::Cursor(database::TblAuditMain),
        database::Cursor(database::TblRoomInfo),
        [this](long long total) {
          SetProgressMaximum(total);
          EnableOtherPages(false);
        },
        [this](long long done) { ShowProgress(done); });
  }
  if (counted.outcome == CountOutcome::CannotRead) return CannotGenerate(common::CannotReadBuilding(*counted.failure));
  if (counted.outcome == CountOutcome::NoInspections) {
    return CannotGenerate(QStringLiteral("There are no inspections on file."));
  }
  if (counted.averages.empty()) {
    return CannotGenerate(QStringLiteral("There is no data to generate graph."));
  }
  Frame8->hide();
  ProgressBar3->setValue(0);
  std::vector<QString> labels;
  for (std::size_t i = 0; i < counted.averages.size(); ++i) {
    // The number counts the points drawn, not the cycles of the calendar: a cycle without a
    // positive score total has no average and leaves no gap, so the next one takes its number.
    labels.push_back(QStringLiteral("Audit ") + QString::number(i + 1) + QStringLiteral(" (") +
                     runtime::NumberText(counted.averages[i]) + QStringLiteral(")"));
  }
  return FinishGraph(counted.averages, labels, true, QStringLiteral("Audits by Audit Cycle"),
                     QStringLiteral("Overall Score"));
}

bool GraphsPage::GRAPHDoByType(int graphUseSF) {
  ui::SetMousePointer(ui::Pointer::Hourglass);
  StartBuilding();
  dao::Recordset* codeTable =
      graphUseSF == 0 ? database::TblRoomTypes.get() : database::TblSortField(graphUseSF);
  CodeCount counted;
  counted.outcome = CountOutcome::NoInspections;
  if (codeTable && database::BuildingDb && database::TblAuditMain && database::TblRoomInfo) {
    counted = CountByCode(
        graphUseSF, GraphRanges, database::BuildingDatabase(), *codeTable, database::Cursor(database::TblAuditMain),
        [this](long long total) {
          EnableOtherPages(false);
          SetProgressMaximum(total);
        },
        [this](long long done) { ShowProgress(done); });
  }
  // `failure` is read for CannotRead alone, the one outcome that fills it.
  switch (counted.outcome) {
    case CountOutcome::CannotRead:
      return CannotGenerate(common::CannotReadBuilding(*counted.failure));
    case CountOutcome::NoInspections:
      return CannotGenerate(QStringLiteral("There are no inspections on file."));
    case CountOutcome::EmptyCodeTable:
      return CannotGenerate(QStringLiteral("There is no data in this table."));
    case CountOutcome::Counted:
      break;
  }
  if (counted.averages.empty()) {
    return CannotGenerate(QStringLiteral("There is no data to generate graph."));
  }
  Frame8->hide();
  ProgressBar3->setValue(0);
  std::vector<QString> labels;
  for (std::size_t i = 0; i < counted.averages.size(); ++i) {
    // The code names and the averages run in parallel; a code "ICU" with 87.5 is labelled "ICU
    // (87.50)".
    labels.push_back(counted.codes[i] + QStringLiteral(" (") +
                     runtime::FormatNumber(counted.averages[i], QStringLiteral("0.00")) + QStringLiteral(")"));
  }
  QString word = QStringLiteral("Room Type");
  if (graphUseSF >= 1 && graphUseSF <= 4) {
    word = program::SortFieldName(graphUseSF);
  }
  return FinishGraph(counted.averages, labels, true, QStringLiteral("Audits by ") + word,
                     QStringLiteral("Overall Score"));
}

bool GraphsPage::GRAPHDoByPrompt() {
  constexpr std::size_t kMostPoints = 10;
  PromptCount counted;
  counted.outcome = CountOutcome::NoInspections;
  const bool open = database::TblAuditMain && database::TblPrompts && database::TblAuditsScore &&
                    database::TblRoomInfo;
  if (open) {
    try {
      // Serves purely as a test for rows, made before StartBuilding so that an empty table is
      // reported without the progress frame appearing. On success the outcome moves on from its
      // preset.
      database::TblAuditMain->MoveLast();
      counted.outcome = CountOutcome::Counted;
    } catch (const dao::Error& e) {
      // An empty table has no last row; any other failure is the building's.
      if (common::IsReadFailure(e)) return CannotGenerate(common::CannotReadBuilding(e));
    }
  }
  if (counted.outcome == CountOutcome::NoInspections) {
    return CannotGenerate(QStringLiteral("There are no inspections on file."));
  }
  StartBuilding();
  ListView6->clear();
  counted = CountFailingPrompts(
      GraphRanges, SetupNumber(1), database::Cursor(database::TblPrompts), database::Cursor(database::TblAuditsScore), database::Cursor(database::TblAuditMain),
      database::Cursor(database::TblRoomInfo), [this](long long total) { SetProgressMaximum(total); },
      [this](long long done) { ShowProgress(done); });
  if (counted.outcome == CountOutcome::CannotRead) return CannotGenerate(common::CannotReadBuilding(*counted.failure));
  for (const FailingPrompt& row : counted.ranked) {
    auto* item = new QTreeWidgetItem(ListView6);
    item->setText(0, row.prompt);
    item->setText(1, row.description);
    // Seven digits with leading zeros make the order as text equal the order as numbers: 12
    // becomes "0000012" and sorts before "0000100".
    item->setText(2, runtime::FormatNumber(double(row.count), QStringLiteral("0000000")));
  }
  Poll();
  if (counted.ranked.empty()) {
    return CannotGenerate(QStringLiteral("There is no data to generate graph."));
  }
  // The ranking has the highest count first, so cutting it to ten keeps the worst prompts. The
  // title uses the real number: with three failing prompts it starts with 3.
  const std::size_t n = std::min(counted.ranked.size(), kMostPoints);
  std::vector<double> values;
  std::vector<QString> labels;
  for (std::size_t i = 0; i < n; ++i) {
    const FailingPrompt& row = counted.ranked[i];
    values.push_back(double(row.count));
    labels.push_back(row.description + QStringLiteral(" (") + QString::number(row.count) + QStringLiteral(")"));
  }
  // The false marks the values as counts: no acceptable score line is drawn, and the lowest slice
  // is sought from the first value instead of from 100.
  return FinishGraph(values, labels, false,
                     QString::number(n) + QStringLiteral(" lowest performing prompts (by occurrence)"),
                     QStringLiteral("Occurrences"));
}

}  // namespace graphs
