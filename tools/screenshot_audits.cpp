// screenshot_audits PROGRAM_FOLDER OUT.png
//
// Writes the README's picture of the Audits page: starts the program on
// PROGRAM_FOLDER (a prepared demo folder, which the program may write to, as
// it writes its settings files), lists the audits of the sample building's
// first floor (sort field 1, value "1") and saves the main window as a PNG
// picture. It needs a display; scripts/screenshot.sh runs it under a virtual
// one (Xvfb), so the picture does not depend on the desktop it is made on.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QTimer>

#include <cstdio>

#include "audits/audits_page.h"
#include "kit/program_windows.h"
#include "mainwindow/audit_main.h"
#include "platform/files/files.h"

namespace {

// Lets the window system show, activate and paint the window.
void Settle(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Drawn as the program draws its windows.
  kit::PrepareProgramWindows();
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: screenshot_audits PROGRAM_FOLDER OUT.png\n");
    return 2;
  }
  const QString programFolder = QFileInfo(args[1]).absoluteFilePath();
  const QString out = QFileInfo(args[2]).absoluteFilePath();
  if (!QFileInfo::exists(programFolder + QStringLiteral("/znaudit"))) {
    std::fprintf(stderr, "screenshot_audits: %s holds no znaudit program\n", qPrintable(programFolder));
    return 1;
  }

  // A copy of the program that the user runs on another display must not
  // stop this one: the picture is taken whatever else runs.
  files::FixedInstanceGuard noOtherCopy(false);
  files::ScopedInstanceGuard useNoOtherCopy(noOtherCopy);

  mainwindow::Audit_Main window;
  window.CommandLine = QString();
  window.ExecutableFolder = programFolder;
  window.Form_Load();
  window.show();
  window.activateWindow();
  Settle(500);

  // The audits of the first floor, as the user lists them: the "Floor"
  // option, the value typed into its box and Enter.
  audits::AuditsPage* page = window.Audits;
  page->Option1[0]->setChecked(true);
  page->Option1_Click(0);
  page->Text6->setText(QStringLiteral("1"));
  int enter = 13;
  page->Text6_KeyPress(enter);
  Settle(500);

  const QPixmap picture = window.grab();
  if (picture.isNull() || !picture.save(out, "PNG")) {
    std::fprintf(stderr, "screenshot_audits: cannot write %s\n", qPrintable(out));
    return 1;
  }
  std::printf("%s\n", qPrintable(out));
  return 0;
}
