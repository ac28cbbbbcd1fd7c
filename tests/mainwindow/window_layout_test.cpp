// Every window and page of the program, built offscreen at its size on the
// sample building in the states a test reaches cheaply: every caption is shown
// whole at the program's font and every control lies inside its parent.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

#include <functional>
#include <memory>

#include "audits/audit_detail_page.h"
#include "audits/audits_page.h"
#include "common/lookup_box.h"
#include "common/stat_form.h"
#include "database/load_database.h"
#include "database/update_status.h"
#include "fixtures/started_program.h"
#include "graphs/graphs_page.h"
#include "handheld/how_to_install_program.h"
#include "handheld/load_palm.h"
#include "handheld/palm_load_database.h"
#include "handheld/palm_page.h"
#include "handheld/palm_saved_audits.h"
#include "kit/form_controls.h"
#include "mainwindow/audit_main.h"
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
#include "reports/formulate.h"
#include "reports/report_data_setup.h"
#include "reports/report_setup.h"
#include "scoring/admin_window.h"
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

class WindowLayoutTest : public fixtures::StartedProgramTest {
 protected:
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    savedAdmin_ = program::AdminMode;
    // A handheld user, so that the Palm page opens.
    ASSERT_TRUE(handsync::AddUser(ProgramFolder(), QStringLiteral("DEMO")));
    ASSERT_FALSE(Start().has_value());
    program::AdminMode = FlagOn;
    Ui().AllowLeftovers();
    Form().show();
    QApplication::processEvents();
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
    for (const QString& fault : testsupport::LayoutFaults(window, &Excepted)) faults_ << state + ": " + fault;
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

  database::ShowLoadDatabase();
  tables::ShowRoomsEditor();
  tables::ShowRoomTypesEditor();
  tables::ShowAuditorsEditor();
  tables::ShowCategoriesEditor();
  for (int n = 1; n <= 4; ++n) {
    program::FormMessage = QStringLiteral("Sort Field %1").arg(n);
    tables::ShowSortFieldsEditor();
  }
  tables::ShowPromptCommentsEditor();
  tables::ShowPromptsEditor();
  for (const char* type : {"Q", "R", "P"}) {
    // The first prompt of each type in the sample building.
    const QString code = type[0] == 'Q' ? QStringLiteral("00010") : type[0] == 'R' ? QStringLiteral("00020")
                                                                                     : QStringLiteral("00030");
    program::FormMessage = code;
    program::FormMessage2 = QString::fromLatin1(type);
    programme::ShowPromptActions();
  }
  program::FormMessage.clear();
  program::FormMessage2.clear();
  programme::PromptToEdit = QStringLiteral("00001");
  programme::ShowAddPromptHelp();
  programme::ShowSelectCommentsAttach();
  programme::PromptToEdit.clear();
  tables::ShowSchemesEditor();
  tables::ShowPromptGroupsEditor();
  programme::ShowPalmMap({"Excellent", "Good", "Fair", "Poor", "Unacceptable", "", "", "", "", ""}, 5);

  handheld::ShowHowToInstallProgram();
  handheld::ShowPalmLoadDatabase();
  common::LookupRequest = {};
  common::LookupRequest[1] = QStringLiteral("Room Info");
  common::LookupRequest[2] = QStringLiteral("Room Number");
  common::LookupRequest[3] = QStringLiteral("Room Number");
  common::LookupRequest[4] = QStringLiteral("Room Name");
  common::ShowSelectionBox();
  randomrooms::ShowRoomRange();
  {
    randomrooms::RandomProfileLoad chooser(&Form());
    chooser.Form_Load();
    Check(chooser, QStringLiteral("RandomProfileLoad"));
  }
  {
    scoring::AdminWindow console(&Form());
    Check(console, QStringLiteral("AdminWindow"));
  }
  Form().VERSION_Click();
  reports::ShowReportSetup();
  reports::ShowFormulate();
  reports::ShowReportDataSetup();
  {
    // Checked unshown: shown, it starts a transfer. Its waiting frame in
    // front, where the picture stands.
    handheld::LoadPalm transfer(&Form());
    transfer.Form_Load();
    transfer.Frame1->hide();
    transfer.Frame2->show();
    for (const QString& fault : testsupport::LayoutFaults(transfer, &Excepted)) faults_ << "LoadPalm: " + fault;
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
