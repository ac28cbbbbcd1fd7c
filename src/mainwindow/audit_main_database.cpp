// The main window's handlers for building databases: "Change current
// database", the recent items and the backup of the Database menu, the
// Setup page's Database sub-page (Open, Browse, New, Delete), the switch to
// another database and the clearing of the pages.
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "database/backup.h"
#include "database/building_db.h"
#include "database/database_page.h"
#include "database/load_database.h"
#include "database/recent_files.h"
#include "handheld/palm_page.h"
#include "reports/report_selection.h"
#include "mainwindow/audit_main.h"
#include "platform/dao/dao.h"
#include "platform/files/files.h"
#include "platform/ui/ui.h"

namespace mainwindow {

namespace {

// Runs one step of a handler whose failures are passed over; the end of the
// program is no failure and goes through.
template <class F>
void Step(F&& step) {
  try {
    step();
  } catch (const ui::ProgramEnded&) {
    throw;
  } catch (const std::exception&) {
  }
}

// A score changed on the Audit Detail page is recalculated before the audit
// list is emptied or the database it belongs to is closed.
void ApplyPendingEdits(Audit_Main& form) {
  if (form.ScoresEdited == FlagOff) return;
  form.ApplyPendingScoreEdits();
  form.ScoresEdited = FlagOff;
}

QString SelectedEntry(const QListWidget& list) {
  const QList<QListWidgetItem*> selection = list.selectedItems();
  return selection.isEmpty() ? QString() : selection.first()->text();
}

// An engine's text without its closing full stop, for use inside a sentence.
QString Reason(const QString& text) {
  QString reason = text.trimmed();
  while (reason.endsWith(QLatin1Char('.'))) reason.chop(1);
  return reason;
}

}  // namespace

void Audit_Main::ConnectDatabaseCommands() {
  OnMenuClick(CHANGECURRENTDB, [this] { CHANGECURRENTDB_Click(); });
  for (int i = 1; i <= 10; ++i) OnMenuClick(OPT_SWITCHTO[i], [this, i] { OPT_SWITCHTO_Click(i); });
  OnMenuClick(ZIPDATABASE, [this] { ZIPDATABASE_Click(); });
  OnMenuClick(DELETEDATABASE, [this] { DELETEDATABASE_Click(); });
  connect(Command3, &PushButton::Click, this, [this] { Command3_Click(); });
  connect(List3, &QListWidget::itemDoubleClicked, this, [this] { List3_DblClick(); });
  connect(XPButton2, &PushButton::Click, this, [this] { XPButton2_Click(); });
  connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
}

// ---------------------------------------------------------------------------
// The Database menu

void Audit_Main::CHANGECURRENTDB_Click() {
  FormMessage.clear();
  database::ShowLoadDatabase();
  raise();
  activateWindow();
  repaint();
  if (FormMessage.isEmpty()) return;
  const QString chosen = FormMessage;
  FormMessage.clear();
  ApplyPendingEdits(*this);
  CurrentDatabaseFile = chosen;
  ClearEntireScreen();
  OpenNewDatabaseFile();
}

void Audit_Main::OPT_SWITCHTO_Click(int index) {
  if (!OPT_SWITCHTO.Has(index)) return;
  const QString name = OPT_SWITCHTO[index]->text();
  // Only a plain database name of the data folder is followed.
  if (!database::IsRecentFileName(name)) return;
  ApplyPendingEdits(*this);
  CurrentDatabaseFile = name;
  OpenNewDatabaseFile();
}

void Audit_Main::ZIPDATABASE_Click() {
  ApplyPendingEdits(*this);
  database::BackupCurrentDatabase();
}

// ---------------------------------------------------------------------------
// The Database sub-page

void Audit_Main::Command3_Click() {
  const QString entry = SelectedEntry(*List3);
  if (entry.isEmpty()) {
    ui::MsgBox(QStringLiteral("Please select a database."), ui::Buttons::OK, ui::Icon::Warning,
               QStringLiteral("CANNOT OPEN"));
    List3->setFocus();
    return;
  }
  ApplyPendingEdits(*this);
  DataFolder = database::PageFolder();
  CurrentDatabaseFile = entry;
  OpenNewDatabaseFile();
}

void Audit_Main::List3_DblClick() { Command3_Click(); }

void Audit_Main::XPButton2_Click() {
  QString path;
  Step([&] {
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
  if (!database::IsBuildingDatabaseFile(path)) {
    ui::MsgBox(path + QStringLiteral(" is not a DA Vedir database."), ui::Buttons::OK, ui::Icon::Warning,
               QStringLiteral("CANNOT OPEN"));
    return;
  }
  ApplyPendingEdits(*this);
  DataFolder = path.left(slash + 1);
  CurrentDatabaseFile = path.mid(slash + 1);
  Step([&] { Text3->setText(DataFolder); });
  OpenNewDatabaseFile();
  ui::DoEvents();
}

void Audit_Main::Command4_Click() {
  const QString folder = database::PageFolder();
  int number = 1;
  Step([&] { number = database::DefaultNewBuildingNumber(folder); });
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
  const QString name = database::CleanDatabaseName(answer);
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
  if (!database::CopyTemplateDatabase(templatePath, folder + fileName.toUpper())) {
    ui::MsgBox(QStringLiteral("Cannot create database.  Please be sure you are not trying to create a database with "
                              "the same name or number as the one you currently have open."),
               ui::Buttons::OK, ui::Icon::Warning, QStringLiteral("CANNOT CREATE DATABASE"));
    return;
  }

  Step([] { database::RefreshDatabaseList(); });
  ApplyPendingEdits(*this);
  DataFolder = folder;
  ui::DoEvents();
  CurrentDatabaseFile = fileName.toUpper();
  Step([] { database::OpenBuildingDatabase(); });
  Step([] { handheld::ShowPalmActivity(); });
  Step([] { handheld::LoadSchemeCombo(); });
  Step([] { database::RefreshDatabaseList(); });
  ui::MsgBox(QStringLiteral("The database ") + DataFolder + fileName +
                 QStringLiteral(" has been created and you are now logged into it."),
             ui::Buttons::OK, ui::Icon::Information, QStringLiteral("NEW DATABASE CREATED"));
  List3->setFocus();
}

void Audit_Main::DELETEDATABASE_Click() {
  const QString entry = SelectedEntry(*List3);
  if (entry.isEmpty()) {
    ui::MsgBox(QStringLiteral("Please select a database."), ui::Buttons::OK, ui::Icon::Warning,
               QStringLiteral("CANNOT DELETE DATABASE"));
    List3->setFocus();
    return;
  }
  // The file the questions name is the file that is deleted, whatever
  // happens to the list meanwhile.
  const QString path = database::PageFolder() + entry;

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

  ApplyPendingEdits(*this);
  database::CloseBuildingDatabase();
  // Deleted only once nobody holds it: the file is taken exclusively and
  // goes with its lock file and any rollback journal.
  try {
    dao::DeleteDatabaseFile(path);
  } catch (const dao::Error& e) {
    const QString text = e.number() == dao::ErrFileInUse
                             ? QStringLiteral("The database ") + path +
                                   QStringLiteral(" is in use by another user and was not deleted.")
                             : QStringLiteral("The database ") + path + QStringLiteral(" could not be deleted: ") +
                                   Reason(e.text()) + QStringLiteral(".");
    ui::MsgBox(text, ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("CANNOT DELETE DATABASE"));
    database::OpenBuildingDatabase();
    return;
  }
  ui::DoEvents();
  ClearEntireScreen();
  Step([] { database::RefreshDatabaseList(); });
  ui::DoEvents();

  if (List3->count() > 0) {
    CurrentDatabaseFile = List3->item(0)->text();
    List3->setCurrentRow(0);
  }
  FormMessage = QStringLiteral("JUSTDELETED");
  database::OpenBuildingDatabase();
  FormMessage.clear();
  Step([] { handheld::ShowPalmActivity(); });
  Step([] { handheld::LoadSchemeCombo(); });
}

// ---------------------------------------------------------------------------
// Switching and clearing

void Audit_Main::OpenNewDatabaseFile() {
  Step([] { database::CloseBuildingDatabase(); });
  Step([this] { ClearEntireScreen(); });
  Step([this] {
    TabStrip3->SelectTab(1);
    TabStrip4->SelectTab(1);
  });
  Step([this] { repaint(); });
  // The extended-selection window unloads itself on this word instead of
  // hiding.
  FormMessage = QStringLiteral("UNLOADING");
  FormMessage.clear();
  Step([] { database::OpenBuildingDatabase(); });
  Step([] { reports::ClearExtendedSelection(); });
  Step([] { reports::ClearReportRanges(); });
  Step([] { handheld::ShowPalmActivity(); });
  Step([] { handheld::LoadSchemeCombo(); });
}

void Audit_Main::ClearEntireScreen() {
  // Graphs page.
  if (Combo1->count() > 0) Combo1->setCurrentIndex(0);
  Combo2->setCurrentIndex(GraphStyleIndex >= 0 && GraphStyleIndex < Combo2->count() ? GraphStyleIndex : -1);
  // Audits page.
  Text1->clear();
  Label1->clear();
  Text5->clear();
  Label7->clear();
  Text6->clear();
  Label21->clear();
  // Audit Detail page.
  Label22->clear();
  Text7->clear();
  Text8->clear();
  ListView1->clear();
  ListView3->clear();
  Label5[4]->clear();
  ListView4->clear();
  ListView5->clear();
  ListView3->header()->setSortIndicator(0, Qt::AscendingOrder);
  ListView4->header()->setSortIndicator(3, Qt::AscendingOrder);
  Option1[0]->click();
  Option3[0]->click();
  // Setup page: the lowest passing room score Text9(4) keeps its value.
  for (int i = 0; i < 4; ++i) Text2[i]->clear();
  for (int i = 0; i < 4; ++i) Text9[i]->clear();
  Text10[0]->clear();
  Text10[1]->clear();
}

}  // namespace mainwindow
