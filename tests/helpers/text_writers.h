#pragma once
// The program's text files, each with a call that writes it through the
// program's own code. Shared by the tests of how these files are written and
// by the child process (mark_probe) that is cut off while writing one.
#include <QString>

#include <vector>

#include "database/recent_files.h"
#include "mainwindow/main_state.h"
#include "mainwindow/settings_files.h"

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
       [](const QString& p, const QString& d) { return mainwindow::WriteZntIni(p, d, QStringLiteral("ZNT_NEW.MDB")); }},
      {"KXSETUP.CFG", false,
       [](const QString& p, const QString&) {
         return mainwindow::WriteReportMenuMarks(p, mainwindow::ReportMenuMarks{true, false, false, true});
       }},
      {"KXRPTDTE.CFG", false, [](const QString& p, const QString&) { return mainwindow::WriteDefaultToDateMark(p, false); }},
      {"ADPRMPT1.CFG", false, [](const QString& p, const QString&) { return mainwindow::WriteAutoAdvanceMark(p, false); }},
      {"PALM1.CFG", false,
       [](const QString& p, const QString&) { return mainwindow::WritePalmOptions(p, mainwindow::PalmOptions{0, 0, 0, 1}); }},
      {"GRAPHS.CFG", false, [](const QString& p, const QString&) { return mainwindow::WriteGraphStyle(p, 3); }},
      {"lastscheme.cfg", false,
       [](const QString& p, const QString&) { return mainwindow::WriteLastScheme(p, QStringLiteral("OFFICE")); }},
      {"lastpalmuser.cfg", false,
       [](const QString& p, const QString&) { return mainwindow::WriteLastPalmUser(p, QStringLiteral("Pat")); }},
      {"palmloaddefault.ini", false, [](const QString& p, const QString&) { return mainwindow::WriteSendMode(p, 2); }},
      {"reportcustomfooter.ini", false,
       [](const QString& p, const QString&) {
         return mainwindow::WriteReportCustomFooter(p, QStringLiteral("Prepared by the cleaning office"));
       }},
      {"hidezeroscore.cfg", true, [](const QString&, const QString& d) { return mainwindow::WriteHideZeroScore(d, true); }},
      {"recentfilelist.cfg", true,
       [](const QString&, const QString& d) {
         mainwindow::DataFolder = d;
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
