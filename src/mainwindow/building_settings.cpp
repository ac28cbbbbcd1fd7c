#include "mainwindow/building_settings.h"

namespace mainwindow {

void LoadBuildingSettings() {
  // Not built yet: nothing is loaded.
}

void SaveBuildingSettings() {
  // Not built yet: nothing is saved.
}

}  // namespace mainwindow
