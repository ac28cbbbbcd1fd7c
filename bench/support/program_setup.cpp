/*
 * Prepares files and global program state for a benchmark run. A run would take a scratch folder,
 * copy a building into it and then open that copy by folder and name.
 */
#include "support/program_setup.h"

#include <unistd.h>

#include <QDir>
#include <QFile>

#include <stdexcept>

#include "database/building_db.h"
#include "database/schema.h"
#include "platform/dao/dao.h"
#include "program/main_state.h"
#include "support/large_building.h"

namespace bench {

QString ScratchFolder(const QString& name) {
  const QString folder = LargeBuildingCacheFolder() + name + QLatin1Char('/');
  if (!QDir().mkpath(folder)) throw std::runtime_error("cannot make " + folder.toStdString());
  return folder;
}

QString FreshCopy(const QString& source, const QString& path, bool flush) {
  if (QFile::exists(path)) dao::DeleteDatabaseFile(path);
  // SQLite could take a leftover journal for that of the new copy and roll its pages back into it.
  QFile::remove(path + QStringLiteral("-journal"));
  if (!QFile::copy(source, path)) throw std::runtime_error("cannot copy " + source.toStdString());
  // The copy inherits the source's permissions, so write access is set explicitly.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  if (flush) {
    QFile file(path);
    // ReadWrite opens the file without truncating it.
    if (!file.open(QIODevice::ReadWrite) || ::fsync(file.handle()) != 0)
      throw std::runtime_error("cannot flush " + path.toStdString());
  }
  return path;
}

void OpenAsCurrentBuilding(const QString& folder, const QString& file) {
  // These globals are set before the open call, which takes no arguments.
  program::ProgramFolder = folder;
  program::DataFolder = folder;
  program::CurrentDatabaseFile = file;
  program::RequiredDatabaseVersion = QString::fromUtf8(database::schema::StructureVersion);
  database::OpenBuildingDatabase();
  if (!database::BuildingDatabaseIsOpen())
    throw std::runtime_error("the building " + file.toStdString() + " did not open");
}

}  // namespace bench
