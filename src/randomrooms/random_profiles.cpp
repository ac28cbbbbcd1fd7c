#include "randomrooms/random_profiles.h"

#include <QCheckBox>
#include <QHash>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include <cmath>
#include <optional>

#include "common/shared_helpers.h"
#include "platform/dao/dao.h"
#include "platform/files/files.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/settings_file.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"
#include "randomrooms/check_lists.h"
#include "randomrooms/random_profile_load.h"
#include "randomrooms/random_state.h"
#include "randomrooms/room_history.h"
#include "randomrooms/room_range.h"

namespace randomrooms {

using program::FormMessage;
using program::FormMessage2;

namespace {

const QString kNameFileSuffix = QStringLiteral(".rnd.cfg");

// The error numbers of a profile file that cannot be read.
constexpr int kFileNotFound = 53;
constexpr int kCannotRead = 75;

// A box's value as a profile keeps it: upper-cased and trimmed, when the box
// is enabled; nothing otherwise.
void AddBox(runtime::SettingsFileWriter& file, const QLineEdit* box) {
  if (box->isEnabled()) file.AddText(runtime::TrimBlanks(box->text().toUpper()));
}

void AddCheckedCodes(runtime::SettingsFileWriter& file, const QTreeWidget* list) {
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (IsChecked(list->topLevelItem(i))) file.AddText(list->topLevelItem(i)->text(0));
}

// The 18 files of a profile as the window stands, in writing order.
std::vector<std::pair<int, runtime::SettingsFileWriter>> ProfileFiles(const RoomRange& w, const QString& name) {
  std::vector<std::pair<int, runtime::SettingsFileWriter>> files;
  auto add = [&](int number) -> runtime::SettingsFileWriter& {
    files.emplace_back(number, runtime::SettingsFileWriter());
    return files.back().second;
  };
  add(-1).AddText(name);
  for (int n = 0; n < GroupCount; ++n) AddCheckedCodes(add(n), w.ListView3[n]);
  for (int n = 0; n < GroupCount; ++n) AddCheckedCodes(add(5 + n), w.ListView2[n]);
  AddBox(add(10), w.Text2);
  AddBox(add(11), w.Text3);
  AddBox(add(12), w.Text1[1]);
  AddBox(add(13), w.Text1[0]);
  runtime::SettingsFileWriter& rooms = add(14);
  rooms.AddText(program::CurrentDatabaseName);
  for (int i = 0; i < w.ListView1->topLevelItemCount(); ++i)
    if (IsChecked(w.ListView1->topLevelItem(i))) rooms.AddText(w.ListView1->topLevelItem(i)->text(0));
  runtime::SettingsFileWriter& percentages = add(15);
  const QTreeWidget* group0 = w.ListView2[0];
  for (int i = 0; i < group0->topLevelItemCount(); ++i)
    percentages.AddNumber(runtime::LeadingNumber(group0->topLevelItem(i)->text(RoomRange::PercentSelectedColumn)));
  // The code of each of those lines, so that a load puts every percentage
  // back on its own code however the list is made up then.
  runtime::SettingsFileWriter& codes = add(16);
  for (int i = 0; i < group0->topLevelItemCount(); ++i) codes.AddText(group0->topLevelItem(i)->text(0));
  return files;
}

// Reads a profile file; the error number when it cannot be read.
std::optional<int> OpenProfileFile(runtime::SettingsFileReader& reader, const QString& path) {
  const QString resolved = files::ResolvePath(path);
  if (!files::FileExists(resolved)) return kFileNotFound;
  if (!reader.Open(resolved)) return kCannotRead;
  return std::nullopt;
}

// Every field of a file, in order.
QStringList Fields(runtime::SettingsFileReader& reader) {
  QStringList fields;
  while (!reader.AtEnd()) {
    const std::optional<QString> field = reader.ReadText();
    if (!field) break;
    fields << *field;
  }
  return fields;
}

// The first field of a file; empty for an empty file.
QString FirstField(runtime::SettingsFileReader& reader) { return reader.ReadText().value_or(QString()); }

// Unchecks every line of a list, then checks the first line of each code.
void CheckCodes(QTreeWidget* list, const QStringList& codes) {
  for (int i = 0; i < list->topLevelItemCount(); ++i) list->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
  for (const QString& code : codes) {
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      if (list->topLevelItem(i)->text(0) == code) {
        list->topLevelItem(i)->setCheckState(0, Qt::Checked);
        break;
      }
    }
  }
}

// A history option restored from its file: a value turns it on and fills
// its box, none turns it off.
void RestoreOption(QCheckBox* option, QLineEdit* box, const QString& value, void (RoomRange::*click)(),
                   RoomRange& w) {
  option->setChecked(!value.isEmpty());
  (w.*click)();
  box->setEnabled(!value.isEmpty());
  if (!value.isEmpty()) box->setText(value);
}

// A count option restored from its file.
void RestoreCount(QRadioButton* option, QLineEdit* box, const QString& value) {
  // The two options are set one at a time, so either may end up cleared.
  option->setAutoExclusive(false);
  option->setChecked(!value.isEmpty());
  option->setAutoExclusive(true);
  box->setEnabled(!value.isEmpty());
  if (!value.isEmpty()) box->setText(value);
}

// Writes the profile's files in order; the path of the first one that cannot
// be written, empty when all were.
QString WriteProfile(const RoomRange& w, const QString& name, const QString& key) {
  for (const auto& [number, file] : ProfileFiles(w, name)) {
    const QString path = files::ResolvePath(ProfileFilePath(key, number));
    if (!file.Save(path)) return path;
  }
  return {};
}

}  // namespace

