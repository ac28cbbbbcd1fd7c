// The database chooser: what it lists, the cases it settles without the user,
// and the answer it hands back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QTest>

#include <functional>

#include "database/load_database.h"
#include "fixtures/program_folder.h"
#include "program/main_state.h"
#include "support/layout_check.h"
#include "support/znt_test.h"

namespace {

using database::Load_Database;

// What the user does in the window, when it is shown.
enum class UserAction { NotShown, ChooseB, CloseBox, OpenWithoutSelection, EnterOnTheFocusedRow, OpenTheFocusedRow };

// One run of the chooser: the folder and mode it starts from, what the user does, and what must be
// left afterwards. With NotShown, listed stays empty because the window's handler does not run.
struct ChooserCase {
  const char* name;
  QStringList files;     // database files in the data folder
  bool withTemplate;
  const char* mode;      // FormMessage on entry
  UserAction action;
  QStringList listed;    // what List1 shows, when the window is shown
  const char* answer;    // FormMessage afterwards
  QStringList messages;  // titles of the message boxes, in order
  bool ends;             // the program ends
};

class ChooserTest : public testsupport::ZntTest, public ::testing::WithParamInterface<ChooserCase> {
 protected:
  // The chooser looks for databases in program::DataFolder, so that global is pointed at the
  // test's own folder before a test creates files there.
  void SetUp() override {
    testsupport::ZntTest::SetUp();
    program::DataFolder = DataFolder();
  }
  // One byte is enough, as the chooser cases need the files by name. The assertion leaves this
  // helper and not the calling test, so a file that cannot be made is reported here and the test
  // goes on.
  void Touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
};

// Files, mode and expected boxes are set up first, then the handler plays the user while
// ShowLoadDatabase runs its modal window. The checks afterwards compare the count of windows, the
// list, the answer, the boxes and the recent list.
TEST_P(ChooserTest, HandsBackTheChoice) {
  const ChooserCase& c = GetParam();
  for (const QString& name : c.files) Touch(DataFolder() + name);
  if (c.withTemplate) fixtures::CopyTemplate(DataFolder() + "ZNTORIG.MDB");
  program::FormMessage = QString::fromUtf8(c.mode);
  for (const QString& title : c.messages) Ui().ExpectMsgBox(ui::Answer::OK, title);

  QStringList listed;
  Ui().OnModal("Load_Database", [&](QWidget& window) {
    auto& chooser = static_cast<Load_Database&>(window);
    // The list is read before the action, since ChooseB finds its row in it: with "a" and "B"
    // listed, "B" is row 1.
    for (int i = 0; i < chooser.List1->count(); ++i) listed << chooser.List1->item(i)->text();
    switch (c.action) {
      case UserAction::ChooseB:
        chooser.List1->setCurrentRow(static_cast<int>(listed.indexOf("B")));
        chooser.SkinButton1_Click();
        break;
      case UserAction::OpenWithoutSelection:
        chooser.SkinButton1_Click();
        // The refused "Open" must leave the window waiting, so the handler closes it by reject to
        // let the modal call return.
        EXPECT_FALSE(chooser.Done()) << "the window stays open";
        chooser.reject();
        break;
      case UserAction::EnterOnTheFocusedRow:
        // The focus entering the list marks its first row, which Enter opens.
        chooser.show();
        QApplication::setActiveWindow(&chooser);
        chooser.List1->setFocus();
        QTest::keyClick(chooser.List1, Qt::Key_Return);
        // If Enter opened nothing, the window is closed here, and the test then fails on the empty
        // answer.
        if (!chooser.Done()) chooser.reject();
        break;
      case UserAction::OpenTheFocusedRow:
        // The row the focus marks as it enters the list is the chosen one:
        // "Open" opens it.
        chooser.show();
        QApplication::setActiveWindow(&chooser);
        chooser.List1->setFocus(Qt::TabFocusReason);
        // Both are checked because the current row and the selection are separate states in a
        // QListWidget, and the warning about a missing selection must not appear here.
        EXPECT_EQ(chooser.List1->currentRow(), 0);
        EXPECT_EQ(chooser.List1->selectedItems().size(), 1);
        chooser.SkinButton1_Click();
        if (!chooser.Done()) chooser.reject();
        break;
      case UserAction::CloseBox:
      case UserAction::NotShown:
        // NotShown shares this branch as a way out: should the window appear against expectation,
        // it is closed and the modal count below reports it.
        chooser.reject();
        break;
    }
    return 0;
  });

  // The end of the program arrives as an exception, which is caught so that the remaining checks
  // still run for that case.
  bool ended = false;
  try {
    database::ShowLoadDatabase();
  } catch (const ui::ProgramEnded&) {
    ended = true;
  }
  EXPECT_EQ(ended, c.ends);
  EXPECT_EQ(Ui().ModalCount("Load_Database"), c.action == UserAction::NotShown ? 0 : 1);
  EXPECT_EQ(listed, c.listed);
  // When the program ends there is no answer to hand back, so FormMessage is left unchecked.
  if (!c.ends) {
    EXPECT_EQ(program::FormMessage, QString::fromUtf8(c.answer));
  }
  QStringList titles;
  for (const auto& box : Ui().MessageBoxes()) titles << box.title;
  EXPECT_EQ(titles, c.messages);
  // A choice becomes the newest entry of the recent list.
  const QStringList recent = fixtures::ReadLines(DataFolder() + "recentfilelist.cfg");
  // An empty answer means nothing was opened, and then the recent list must have no line at all.
  if (QString::fromUtf8(c.answer).isEmpty()) {
    EXPECT_TRUE(recent.isEmpty());
  } else {
    EXPECT_EQ(recent.value(0), QString::fromUtf8(c.answer));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChooserTest,
    ::testing::Values(
        ChooserCase{"ListsWithoutPrefixAndExtension", {"ZNT_B.MDB", "znt_a.mdb", "OTHER.MDB", "ZNT_C.TXT"}, true, "",
                    UserAction::ChooseB, {"a", "B"}, "ZNT_B.MDB", {}, false},
        ChooserCase{"JustDeletedWithOneTakesIt", {"ZNT_ONLY.MDB"}, true, "JUSTDELETED", UserAction::NotShown, {},
                    "ZNT_ONLY.MDB", {}, false},
        ChooserCase{"JustDeletedWithTwoWaits", {"ZNT_A.MDB", "ZNT_B.MDB"}, true, "JUSTDELETED", UserAction::CloseBox,
                    {"A", "B"}, "", {}, false},
        ChooserCase{"OneWithoutModeWaits", {"ZNT_A.MDB"}, true, "", UserAction::CloseBox, {"A"}, "", {}, false},
        ChooserCase{"OpenWithoutSelectionWarns", {"ZNT_A.MDB", "ZNT_B.MDB"}, true, "",
                    UserAction::OpenWithoutSelection, {"A", "B"}, "", {"CANNOT LOAD DATABASE"}, false},
        ChooserCase{"EnterOpensTheRowWithTheFocus", {"ZNT_A.MDB"}, true, "", UserAction::EnterOnTheFocusedRow, {"A"},
                    "ZNT_A.MDB", {}, false},
        ChooserCase{"OpenTakesTheRowTheFocusMarks", {"ZNT_A.MDB", "ZNT_B.MDB"}, true, "",
                    UserAction::OpenTheFocusedRow, {"A", "B"}, "ZNT_A.MDB", {}, false},
        ChooserCase{"NoDatabaseAndNoTemplateEnds", {}, false, "", UserAction::NotShown, {}, "", {"CANNOT LOAD"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The window ends a margin below "Open" as wide as the one above the list
// (there stood an empty band of about 45 px), and nothing in it is cut.
TEST_F(ChooserTest, TheWindowEndsBelowItsButton) {
  // Two databases and no mode, so the list has rows to lay out and nothing is settled without the
  // user.
  for (const char* name : {"ZNT_A.MDB", "ZNT_B.MDB"}) Touch(DataFolder() + name);
  Load_Database chooser;
  chooser.Form_Load();
  chooser.show();
  QApplication::processEvents();
  // QRect::bottom() is top + height - 1, hence the extra 1. A button at top 250 with height 30 has
  // bottom 279, and in a window 300 high that leaves 300 - 279 - 1 = 20 pixels.
  const int below = chooser.height() - chooser.SkinButton1->geometry().bottom() - 1;
  EXPECT_EQ(below, chooser.List1->geometry().top()) << "the band under the button";
  EXPECT_GT(chooser.SkinButton1->geometry().top(), chooser.List1->geometry().bottom());
  const QStringList faults = testsupport::LayoutFaults(chooser);
  EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
  chooser.reject();
}

// With the template present and no building, the chooser makes a database under the startup name
// and answers with it, without a window. The two files are compared byte for byte, so the new one
// must be a plain copy.
TEST_F(ChooserTest, OnlyTheTemplateBecomesTheStartupDatabase) {
  fixtures::CopyTemplate(DataFolder() + "ZNTORIG.MDB");
  database::ShowLoadDatabase();
  EXPECT_EQ(Ui().ModalCount("Load_Database"), 0);
  EXPECT_EQ(program::FormMessage, "ZNT_STARTUP.MDB");
  QFile made(DataFolder() + "ZNT_STARTUP.MDB");
  QFile original(DataFolder() + "ZNTORIG.MDB");
  ASSERT_TRUE(made.open(QIODevice::ReadOnly));
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  EXPECT_EQ(made.readAll(), original.readAll());
}

TEST_F(ChooserTest, TheMessagesSayWhatIsWrong) {
  // The mode is cleared so that the run depends on the empty folder alone. With neither a building
  // nor the template, the message must come before the program ends.
  program::FormMessage.clear();
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT LOAD");
  EXPECT_THROW(database::ShowLoadDatabase(), ui::ProgramEnded);
  const auto box = Ui().Last(testsupport::UiCallKind::MsgBox);
  EXPECT_EQ(box.text, "There are no databases available.  Please obtain a valid database to continue.");
  EXPECT_EQ(box.icon, ui::Icon::Critical);

  // The same test goes on with one building in the folder. No mode is set, so the window waits for
  // a choice, and "Open" without a selection brings the warning.
  Touch(DataFolder() + "ZNT_A.MDB");
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT LOAD DATABASE");
  Ui().OnModal("Load_Database", [](QWidget& window) {
    auto& chooser = static_cast<Load_Database&>(window);
    chooser.SkinButton1_Click();
    chooser.reject();
    return 0;
  });
  database::ShowLoadDatabase();
  const auto warning = Ui().Last(testsupport::UiCallKind::MsgBox);
  EXPECT_EQ(warning.text, "Please select a database.");
  EXPECT_EQ(warning.icon, ui::Icon::Warning);
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::Modal).title, "Select a database file to open");
}

}  // namespace
