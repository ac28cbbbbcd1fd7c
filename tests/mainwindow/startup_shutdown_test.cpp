// The shutdown after a start-up, and the main window as it is drawn.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTreeWidget>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPixmap>
#include <QRadioButton>

#include "audits/audit_detail_page.h"
#include "audits/audits_page.h"
#include "database/building_db.h"
#include "database/database_page.h"
#include "fixtures/started_program.h"
#include "graphs/graphs_page.h"
#include "handheld/palm_page.h"
#include "import/import_page.h"
#include "mainwindow/setup_page.h"
#include "platform/runtime/units.h"
#include "platform/sync/sync.h"
#include "program/main_state.h"

namespace {

using fixtures::ReadLines;
using fixtures::WriteLines;

// These tests start the program and then either end it or draw it. The shutdown tests check the
// settings files, the temporary databases and the building database left behind; the picture tests
// grab the window as an image and look at its pixels. Shutdown() follows a successful Start() and
// gives a value once the program has ended, while closing the window directly lets
// ui::ProgramEnded reach the test. Before a grab the window has to be shown and its pending events
// processed, so that layout is done.
class ShutdownTest : public fixtures::StartedProgramTest {};

TEST_F(ShutdownTest, WritesTheSettingsDeletesTheTemporaryDatabasesAndCloses) {
  ASSERT_TRUE(handsync::AddUser(ProgramFolder(), "HANDHELD1"));
  ASSERT_TRUE(handsync::AddUser(ProgramFolder(), "HANDHELD2"));
  ASSERT_FALSE(Start().has_value());
  // Written after the start, so that only the shutdown can account for their absence later.
  for (const char* temp : {"Temp_Report_Database_001.mdb", "TEMP_EXTENDEDFORMULA.MDB"}) {
    WriteLines(ProgramFolder() + temp, {"x"});
  }
  // Choices made while the program ran.
  Form().KX_SET_1->setChecked(true);
  Form().KX_SET_3->setChecked(false);
  Form().KX_SET_4->setChecked(true);
  Form().PALMPROGTYPE[0]->setChecked(true);
  Form().PALMPROGTYPE[1]->setChecked(false);
  Form().DFLT_DATE->setChecked(false);
  // Rows count from 0, so this is HANDHELD2, the name expected in lastpalmuser.cfg.
  Form().Palm->List1->setCurrentRow(1);
  Form().Palm->Combo4->setCurrentIndex(2);
  program::SelectedSchemeNumber = QStringLiteral("QUICK");
  program::GraphStyleIndex = 3;
  Form().Graphs->Check1->setChecked(true);

  ASSERT_TRUE(Shutdown().has_value());
  EXPECT_FALSE(database::BuildingDatabaseIsOpen());
  EXPECT_FALSE(QFile::exists(ProgramFolder() + "Temp_Report_Database_001.mdb"));
  EXPECT_FALSE(QFile::exists(ProgramFolder() + "TEMP_EXTENDEDFORMULA.MDB"));
  EXPECT_FALSE(Form().Graphs->Check1->isChecked());
  EXPECT_FALSE(Form().Graphs->Check1->isEnabled());
  const QString pf = ProgramFolder();
  // Here -1 stands for a checked box and 0 for an unchecked one. Each number takes a sign place in
  // front, blank unless negative, and one blank behind; the comparison includes those blanks.
  EXPECT_EQ(ReadLines(pf + "KXSETUP.CFG"), QStringList({"-1 ", " 0 ", " 0 ", "-1 "}));
  EXPECT_EQ(ReadLines(pf + "PALM1.CFG"), QStringList({" 0 ", " 1 ", " 1 ", " 0 "}));
  EXPECT_EQ(ReadLines(pf + "KXRPTDTE.CFG"), QStringList({"-1 "}));
  EXPECT_EQ(ReadLines(pf + "ADPRMPT1.CFG"), QStringList({" 0 "}));
  EXPECT_EQ(ReadLines(pf + "GRAPHS.CFG"), QStringList({" 3 "}));
  EXPECT_EQ(ReadLines(pf + "lastpalmuser.cfg"), QStringList({"HANDHELD2"}));
  EXPECT_EQ(ReadLines(pf + "lastscheme.cfg"), QStringList({"QUICK"}));
  // The index set above, in the form the next start reads back.
  EXPECT_EQ(ReadLines(pf + "palmloaddefault.ini"), QStringList({" 2 "}));
  // The database can be taken exclusively again.
  EXPECT_NO_THROW(dao::OpenDatabase(SamplePath(), true)->Close());
}

TEST_F(ShutdownTest, TheTemporaryDatabasesGoWithTheirLockFilesAndJournals) {
  ASSERT_FALSE(Start().has_value());
  for (const char* temp : {"Temp_Report_Database_001.mdb", "TEMP_EXTENDEDFORMULA.MDB"}) {
    const QString path = ProgramFolder() + temp;
    // A real database this time, because opening one is what creates the lock file checked below.
    fixtures::CopyReportTemplate(path);
    dao::OpenDatabase(path)->Close();  // leaves its lock file
    WriteLines(path + "-journal", {"left by a stopped writer"});
    // Without this check, a lock file that was never made would pass as one that was deleted.
    ASSERT_TRUE(QFile::exists(path + ".lck"));
  }
  ASSERT_TRUE(Shutdown().has_value());
  for (const char* temp : {"Temp_Report_Database_001.mdb", "TEMP_EXTENDEDFORMULA.MDB"}) {
    // The empty suffix is the database itself, so six files are checked in all.
    for (const char* suffix : {"", ".lck", "-journal"}) {
      EXPECT_FALSE(QFile::exists(ProgramFolder() + temp + suffix)) << temp << suffix;
    }
  }
}

TEST_F(ShutdownTest, WithoutHandheldUsersTheLastUserFileIsLeftAlone) {
  // With no users the list has no chosen row. The shutdown then skips this file and does not empty
  // it, so the old name survives.
  WriteLines(ProgramFolder() + "lastpalmuser.cfg", {"OLD USER"});
  ASSERT_FALSE(Start().has_value());
  ASSERT_TRUE(Shutdown().has_value());
  EXPECT_EQ(ReadLines(ProgramFolder() + "lastpalmuser.cfg"), QStringList({"OLD USER"}));
}

TEST_F(ShutdownTest, TheWindowsCloseButtonRunsTheShutdown) {
  ASSERT_FALSE(Start().has_value());
  try {
    // No Shutdown() helper stands in between, so the exception is caught here. FAIL is reached
    // only if close() returns normally.
    Form().close();
    FAIL() << "closing the window did not end the program";
  } catch (const ui::ProgramEnded&) {
  }
  EXPECT_FALSE(database::BuildingDatabaseIsOpen());
  EXPECT_TRUE(QFile::exists(ProgramFolder() + "KXSETUP.CFG"));
}

// ---- The window as drawn.

class MainWindowPictureTest : public fixtures::StartedProgramTest {};

TEST_F(MainWindowPictureTest, OpensLaidOutOnTheAuditsPage) {
  ASSERT_FALSE(Start().has_value());
  Form().show();
  QApplication::processEvents();
  const QImage shot = Form().grab().toImage();
  ASSERT_FALSE(shot.isNull());
  // The Audits page fills the window below its tab strip, with its list.
  EXPECT_TRUE(Form().Audits->isVisible());
  EXPECT_TRUE(Form().Audits->ListView1->isVisible());
  // isVisible() also needs every parent to be shown, so these checks are meaningful only after
  // show().
  for (QWidget* page : Form().PageFrames()) {
    if (page != Form().Audits) {
      EXPECT_FALSE(page->isVisible()) << page->objectName().toStdString();
    }
  }
  EXPECT_GE(Form().FormHeight(), mainwindow::Audit_Main::MinimumHeight);
}

TEST_F(MainWindowPictureTest, TheAuditDetailOptionButtonsStandOnThePagesColour) {
  ASSERT_FALSE(Start().has_value());
  Form().show();
  QApplication::processEvents();
  // The first activation fills every control with the program's back colour.
  Form().Form_Activate();
  // The page has to be in front before the grab, or the image would show another page at these
  // points.
  Form().TabStrip1->SelectTab(2);
  QApplication::processEvents();
  const QImage shot = Form().grab().toImage();
  // The program keeps colours with blue in the high byte; QColor expects red first.
  const QColor page = runtime::ColorFromBgr(program::CommonBackColor);
  for (QRadioButton* option : Form().AuditDetail->Option3.Items()) {
    SCOPED_TRACE(option->text().toStdString());
    ASSERT_TRUE(option->isVisible());
    // The page beside the button, and the button's own rectangle behind its
    // caption's end (past the text, before its right edge).
    const QPoint left = option->mapTo(&Form(), QPoint(-2, option->height() / 2));
    // The points are mapped to the form because the image covers the whole window. For a button
    // 100 wide and 20 high they are (-2, 10), (97, 10) and (98, 1) in its own coordinates.
    const QPoint behind = option->mapTo(&Form(), QPoint(option->width() - 3, option->height() / 2));
    const QPoint corner = option->mapTo(&Form(), QPoint(option->width() - 2, 1));
    const std::string colour = page.name().toStdString();
    EXPECT_EQ(shot.pixelColor(left).name().toStdString(), colour);
    EXPECT_EQ(shot.pixelColor(behind).name().toStdString(), colour);
    EXPECT_EQ(shot.pixelColor(corner).name().toStdString(), colour);
  }
}

// Counts the pixels inside a button's area that differ from the colour of
// its page around it.
int DrawnPixels(QWidget& window, QWidget& button) {
  const QImage shot = window.grab().toImage();
  const QRect area(button.mapTo(&window, QPoint(0, 0)), button.size());
  // The sample is taken two pixels left of the button if that column exists: a left edge at 2
  // reads column 0. With the edge at 0 or 1 it is taken to the right instead, since a negative
  // column lies outside the image.
  const QColor background = shot.pixelColor(area.left() - 1 > 0 ? area.left() - 2 : area.right() + 2, area.center().y());
  int drawn = 0;
  // A margin of two pixels is left out on each side, so a border alone does not count as drawing.
  // QRect's bottom() is top + height - 1, so height - 4 rows are visited.
  for (int y = area.top() + 2; y < area.bottom() - 1; ++y) {
    for (int x = area.left() + 2; x < area.right() - 1; ++x) {
      if (shot.pixelColor(x, y) != background) ++drawn;
    }
  }
  return drawn;
}

TEST_F(MainWindowPictureTest, EveryPushButtonIsDrawn) {
  ASSERT_FALSE(Start("[KORVELIN]").has_value());  // administrator mode shows the comment buttons
  Form().show();
  auto& f = Form();
  // Each button is paired with its page, which has to be brought forward before the button can be
  // seen.
  const std::vector<std::pair<QWidget*, kit::PushButton*>> buttons = {
      {f.AuditDetail, f.AuditDetail->Command14}, {f.AuditDetail, f.AuditDetail->Command19}, {f.AuditDetail, f.AuditDetail->Command20},
      {f.Palm, f.Palm->Command8},         {f.Palm, f.Palm->Command7},         {f.Graphs, f.Graphs->Command15},
      {f.Graphs, f.Graphs->XPButton3},       {f.Graphs, f.Graphs->Command9},        {f.Graphs, f.Graphs->XPButton1[0]},
      {f.Graphs, f.Graphs->XPButton1[1]},    {f.Graphs, f.Graphs->XPButton1[2]},    {f.Setup, f.Setup->Command2},
      {f.Setup, f.Setup->Database->Command3},        {f.Setup, f.Setup->Database->XPButton2},       {f.Setup, f.Setup->Import->Command10},
  };
  ASSERT_EQ(buttons.size(), 15u);
  for (const auto& [page, button] : buttons) {
    f.BringToFront(page);
    // Bring the button and everything around it into view.
    for (QWidget* w = button; w && w != page; w = w->parentWidget()) {
      // Parents are shown and raised as well as the button, since a hidden or covered frame would
      // hide it. The walk stops at the page, which BringToFront has already dealt with.
      w->show();
      w->raise();
    }
    QApplication::processEvents();
    // The same inner area that DrawnPixels visits. A button of 80 by 25 has 76 * 21 = 1596 pixels
    // there, and more than 159 of them must differ from the page.
    const int area = (button->width() - 4) * (button->height() - 4);
    EXPECT_GT(DrawnPixels(f, *button), area / 10) << button->objectName().toStdString();
  }
}

}  // namespace
