#include "mainwindow/audit_main.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

#include "common/shared_helpers.h"
#include "database/building_db.h"
#include "database/database_page.h"
#include "handheld/palm_page.h"
#include "mainwindow/building_settings.h"
#include "mainwindow/file_system_lists.h"
#include "mainwindow/settings_files.h"
#include "mainwindow/umpc_audit.h"
#include "mainwindow/version_form.h"
#include "platform/files/files.h"
#include "platform/sync/sync.h"
#include "platform/runtime/units.h"
#include "platform/ui/ui.h"

namespace mainwindow {

namespace {

Audit_Main* g_mainForm = nullptr;

const QString kDontResize = QStringLiteral("DONTRESIZE");

int Px(int twips) { return runtime::TwipsToPixels(twips); }

// Places a control at a position and size given in twips.
void Place(QWidget* w, int left, int top, int width, int height) {
  w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

void SetTopTwips(QWidget* w, int top) { w->move(w->x(), Px(top)); }
void SetHeightTwips(QWidget* w, int height) { w->resize(w->width(), Px(std::max(0, height))); }

template <class T>
T* Named(T* w, const QString& name) {
  w->setObjectName(name);
  return w;
}

QLabel* NewLabel(QWidget* parent, const QString& name, const QString& text, int l, int t, int w, int h) {
  auto* label = Named(new QLabel(text, parent), name);
  Place(label, l, t, w, h);
  return label;
}

QLineEdit* NewTextBox(QWidget* parent, const QString& name, int l, int t, int w, int h, int maxLength = 0) {
  auto* box = Named(new QLineEdit(parent), name);
  if (maxLength > 0) box->setMaxLength(maxLength);
  Place(box, l, t, w, h);
  return box;
}

// One of the window's own push buttons, all in the same look: rounded (look 3),
// the system's colours (scheme 1), Verdana 8.25.
PushButton* NewButton(QWidget* parent, const QString& name, const QString& caption, bool bold, int l, int t, int w,
                      int h) {
  auto* button = Named(new PushButton(parent), name);
  Place(button, l, t, w, h);
  QFont f(QStringLiteral("Verdana"));
  f.setPointSizeF(8.25);
  f.setBold(bold);
  button->SetButtonType(3);
  button->SetColorScheme(1);
  button->SetShowFocusRect(true);
  button->SetBackColor(14670300);
  button->SetForeColor(0);
  button->SetFont(f);
  button->SetCaption(caption);
  return button;
}

QTreeWidget* NewListView(QWidget* parent, const QString& name, const QStringList& columns) {
  auto* list = Named(new QTreeWidget(parent), name);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setAllColumnsShowFocus(true);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  if (!columns.isEmpty()) {
    list->setColumnCount(static_cast<int>(columns.size()));
    list->setHeaderLabels(columns);
  }
  return list;
}

void SetWhite(QWidget* w) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, runtime::ColorFromBgr(CommonBackColor));
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

// Which page a tab caption names, tested in the order of the tabs.
enum class MainPage { None = 0, Audits = 1, AuditDetail = 2, Palm = 3, Graphs = 4, Setup = 5, Umpc = 6 };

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
  auto* menu = Named(new QMenu(caption, parent), name);
  QAction* action = parent->addMenu(menu);
  action->setObjectName(name);
  return action;
}

QAction* AddItem(QMenu* parent, const QString& name, const QString& caption) {
  QAction* action = parent->addAction(caption);
  action->setObjectName(name);
  return action;
}

QAction* AddSeparator(QMenu* parent, const QString& name = QString()) {
  QAction* action = parent->addSeparator();
  if (!name.isEmpty()) action->setObjectName(name);
  return action;
}

QAction* Checkable(QAction* action, bool checked = false) {
  action->setCheckable(true);
  action->setChecked(checked);
  return action;
}

QAction* Hidden(QAction* action) {
  action->setVisible(false);
  return action;
}

QMenu* MenuOf(QAction* action) { return action->menu(); }

}  // namespace

Audit_Main* MainForm() { return g_mainForm; }

Audit_Main::Audit_Main(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Audit_Main"));
  setWindowTitle(QStringLiteral("DA Vedir"));
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(8.25);
  setFont(font);

  Form = Named(new QWidget(this), QStringLiteral("Form"));
  setCentralWidget(Form);

  BuildMenus();

  // Pages, all in one place; the tab strip lies over their top.
  BuildAuditsPage();
  BuildAuditDetailPage();
  BuildPalmPage();
  BuildGraphsPage();
  BuildSetupPage();
  BuildUmpcPage();

  TabStrip1 = Named(new TabStrip(Form), QStringLiteral("TabStrip1"));
  TabStrip1->SetTabs({QStringLiteral("Audits    "), QStringLiteral("Audit Detail     "), QStringLiteral("Palm Pilot     "),
                      QStringLiteral("Graphs     "), QStringLiteral("Setup    "), QStringLiteral("UMPC Audit    ")});
  Place(TabStrip1, 375, 240, 8730, 375);

  SkinLabel1 = Named(new QLabel(Form), QStringLiteral("SkinLabel1"));
  SkinLabel1->setAlignment(Qt::AlignCenter);
  Place(SkinLabel1, 360, DesignHeight - 975, 8775, 240);

  connect(TabStrip1, &TabStrip::Click, this, &Audit_Main::SwitchMainTab);
  connect(TabStrip2, &TabStrip::Click, this, &Audit_Main::SwitchSetupTab);
  connect(TabStrip3, &TabStrip::Click, this, &Audit_Main::TabStrip3_Click);
  connect(TabStrip4, &TabStrip::Click, this, &Audit_Main::TabStrip4_Click);
  connect(Command2, &PushButton::Click, this, [this] { Command2_Click(); });
  connect(Command22, &QPushButton::clicked, this, &Audit_Main::Command22_Click);
  OnMenuClick(EXT, [this] { EXT_Click(); });
  ConnectMenuCommands();
  connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
  connect(Drive1, &DriveListBox::Change, this, [] { database::Drive1_Change(); });
  connect(Dir1, &DirListBox::Change, this, [] { database::Dir1_Change(); });
  connect(Text3, &QLineEdit::textChanged, this, [] { database::Text3_Change(); });
  ConnectDatabaseCommands();

  SFrmAX521 = new handsync::Control(this);
  SFrmAX521->setObjectName(QStringLiteral("SFrmAX521"));

  BringToFront(Audit_Frame);
  BringToFront(SetupFrameQC);
  BringToFront(TabStrip1);

  // The window manager keeps the width fixed and the height at least the
  // minimum; the resize layout below enforces the same.
  const int menuHeight = menuBar()->sizeHint().height();
  setFixedWidth(Px(FixedWidth - NonClientWidth));
  setMinimumHeight(Px(MinimumHeight - NonClientHeight) + menuHeight);
  SetFormSize(DesignWidth, DesignHeight);

  g_mainForm = this;
}

Audit_Main::~Audit_Main() {
  if (g_mainForm == this) g_mainForm = nullptr;
}

// ---------------------------------------------------------------------------
// Menus

