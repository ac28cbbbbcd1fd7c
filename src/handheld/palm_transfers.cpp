// The Palm page's transfers: the send in each of its three modes and the
// retrieve, each run in the transfer window.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

#include "database/building_announcer.h"
#include "database/building_db.h"
#include "handheld/load_palm.h"
#include "handheld/palm_page.h"
#include "handheld/retrieve/palm_retrieve.h"
#include "handheld/send/palm_load_database.h"
#include "handheld/send/prepare_tables.h"
#include "kit/editor_parts.h"
#include "platform/ui/ui.h"
#include "program/frame.h"
#include "program/main_state.h"
#include "randomrooms/room_range.h"

namespace handheld {

using program::FormMessage;
using program::FormMessage2;

namespace {

const QString kSuccess = QStringLiteral("***success***");

// The main window in front and drawn again after a modal window.
void MainWindowToFront() { program::BringFrameToFront(); }

const QString kOverwriteQuestion = QStringLiteral(
    "Loading data into the Palm will erase any audits not yet retrieved.  Are you sure you want to overwrite any "
    "audits in the Palm?");

bool ConfirmOverwrite() {
  return ui::MsgBox(kOverwriteQuestion, ui::Buttons::YesNo, ui::Icon::Exclamation,
                    QStringLiteral("OVERWRITE PALM DATA?"), ui::Answer::No) == ui::Answer::Yes;
}

void ShowNoSchemes() {
  ui::MsgBox(QStringLiteral("There are no schemes defined in the current building.  Please create at least one "
                            "scheme and try again."),
             ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("NO SCHEMES DEFINED"));
}

// The building database the program works in, open again after a send that
// stopped in another building.
void ReopenCurrentBuilding() { database::ReopenAfterOperation(); }

// How the look-up of the current building's first scheme ended.
enum class SchemeLookup {
  Found,    // the scheme is the building's first
  None,     // the building has no scheme
  Stopped,  // the building could not be read, and the user has been told
};

// The first scheme of the current building, by its primary key. Only a table
// that was read says that the building has no scheme: another program's lock
// (beyond the wait) is told with the offer to try again, and any other
// failure to read stops the send with its cause. A building that such a lock
// left closed is opened again first, with the same offer; the pages follow it
// once it is open.
SchemeLookup FirstSchemeOfCurrentBuilding(QString& scheme) {
  scheme.clear();
  if (!database::BuildingDatabaseIsOpen()) {
    database::ReopenAfterOperation(database::Reopen::Switch);
    if (!database::BuildingDatabaseIsOpen()) return SchemeLookup::Stopped;
  }
  const QString path = program::DataFolder + program::CurrentDatabaseFile;
  for (;;) {
    try {
      ui::SetMousePointer(ui::Pointer::Hourglass);
      dao::Recordset& schemes = database::Cursor(database::TblSchemeNames);
      schemes.SetIndex(QStringLiteral("PrimaryKey"));
      schemes.MoveFirst();
      if (!schemes.IsEOF()) scheme = schemes.Get(QStringLiteral("Scheme Number")).toString();
      ui::SetMousePointer(ui::Pointer::Default);
      return scheme.isEmpty() ? SchemeLookup::None : SchemeLookup::Found;
    } catch (const dao::Error& e) {
      ui::SetMousePointer(ui::Pointer::Default);
      // The engine has no first row to move to in an empty table.
      if (e.number() == dao::ErrNoCurrentRecord) return SchemeLookup::None;
      if (e.number() != dao::ErrLocked) {
        ui::MsgBox(QStringLiteral("The database ") + path + QStringLiteral(" cannot be read: ") + kit::FailureText(e) +
                       QStringLiteral(".  Nothing has been sent to the palm."),
                   ui::Buttons::OK, ui::Icon::Warning, QStringLiteral("CANNOT LOAD PALM"));
        return SchemeLookup::Stopped;
      }
      ui::Beep();
      const ui::Answer answer =
          ui::MsgBox(QStringLiteral("The database ") + path +
                         QStringLiteral(" cannot be read: it is in use by another program.  Would you like to try "
                                        "again?"),
                     ui::Buttons::YesNo, ui::Icon::Exclamation, QStringLiteral("DATABASE IN USE"), ui::Answer::Yes);
      if (answer != ui::Answer::Yes) return SchemeLookup::Stopped;
    }
  }
}

}  // namespace

QString PalmPage::SelectedPalmUser() const {
  const QListWidgetItem* item = List1->currentRow() >= 0 ? List1->item(List1->currentRow()) : nullptr;
  return item ? item->text() : QString();
}

bool PalmPage::CheckPalmUser() {
  if (List1->currentRow() >= 0) return true;
  ui::MsgBox(QStringLiteral("Please select a Palm User ID and try again."), ui::Buttons::OK, ui::Icon::Exclamation,
             QStringLiteral("NO PALM USER"));
  return false;
}

void PalmPage::Command7_Click() {
  switch (Combo4->currentIndex()) {
    case 0:
      SendToPalm(2);
      break;
    case 1:
      SendToPalm(1);
      break;
    case 2:
      SendRangeOfRooms();
      break;
    default:
      break;
  }
}

void PalmPage::SendToPalm(std::int16_t mode) {
  if (!CheckPalmUser()) return;
  ClearSendList();
  if (mode == 1) {
    QString scheme;
    switch (FirstSchemeOfCurrentBuilding(scheme)) {
      case SchemeLookup::Found:
        break;
      case SchemeLookup::None:
        ShowNoSchemes();
        return;
      case SchemeLookup::Stopped:
        return;
    }
    PalmDatabaseList[1] = {program::CurrentDatabaseFile, scheme};
  } else if (mode == 2) {
    ShowPalmLoadDatabase();
    MainWindowToFront();
    FormMessage.clear();
    if (CountSendList() == 0) return;
  }
  if (!ConfirmOverwrite()) return;

  FormMessage = QStringLiteral("LOAD");
  FormMessage2 = SelectedPalmUser();
  ShowLoadPalm();
  MainWindowToFront();

  // A finished send has announced the activity rows it wrote itself.
  const QString word = FormMessage;
  if (program::Frame* frame = program::CurrentFrame()) frame->RepaintWindow();
  FormMessage2.clear();
  FormMessage.clear();

  if (word == QLatin1String("NOAUDITORS")) {
    // The preparation stopped with that building's database open, so the
    // auditors entered now are that building's.
    if (program::Frame* frame = program::CurrentFrame()) frame->ShowAuditorsEditor();
    ReopenCurrentBuilding();
  }
}

void PalmPage::SendRangeOfRooms() {
  if (!CheckPalmUser()) return;
  ClearSendList();
  FormMessage.clear();
  randomrooms::ShowRoomRange();
  MainWindowToFront();
  if (FormMessage != QLatin1String("LOADRANDOMYES")) return;

  // Without a scheme the selection wrote no send-list row: a send would
  // install empty result files and no building.
  if (PalmDatabaseList[1][0].isEmpty()) {
    FormMessage.clear();
    ShowNoSchemes();
    return;
  }
  // This send empties the handheld's results like the other modes do.
  if (!ConfirmOverwrite()) {
    FormMessage.clear();
    return;
  }

  FormMessage2 = SelectedPalmUser();
  ShowLoadPalm();
  MainWindowToFront();
  if (FormMessage == QLatin1String("NOAUDITORS")) ReopenCurrentBuilding();
  FormMessage2.clear();
  FormMessage.clear();
}

void PalmPage::Command8_Click() {
  if (!CheckPalmUser()) return;
  FormMessage = QStringLiteral("RETRIEVE");
  FormMessage2 = SelectedPalmUser();
  ShowLoadPalm();
  MainWindowToFront();
  // The merged audits of the room in the Audits page's box are listed again,
  // and after a transfer that went through the user's activity too.
  database::DataChanges changes = database::DataChange::Audits;
  if (FormMessage2 == kSuccess) changes |= database::DataChange::HandheldActivity;
  FormMessage2.clear();
  FormMessage.clear();
  database::AnnounceDataChanged(changes);
  if (SavedAuditsWindowLoaded()) {
    PalmSavedAudits& results = SavedAuditsWindow();
    if (results.ListView1->topLevelItemCount() > 0) {
      ui::ShowModal(&results);
      // The focus goes to the user list rather than back to the retrieve
      // button, so that a Space pressed after closing the results starts no
      // second transfer.
      List1->setFocus();
    }
    DiscardSavedAuditsWindow();
  }
  ShowAuditsNotMerged();
  // A lock that the retrieve's reopen met is told after its results.
  database::OfferReopenAfterLock();
}

}  // namespace handheld
