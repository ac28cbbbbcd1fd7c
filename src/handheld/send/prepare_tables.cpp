#include "handheld/send/prepare_tables.h"

#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "database/building_announcer.h"
#include "database/building_db.h"
#include "database/transfer_building.h"
#include "handheld/activity_log.h"
#include "handheld/handheld_files.h"
#include "handheld/load_palm.h"
#include "handheld/send/table_writers.h"
#include "kit/editor_parts.h"
#include "mainwindow/audit_main.h"
#include "platform/sync/sync.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"

namespace handheld {

std::array<SendListRow, SendListSize + 1> PalmDatabaseList;
QStringList List5;
std::int16_t SendListCount = 0;
QString BLDG_ID;

using program::FormMessage;
using program::SelectedSchemeNumber;

void ClearSendList() {
  for (int k = 1; k <= SendListSize; ++k) {
    PalmDatabaseList[k][0].clear();
    PalmDatabaseList[k][1].clear();
  }
}

std::int16_t CountSendList() {
  std::int16_t count = 0;
  while (count < SendListSize && !PalmDatabaseList[count + 1][0].isEmpty()) ++count;
  return count;
}

void SetChosenRooms(QStringList rooms) {
  std::sort(rooms.begin(), rooms.end());
  List5 = std::move(rooms);
}

void ResetSendState() {
  for (SendListRow& row : PalmDatabaseList) row = {};
  List5.clear();
  SendListCount = 0;
  BLDG_ID.clear();
}

namespace {

// The check mark of "Automatically advance prompt" on the main window; it is
// set when the program starts, so a send without a main window takes it set.
bool AutoAdvancePrompt() {
  const mainwindow::Audit_Main* form = mainwindow::MainForm();
  return form == nullptr || form->PALMSETADPROMPT == nullptr || form->PALMSETADPROMPT->isChecked();
}

BuildingTableSettings SendSettings(const QString& entryMode) {
  BuildingTableSettings settings;
  settings.randomSelection = entryMode == QLatin1String("LOADRANDOMYES");
  settings.appaScoring = program::AppaScoring != program::FlagOff;
  settings.auditStyle = program::PalmAuditStyle;
  settings.questionFontSize = program::PalmQuestionFontSize;
  settings.autoKeyboard = program::PalmAutoKeyboard;
  settings.saveButtonLocation = program::PalmSaveButtonLocation;
  return settings;
}

// The value of SelectedSchemeNumber when the preparation started; every way
// out puts it back.
QString g_entryScheme;

// Says why the send stops at a handheld file that could not be written or
// put in place, and takes back what the control holds of this send, so that
// the handheld never gets a file without its rows. The files at their names
// keep what they held: a copy not put in place is dropped.
// A building that another program holds locked (beyond the wait) is named
// as the one in use: the handheld file itself is fine.
void StopUnwritten(handsync::Control& control, const HandheldTable& table, const QString& lockedBuilding) {
  control.WithdrawQueue();
  ui::SetMousePointer(ui::Pointer::Default);
  QString text;
  if (!lockedBuilding.isEmpty()) {
    text = QStringLiteral("The database ") + lockedBuilding + QStringLiteral(" cannot be read: ") +
           database::InUseByAnotherProgram();
  } else {
    QString reason = table.Reason();
    if (reason.isEmpty()) reason = QStringLiteral("the file could not be written");
    text = QStringLiteral("The handheld table ") + table.Path() + QStringLiteral(" could not be written: ") + reason;
  }
  ui::MsgBox(text + QStringLiteral(".  Nothing has been sent to the palm."), ui::Buttons::OK, ui::Icon::Warning,
             QStringLiteral("CANNOT LOAD PALM"));
  FormMessage = QStringLiteral("NOBUILDING");
}

// Writes the rows of one open file with `write`, reading the building at
// `building` (empty for the files of no building), then closes the file and
// queues it. False, with the send stopped (StopUnwritten), when the file did
// not open, a row could not be written or the file could not be put in place.
bool WriteAndQueue(handsync::Control& control, HandheldTable& table, const std::function<void()>& write,
                   const QString& building = QString()) {
  QString lockedBuilding;
  if (table.IsOpen()) {
    try {
      write();
    } catch (const dao::Error& e) {
      // The copy being written is this send's own: only the building read
      // can be held by another program.
      if (e.number() == dao::ErrLocked) lockedBuilding = building;
      table.MarkUnwritten(e);
    }
  }
  if (!table.Close()) {
    StopUnwritten(control, table, lockedBuilding);
    return false;
  }
  QueueHandheldFile(control, table.File());
  return true;
}

// Phase 1: the files emptied once per send. False when the send stopped.
bool PreparePhaseOne(handsync::Control& control) {
  for (const QString& file : PhaseOneFiles()) {
    HandheldTable table(file);
    ui::DoEvents();
    ClearHandheldTable(table);
    const bool written = WriteAndQueue(control, table, [&] {
      if (file == QLatin1String(KxAllglobFile)) {
        WriteGlobalsTable(*table.Cursor());
      } else if (file == QLatin1String(VersionFile)) {
        WriteVersionTable(*table.Cursor(), program::CustomerEdition != program::FlagOff, AutoAdvancePrompt());
      }
    });
    if (!written) return false;
  }
  return true;
}

}  // namespace

bool OpenSendBuilding(int k, const QString& entryScheme) {
  const QString path = program::DataFolder + PalmDatabaseList[k][0];
  try {
    database::OpenTransferBuilding(path, database::SendTables());
  } catch (const dao::Error& e) {
    // The building cannot be sent: say why, and give the program its own
    // building database back, as a normal end of the send would.
    const QString reason = e.number() == dao::ErrLocked ? database::InUseByAnotherProgram() : kit::FailureText(e);
    ui::SetMousePointer(ui::Pointer::Default);
    ui::MsgBox(QStringLiteral("The database ") + path + QStringLiteral(" cannot be opened: ") + reason +
                   QStringLiteral("."),
               ui::Buttons::OK, ui::Icon::Warning, QStringLiteral("CANNOT LOAD PALM"));
    SelectedSchemeNumber = entryScheme;
    database::ReopenAfterOperation();
    FormMessage = QStringLiteral("NOBUILDING");
    return false;
  }
  bool hasAuditor = false;
  try {
    database::TblAuditors->MoveFirst();
    hasAuditor = !database::TblAuditors->IsEOF();
  } catch (const dao::Error&) {
  }
  if (hasAuditor) return true;

  QString buildingName;
  try {
    database::TblBuildingInfo->MoveFirst();
    buildingName = database::TblBuildingInfo->Get(QStringLiteral("Building Name")).toString();
  } catch (const dao::Error&) {
  }
  ui::SetMousePointer(ui::Pointer::Default);
  ui::MsgBox(QStringLiteral("There are no auditors defined in building ") + buildingName +
                 QStringLiteral(".  Please define at least one auditor and try again."),
             ui::Buttons::OK, ui::Icon::Warning, QStringLiteral("CANNOT LOAD PALM"));
  FormMessage = QStringLiteral("NOAUDITORS");
  SelectedSchemeNumber = entryScheme;
  return false;
}

void WriteSendActivity() {
  const QString style =
      program::PalmAuditStyle == 0 ? QStringLiteral("List") : QStringLiteral("Automated");
  const QString what = SendListCount == 1 ? SelectedSchemeNumber : QStringLiteral("Multiple Buildings");
  AppendPalmActivity(QStringLiteral("Loaded with ") + what + QStringLiteral(" (") + style + QStringLiteral(")"));
}

void CloseSendBuilding() { database::CloseTransferBuilding(database::SendTables()); }

namespace {

// The table the activity rows of a send are written to.
const std::vector<database::TransferTable>& ActivityTables() {
  static const std::vector<database::TransferTable> tables = {{"Activity_Palm", &database::TblActivityPalm}};
  return tables;
}

// Reopens the current building at the send's end; the open routine empties
// FormMessage, and the send's word stays.
void ReopenBuildingKeepingWord() {
  const QString word = FormMessage;
  database::ReopenAfterOperation();
  FormMessage = word;
}

}  // namespace

void WriteSentActivity(const std::vector<SentBuilding>& sent) {
  const QString scheme = SelectedSchemeNumber;
  const QString word = FormMessage;
  database::CloseBuildingDatabase();
  for (const SentBuilding& building : sent) {
    try {
      database::OpenTransferBuilding(program::DataFolder + building.file, ActivityTables());
    } catch (const dao::Error&) {
      continue;
    }
    SelectedSchemeNumber = building.scheme;
    WriteSendActivity();
    database::CloseTransferBuilding(ActivityTables());
  }
  SelectedSchemeNumber = scheme;
  // The open routine empties FormMessage; the transfer's word stays.
  database::ReopenAfterOperation();
  FormMessage = word;
  // The Palm page lists the rows just written.
  database::AnnounceDataChanged(database::DataChange::HandheldActivity);
}

void PreparePalmTables(LoadPalm& window) {
  const QString entryMode = FormMessage;
  FormMessage = QStringLiteral("PREPARINGDATA");
  handsync::Control& control = *window.SatFormsControl;
  window.SentBuildings.clear();

  if (!PreparePhaseOne(control)) return;

  SendListCount = CountSendList();
  database::CloseBuildingDatabase();
  g_entryScheme = SelectedSchemeNumber;
  window.Label6->setText(QString());
  window.Label6->show();
  window.Label6->raise();

  const BuildingTableSettings settings = SendSettings(entryMode);
  const QStringList chosenRooms = settings.randomSelection ? List5 : QStringList();
  const QStringList& files = BuildingFiles();
  std::vector<SentBuilding> sent;

  for (int k = 1; k <= SendListCount; ++k) {
    const double percent = static_cast<double>(k) / SendListCount * 100.0;
    window.Label6->setText(QString::number(static_cast<int>(std::floor(percent + 0.5))) + QStringLiteral("%"));
    window.Label6->repaint();

    const QString file = PalmDatabaseList[k][0];
    const QString scheme = PalmDatabaseList[k][1];
    SelectedSchemeNumber = scheme;
    if (!OpenSendBuilding(k, g_entryScheme)) return;

    // The scheme is chosen once, before the first file, and every file of
    // the building is written with it; the activity row names it.
    BuildingSend send;
    send.bldgId = BuildingId(k);
    send.databaseFile = file;
    send.scheme = ChooseSchemeSent(database::TblSchemeNames.get(), scheme);
    send.settings = settings;
    send.chosenRooms = chosenRooms;
    SelectedSchemeNumber = send.scheme.number;

    window.ProgressBar1->setMaximum(static_cast<int>(files.size()));
    for (int i = 1; i <= files.size(); ++i) {
      const QString& name = files[i - 1];
      BLDG_ID = send.bldgId;
      ui::DoEvents();
      ui::SetMousePointer(ui::Pointer::Hourglass);
      window.ProgressBar1->setValue(i);
      window.ProgressBar1->repaint();
      HandheldTable table(name);
      if (k == 1) ClearHandheldTable(table);
      // A file that cannot be opened for a later building would lose that
      // building's rows: it stops the send like any file not written.
      if (!WriteAndQueue(control, table, [&] { WriteBuildingFile(name, send, *table.Cursor()); },
                         program::DataFolder + file)) {
        CloseSendBuilding();
        SelectedSchemeNumber = g_entryScheme;
        window.Label6->hide();
        ReopenBuildingKeepingWord();
        return;
      }
    }
    sent.push_back({file, send.scheme.number});
    CloseSendBuilding();
  }

  SelectedSchemeNumber = g_entryScheme;
  window.Label6->hide();
  // The buildings record the send only once the handheld has taken it, and
  // never a send whose files could not be queued.
  if (window.ShowHotSyncPrompt()) window.SentBuildings = std::move(sent);
  ReopenBuildingKeepingWord();
}

}  // namespace handheld