void Audit_Main::BuildMenus() {
  QMenuBar* bar = menuBar();

  // &Options
  auto* opt = Named(new QMenu(QStringLiteral("&Options"), bar), QStringLiteral("OPT"));
  OPT = bar->addMenu(opt);
  OPT->setObjectName(QStringLiteral("OPT"));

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
  KX_SET_1 = Checkable(AddItem(reports, QStringLiteral("KX_SET_1"), QStringLiteral("Retain search formula")));
  DFLT_DATE = Checkable(AddItem(reports, QStringLiteral("DFLT_DATE"), QStringLiteral("Default to date field")));
  OPTR2 = AddSubMenu(reports, QStringLiteral("OPTR2"), QStringLiteral("Default zoom level"));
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

  Duml9 = Hidden(AddSeparator(opt, QStringLiteral("Duml9")));
  OPTUPDATEDB = Hidden(AddItem(opt, QStringLiteral("OPTUPDATEDB"), QStringLiteral("Update databases in current folder")));
  DELETEDATABASE = Hidden(AddItem(opt, QStringLiteral("DELETEDATABASE"), QStringLiteral("Delete current database")));
  AddSeparator(opt);
  EXT = AddItem(opt, QStringLiteral("EXT"), QStringLiteral("E&xit"));

  // &Reports: each group's first item reads "-" and the others are hidden
  // until the report catalogue names them.
  auto* rpt = Named(new QMenu(QStringLiteral("&Reports"), bar), QStringLiteral("RPT"));
  RPT = bar->addMenu(rpt);
  RPT->setObjectName(QStringLiteral("RPT"));
  TMPAUD = AddSubMenu(rpt, QStringLiteral("TMPAUD"), QStringLiteral("Audit history"));
  TMPRUP = AddSubMenu(MenuOf(TMPAUD), QStringLiteral("TMPRUP"), QStringLiteral("Rollup"));
  TMPSUM = AddSubMenu(MenuOf(TMPAUD), QStringLiteral("TMPSUM"), QStringLiteral("Summary"));
  TMPDTL = AddSubMenu(MenuOf(TMPAUD), QStringLiteral("TMPDTL"), QStringLiteral("Detail"));
  AddSeparator(rpt);
  TMPTBL = AddSubMenu(rpt, QStringLiteral("TMPTBL"), QStringLiteral("Table listings"));
  const std::pair<QAction*, ControlArray<QAction>*> groups[] = {
      {TMPRUP, &OPTAUDRPTRUP}, {TMPSUM, &OPTAUDRPTSUM}, {TMPDTL, &OPTAUDRPTDTL}, {TMPTBL, &OPTAUDRPTSTBLST}};
  const QString groupNames[] = {QStringLiteral("OPTAUDRPTRUP"), QStringLiteral("OPTAUDRPTSUM"),
                                QStringLiteral("OPTAUDRPTDTL"), QStringLiteral("OPTAUDRPTSTBLST")};
  for (int g = 0; g < 4; ++g) {
    QMenu* menu = MenuOf(groups[g].first);
    for (int i = 1; i <= 20; ++i) {
      QAction* item = menu->addAction(QString());
      groups[g].second->Add(groupNames[g], i, item);
      if (i == 1) {
        SetMenuCaption(item, QStringLiteral("-"));
      } else {
        item->setVisible(false);
      }
    }
  }

  // &Database
  auto* chgdb = Named(new QMenu(QStringLiteral("&Database"), bar), QStringLiteral("CHGDB"));
  CHGDB = bar->addMenu(chgdb);
  CHGDB->setObjectName(QStringLiteral("CHGDB"));
  CHANGECURRENTDB = AddItem(chgdb, QStringLiteral("CHANGECURRENTDB"), QStringLiteral("Change current database"));
  Duml11 = Hidden(AddSeparator(chgdb, QStringLiteral("Duml11")));
  for (int i = 1; i <= 10; ++i) OPT_SWITCHTO.Add(QStringLiteral("OPT_SWITCHTO"), i, Hidden(chgdb->addAction(QString())));
  OPT_SWITCHTO.Add(QStringLiteral("OPT_SWITCHTO"), 11, Hidden(chgdb->addSeparator()));
  ZIPDATABASE = AddItem(chgdb, QStringLiteral("ZIPDATABASE"), QStringLiteral("Backup current database"));

  // &Help
  auto* hlp = Named(new QMenu(QStringLiteral("&Help"), bar), QStringLiteral("HLP"));
  HLP = bar->addMenu(hlp);
  HLP->setObjectName(QStringLiteral("HLP"));
  VERSION = AddItem(hlp, QStringLiteral("VERSION"), QStringLiteral("Version"));

  // Pop-up menus.
  POPUP_SEARCHAREAS = Named(new QMenu(QStringLiteral("SearchAreas"), this), QStringLiteral("POPUP_SEARCHAREAS"));
  for (int i = 1; i <= 10; ++i) {
    const QString caption = i == 1 ? QStringLiteral("1 audit") : QStringLiteral("%1 audits").arg(i);
    POPUP_SFR.Add(QStringLiteral("POPUP_SFR"), i, Checkable(POPUP_SEARCHAREAS->addAction(caption)));
  }
  POPUP_SFR.Add(QStringLiteral("POPUP_SFR"), 11, POPUP_SEARCHAREAS->addSeparator());
  POPUP_SFR.Add(QStringLiteral("POPUP_SFR"), 12, Checkable(POPUP_SEARCHAREAS->addAction(QStringLiteral("All areas")), true));

  POPUP_EditAudit = Named(new QMenu(QStringLiteral("EditAudit"), this), QStringLiteral("POPUP_EditAudit"));
  QAction* editAudit = Hidden(POPUP_EditAudit->addAction(QStringLiteral("Edit Audit")));
  editAudit->setEnabled(false);
  POP_EditAudit.Add(QStringLiteral("POP_EditAudit"), 1, editAudit);
  POP_EditAudit.Add(QStringLiteral("POP_EditAudit"), 2, Hidden(POPUP_EditAudit->addSeparator()));
  POP_EditAudit.Add(QStringLiteral("POP_EditAudit"), 3, POPUP_EditAudit->addAction(QStringLiteral("Remove Audit")));

  POPUPSC = Named(new QMenu(QStringLiteral("popupscore"), this), QStringLiteral("POPUPSC"));
  for (int i = 0; i <= 9; ++i) POPUPMENU_SCORE.Add(QStringLiteral("POPUPMENU_SCORE"), i, POPUPSC->addAction(QString::number(i)));
  POPUPMENU_SCORE.Add(QStringLiteral("POPUPMENU_SCORE"), 10, POPUPSC->addSeparator());
  POPUPMENU_SCORE.Add(QStringLiteral("POPUPMENU_SCORE"), 11, POPUPSC->addAction(QStringLiteral("Other")));
}

// ---------------------------------------------------------------------------
// Pages

QFrame* Audit_Main::NewPage(const QString& name, const QString& heading) {
  auto* page = Named(new QFrame(Form), name);
  page->setFrameShape(QFrame::Box);
  SetWhite(page);
  Place(page, 360, 120, 8775, 8295);
  auto* label = NewLabel(page, name + QStringLiteral("_Heading"), heading, 240, 600, 6000, 330);
  QFont f(QStringLiteral("Arial"));
  f.setPointSize(12);
  f.setBold(true);
  label->setFont(f);
  pages_.push_back(page);
  return page;
}

