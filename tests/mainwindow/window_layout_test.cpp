// Every window and page of the program, built offscreen at its size on the
// sample building, as it opens and in the states a user reaches: every
// caption is shown whole at the program's pinned font and stands clear of its
// neighbours, every control lies inside its parent, every list's columns fit
// its visible width with their texts whole (or whole in a tool tip), and every
// option button and check box stands on its frame's colour. The CTest
// registration runs these cases under each font set a user may have.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>

#include <functional>
#include <ostream>
#include <memory>

#include "audits/audit_detail_page.h"
#include "audits/audits_page.h"
#include "common/lookup_box.h"
#include "common/stat_form.h"
#include "database/building_db.h"
#include "database/load_database.h"
#include "database/records.h"
#include "database/update_status.h"
#include "fixtures/every_window.h"
#include "fixtures/started_program.h"
#include "graphs/graphs_page.h"
#include "handheld/activity_log.h"
#include "handheld/how_to_install_program.h"
#include "handheld/load_palm.h"
#include "handheld/palm_page.h"
#include "handheld/retrieve/palm_saved_audits.h"
#include "handheld/send/palm_load_database.h"
#include "handheld/send/prepare_tables.h"
#include "import/import_page.h"
#include "kit/form_controls.h"
#include "kit/window_font.h"
#include "platform/ui/qt_interaction.h"
#include "mainwindow/audit_main.h"
#include "mainwindow/setup_page.h"
#include "mainwindow/umpc_audit.h"
#include "mainwindow/version_form.h"
#include "platform/sync/sync.h"
#include "program/main_state.h"
#include "programme/add_prompt_help.h"
#include "programme/edit_prompts.h"
#include "programme/edit_tables_prompt_groups.h"
#include "programme/edit_tables_schemes.h"
#include "programme/palm_map.h"
#include "programme/programme_state.h"
#include "programme/prompt_actions.h"
#include "programme/select_comments_attach.h"
#include "randomrooms/random_profile_load.h"
#include "randomrooms/room_range.h"
#include "randomrooms/random_state.h"
#include "reports/formulate.h"
#include "reports/report_data_setup.h"
#include "reports/report_setup.h"
#include "reports/report_state.h"
#include "scoring/admin_window.h"
#include "support/font_set.h"
#include "support/layout_check.h"
#include "tables/edit_tables_prompt_comments.h"
#include "tables/editors.h"

