/*
 * Builds the main window in code, menus first, then the pages, then the tab strips over them, and
 * wires their clicks to handlers here and on the pages. A click on the main strip saves or
 * rescores what is pending, then reads the tab's caption and brings the page it names to the
 * front; the Setup page's strips do the same for its sub-pages, without the saving. A resize runs
 * through Form_Resize, which sets the width, bounds the height and passes the height on to the
 * pages. Form heights are twips including a nominal title bar and border, while Qt's are client
 * pixels including the menu bar.
 */
#include "mainwindow/audit_main.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>

#include "audits/audit_detail_page.h"
#include "audits/audits_page.h"
#include "audits/score_correction.h"
#include "database/database_page.h"
#include "graphs/graphs_page.h"
#include "handheld/palm_page.h"
#include "import/import_page.h"
#include "kit/screen_room.h"
#include "mainwindow/building_settings.h"
#include "mainwindow/setup_page.h"
#include "mainwindow/umpc_page.h"
#include "platform/runtime/units.h"
#include "platform/sync/sync.h"
#include "platform/ui/ui.h"
#include "reports/report_menus.h"

namespace mainwindow {

namespace {

// Set at the end of the constructor and cleared by the destructor, so MainForm() gives null while
// the window is being built and after it is gone.
Audit_Main* g_mainForm = nullptr;

// What program::FormMessage holds while Form_Resize runs; a resize that arrives meanwhile is
// dropped. The variable belongs to the whole program, so other code that puts this text there
// stops the layout too until it is cleared.
const QString kDontResize = QStringLiteral("DONTRESIZE");

// Which page a tab caption names, tested in the order of the tabs.
enum class MainPage { None = 0, Audits = 1, AuditDetail = 2, Palm = 3, Graphs = 4, Setup = 5, Umpc = 6 };

// Looks for the name inside the caption, since the captions end in blanks. "Audit Detail" and
// "UMPC Audit" do not contain "Audits", so testing that first does not catch them. The values are
// also the numbers program::CurrentMainPage takes.
MainPage PageOfCaption(const QString& caption) {
  if (caption.contains(QLatin1String("Audits"))) return MainPage::Audits;
  if (caption.contains(QLatin1String("Audit Detail"))) return MainPage::AuditDetail;
  if (caption.contains(QLatin1String("Palm Pilot"))) return MainPage::Palm;
  if (caption.contains(QLatin1String("Graphs"))) return MainPage::Graphs;
  if (caption.contains(QLatin1String("Setup"))) return MainPage::Setup;
  if (caption.contains(QLatin1String("UMPC Audit"))) return MainPage::Umpc;
  return MainPage::None;
}

// ---- Menu building.
QAction* AddSubMenu(QMenu* parent, const QString& name, const QString& caption) {
  // Menu and action carry the same name. The action is what callers get, because a submenu is
  // shown and hidden through it; MenuOf leads back to the menu.
  auto* menu = kit::Named(new QMenu(caption, parent), name);
  QAction* action = parent->addMenu(menu);
  action->setObjectName(name);
  return action;
}

QAction* AddItem(QMenu* parent, const QString& name, const QString& caption) {
  QAction* action = parent->addAction(caption);
  action->setObjectName(name);
  return action;
}

// A separator gets a name when it is shown or hidden later on, such as ADMIN2 or Duml9; the others
// stay nameless.
QAction* AddSeparator(QMenu* parent, const QString& name = QString()) {
  QAction* action = parent->addSeparator();
  if (!name.isEmpty()) action->setObjectName(name);
  return action;
}

// Hands back the action it was given, as Hidden does, so both can be wrapped round the call that
// creates the item.
QAction* Checkable(QAction* action, bool checked = false) {
  action->setCheckable(true);
  action->setChecked(checked);
  return action;
}

QAction* Hidden(QAction* action) {
  action->setVisible(false);
  return action;
}

// Null for an action without a submenu, so use it on what AddSubMenu returned.
QMenu* MenuOf(QAction* action) { return action->menu(); }

}  // namespace

Audit_Main* MainForm() { return g_mainForm; }

Audit_Main::Audit_Main(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Audit_Main"));
  setWindowTitle(QStringLiteral("DA Vedir"));
  // 8.25 points are 11 pixels at 96 dpi (8.25 x 96 / 72). Children that set no font of their own
  // inherit this one.
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(8.25);
  setFont(font);

  // The pages and the main strip are children of this central widget, so their positions count
  // from below the menu bar.
  Form = kit::Named(new QWidget(this), QStringLiteral("Form"));
  setCentralWidget(Form);

  // The menus can come before the pages because the click handlers made there read the page
  // pointers only when an item is clicked.
  BuildMenus();

  // Pages, all in one place; the tab strip lies over their top.
  BuildPages();

  TabStrip1 = kit::Named(new kit::TabStrip(Form), QStringLiteral("TabStrip1"));
  TabStrip1->setAccessibleName(QStringLiteral("Pages"));
  // PageOfCaption recognises the pages by these words, so a tab that is renamed needs the same
  // change there. The order must match MainPage, whose numbers SwitchMainTab hands to SelectTab.
  TabStrip1->SetTabs({QStringLiteral("Audits    "), QStringLiteral("Audit Detail     "), QStringLiteral("Palm Pilot     "),
                      QStringLiteral("Graphs     "), QStringLiteral("Setup    "), QStringLiteral("UMPC Audit    ")});
  kit::Place(TabStrip1, 375, 240, 8730, 375);

  SkinLabel1 = kit::Named(new QLabel(Form), QStringLiteral("SkinLabel1"));
  SkinLabel1->setAlignment(Qt::AlignCenter);
  // The foot label's top stands 975 twips above the form's lower edge, 65 pixels at 15 twips to
  // the pixel; Form_Resize keeps that distance.
  kit::Place(SkinLabel1, 360, DesignHeight - 975, 8775, 240);

  // Connected only now: strips 2 to 4 exist once BuildPages has run, and whatever a strip emits
  // while it gets its tabs reaches no handler.
  connect(TabStrip1, &kit::TabStrip::Click, this, &Audit_Main::SwitchMainTab);
  connect(TabStrip2, &kit::TabStrip::Click, this, &Audit_Main::SwitchSetupTab);
  connect(TabStrip3, &kit::TabStrip::Click, this, &Audit_Main::TabStrip3_Click);
  connect(TabStrip4, &kit::TabStrip::Click, this, &Audit_Main::TabStrip4_Click);
  kit::OnMenuClick(EXT, [this] { EXT_Click(); });
  ConnectMenuCommands();
  reports::ConnectReportMenus(*this);
  ConnectDatabaseCommands();

  SFrmAX521 = new handsync::Control(this);
  SFrmAX521->setObjectName(QStringLiteral("SFrmAX521"));

  // Audits is one of pages_, so this also hides the other five. The main strip is raised last,
  // because raising a page puts it over the strip.
  BringToFront(Audits);
  BringToFront(Setup->SetupFrameQC);
  BringToFront(TabStrip1);

  // The window manager keeps the width fixed and the height at least the
  // minimum; the resize layout below enforces the same.
  const int menuHeight = menuBar()->sizeHint().height();
  setFixedWidth(kit::Px(FixedWidth - NonClientWidth));
  // Qt's minimum height counts the menu bar but not the title bar, while MinimumHeight counts the
  // title bar but not the menu bar; hence one is taken off and the other added.
  setMinimumHeight(kit::Px(MinimumHeight - NonClientHeight) + menuHeight);
  // The window is still hidden, so Qt holds the resize event back until it is shown, and
  // Form_Resize first runs then and not on a half-built window.
  SetFormSize(DesignWidth, DesignHeight);

  // Published last, when menus, pages and strips exist, so code that reaches the window through
  // MainForm() or the registered frame finds them in place.
  g_mainForm = this;
  program::RegisterFrame(this);
}

Audit_Main::~Audit_Main() {
  // Unregistered first, while the child widgets are still alive; Qt deletes them only after this
  // body has run.
  program::UnregisterFrame(this);
  // A window built later has put itself in g_mainForm, and the end of an older one must not clear
  // that.
  if (g_mainForm == this) g_mainForm = nullptr;
}

// ---------------------------------------------------------------------------
// The frame's services

void Audit_Main::RaiseWindow() { raise(); }

void Audit_Main::ActivateWindow() { activateWindow(); }

void Audit_Main::RepaintWindow() { repaint(); }

// Whatever Form_Unload leaves in `cancel` ends here; the caller is not told of it.
void Audit_Main::Unload() {
  int cancel = 0;
  Form_Unload(cancel);
}

// Empties the old entries before filling the new ones, so a shorter list leaves no stale names:
// with three names, items 1 to 3 show them and 4 to 10 stay blank and hidden.
void Audit_Main::ShowRecentFiles(const QStringList& names) {
  for (int i = 1; i <= 10; ++i) {
    if (!OPT_SWITCHTO.Has(i)) continue;
    OPT_SWITCHTO[i]->setText(QString());
    OPT_SWITCHTO[i]->setVisible(false);
  }
  if (Duml11) Duml11->setVisible(false);
  if (OPT_SWITCHTO.Has(11)) OPT_SWITCHTO[11]->setVisible(false);
  // The menu items count from 1 and the list from 0, so item 1 shows names[0].
  for (int k = 1; k <= names.size(); ++k) {
    if (!OPT_SWITCHTO.Has(k)) continue;
    OPT_SWITCHTO[k]->setText(names[k - 1]);
    OPT_SWITCHTO[k]->setVisible(true);
  }
  // Duml11 and item 11 are the lines above and below the names; without names neither is shown.
  if (!names.isEmpty()) {
    if (Duml11) Duml11->setVisible(true);
    if (OPT_SWITCHTO.Has(11)) OPT_SWITCHTO[11]->setVisible(true);
  }
}

// The namespace must be written out: inside the class the bare name finds this member first, which
// would call itself without end. The same goes for SaveBuildingSettings below.
void Audit_Main::LoadBuildingSettings() { mainwindow::LoadBuildingSettings(); }

program::BuildingSettings Audit_Main::CurrentBuildingSettings() const {
  return mainwindow::ShownBuildingSettings(*Setup);
}

QString Audit_Main::SaveBuildingSettings(const program::BuildingSettings& settings) {
  return mainwindow::SaveBuildingSettings(settings);
}

// Empty when the Setup page is not built yet or has no such box, which the caller cannot tell from
// a box left blank.
QString Audit_Main::ScoreLimitText(int box) const {
  return Setup != nullptr && Setup->Text9.Has(box) ? Setup->Text9[box]->text() : QString();
}

// Sort fields count from 1 and their boxes from 0: SortFieldName(1) reads Text2[0]. A number
// without a box gives an empty name.
QString Audit_Main::SortFieldName(int n) const {
  return Setup != nullptr && Setup->Text2.Has(n - 1) ? Setup->Text2[n - 1]->text() : QString();
}

// ---------------------------------------------------------------------------
// Menus

void Audit_Main::BuildMenus() {
  // Builds the items and keeps them in members. Apart from those of the pop-up menus, their clicks
  // are connected afterwards by the constructor, which therefore has to call this first.
  QMenuBar* bar = menuBar();

  // &Options
  auto* opt = kit::Named(new QMenu(QStringLiteral("&Options"), bar), QStringLiteral("OPT"));
  OPT = bar->addMenu(opt);
  OPT->setObjectName(QStringLiteral("OPT"));

  // Hidden until ApplySwitchEffects shows it together with the separator ADMIN2. ADMIN_UpdateDB
  // inside it is switched separately by ApplyAdministratorLayout, so the user reaches that one
  // only when both are visible.
  ADMIN1 = Hidden(AddSubMenu(opt, QStringLiteral("ADMIN1"), QStringLiteral("Admin functions")));
  ADMINRECALC = AddItem(MenuOf(ADMIN1), QStringLiteral("ADMINRECALC"), QStringLiteral("Recalculate all scores"));
  ADMINCHANGEROOMNUMBER =
      AddItem(MenuOf(ADMIN1), QStringLiteral("ADMINCHANGEROOMNUMBER"), QStringLiteral("Change room number"));
  ADMIN_UpdateDB = Hidden(AddSubMenu(MenuOf(ADMIN1), QStringLiteral("ADMIN_UpdateDB"), QStringLiteral("Update databases")));
  ADMIN_Updatedatabase.Add(QStringLiteral("ADMIN_Updatedatabase"), 1,
                           MenuOf(ADMIN_UpdateDB)->addAction(QStringLiteral("In current data folder")));
  ADMIN2 = Hidden(AddSeparator(opt, QStringLiteral("ADMIN2")));

  SYSTEMSETUP = AddSubMenu(opt, QStringLiteral("SYSTEMSETUP"), QStringLiteral("&Setup"));
  OPTR1 = AddSubMenu(MenuOf(SYSTEMSETUP), QStringLiteral("OPTR1"), QStringLiteral("Reports"));
  QMenu* reports = MenuOf(OPTR1);
  // A checkable action flips its own mark on a click before its handler runs, so the handler finds
  // the new state in it.
  KX_SET_1 = Checkable(AddItem(reports, QStringLiteral("KX_SET_1"), QStringLiteral("Retain search formula")));
  DFLT_DATE = Checkable(AddItem(reports, QStringLiteral("DFLT_DATE"), QStringLiteral("Default to date field")));
  OPTR2 = AddSubMenu(reports, QStringLiteral("OPTR2"), QStringLiteral("Default zoom level"));
  // The three zoom levels are not joined in a QActionGroup here, so Qt alone would let several be
  // checked at once. The paired choices in the palm menu below are built the same way.
  KX_SET_2 = Checkable(AddItem(MenuOf(OPTR2), QStringLiteral("KX_SET_2"), QStringLiteral("75%")));
  KX_SET_3 = Checkable(AddItem(MenuOf(OPTR2), QStringLiteral("KX_SET_3"), QStringLiteral("100%")));
  KX_SET_4 = Checkable(AddItem(MenuOf(OPTR2), QStringLiteral("KX_SET_4"), QStringLiteral("125%")));
  REPORT_CUSTOM_FOOTER = AddItem(reports, QStringLiteral("REPORT_CUSTOM_FOOTER"), QStringLiteral("Custom footer"));
  AddSeparator(reports);
  HIDEconfidential = AddItem(reports, QStringLiteral("HIDEconfidential"), QStringLiteral("Hide confidential information"));

  EDIT_TABLES = AddSubMenu(opt, QStringLiteral("EDIT_TABLES"), QStringLiteral("Edit &tables"));
  QMenu* tables = MenuOf(EDIT_TABLES);
  EDIT_ROOMS = AddItem(tables, QStringLiteral("EDIT_ROOMS"), QStringLiteral("Rooms"));
  EDIT_ROOM_TYPES = AddItem(tables, QStringLiteral("EDIT_ROOM_TYPES"), QStringLiteral("Room types"));
  EDITPROMPTCOMMENTS = AddItem(tables, QStringLiteral("EDITPROMPTCOMMENTS"), QStringLiteral("Comments"));
  EDITCATEGORIES = AddItem(tables, QStringLiteral("EDITCATEGORIES"), QStringLiteral("Comment categories"));
  EDIT_SORT_FIELDS = AddSubMenu(tables, QStringLiteral("EDIT_SORT_FIELDS"), QStringLiteral("Sort fields"));
  EDITSF1 = AddItem(MenuOf(EDIT_SORT_FIELDS), QStringLiteral("EDITSF1"), QStringLiteral("Sort field 1"));
  EDITSF2 = AddItem(MenuOf(EDIT_SORT_FIELDS), QStringLiteral("EDITSF2"), QStringLiteral("Sort field 2"));
  EDITSF3 = AddItem(MenuOf(EDIT_SORT_FIELDS), QStringLiteral("EDITSF3"), QStringLiteral("Sort field 3"));
  EDITSF4 = AddItem(MenuOf(EDIT_SORT_FIELDS), QStringLiteral("EDITSF4"), QStringLiteral("Sort field 4"));
  EDIT_AUDITORS = AddItem(tables, QStringLiteral("EDIT_AUDITORS"), QStringLiteral("Auditors"));
  AddSeparator(tables);
  EDIT_PROMPTS = AddItem(tables, QStringLiteral("EDIT_PROMPTS"), QStringLiteral("Prompts"));
  EDIT_SCHEMES = AddItem(tables, QStringLiteral("EDIT_SCHEMES"), QStringLiteral("Schemes"));
  AddSeparator(tables);
  EDIT_PRMPTGROUPS = AddItem(tables, QStringLiteral("EDIT_PRMPTGROUPS"), QStringLiteral("Question groups"));

  AddSeparator(opt);
  // Never shown, so it cannot be clicked.
  OPT_PERFORMAUDITS =
      Hidden(AddItem(opt, QStringLiteral("OPT_PERFORMAUDITS"), QStringLiteral("Perform audits (Tablet PC)")));

  EXCELEXPORT_Mnu = AddSubMenu(opt, QStringLiteral("EXCELEXPORT_Mnu"), QStringLiteral("Export to excel"));
  EXCELEXPORT_MAIN.Add(QStringLiteral("EXCELEXPORT_MAIN"), 1,
                       MenuOf(EXCELEXPORT_Mnu)->addAction(QStringLiteral("Corrective action")));

  AddSeparator(opt);
  PALM_MENU = AddSubMenu(opt, QStringLiteral("PALM_MENU"), QStringLiteral("Palm pilot"));
  QMenu* palm = MenuOf(PALM_MENU);
  PALM_RETRIEVE_DATA = AddItem(palm, QStringLiteral("PALM_RETRIEVE_DATA"), QStringLiteral("Retrieve data"));
  PALM_SEND_DATABASE = AddItem(palm, QStringLiteral("PALM_SEND_DATABASE"), QStringLiteral("Send database"));
  // This separator, RECENTACTPALM and PREPARE_PALM_LOAD_PROG appear only while the Palm Pilot page
  // is chosen, the clearing of activity only in administrator mode as well; SwitchMainTab sees to
  // it.
  MNU_DUM1 = Hidden(AddSeparator(palm, QStringLiteral("MNU_DUM1")));
  RECENTACTPALM = Hidden(AddSubMenu(palm, QStringLiteral("RECENTACTPALM"), QStringLiteral("Clear recent activity")));
  CLEARPALMACTITIVY.Add(QStringLiteral("CLEARPALMACTITIVY"), 0,
                        MenuOf(RECENTACTPALM)->addAction(QStringLiteral("Current user")));
  CLEARPALMACTITIVY.Add(QStringLiteral("CLEARPALMACTITIVY"), 1,
                        MenuOf(RECENTACTPALM)->addAction(QStringLiteral("All users")));
  PREPARE_PALM_LOAD_PROG =
      Hidden(AddItem(palm, QStringLiteral("PREPARE_PALM_LOAD_PROG"), QStringLiteral("Load audit program")));
  AddSeparator(palm);
  PPO = AddSubMenu(palm, QStringLiteral("PPO"), QStringLiteral("Setup"));
  QMenu* ppo = MenuOf(PPO);
  PALM_AUDIT_STYLE = AddSubMenu(ppo, QStringLiteral("PALM_AUDIT_STYLE"), QStringLiteral("Audit style"));
  PALMPROGTYPE.Add(QStringLiteral("PALMPROGTYPE"), 0, Checkable(MenuOf(PALM_AUDIT_STYLE)->addAction(QStringLiteral("List"))));
  PALMPROGTYPE.Add(QStringLiteral("PALMPROGTYPE"), 1,
                   Checkable(MenuOf(PALM_AUDIT_STYLE)->addAction(QStringLiteral("Automated"))));
  AddSeparator(MenuOf(PALM_AUDIT_STYLE));
  PALMSETADPROMPT = Checkable(
      AddItem(MenuOf(PALM_AUDIT_STYLE), QStringLiteral("PALMSETADPROMPT"), QStringLiteral("Automatically advance prompt")));
  QFS = AddSubMenu(ppo, QStringLiteral("QFS"), QStringLiteral("Question font size"));
  QSTFONTSIZE.Add(QStringLiteral("QSTFONTSIZE"), 0, Checkable(MenuOf(QFS)->addAction(QStringLiteral("Standard"))));
  QSTFONTSIZE.Add(QStringLiteral("QSTFONTSIZE"), 1, Checkable(MenuOf(QFS)->addAction(QStringLiteral("Large"))));
  QAK = AddSubMenu(ppo, QStringLiteral("QAK"), QStringLiteral("Auto keyboard"));
  QSAutoKey.Add(QStringLiteral("QSAutoKey"), 0, Checkable(MenuOf(QAK)->addAction(QStringLiteral("Off"))));
  QSAutoKey.Add(QStringLiteral("QSAutoKey"), 1, Checkable(MenuOf(QAK)->addAction(QStringLiteral("On"))));
  QCB = AddSubMenu(ppo, QStringLiteral("QCB"), QStringLiteral("Audit save button location"));
  QSButtonLocation.Add(QStringLiteral("QSButtonLocation"), 0, Checkable(MenuOf(QCB)->addAction(QStringLiteral("Top"))));
  QSButtonLocation.Add(QStringLiteral("QSButtonLocation"), 1,
                       Checkable(MenuOf(QCB)->addAction(QStringLiteral("Bottom"))));

  // The separator and the two items after it are shown and hidden together by
  // ShowDatabaseMenuItems, for the Database sub-page of Setup.
  Duml9 = Hidden(AddSeparator(opt, QStringLiteral("Duml9")));
  OPTUPDATEDB = Hidden(AddItem(opt, QStringLiteral("OPTUPDATEDB"), QStringLiteral("Update databases in current folder")));
  DELETEDATABASE = Hidden(AddItem(opt, QStringLiteral("DELETEDATABASE"), QStringLiteral("Delete current database")));
  AddSeparator(opt);
  EXT = AddItem(opt, QStringLiteral("EXT"), QStringLiteral("E&xit"));

  // &Reports: each group's first item reads "-" and the others are hidden
  // until the report catalogue names them.
  auto* rpt = kit::Named(new QMenu(QStringLiteral("&Reports"), bar), QStringLiteral("RPT"));
  RPT = bar->addMenu(rpt);
  RPT->setObjectName(QStringLiteral("RPT"));
  TMPAUD = AddSubMenu(rpt, QStringLiteral("TMPAUD"), QStringLiteral("Audit history"));
  TMPRUP = AddSubMenu(MenuOf(TMPAUD), QStringLiteral("TMPRUP"), QStringLiteral("Rollup"));
  TMPSUM = AddSubMenu(MenuOf(TMPAUD), QStringLiteral("TMPSUM"), QStringLiteral("Summary"));
  TMPDTL = AddSubMenu(MenuOf(TMPAUD), QStringLiteral("TMPDTL"), QStringLiteral("Detail"));
  AddSeparator(rpt);
  TMPTBL = AddSubMenu(rpt, QStringLiteral("TMPTBL"), QStringLiteral("Table listings"));
  // Pairs each submenu with the array that keeps its items. The names below stand in the same
  // order and are read by the same index, so a group added here needs its name there and a higher
  // loop bound.
  const std::pair<QAction*, kit::ControlArray<QAction>*> groups[] = {
      {TMPRUP, &OPTAUDRPTRUP}, {TMPSUM, &OPTAUDRPTSUM}, {TMPDTL, &OPTAUDRPTDTL}, {TMPTBL, &OPTAUDRPTSTBLST}};
  const QString groupNames[] = {QStringLiteral("OPTAUDRPTRUP"), QStringLiteral("OPTAUDRPTSUM"),
                                QStringLiteral("OPTAUDRPTDTL"), QStringLiteral("OPTAUDRPTSTBLST")};
  for (int g = 0; g < 4; ++g) {
    QMenu* menu = MenuOf(groups[g].first);
    // Twenty slots for each group, 80 actions in all, are made in advance; a report is later shown
    // by giving one of them a caption.
    for (int i = 1; i <= 20; ++i) {
      QAction* item = menu->addAction(QString());
      groups[g].second->Add(groupNames[g], i, item);
      if (i == 1) {
        kit::SetMenuCaption(item, QStringLiteral("-"));
      } else {
        item->setVisible(false);
      }
    }
  }

  // &Database
  auto* chgdb = kit::Named(new QMenu(QStringLiteral("&Database"), bar), QStringLiteral("CHGDB"));
  CHGDB = bar->addMenu(chgdb);
  CHGDB->setObjectName(QStringLiteral("CHGDB"));
  CHANGECURRENTDB = AddItem(chgdb, QStringLiteral("CHANGECURRENTDB"), QStringLiteral("Change current database"));
  Duml11 = Hidden(AddSeparator(chgdb, QStringLiteral("Duml11")));
  // Ten blank slots for the recent databases, numbered from 1, with a separator as number 11
  // closing them off; ShowRecentFiles fills and reveals them.
  for (int i = 1; i <= 10; ++i) OPT_SWITCHTO.Add(QStringLiteral("OPT_SWITCHTO"), i, Hidden(chgdb->addAction(QString())));
  OPT_SWITCHTO.Add(QStringLiteral("OPT_SWITCHTO"), 11, Hidden(chgdb->addSeparator()));
  ZIPDATABASE = AddItem(chgdb, QStringLiteral("ZIPDATABASE"), QStringLiteral("Backup current database"));

  // &Help
  auto* hlp = kit::Named(new QMenu(QStringLiteral("&Help"), bar), QStringLiteral("HLP"));
  HLP = bar->addMenu(hlp);
  HLP->setObjectName(QStringLiteral("HLP"));
  VERSION = AddItem(hlp, QStringLiteral("VERSION"), QStringLiteral("Version"));

  // Pop-up menus.
  POPUP_SEARCHAREAS = kit::Named(new QMenu(QStringLiteral("SearchAreas"), this), QStringLiteral("POPUP_SEARCHAREAS"));
  for (int i = 1; i <= 10; ++i) {
    const QString caption = i == 1 ? QStringLiteral("1 audit") : QStringLiteral("%1 audits").arg(i);
    POPUP_SFR.Add(QStringLiteral("POPUP_SFR"), i, Checkable(POPUP_SEARCHAREAS->addAction(caption)));
  }
  // The separator takes number 11 in the array, so the loop that connects the clicks names its
  // indexes one by one and leaves it out.
  POPUP_SFR.Add(QStringLiteral("POPUP_SFR"), 11, POPUP_SEARCHAREAS->addSeparator());
  // The one choice checked at the start.
  POPUP_SFR.Add(QStringLiteral("POPUP_SFR"), 12, Checkable(POPUP_SEARCHAREAS->addAction(QStringLiteral("All areas")), true));
  // The index is captured by value, as the loop variable is gone by the time an item is clicked.
  for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}) kit::OnMenuClick(POPUP_SFR[i], [this, i] { POPUP_SFR_Click(i); });

  POPUP_EditAudit = kit::Named(new QMenu(QStringLiteral("EditAudit"), this), QStringLiteral("POPUP_EditAudit"));
  QAction* editAudit = Hidden(POPUP_EditAudit->addAction(QStringLiteral("Edit Audit")));
  // Hidden and disabled but still in the array, so Remove Audit keeps number 3, the number its
  // click passes to the page.
  editAudit->setEnabled(false);
  POP_EditAudit.Add(QStringLiteral("POP_EditAudit"), 1, editAudit);
  POP_EditAudit.Add(QStringLiteral("POP_EditAudit"), 2, Hidden(POPUP_EditAudit->addSeparator()));
  POP_EditAudit.Add(QStringLiteral("POP_EditAudit"), 3, POPUP_EditAudit->addAction(QStringLiteral("Remove Audit")));
  kit::OnMenuClick(POP_EditAudit[3], [this] { Audits->POP_EditAudit_Click(3); });

  POPUPSC = kit::Named(new QMenu(QStringLiteral("popupscore"), this), QStringLiteral("POPUPSC"));
  // For 0 to 9 the index is also the score on the item. 10 is the separator, which gets no click
  // handler, and 11 stands for another score.
  for (int i = 0; i <= 9; ++i) POPUPMENU_SCORE.Add(QStringLiteral("POPUPMENU_SCORE"), i, POPUPSC->addAction(QString::number(i)));
  POPUPMENU_SCORE.Add(QStringLiteral("POPUPMENU_SCORE"), 10, POPUPSC->addSeparator());
  POPUPMENU_SCORE.Add(QStringLiteral("POPUPMENU_SCORE"), 11, POPUPSC->addAction(QStringLiteral("Other")));
  for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11})
    kit::OnMenuClick(POPUPMENU_SCORE[i], [this, i] { AuditDetail->POPUPMENU_SCORE_Click(i); });
}

