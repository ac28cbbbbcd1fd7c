#pragma once
// The program's text files, each with a call that writes it through the
// program's own code. Shared by the tests of how these files are written and
// by the child process (mark_probe) that is cut off while writing one.
#include <QString>

#include <vector>

#include "database/recent_files.h"
#include "program/main_state.h"
#include "program/settings_files.h"

namespace text_writers {

struct TextFile {
  const char* name;   // the file's name, as the program gives it
  bool inDataFolder;  // else in the program folder
  // Writes the file with a fixed content; false when the writer says it failed.
  bool (*write)(const QString& programFolder, const QString& dataFolder);
};

inline const std::vector<TextFile>& TextFiles() {
  static const std::vector<TextFile> files = {
      {"ZNT.INI", false,
       [](const QString& p, const QString& d) { return program::WriteZntIni(p, d, QStringLiteral("ZNT_NEW.MDB")); }},
      {"KXSETUP.CFG", false,
       [](const QString& p, const QString&) {
         return program::WriteReportMenuMarks(p, program::ReportMenuMarks{true, false, false, true});
       }},
      {"KXRPTDTE.CFG", false, [](const QString& p, const QString&) { return program::WriteDefaultToDateMark(p, false); }},
      {"ADPRMPT1.CFG", false, [](const QString& p, const QString&) { return program::WriteAutoAdvanceMark(p, false); }},
      {"PALM1.CFG", false,
       [](const QString& p, const QString&) { return program::WritePalmOptions(p, program::PalmOptions{0, 0, 0, 1}); }},
      {"GRAPHS.CFG", false, [](const QString& p, const QString&) { return program::WriteGraphStyle(p, 3); }},
      {"lastscheme.cfg", false,
       [](const QString& p, const QString&) { return program::WriteLastScheme(p, QStringLiteral("OFFICE")); }},
      {"lastpalmuser.cfg", false,
       [](const QString& p, const QString&) { return program::WriteLastPalmUser(p, QStringLiteral("Pat")); }},
      {"palmloaddefault.ini", false, [](const QString& p, const QString&) { return program::WriteSendMode(p, 2); }},
      {"reportcustomfooter.ini", false,
       [](const QString& p, const QString&) {
         return program::WriteReportCustomFooter(p, QStringLiteral("Prepared by the cleaning office"));
       }},
      {"hidezeroscore.cfg", true, [](const QString&, const QString& d) { return program::WriteHideZeroScore(d, true); }},
      {"recentfilelist.cfg", true,
       [](const QString&, const QString& d) {
         program::DataFolder = d;
         QString name = QStringLiteral("znt_new.mdb");
         database::UpdateRecentFileList(name);
         return true;
       }},
  };
  return files;
}

inline const TextFile* FindTextFile(const QString& name) {
  for (const TextFile& f : TextFiles())
    if (name == QLatin1String(f.name)) return &f;
  return nullptr;
}

}  // namespace text_writers