void Audit_Main::BuildAuditsPage() {
  Audit_Frame = NewPage(QStringLiteral("Audit_Frame"), QStringLiteral("View Current Audits"));
  Frame1 = Named(new QFrame(Audit_Frame), QStringLiteral("Frame1"));
  SetWhite(Frame1);
  Place(Frame1, 240, 900, 8295, 1470);
  NewLabel(Frame1, QStringLiteral("Label_Room"), QStringLiteral("Room Number"), 120, 180, 1260, 255);
  Text1 = NewTextBox(Frame1, QStringLiteral("Text1"), 1440, 150, 1455, 315);
  Label1 = NewLabel(Frame1, QStringLiteral("Label1"), QString(), 3000, 180, 5175, 255);
  NewLabel(Frame1, QStringLiteral("Label_Date"), QStringLiteral("Date"), 120, 570, 1260, 255);
  Text5 = NewTextBox(Frame1, QStringLiteral("Text5"), 1440, 540, 1455, 315);
  Label7 = NewLabel(Frame1, QStringLiteral("Label7"), QString(), 3000, 570, 5175, 255);
  Frame6 = Named(new QGroupBox(Frame1), QStringLiteral("Frame6"));
  Place(Frame6, 60, 870, 8175, 570);
  for (int i = 0; i < 4; ++i) {
    auto* option = new QRadioButton(QStringLiteral("%1").arg(i + 1), Frame6);
    Option1.Add(QStringLiteral("Option1"), i, option);
    Place(option, 120 + i * 720, 240, 660, 255);
  }
  Option1[0]->setChecked(true);
  Text6 = NewTextBox(Frame6, QStringLiteral("Text6"), 3000, 210, 1455, 315);
  Label21 = NewLabel(Frame6, QStringLiteral("Label21"), QString(), 4560, 240, 3495, 255);

  ListView1 = NewListView(Audit_Frame, QStringLiteral("ListView1"), {});
  Place(ListView1, 240, 2460, 8295, MinimumHeight - 3945);
  Label17 = NewLabel(Audit_Frame, QStringLiteral("Label17"), QString(), 240, MinimumHeight - 1485, 8295, 255);
}

void Audit_Main::BuildAuditDetailPage() {
  AuditDetail_Frame = NewPage(QStringLiteral("AuditDetail_Frame"), QStringLiteral("Audit Detail"));
  QWidget* page = AuditDetail_Frame;
  Label5.Add(QStringLiteral("Label5"), 4, new QLabel(page));
  Place(Label5[4], 240, 960, 8295, 255);
  Option3.Add(QStringLiteral("Option3"), 0, new QRadioButton(QStringLiteral("Inspected prompts only"), page));
  Option3.Add(QStringLiteral("Option3"), 1, new QRadioButton(QStringLiteral("Show all prompts"), page));
  Place(Option3[0], 240, 1260, 2280, 255);
  Place(Option3[1], 2640, 1260, 2280, 255);
  Option3[0]->setChecked(true);

  ListView3 = NewListView(page, QStringLiteral("ListView3"), {});
  Place(ListView3, 240, 1560, 4500, 2670);

  const QString panels[] = {QStringLiteral("Comments"), QStringLiteral("Reading"), QStringLiteral("Paragraph")};
  for (int i = 0; i < 3; ++i) {
    auto* panel = new QGroupBox(panels[i], page);
    Frame4.Add(QStringLiteral("Frame4"), i, panel);
    Place(panel, 4860, 1560, 3675, 2670);
    panel->hide();
  }
  ListView5 = NewListView(Frame4[0], QStringLiteral("ListView5"),
                          {QStringLiteral("Code"), QStringLiteral("Comment"), QStringLiteral("Category")});
  Place(ListView5, 120, 270, 3435, 1830);
  Label23 = NewLabel(Frame4[0], QStringLiteral("Label23"), QString(), 120, 2220, 1800, 255);
  Command14 = NewButton(Frame4[0], QStringLiteral("Command14"), QStringLiteral("add"), false, 2040, 2160, 690, 375);
  Command19 = NewButton(Frame4[0], QStringLiteral("Command19"), QStringLiteral("remove"), false, 2790, 2160, 765, 375);
  Label22 = NewLabel(Frame4[1], QStringLiteral("Label22"), QString(), 120, 300, 3435, 1200);
  Label22->setWordWrap(true);
  Label22->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Text8 = Named(new QPlainTextEdit(Frame4[2]), QStringLiteral("Text8"));
  Place(Text8, 120, 300, 3435, 2250);

  NewLabel(page, QStringLiteral("Label_OverallComment"), QStringLiteral("Overall Comment"), 240, 4320, 3000, 255);
  // Editable only in administrator mode, where it also gets its border.
  Text7 = Named(new QPlainTextEdit(page), QStringLiteral("Text7"));
  Text7->setEnabled(false);
  Text7->setFrameShape(QFrame::NoFrame);
  Place(Text7, 240, 4590, 6975, 600);
  Command20 = NewButton(page, QStringLiteral("Command20"), QStringLiteral("Update"), false, 7335, 4590, 1200, 375);

  ListView4 = NewListView(page, QStringLiteral("ListView4"), {});
  Place(ListView4, 240, 5310, 8295, MinimumHeight - 7200);
}

void Audit_Main::BuildPalmPage() {
  Palm_Frame = NewPage(QStringLiteral("Palm_Frame"), QStringLiteral("Palm Pilot"));
  QWidget* page = Palm_Frame;
  NewLabel(page, QStringLiteral("Label_SendMode"), QStringLiteral("Send"), 240, 990, 600, 255);
  Combo4 = Named(new QComboBox(page), QStringLiteral("Combo4"));
  Place(Combo4, 900, 960, 2280, 315);
  Label19 = NewLabel(page, QStringLiteral("Label19"), QStringLiteral("Scheme"), 3360, 990, 720, 255);
  Combo3 = Named(new QComboBox(page), QStringLiteral("Combo3"));
  Place(Combo3, 4140, 960, 4395, 315);
  Command8 = NewButton(page, QStringLiteral("Command8"), QStringLiteral("Retrieve data from palm"), true, 240, 1440,
                       2880, 450);
  Command7 = NewButton(page, QStringLiteral("Command7"), QStringLiteral("Send database to palm"), true, 3240, 1440,
                       2880, 450);
  NewLabel(page, QStringLiteral("Label_PalmUsers"), QStringLiteral("Palm Users"), 240, 2130, 2400, 255);
  List1 = Named(new QListWidget(page), QStringLiteral("List1"));
  List1->setSortingEnabled(true);
  Place(List1, 240, 2400, 2400, MinimumHeight - 5655);
  Label12 = NewLabel(page, QStringLiteral("Label12"), QStringLiteral("Recent Activity"), 2880, 2130, 5655, 255);
  ListView2 = NewListView(page, QStringLiteral("ListView2"),
                          {QStringLiteral("Counter"), QStringLiteral("Date"), QStringLiteral("Time"),
                           QStringLiteral("ActionTaken")});
  Place(ListView2, 2880, 2400, 5655, MinimumHeight - 5655);
}