// ---------------------------------------------------------------------------
// Pages

void Audit_Main::BuildPages() {
  // Form is the parent of the six pages and deletes them with the window. They are made in the
  // order of the tabs.
  Audits = new audits::AuditsPage(Form);
  AuditDetail = new audits::AuditDetailPage(Form);
  Palm = new handheld::PalmPage(Form);
  Graphs = new graphs::GraphsPage(Form);
  Setup = new SetupPage(Form);
  Umpc = new UmpcPage(Form);
  // BringToFront treats the pages in this list as exclusive. One left out would be raised when
  // chosen but never hidden when another is.
  pages_ = {Audits, AuditDetail, Palm, Graphs, Setup, Umpc};
  setupPages_ = Setup->SubPages();

  // The sub-tab strips lie on the Setup page, over its sub-pages' top.
  TabStrip2 = kit::Named(new kit::TabStrip(Setup), QStringLiteral("TabStrip2"));
  // Strip 2 is the administrator's, with the Import tab; strip 4 is for everyone else and lacks
  // it. Both lie in the same place, and ApplyAdministratorLayout decides which one shows.
  TabStrip2->SetTabs({QStringLiteral("Setup    "), QStringLiteral("Database"), QStringLiteral("Import          ")});
  TabStrip3 = kit::Named(new kit::TabStrip(Setup), QStringLiteral("TabStrip3"));
  TabStrip3->SetTabs({QStringLiteral("Setup    ")});
  TabStrip4 = kit::Named(new kit::TabStrip(Setup), QStringLiteral("TabStrip4"));
  TabStrip4->SetTabs({QStringLiteral("Setup    "), QStringLiteral("Database")});
  for (kit::TabStrip* strip : {TabStrip2, TabStrip3, TabStrip4}) {
    kit::Place(strip, 330, 4200, 8040, 375);
    // Whichever of the three the mode shows, it is the Setup page's own strip.
    strip->setAccessibleName(QStringLiteral("Setup pages"));
  }
  // Leaves strip 4, the ordinary one, showing until ApplyAdministratorLayout has looked at the
  // mode.
  TabStrip2->hide();
  TabStrip3->hide();
}

