/*
 * Keeps the recent-file list as upper-cased names in a settings file of the data folder. Updating
 * reads the old entries, rewrites the file with the new name in front, and reads it back to fill
 * the main window's menu. Both readings go through the same filter, so a malformed line reaches
 * neither the new file nor the menu.
 */
#include "database/recent_files.h"

#include "platform/files/files.h"
#include "platform/runtime/settings_file.h"
#include "program/frame.h"
#include "program/main_state.h"

namespace database {

namespace {

const QString kRecentFileName = QStringLiteral("recentfilelist.cfg");
constexpr int kMostLines = 10;
constexpr int kMostMenuItems = 9;

}  // namespace

bool IsRecentFileName(const QString& name) {
  // Entries come from a shared file and become file names: a separator
  // would reach outside the data folder.
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) return false;
  return files::MatchesPattern(name, QStringLiteral("ZNT_*.MDB"));
}

QStringList ReadRecentFileList(const QString& dataFolder, int limit) {
  QStringList names;
  runtime::SettingsFileReader reader;
  if (!reader.Open(files::ResolvePath(dataFolder + kRecentFileName))) return names;
  // The limit counts accepted names, so a blank or refused line takes up no place.
  while (names.size() < limit && !reader.AtEnd()) {
    const std::optional<QString> item = reader.ReadText();
    if (!item) break;
    const QString name = item->trimmed().toUpper();
    if (name.isEmpty() || !IsRecentFileName(name)) continue;
    names << name;
  }
  return names;
}

void UpdateRecentFileList(QString& fileName) {
  program::Frame* frame = program::CurrentFrame();
  if (frame) frame->ShowRecentFiles({});

  fileName = fileName.trimmed().toUpper();
  const QString& folder = program::DataFolder;

  // The old entries, read before the file is replaced.
  const QStringList old = ReadRecentFileList(folder, kMostLines);

  runtime::SettingsFileWriter writer;
  writer.AddText(fileName);
  int lines = 1;
  int olderWritten = 0;
  for (const QString& name : old) {
    if (lines >= kMostLines) break;
    // Both names are trimmed and upper-cased by now, so a plain comparison finds the duplicate.
    // With ten usable old entries and a new name, nine are kept and the tenth drops out.
    if (name == fileName) continue;
    if (!files::FileExists(folder + name)) continue;
    writer.AddText(name);
    ++lines;
    ++olderWritten;
  }
  writer.Save(files::ResolvePath(folder + kRecentFileName));

  // The menu was cleared on entry and stays so here.
  if (!frame || olderWritten == 0) return;
  frame->ShowRecentFiles(ReadRecentFileList(folder, kMostMenuItems));
}

}  // namespace database