namespace {

using program::FlagOff;
using program::FlagOn;

// The intended exceptions, each with its reason.
bool Excepted(const QWidget& control) {
  const QWidget* window = control.window();
  // The prompt-actions window of a reading or a paragraph prompt is cut short
  // by its height on purpose: the question frame and the list buttons (under
  // the blank panel that covers them) lie below its bottom edge, unused.
  if (window->objectName() == QLatin1String("EditTables_PromptActions") && control.parentWidget() == window &&
      control.geometry().bottom() >= window->height()) {
    static const QStringList cut = {"Frame3", "Picture1", "SkinButton4", "SkinButton5", "SkinButton6"};
    if (cut.contains(control.objectName())) return true;
  }
  return false;
}

// Whether `upper` is drawn over `lower` (two siblings: the later child is on
// top).
bool StackedAbove(const QWidget& upper, const QWidget& lower) {
  const QObjectList& children = upper.parentWidget()->children();
  return children.indexOf(&upper) > children.indexOf(&lower);
}

// The sibling controls meant to lie on each other, each with its reason.
bool OverlapIntended(const QWidget& first, const QWidget& second) {
  const QString firstName = first.objectName();
  const QString secondName = second.objectName();
  // A tab strip's tabs stand on the top edge of the frames it switches
  // (TabStrip1 on the main window's pages, TabStrip4 on the Setup sub-pages).
  if (qobject_cast<const kit::TabStrip*>(&first) != nullptr && qobject_cast<const QFrame*>(&second) != nullptr &&
      second.geometry().contains(first.geometry()) && first.y() - second.y() <= first.height())
    return true;
  // The prompt-actions window's blank panel covers the list buttons that a
  // reading or a paragraph prompt does not use.
  if (first.window()->objectName() == QLatin1String("EditTables_PromptActions") &&
      firstName == QLatin1String("Picture1") && secondName.startsWith(QLatin1String("SkinButton")) &&
      StackedAbove(first, second))
    return true;
  // The score map draws the handheld's screen on the picture of the handheld.
  if (first.window()->objectName() == QLatin1String("PalmMap") && firstName == QLatin1String("Frame1") &&
      secondName == QLatin1String("Frame2") && StackedAbove(first, second))
    return true;
  // A label's rectangle, as the window's twips give it, may reach under a
  // neighbour where its caption does not: its blank part (the room after a
  // short text, the row under a line of text) lies under the neighbour,
  // which is drawn over it.
  if (const auto* label = qobject_cast<const QLabel*>(&first)) {
    if (StackedAbove(second, first) && !testsupport::CaptionArea(*label).intersects(second.geometry())) return true;
  }
  return false;
}

QStringList Faults(const QWidget& window) { return testsupport::LayoutFaults(window, &Excepted, &OverlapIntended); }

// The family every control must draw in: the one the font set names, or on
// the machine's own fonts the one the program pinned.
QString PinnedFamily() {
  const QString named = testsupport::FontSetFamily();
  return named.isEmpty() ? kit::WindowFontFamily() : named;
}

// The shown controls of `window` whose font resolves to another family.
QStringList FontFaults(const QWidget& window) {
  QStringList faults;
  QList<const QWidget*> controls{&window};
  for (const QWidget* w : window.findChildren<const QWidget*>())
    if (w->window() == &window && w->isVisibleTo(&window)) controls << w;
  const QString expected = PinnedFamily();
  for (const QWidget* w : controls) {
    const auto* button = qobject_cast<const controls::XPButton*>(w);
    const QString family = kit::FamilyWithoutFoundry(QFontInfo(button != nullptr ? button->Font() : w->font()).family());
    if (family != expected)
      faults << QStringLiteral("%1: draws in %2, not %3").arg(testsupport::ControlPath(*w), family, expected);
  }
  return faults;
}

class WindowLayoutTest : public fixtures::StartedProgramTest {
 protected:
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    ZNT_REQUIRE_FONT_SET();
    savedAdmin_ = program::AdminMode;
    // A handheld user, so that the Palm page opens.
    ASSERT_TRUE(handsync::AddUser(ProgramFolder(), QStringLiteral("DEMO")));
    ASSERT_FALSE(Start().has_value());
    program::AdminMode = FlagOn;
    Ui().AllowLeftovers();
    Form().show();
    QApplication::processEvents();
    // The first activation fills every control with the program's back colour.
    Form().Form_Activate();
  }
  void TearDown() override {
    program::AdminMode = savedAdmin_;
    fixtures::StartedProgramTest::TearDown();
  }

  // Checks `window` as it stands, shown.
  void Check(QWidget& window, const QString& state) {
    const bool shown = window.isVisible();
    window.show();
    QApplication::processEvents();
    QStringList faults = Faults(window);
    faults << FontFaults(window) << testsupport::CrowdingFaults(window, 2, &Excepted)
           << testsupport::ListFaults(window, &Excepted) << testsupport::BackgroundFaults(window, &Excepted);
    // A window manager cuts a title wider than its title bar.
    if (window.isWindow() && window.width() < ui::TitleBarWidth(window.windowTitle()))
      faults << QStringLiteral("%1 px wide, its title \"%2\" needs %3")
                    .arg(window.width())
                    .arg(window.windowTitle())
                    .arg(ui::TitleBarWidth(window.windowTitle()));
    for (const QString& fault : faults) faults_ << state + ": " + fault;
    checked_ << state;
    if (!shown) window.hide();
  }
  // A modal window opened by the program is checked as it opens, then closed.
  void CheckWhenShown(const QString& name) {
    Ui().OnModal(name, [this, name](QWidget& window) {
      Check(window, name);
      return 0;
    });
  }
  void ShowRoom(const QString& room) {
    Form().Audits->Text1->setText(room);
    int key = 13;
    Form().Audits->Text1_KeyPress(key);
  }

