// The main window's start-up and shutdown, with the settings that it keeps in
// its menus and on the Palm Pilot page between runs.
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QSignalBlocker>

#include <cmath>

#include "audits/audits_page.h"
#include "database/building_db.h"
#include "database/database_page.h"
#include "graphs/graphs_page.h"
#include "handheld/palm_page.h"
#include "import/import_page.h"
#include "kit/back_colour.h"
#include "mainwindow/audit_main.h"
#include "mainwindow/setup_page.h"
#include "mainwindow/version_form.h"
#include "platform/files/files.h"
#include "platform/runtime/units.h"
#include "platform/sync/sync.h"
#include "platform/ui/ui.h"
#include "program/file_system_lists.h"
#include "program/settings_files.h"

namespace mainwindow {

// ---------------------------------------------------------------------------
// Settings kept in the menus and on the Palm page

void Audit_Main::RestoreMenuSettings() {
  program::PalmAuditStyle = 1;
  program::PalmQuestionFontSize = 1;
  program::PalmAutoKeyboard = 1;

  DFLT_DATE->setChecked(true);
  DFLT_DATE->setChecked(program::ReadDefaultToDateMark(program::ProgramFolder));
  PALMSETADPROMPT->setChecked(true);
  PALMSETADPROMPT->setChecked(program::ReadAutoAdvanceMark(program::ProgramFolder));

  const program::ReportMenuMarks marks = program::ReadReportMenuMarks(program::ProgramFolder);
  KX_SET_1->setChecked(marks.retainSearchFormula);
  KX_SET_2->setChecked(marks.zoom75);
  KX_SET_3->setChecked(marks.zoom100);
  KX_SET_4->setChecked(marks.zoom125);
  KeepReportOptionsCurrent();

  const program::PalmOptions palm = program::ReadPalmOptions(program::ProgramFolder);
  program::PalmAuditStyle = palm.auditStyle;
  program::PalmQuestionFontSize = palm.questionFontSize;
  program::PalmAutoKeyboard = palm.autoKeyboard;
  program::PalmSaveButtonLocation = palm.saveButtonLocation;
  const std::pair<kit::ControlArray<QAction>*, std::int16_t> pairs[] = {
      {&PALMPROGTYPE, program::PalmAuditStyle}, {&QSTFONTSIZE, program::PalmQuestionFontSize}, {&QSAutoKey, program::PalmAutoKeyboard}};
  for (const auto& [items, value] : pairs) {
    (*items)[0]->setChecked(value == 0);
    (*items)[1]->setChecked(value != 0);
  }
  QSButtonLocation[0]->setChecked(program::PalmSaveButtonLocation == 0);
  QSButtonLocation[1]->setChecked(program::PalmSaveButtonLocation == 1);

  program::GraphStyleIndex = program::ReadGraphStyle(program::ProgramFolder);
}

void Audit_Main::RestoreLastPalmUser() {
  QListWidget* List1 = Palm->List1;
  if (List1->count() == 0) return;
  const QString name = program::ReadLastPalmUser(program::ProgramFolder);
  if (name.isEmpty()) {
    List1->setCurrentRow(0);
    return;
  }
  for (int i = 0; i < List1->count(); ++i) {
    if (List1->item(i)->text() == name) {
      List1->setCurrentRow(i);
      return;
    }
  }
  List1->setCurrentRow(-1);
}

void Audit_Main::RestoreSendMode() {
  QComboBox* Combo4 = Palm->Combo4;
  Palm->Combo3->hide();
  Palm->Label19->hide();
  Combo4->clear();
  Combo4->addItems({QStringLiteral("Multiple Buildings"), QStringLiteral("Current Building"),
                    QStringLiteral("Range of Rooms")});
  const int mode = program::ReadSendMode(program::ProgramFolder);
  Combo4->setCurrentIndex(mode >= 0 && mode < Combo4->count() ? mode : -1);
}

void Audit_Main::WriteReportMenuFile() {
  program::WriteReportMenuMarks(program::ProgramFolder,
                       {KX_SET_1->isChecked(), KX_SET_2->isChecked(), KX_SET_3->isChecked(), KX_SET_4->isChecked()});
}

void Audit_Main::WriteMenuFiles() {
  program::PalmAuditStyle = PALMPROGTYPE[0]->isChecked() ? 0 : 1;
  program::PalmQuestionFontSize = QSTFONTSIZE[0]->isChecked() ? 0 : 1;
  program::PalmAutoKeyboard = QSAutoKey[0]->isChecked() ? 0 : 1;
  program::WritePalmOptions(program::ProgramFolder, {program::PalmAuditStyle, program::PalmQuestionFontSize, program::PalmAutoKeyboard, program::PalmSaveButtonLocation});
  program::WriteDefaultToDateMark(program::ProgramFolder, DFLT_DATE->isChecked());
  program::WriteAutoAdvanceMark(program::ProgramFolder, PALMSETADPROMPT->isChecked());
  program::WriteGraphStyle(program::ProgramFolder, program::GraphStyleIndex);
}

void Audit_Main::WriteLastPalmUserFile() {
  const QListWidget* List1 = Palm->List1;
  if (List1->count() == 0) return;
  const QListWidgetItem* selected = List1->currentRow() >= 0 ? List1->item(List1->currentRow()) : nullptr;
  program::WriteLastPalmUser(program::ProgramFolder, selected ? selected->text() : QString());
}

void Audit_Main::WritePalmPageFiles() {
  program::WriteLastScheme(program::ProgramFolder, program::SelectedSchemeNumber);
  program::WriteSendMode(program::ProgramFolder, Palm->Combo4->currentIndex());
}

// ---------------------------------------------------------------------------
// Start-up and shutdown

void Audit_Main::CannotLoad(const QString& text) {
  ui::SetMousePointer(ui::Pointer::Default);
  ui::MsgBox(text, ui::Buttons::OK, ui::Icon::Stop, QStringLiteral("CANNOT LOAD"));
  ui::EndProgram(0);
}

void Audit_Main::Form_Load() {
  // A second copy for this user ends at once.
  if (files::AnotherCopyRunning()) ui::EndProgram(0);

  ui::SetMousePointer(ui::Pointer::Hourglass);
  QString commandLine = CommandLine;
  if (program::EvaluateFirstSwitches(commandLine, ExecutableFolder)) ApplyAppaLayout();

  if (!files::FileExists(program::ProgramFolder + QStringLiteral("znaudit"))) {
    CannotLoad(QStringLiteral("The path ") + program::ProgramFolder +
               QStringLiteral(" does not exist or you do not have access to the folder."));
  }

  // ZNT.INI: the data folder and the current database. When it cannot be read
  // and the folder it named is no use, it is written afresh naming the
  // program folder.
  const program::DataLocation location = program::ReadZntIni(program::ProgramFolder);
  program::DataFolder = location.dataFolder;
  program::CurrentDatabaseFile = location.currentDatabaseFile;
  if (!location.complete) {
    bool usable = !program::DataFolder.trimmed().isEmpty();
    if (usable) {
      bool ok = false;
      usable = !files::ListMatching(program::DataFolder + QStringLiteral("*.*"), files::EntryKind::Files, &ok).isEmpty() && ok;
    }
    if (!usable) program::WriteZntIni(program::ProgramFolder, program::ProgramFolder, QString());
  }
  while (program::DataFolder.endsWith(QLatin1String("//"))) program::DataFolder.chop(1);

  program::ReportCustomFooter.clear();
  program::ReportCustomFooter = program::ReadReportCustomFooter(program::ProgramFolder);
  program::IgnoreRoomsWithNoScore = program::ToFlag(program::ReadHideZeroScore(program::DataFolder));

  ApplySwitchEffects(program::EvaluateRemainingSwitches(commandLine));
  program::RequiredDatabaseVersion = QStringLiteral("1.6.2");

  // The version window stands as a splash until the first activation.
  splash_ = new VersionForm(this);
  splash_->show();
  splash_->repaint();
  ui::DoEvents();

  ApplyAdministratorLayout();
  program::RoomSearchAuditMinimum = 0;
  program::PalmCreatorId = QStringLiteral("TVL2");

  // Configuration check.
  try {
    if (!files::FileExists(program::ProgramFolder + QStringLiteral("ZNT.INI"))) {
      if (files::FileExists(program::ProgramFolder + QStringLiteral("ZNTORIG.MDB"))) {
        program::DataFolder = program::ProgramFolder;
      } else {
        CannotLoad(QStringLiteral("The file ") + program::ProgramFolder +
                   QStringLiteral("ZNT.INI cannot be located or does not contain a readable copy of ZNTORIG.MDB."));
      }
    }
  } catch (const ui::ProgramEnded&) {
    throw;
  } catch (const std::exception&) {
    CannotLoad(QStringLiteral("Cannot locate ") + program::ProgramFolder + QStringLiteral("ZNT.INI or the file is invalid."));
  }

  QComboBox* Combo5 = Graphs->Combo5;
  Combo5->clear();
  Combo5->addItems({QStringLiteral("Select data using a range"), QStringLiteral("Formulate")});
  Combo5->setCurrentIndex(0);

  for (kit::TabStrip* strip : {TabStrip1, TabStrip2, TabStrip3, TabStrip4}) strip->SelectTab(1);

  RestoreMenuSettings();
  ComputeStartPosition();

  // The data folder must hold the template; else the program folder's is used.
  // A data folder that cannot even be looked into (a file standing in its
  // place, a folder that may not be searched) is left for the program folder
  // at once, whether that holds the template or not.
  program::DataFolder = program::DataFolder.trimmed();
  if (program::DataFolder.isEmpty()) program::DataFolder = program::ProgramFolder;
  if (!program::DataFolder.endsWith(QLatin1Char('/'))) program::DataFolder += QLatin1Char('/');
  bool tested = true;
  const bool templateInDataFolder = files::FileExists(program::DataFolder + QStringLiteral("ZNTORIG.MDB"), &tested);
  if (!tested) {
    program::DataFolder = program::ProgramFolder;
  } else if (!templateInDataFolder) {
    if (files::FileExists(program::ProgramFolder + QStringLiteral("ZNTORIG.MDB"))) {
      program::DataFolder = program::ProgramFolder;
    } else {
      CannotLoad(QStringLiteral("The path ") + program::DataFolder + QStringLiteral(" specified in ") + program::ProgramFolder +
                 QStringLiteral("ZNT.INI is invalid."));
    }
  }

  Graphs->GraphLookupField = QStringLiteral("Date");
  Graphs->GraphLookupTable = QStringLiteral("Audit Main");

  database::DatabasePage* databasePage = Setup->Database;
  databasePage->Drive1->SetDrive(program::DataFolder);
  databasePage->Dir1->SetPath(program::DataFolder);
  // Import sources are looked for from the program folder's "import" folder,
  // where the sources to import are put, or else from the user's home folder.
  QString importFolder = files::ResolvePath(program::ProgramFolder + QStringLiteral("import/"));
  if (!files::FolderExists(importFolder)) importFolder = QDir::homePath();
  Setup->Import->Drive2->SetDrive(importFolder);
  Setup->Import->Dir2->SetPath(importFolder);

  databasePage->List3->clear();
  for (const QString& name : files::ListFolder(databasePage->Dir1->Path(), QStringLiteral("znt_*.mdb"))) {
    databasePage->List3->addItem(name.toUpper());
  }

  database::OpenBuildingDatabase();

  // Leftovers of the handheld program's installer.
  const QString palmFolder = program::ProgramFolder + QStringLiteral("Palm Pilot/");
  files::DeleteFile(palmFolder + QStringLiteral("pinstall.exe"));
  files::DeleteFile(palmFolder + QStringLiteral("os5kxaudit1.pia"));
  files::DeleteMatching(palmFolder + QStringLiteral("uncompressed"), QStringLiteral("*.*"));
  files::RemoveFolder(palmFolder + QStringLiteral("uncompressed"));

  QComboBox* Combo1 = Graphs->Combo1;
  QComboBox* Combo2 = Graphs->Combo2;
  Graphs->ListTrendFields();
  Combo1->setCurrentIndex(0);
  {
    // Filling the list selects no style: the stored style is set below.
    const QSignalBlocker quiet(Combo2);
    Combo2->clear();
    Combo2->addItems({QStringLiteral("Bar"), QStringLiteral("Line"), QStringLiteral("Area"), QStringLiteral("Plot"),
                      QStringLiteral("Pie Chart"), QStringLiteral("Side Line")});
  }
  if (program::GraphStyleIndex >= 0 && program::GraphStyleIndex < Combo2->count()) Combo2->setCurrentIndex(program::GraphStyleIndex);

  program::SelectedSchemeNumber.clear();
  program::SelectedSchemeNumber = program::ReadLastScheme(program::ProgramFolder);

  ListHandheldUsers();
  RestoreLastPalmUser();
  if (Palm->List1->currentRow() >= 0) Palm->List1_Click();

  RestoreSendMode();
  databasePage->Text3->setText(databasePage->Dir1->Path());
  Palm->LoadSchemeCombo();

  program::CurrentMainPage = 1;
  BringToFront(Audits);
  BringToFront(TabStrip1);

  WaitForStartSecond();
  loaded_ = true;
}

void Audit_Main::ListHandheldUsers() {
  // At most 101 users; a 102nd, like a control that cannot list them, means
  // the handheld configuration is broken.
  constexpr int kMostUsers = 101;
  QListWidget* List1 = Palm->List1;
  List1->clear();
  try {
    SFrmAX521->SetProgramFolder(program::ProgramFolder);
    std::int32_t number = 0;
    std::int32_t reserved = 0;
    QString name;
    QString text;
    std::int32_t delivered = SFrmAX521->EnumFirstUser(number, name, text, reserved);
    while (delivered != 0) {
      if (List1->count() >= kMostUsers) {
        CannotLoad(QStringLiteral("Invalid Palm configuration.  "));
      }
      List1->addItem(name);
      reserved = 0;
      delivered = SFrmAX521->EnumNextUser(number, name, text, reserved);
    }
  } catch (const ui::ProgramEnded&) {
    throw;
  } catch (const std::exception&) {
    CannotLoad(QStringLiteral("Invalid Palm configuration.  "));
  }
}

void Audit_Main::WaitForStartSecond() {
  // About one second, ending on a whole second; a wait that runs past
  // midnight ends there, since the clock starts again from 0.
  ui::SetMousePointer(ui::Pointer::Hourglass);
  const double start = ui::Timer();
  const double until = std::floor(start + 0.5) + 1;
  // The window events run as they come; in between the wait takes no
  // processor time.
  for (;;) {
    const double now = ui::Timer();
    if (now > until || now < start) break;
    ui::WaitForEvents(static_cast<int>(std::ceil((until - now) * 1000)) + 1);
  }
}

void Audit_Main::Form_Activate() {
  // The splash is only hidden: the window system may still be handing it the
  // activation it is losing.
  if (splash_) {
    splash_->hide();
    splash_ = nullptr;
  }
  const QWidget* searchArea = Audits->Frame1;
  program::CommonBackColor = runtime::BgrFromColor(searchArea->palette().color(searchArea->backgroundRole()));
  ui::DoEvents();
  kit::ApplyFormBackColor(this);
  ui::SetMousePointer(ui::Pointer::Default);
  repaint();
  FocusRoomBox();
}

void Audit_Main::Form_Unload(int& /*cancel*/) {
  WriteReportMenuFile();
  ApplyPendingEdits();
  // The temporary databases go with their lock files and journals; one that
  // is not there is passed over.
  for (const char* temp : {"Temp_Report_Database_001.mdb", "TEMP_EXTENDEDFORMULA.MDB"}) {
    try {
      dao::DeleteDatabaseFile(program::ProgramFolder + QLatin1String(temp));
    } catch (const dao::Error&) {
    }
  }
  Graphs->Check1->setChecked(false);
  Graphs->Check1->setEnabled(false);
  WriteMenuFiles();
  WriteLastPalmUserFile();
  ui::DoEvents();
  WritePalmPageFiles();
  database::CloseBuildingDatabase();
  ui::EndProgram(0);
}

void Audit_Main::EXT_Click() {
  int cancel = 0;
  Form_Unload(cancel);
}

void Audit_Main::closeEvent(QCloseEvent* event) {
  event->ignore();
  EXT_Click();
}

bool Audit_Main::event(QEvent* event) {
  // The window is activated only once its start-up has run.
  if (event->type() == QEvent::WindowActivate && loaded_) Form_Activate();
  return QMainWindow::event(event);
}

}  // namespace mainwindow
