/*
 * Turns the command line into the program folder, the mode flags and a list of what the main
 * window shows. EvaluateFirstSwitches must run first: it finds the folder, loads the switch words
 * from it and sets the flags needed early. EvaluateRemainingSwitches then tests the same command
 * line against those loaded words. It may lengthen that text as it goes, so the order of its tests
 * matters. Both groups rest on HasSwitch, a plain search for a word within the text.
 */
#include "program/switches.h"

#include "platform/files/files.h"
#include "platform/runtime/settings_file.h"
#include "program/main_state.h"

namespace program {

// Empty until EvaluateFirstSwitches fills it, so before that no switch that depends on these words
// can match.
SwitchWords CurrentSwitchWords;

namespace {

// Switch words that grant no rights.
const QString kAppaSwitch = QStringLiteral("[KROZWTWUFET]");
const QString kQuillSwitch = QStringLiteral("[IOZFJGSGLWCQ]");
const QString kFirstAuditSaveSwitch = QStringLiteral("[BREVANTVA]");
const QString kVersionHeaderSwitch = QStringLiteral("[PLUMEFORGEWATTLES]");
// It has no closing bracket because the folder follows. Its five characters and one separator make
// up the offset of 6 in ProgramFolderFromCommandLine.
const QString kPathSwitch = QStringLiteral("[PATH");

// The word of an upper-cased key; null for an unknown key.
QString* WordForKey(SwitchWords& words, const QString& k) {
  if (k == QLatin1String("ADMIN")) return &words.admin;
  if (k == QLatin1String("STRUCTURE")) return &words.structure;
  if (k == QLatin1String("ADMINMENU")) return &words.adminMenu;
  if (k == QLatin1String("CUSTOMER")) return &words.customer;
  if (k == QLatin1String("CUSTADMIN")) return &words.customerAdmin;
  if (k == QLatin1String("CUSTADMINFORCE")) return &words.customerAdminForce;
  if (k == QLatin1String("ADDRESS")) return &words.address;
  if (k == QLatin1String("CONSOLE")) return &words.console;
  return nullptr;
}

// The words that the customer switches add to the command line: the
// administrator word and the address word, each after a blank.
QString CustomerAppendix() {
  QString out;
  // Empty words are left out: with "[A]" for admin and no address word the result is " [A]".
  for (const QString& word : {CurrentSwitchWords.admin, CurrentSwitchWords.address}) {
    if (!word.trimmed().isEmpty()) out += QLatin1Char(' ') + word;
  }
  return out;
}

}  // namespace

SwitchWords ReadSwitchWords(const QString& programFolder) {
  SwitchWords words;
  runtime::SettingsFileReader reader;
  if (!reader.Open(files::ResolvePath(programFolder + QLatin1String(SwitchWordsFileName)))) return words;
  QStringList seen;
  while (!reader.AtEnd()) {
    const std::optional<QString> line = reader.ReadLine();
    if (!line) break;
    const QString text = line->trimmed();
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    // This passes over lines without "=" and lines that begin with it, which have no key.
    if (eq <= 0) continue;
    const QString key = text.left(eq).trimmed().toUpper();
    QString* word = WordForKey(words, key);
    // A key counts as seen even when its word is empty, so "ADMIN=" followed by "ADMIN=[A]" leaves
    // the word empty.
    if (!word || seen.contains(key)) continue;
    seen << key;
    *word = text.mid(eq + 1).trimmed();
  }
  return words;
}

QString SwitchWordTitle(const QString& word) {
  // At most one bracket goes from each end, and blanks inside the brackets stay: "[ A ]" gives " A
  // ".
  QString title = word.trimmed();
  if (title.startsWith(QLatin1Char('['))) title.remove(0, 1);
  if (title.endsWith(QLatin1Char(']'))) title.chop(1);
  return title;
}

// Joining lets a switch with a blank match even when it came as two arguments: "[ABC" and "DEF]"
// become "[ABC DEF]".
QString CommandLineText(const QStringList& arguments) { return arguments.mid(1).join(QLatin1Char(' ')); }

bool HasSwitch(const QString& commandLine, const QString& word) {
  const QString w = word.trimmed();
  // Every text contains the empty string, so without this test a word missing from the file would
  // grant its right to everyone.
  if (w.isEmpty()) return false;
  return commandLine.toUpper().contains(w.toUpper());
}

QString ProgramFolderFromCommandLine(const QString& commandLine, const QString& executableFolder) {
  const qsizetype open = commandLine.indexOf(kPathSwitch, 0, Qt::CaseInsensitive);
  QString folder;
  if (open < 0) {
    folder = executableFolder;
  } else {
    // In "[PATH=c:\data]" the folder starts at 6 and the "]" stands at 13, so seven characters are
    // taken and the result is "C:/DATA/".
    const qsizetype start = open + 6;
    const qsizetype close = commandLine.indexOf(QLatin1Char(']'), open);
    if (close > start) folder = commandLine.mid(start, close - start);
    folder = folder.trimmed().toUpper();
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
  }
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

bool EvaluateFirstSwitches(const QString& commandLine, const QString& executableFolder) {
  ProgramFolder = ProgramFolderFromCommandLine(commandLine, executableFolder);
  // The words lie in the program folder, so ProgramFolder must be set before this line, and the
  // structure test must come after it.
  CurrentSwitchWords = ReadSwitchWords(ProgramFolder);

  UpdateAdministrator = FlagOff;
  if (HasSwitch(commandLine, CurrentSwitchWords.structure)) UpdateAdministrator = FlagOn;

  AppaScoring = FlagOff;
  if (HasSwitch(commandLine, kAppaSwitch)) AppaScoring = FlagOn;
  return AppaScoring != FlagOff;
}

// UpdateAdministrator is not reset here, so a structure switch found by the first group stays in
// force.
SwitchEffects EvaluateRemainingSwitches(QString& commandLine) {
  SwitchEffects effects;
  CustomerEdition = FlagOff;
  AdminMode = FlagOff;

  // The customer tests come before the admin and address tests because the words they append are
  // found there. A plain customer switch thus also turns on AdminMode and the address box, if
  // those words are filled in.
  if (HasSwitch(commandLine, CurrentSwitchWords.customer)) {
    CustomerEdition = FlagOn;
    commandLine += CustomerAppendix();
  }
  if (HasSwitch(commandLine, CurrentSwitchWords.customerAdmin)) {
    AdminMode = FlagOn;
    effects.showAdminMenu = true;
    CustomerEdition = FlagOn;
    ForceDataUpdate = FlagOff;
    UpdateAdministrator = FlagOn;
    commandLine += CustomerAppendix();
  }
  // Tested after the unforced variant, so when both are given ForceDataUpdate ends on.
  if (HasSwitch(commandLine, CurrentSwitchWords.customerAdminForce)) {
    AdminMode = FlagOn;
    effects.showAdminMenu = true;
    CustomerEdition = FlagOn;
    ForceDataUpdate = FlagOn;
    UpdateAdministrator = FlagOn;
    commandLine += CustomerAppendix();
  }
  if (HasSwitch(commandLine, CurrentSwitchWords.admin)) AdminMode = FlagOn;

  QuillEdition = FlagOff;
  if (HasSwitch(commandLine, kQuillSwitch)) QuillEdition = FlagOn;

  if (HasSwitch(commandLine, CurrentSwitchWords.address)) effects.showAddressBox = true;

  FirstAuditSaveMode = FlagOff;
  if (HasSwitch(commandLine, kFirstAuditSaveSwitch)) FirstAuditSaveMode = FlagOn;

  if (HasSwitch(commandLine, CurrentSwitchWords.adminMenu)) effects.showAdminMenu = true;
  if (HasSwitch(commandLine, kVersionHeaderSwitch)) effects.showVersionHeader = true;
  return effects;
}

// Only the words are cleared; the flags set from them keep their values.
void ResetSwitchState() { CurrentSwitchWords = SwitchWords{}; }

}  // namespace program