void Audit_Main::BuildGraphsPage() {
  Graph_Frame = NewPage(QStringLiteral("Graph_Frame"), QStringLiteral("Create Graphs"));
  QWidget* page = Graph_Frame;
  Combo5 = Named(new QComboBox(page), QStringLiteral("Combo5"));
  Place(Combo5, 240, 960, 2655, 315);
  NewLabel(page, QStringLiteral("Label_TrendBy"), QStringLiteral("Audit trend by"), 3000, 990, 1200, 255);
  Combo1 = Named(new QComboBox(page), QStringLiteral("Combo1"));
  Place(Combo1, 4200, 960, 2100, 315);
  Combo2 = Named(new QComboBox(page), QStringLiteral("Combo2"));
  Place(Combo2, 6420, 960, 1335, 315);
  Command15 = NewButton(page, QStringLiteral("Command15"), QStringLiteral("Setup"), true, 7815, 945, 720, 345);

  Frame5 = Named(new QGroupBox(QStringLiteral("Graph Setup"), page), QStringLiteral("Frame5"));
  Place(Frame5, 240, 1440, 8295, 2880);
  NewLabel(Frame5, QStringLiteral("Label_Acceptable"), QStringLiteral("Acceptable room score (%)"), 120, 330, 2400, 255);
  Text12 = NewTextBox(Frame5, QStringLiteral("Text12"), 2640, 300, 900, 315);
  Frame9 = Named(new QFrame(Frame5), QStringLiteral("Frame9"));
  Place(Frame9, 120, 2040, 4200, 600);
  XPButton3 = NewButton(Frame9, QStringLiteral("XPButton3"), QStringLiteral("Formulate"), true, 0, 120, 1455, 375);
  Check1 = Named(new QCheckBox(QStringLiteral("Use formula"), Frame9), QStringLiteral("Check1"));
  Place(Check1, 1620, 180, 2400, 255);
  Frame9->hide();
  Command9 = NewButton(Frame5, QStringLiteral("Command9"), QStringLiteral("Graph"), true, 6720, 2160, 1455, 375);

  Pegoa1 = Named(new QFrame(page), QStringLiteral("Pegoa1"));
  Pepcoa1 = Named(new QFrame(page), QStringLiteral("Pepcoa1"));
  for (QWidget* chart : {Pegoa1, Pepcoa1}) {
    Place(chart, 240, 1440, 8295, 5790);
    chart->hide();
  }
  const QString buttons[] = {QStringLiteral("Full Screen"), QStringLiteral("Print"), QStringLiteral("Export")};
  for (int i = 0; i < 3; ++i) {
    auto* button = NewButton(page, QStringLiteral("XPButton1"), buttons[i], true, 240 + i * 1560, MinimumHeight - 1515,
                             1455, 375);
    XPButton1.Add(QStringLiteral("XPButton1"), i, button);
    button->hide();
  }
}

void Audit_Main::BuildSetupPage() {
  Setup_Frame = NewPage(QStringLiteral("Setup_Frame"), QStringLiteral("Audit System Setup"));
  QWidget* page = Setup_Frame;

  NewLabel(page, QStringLiteral("Label_BuildingName"), QStringLiteral("Building Name"), 240, 990, 1800, 255);
  Text10.Add(QStringLiteral("Text10"), 0, NewTextBox(page, QStringLiteral("Text10"), 2160, 960, 3600, 315, 30));
  NewLabel(page, QStringLiteral("Label_CustomerName"), QStringLiteral("Customer Name"), 240, 1380, 1800, 255);
  Text10.Add(QStringLiteral("Text10"), 1, NewTextBox(page, QStringLiteral("Text10"), 2160, 1350, 3600, 315, 30));
  NewLabel(page, QStringLiteral("Label_SortFields"), QStringLiteral("Sort Field Definitions"), 240, 1800, 3000, 255);
  for (int i = 0; i < 4; ++i) {
    const int top = 2070 + i * 390;
    NewLabel(page, QStringLiteral("Label_SortField%1").arg(i + 1), QStringLiteral("(%1)").arg(i + 1), 240, top + 30,
             420, 255);
    Text2.Add(QStringLiteral("Text2"), i, NewTextBox(page, QStringLiteral("Text2"), 720, top, 5040, 315, 50));
  }

  // The building's address, shown only by its switch.
  Text4 = Named(new QPlainTextEdit(page), QStringLiteral("Text4"));
  Text4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Place(Text4, 6000, 960, 2535, 1020);
  Text4->hide();
  // The custom database version header, shown only by its switch.
  Frame10 = Named(new QGroupBox(page), QStringLiteral("Frame10"));
  Place(Frame10, 6000, 2040, 2535, 1470);
  NewLabel(Frame10, QStringLiteral("Label_UsageCompany"), QStringLiteral("Custom database version header"), 120, 180,
           2295, 255);
  Text13.Add(QStringLiteral("Text13"), 0, NewTextBox(Frame10, QStringLiteral("Text13"), 120, 450, 2295, 315, 25));
  NewLabel(Frame10, QStringLiteral("Label_UsageVersion"), QStringLiteral("Version"), 120, 810, 2295, 255);
  Text13.Add(QStringLiteral("Text13"), 1, NewTextBox(Frame10, QStringLiteral("Text13"), 120, 1050, 2295, 315, 25));
  Frame10->hide();

  Command2 = NewButton(page, QStringLiteral("Command2"), QStringLiteral("Update"), true, 7080, 3600, 1455, 375);

  // Sub-pages, all in one place below the sub-tab strips' top.
  auto subPage = [&](const QString& name) {
    auto* frame = Named(new QFrame(page), name);
    frame->setFrameShape(QFrame::Box);
    SetWhite(frame);
    Place(frame, 315, 4080, 8100, 3735);
    setupPages_.push_back(frame);
    return frame;
  };

  SetupFrameQC = subPage(QStringLiteral("SetupFrameQC"));
  const QString captions[] = {QStringLiteral("Defaults for a standard score audit (1 - 10)"),
                              QStringLiteral("Low Score"),
                              QStringLiteral("Acceptable Score"),
                              QStringLiteral("High Score"),
                              QStringLiteral("Ceiling"),
                              QStringLiteral("Low Room Score"),
                              QStringLiteral("Use overall room score percentage here (example: 88.00)")};
  const QString descriptions[] = {QStringLiteral("Lowest possible score"),
                                  QStringLiteral("Lowest score considered acceptable"),
                                  QStringLiteral("Highest possible score"), QStringLiteral("Score used as 100% in reports"),
                                  QStringLiteral("Lowest passing room score (%)")};
  Label13.Add(QStringLiteral("Label13"), 0, NewLabel(SetupFrameQC, {}, captions[0], 120, 600, 6000, 255));
  for (int i = 0; i < 4; ++i) {
    const int top = 900 + i * 360;
    Label13.Add(QStringLiteral("Label13"), i + 1, NewLabel(SetupFrameQC, {}, captions[i + 1], 120, top + 30, 1800, 255));
    // Scores such as a ceiling of 100 take more than one character.
    Text9.Add(QStringLiteral("Text9"), i, NewTextBox(SetupFrameQC, {}, 1980, top, 600, 315, 5));
    Label14.Add(QStringLiteral("Label14"), i, NewLabel(SetupFrameQC, {}, descriptions[i], 2700, top + 30, 4500, 255));
  }
  Label13.Add(QStringLiteral("Label13"), 6, NewLabel(SetupFrameQC, {}, captions[6], 120, 2460, 6000, 255));
  Label13.Add(QStringLiteral("Label13"), 5, NewLabel(SetupFrameQC, {}, captions[5], 120, 2790, 1800, 255));
  Text9.Add(QStringLiteral("Text9"), 4, NewTextBox(SetupFrameQC, {}, 1980, 2760, 900, 315, 6));
  Label14.Add(QStringLiteral("Label14"), 4, NewLabel(SetupFrameQC, {}, descriptions[4], 3000, 2790, 4500, 255));

  Frame3 = subPage(QStringLiteral("Frame3"));
  Text3 = NewTextBox(Frame3, QStringLiteral("Text3"), 120, 600, 7860, 315);
  Drive1 = Named(new DriveListBox(Frame3), QStringLiteral("Drive1"));
  Place(Drive1, 120, 1020, 3000, 315);
  Dir1 = Named(new DirListBox(Frame3), QStringLiteral("Dir1"));
  Place(Dir1, 120, 1440, 3000, 2175);
  NewLabel(Frame3, QStringLiteral("Label_CurrentDatabase"), QStringLiteral("Current Database:"), 3300, 1050, 3300, 255);
  List3 = Named(new QListWidget(Frame3), QStringLiteral("List3"));
  List3->setSortingEnabled(true);
  Place(List3, 3300, 1290, 3300, 2325);
  Command3 = NewButton(Frame3, QStringLiteral("Command3"), QStringLiteral("Open"), true, 6720, 1290, 1260, 375);
  XPButton2 = NewButton(Frame3, QStringLiteral("XPButton2"), QStringLiteral("Browse"), true, 6720, 1770, 1260, 375);
  Command4 = Named(new QPushButton(QStringLiteral("New"), Frame3), QStringLiteral("Command4"));
  Place(Command4, 6720, 2250, 1260, 375);

  Frame_Import = subPage(QStringLiteral("Frame_Import"));
  Drive2 = Named(new DriveListBox(Frame_Import), QStringLiteral("Drive2"));
  Place(Drive2, 120, 600, 3000, 315);
  Dir2 = Named(new DirListBox(Frame_Import), QStringLiteral("Dir2"));
  Place(Dir2, 120, 1020, 3000, 2595);
  File2 = Named(new FileListBox(Frame_Import), QStringLiteral("File2"));
  File2->SetPattern(QStringLiteral("RQV_*.mdb"));
  Place(File2, 3300, 1020, 3300, 2595);
  Command10 = NewButton(Frame_Import, QStringLiteral("Command10"), QStringLiteral("Import"), true, 6720, 1020, 1260, 375);

  TabStrip2 = Named(new TabStrip(page), QStringLiteral("TabStrip2"));
  TabStrip2->SetTabs({QStringLiteral("Setup    "), QStringLiteral("Database"), QStringLiteral("Import          ")});
  TabStrip3 = Named(new TabStrip(page), QStringLiteral("TabStrip3"));
  TabStrip3->SetTabs({QStringLiteral("Setup    ")});
  TabStrip4 = Named(new TabStrip(page), QStringLiteral("TabStrip4"));
  TabStrip4->SetTabs({QStringLiteral("Setup    "), QStringLiteral("Database")});
  for (TabStrip* strip : {TabStrip2, TabStrip3, TabStrip4}) Place(strip, 330, 4200, 8040, 375);
  TabStrip2->hide();
  TabStrip3->hide();
}

