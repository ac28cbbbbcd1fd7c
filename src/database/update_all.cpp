// The update of every database of the data folder and the template.
#include <QLabel>
#include <QStringList>

#include <memory>
#include <optional>

#include "database/building_db.h"
#include "database/data_update.h"
#include "database/update_status.h"
#include "database/upgrade.h"
#include "kit/editor_parts.h"
#include "platform/files/files.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"

namespace database {

int UpdatedDatabaseCount = 0;

namespace {

const QString kTemplate = QStringLiteral("ZNTORIG.MDB");

void BringToFront(QWidget& window) {
  window.raise();
  window.activateWindow();
}

// The administrator's request for the customer data update holds for one run
// of the update: a database opened or updated later is left alone.
class DataUpdateRequestEnds {
 public:
  DataUpdateRequestEnds() = default;
  DataUpdateRequestEnds(const DataUpdateRequestEnds&) = delete;
  DataUpdateRequestEnds& operator=(const DataUpdateRequestEnds&) = delete;
  ~DataUpdateRequestEnds() { DataUpdateRequested = program::FlagOff; }
};

// The files that a run left out, by cause.
struct LeftOut {
  QStringList inUse;
  QStringList cannotWrite;
  QStringList notBuilding;
};

// Upgrades each file in turn, counting the changed ones; files left out are
// added to `left` by cause.
void UpgradeEach(const QStringList& names, bool force, UpdateStatus& status, LeftOut& left) {
  const DataUpdateRequestEnds requestEnds;
  for (const QString& name : names) {
    status.Label_databaseupdate->setText(name.toLower());
    BringToFront(status);
    ui::DoEvents();
    ui::SetMousePointer(ui::Pointer::Hourglass);
    BringToFront(status);

    const QString path = program::DataFolder + name;
    std::optional<dao::Error> notWritten;
    switch (UpgradeDatabase(path, force, &notWritten)) {
      case UpgradeResult::Changed:
        ++UpdatedDatabaseCount;
        break;
      case UpgradeResult::Unchanged:
        // A file that received the customer data update was changed too,
        // though its structure may have been current already.
        if (DataUpdateAppliedByLastUpgrade) ++UpdatedDatabaseCount;
        break;
      case UpgradeResult::InUse:
        left.inUse << name;
        break;
      case UpgradeResult::CannotWrite:
        // Each says why: a full disk, a file or lock file it may not write.
        left.cannotWrite << (notWritten ? name + QStringLiteral(" (") + kit::EngineText(*notWritten) + QLatin1Char(')')
                                        : name);
        break;
      case UpgradeResult::NotABuildingDatabase:
        // A data folder without the template is usual and not worth a word.
        if (name != kTemplate || files::FileExists(path)) left.notBuilding << name;
        break;
    }
  }
}

}  // namespace

void UpdateAllDatabases(bool force) {
  using program::DataFolder;
  UpdatedDatabaseCount = 0;
  CloseBuildingDatabase();

  auto status = std::make_unique<UpdateStatus>();
  status->show();

  QStringList names = files::ListFolder(DataFolder, QStringLiteral("ZNT_*.MDB"));
  names << kTemplate;  // the template copy of the data folder, always last

  LeftOut left;
  UpgradeEach(names, force, *status, left);

  ui::DoEvents();
  // The open building may have changed under the pages: they are cleared and
  // follow it again, as at every switch. Another program's lock met here is
  // told after the run's own message.
  ReopenAfterOperation(Reopen::Switch, LockNotice::AfterOutcome);
  status->hide();
  status.reset();
  ui::SetMousePointer(ui::Pointer::Default);

  // Files that were left out are named, so nobody takes them for up to date.
  QString leftOut;
  if (!left.inUse.isEmpty())
    leftOut += QStringLiteral("  Not updated because they are in use: ") + left.inUse.join(QStringLiteral(", ")) +
               QStringLiteral(".");
  if (!left.cannotWrite.isEmpty())
    leftOut += QStringLiteral("  Not updated because they cannot be written: ") +
               left.cannotWrite.join(QStringLiteral(", ")) + QStringLiteral(".");
  if (!left.notBuilding.isEmpty())
    leftOut += QStringLiteral("  Not DA Vedir databases: ") + left.notBuilding.join(QStringLiteral(", ")) +
               QStringLiteral(".");

  if (UpdatedDatabaseCount > 0) {
    ui::MsgBox(QString::number(UpdatedDatabaseCount) + QStringLiteral(" database(s) in ") + DataFolder +
                   QStringLiteral("have been updated.") + leftOut,
               ui::Buttons::OK, ui::Icon::Information, QStringLiteral("UPDATE COMPLETE"));
  } else if (!left.inUse.isEmpty() || !left.cannotWrite.isEmpty()) {
    // Not every database is up to date: those left out are named with why.
    ui::MsgBox(QStringLiteral("No database in ") + DataFolder + QStringLiteral(" was updated.") + leftOut,
               ui::Buttons::OK, ui::Icon::Information, QStringLiteral("UPDATE INCOMPLETE"));
  } else {
    ui::MsgBox(QStringLiteral("All databases in ") + DataFolder + QStringLiteral(" are up to date.") + leftOut,
               ui::Buttons::OK, ui::Icon::Information,
               leftOut.isEmpty() ? QStringLiteral("UP TO DATE") : QStringLiteral("UPDATE INCOMPLETE"));
  }
  OfferReopenAfterLock();
}

}  // namespace database
