// A building whose "Audit Main" index "Room" is damaged: a walk over it
// fails, says that the building cannot be read, and the read hold over the
// walk fails to commit. The engine is left as the walk found it, so the Setup
// page's Update that follows is stored.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>

#include <sqlite3.h>

#include <functional>

#include "audits/audits_page.h"
#include "database/building_db.h"
#include "fixtures/started_program.h"
#include "graphs/graphs_page.h"
#include "mainwindow/audit_main.h"
#include "mainwindow/setup_page.h"
#include "platform/dao/dao.h"
#include "support/damaged_file.h"

namespace {

// "Sort Field 1 Desc" as the file holds it, read by a connection of its own:
// only what was committed.
QString CommittedSortFieldName(const QString& path) {
  return testsupport::CommittedText(path, "SELECT [Sort Field 1 Desc] FROM [Building Info]");
}

struct WalkCase {
  const char* name;
  // The walk over the damaged index, as the user starts it.
  std::function<void(mainwindow::Audit_Main&, testsupport::ScriptedInteraction&)> walk;
};

std::ostream& operator<<(std::ostream& os, const WalkCase& c) { return os << c.name; }

class DamagedIndexTest : public fixtures::StartedProgramTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(DamagedIndexTest, TheSetupUpdateAfterAFailedWalkIsStored) {
  testsupport::ZeroIndexRootPage(SamplePath(), "Audit Main.Room");
  ASSERT_FALSE(Start().has_value());
  Ui().ClearCalls();
  mainwindow::Audit_Main& form = Form();

  GetParam().walk(form, Ui());
  EXPECT_EQ(dao::TransactionDepth(), 0);
  Ui().ExpectQueueUsedUp();
  // The walk's failure is told as the building's, never as a building
  // without audits.
  ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
  EXPECT_TRUE(Ui().MessageBoxes()[0].text.startsWith(QStringLiteral("The database ")) &&
              Ui().MessageBoxes()[0].text.contains(QStringLiteral(" cannot be read: ")))
      << Ui().MessageBoxes()[0].text.toStdString();
  Ui().ClearCalls();

  form.TabStrip1->SelectTab(5);
  form.Setup->Text2[0]->setText(QStringLiteral("Level"));
  form.Setup->Command2_Click();
  EXPECT_EQ(Ui().MessageBoxes().size(), 0u);
  EXPECT_EQ(form.Setup->Text2[0]->text(), QStringLiteral("Level"));
  EXPECT_EQ(CommittedSortFieldName(SamplePath()), QStringLiteral("Level"));
}

INSTANTIATE_TEST_SUITE_P(
    Walks, DamagedIndexTest,
    ::testing::Values(WalkCase{"RoomSearch",
                               [](mainwindow::Audit_Main& form, testsupport::ScriptedInteraction& ui) {
                                 // The list says it could not be read.
                                 ui.ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT LIST AUDITS"));
                                 form.Audits->Text1->setText(QStringLiteral("101"));
                                 int enter = 13;
                                 form.Audits->Text1_KeyPress(enter);
                               }},
                      WalkCase{"GraphByRoomType",
                               [](mainwindow::Audit_Main& form, testsupport::ScriptedInteraction& ui) {
                                 form.TabStrip1->SelectTab(4);
                                 // The count says it could not be read.
                                 ui.ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT GENERATE GRAPH"));
                                 form.Graphs->Combo1->setCurrentIndex(1);
                                 form.Graphs->Command9_Click();
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