void Audit_Main::BuildUmpcPage() {
  UMPCAudit_Frame = NewPage(QStringLiteral("UMPCAudit_Frame"), QStringLiteral("UMPC Audit"));
  Command22 = Named(new QPushButton(QStringLiteral("Launch UMPC Audit Mode (full screen)"), UMPCAudit_Frame),
                    QStringLiteral("Command22"));
  Place(Command22, 240, 1080, 4500, 600);
}

// ---------------------------------------------------------------------------
// Geometry

int Audit_Main::FormWidth() const { return runtime::PixelsToTwips(width()) + NonClientWidth; }

int Audit_Main::FormHeight() const {
  return runtime::PixelsToTwips(height() - menuBar()->sizeHint().height()) + NonClientHeight;
}

void Audit_Main::SetFormSize(int widthTwips, int heightTwips) {
  resize(Px(widthTwips - NonClientWidth), Px(heightTwips - NonClientHeight) + menuBar()->sizeHint().height());
}

void Audit_Main::ComputeStartPosition() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  startTop_ = runtime::PixelsToTwips(area.height()) / 2 - DesignHeight / 2;
  startLeft_ = runtime::PixelsToTwips(area.width()) / 2 - DesignWidth / 2;
  startPositionKnown_ = true;
}

void Audit_Main::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  Form_Resize();
}

void Audit_Main::Form_Resize() {
  if (FormMessage == kDontResize) return;
  FormMessage = kDontResize;

  int h = FormHeight();
  if (!firstResizeDone_) {
    firstResizeDone_ = true;
    if (startPositionKnown_) {
      move(Px(startLeft_), Px(startTop_));
      h = MinimumHeight;
    }
  }
  if (h < MinimumHeight) h = MinimumHeight;
  SetFormSize(FixedWidth, h);

  for (QWidget* page : pages_) {
    if (page != UMPCAudit_Frame) SetHeightTwips(page, h - 1185);
  }
  SetHeightTwips(ListView1, h - 3945);
  SetTopTwips(Label17, h - 1485);
  SetHeightTwips(ListView4, h - 7200);
  SetHeightTwips(Pegoa1, h - 9135 + 5790);
  SetHeightTwips(Pepcoa1, h - 9135 + 5790);
  SkinLabel1->setText(QStringLiteral("DA Vedir  \u00A9 2009"));
  SetTopTwips(SkinLabel1, h - 975);
  SetHeightTwips(List1, h - 5655);
  SetHeightTwips(ListView2, h - 5655);
  for (PushButton* button : XPButton1.Items()) SetTopTwips(button, h - 1515);

  ui::DoEvents();
  FormMessage.clear();
}

// ---------------------------------------------------------------------------
// Page switching

void Audit_Main::BringToFront(QWidget* widget) {
  if (!widget) return;
  for (const std::vector<QWidget*>* group : {&pages_, &setupPages_}) {
    if (std::find(group->begin(), group->end(), widget) == group->end()) continue;
    for (QWidget* other : *group) {
      if (other != widget) other->hide();
    }
    widget->show();
  }
  widget->raise();
}

QWidget* Audit_Main::FrontPage() const {
  std::vector<QWidget*> shown;
  for (QWidget* page : pages_) {
    if (!page->isHidden()) shown.push_back(page);
  }
  return TopMost(shown);
}

QWidget* Audit_Main::FrontSetupPage() const {
  std::vector<QWidget*> shown;
  for (QWidget* page : setupPages_) {
    if (!page->isHidden()) shown.push_back(page);
  }
  return TopMost(shown);
}