// ---------------------------------------------------------------------------
// Geometry

int Audit_Main::FormWidth() const { return runtime::PixelsToTwips(width()) + NonClientWidth; }

// Undoes SetFormSize, up to rounding to whole pixels. The menu bar's size hint stands for its
// height in both, so that it cancels out; taking the laid-out height in one of them would make the
// form drift at each resize.
int Audit_Main::FormHeight() const {
  return runtime::PixelsToTwips(height() - menuBar()->sizeHint().height()) + NonClientHeight;
}

// Qt holds the size within the limits set on the window, so a smaller height than the minimum
// gives the minimum. On a shown window a change comes back through resizeEvent to Form_Resize.
void Audit_Main::SetFormSize(int widthTwips, int heightTwips) {
  resize(kit::Px(widthTwips - NonClientWidth), kit::Px(heightTwips - NonClientHeight) + menuBar()->sizeHint().height());
}

QPoint StartPlace(const QRect& available, const QSize& design, const QSize& opens, const QMargins& frame) {
  // Centres the design size, not the size the window opens at. In a free area of 1000 x 800 at 0,0
  // a design of 600 x 400 has its centre at 299,199 and the area at 499,399, which puts the corner
  // at 200,200.
  const QPoint centred = available.center() - QRect(QPoint(0, 0), design).center();
  const QPoint border(frame.left(), frame.top());
  // FitFrameInside works on the client area, but move() places the frame's corner. So the border
  // is added before and taken off after: with 5 left and 30 on top, 200,200 becomes 205,230 and,
  // if that fits, 200,200 again.
  return kit::FitFrameInside(available, QRect(centred + border, opens), frame).topLeft() - border;
}

