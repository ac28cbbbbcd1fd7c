/*
 * Connects the runtime's settings files to the ui's message box by a plain function address, so
 * the box needs no object to outlive the registration.
 */
#include "kit/settings_notice.h"

#include "platform/runtime/settings_file.h"
#include "platform/ui/ui.h"

namespace kit {

void TellRefusedSettingsFiles() { runtime::SetSettingsFileNotice(&ShowRefusedSettingsFile); }

void ShowRefusedSettingsFile(const QString& refusal) {
  ui::MsgBox(refusal + QStringLiteral(".  The settings file has not been read: its settings keep their defaults."),
             ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("SETTINGS FILE NOT READ"));
}

}  // namespace kit
