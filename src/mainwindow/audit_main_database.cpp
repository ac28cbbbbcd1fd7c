// The main window's handlers for building databases: "Change current
// database", the recent items and the backup of the Database menu, "Delete
// current database" of the Options menu, the switch to another database and
// the clearing of the pages.
#include <QAction>
#include <QHeaderView>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

#include "audits/audit_detail_page.h"
#include "audits/audits_page.h"
#include "common/shared_helpers.h"
#include "common/stat_form.h"
#include "database/backup.h"
#include "database/building_announcer.h"
#include "database/building_db.h"
#include "database/database_page.h"
#include "database/load_database.h"
#include "database/recent_files.h"
#include "graphs/graphs_page.h"
#include "handheld/palm_page.h"
#include "kit/pass_over.h"
#include "mainwindow/audit_main.h"
#include "mainwindow/setup_page.h"
#include "platform/dao/dao.h"
#include "platform/files/files.h"
#include "platform/ui/ui.h"
#include "program/main_window_disabled.h"
#include "reports/formulate.h"
#include "reports/report_selection.h"

namespace mainwindow {

void Audit_Main::ConnectDatabaseCommands() {
  kit::OnMenuClick(CHANGECURRENTDB, [this] { CHANGECURRENTDB_Click(); });
  for (int i = 1; i <= 10; ++i) kit::OnMenuClick(OPT_SWITCHTO[i], [this, i] { OPT_SWITCHTO_Click(i); });
  kit::OnMenuClick(ZIPDATABASE, [this] { ZIPDATABASE_Click(); });
  kit::OnMenuClick(DELETEDATABASE, [this] { DELETEDATABASE_Click(); });

  database::BuildingAnnouncer& announcer = database::Announcer();
  connect(&announcer, &database::BuildingAnnouncer::BuildingOpening, this, &Audit_Main::BuildingOpening);
  connect(&announcer, &database::BuildingAnnouncer::BuildingOpened, this, &Audit_Main::BuildingOpened);
}

// ---------------------------------------------------------------------------
// The "building opened" announcements, passed on to the pages

void Audit_Main::BuildingOpening(const QString& file) {
  if (MainForm() != this) return;
  Setup->Database->ChooseOpeningFile(file);
}

void Audit_Main::BuildingOpened(bool anotherPath) {
  if (MainForm() != this) return;
  Graphs->BuildingOpened(anotherPath);
}

void Audit_Main::FollowOpenBuilding() {
  // Once the building's settings are in the Setup page's boxes.
  kit::PassOverFailure([this] { Audits->BuildingOpened(); });
  kit::PassOverFailure([this] { Graphs->FollowSortFieldNames(); });
  Palm->BuildingOpened();
}

// ---------------------------------------------------------------------------
// The Database menu

void Audit_Main::CHANGECURRENTDB_Click() {
  program::FormMessage.clear();
  database::ShowLoadDatabase();
  raise();
  activateWindow();
  repaint();
  if (program::FormMessage.isEmpty()) return;
  const QString chosen = program::FormMessage;
  program::FormMessage.clear();
  ApplyPendingEdits();
  program::CurrentDatabaseFile = chosen;
  OpenNewDatabaseFile();
}

void Audit_Main::OPT_SWITCHTO_Click(int index) {
  if (!OPT_SWITCHTO.Has(index)) return;
  const QString name = OPT_SWITCHTO[index]->text();
  // Only a plain database name of the data folder is followed.
  if (!database::IsRecentFileName(name)) return;
  ApplyPendingEdits();
  program::CurrentDatabaseFile = name;
  OpenNewDatabaseFile();
}

void Audit_Main::ZIPDATABASE_Click() {
  ApplyPendingEdits();
  common::BackupProgressWindow progress;
  database::BackupCurrentDatabase(&progress);
}

void Audit_Main::DELETEDATABASE_Click() { Setup->Database->DeleteCurrentDatabase(); }

// ---------------------------------------------------------------------------
// Switching and clearing

void Audit_Main::OpenNewDatabaseFile() {
  {
    // No click reaches the pages from the clearing to the reopen.
    program::MainWindowDisabled closed;
    SwitchDatabaseFile();
  }
  // A reopen after an operation that met another program's lock leaves the
  // building closed and the pages cleared: nothing follows it yet, but the
  // focus is placed all the same, or the window, active again after the
  // messages, would give it to the first box of the page in front.
  if (!database::BuildingDatabaseIsOpen()) {
    FocusAfterSwitch();
    return;
  }
  kit::PassOverFailure([] { reports::ClearExtendedSelection(); });
  kit::PassOverFailure([] { reports::ClearReportRanges(); });
  FollowOpenBuilding();
  // The input guard took the focus from whatever control held it; given back
  // by the window, it would land in the first box of the page in front.
  FocusAfterSwitch();
}

void Audit_Main::SwitchDatabaseFile() {
  kit::PassOverFailure([] { database::CloseBuildingDatabase(); });
  kit::PassOverFailure([this] { ClearEntireScreen(); });
  kit::PassOverFailure([this] {
    TabStrip3->SelectTab(1);
    TabStrip4->SelectTab(1);
  });
  kit::PassOverFailure([this] { repaint(); });
  // The extended-selection window unloads itself on this word instead of
  // hiding; a caller's own word (the deletion's) is kept for the open.
  const QString word = program::FormMessage;
  program::FormMessage = QStringLiteral("UNLOADING");
  kit::PassOverFailure([] { reports::UnloadFormulate(); });
  program::FormMessage = word;
  kit::PassOverFailure([] { database::OpenBuildingDatabase(); });
}

void Audit_Main::FocusRoomBox() {
  if (TabStrip1->SelectedCaption().contains(QLatin1String("Audits"))) Audits->Text1->setFocus();
}

void Audit_Main::FocusAfterSwitch() {
  if (TabStrip1->SelectedCaption().contains(QLatin1String("Audits"))) {
    Audits->Text1->setFocus();
  } else if (TabStrip1->isVisible()) {
    TabStrip1->setFocus();
  } else if (QWidget* focused = focusWidget()) {
    focused->clearFocus();
  }
}

void Audit_Main::EnableInput(bool enabled) {
  QWidget* pages = centralWidget();
  // The control with the focus loses it as the pages are turned off: it is
  // remembered and given back when they take input again. Else the window,
  // active again once the operation's windows have closed, would give the
  // focus to the first control of its order, the main tab strip.
  if (!enabled) {
    QWidget* focused = focusWidget();
    focusBeforeDisabled_ = pages != nullptr && focused != nullptr && pages->isAncestorOf(focused) ? focused : nullptr;
  }
  // The pages and the menu bar, not the window itself: windows shown over it
  // meanwhile (its children) must stay usable.
  menuBar()->setEnabled(enabled);
  if (pages) pages->setEnabled(enabled);
  if (enabled) {
    const QPointer<QWidget> back = focusBeforeDisabled_;
    focusBeforeDisabled_ = nullptr;
    // Only where the focus has gone nowhere else and the control is still
    // there to take it (a change of building shows other pages).
    if (back && focusWidget() == nullptr && back->isVisibleTo(this) && back->isEnabled() &&
        back->focusPolicy() != Qt::NoFocus)
      back->setFocus(Qt::OtherFocusReason);
  }
}

void Audit_Main::ClearEntireScreen() {
  Graphs->Clear();
  Audits->Clear();
  AuditDetail->Clear();
  // The first options are chosen again once both pages are empty. The sort
  // field's handler switches the tab: that saves the Setup page when it is in
  // front, applies pending score corrections and hides the Detail page's
  // panels. The prompt option's handler loads the Detail page again from the
  // audit list, which must be empty by then.
  Audits->ChooseFirstSortField();
  AuditDetail->ShowInspectedPromptsOnly();
  // Last, after the tab switch has saved the Setup page's boxes as they stood.
  Setup->Clear();
}

}  // namespace mainwindow
