// The znaudit executable: the main window runs the whole start-up while it
// loads, then the window system's event loop runs until the shutdown ends the
// program.
#include <QApplication>
#include <QFileInfo>

#include "kit/program_windows.h"
#include "mainwindow/audit_main.h"
#include "platform/ui/application.h"
#include "program/switches.h"

int main(int argc, char** argv) {
  ui::Application app(argc, argv);
  kit::PrepareProgramWindows();
  mainwindow::Audit_Main window;
  window.CommandLine = program::CommandLineText(app.arguments());
  window.ExecutableFolder = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath();
  // The start-up runs inside the boundary that the events run in.
  app.RunStart([&window] {
    window.Form_Load();
    window.show();
    window.activateWindow();
  });
  return app.exec();
}
