#include "database/database_page.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "database/building_db.h"
#include "database/schema.h"
#include "kit/accessible_lists.h"
#include "kit/captions.h"
#include "kit/editor_parts.h"
#include "kit/page_layout.h"
#include "kit/pass_over.h"
#include "platform/dao/dao.h"
#include "platform/files/files.h"
#include "platform/runtime/numbers.h"
#include "platform/ui/ui.h"
#include "program/file_system_lists.h"
#include "program/frame.h"
#include "program/main_state.h"

namespace database {

using program::CurrentDatabaseFile;
using program::DataFolder;
using program::FormMessage;
using kit::Named;
using kit::NewButton;
using kit::NewLabel;
using kit::NewTextBox;
using kit::Place;
using kit::PushButton;

namespace {

bool IsInside(const QString& path, const QString& root) {
  if (root == QLatin1String("/")) return path.startsWith(QLatin1Char('/'));
  return path == root || path.startsWith(root + QLatin1Char('/'));
}

// The volume of the drive list that holds `path`: the longest root it lies in.
QString VolumeOf(const program::DriveListBox& drives, const QString& path) {
  QString best;
  for (int i = 0; i < drives.count(); ++i) {
    const QString root = drives.itemText(i);
    if (IsInside(path, root) && root.size() > best.size()) best = root;
  }
  return best;
}

// A paragraph typed and a score changed on the Audit Detail page are saved
// and recalculated before the database they belong to is closed.
void ApplyPendingEdits() {
  if (program::Frame* frame = program::CurrentFrame()) frame->ApplyPendingEdits();
}

QString SelectedEntry(const QListWidget& list) {
  const QList<QListWidgetItem*> selection = list.selectedItems();
  return selection.isEmpty() ? QString() : selection.first()->text();
}

}  // namespace

DatabasePage::DatabasePage(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("Frame3"));
  kit::PlaceSetupSubPage(this);
  Text3 = NewTextBox(this, QStringLiteral("Text3"), 120, 600, 7860, 315);
  Text3->setAccessibleName(QStringLiteral("Database path"));
  Drive1 = Named(new program::DriveListBox(this), QStringLiteral("Drive1"));
  kit::NameWithoutCaption(Drive1, QStringLiteral("Drive"));
  Place(Drive1, 120, 1020, 3000, 315);
  Dir1 = Named(new program::DirListBox(this), QStringLiteral("Dir1"));
  Dir1->setAccessibleName(QStringLiteral("Folders"));
  Place(Dir1, 120, 1440, 3000, 2175);
  NewLabel(this, QStringLiteral("Label_CurrentDatabase"), QStringLiteral("Current Database:"), 3300, 1050, 3300, 255);
  List3 = Named(new QListWidget(this), QStringLiteral("List3"));
  List3->setSortingEnabled(true);
  // The row the focus marks as it enters the list (the one a screen reader
  // hears) is the chosen one, which "Open" opens.
  kit::ChooseRowOnFocus(List3);
  Place(List3, 3300, 1290, 3300, 2325);
  Command3 = NewButton(this, QStringLiteral("Command3"), QStringLiteral("Open"), true, 6720, 1290, 1260, 375);
  XPButton2 = NewButton(this, QStringLiteral("XPButton2"), QStringLiteral("Browse"), true, 6720, 1770, 1260, 375);
  Command4 = Named(new QPushButton(QStringLiteral("New"), this), QStringLiteral("Command4"));
  Place(Command4, 6720, 2250, 1260, 375);

  connect(Drive1, &program::DriveListBox::Change, this, [this] { Drive1_Change(); });
  connect(Dir1, &program::DirListBox::Change, this, [this] { Dir1_Change(); });
  connect(Text3, &QLineEdit::textChanged, this, [this] { Text3_Change(); });
  connect(Command3, &PushButton::Click, this, [this] { Command3_Click(); });
  connect(List3, &QListWidget::itemDoubleClicked, this, [this] { List3_DblClick(); });
  connect(XPButton2, &PushButton::Click, this, [this] { XPButton2_Click(); });
  connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
}

// ---------------------------------------------------------------------------
// The folder and its databases

void DatabasePage::Drive1_Change() {
  const QString drive = Drive1->Drive();
  if (drive.isEmpty()) return;
  // The folder list keeps its folder when that lies on the chosen volume.
  const QString current = Dir1->Path();
  if (current.isEmpty() || VolumeOf(*Drive1, current) != drive) {
    // A volume that cannot be read leaves the folder list where it was.
    Dir1->SetPath(drive);
  }
  Text3->setText(Dir1->Path());
}