QSize Audit_Main::OpeningSize() const {
  // The fixed width and the minimum height, which is what the first resize makes of the window
  // where the screen has room for it, whatever size the constructor gave it.
  return QSize(kit::Px(FixedWidth - NonClientWidth),
               kit::Px(MinimumHeight - NonClientHeight) + menuBar()->sizeHint().height());
}

// Has to run before the first resize to have an effect: Form_Resize uses the place only then, and
// later resizes leave the window where it is.
void Audit_Main::ComputeStartPosition() {
  startPlace_ = StartPlace(kit::AvailableArea(*this), QSize(kit::Px(DesignWidth), kit::Px(DesignHeight)),
                           OpeningSize(), kit::FrameMargins(*this));
  startPositionKnown_ = true;
}

int Audit_Main::LowestHeight() const {
  // The room is client pixels with the menu bar, so that comes off before the change to twips. For
  // example 550 pixels less a bar of 22 are 528, or 7920 twips at 15 to the pixel, and
  // NonClientHeight is added.
  const int fits = runtime::PixelsToTwips(kit::RoomOnScreen(*this).height() - menuBar()->sizeHint().height()) +
                   NonClientHeight;
  // A large screen does not raise the limit above MinimumHeight; a low one brings it down.
  return std::min(MinimumHeight, fits);
}

