#pragma once
// Audit_Main: the program's main window. Six pages stacked in one place and
// chosen by the tab strip TabStrip1 (Audits, Audit Detail, Palm Pilot, Graphs,
// Setup, UMPC Audit); the Setup page has three sub-pages (Setup, Database,
// Import) chosen by one of two sub-tab strips. The window carries the menu bar
// and three pop-up menus.
//
// Sizes and places are kept in twips, as the program's layout gives them, and
// shown at 15 twips to the pixel. The window's outer height and width in twips
// (FormHeight, FormWidth) include fixed allowances for a title bar, a menu bar
// and borders, so the layout below the menu bar keeps its twips whatever the
// window system draws around it.
//
// Each page is a widget of its own (audits/, handheld/, graphs/, mainwindow/,
// database/, import/) that holds its controls under their names; the window
// owns the pages, the tab strips, the menus, start-up and shutdown, the resize
// layout and the page switch. Code reaches a control through the page, as in
// MainForm()->Audits->ListView1. The subsystems that need only the frame's
// services reach the window through program::CurrentFrame(), which this
// window implements and registers.
#include <QMainWindow>
#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

#include "kit/form_controls.h"
#include "kit/page_layout.h"
#include "platform/report/report_control.h"
#include "program/frame.h"
#include "program/main_state.h"
#include "program/switches.h"

class QAction;
class QLabel;
class QMenu;
class QWidget;

namespace handsync {
class Control;
}
namespace audits {
class AuditsPage;
class AuditDetailPage;
}  // namespace audits
namespace handheld {
class PalmPage;
}
namespace graphs {
class GraphsPage;
}

namespace mainwindow {

class SetupPage;
class UmpcPage;
class VersionForm;

class Audit_Main : public QMainWindow, public program::Frame {
  Q_OBJECT

 public:
  // Allowances, in twips, for the title bar, the menu bar and the borders that
  // the window's outer size counts.
  static constexpr int NonClientHeight = 735;
  static constexpr int NonClientWidth = 120;
  // Design size, minimum height and fixed width of the window, in twips.
  static constexpr int DesignWidth = 9330;
  static constexpr int DesignHeight = 8670;
  static constexpr int MinimumHeight = kit::MainWindowMinimumHeight;
  static constexpr int FixedWidth = 9555;

  explicit Audit_Main(QWidget* parent = nullptr);
  ~Audit_Main() override;

  // ---- Start-up and shutdown (audit_main_startup.cpp).
  // The command line as the switches see it and the executable's folder;
  // set before Form_Load runs.
  QString CommandLine;
  QString ExecutableFolder;
  // The whole start-up: one copy only, the switches, the program folder, the
  // settings files, the configuration checks, the building database, the
  // handheld users and the Palm page's restored choices. Either the window is
  // ready to be shown, or the program has ended.
  void Form_Load();
  // Every activation: the splash closes, the shared back colour is taken and
  // the room box gets the focus on the Audits page.
  void Form_Activate();
  // The shutdown: writes the settings files, applies a pending score edit,
  // deletes the temporary report databases, closes the building database and
  // ends the program. `cancel` is never set.
  void Form_Unload(int& cancel);
  // The menu item "E&xit": runs the shutdown.
  void EXT_Click();
  // The start-up's last step: waits, letting events run, until the clock has
  // passed the current second (rounded) plus one; ends at midnight.
  void WaitForStartSecond();
  // The splash shown by Form_Load until the first activation (null after).
  VersionForm* Splash() const { return splash_; }

  // The handheld synchronisation control.
  handsync::Control* SFrmAX521 = nullptr;
  // The report engine the report commands drive (never shown itself; its jobs
  // open report windows or print).
  report::ReportControl CrystalReport1;

  // ---- Geometry (twips).
  int FormWidth() const;
  int FormHeight() const;
  void SetFormSize(int widthTwips, int heightTwips);

  // ---- Page switching.
  // The click of TabStrip1: saves the Setup page when it is left, applies
  // pending score edits, shows and hides the Palm and database menu items and
  // brings the chosen page to front. Also runs when code selects a tab.
  void SwitchMainTab();
  // The click of TabStrip2 (administrator mode: Setup, Database, Import).
  void SwitchSetupTab();
  // The click of TabStrip4 (Setup, Database; hidden in administrator mode).
  void TabStrip4_Click();
  // The click of TabStrip3 (always hidden) does nothing.
  void TabStrip3_Click() {}
  // Brings a page frame, a Setup sub-page or a tab strip to front. A page or
  // sub-page in front is shown and the others of its kind are hidden.
  void BringToFront(QWidget* widget);
  // The page frame in front and the Setup sub-page in front.
  QWidget* FrontPage() const;
  QWidget* FrontSetupPage() const;
  const std::vector<QWidget*>& PageFrames() const { return pages_; }