  QStringList faults_;
  QStringList checked_;
  program::Flag savedAdmin_ = FlagOff;
};

// ---- The overlap check itself, on small windows of planted controls.

struct OverlapCase {
  const char* name;
  QRect first;          // a push button, or a label when `label` is given
  QRect second;         // a push button, created after the first
  const char* label;    // the first control's caption as a label
  bool secondHidden;
  bool fault;
};
void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

class OverlapCheckTest : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(OverlapCheckTest, FaultsTwoShownSiblingsThatShareAPixel) {
  const OverlapCase& c = GetParam();
  QWidget window;
  window.setObjectName(QStringLiteral("Planted"));
  window.resize(400, 300);
  QWidget* first = nullptr;
  if (c.label != nullptr) {
    auto* label = new QLabel(QString::fromUtf8(c.label), &window);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    first = label;
  } else {
    first = new QPushButton(QStringLiteral("A"), &window);
  }
  first->setObjectName(QStringLiteral("First"));
  first->setGeometry(c.first);
  auto* second = new QPushButton(QStringLiteral("B"), &window);
  second->setObjectName(QStringLiteral("Second"));
  second->setGeometry(c.second);
  second->setVisible(!c.secondHidden);
  window.show();
  QApplication::processEvents();
  const QStringList faults = Faults(window);
  const QStringList overlaps = faults.filter(QStringLiteral("overlaps"));
  ASSERT_EQ(overlaps.size(), c.fault ? 1 : 0) << faults.join('\n').toStdString();
  if (c.fault) {
    EXPECT_TRUE(overlaps[0].startsWith(QStringLiteral("Planted/First: overlaps Second ("))) << overlaps[0].toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OverlapCheckTest,
    ::testing::Values(
        OverlapCase{"OneSharedCorner", {10, 10, 100, 30}, {109, 39, 100, 30}, nullptr, false, true},
        OverlapCase{"OneOnTheOther", {10, 10, 100, 30}, {30, 15, 40, 20}, nullptr, false, true},
        OverlapCase{"EdgeToEdge", {10, 10, 100, 30}, {110, 10, 100, 30}, nullptr, false, false},
        OverlapCase{"OneHidden", {10, 10, 100, 30}, {30, 15, 40, 20}, nullptr, true, false},
        // A label: where its caption does not reach, a control drawn over it
        // may lie on its rectangle; where its caption is, never.
        OverlapCase{"BlankRowUnderALabel", {10, 10, 200, 40}, {10, 49, 100, 30}, "Room", false, false},
        OverlapCase{"BlankEndOfALabel", {10, 10, 300, 20}, {250, 10, 60, 20}, "Room", false, false},
        OverlapCase{"OnALabelsCaption", {10, 10, 300, 20}, {12, 12, 60, 20}, "Room Number", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OverlapCheck, ALabelDrawnOverAControlIsAFaultEvenWhereItsCaptionIsNot) {
  QWidget window;
  window.resize(400, 300);
  auto* button = new QPushButton(QStringLiteral("B"), &window);
  button->setObjectName(QStringLiteral("Button"));
  button->setGeometry(10, 30, 100, 30);
  // Created after the button, the label is drawn over it: even its blank part
  // would hide the button.
  auto* label = new QLabel(QStringLiteral("Room"), &window);
  label->setObjectName(QStringLiteral("Label"));
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setGeometry(10, 10, 200, 40);
  window.show();
  QApplication::processEvents();
  EXPECT_EQ(Faults(window).filter(QStringLiteral("overlaps")).size(), 1) << Faults(window).join('\n').toStdString();
}

TEST_F(WindowLayoutTest, AnOverlapPlantedInTheMainWindowIsFound) {
  mainwindow::Audit_Main& form = Form();
  form.TabStrip1->SelectTab(1);
  QApplication::processEvents();
  ASSERT_TRUE(Faults(form).isEmpty()) << Faults(form).join('\n').toStdString();
  // The room lookup's "..." moved onto the room number box.
  QWidget* lookup = form.Audits->Command1;
  lookup->move(form.Audits->Text1->geometry().topLeft() + QPoint(20, 0));
  const QStringList faults = Faults(form);
  ASSERT_EQ(faults.size(), 1) << faults.join('\n').toStdString();
  EXPECT_TRUE(faults[0].startsWith(QStringLiteral("Audit_Main/Form/Audit_Frame/Frame1/Text1: overlaps Command1 (")))
      << faults[0].toStdString();
}

TEST_F(WindowLayoutTest, EveryPageOfTheMainWindowShowsItsCaptionsWhole) {
  mainwindow::Audit_Main& form = Form();
  const QStringList pages = {"Audits", "Audit Detail", "Palm Pilot", "Graphs", "Setup", "UMPC Audit"};
  CheckWhenShown(QStringLiteral("UMPC_Audit"));
  for (int tab = 1; tab <= pages.size(); ++tab) {
    if (tab == 2) ShowRoom(QStringLiteral("101"));
    form.TabStrip1->SelectTab(tab);
    Check(form, QStringLiteral("Audit_Main (%1)").arg(pages[tab - 1]));
    if (pages[tab - 1] == QLatin1String("Setup")) {
      for (int sub = 2; sub <= 3; ++sub) {
        form.TabStrip2->SelectTab(sub);
        Check(form, QStringLiteral("Audit_Main (Setup, sub-page %1)").arg(sub));
      }
      form.TabStrip2->SelectTab(1);
    }
  }
  // The Graphs page with a graph drawn: the picture and its action buttons.
  form.TabStrip1->SelectTab(4);
  form.Graphs->Command9_Click();
  Check(form, QStringLiteral("Audit_Main (Graphs, graph drawn)"));
  EXPECT_TRUE(faults_.isEmpty()) << faults_.join('\n').toStdString();
}

// The windows in the states a user reaches after working in them, not only
// as they open.
TEST_F(WindowLayoutTest, EveryWindowShowsItsCaptionsWholeInTheStatesAUserReaches) {
  mainwindow::Audit_Main& form = Form();
  // Audit Detail with every prompt of the audit listed: more rows than the
  // list shows, so its vertical scroll bar takes part of its width.
  ShowRoom(QStringLiteral("101"));
  form.TabStrip1->SelectTab(2);
  QApplication::processEvents();
  audits::AuditDetailPage& detail = *form.AuditDetail;
  // Twenty more scored prompts in the scheme of the audit shown.
  {
    const QTreeWidgetItem* shown = form.Audits->ListView1->currentItem();
    ASSERT_NE(shown, nullptr);
    dao::Recordset& audit = *database::TblAuditMain;
    audit.SetIndex(QStringLiteral("PrimaryKey"));
    audit.Seek(QStringLiteral("="), {dao::Variant(shown->text(0)), dao::Variant(shown->text(1)),
                                     dao::Variant(shown->text(2))});
    ASSERT_FALSE(audit.NoMatch());
    dao::Recordset& rooms = *database::TblRoomInfo;
    rooms.SetIndex(QStringLiteral("PrimaryKey"));
    rooms.Seek(QStringLiteral("="), {dao::Variant(shown->text(0))});
    ASSERT_FALSE(rooms.NoMatch());
    const QString scheme = audit.Get("Scheme Number").toString();
    const QString roomType = rooms.Get("Room Type").toString();
    for (int n = 1; n <= 20; ++n) {
      database::PromptsRecord prompt;
      prompt.prompt = QStringLiteral("9%1").arg(n, 4, 10, QLatin1Char('0'));
      prompt.description = QStringLiteral("Extra prompt %1").arg(n);
      prompt.type = QStringLiteral("S");
      database::TblPrompts->AddNew();
      prompt.Write(*database::TblPrompts);
      database::TblPrompts->Update();
      database::SchemePromptsRecord entry;
      entry.schemeNumber = scheme;
      entry.roomType = roomType;
      entry.prompt = prompt.prompt;
      entry.weight = 10;
      database::TblSchemePrompts->AddNew();
      entry.Write(*database::TblSchemePrompts);
      database::TblSchemePrompts->Update();
    }
  }
  detail.Option3[1]->setChecked(true);
  detail.Option3_Click(1);
  QApplication::processEvents();
  QTreeWidget* prompts = detail.ListView3;
  prompts->doItemsLayout();
  QApplication::processEvents();
  ASSERT_GT(prompts->topLevelItemCount(), 0);
  ASSERT_TRUE(prompts->verticalScrollBar()->isVisible()) << prompts->topLevelItemCount() << " prompts";
  Check(form, QStringLiteral("Audit_Main (Audit Detail, every prompt)"));
  EXPECT_FALSE(prompts->horizontalScrollBar()->isVisible());
  // A click on a row's score leaves the list where it is.
  const QModelIndex score = prompts->model()->index(prompts->topLevelItemCount() - 1, 3);
  prompts->scrollTo(score);
  const QPoint at = prompts->visualRect(score).center();
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent click(type, at, prompts->viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(prompts->viewport(), &click);
  }
  QApplication::processEvents();
  EXPECT_EQ(prompts->currentIndex().row(), score.row());
  EXPECT_EQ(prompts->horizontalScrollBar()->value(), 0);

  // The Palm page's recent activity after sends of one building and of
  // several, in the automated style.
  form.TabStrip1->SelectTab(3);
  const QString savedScheme = program::SelectedSchemeNumber;
  const std::int16_t savedStyle = program::PalmAuditStyle;
  const std::int16_t savedCount = handheld::SendListCount;
  program::FormMessage2 = QStringLiteral("DEMO");
  program::PalmAuditStyle = 1;
  program::SelectedSchemeNumber = QStringLiteral("QUICK");
  for (const std::int16_t buildings : {1, 2}) {
    handheld::SendListCount = buildings;
    handheld::WriteSendActivity();
  }
  program::FormMessage2.clear();
  program::SelectedSchemeNumber = savedScheme;
  program::PalmAuditStyle = savedStyle;
  handheld::SendListCount = savedCount;
  const QList<QListWidgetItem*> users = form.Palm->List1->findItems(QStringLiteral("DEMO"), Qt::MatchExactly);
  ASSERT_EQ(users.size(), 1);
  form.Palm->List1->setCurrentItem(users[0]);
  form.Palm->ShowPalmActivity();
  ASSERT_EQ(form.Palm->ListView2->topLevelItemCount(), 2);
  Check(form, QStringLiteral("Audit_Main (Palm Pilot, after two sends)"));

  // The Import sub-page of Setup with its sort-field options.
  form.TabStrip1->SelectTab(5);
  for (int sub = 1; sub <= 3; ++sub) {
    form.TabStrip2->SelectTab(sub);
    // The window activated again with the sub-page in front, as the user
    // comes back to it.
    form.Form_Activate();
    Check(form, QStringLiteral("Audit_Main (Setup, sub-page %1, activated)").arg(sub));
  }
  form.TabStrip2->SelectTab(1);

  // The random selection's how-many page and its results page.
  {
    randomrooms::RoomRange selection(&Form());
    selection.Form_Load();
    selection.Command1_Click();
    ASSERT_FALSE(selection.Frame1->isHidden());
    Check(selection, QStringLiteral("RoomRange (how many)"));
    selection.Option1[0]->setChecked(true);
    selection.Option1_Click(0);
    selection.Text1[0]->setText(QStringLiteral("3"));
    selection.Command2_Click();
    ASSERT_FALSE(selection.Frame4->isHidden());
    ASSERT_GT(selection.ListView1->topLevelItemCount(), 0);
    Check(selection, QStringLiteral("RoomRange (results)"));
  }

  // The optional setup window of the corrective-action export, with its
  // spreadsheet options.
  reports::ExcelExportMode = true;
  CheckWhenShown(QStringLiteral("ReportDataSetup"));
  reports::ShowReportDataSetup();
  reports::ExcelExportMode = false;
  EXPECT_TRUE(checked_.contains(QStringLiteral("ReportDataSetup")));
  EXPECT_TRUE(faults_.isEmpty()) << faults_.join('\n').toStdString();
}

TEST_F(WindowLayoutTest, EveryWindowShowsItsCaptionsWhole) {
  for (const char* name :
       {"Load_Database", "EditTables_Rooms", "EditTables_RoomTypes", "EditTables_Auditors", "EditTables_Categories",
        "EditTables_SortFields", "EditPrompts", "EditTables_PromptActions",
        "AddPromptHelp", "SelectCommentsAttach", "EditTables_Schemes", "EditTables_PromptGroups", "PalmMap",
        "HowToInstallProgram", "Palm_Load_Database", "New_SelectionBox_Database", "RoomRange",
        "RandomProfileLoad", "AdminWindow", "VersionForm", "ReportSetup", "Formulate", "ReportDataSetup",
        "PalmSavedAudits", "ChartFullScreen"})
    CheckWhenShown(QString::fromLatin1(name));
  // The comment editor opens its comment lookup, whose columns are headed by
  // the comment's fields.
  Ui().OnModal(QStringLiteral("EditTables_PromptComments"), [this](QWidget& window) {
    Check(window, QStringLiteral("EditTables_PromptComments"));
    static_cast<tables::EditTables_PromptComments&>(window).Command4_Click();
    return 0;
  });

  fixtures::OpenEveryModalWindow(Form());
  {
    randomrooms::RandomProfileLoad chooser(&Form());
    chooser.Form_Load();
    Check(chooser, QStringLiteral("RandomProfileLoad"));
  }
  {
    scoring::AdminWindow console(&Form());
    Check(console, QStringLiteral("AdminWindow"));
  }
  {
    // Checked unshown: shown, it starts a transfer. Its waiting frame in
    // front, where the picture stands.
    handheld::LoadPalm transfer(&Form());
    transfer.Form_Load();
    transfer.Frame1->hide();
    transfer.Frame2->show();
    for (const QString& fault : Faults(transfer)) faults_ << "LoadPalm: " + fault;
    checked_ << QStringLiteral("LoadPalm");
  }
  {
    handheld::PalmSavedAudits& results = handheld::SavedAuditsWindow();
    results.AddToCount(results.ResultsRow(QStringLiteral("SAMPLE")), handheld::PalmSavedAudits::ColSaved, 12);
    Check(results, QStringLiteral("PalmSavedAudits"));
    handheld::DiscardSavedAuditsWindow();
  }
  {
    database::UpdateStatus status(&Form());
    Check(status, QStringLiteral("UpdateStatus"));
  }
  {
    common::StatForm progress(&Form());
    Check(progress, QStringLiteral("StatForm"));
  }
  EXPECT_TRUE(faults_.isEmpty()) << faults_.join('\n').toStdString();
  // Each window was reached.
  for (const char* name :
       {"Load_Database", "EditTables_Rooms", "EditTables_RoomTypes", "EditTables_Auditors", "EditTables_Categories",
        "EditTables_SortFields", "EditTables_PromptComments", "EditPrompts", "EditTables_PromptActions",
        "AddPromptHelp", "SelectCommentsAttach", "EditTables_Schemes", "EditTables_PromptGroups", "PalmMap",
        "HowToInstallProgram", "Palm_Load_Database", "New_SelectionBox_Database", "RoomRange", "RandomProfileLoad",
        "AdminWindow", "VersionForm", "ReportSetup", "Formulate", "ReportDataSetup", "LoadPalm", "PalmSavedAudits",
        "UpdateStatus", "StatForm"})
    EXPECT_TRUE(checked_.contains(QString::fromLatin1(name))) << name;
}

}  // namespace