void DatabasePage::Dir1_Change() { RefreshDatabaseList(); }

void DatabasePage::Text3_Change() {
  const QString text = Text3->text().trimmed();
  if (text.isEmpty() || !files::FolderExists(text)) return;
  Drive1->SetDrive(text);
  Dir1->SetPath(text);
}

void DatabasePage::RefreshDatabaseList() {
  List3->clear();
  const QString folder = Dir1->Path();
  if (!folder.isEmpty()) {
    for (const QString& name : files::ListFolder(folder, QStringLiteral("znt_*.mdb"))) {
      List3->addItem(name.toUpper());
    }
  }
  Text3->setText(folder);
}

QString DatabasePage::PageFolder() const {
  QString folder = Dir1->Path();
  if (folder.isEmpty()) return {};
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

// ---------------------------------------------------------------------------
// Open, Browse, New and Delete

void DatabasePage::Command3_Click() {
  const QString entry = SelectedEntry(*List3);
  if (entry.isEmpty()) {
    ui::MsgBox(QStringLiteral("Please select a database."), ui::Buttons::OK, ui::Icon::Warning,
               QStringLiteral("CANNOT OPEN"));
    List3->setFocus();
    return;
  }
  ApplyPendingEdits();
  DataFolder = PageFolder();
  CurrentDatabaseFile = entry;
  SwitchBuildingDatabase();
}

void DatabasePage::List3_DblClick() { Command3_Click(); }

void DatabasePage::ChooseOpeningFile(const QString& file) {
  for (int i = 0; i < List3->count(); ++i) {
    if (List3->item(i)->text().compare(file, Qt::CaseInsensitive) == 0) {
      List3->setCurrentRow(i);
      break;
    }
  }
}

void DatabasePage::XPButton2_Click() {
  QString path;
  kit::PassOverFailure([&] {
    path = ui::OpenFileDialog(QStringLiteral("Select a path with at least one DA Vedir database"), DataFolder,
                              QStringLiteral("DA Vedir database path (znt_*.mdb)|znt_*.mdb|All Files (*.*)|*.*"),
                              QString())
               .trimmed();
  });
  if (path.isEmpty()) return;
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) return;
  // Any file can be picked; the open routine would upgrade (change) whatever
  // it is given, so a file that is not a building database is refused here.
  if (!IsBuildingDatabaseFile(path)) {
    ui::MsgBox(path + QStringLiteral(" is not a DA Vedir database."), ui::Buttons::OK, ui::Icon::Warning,
               QStringLiteral("CANNOT OPEN"));
    return;
  }
  ApplyPendingEdits();
  DataFolder = path.left(slash + 1);
  CurrentDatabaseFile = path.mid(slash + 1);
  kit::PassOverFailure([&] { Text3->setText(DataFolder); });
  SwitchBuildingDatabase();
  ui::DoEvents();
}

