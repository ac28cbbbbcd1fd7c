// The maintenance commands reached as the user reaches them, on the sample
// building: the administrator menu's "Change room number", the console
// behind the version window's key sequence, and Shift+F1 in the address box.
#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "database/building_db.h"
#include "fixtures/started_program.h"
#include "mainwindow/setup_page.h"
#include "mainwindow/version_form.h"
#include "platform/dao/dao.h"
#include "program/main_state.h"
#include "scoring/admin_window.h"

namespace {

using testsupport::UiCallKind;

class MaintenanceMenusTest : public fixtures::StartedProgramTest {
 protected:
  void TearDown() override {
    // Checked before the base teardown runs, so a command that neither commits nor rolls back
    // fails in its own test.
    EXPECT_EQ(dao::TransactionDepth(), 0);
    fixtures::StartedProgramTest::TearDown();
  }
  // Returns the first field of each row as text. A query without rows gives an empty list, on
  // which value(0) is an empty string.
  QStringList Column(const char* sql) {
    QStringList out;
    for (const auto& row : database::BuildingDb->OpenQuery(QString::fromLatin1(sql)).rows)
      out << row.at(0).toString();
    return out;
  }
};

TEST_F(MaintenanceMenusTest, ChangeRoomNumberFromTheAdministratorMenu) {
  // The administrator-menu switch of the shipped switchwords.cfg.
  ASSERT_FALSE(Start(QStringLiteral("[BRINDLEWAXY]")).has_value());
  ASSERT_TRUE(Form().ADMIN1->isVisible());
  ASSERT_TRUE(Form().ADMINCHANGEROOMNUMBER->isVisible());
  const QString room = Column("SELECT [Room Number] FROM [Room Info] ORDER BY [Room Number]").value(0);
  ASSERT_FALSE(room.isEmpty());
  // Taken before the change, while the audits still carry the old number, so that the count can be
  // compared afterwards.
  const long long audits =
      database::BuildingDb->OpenQuery("SELECT COUNT(*) FROM [Audit Main] WHERE [Room Number] = ?", {room})
          .rows.at(0)
          .at(0)
          .toLong();
  // The answers have to be queued before trigger(), because the whole dialogue runs inside that
  // call: the old number, the new one, the confirmation, the closing message.
  Ui().ClearCalls();
  Ui().ExpectInputBox(room, "CHANGE ROOM NUMBER");
  Ui().ExpectInputBox("NEW-1", "CHANGE ROOM NUMBER");
  Ui().ExpectMsgBox(ui::Answer::Yes, "CHANGE ROOM NUMBER?");
  Ui().ExpectMsgBox(ui::Answer::OK, "COMPLETE");

  Form().ADMINCHANGEROOMNUMBER->trigger();

  EXPECT_TRUE(Column("SELECT [Room Number] FROM [Room Info]").contains("NEW-1"));
  EXPECT_FALSE(Column("SELECT [Room Number] FROM [Room Info]").contains(room));
  // As many audits carry the new number as carried the old one, so the change reached the audits
  // and not just the room list.
  EXPECT_EQ(Column("SELECT [Room Number] FROM [Audit Main]").count("NEW-1"), audits);
}

TEST_F(MaintenanceMenusTest, TheVersionWindowsKeySequenceOpensTheConsole) {
  ASSERT_FALSE(Start().has_value());
  QStringList lines;
  // Both window handlers are registered before VERSION is triggered, because the windows open and
  // close within that one call.
  Ui().OnModal("VersionForm", [&](QWidget& window) {
    auto& about = static_cast<mainwindow::VersionForm&>(window);
    about.show();
    for (const QChar c : QStringLiteral("quorvintaple")) {
      // Turns a letter into its Qt key code: 'q' becomes 'Q', 16 places after 'A', which gives
      // Qt::Key_A + 16, or Qt::Key_Q.
      const int key = Qt::Key_A + (c.toUpper().unicode() - 'A');
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(about.Command1, &press);
    }
    return 0;
  });
  Ui().OnModal("AdminWindow", [&](QWidget& window) {
    auto& console = static_cast<scoring::AdminWindow&>(window);
    for (const char* command : {"help", "list data", "list apps"}) {
      console.Text1->setText(QString::fromLatin1(command));
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
      QCoreApplication::sendEvent(console.Text1, &enter);
    }
    // Read while the console still exists; the checks run after it has closed.
    lines = console.Text2->toPlainText().split(QLatin1Char('\n'));
    return 0;
  });

  Form().VERSION->trigger();

  EXPECT_EQ(Ui().ModalCount("AdminWindow"), 1);
  EXPECT_TRUE(lines.contains("Help:"));
  // indexOf gives -1 for a missing heading, so the position is asserted before the lines after it
  // are looked up.
  const qsizetype data = lines.indexOf("Current database list:");
  ASSERT_GE(data, 0);
  EXPECT_EQ(lines.value(data + 1), DataFolder());
  EXPECT_EQ(lines.value(data + 2), "ZNT_SAMPLE.MDB");
  const qsizetype apps = lines.indexOf("Current file list:");
  ASSERT_GT(apps, data);
  EXPECT_EQ(lines.value(apps + 1), ProgramFolder());
  EXPECT_TRUE(lines.mid(apps).contains("switchwords.cfg"));
}

TEST_F(MaintenanceMenusTest, ShiftF1InTheAddressBoxMovesNothingOnTheSample) {
  // The customer switch shows the address box.
  ASSERT_FALSE(Start(QStringLiteral("[GARNOLD TUX]")).has_value());
  // isHidden() asks about the box's own flag, whereas isVisible() would also need every parent to
  // be on screen.
  ASSERT_FALSE(Form().Setup->Text4->isHidden());
  Ui().ClearCalls();
  Ui().ExpectMsgBox(ui::Answer::Yes, "BREVANT/VRA ONE TIME PROCESS");
  Ui().ExpectMsgBox(ui::Answer::Yes, "BREVANT/VRA ONE TIME PROCESS");
  Ui().ExpectMsgBox(ui::Answer::OK, "COMPLETE");

  QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::ShiftModifier);
  QCoreApplication::sendEvent(Form().Setup->Text4, &press);

  EXPECT_EQ(Ui().Last(UiCallKind::MsgBox).text,
            "Process complete with 0 total changes made.  Please restart the DA Vedir program.");
}

}  // namespace
