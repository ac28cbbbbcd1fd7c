#include "randomrooms/unread_building.h"

#include "common/building_reads.h"
#include "platform/ui/ui.h"

namespace randomrooms {

void ReportUnreadBuilding(const dao::Error& error, const QString& outcome) {
  ui::SetMousePointer(ui::Pointer::Default);
  ui::MsgBox(common::UnreadBuildingText(error) + QStringLiteral(".  ") + outcome, ui::Buttons::OK,
             ui::Icon::Exclamation, QStringLiteral("CANNOT SELECT ROOMS"));
}

}  // namespace randomrooms
