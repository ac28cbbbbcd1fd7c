#pragma once
// A settings file that is refused (not a regular file, or larger than any
// settings file can be) is told to the user in a message box naming it; the
// program goes on with its defaults as for a missing file.
#include <QString>

namespace kit {

// Installs the message box as the settings files' refusal notice
// (runtime::SetSettingsFileNotice).
void TellRefusedSettingsFiles();

// The message box itself, for one refusal's text.
void ShowRefusedSettingsFile(const QString& refusal);

}  // namespace kit