void DatabasePage::Command4_Click() {
  const QString folder = PageFolder();
  int number = 1;
  kit::PassOverFailure([&] { number = DefaultNewBuildingNumber(folder); });
  const QString answer =
      ui::InputBox(QStringLiteral("Enter a name or number for the new building."),
                   QStringLiteral("PLEASE ENTER A DATABASE IDENTIFIER"),
                   QStringLiteral("NewBuilding") + QString::number(number));
  if (answer.isEmpty()) return;

  const QString templatePath = folder + QStringLiteral("ZNTORIG.MDB");
  if (!files::FileExists(templatePath)) {
    ui::MsgBox(QStringLiteral("Cannot locate ") + folder + QStringLiteral("ZNTORIG.MDB") + QStringLiteral("."),
               ui::Buttons::OK, ui::Icon::Warning, QStringLiteral("CANNOT LOCATE TEMPLATE DATABASE"));
    return;
  }
  const QString name = CleanDatabaseName(answer);
  if (name.isEmpty()) {
    ui::MsgBox(QStringLiteral("Invalid name.  Do not use [\\. _,/]"), ui::Buttons::OK, ui::Icon::Warning,
               QStringLiteral("INVALID NAME"));
    return;
  }
  const QString fileName = QStringLiteral("ZNT_") + name + QStringLiteral(".mdb");
  if (files::FileExists(folder + fileName)) {
    ui::MsgBox(QStringLiteral("The database ") + folder + fileName +
                   QStringLiteral(" already exists.  Please delete it from Windows Explorer before re-creating it."),
               ui::Buttons::OK, ui::Icon::Warning, QStringLiteral("DATABASE ALREADY EXISTS"));
    return;
  }
  if (!CopyTemplateDatabase(templatePath, folder + fileName.toUpper())) {
    ui::MsgBox(QStringLiteral("Cannot create database.  Please be sure you are not trying to create a database with "
                              "the same name or number as the one you currently have open."),
               ui::Buttons::OK, ui::Icon::Warning, QStringLiteral("CANNOT CREATE DATABASE"));
    return;
  }

  kit::PassOverFailure([this] { RefreshDatabaseList(); });
  ApplyPendingEdits();
  DataFolder = folder;
  ui::DoEvents();
  CurrentDatabaseFile = fileName.toUpper();
  // Nothing of the building that was open stays on the pages: an audit
  // still shown would take score corrections into the new file.
  kit::PassOverFailure([] { SwitchBuildingDatabase(); });
  kit::PassOverFailure([this] { RefreshDatabaseList(); });
  // The file stands under its upper-cased name, and this file system tells
  // the two spellings apart: the message names the file that was made.
  ui::MsgBox(QStringLiteral("The database ") + DataFolder + CurrentDatabaseFile +
                 QStringLiteral(" has been created and you are now logged into it."),
             ui::Buttons::OK, ui::Icon::Information, QStringLiteral("NEW DATABASE CREATED"));
  List3->setFocus();
}

void DatabasePage::DeleteCurrentDatabase() {
  const QString entry = SelectedEntry(*List3);
  if (entry.isEmpty()) {
    ui::MsgBox(QStringLiteral("Please select a database."), ui::Buttons::OK, ui::Icon::Warning,
               QStringLiteral("CANNOT DELETE DATABASE"));
    List3->setFocus();
    return;
  }
  // The file the questions name is the file that is deleted, whatever
  // happens to the list meanwhile.
  const QString path = PageFolder() + entry;

  if (ui::MsgBox(QStringLiteral("Delete database ") + path + QStringLiteral("?"), ui::Buttons::YesNo,
                 ui::Icon::Critical, QStringLiteral("DELETE DATABASE?"), ui::Answer::No) != ui::Answer::Yes) {
    return;
  }
  if (ui::MsgBox(QStringLiteral("This will permanently delete this database, are you sure?"), ui::Buttons::YesNo,
                 ui::Icon::Critical, QStringLiteral("PERMANENTLY DELETE DATABASE?"),
                 ui::Answer::No) != ui::Answer::Yes) {
    return;
  }
  if (ui::MsgBox(QStringLiteral("Last chance, do you want to keep this database?"), ui::Buttons::YesNo,
                 ui::Icon::Question, QStringLiteral("LAST CHANCE"), ui::Answer::Yes) == ui::Answer::Yes) {
    return;
  }

  ApplyPendingEdits();
  CloseBuildingDatabase();
  // Deleted only once nobody holds it: the file is taken exclusively and
  // goes with its lock file and any rollback journal.
  try {
    dao::DeleteDatabaseFile(path);
  } catch (const dao::Error& e) {
    const QString text = e.number() == dao::ErrFileInUse
                             ? QStringLiteral("The database ") + path +
                                   QStringLiteral(" is in use by another user and was not deleted.")
                             : QStringLiteral("The database ") + path + QStringLiteral(" could not be deleted: ") +
                                   kit::EngineText(e) + QStringLiteral(".");
    ui::MsgBox(text, ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("CANNOT DELETE DATABASE"));
    ReopenAfterOperation();
    return;
  }
  ui::DoEvents();
  kit::PassOverFailure([this] { RefreshDatabaseList(); });
  ui::DoEvents();

  if (List3->count() > 0) {
    CurrentDatabaseFile = List3->item(0)->text();
    List3->setCurrentRow(0);
  }
  // The switch clears the pages and opens the first database left (the
  // chooser takes the only one left on this word).
  FormMessage = QStringLiteral("JUSTDELETED");
  SwitchBuildingDatabase();
  FormMessage.clear();
}

// ---------------------------------------------------------------------------
// Helpers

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
