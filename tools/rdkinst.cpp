// rdkinst: the stand-in for the handheld program installer that the program
// starts from "<program folder>Palm Pilot/Install/":
//
//   rdkinst [INI] [-instprc] [-noprcwait]
//
// INI (default "install.ini", relative to the working folder) names the
// package. The window lets the user choose a registered handheld user and
// queues the package for installation on that user's handheld at its next
// synchronisation. The options are accepted and have no effect here. Exit
// status 0 when the package was queued, 1 when the window was cancelled.
#include <QApplication>
#include <QStringList>

#include "lib/installer_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QString ini = QStringLiteral("install.ini");
  for (const QString& argument : app.arguments().mid(1)) {
    if (!argument.startsWith(QLatin1Char('-'))) ini = argument;
  }
  installer::InstallerWindow window(ini);
  window.exec();
  return window.Installed() ? 0 : 1;
}