QString ProfileKey(const QString& name) {
  QString key;
  for (const QChar c : name) {
    if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
      key += c;
  }
  return key;
}

QString ProfileKeyOfFile(const QString& nameFile) {
  return nameFile.size() > kNameFileSuffix.size() ? nameFile.left(nameFile.size() - kNameFileSuffix.size())
                                                  : QString();
}

QString ProfileFilePath(const QString& key, int number) {
  if (number < 0) return program::ProgramFolder + key + kNameFileSuffix;
  return program::ProgramFolder + key + QStringLiteral(".rnd.%1.cfg").arg(number, 3, 10, QLatin1Char('0'));
}

void SaveProfile(RoomRange& window) {
  QString name;
  QString key;
  for (;;) {
    const QString answer = ui::InputBox(QStringLiteral("Please select a name for this profile."),
                                        QStringLiteral("PLEASE ENTER PROFILE NAME"), CurrentProfileName);
    if (answer.isEmpty()) return;
    name = runtime::TrimBlanks(answer.toUpper());
    key = ProfileKey(name);
    if (!key.isEmpty()) break;
    ui::MsgBox(QStringLiteral("Invalid name."), ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("INVALID NAME"));
  }
  const QString failed = WriteProfile(window, name, key);
  ui::DoEvents();
  ui::SetMousePointer(ui::Pointer::Default);
  if (!failed.isEmpty()) {
    ui::MsgBox(QStringLiteral("The profile could not be saved: ") + failed + QStringLiteral(" cannot be written."),
               ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("CANNOT SAVE PROFILE"));
    return;
  }
  ui::MsgBox(QStringLiteral("Current profile has been saved."), ui::Buttons::OK, ui::Icon::Information,
             QStringLiteral("PROFILE SAVED"));
  const QString roomsFile = ProfileFilePath(key, 14);
  if (ui::MsgBox(QStringLiteral("All rooms selected have been saved in a text file (") + roomsFile +
                     QStringLiteral(")  Would you like to view this file now?"),
                 ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("VIEW SELECTED ROOMS FILE?")) ==
      ui::Answer::Yes) {
    // Opened in the desktop's text editor; a failure to start it is ignored.
    files::OpenDocument(roomsFile);
  }
}