// The sizes the form gives itself arrive here too, and Form_Resize drops them by its guard.
void Audit_Main::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  Form_Resize();
}

void Audit_Main::Form_Resize() {
  if (program::FormMessage == kDontResize) return;
  // From here on a nested resize returns at once. A new way out of the method must clear the
  // message as its end does, or the window never lays itself out again.
  program::FormMessage = kDontResize;

  // On a screen lower than the window at its minimum height the window is as
  // high as the screen holds with its frame.
  const int lowest = LowestHeight();
  // Lowered before the form is sized; otherwise Qt would hold a low screen's window at the minimum
  // the constructor set.
  setMinimumHeight(kit::Px(lowest - NonClientHeight) + menuBar()->sizeHint().height());
  int h = FormHeight();
  // The flag is set even when no start place is known, so the move and the opening at the lowest
  // height can happen only on the first resize.
  if (!firstResizeDone_) {
    firstResizeDone_ = true;
    if (startPositionKnown_) {
      move(startPlace_);
      h = lowest;
    }
  }
  if (h < lowest) h = lowest;
  // Puts the width back to FixedWidth whatever the event brought. The pages below get the same h,
  // which may differ from the height that came in.
  SetFormSize(FixedWidth, h);

  // Every page follows the height. The UMPC Audit page too: at its own
  // height its frame ran past the window's bottom edge and over the foot
  // label.
  Audits->Resize(h);
  AuditDetail->Resize(h);
  Palm->Resize(h);
  Graphs->Resize(h);
  Setup->Resize(h);
  Umpc->ResizeFrame(h);
  SkinLabel1->setText(QStringLiteral("DA Vedir  \u00A9 2009"));
  kit::SetTopTwips(SkinLabel1, h - 975);

  // Handles the events caused by the new size while the guard is still up. Were the message
  // cleared first, they would start the layout again from within.
  ui::DoEvents();
  program::FormMessage.clear();
}

