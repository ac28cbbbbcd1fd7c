// Child process for the tests of work that must come out whole when the
// process is cut off. It does one piece of work through the program's code and
// stops at the named mark (files::PassMark): there it prints "marked <mark>"
// and waits until its standard input ends, so the test can kill it at exactly
// that point. Work that ends without passing the mark prints "not marked".
// A mark given as "pause:MARK" waits there for one line of input instead and
// then goes on, so that a test can let other work run at exactly that point.
//
//   mark_probe MARK upgrade DATABASE plain|forced [PROGRAM_FOLDER]
//       the structure upgrade of the database; with a program folder (which
//       holds "6c.upd"), the customer data update is requested and accepted
//   mark_probe MARK write FILE PROGRAM_FOLDER DATA_FOLDER
//       writes one of the program's text files (helpers/text_writers.h)
//   mark_probe MARK import DATA_FOLDER BUILDING SORT_FIELD SOURCE_FOLDER FILE...
//       imports cleaning-system files into the building (helpers/import_job.h)
//   mark_probe MARK backup DATA_FOLDER BUILDING [YYYY-MM-DDTHH:MM:SS]
//       the zip backup of the building, as before a recalculation, at the
//       given moment (else now); prints each message as "message TITLE: TEXT"
//       and then "written" or "not written"
//   mark_probe MARK sync PROGRAM_FOLDER USER
//       one synchronisation of USER's handheld, as the handheld's tool runs
//       it; prints "synchronised" or "not synchronised: <error>"
#include <QApplication>
#include <QDateTime>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <utility>

#include "database/backup.h"
#include "platform/ui/qt_interaction.h"
#include "database/upgrade.h"
#include "helpers/import_job.h"
#include "helpers/text_writers.h"
#include "platform/files/files.h"
#include "platform/sync/sync.h"
#include "program/main_state.h"

namespace {

QString StopAt;
bool PauseOnly = false;

void StopAtMark(const QString& mark) {
  if (mark != StopAt) return;
  std::cout << "marked " << mark.toStdString() << std::endl;
  if (PauseOnly) {
    char line[16];
    if (std::fgets(line, sizeof line, stdin)) return;
    std::_Exit(4);
  }
  while (std::fgetc(stdin) != EOF) {
  }
  // The test kills the process here; should the input end first, nothing
  // after the mark may run.
  std::_Exit(4);
}

// The program's interaction, but a message is printed (and answered with its
// default button) rather than shown, and the clock may stand at one moment.
class PrintingInteraction : public ui::QtInteraction {
 public:
  explicit PrintingInteraction(QDateTime now) : now_(std::move(now)) {}
  ui::Answer MsgBox(const QString& text, ui::Buttons, ui::Icon, const QString& title,
                    ui::Answer defaultButton) override {
    std::cout << "message " << title.toStdString() << ": " << text.toStdString() << std::endl;
    return defaultButton;
  }
  QDate Today() override { return now_.isValid() ? now_.date() : QtInteraction::Today(); }
  QDateTime Now() override { return now_.isValid() ? now_ : QtInteraction::Now(); }

 private:
  QDateTime now_;
};

int Usage() {
  std::cerr << "usage: mark_probe MARK upgrade DATABASE plain|forced [PROGRAM_FOLDER]\n"
               "       mark_probe MARK write FILE PROGRAM_FOLDER DATA_FOLDER\n"
               "       mark_probe MARK import DATA_FOLDER BUILDING SORT_FIELD SOURCE_FOLDER FILE...\n"
               "       mark_probe MARK backup DATA_FOLDER BUILDING [YYYY-MM-DDTHH:MM:SS]\n"
               "       mark_probe MARK sync PROGRAM_FOLDER USER\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 3) return Usage();
  StopAt = QString::fromLocal8Bit(argv[1]);
  if (StopAt.startsWith(QStringLiteral("pause:"))) {
    StopAt = StopAt.mid(6);
    PauseOnly = true;
  }
  files::SetMarkHandler(&StopAtMark);
  const char* job = argv[2];

  if (std::strcmp(job, "upgrade") == 0 && (argc == 5 || argc == 6)) {
    program::UpdateAdministrator = program::FlagOn;
    program::RequiredDatabaseVersion = QStringLiteral("1.6.2");
    if (argc == 6) {
      program::ProgramFolder = QString::fromLocal8Bit(argv[5]);
      database::DataUpdateRequested = program::FlagOn;
      database::DataUpdateAccepted = program::FlagOn;
    }
    database::UpgradeDatabase(QString::fromLocal8Bit(argv[3]), std::strcmp(argv[4], "forced") == 0);
  } else if (std::strcmp(job, "write") == 0 && argc == 6) {
    const text_writers::TextFile* file = text_writers::FindTextFile(QString::fromLocal8Bit(argv[3]));
    if (!file) return Usage();
    file->write(QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]));
  } else if (std::strcmp(job, "import") == 0) {
    QStringList arguments;
    for (int i = 3; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    if (!import_job::Run(arguments)) return Usage();
  } else if (std::strcmp(job, "backup") == 0 && (argc == 5 || argc == 6)) {
    program::DataFolder = QString::fromLocal8Bit(argv[3]);
    program::CurrentDatabaseFile = QString::fromLocal8Bit(argv[4]);
    const QDateTime now = argc == 6 ? QDateTime::fromString(QString::fromLatin1(argv[5]), Qt::ISODate) : QDateTime();
    ui::SetInteraction(std::make_unique<PrintingInteraction>(now));
    program::FormMessage = QStringLiteral("DONTASK");
    std::cout << (database::BackupCurrentDatabase() ? "written" : "not written") << std::endl;
  } else if (std::strcmp(job, "sync") == 0 && argc == 5) {
    QString error;
    if (handsync::Synchronise(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]), nullptr, &error)) {
      std::cout << "synchronised" << std::endl;
    } else {
      std::cout << "not synchronised: " << error.toStdString() << std::endl;
    }
  } else {
    return Usage();
  }
  std::cout << "not marked" << std::endl;
  return 0;
}