  // ---- The resize layout: height at least MinimumHeight, width FixedWidth,
  // the page frames and lists sized to the height.
  void Form_Resize();
  // The start position: centred on the screen's available area at the design
  // size (StartPlace), applied with the minimum height by the first resize.
  void ComputeStartPosition();
  // The client area's size the window opens with: the fixed width and the
  // minimum height.
  QSize OpeningSize() const;
  // The minimum height in twips, or the height whose frame the screen's free
  // area holds where that is lower.
  int LowestHeight() const;

  // ---- Layout by the command line.
  // Administrator mode: the "Update databases" menu, the three-tab Setup
  // strip, the overall comment box editable. Otherwise the two-tab strip.
  void ApplyAdministratorLayout();
  // The APPA scale: the ceiling box set to 0 and hidden with its captions, the
  // description beside it saying so.
  void ApplyAppaLayout();
  // Shows what the second group of switches turned on.
  void ApplySwitchEffects(const program::SwitchEffects& effects);

  // ---- Settings kept in the menus and on the Palm page (audit_main_startup.cpp).
  // Restores the report and handheld menus' check marks and the handheld and
  // graph values from KXRPTDTE.CFG, ADPRMPT1.CFG, KXSETUP.CFG, PALM1.CFG and
  // GRAPHS.CFG of the program folder.
  void RestoreMenuSettings();
  // Selects the user of lastpalmuser.cfg in the handheld user list: the first
  // user when the name is empty, none when no user has that name. Nothing
  // happens without users.
  void RestoreLastPalmUser();
  // Hides the scheme list, fills the send-mode list and selects the mode of
  // palmloaddefault.ini (none when it is out of range).
  void RestoreSendMode();
  // Writes KXSETUP.CFG from the report menu's check marks.
  void WriteReportMenuFile();
  // Sets program::CurrentReportOptions, which the reports read, from the
  // report menu's check marks; run whenever a mark changes.
  void KeepReportOptionsCurrent();
  // Takes the handheld options from their menus and writes PALM1.CFG, then
  // KXRPTDTE.CFG, ADPRMPT1.CFG and GRAPHS.CFG.
  void WriteMenuFiles();
  // Writes lastpalmuser.cfg with the selected user (an empty line when none
  // is selected); leaves the file alone when no handheld user is listed.
  void WriteLastPalmUserFile();
  // Writes lastscheme.cfg and palmloaddefault.ini.
  void WritePalmPageFiles();

  // ---- Work of the pages that the page switch runs.
  // Saves the Setup page, as its "Update" button does (one call into the
  // page).
  virtual void Command2_Click();
  // Recalculates the audits whose scores were changed on the Audit Detail
  // page and lists the last search again. False when the recalculation
  // failed: the audits then stay pending.
  virtual bool ApplyPendingScoreEdits();
  // Saves a paragraph typed on the Audit Detail page and recalculates the
  // audits whose scores were changed there (clearing the page's
  // ScoresEdited): run before the database they belong to is closed,
  // switched or deleted.
  void ApplyPendingEdits() override;