void LoadProfile(RoomRange& w) {
  // Choosing the profile.
  RandomProfileLoad chooser(&w);
  const QStringList nameFiles = files::ListMatching(program::ProgramFolder + QStringLiteral("*.rnd.cfg"));
  if (nameFiles.isEmpty()) {
    CurrentProfileName.clear();
    w.repaint();
    ui::SetMousePointer(ui::Pointer::Default);
    ui::MsgBox(QStringLiteral("There are no random audit profiles saved on this computer."), ui::Buttons::OK,
               ui::Icon::Exclamation, QStringLiteral("NO PROFILES FOUND"));
    return;
  }
  chooser.ListView1->clear();
  for (const QString& file : nameFiles) {
    runtime::SettingsFileReader reader;
    if (!reader.Open(files::ResolvePath(program::ProgramFolder + file))) continue;
    for (const QString& name : Fields(reader)) chooser.AddProfileLine(file.toLower(), name);
  }
  if (!CurrentProfileName.isEmpty()) {
    for (int i = 0; i < chooser.ListView1->topLevelItemCount(); ++i) {
      if (chooser.ListView1->topLevelItem(i)->text(RandomProfileLoad::NameColumn) == CurrentProfileName) {
        chooser.ListView1->setCurrentItem(chooser.ListView1->topLevelItem(i));
        break;
      }
    }
  }
  chooser.Form_Load();
  ui::ShowModal(&chooser);
  ui::SetMousePointer(ui::Pointer::Default);
  if (FormMessage.isEmpty()) return;

  // Applying its files. FormMessage keeps the key meanwhile, so that the
  // window's click handlers stay idle.
  const QString key = ProfileKeyOfFile(FormMessage);
  FormMessage = key;
  CurrentProfileName = FormMessage2;
  ui::SetMousePointer(ui::Pointer::Hourglass);
  w.repaint();
  std::optional<int> error;
  auto open = [&](runtime::SettingsFileReader& reader, int number) {
    const std::optional<int> failed = OpenProfileFile(reader, ProfileFilePath(key, number));
    if (failed && !error) error = failed;
    return !failed;
  };
  for (int n = 0; n < GroupCount; ++n) {
    runtime::SettingsFileReader reader;
    if (open(reader, n)) CheckCodes(w.ListView3[n], Fields(reader));
  }
  for (int n = 0; n < GroupCount; ++n) {
    runtime::SettingsFileReader reader;
    if (!open(reader, 5 + n)) continue;
    CheckCodes(w.ListView2[n], Fields(reader));
    for (int i = 0; i < w.ListView2[n]->topLevelItemCount(); ++i)
      w.SetPercentLineChecked(n, i, IsChecked(w.ListView2[n]->topLevelItem(i)));
  }
  if (runtime::SettingsFileReader reader; open(reader, 10))
    RestoreOption(w.Check1, w.Text2, FirstField(reader), &RoomRange::Check1_Click, w);
  if (runtime::SettingsFileReader reader; open(reader, 11))
    RestoreOption(w.Check2, w.Text3, FirstField(reader), &RoomRange::Check2_Click, w);
  if (runtime::SettingsFileReader reader; open(reader, 12)) RestoreCount(w.Option1[1], w.Text1[1], FirstField(reader));
  if (runtime::SettingsFileReader reader; open(reader, 13)) RestoreCount(w.Option1[0], w.Text1[0], FirstField(reader));

  ProfileRoomsKey.clear();
  if (runtime::SettingsFileReader reader; open(reader, 14)) {
    const QString database = FirstField(reader);
    ProfileRoomsKey = key;
    if (database != program::CurrentDatabaseName) {
      const ui::Answer answer =
          ui::MsgBox(QStringLiteral("This profile was saved under database ") + database +
                         QStringLiteral(".  You are currently using database ") + program::CurrentDatabaseName +
                         QStringLiteral(".  Would you like to load the saved rooms anyway?"),
                     ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("LOAD SAVED ROOMS?"), ui::Answer::No);
      if (answer != ui::Answer::Yes) ProfileRoomsKey.clear();
    }
  }
  ProfilePercentFile = ProfileFilePath(key, 15);
  // A profile saved before the codes were kept has no file 016: its
  // percentages go back by line position. The file is read with file 015.
  ProfileCodesFile.clear();
  if (files::FileExists(files::ResolvePath(ProfileFilePath(key, 16)))) ProfileCodesFile = ProfileFilePath(key, 16);
  ui::SetMousePointer(ui::Pointer::Default);
  w.repaint();
  if (error) {
    ui::MsgBox(QStringLiteral("Error ") + QString::number(*error) + QStringLiteral(" loading profile."),
               ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("CANNOT LOAD PROFILE"));
  } else {
    ui::MsgBox(QStringLiteral("Profile ") + FormMessage2 + QStringLiteral(" has been loaded."), ui::Buttons::OK,
               ui::Icon::Information, QStringLiteral("PROFILE LOADED"));
  }
  FormMessage.clear();
  FormMessage2.clear();
}

