#include "database/building_names.h"

#include "database/building_db.h"
#include "kit/pass_over.h"
#include "platform/dao/dao.h"
#include "platform/runtime/text.h"
#include "program/main_state.h"

namespace database {

bool LoadBuildingNames() {
  // The building's one row of "Building Info".
  kit::PassOverFailure([] { Cursor(TblBuildingInfo).MoveFirst(); });

  // The names follow the row whatever it holds, so a building without a name
  // never keeps the previous building's.
  bool read = false;
  kit::PassOverFailure([&] {
    const QString building = BuildingInfoText(QStringLiteral("Building Name"));
    const QString customer = BuildingInfoText(QStringLiteral("Customer Name"));
    program::BuildingName = building;
    program::CustomerName = customer;
    program::BuildingTitle = building + QLatin1Char(' ') + customer;
    read = true;
  });
  program::CurrentDatabaseName = DatabaseNameOf(program::CurrentDatabaseFile);
  return read;
}

QString BuildingInfoText(const QString& field) {
  const dao::Variant v = Cursor(TblBuildingInfo).Get(field);
  return v.isNull() ? QString() : runtime::TrimBlanks(v.toString());
}

QString DatabaseNameOf(const QString& databaseFile) {
  // ".mdb" searched from position 6 (counting from 1), without regard to case.
  if (databaseFile.size() < 5 || databaseFile.indexOf(QLatin1String(".mdb"), 5, Qt::CaseInsensitive) < 0) return {};
  return databaseFile.mid(4, databaseFile.size() - 8);
}

}  // namespace database