  // ---- Building databases: the chooser, the recent items and the backup of
  // the Database menu, the deletion of the Options menu (audit_main_database.cpp).
  // "Change current database": the chooser, then the switch.
  void CHANGECURRENTDB_Click();
  // A recent item: switches to the database of its caption in the data folder.
  void OPT_SWITCHTO_Click(int index);
  // "Backup current database".
  void ZIPDATABASE_Click();
  // "Delete current database": the Database sub-page's deletion.
  void DELETEDATABASE_Click();
  // Switches to DataFolder + CurrentDatabaseFile, the one way every change of
  // the open building goes: closes the current database, clears the pages,
  // resets the Setup sub-tabs, unloads the extended-selection window, opens,
  // forgets the old building's selection and report ranges, lets the pages
  // follow the new building and puts the focus where typing stores nothing
  // (FocusAfterSwitch).
  void OpenNewDatabaseFile() override;
  // Its part from the close of the current database to the open of the new one,
  // run while the window takes no input.
  void SwitchDatabaseFile();
  // The room box takes the focus when the Audits page is in front, as at
  // every activation.
  void FocusRoomBox();
  // After a change of building: the room box when the Audits page is in
  // front; with any other page in front the main tab strip, where typed keys
  // change nothing stored (a box of the Setup page would take them, its text
  // selected, as a new setting of the building just opened). With the strip
  // hidden, no control keeps the focus.
  void FocusAfterSwitch();
  // Empties the pages before another database is shown.
  void ClearEntireScreen() override;
  // The "building opened" announcements (database::Announcer()), which only
  // the program's main window (MainForm()) passes on to its pages: the file
  // about to be opened is chosen in the Database sub-page's list; the open
  // resets the Graphs page.
  void BuildingOpening(const QString& file);
  void BuildingOpened(bool anotherPath);
  // After a switch, once the other building is open and its settings loaded:
  // the Audits page drops the old building's list and count line, the Graphs
  // page's trend list names the new building's sort fields, and the Palm
  // page's lists follow it.
  void FollowOpenBuilding();
  // Whether the pages and the menu bar take clicks, keys and menu commands
  // (MainWindowDisabled turns them off while the database is closed); the
  // control that had the focus has it back when they take them again.
  void EnableInput(bool enabled) override;
  // Connects the handlers above to their controls, menu items and
  // announcements.
  void ConnectDatabaseCommands();

  // ---- Menu commands (audit_main_menus.cpp).
  // Connects the menu items to their commands; the constructor calls it once.
  void ConnectMenuCommands();
  // Edit tables: each shows its editor modally, then brings this window to
  // front and repaints it. "Rooms" hands the editor the room box's number in
  // RoomToEdit (trimmed, upper-cased) with FormMessage "EDIT_ROOMS", and the
  // Audits page lists its audits again afterwards; "Sort field 1" to "4" hand
  // the editor "Sort Field 1" to "Sort Field 4" in FormMessage, which stays there;
  // "Prompts" and "Schemes" fill the Palm page's scheme list again.
  void EDIT_ROOMS_Click();
  void EDIT_ROOM_TYPES_Click();
  void EDITPROMPTCOMMENTS_Click();
  void EDITCATEGORIES_Click();
  void EDITSF1_Click();
  void EDITSF2_Click();
  void EDITSF3_Click();
  void EDITSF4_Click();
  void EDIT_AUDITORS_Click();
  // The auditors' editor; also called by the handheld send when a building
  // has no auditors.
  void ShowAuditorsEditor() override;
  void EDIT_PROMPTS_Click();
  void EDIT_SCHEMES_Click();
  void EDIT_PRMPTGROUPS_Click();
  // Help > Version: the version window as the About box (FormMessage
  // "USERCLICK" while it is open, emptied afterwards).
  void VERSION_Click();
  // The handheld options: the clicked item (0 or 1) takes the check mark from
  // the other and sets PalmAuditStyle, PalmQuestionFontSize, PalmAutoKeyboard
  // or PalmSaveButtonLocation.
  void PALMPROGTYPE_Click(int index);
  void QSTFONTSIZE_Click(int index);
  void QSAutoKey_Click(int index);
  void QSButtonLocation_Click(int index);
  // "Automatically advance prompt": toggles its mark and writes ADPRMPT1.CFG
  // at once.
  void PALMSETADPROMPT_Click();
  // "Send database" and "Retrieve data": the Palm page in front, then its
  // send or retrieve button. When the page is refused (no handheld user is
  // registered) the command stops there.
  void PALM_SEND_DATABASE_Click();
  void PALM_RETRIEVE_DATA_Click();
  bool ShowPalmPageForTransfer();
  // The report options. While FormMessage holds "NONO" (the start-up setting
  // the marks) the four KX_SET clicks do nothing. "Retain search formula"
  // toggles; the zoom items move the one mark among themselves.
  void KX_SET_1_Click();
  void KX_SET_2_Click();
  void KX_SET_3_Click();
  void KX_SET_4_Click();
  void DFLT_DATE_Click();
  void HIDEconfidential_Click();
  // "Custom footer": asks for the footer (Cancel gives none) and writes
  // reportcustomfooter.ini with it.
  void REPORT_CUSTOM_FOOTER_Click();
  // Options > "Export to excel": item 1 "Corrective action" runs the
  // corrective-action export.
  void EXCELEXPORT_MAIN_Click(int index);
  // An item of the room arrows' menu "SearchAreas" (1 to 10, 12 "All areas"):
  // the Audits page takes the minimum of audits.
  void POPUP_SFR_Click(int index);