void RestoreProfileRooms(RoomRange& w) {
  std::optional<QString> limit;
  const bool dateRule = w.Check1->checkState() != Qt::Unchecked;
  // An unreadable date sets no limit.
  if (dateRule) limit = SelectionDateText(w.Text2->text());
  runtime::SettingsFileReader reader;
  if (OpenProfileFile(reader, ProfileFilePath(ProfileRoomsKey, 14))) return;
  reader.ReadText();  // the database name
  FormMessage = QStringLiteral("NONO");
  // The first result line of each room number.
  QHash<QString, QTreeWidgetItem*> lines;
  for (int i = w.ListView1->topLevelItemCount() - 1; i >= 0; --i)
    lines.insert(w.ListView1->topLevelItem(i)->text(RoomRange::RoomNumberColumn), w.ListView1->topLevelItem(i));
  try {
    for (const QString& room : Fields(reader)) {
      QTreeWidgetItem* line = lines.value(room);
      if (!line) continue;
      const bool auditedSince = limit && FindLatestAudit(room).date >= *limit;
      line->setCheckState(0, auditedSince ? Qt::Unchecked : Qt::Checked);
    }
  } catch (const dao::Error&) {
    // The rooms whose audits could not be read are not taken for rooms
    // never audited: no room of the profile is checked.
    for (int i = 0; i < w.ListView1->topLevelItemCount(); ++i)
      w.ListView1->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    FormMessage.clear();
    throw;
  }
  FormMessage.clear();
}

void RestoreProfilePercentages(RoomRange& w) {
  runtime::SettingsFileReader reader;
  if (OpenProfileFile(reader, ProfilePercentFile)) return;
  // The codes the values were saved for, one per value, when the profile
  // keeps them; then a value goes to the line of its code, and a code the
  // list no longer holds is passed over.
  std::optional<QStringList> codes;
  if (!ProfileCodesFile.isEmpty()) {
    runtime::SettingsFileReader codesReader;
    if (OpenProfileFile(codesReader, ProfileCodesFile)) return;
    codes = Fields(codesReader);
  }
  QTreeWidget* list = w.ListView2[0];
  auto lineOf = [&](int k) {
    if (!codes) return k;
    if (k >= codes->size()) return -1;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(0) == codes->at(k)) return i;
    return -1;
  };
  for (int k = 0; !reader.AtEnd(); ++k) {
    const std::optional<double> read = reader.ReadNumber();
    if (!read) continue;
    const double value = runtime::RoundHalfEven(*read);
    const int line = lineOf(k);
    if (!(value >= 1) || line < 0 || line >= list->topLevelItemCount()) continue;
    const long long percent = static_cast<long long>(std::min(value, 1e9));
    list->topLevelItem(line)->setText(RoomRange::PercentSelectedColumn,
                                      QStringLiteral("%1").arg(percent, 3, 10, QLatin1Char('0')));
    w.SetPercentLineChecked(0, line, true);
    GroupPercentTotal[0] += static_cast<int>(percent);
  }
}

bool RemoveProfileFiles(const QString& key) {
  const QString pattern = key + QStringLiteral(".rnd*.cfg");
  auto isNameFile = [&](const QString& file) { return file.compare(key + kNameFileSuffix, Qt::CaseInsensitive) == 0; };
  for (const QString& file : files::ListFolder(program::ProgramFolder, pattern))
    if (!isNameFile(file)) files::DeleteFile(program::ProgramFolder + file);
  // The name file goes last, and only when nothing else of the profile is
  // left, so a profile that could not be removed whole stays listed.
  QStringList left = files::ListFolder(program::ProgramFolder, pattern);
  for (const QString& file : left) {
    if (!isNameFile(file)) return false;
  }
  for (const QString& file : left) files::DeleteFile(program::ProgramFolder + file);
  return files::ListFolder(program::ProgramFolder, pattern).isEmpty();
}

}  // namespace randomrooms