void Audit_Main::ShowDatabaseMenuItems(bool show) {
  Duml9->setVisible(show);
  DELETEDATABASE->setVisible(show);
  OPTUPDATEDB->setVisible(show);
}

void Audit_Main::SwitchMainTab() {
  if (TabStrip1->isHidden()) return;
  // Leaving the Setup page (or choosing it again) saves it first.
  if (CurrentMainPage == 5) Command2_Click();
  ui::DoEvents();
  if (ScoresEdited != FlagOff) {
    ApplyPendingScoreEdits();
    ScoresEdited = FlagOff;
  }

  const MainPage chosen = PageOfCaption(TabStrip1->SelectedCaption());
  const bool databaseSubTab = TabStrip4->SelectedCaption().contains(QLatin1String("Database")) ||
                              TabStrip2->SelectedCaption().contains(QLatin1String("Database"));
  ShowDatabaseMenuItems(chosen == MainPage::Setup && databaseSubTab);
  MNU_DUM1->setVisible(false);
  PREPARE_PALM_LOAD_PROG->setVisible(false);
  RECENTACTPALM->setVisible(false);

  if (chosen != MainPage::AuditDetail) {
    for (QGroupBox* panel : Frame4.Items()) panel->hide();
  }

  switch (chosen) {
    case MainPage::Audits:
      CurrentMainPage = 1;
      BringToFront(Audit_Frame);
      Text1->setFocus();
      break;
    case MainPage::AuditDetail:
      CurrentMainPage = 2;
      BringToFront(AuditDetail_Frame);
      break;
    case MainPage::Palm:
      if (List1->count() == 0) {
        ui::MsgBox(QStringLiteral("There are no palm users registered on this pc.  Please hotsync a palm to create an "
                                  "account and try again."),
                   ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("PALM INTERFACE DISABLED"));
        return;
      }
      MNU_DUM1->setVisible(true);
      PREPARE_PALM_LOAD_PROG->setVisible(true);
      if (AdminMode != FlagOff) RECENTACTPALM->setVisible(true);
      CurrentMainPage = 3;
      BringToFront(Palm_Frame);
      break;
    case MainPage::Graphs:
      CurrentMainPage = 4;
      BringToFront(Graph_Frame);
      break;
    case MainPage::Setup: {
      CurrentMainPage = 5;
      // The sort-field names of the building's row come with the building
      // settings once the database layer is in place.
      QString folder = DataFolder.trimmed();
      if (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
      Text3->setText(folder);
      LoadBuildingSettings();
      BringToFront(Setup_Frame);
      Text2[0]->setFocus();
      break;
    }
    case MainPage::Umpc:
      if (UmpcModeLaunched != FlagOff) {
        // Hidden, the strip ignores its own change back to the page in front.
        TabStrip1->hide();
        TabStrip1->SelectTab(CurrentMainPage);
        TabStrip1->show();
        ShowUmpcRoomList();
      } else {
        CurrentMainPage = 6;
        BringToFront(UMPCAudit_Frame);
      }
      break;
    case MainPage::None:
      break;
  }
  BringToFront(TabStrip1);
}

namespace {

enum class SubPage { None, Setup, Database, Import };

SubPage SubPageOfCaption(const QString& caption) {
  if (caption.contains(QLatin1String("Setup"))) return SubPage::Setup;
  if (caption.contains(QLatin1String("Database"))) return SubPage::Database;
  if (caption.contains(QLatin1String("Import"))) return SubPage::Import;
  return SubPage::None;
}

}  // namespace

void Audit_Main::SwitchSetupTab() {
  if (TabStrip2->isHidden()) return;
  switch (SubPageOfCaption(TabStrip2->SelectedCaption())) {
    case SubPage::Setup:
      ShowDatabaseMenuItems(false);
      BringToFront(SetupFrameQC);
      break;
    case SubPage::Database:
      ShowDatabaseMenuItems(true);
      BringToFront(Frame3);
      break;
    case SubPage::Import:
      ShowDatabaseMenuItems(false);
      BringToFront(Frame_Import);
      break;
    case SubPage::None:
      break;
  }
  BringToFront(TabStrip2);
}

void Audit_Main::TabStrip4_Click() {
  // Hidden in administrator mode: a selection made there by code must not
  // change the sub-page that the shown strip chose.
  if (TabStrip4->isHidden()) return;
  switch (SubPageOfCaption(TabStrip4->SelectedCaption())) {
    case SubPage::Setup:
      ShowDatabaseMenuItems(false);
      BringToFront(SetupFrameQC);
      break;
    case SubPage::Database:
      ShowDatabaseMenuItems(true);
      BringToFront(Frame3);
      break;
    case SubPage::Import:
    case SubPage::None:
      break;
  }
  BringToFront(TabStrip4);
}

void Audit_Main::Command2_Click() { SaveBuildingSettings(); }

void Audit_Main::ApplyPendingScoreEdits() {
  // The score recalculation and the audit lists are not built yet.
}

void Audit_Main::Command22_Click() {
  UmpcModeLaunched = FlagOn;
  ShowUmpcRoomList();
}

void Audit_Main::ShowUmpcRoomList() {
  // Closing the list only hides it, so it keeps its rows for the next time.
  auto* list = findChild<UMPC_Audit*>(QStringLiteral("UMPC_Audit"), Qt::FindDirectChildrenOnly);
  if (!list) list = new UMPC_Audit(this);
  ui::ShowModal(list);
}

// ---------------------------------------------------------------------------
// Layout by the command line

void Audit_Main::ApplyAdministratorLayout() {
  if (AdminMode != FlagOff) {
    ADMIN_UpdateDB->setVisible(true);
    TabStrip2->show();
    BringToFront(TabStrip2);
    TabStrip3->hide();
    TabStrip4->hide();
    Command14->SetEnabled(true);
    Command19->SetEnabled(true);
    Text7->setEnabled(true);
    Text7->resize(Px(6975), Text7->height());
    Text7->setFrameShape(QFrame::StyledPanel);
    Text7->setFrameShadow(QFrame::Sunken);
    Command20->show();
  } else {
    ADMIN_UpdateDB->setVisible(false);
    TabStrip2->hide();
    TabStrip3->hide();
    TabStrip4->show();
    BringToFront(TabStrip4);
  }
}

void Audit_Main::ApplyAppaLayout() {
  Text9[3]->setText(QStringLiteral("0"));
  Text9[3]->hide();
  Label13[4]->hide();
  Label13[6]->hide();
  QLabel* note = Label14[3];
  note->setText(QStringLiteral("APPA Scoring System Enabled"));
  QFont f = note->font();
  f.setBold(true);
  note->setFont(f);
  QPalette p = note->palette();
  p.setColor(QPalette::WindowText, runtime::ColorFromBgr(runtime::Rgb(0, 128, 0)));
  note->setPalette(p);
}

void Audit_Main::ApplySwitchEffects(const SwitchEffects& effects) {
  if (effects.showAdminMenu) {
    ADMIN1->setVisible(true);
    ADMIN2->setVisible(true);
  }
  if (effects.showAddressBox) Text4->show();
  if (effects.showVersionHeader) Frame10->show();
}

// ---------------------------------------------------------------------------
// Settings kept in the menus and on the Palm page

void Audit_Main::RestoreMenuSettings() {
  PalmAuditStyle = 1;
  PalmQuestionFontSize = 1;
  PalmAutoKeyboard = 1;

  DFLT_DATE->setChecked(true);
  DFLT_DATE->setChecked(ReadDefaultToDateMark(ProgramFolder));
  PALMSETADPROMPT->setChecked(true);
  PALMSETADPROMPT->setChecked(ReadAutoAdvanceMark(ProgramFolder));

  const ReportMenuMarks marks = ReadReportMenuMarks(ProgramFolder);
  KX_SET_1->setChecked(marks.retainSearchFormula);
  KX_SET_2->setChecked(marks.zoom75);
  KX_SET_3->setChecked(marks.zoom100);
  KX_SET_4->setChecked(marks.zoom125);

  const PalmOptions palm = ReadPalmOptions(ProgramFolder);
  PalmAuditStyle = palm.auditStyle;
  PalmQuestionFontSize = palm.questionFontSize;
  PalmAutoKeyboard = palm.autoKeyboard;
  PalmSaveButtonLocation = palm.saveButtonLocation;
  const std::pair<ControlArray<QAction>*, std::int16_t> pairs[] = {
      {&PALMPROGTYPE, PalmAuditStyle}, {&QSTFONTSIZE, PalmQuestionFontSize}, {&QSAutoKey, PalmAutoKeyboard}};
  for (const auto& [items, value] : pairs) {
    (*items)[0]->setChecked(value == 0);
    (*items)[1]->setChecked(value != 0);
  }
  QSButtonLocation[0]->setChecked(PalmSaveButtonLocation == 0);
  QSButtonLocation[1]->setChecked(PalmSaveButtonLocation == 1);

  GraphStyleIndex = ReadGraphStyle(ProgramFolder);
}

void Audit_Main::RestoreLastPalmUser() {
  if (List1->count() == 0) return;
  const QString name = ReadLastPalmUser(ProgramFolder);
  if (name.isEmpty()) {
    List1->setCurrentRow(0);
    return;
  }
  for (int i = 0; i < List1->count(); ++i) {
    if (List1->item(i)->text() == name) {
      List1->setCurrentRow(i);
      return;
    }
  }
  List1->setCurrentRow(-1);
}

void Audit_Main::RestoreSendMode() {
  Combo3->hide();
  Label19->hide();
  Combo4->clear();
  Combo4->addItems({QStringLiteral("Multiple Buildings"), QStringLiteral("Current Building"),
                    QStringLiteral("Range of Rooms")});
  const int mode = ReadSendMode(ProgramFolder);
  Combo4->setCurrentIndex(mode >= 0 && mode < Combo4->count() ? mode : -1);
}

void Audit_Main::WriteReportMenuFile() {
  WriteReportMenuMarks(ProgramFolder,
                       {KX_SET_1->isChecked(), KX_SET_2->isChecked(), KX_SET_3->isChecked(), KX_SET_4->isChecked()});
}

void Audit_Main::WriteMenuFiles() {
  PalmAuditStyle = PALMPROGTYPE[0]->isChecked() ? 0 : 1;
  PalmQuestionFontSize = QSTFONTSIZE[0]->isChecked() ? 0 : 1;
  PalmAutoKeyboard = QSAutoKey[0]->isChecked() ? 0 : 1;
  WritePalmOptions(ProgramFolder, {PalmAuditStyle, PalmQuestionFontSize, PalmAutoKeyboard, PalmSaveButtonLocation});
  WriteDefaultToDateMark(ProgramFolder, DFLT_DATE->isChecked());
  WriteAutoAdvanceMark(ProgramFolder, PALMSETADPROMPT->isChecked());
  WriteGraphStyle(ProgramFolder, GraphStyleIndex);
}

void Audit_Main::WriteLastPalmUserFile() {
  if (List1->count() == 0) return;
  const QListWidgetItem* selected = List1->currentRow() >= 0 ? List1->item(List1->currentRow()) : nullptr;
  WriteLastPalmUser(ProgramFolder, selected ? selected->text() : QString());
}

void Audit_Main::WritePalmPageFiles() {
  WriteLastScheme(ProgramFolder, SelectedSchemeNumber);
  WriteSendMode(ProgramFolder, Combo4->currentIndex());
}

// ---------------------------------------------------------------------------
// Start-up and shutdown

void Audit_Main::CannotLoad(const QString& text) {
  ui::SetMousePointer(ui::Pointer::Default);
  ui::MsgBox(text, ui::Buttons::OK, ui::Icon::Stop, QStringLiteral("CANNOT LOAD"));
  ui::EndProgram(0);
}

void Audit_Main::Form_Load() {
  // A second copy for this user ends at once.
  if (files::AnotherCopyRunning()) ui::EndProgram(0);

  ui::SetMousePointer(ui::Pointer::Hourglass);
  QString commandLine = CommandLine;
  if (EvaluateFirstSwitches(commandLine, ExecutableFolder)) ApplyAppaLayout();

  if (!files::FileExists(ProgramFolder + QStringLiteral("znaudit"))) {
    CannotLoad(QStringLiteral("The path ") + ProgramFolder +
               QStringLiteral(" does not exist or you do not have access to the folder."));
  }

  // ZNT.INI: the data folder and the current database. When it cannot be read
  // and the folder it named is no use, it is written afresh naming the
  // program folder.
  const DataLocation location = ReadZntIni(ProgramFolder);
  DataFolder = location.dataFolder;
  CurrentDatabaseFile = location.currentDatabaseFile;
  if (!location.complete) {
    bool usable = !DataFolder.trimmed().isEmpty();
    if (usable) {
      bool ok = false;
      usable = !files::ListMatching(DataFolder + QStringLiteral("*.*"), files::EntryKind::Files, &ok).isEmpty() && ok;
    }
    if (!usable) WriteZntIni(ProgramFolder, ProgramFolder, QString());
  }
  while (DataFolder.endsWith(QLatin1String("//"))) DataFolder.chop(1);

  ReportCustomFooter.clear();
  ReportCustomFooter = ReadReportCustomFooter(ProgramFolder);
  IgnoreRoomsWithNoScore = ToFlag(ReadHideZeroScore(DataFolder));

  ApplySwitchEffects(EvaluateRemainingSwitches(commandLine));
  RequiredDatabaseVersion = QStringLiteral("1.6.2");

  // The version window stands as a splash until the first activation.
  splash_ = new VersionForm(this);
  splash_->show();
  splash_->repaint();
  ui::DoEvents();

  ApplyAdministratorLayout();
  RoomSearchAuditMinimum = 0;
  PalmCreatorId = QStringLiteral("TVL2");

  // Configuration check.
  try {
    if (!files::FileExists(ProgramFolder + QStringLiteral("ZNT.INI"))) {
      if (files::FileExists(ProgramFolder + QStringLiteral("ZNTORIG.MDB"))) {
        DataFolder = ProgramFolder;
      } else {
        CannotLoad(QStringLiteral("The file ") + ProgramFolder +
                   QStringLiteral("ZNT.INI cannot be located or does not contain a readable copy of ZNTORIG.MDB."));
      }
    }
  } catch (const ui::ProgramEnded&) {
    throw;
  } catch (const std::exception&) {
    CannotLoad(QStringLiteral("Cannot locate ") + ProgramFolder + QStringLiteral("ZNT.INI or the file is invalid."));
  }

  Combo5->clear();
  Combo5->addItems({QStringLiteral("Select data using a range"), QStringLiteral("Formulate")});
  Combo5->setCurrentIndex(0);

  for (TabStrip* strip : {TabStrip1, TabStrip2, TabStrip3, TabStrip4}) strip->SelectTab(1);

  RestoreMenuSettings();
  ComputeStartPosition();

  // The data folder must hold the template; else the program folder's is used.
  DataFolder = DataFolder.trimmed();
  if (DataFolder.isEmpty()) DataFolder = ProgramFolder;
  if (!DataFolder.endsWith(QLatin1Char('/'))) DataFolder += QLatin1Char('/');
  if (!files::FileExists(DataFolder + QStringLiteral("ZNTORIG.MDB"))) {
    if (files::FileExists(ProgramFolder + QStringLiteral("ZNTORIG.MDB"))) {
      DataFolder = ProgramFolder;
    } else {
      CannotLoad(QStringLiteral("The path ") + DataFolder + QStringLiteral(" specified in ") + ProgramFolder +
                 QStringLiteral("ZNT.INI is invalid."));
    }
  }

  GraphRangeField = QStringLiteral("Date");
  GraphRangeTable = QStringLiteral("Audit Main");

  Drive1->SetDrive(DataFolder);
  Dir1->SetPath(DataFolder);
  // Import sources are looked for from the user's home folder.
  Drive2->SetDrive(QDir::homePath());
  Dir2->SetPath(QDir::homePath());

  List3->clear();
  for (const QString& name : files::ListFolder(Dir1->Path(), QStringLiteral("znt_*.mdb"))) {
    List3->addItem(name.toUpper());
  }

  database::OpenBuildingDatabase();

  // Leftovers of the handheld program's installer.
  const QString palmFolder = ProgramFolder + QStringLiteral("Palm Pilot/");
  files::DeleteFile(palmFolder + QStringLiteral("pinstall.exe"));
  files::DeleteFile(palmFolder + QStringLiteral("os5kxaudit1.pia"));
  files::DeleteMatching(palmFolder + QStringLiteral("uncompressed"), QStringLiteral("*.*"));
  files::RemoveFolder(palmFolder + QStringLiteral("uncompressed"));

  Combo1->clear();
  Combo1->addItem(QStringLiteral("Date"));
  Combo1->addItem(QStringLiteral("Room Type"));
  for (int i = 0; i < 4; ++i) Combo1->addItem(Text2[i]->text());
  Combo1->addItem(QStringLiteral("Lowest Performing Prompts"));
  Combo1->setCurrentIndex(0);
  Combo2->clear();
  Combo2->addItems({QStringLiteral("Bar"), QStringLiteral("Line"), QStringLiteral("Area"), QStringLiteral("Plot"),
                    QStringLiteral("Pie Chart"), QStringLiteral("Side Line")});
  if (GraphStyleIndex >= 0 && GraphStyleIndex < Combo2->count()) Combo2->setCurrentIndex(GraphStyleIndex);

  SelectedSchemeNumber.clear();
  SelectedSchemeNumber = ReadLastScheme(ProgramFolder);

  ListHandheldUsers();
  RestoreLastPalmUser();
  if (List1->currentRow() >= 0) List1_Click();

  RestoreSendMode();
  Text3->setText(Dir1->Path());
  handheld::LoadSchemeCombo();

  CurrentMainPage = 1;
  BringToFront(Audit_Frame);
  BringToFront(TabStrip1);

  WaitForStartSecond();
  loaded_ = true;
}

void Audit_Main::ListHandheldUsers() {
  // At most 101 users; a 102nd, like a control that cannot list them, means
  // the handheld configuration is broken.
  constexpr int kMostUsers = 101;
  List1->clear();
  try {
    SFrmAX521->SetProgramFolder(ProgramFolder);
    std::int32_t number = 0;
    std::int32_t reserved = 0;
    QString name;
    QString text;
    std::int32_t delivered = SFrmAX521->EnumFirstUser(number, name, text, reserved);
    while (delivered != 0) {
      if (List1->count() >= kMostUsers) {
        CannotLoad(QStringLiteral("Invalid Palm configuration.  "));
      }
      List1->addItem(name);
      reserved = 0;
      delivered = SFrmAX521->EnumNextUser(number, name, text, reserved);
    }
  } catch (const ui::ProgramEnded&) {
    throw;
  } catch (const std::exception&) {
    CannotLoad(QStringLiteral("Invalid Palm configuration.  "));
  }
}

void Audit_Main::WaitForStartSecond() {
  // About one second, ending on a whole second; a wait that runs past
  // midnight ends there, since the clock starts again from 0.
  ui::SetMousePointer(ui::Pointer::Hourglass);
  const double start = ui::Timer();
  const double until = std::floor(start + 0.5) + 1;
  for (;;) {
    const double now = ui::Timer();
    if (now > until || now < start) break;
    ui::DoEvents();
  }
}

void Audit_Main::Form_Activate() {
  // The splash is only hidden: the window system may still be handing it the
  // activation it is losing.
  if (splash_) {
    splash_->hide();
    splash_ = nullptr;
  }
  CommonBackColor = runtime::BgrFromColor(Frame1->palette().color(Frame1->backgroundRole()));
  ui::DoEvents();
  common::ApplyFormBackColor(this);
  ui::SetMousePointer(ui::Pointer::Default);
  repaint();
  if (TabStrip1->SelectedCaption().contains(QLatin1String("Audits"))) Text1->setFocus();
}

void Audit_Main::Form_Unload(int& /*cancel*/) {
  WriteReportMenuFile();
  if (ScoresEdited != FlagOff) {
    ApplyPendingScoreEdits();
    ScoresEdited = FlagOff;
  }
  files::DeleteFile(ProgramFolder + QStringLiteral("Temp_Report_Database_001.mdb"));
  files::DeleteFile(ProgramFolder + QStringLiteral("TEMP_EXTENDEDFORMULA.MDB"));
  Check1->setChecked(false);
  Check1->setEnabled(false);
  WriteMenuFiles();
  WriteLastPalmUserFile();
  ui::DoEvents();
  WritePalmPageFiles();
  database::CloseBuildingDatabase();
  ui::EndProgram(0);
}

void Audit_Main::EXT_Click() {
  int cancel = 0;
  Form_Unload(cancel);
}

void Audit_Main::List1_Click() { handheld::ShowPalmActivity(); }

void Audit_Main::closeEvent(QCloseEvent* event) {
  event->ignore();
  EXT_Click();
}

bool Audit_Main::event(QEvent* event) {
  // The window is activated only once its start-up has run.
  if (event->type() == QEvent::WindowActivate && loaded_) Form_Activate();
  return QMainWindow::event(event);
}

}  // namespace mainwindow
