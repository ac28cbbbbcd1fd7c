#include "import/import_page.h"

#include "mainwindow/file_system_lists.h"
#include "mainwindow/setup_page.h"

namespace importer {

using mainwindow::Named;
using mainwindow::Place;

ImportPage::ImportPage(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("Frame_Import"));
  mainwindow::PlaceSetupSubPage(this);
  Drive2 = Named(new mainwindow::DriveListBox(this), QStringLiteral("Drive2"));
  Place(Drive2, 120, 600, 3000, 315);
  Dir2 = Named(new mainwindow::DirListBox(this), QStringLiteral("Dir2"));
  Place(Dir2, 120, 1020, 3000, 2595);
  File2 = Named(new mainwindow::FileListBox(this), QStringLiteral("File2"));
  File2->SetPattern(QStringLiteral("RQV_*.mdb"));
  Place(File2, 3300, 1020, 3300, 2595);
  Command10 =
      mainwindow::NewButton(this, QStringLiteral("Command10"), QStringLiteral("Import"), true, 6720, 1020, 1260, 375);
}

}  // namespace importer
