// Another program locks the building just as the import opens it again: the
// import's own message comes first, then the lock is told with the offer to
// try again, and the program goes on whatever the answer.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "audits/audits_page.h"
#include "fixtures/at_mark.h"
#include "import/import_fixture.h"
#include "mainwindow/audit_main.h"
#include "platform/dao/dao_fixture.h"

namespace {

using importtest::ImportTest;
using testsupport::UiCallKind;

class ImportReopenTest : public ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    Write("RQV_12.mdb", tools::SampleImportSource(0, 12));
    Select({"RQV_12.mdb"});
    rooms_ = Count("Room Info");
    // The lock is met at once rather than after the wait of every open.
    timeout_ = dao::BusyTimeout();
    dao::SetBusyTimeout(0);
  }
  void TearDown() override {
    dao::SetBusyTimeout(timeout_);
    ImportTest::TearDown();
  }
  QStringList Titles() {
    QStringList titles;
    for (const auto& box : Ui().MessageBoxes()) titles << box.title;
    return titles;
  }
  // Imports while `other` takes an exclusive lock at the reopen (its answer in
  // `locked`), and answers No to the offer to try again.
  void ImportAndGiveUpTheReopen(dao_test::SqliteClient& other, QString& locked) {
    const fixtures::AtEachMark reopen(QStringLiteral("reopen after operation"),
                                      {[&] { locked = other.Send(QStringLiteral("BEGIN EXCLUSIVE")); }});
    Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("FYI"));
    Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("COMPLETE"));
    Ui().ExpectMsgBox(ui::Answer::No, QStringLiteral("DATABASE IN USE"));
    Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("DATABASE CLOSED"));
    Page().Command10_Click();
  }
  long long rooms_ = 0;
  int timeout_ = 0;
};

// Another program that holds the building locked: plain SQLite's EXCLUSIVE
// lock, or another DA Vedir that opened it exclusively (the lock file).
struct LockCase {
  const char* name;
  bool sqlite;
  const char* cause;
};

class ImportReopenLockTest : public ImportReopenTest, public ::testing::WithParamInterface<LockCase> {};

// Tried again while the lock is held, the lock is told again; once it is gone
// the building opens with the imported rooms, stored once.
TEST_P(ImportReopenLockTest, TheCompletionComesFirstAndARetryOpensTheBuildingOnceTheLockIsGone) {
  const LockCase& c = GetParam();
  dao_test::SqliteClient other(SamplePath());
  ASSERT_TRUE(other.started() && other.open());
  std::optional<dao_test::Holder> holder;
  QString locked;
  QString released;
  const std::function<void()> take = [&] {
    if (c.sqlite) {
      locked = other.Send(QStringLiteral("BEGIN EXCLUSIVE"));
    } else {
      holder.emplace(SamplePath(), QStringLiteral("exclusive"));
      locked = holder->open() ? QStringLiteral("ok") : holder->reply();
    }
  };
  const std::function<void()> release = [&] {
    if (c.sqlite) {
      released = other.Send(QStringLiteral("ROLLBACK"));
    } else {
      holder->Quit();
      released = QStringLiteral("ok");
    }
  };
  const fixtures::AtEachMark reopen(QStringLiteral("reopen after operation"), {take, [] {} /* still held */, release});
  Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("FYI"));
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("COMPLETE"));
  Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("DATABASE IN USE"));
  Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("DATABASE IN USE"));
  Page().Command10_Click();

  EXPECT_EQ(locked, "ok");
  EXPECT_EQ(released, "ok");
  EXPECT_EQ(reopen.Passes(), 3);
  EXPECT_FALSE(Ui().EndedWith().has_value());
  EXPECT_EQ(Titles(), QStringList({"FYI", "COMPLETE", "DATABASE IN USE", "DATABASE IN USE"}));
  const auto boxes = Ui().MessageBoxes();
  EXPECT_EQ(boxes[1].text, "Import from " + Sources() + "RQV_12.mdb complete.");
  EXPECT_EQ(boxes[2].text, "The database " + SamplePath() + " could not be opened again: " +
                               QString::fromUtf8(c.cause) + ".  Would you like to try again?");
  EXPECT_EQ(boxes[2].buttons, ui::Buttons::YesNo);
  ASSERT_TRUE(database::BuildingDatabaseIsOpen());
  EXPECT_EQ(database::OpenDatabasePath, SamplePath());
  EXPECT_EQ(Count("Room Info"), rooms_ + 12);
  // The pages follow the building as after every import.
  EXPECT_EQ(Form().Setup->Text10[0]->text(), "North Wing");
}

INSTANTIATE_TEST_SUITE_P(Cases, ImportReopenLockTest,
                         ::testing::Values(LockCase{"sqliteExclusive", true, "it is in use by another program"},
                                           LockCase{"openedExclusively", false,
                                                    "another program has it open exclusively"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Given up, the building stays closed with nothing of it shown, and the user
// is told so; the program goes on, and the building opens again later.
TEST_F(ImportReopenTest, GivenUpTheBuildingStaysClosedWithThePagesCleared) {
  dao_test::SqliteClient other(SamplePath());
  ASSERT_TRUE(other.started() && other.open());
  QString locked;
  ImportAndGiveUpTheReopen(other, locked);

  EXPECT_EQ(locked, "ok");
  EXPECT_FALSE(Ui().EndedWith().has_value());
  EXPECT_EQ(Titles(), QStringList({"FYI", "COMPLETE", "DATABASE IN USE", "DATABASE CLOSED"}));
  EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).text,
            "The database " + SamplePath() +
                " stays closed, and no building is shown.  Once the other program has finished with it, open it "
                "with Database > Change current database.");
  EXPECT_FALSE(database::BuildingDatabaseIsOpen());
  EXPECT_TRUE(Form().Setup->Text10[0]->text().isEmpty());
  EXPECT_EQ(Form().Audits->ListView1->topLevelItemCount(), 0);

  ASSERT_EQ(other.Send(QStringLiteral("ROLLBACK")), "ok");
  Form().OpenNewDatabaseFile();
  ASSERT_TRUE(database::BuildingDatabaseIsOpen());
  EXPECT_EQ(Count("Room Info"), rooms_ + 12);
}

// Given up with the Setup page in front, the focus is on the main tab strip,
// not left to the window, which gives it to the first box of the page in
// front (Building Name) once the messages have gone: typed there, a room
// number would be stored as the building's name when it opens again.
TEST_F(ImportReopenTest, GivenUpTheFocusIsOnTheTabStripNotInABuildingSetting) {
  Form().show();
  QApplication::setActiveWindow(&Form());
  Form().TabStrip1->SelectTab(5);
  ASSERT_EQ(Form().FrontPage(), Form().Setup);
  dao_test::SqliteClient other(SamplePath());
  ASSERT_TRUE(other.started() && other.open());
  QString locked;
  ImportAndGiveUpTheReopen(other, locked);

  ASSERT_EQ(locked, "ok");
  ASSERT_FALSE(database::BuildingDatabaseIsOpen());
  ASSERT_EQ(Form().FrontPage(), Form().Setup);
  QWidget* focused = Form().focusWidget();
  EXPECT_EQ(focused, Form().TabStrip1) << (focused ? focused->objectName().toStdString() : "no focus");
  ASSERT_EQ(other.Send(QStringLiteral("ROLLBACK")), "ok");
}

}  // namespace