// ---------------------------------------------------------------------------
// Page switching

void Audit_Main::BringToFront(QWidget* widget) {
  if (!widget) return;
  // A page or Setup sub-page hides the others of its own group and is shown. A widget in neither
  // group, such as a tab strip, is only raised, so a hidden strip needs show() as well.
  for (const std::vector<QWidget*>* group : {&pages_, &setupPages_}) {
    if (std::find(group->begin(), group->end(), widget) == group->end()) continue;
    for (QWidget* other : *group) {
      if (other != widget) other->hide();
    }
    widget->show();
  }
  // Raising puts the widget above its siblings, the tab strip included, so callers that bring up a
  // page raise the strip again afterwards.
  widget->raise();
}

// Asks for the page's own hidden state, not whether it can be seen, so the answer holds even while
// the main window is not on the screen.
QWidget* Audit_Main::FrontPage() const {
  std::vector<QWidget*> shown;
  for (QWidget* page : pages_) {
    if (!page->isHidden()) shown.push_back(page);
  }
  return kit::TopMost(shown);
}

// Works while another main page is in front too: a sub-page hidden merely because Setup is does
// not count as hidden itself.
QWidget* Audit_Main::FrontSetupPage() const {
  std::vector<QWidget*> shown;
  for (QWidget* page : setupPages_) {
    if (!page->isHidden()) shown.push_back(page);
  }
  return kit::TopMost(shown);
}

