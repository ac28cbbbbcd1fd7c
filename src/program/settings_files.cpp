/*
 * Reads and writes the small settings files, one reader and one writer to a kind of setting. A
 * reader opens its file through Open, takes the values in their stored order and gives a default
 * where one is missing. A writer passes its values in the same order to SaveNumbers or SaveText,
 * or for ZNT.INI builds the text itself. Nothing is kept between calls, so a reader goes back to
 * the file each time. The order and meaning of the values must stay alike in a file's reader and
 * writer, or existing files would be read wrongly.
 */
#include "program/settings_files.h"

#include "platform/files/files.h"
#include "platform/runtime/settings_file.h"

namespace program {

namespace {

// The folder and the name are joined as they stand, so the folder must end with its separator:
// "C:/APP/" and "ZNT.INI" give "C:/APP/ZNT.INI".
QString PathOf(const QString& folder, const char* name) {
  return files::ResolvePath(folder + QLatin1String(name));
}

// A reader over the file; at its end when the file is missing or unreadable.
runtime::SettingsFileReader Open(const QString& folder, const char* name, bool* exists = nullptr) {
  runtime::SettingsFileReader reader;
  // A failed open is no error here: the reads that follow give no value and the callers fall back
  // to their defaults. A caller that must tell a missing file from an empty one passes `exists`.
  const bool ok = reader.Open(PathOf(folder, name));
  if (exists) *exists = ok;
  return reader;
}

bool SaveNumbers(const QString& folder, const char* name, std::initializer_list<double> values) {
  runtime::SettingsFileWriter writer;
  for (double v : values) writer.AddNumber(v);
  return writer.Save(PathOf(folder, name));
}

bool SaveText(const QString& folder, const char* name, const QString& text) {
  runtime::SettingsFileWriter writer;
  writer.AddText(text);
  return writer.Save(PathOf(folder, name));
}

}  // namespace

// The early returns keep what was read: a file with the folder alone gives dataFolder, an empty
// file name and complete false.
DataLocation ReadZntIni(const QString& programFolder) {
  DataLocation location;
  auto reader = Open(programFolder, "ZNT.INI");
  const std::optional<QString> folder = reader.ReadText();
  if (!folder) return location;
  location.dataFolder = *folder;
  const std::optional<QString> file = reader.ReadText();
  if (!file) return location;
  location.currentDatabaseFile = *file;
  location.complete = true;
  return location;
}

// The folder goes first because ReadZntIni takes the first value as the folder.
bool WriteZntIni(const QString& programFolder, const QString& dataFolder, const QString& databaseFile) {
  runtime::SettingsFileWriter writer;
  writer.AddText(dataFolder);
  writer.AddText(databaseFile);
  // Replaced whole like every settings file; a program folder that takes no
  // new file but holds a ZNT.INI that may be written gets it written in place,
  // so that such an installation still starts.
  return files::ReplaceOrRewriteFile(PathOf(programFolder, "ZNT.INI"), writer.Text().toUtf8());
}

ReportMenuMarks ReadReportMenuMarks(const QString& programFolder) {
  bool exists = false;
  auto reader = Open(programFolder, "KXSETUP.CFG", &exists);
  // All four start off, against the struct's own default of a marked 100%. Otherwise a file that
  // ends after 0 and -1 would give 75% and 100% marked together.
  ReportMenuMarks marks{false, false, false, false};
  if (exists) {
    // The pointers stand in the order in which WriteReportMenuMarks stores the values.
    bool* items[] = {&marks.retainSearchFormula, &marks.zoom75, &marks.zoom100, &marks.zoom125};
    for (bool* item : items) {
      if (reader.AtEnd()) break;
      if (const std::optional<qint16> v = reader.ReadInt16()) *item = *v != 0;
    }
  } else {
    marks.zoom100 = true;
  }
  // This also covers a file that exists but marks no zoom, such as one of four zeros.
  if (!marks.zoom75 && !marks.zoom100 && !marks.zoom125) marks.zoom100 = true;
  return marks;
}

bool WriteReportMenuMarks(const QString& programFolder, const ReportMenuMarks& marks) {
  // With retain and 125% marked, the file gets -1, 0, 0, -1.
  auto flag = [](bool on) { return on ? -1.0 : 0.0; };
  return SaveNumbers(programFolder, "KXSETUP.CFG",
                     {flag(marks.retainSearchFormula), flag(marks.zoom75), flag(marks.zoom100), flag(marks.zoom125)});
}

bool ReadDefaultToDateMark(const QString& programFolder) {
  auto reader = Open(programFolder, "KXRPTDTE.CFG");
  const std::optional<qint16> v = reader.ReadInt16();
  // A missing value counts as marked, and so does any number but -1, even 1.
  return !(v && *v == -1);
}

bool WriteDefaultToDateMark(const QString& programFolder, bool marked) {
  return SaveNumbers(programFolder, "KXRPTDTE.CFG", {marked ? 0.0 : -1.0});
}

bool ReadAutoAdvanceMark(const QString& programFolder) {
  auto reader = Open(programFolder, "ADPRMPT1.CFG");
  const std::optional<qint16> v = reader.ReadInt16();
  // Unlike the date mark, every number except 0 unmarks: 1 and -1 both give false.
  return !(v && *v != 0);
}

bool WriteAutoAdvanceMark(const QString& programFolder, bool marked) {
  return SaveNumbers(programFolder, "ADPRMPT1.CFG", {marked ? 0.0 : 1.0});
}

PalmOptions ReadPalmOptions(const QString& programFolder) {
  PalmOptions options;
  auto reader = Open(programFolder, "PALM1.CFG");
  std::int16_t* values[] = {&options.auditStyle, &options.questionFontSize, &options.autoKeyboard,
                            &options.saveButtonLocation};
  // Only a value that was read replaces a default: a file holding just 0 gives auditStyle 0 and
  // leaves the others at 1, 1 and 0.
  for (std::int16_t* value : values) {
    if (reader.AtEnd()) break;
    if (const std::optional<qint16> v = reader.ReadInt16()) *value = *v;
  }
  return options;
}

bool WritePalmOptions(const QString& programFolder, const PalmOptions& options) {
  return SaveNumbers(programFolder, "PALM1.CFG",
                     {double(options.auditStyle), double(options.questionFontSize), double(options.autoKeyboard),
                      double(options.saveButtonLocation)});
}

std::int16_t ReadGraphStyle(const QString& programFolder) {
  auto reader = Open(programFolder, "GRAPHS.CFG");
  return reader.ReadInt16().value_or(0);
}

bool WriteGraphStyle(const QString& programFolder, std::int16_t style) {
  return SaveNumbers(programFolder, "GRAPHS.CFG", {double(style)});
}

QString ReadLastScheme(const QString& programFolder) {
  auto reader = Open(programFolder, "lastscheme.cfg");
  return reader.ReadText().value_or(QString());
}

bool WriteLastScheme(const QString& programFolder, const QString& schemeNumber) {
  return SaveText(programFolder, "lastscheme.cfg", schemeNumber);
}

QString ReadLastPalmUser(const QString& programFolder) {
  auto reader = Open(programFolder, "lastpalmuser.cfg");
  return reader.ReadText().value_or(QString());
}

bool WriteLastPalmUser(const QString& programFolder, const QString& userName) {
  return SaveText(programFolder, "lastpalmuser.cfg", userName);
}

std::int16_t ReadSendMode(const QString& programFolder) {
  auto reader = Open(programFolder, "palmloaddefault.ini");
  // A stored -1 (no mode) is returned as it is; only an absent value becomes 0.
  return reader.ReadInt16().value_or(0);
}

bool WriteSendMode(const QString& programFolder, int index) {
  return SaveNumbers(programFolder, "palmloaddefault.ini", {double(index)});
}

QString ReadReportCustomFooter(const QString& programFolder) {
  auto reader = Open(programFolder, "reportcustomfooter.ini");
  // ReadLine is used because ReadText ends at a comma: "Page, draft" would come back as "Page".
  return reader.ReadLine().value_or(QString());
}

bool WriteReportCustomFooter(const QString& programFolder, const QString& footer) {
  return SaveText(programFolder, "reportcustomfooter.ini", footer);
}

bool ReadHideZeroScore(const QString& dataFolder) {
  auto reader = Open(dataFolder, "hidezeroscore.cfg");
  const std::optional<qint16> v = reader.ReadInt16();
  // The test is for exactly 1, so -1, which marks an item in KXSETUP.CFG, gives false here.
  return v && *v == 1;
}

bool WriteHideZeroScore(const QString& dataFolder, bool hide) {
  return SaveNumbers(dataFolder, "hidezeroscore.cfg", {hide ? 1.0 : 0.0});
}

}  // namespace program
