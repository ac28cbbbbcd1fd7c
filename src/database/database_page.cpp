#include "database/database_page.h"

#include "database/schema.h"

#include <QLineEdit>
#include <QListWidget>

#include "mainwindow/audit_main.h"
#include "mainwindow/file_system_lists.h"
#include "platform/dao/dao.h"
#include "platform/files/files.h"
#include "platform/runtime/numbers.h"

namespace database {

namespace {

bool IsInside(const QString& path, const QString& root) {
  if (root == QLatin1String("/")) return path.startsWith(QLatin1Char('/'));
  return path == root || path.startsWith(root + QLatin1Char('/'));
}

// The volume of the drive list that holds `path`: the longest root it lies in.
QString VolumeOf(const mainwindow::DriveListBox& drives, const QString& path) {
  QString best;
  for (int i = 0; i < drives.count(); ++i) {
    const QString root = drives.itemText(i);
    if (IsInside(path, root) && root.size() > best.size()) best = root;
  }
  return best;
}

}  // namespace

void Drive1_Change() {
  mainwindow::Audit_Main* form = mainwindow::MainForm();
  if (!form || !form->Drive1 || !form->Dir1) return;
  const QString drive = form->Drive1->Drive();
  if (drive.isEmpty()) return;
  // The folder list keeps its folder when that lies on the chosen volume.
  const QString current = form->Dir1->Path();
  if (current.isEmpty() || VolumeOf(*form->Drive1, current) != drive) {
    // A volume that cannot be read leaves the folder list where it was.
    form->Dir1->SetPath(drive);
  }
  if (form->Text3) form->Text3->setText(form->Dir1->Path());
}

void Dir1_Change() { RefreshDatabaseList(); }

void Text3_Change() {
  mainwindow::Audit_Main* form = mainwindow::MainForm();
  if (!form || !form->Text3 || !form->Drive1 || !form->Dir1) return;
  const QString text = form->Text3->text().trimmed();
  if (text.isEmpty() || !files::FolderExists(text)) return;
  form->Drive1->SetDrive(text);
  form->Dir1->SetPath(text);
}

void RefreshDatabaseList() {
  mainwindow::Audit_Main* form = mainwindow::MainForm();
  if (!form || !form->List3 || !form->Dir1) return;
  form->List3->clear();
  const QString folder = form->Dir1->Path();
  if (!folder.isEmpty()) {
    for (const QString& name : files::ListFolder(folder, QStringLiteral("znt_*.mdb"))) {
      form->List3->addItem(name.toUpper());
    }
  }
  if (form->Text3) form->Text3->setText(folder);
}

QString PageFolder() {
  mainwindow::Audit_Main* form = mainwindow::MainForm();
  if (!form || !form->Dir1) return {};
  QString folder = form->Dir1->Path();
  if (folder.isEmpty()) return {};
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

int DefaultNewBuildingNumber(const QString& folder) {
  constexpr int kPrefixLength = 15;  // "ZNT_NEWBUILDING"
  double highest = 0;
  for (const QString& name : files::ListFolder(folder, QStringLiteral("ZNT_NEWBUILDING*.MDB"))) {
    const qsizetype end = name.indexOf(QLatin1String(".MDB"));  // upper case only
    if (end < kPrefixLength) continue;
    const double number = runtime::LeadingNumber(name.mid(kPrefixLength, end - kPrefixLength));
    // A number too large for the proposal is passed over.
    if (number > highest && number < 1e9) highest = number;
  }
  return static_cast<int>(highest) + 1;
}

QString CleanDatabaseName(const QString& answer) {
  QString name;
  for (const QChar c : answer.trimmed()) {
    switch (c.unicode()) {
      case '.':
      case ' ':
      case '_':
      case ',':
      case '/':
      case '\\':
        continue;
      default:
        name += c;
    }
  }
  return name;
}

bool CopyTemplateDatabase(const QString& templatePath, const QString& target, QString* error) {
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    const QString leftover = target + QLatin1String(suffix);
    if (files::FileExists(leftover)) files::DeleteFile(leftover);
  }
  return files::CopyFile(templatePath, target, false, error);
}

bool IsBuildingDatabaseFile(const QString& path) { return schema::IsBuildingDatabaseFile(path); }

}  // namespace database