  // ---- The frame's services for the subsystems (program::Frame): this
  // window as the parent of modal windows, raised, activated and repainted;
  // the shutdown; the Database menu's recent items; the building's settings
  // (LoadBuildingSettings of building_settings.h; the score boxes and the
  // sort-field names as the Setup page's boxes hold them at this moment,
  // typed and not yet saved included); the executable's folder.
  QWidget* ModalParent() override { return this; }
  void RaiseWindow() override;
  void ActivateWindow() override;
  void RepaintWindow() override;
  void Unload() override;
  void ShowRecentFiles(const QStringList& names) override;
  void LoadBuildingSettings() override;
  program::BuildingSettings CurrentBuildingSettings() const override;
  QString SaveBuildingSettings(const program::BuildingSettings& settings) override;
  QString ExecutableDir() const override { return ExecutableFolder; }
  QString ScoreLimitText(int box) const override;
  QString SortFieldName(int n) const override;

  // ---- Menus. Items carry their names as objectName; numbered items also
  // their number as the property "Index".
  QAction* OPT = nullptr;  // "&Options"
  QAction* ADMIN1 = nullptr;
  QAction* ADMINRECALC = nullptr;
  QAction* ADMINCHANGEROOMNUMBER = nullptr;
  QAction* ADMIN_UpdateDB = nullptr;
  kit::ControlArray<QAction> ADMIN_Updatedatabase;  // (1)
  QAction* ADMIN2 = nullptr;
  QAction* SYSTEMSETUP = nullptr;
  QAction* OPTR1 = nullptr;
  QAction* KX_SET_1 = nullptr;
  QAction* DFLT_DATE = nullptr;
  QAction* OPTR2 = nullptr;
  QAction* KX_SET_2 = nullptr;
  QAction* KX_SET_3 = nullptr;
  QAction* KX_SET_4 = nullptr;
  QAction* REPORT_CUSTOM_FOOTER = nullptr;
  QAction* HIDEconfidential = nullptr;
  QAction* EDIT_TABLES = nullptr;
  QAction* EDIT_ROOMS = nullptr;
  QAction* EDIT_ROOM_TYPES = nullptr;
  QAction* EDITPROMPTCOMMENTS = nullptr;
  QAction* EDITCATEGORIES = nullptr;
  QAction* EDIT_SORT_FIELDS = nullptr;
  QAction* EDITSF1 = nullptr;
  QAction* EDITSF2 = nullptr;
  QAction* EDITSF3 = nullptr;
  QAction* EDITSF4 = nullptr;
  QAction* EDIT_AUDITORS = nullptr;
  QAction* EDIT_PROMPTS = nullptr;
  QAction* EDIT_SCHEMES = nullptr;
  QAction* EDIT_PRMPTGROUPS = nullptr;
  QAction* OPT_PERFORMAUDITS = nullptr;
  QAction* EXCELEXPORT_Mnu = nullptr;
  kit::ControlArray<QAction> EXCELEXPORT_MAIN;  // (1)
  QAction* PALM_MENU = nullptr;
  QAction* PALM_RETRIEVE_DATA = nullptr;
  QAction* PALM_SEND_DATABASE = nullptr;
  QAction* MNU_DUM1 = nullptr;
  QAction* RECENTACTPALM = nullptr;
  kit::ControlArray<QAction> CLEARPALMACTITIVY;  // (0) current user, (1) all users
  QAction* PREPARE_PALM_LOAD_PROG = nullptr;
  QAction* PPO = nullptr;
  QAction* PALM_AUDIT_STYLE = nullptr;
  kit::ControlArray<QAction> PALMPROGTYPE;  // (0) List, (1) Automated
  QAction* PALMSETADPROMPT = nullptr;
  QAction* QFS = nullptr;
  kit::ControlArray<QAction> QSTFONTSIZE;  // (0) Standard, (1) Large
  QAction* QAK = nullptr;
  kit::ControlArray<QAction> QSAutoKey;  // (0) Off, (1) On
  QAction* QCB = nullptr;
  kit::ControlArray<QAction> QSButtonLocation;  // (0) Top, (1) Bottom
  QAction* Duml9 = nullptr;
  QAction* OPTUPDATEDB = nullptr;
  QAction* DELETEDATABASE = nullptr;
  QAction* EXT = nullptr;

