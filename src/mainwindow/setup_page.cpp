/*
 * Builds the Setup page and passes its actions on. The constructor creates the boxes whose texts
 * are the live settings: LoadBuildingSettings fills them from the building's row, and the Update
 * button sends them back through SaveBuildingSettings, which then loads them again. Index
 * positions in the control arrays carry the meaning, so the load, the save and the labels here
 * must agree on them. An event filter on the address box watches for one key combination and
 * otherwise leaves the keys alone.
 */
#include "mainwindow/setup_page.h"

#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "database/database_page.h"
#include "import/import_page.h"
#include "mainwindow/building_settings.h"
#include "scoring/comment_move.h"

namespace mainwindow {

// Boxes are created in full here because the load and save code uses them without checking for
// null.
SetupPage::SetupPage(QWidget* parent)
    : kit::PageFrame(parent, QStringLiteral("Setup_Frame"), QStringLiteral("Audit System Setup")) {
  QWidget* page = this;

  kit::NewLabel(page, QStringLiteral("Label_BuildingName"), QStringLiteral("Building Name"), 240, 990, 1800, 255);
  Text10.Add(QStringLiteral("Text10"), 0, kit::NewTextBox(page, QStringLiteral("Text10"), 2160, 960, 3600, 315, 30));
  kit::NewLabel(page, QStringLiteral("Label_CustomerName"), QStringLiteral("Customer Name"), 240, 1380, 1800, 255);
  Text10.Add(QStringLiteral("Text10"), 1, kit::NewTextBox(page, QStringLiteral("Text10"), 2160, 1350, 3600, 315, 30));
  kit::NewLabel(page, QStringLiteral("Label_SortFields"), QStringLiteral("Sort Field Definitions"), 240, 1800, 3000, 255);
  // Box i holds "Sort Field i+1 Desc". The rows start at 2070, 2460, 2850 and 3240, so the last
  // one ends at 3555, just above the button at 3600.
  for (int i = 0; i < 4; ++i) {
    const int top = 2070 + i * 390;
    kit::NewLabel(page, QStringLiteral("Label_SortField%1").arg(i + 1), QStringLiteral("(%1)").arg(i + 1), 240, top + 30,
             420, 255);
    Text2.Add(QStringLiteral("Text2"), i, kit::NewTextBox(page, QStringLiteral("Text2"), 720, top, 5040, 315, 50));
    // The visible label is only a number such as "(1)", which says nothing to a screen reader.
    Text2[i]->setAccessibleName(QStringLiteral("Sort Field %1").arg(i + 1));
  }

  // The building's address, shown only by its switch.
  Text4 = kit::Named(new QPlainTextEdit(page), QStringLiteral("Text4"));
  Text4->setAccessibleName(QStringLiteral("Address"));
  Text4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  kit::Place(Text4, 6000, 960, 2535, 1020);
  // Hiding does not take the address out of the save: ShownBuildingSettings reads this box whether
  // it is seen or not, so Update writes its text back. The same holds for the version header
  // below.
  Text4->hide();
  Text4->installEventFilter(this);
  // The custom database version header, shown only by its switch.
  Frame10 = kit::Named(new QGroupBox(page), QStringLiteral("Frame10"));
  kit::Place(Frame10, 6000, 2040, 2535, 1470);
  kit::NewLabel(Frame10, QStringLiteral("Label_UsageCompany"), QStringLiteral("Custom database version header"), 120, 180,
           2295, 255);
  Text13.Add(QStringLiteral("Text13"), 0, kit::NewTextBox(Frame10, QStringLiteral("Text13"), 120, 450, 2295, 315, 25));
  kit::NewLabel(Frame10, QStringLiteral("Label_UsageVersion"), QStringLiteral("Version"), 120, 810, 2295, 255);
  Text13.Add(QStringLiteral("Text13"), 1, kit::NewTextBox(Frame10, QStringLiteral("Text13"), 120, 1050, 2295, 315, 25));
  Frame10->hide();

  Command2 = kit::NewButton(page, QStringLiteral("Command2"), QStringLiteral("Update"), true, 7080, 3600, 1455, 375);

  // Sub-pages, all in one place below the sub-tab strips' top.
  SetupFrameQC = kit::Named(new QFrame(page), QStringLiteral("SetupFrameQC"));
  kit::PlaceSetupSubPage(SetupFrameQC);
  // Entries 1 to 4 follow the order in which LoadBuildingSettings fills Text9: low, acceptable,
  // high, ceiling. Reordering them would put a caption beside another score's box.
  const QString captions[] = {QStringLiteral("Defaults for a standard score audit (1 - 10)"),
                              QStringLiteral("Low Score"),
                              QStringLiteral("Acceptable Score"),
                              QStringLiteral("High Score"),
                              QStringLiteral("Ceiling"),
                              QStringLiteral("Low Room Score"),
                              QStringLiteral("Use overall room score percentage here (example: 88.00)")};
  const QString descriptions[] = {QStringLiteral("Lowest possible score"),
                                  QStringLiteral("Lowest score considered acceptable"),
                                  QStringLiteral("Highest possible score"), QStringLiteral("Score used as 100% in reports"),
                                  QStringLiteral("Lowest passing room score (%)")};
  Label13.Add(QStringLiteral("Label13"), 0, kit::NewLabel(SetupFrameQC, {}, captions[0], 120, 600, 6000, 255));
  // Label13 runs one ahead of Text9 because its index 0 is the heading: the ceiling is Text9[3]
  // with caption Label13[4], at top 900 + 3 * 360 = 1980.
  for (int i = 0; i < 4; ++i) {
    const int top = 900 + i * 360;
    Label13.Add(QStringLiteral("Label13"), i + 1, kit::NewLabel(SetupFrameQC, {}, captions[i + 1], 120, top + 30, 1800, 255));
    // Scores such as a ceiling of 100 take more than one character.
    Text9.Add(QStringLiteral("Text9"), i, kit::NewTextBox(SetupFrameQC, {}, 1980, top, 600, 315, 5));
    Label14.Add(QStringLiteral("Label14"), i, kit::NewLabel(SetupFrameQC, {}, descriptions[i], 2700, top + 30, 4500, 255));
  }
  Label13.Add(QStringLiteral("Label13"), 6, kit::NewLabel(SetupFrameQC, {}, captions[6], 120, 2460, 6000, 255));
  Label13.Add(QStringLiteral("Label13"), 5, kit::NewLabel(SetupFrameQC, {}, captions[5], 120, 2790, 1800, 255));
  // When this score loads as empty or 0, LoadBuildingSettings fills in acceptable / high * 100 if
  // high is above 0: 8 and 10 give 80.00.
  Text9.Add(QStringLiteral("Text9"), 4, kit::NewTextBox(SetupFrameQC, {}, 1980, 2760, 900, 315, 6));
  Label14.Add(QStringLiteral("Label14"), 4, kit::NewLabel(SetupFrameQC, {}, descriptions[4], 3000, 2790, 4500, 255));

  Database = new database::DatabasePage(page);
  Import = new importer::ImportPage(page);

  connect(Command2, &kit::PushButton::Click, this, [this] { Command2_Click(); });
}

// The save reloads the boxes before it returns, so the page already shows the reloaded settings
// when a message about refused values appears.
void SetupPage::Command2_Click() { ReportUnstoredSettings(SaveBuildingSettings()); }

void SetupPage::Clear() {
  // LoadBuildingSettings does not empty the name boxes before reading, so a name it failed to read
  // would otherwise still show the previous building's text.
  for (int i = 0; i < 4; ++i) Text2[i]->clear();
  for (int i = 0; i < 4; ++i) Text9[i]->clear();
  Text10[0]->clear();
  Text10[1]->clear();
}

std::vector<QWidget*> SetupPage::SubPages() const { return {SetupFrameQC, Database, Import}; }

void SetupPage::Text4_KeyDown(int keyCode, int shift) {
  constexpr int kF1 = 112;
  constexpr int kShiftAlone = 1;
  // The whole shift state is compared, not one bit: Shift with Ctrl gives 1 | 2 = 3 and starts
  // nothing.
  if (keyCode == kF1 && shift == kShiftAlone) scoring::RunOneTimeCommentMove();
}

bool SetupPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Text4 && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    const int shift = ((modifiers & Qt::ShiftModifier) ? 1 : 0) | ((modifiers & Qt::ControlModifier) ? 2 : 0) |
                      ((modifiers & Qt::AltModifier) ? 4 : 0);
    // Qt::Key_F1 is not 112, so the key is translated to the code that Text4_KeyDown compares
    // with.
    if (key->key() == Qt::Key_F1) Text4_KeyDown(112, shift);
  }
  // The base class decides whether the event stops here, even after the comment move has run.
  return kit::PageFrame::eventFilter(watched, event);
}

}  // namespace mainwindow
