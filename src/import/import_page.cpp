#include "import/import_page.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>

#include "import/import_run.h"
#include "kit/accessible_lists.h"
#include "kit/captions.h"
#include "kit/page_layout.h"
#include "kit/see_through.h"
#include "program/file_system_lists.h"

namespace importer {

using kit::Named;
using kit::NewLabel;
using kit::Place;

ImportPage::ImportPage(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("Frame_Import"));
  kit::PlaceSetupSubPage(this);
  Label16.Add(QStringLiteral("Label16"), 0,
              NewLabel(this, QString(), QStringLiteral("Import an existing Tidalon Version 6.02 or higher database"),
                       3300, 570, 4740, 225));
  // The heading runs to the page's edge: a smaller font, so it is not cut.
  QFont heading = Label16[0]->font();
  heading.setPointSizeF(heading.pointSizeF() * 0.85);
  Label16[0]->setFont(heading);
  // The folder whose files the list shows, above the drive and the folder
  // list as on the Database page: the folder list itself shows only the
  // folders below it.
  FolderBox = Named(new QLineEdit(this), QStringLiteral("FolderBox"));
  FolderBox->setReadOnly(true);
  FolderBox->setAccessibleName(QStringLiteral("Import folder"));
  Place(FolderBox, 120, 600, 3000, 315);
  Drive2 = Named(new program::DriveListBox(this), QStringLiteral("Drive2"));
  kit::NameWithoutCaption(Drive2, QStringLiteral("Drive"));
  Place(Drive2, 120, 1020, 3000, 315);
  Dir2 = Named(new program::DirListBox(this), QStringLiteral("Dir2"));
  Dir2->setAccessibleName(QStringLiteral("Folders"));
  Place(Dir2, 120, 1440, 3000, 2175);
  Label15 = NewLabel(this, QStringLiteral("Label15"), QStringLiteral("Import Database:"), 3300, 795, 3300, 225);
  File2 = Named(new program::FileListBox(this), QStringLiteral("File2"));
  File2->SetPattern(QStringLiteral("RQV_*.mdb"));
  File2->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The file the focus marks as it enters the list is the one "Import" takes.
  kit::ChooseRowOnFocus(File2);
  Place(File2, 3300, 1020, 3300, 2595);
  Command10 =
      kit::NewButton(this, QStringLiteral("Command10"), QStringLiteral("Import"), true, 6720, 1020, 1260, 375);

  Label16.Add(QStringLiteral("Label16"), 1,
              NewLabel(this, QString(), QStringLiteral("Select a sort field to place the building number"), 6720,
                       1560, 1290, 735));
  Label16[1]->setWordWrap(true);
  const std::pair<int, const char*> options[] = {{0, "none"}, {1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}};
  int top = 2340;
  for (const auto& [index, caption] : options) {
    auto* option = new QRadioButton(QString::fromLatin1(caption), this);
    kit::LetFrameShowThrough(option);  // the frame shows through
    Option2.Add(QStringLiteral("Option2"), index, option);
    // The caption above the options says what they choose.
    option->setAccessibleDescription(kit::SpokenCaption(*Label16[1]));
    if (index == 1 || index == 2) {
      // Sort fields 1 and 2 carry the source's own codes: never offered.
      option->setEnabled(false);
      option->hide();
      continue;
    }
    Place(option, 6720, top, 1200, 285);
    top += 330;
  }
  Option2[4]->setChecked(true);

  // Above this frame, on the Setup page.
  QWidget* setup = parentWidget() ? parentWidget() : this;
  Label20 = NewLabel(setup, QStringLiteral("Label20"), QStringLiteral("Importing database(s), please wait..."), 240,
                     3660, 3000, 255);
  Label20->hide();
  ProgressBar1 = Named(new QProgressBar(setup), QStringLiteral("ProgressBar1"));
  ProgressBar1->setTextVisible(false);
  Place(ProgressBar1, 3360, 3660, 3600, 255);
  ProgressBar1->hide();

  connect(Command10, &kit::PushButton::Click, this, [this] { Command10_Click(); });
  connect(Drive2, &program::DriveListBox::Change, this, [this] { Drive2_Change(); });
  connect(Dir2, &program::DirListBox::Change, this, [this] { Dir2_Change(); });
}

void ImportPage::Command10_Click() { ImportBuildingDatabases(*this); }

void ImportPage::Drive2_Change() {
  const QString drive = Drive2->Drive();
  if (drive.isEmpty() || !program::CanListFolder(drive)) return;
  // The folder list keeps its folder when that lies on the chosen volume.
  const QString current = Dir2->Path();
  const bool inside = !current.isEmpty() && (drive == QLatin1String("/") || current == drive ||
                                             current.startsWith(drive + QLatin1Char('/')));
  if (!inside) Dir2->SetPath(drive);
}

void ImportPage::Dir2_Change() {
  const QString folder = Dir2->Path();
  if (folder.isEmpty() || !program::CanListFolder(folder)) return;
  File2->SetPath(folder);
  FolderBox->setText(File2->Path());
}

int ImportPage::BuildingNumberSortField() const {
  if (Option2[3]->isChecked()) return 3;
  if (Option2[4]->isChecked()) return 4;
  return 0;
}

}  // namespace importer