  QAction* RPT = nullptr;  // "&Reports"
  QAction* TMPAUD = nullptr;
  QAction* TMPRUP = nullptr;
  QAction* TMPSUM = nullptr;
  QAction* TMPDTL = nullptr;
  QAction* TMPTBL = nullptr;
  kit::ControlArray<QAction> OPTAUDRPTRUP;     // (1) to (20)
  kit::ControlArray<QAction> OPTAUDRPTSUM;     // (1) to (20)
  kit::ControlArray<QAction> OPTAUDRPTDTL;     // (1) to (20)
  kit::ControlArray<QAction> OPTAUDRPTSTBLST;  // (1) to (20)

  QAction* CHGDB = nullptr;  // "&Database"
  QAction* CHANGECURRENTDB = nullptr;
  QAction* Duml11 = nullptr;
  kit::ControlArray<QAction> OPT_SWITCHTO;  // (1) to (10) recent databases, (11) a separator
  QAction* ZIPDATABASE = nullptr;

  QAction* HLP = nullptr;  // "&Help"
  QAction* VERSION = nullptr;

  // Pop-up menus, shown at the pointer.
  QMenu* POPUP_SEARCHAREAS = nullptr;
  kit::ControlArray<QAction> POPUP_SFR;  // (1) to (10), (11) a separator, (12) "All areas"
  QMenu* POPUP_EditAudit = nullptr;
  kit::ControlArray<QAction> POP_EditAudit;  // (1) "Edit Audit", (2) a separator, (3) "Remove Audit"
  QMenu* POPUPSC = nullptr;
  kit::ControlArray<QAction> POPUPMENU_SCORE;  // (0) to (9), (10) a separator, (11) "Other"

  // ---- The form.
  QWidget* Form = nullptr;  // the client area below the menu bar
  kit::TabStrip* TabStrip1 = nullptr;
  QLabel* SkinLabel1 = nullptr;  // the foot label

  // ---- The pages, all in one place below the tab strip.
  audits::AuditsPage* Audits = nullptr;
  audits::AuditDetailPage* AuditDetail = nullptr;
  handheld::PalmPage* Palm = nullptr;
  graphs::GraphsPage* Graphs = nullptr;
  SetupPage* Setup = nullptr;  // with its sub-pages Setup->Database and Setup->Import
  UmpcPage* Umpc = nullptr;
  // The Setup page's sub-tab strips, lying on that page.
  kit::TabStrip* TabStrip2 = nullptr;  // "Setup", "Database", "Import" (administrator mode)
  kit::TabStrip* TabStrip3 = nullptr;  // "Setup" (always hidden)
  kit::TabStrip* TabStrip4 = nullptr;  // "Setup", "Database"

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // The window manager's close button runs the shutdown, as "E&xit" does.
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void BuildMenus();
  void BuildPages();
  // Shows the three database menu items when `show`, else hides them.
  void ShowDatabaseMenuItems(bool show);
  // The Setup sub-page that the chosen tab of `strip` names in front (the
  // database menu items shown only for the Database sub-page), and the strip
  // above it; nothing while the strip is hidden.
  void ShowChosenSetupSubPage(kit::TabStrip* strip);

  // Start-up steps that end the program with a message box.
  [[noreturn]] void CannotLoad(const QString& text);
  void ListHandheldUsers();

  VersionForm* splash_ = nullptr;
  bool loaded_ = false;  // Form_Load has run to its end
  std::vector<QWidget*> pages_;
  std::vector<QWidget*> setupPages_;
  bool firstResizeDone_ = false;
  bool startPositionKnown_ = false;
  QPoint startPlace_;  // pixels
  // The control that had the focus when the input was turned off.
  QPointer<QWidget> focusBeforeDisabled_;
};

// Where the frame of a window opens on a screen whose free area (without the
// panels) is `available`: centred there at its `design` size (the frame
// included), and moved only as far as it takes for the window, its client
// area at the size it `opens` with and the `frame` the window manager draws
// round it, to lie inside that area; a window taller or wider than the area
// stands at its top or left edge, so that the title bar and the menus are on
// the screen.
QPoint StartPlace(const QRect& available, const QSize& design, const QSize& opens, const QMargins& frame);

// The main window of the program while one exists, else null.
Audit_Main* MainForm();

}  // namespace mainwindow