void Audit_Main::ShowDatabaseMenuItems(bool show) {
  Duml9->setVisible(show);
  DELETEDATABASE->setVisible(show);
  OPTUPDATEDB->setVisible(show);
}

// Works in a fixed order: save the Setup page, rescore pending corrections, then change the page.
// Until the branch for the new page sets it, program::CurrentMainPage still names the page being
// left.
void Audit_Main::SwitchMainTab() {
  if (TabStrip1->isHidden()) return;
  // A tab chosen by the arrow keys on the strip leaves the focus there, so
  // that the next arrow goes on to the next tab; one chosen otherwise puts it
  // into the page.
  const bool byStripKeys = TabStrip1->ChoosingByKeys();
  // Leaving the Setup page (or choosing it again) saves it first.
  if (program::CurrentMainPage == 5) Command2_Click();
  ui::DoEvents();
  // A correction whose rescore failed stays pending, so the next tab click
  // (or the program's end) tries again.
  if (AuditDetail->ScoresEdited != program::FlagOff && ApplyPendingScoreEdits())
    AuditDetail->ScoresEdited = program::FlagOff;

  const MainPage chosen = PageOfCaption(TabStrip1->SelectedCaption());
  // Either strip may be the one in use, depending on the mode, so both are asked. Coming back to
  // Setup with Database still chosen thus brings its menu items back.
  const bool databaseSubTab = TabStrip4->SelectedCaption().contains(QLatin1String("Database")) ||
                              TabStrip2->SelectedCaption().contains(QLatin1String("Database"));
  ShowDatabaseMenuItems(chosen == MainPage::Setup && databaseSubTab);
  // The palm items are hidden first and only the Palm Pilot branch shows them again, so the other
  // branches need not care, nor does that branch when it gives up early.
  MNU_DUM1->setVisible(false);
  PREPARE_PALM_LOAD_PROG->setVisible(false);
  RECENTACTPALM->setVisible(false);

  if (chosen != MainPage::AuditDetail) {
    // Closes the panels open over the audit detail and drops its selection, so neither is still
    // there when the page is chosen again.
    for (QGroupBox* panel : AuditDetail->Frame4.Items()) panel->hide();
    AuditDetail->ListView3->clearSelection();
  }

  switch (chosen) {
    case MainPage::Audits:
      program::CurrentMainPage = 1;
      BringToFront(Audits);
      if (!byStripKeys) Audits->Text1->setFocus();
      break;
    case MainPage::AuditDetail:
      program::CurrentMainPage = 2;
      BringToFront(AuditDetail);
      break;
    case MainPage::Palm:
      if (Palm->List1->count() == 0) {
        ui::MsgBox(QStringLiteral("There are no palm users registered on this pc.  Please hotsync a palm to create an "
                                  "account and try again."),
                   ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("PALM INTERFACE DISABLED"));
        // Nothing has been switched yet: the page in front stays, and program::CurrentMainPage
        // still names it.
        return;
      }
      MNU_DUM1->setVisible(true);
      PREPARE_PALM_LOAD_PROG->setVisible(true);
      if (program::AdminMode != program::FlagOff) RECENTACTPALM->setVisible(true);
      program::CurrentMainPage = 3;
      BringToFront(Palm);
      break;
    case MainPage::Graphs:
      program::CurrentMainPage = 4;
      BringToFront(Graphs);
      break;
    case MainPage::Setup: {
      // With 5 in place the next tab click begins by saving this page through Command2_Click.
      program::CurrentMainPage = 5;
      // The sort-field names of the building's row come with the building
      // settings once the database layer is in place.
      QString folder = program::DataFolder.trimmed();
      // Takes off one slash at the end: "/data/audits/" is shown as "/data/audits".
      if (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
      Setup->Database->Text3->setText(folder);
      // Loaded before the page comes up, so it does not first appear with the old values.
      LoadBuildingSettings();
      BringToFront(Setup);
      if (!byStripKeys) Setup->Text2[0]->setFocus();
      break;
    }
    case MainPage::Umpc:
      if (program::UmpcModeLaunched != program::FlagOff) {
        // Hidden, the strip ignores its own change back to the page in front.
        TabStrip1->hide();
        // The page number serves as the tab number: with Graphs in front it is 4, and the fourth
        // tab is chosen again. The UMPC page itself is not brought up in this mode.
        TabStrip1->SelectTab(program::CurrentMainPage);
        TabStrip1->show();
        Umpc->ShowUmpcRoomList();
      } else {
        program::CurrentMainPage = 6;
        BringToFront(Umpc);
      }
      break;
    case MainPage::None:
      break;
  }
  // The page just raised covers the strip's place at its top, so the strip goes back over it.
  BringToFront(TabStrip1);
}

namespace {

enum class SubPage { None, Setup, Database, Import };

// One lookup serves the three Setup strips, since a tab that a strip lacks simply never turns up
// as its caption. It searches within the caption, as PageOfCaption does, because of the blanks.
SubPage SubPageOfCaption(const QString& caption) {
  if (caption.contains(QLatin1String("Setup"))) return SubPage::Setup;
  if (caption.contains(QLatin1String("Database"))) return SubPage::Database;
  if (caption.contains(QLatin1String("Import"))) return SubPage::Import;
  return SubPage::None;
}

}  // namespace

void Audit_Main::ShowChosenSetupSubPage(kit::TabStrip* strip) {
  // A hidden strip (TabStrip4 in administrator mode): a selection made there
  // by code must not change the sub-page that the shown strip chose.
  if (strip->isHidden()) return;
  // The database menu items go with the sub-page: shown for Database, hidden for Setup and Import.
  // A caption that names none changes neither.
  switch (SubPageOfCaption(strip->SelectedCaption())) {
    case SubPage::Setup:
      ShowDatabaseMenuItems(false);
      BringToFront(Setup->SetupFrameQC);
      break;
    case SubPage::Database:
      ShowDatabaseMenuItems(true);
      BringToFront(Setup->Database);
      break;
    case SubPage::Import:
      ShowDatabaseMenuItems(false);
      BringToFront(Setup->Import);
      break;
    case SubPage::None:
      break;
  }
  // The sub-page just raised would otherwise lie over the strip.
  BringToFront(strip);
}

void Audit_Main::SwitchSetupTab() { ShowChosenSetupSubPage(TabStrip2); }

void Audit_Main::TabStrip4_Click() { ShowChosenSetupSubPage(TabStrip4); }

void Audit_Main::Command2_Click() { Setup->Command2_Click(); }

// False leaves the choice to the caller: SwitchMainTab keeps the corrections pending,
// ApplyPendingEdits gives them up.
bool Audit_Main::ApplyPendingScoreEdits() { return audits::ApplyPendingScoreEdits(*this); }

void Audit_Main::ApplyPendingEdits() {
  // Comes before the test of the scores, so an edited paragraph is saved even when no score was
  // changed.
  AuditDetail->SavePendingParagraph();
  if (AuditDetail->ScoresEdited == program::FlagOff) return;
  ApplyPendingScoreEdits();
  // The database the corrections belong to is about to be closed, switched or
  // recalculated whole: a failed rescore is not carried over to whatever is
  // opened next, whose audits the kept numbers would name.
  AuditDetail->ScoresEdited = program::FlagOff;
  AuditDetail->ScoresEditedAudits.clear();
}

// ---------------------------------------------------------------------------
// Layout by the command line

void Audit_Main::ApplyAdministratorLayout() {
  // Both branches set the strips and the update menu, but only the first touches the Audit Detail
  // controls; the second does not set those back.
  if (program::AdminMode != program::FlagOff) {
    ADMIN_UpdateDB->setVisible(true);
    TabStrip2->show();
    // Strips belong to no page group, so this only raises it; the show() before it is what makes
    // it visible.
    BringToFront(TabStrip2);
    TabStrip3->hide();
    TabStrip4->hide();
    AuditDetail->Command14->SetEnabled(true);
    AuditDetail->Command19->SetEnabled(true);
    QPlainTextEdit* comment = AuditDetail->Text7;
    comment->setEnabled(true);
    // Only the width changes, to 465 pixels at 15 twips to the pixel; the height stays as the
    // page's layout left it.
    comment->resize(kit::Px(6975), comment->height());
    comment->setFrameShape(QFrame::StyledPanel);
    comment->setFrameShadow(QFrame::Sunken);
    AuditDetail->Command20->show();
  } else {
    ADMIN_UpdateDB->setVisible(false);
    TabStrip2->hide();
    TabStrip3->hide();
    TabStrip4->show();
    BringToFront(TabStrip4);
  }
}

void Audit_Main::ApplyAppaLayout() {
  // The box is hidden but still read: ScoreLimitText(3) returns this "0" from now on.
  Setup->Text9[3]->setText(QStringLiteral("0"));
  Setup->Text9[3]->hide();
  Setup->Label13[4]->hide();
  Setup->Label13[6]->hide();
  QLabel* note = Setup->Label14[3];
  note->setText(QStringLiteral("APPA Scoring System Enabled"));
  // Font and palette are changed on copies and set back, so the label keeps its size, family and
  // other colours.
  QFont f = note->font();
  f.setBold(true);
  note->setFont(f);
  QPalette p = note->palette();
  // A label draws its text in the WindowText role. The colour is a half-bright green, packed by
  // Rgb and turned into a QColor by ColorFromBgr.
  p.setColor(QPalette::WindowText, runtime::ColorFromBgr(runtime::Rgb(0, 128, 0)));
  note->setPalette(p);
}

// Only ever shows things: an effect that is not set leaves its controls as they are, so calling
// this again cannot hide what an earlier call revealed.
void Audit_Main::ApplySwitchEffects(const program::SwitchEffects& effects) {
  if (effects.showAdminMenu) {
    ADMIN1->setVisible(true);
    ADMIN2->setVisible(true);
  }
  if (effects.showAddressBox) Setup->Text4->show();
  if (effects.showVersionHeader) Setup->Frame10->show();
}

}  // namespace mainwindow
