// The administrator console: its load lines, its commands and the erase of
// every audit.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProcess>

#include <memory>
#include <ostream>

#include "database/building_db.h"
#include "fixtures/started_program.h"
#include "platform/dao/dao.h"
#include "platform/runtime/units.h"
#include "program/main_state.h"
#include "scoring/admin_window.h"
#include "scoring/scoring_fixture.h"

namespace {

using namespace scoringtest;

// Drives the console as a user would: text goes into the command box, key events are sent to it,
// and the results are read from the output box, the recorded message boxes and the building
// database. The window is built at its first use in a test, over a program already started on the
// sample database. Type() hands back just the lines its own command added, so the load lines never
// mix with an answer. The answer to a question must be queued with ExpectMsgBox before the command
// is typed, because the command runs to its end inside Type().
const QStringList kHelp = {"Help:", "list data = list all databases in current data path",
                           "list apps = list all files in the current program folder",
                           "clearallaudits = CLEAR ALL AUDIT DATA", ""};

// The seven tables the erase empties.
const char* const kAuditTables[] = {"Audit Main",      "Audits- Answer", "Audits- Paragraph",
                                    "Audits- Prompt Comment", "Audits- Reading", "Audits- Score",
                                    "Audits- Item Comments"};

class AdminWindowTest : public fixtures::StartedProgramTest {
 protected:
  // The calls recorded while the program starts are dropped, so what a test reads afterwards comes
  // from the console.
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    ASSERT_FALSE(Start().has_value());
    Ui().ClearCalls();
  }
  // The window goes first, while the program it works on is still up. The transaction depth is
  // checked here so that an erase that leaves a transaction open fails in the very test that
  // caused it.
  void TearDown() override {
    console_.reset();
    EXPECT_EQ(dao::TransactionDepth(), 0);
    fixtures::StartedProgramTest::TearDown();
  }

  // The load lines reflect the folders at the first call, so a test that needs other folders from
  // the start must set them before calling this, Lines() or Type().
  scoring::AdminWindow& Console() {
    if (!console_) console_ = std::make_unique<scoring::AdminWindow>();
    return *console_;
  }
  // The output's lines; the line break that ends the last one starts no line.
  QStringList Lines() {
    // "a\n" splits into "a" and "", and the last piece is dropped. A blank line that the console
    // printed itself survives: "a\n\n" gives "a" and "". That is why the expected answers end with
    // "".
    QStringList lines = Console().Text2->toPlainText().split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
  }
  // The lines appended by typing `command` and Enter.
  QStringList Type(const QString& command) {
    // Calling Lines() also builds the window if need be, so the six load lines count as earlier
    // output even when this is the test's first command.
    const int before = static_cast<int>(Lines().size());
    Console().Text1->setText(command);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // sendEvent returns after the key has been handled, so the output is complete on the next line
    // without running an event loop.
    QCoreApplication::sendEvent(Console().Text1, &enter);
    // Enter empties the box whatever was typed, unknown commands included.
    EXPECT_EQ(Console().Text1->text(), "");
    return Lines().mid(before);
  }
  // Counts through the program's own connection, so the building database must be open. The
  // brackets are needed because the table names contain blanks and hyphens.
  long long Rows(const char* table) {
    return database::BuildingDb->OpenQuery(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(table))
        .rows.at(0)
        .at(0)
        .toLong();
  }
  // Creates an empty file; an existing one would be emptied. A failed assertion leaves this helper
  // but not the calling test.
  void Touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  }

  std::unique_ptr<scoring::AdminWindow> console_;
};

TEST_F(AdminWindowTest, LoadShowsTheVersionsAndFolders) {
  EXPECT_EQ(Lines(), QStringList({"Version Minor = 6", "Version Major = 1", "Program Path = " + ProgramFolder(),
                                  // The fixture's program was started from its program folder.
                                  "Executable Path = " + ProgramFolder(), "Data Path = " + DataFolder(), ""}));
  EXPECT_EQ(Console().windowTitle(), "Administrator");
  // A twip is 1/1440 inch, so at 96 dots per inch the size is 618 by 192 pixels.
  EXPECT_EQ(Console().size(), QSize(runtime::TwipsToPixels(9270), runtime::TwipsToPixels(2880)));
  // characterCount() includes the closing paragraph mark, so one less is the last cursor position:
  // the caret stands after all the text.
  EXPECT_EQ(Console().Text2->textCursor().position(), Console().Text2->document()->characterCount() - 1);
}

TEST_F(AdminWindowTest, TheWindowIsDrawnAsAConsole) {
  Console().show();
  const QImage image = Console().grab().toImage();
  // grab() renders in device pixels: at a ratio of 2 the image is twice as wide and high as the
  // window.
  EXPECT_EQ(image.size(), Console().size() * Console().devicePixelRatio());
  // Well inside the output box, right of its text: black.
  const QPoint output = Console().Text2->geometry().center() + QPoint(Console().Text2->width() / 3, 0);
  EXPECT_EQ(QColor(image.pixel(output)), QColor(Qt::black));
  // The command box: black too.
  const QPoint command = Console().Text1->geometry().center() + QPoint(Console().Text1->width() / 3, 0);
  EXPECT_EQ(QColor(image.pixel(command)), QColor(Qt::black));
  Console().hide();
}

struct CommandCase {
  const char* name;
  const char* typed;
  bool help;
};
// Lets a failing case be printed by its name.
std::ostream& operator<<(std::ostream& os, const CommandCase& c) { return os << c.name; }

class AdminCommands : public AdminWindowTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(AdminCommands, HelpOrNothing) {
  EXPECT_EQ(Type(QString::fromLatin1(GetParam().typed)), GetParam().help ? kHelp : QStringList());
}

// Case and surrounding blanks are ignored, but the whole text must match: "help me" is no help
// command. Anything unrecognised adds no line at all, not even a blank one. The names hold only
// letters, digits and underscores, as test names require.
INSTANTIATE_TEST_SUITE_P(Cases, AdminCommands,
                         ::testing::Values(CommandCase{"upper", "HELP", true}, CommandCase{"lower", "help", true},
                                           CommandCase{"mixed_with_blanks", "  hElP ", true},
                                           CommandCase{"question_mark", "?", true},
                                           CommandCase{"more_text", "help me", false},
                                           CommandCase{"empty", "", false}, CommandCase{"unknown", "dir", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdminWindowTest, ListDataNamesTheBuildingDatabases) {
  Touch(DataFolder() + "ZNT_ANOTHER.MDB");
  Touch(DataFolder() + "notes.txt");
  EXPECT_EQ(Type("list data"),
            QStringList({"Current database list:", DataFolder(), "ZNT_ANOTHER.MDB", "ZNT_SAMPLE.MDB", ""}));

  // The console already exists here, so this also shows that the command reads the data folder
  // when it runs, not when the window loads.
  program::DataFolder = TempRoot() + "empty/";
  ASSERT_TRUE(QDir().mkpath(program::DataFolder));
  EXPECT_EQ(Type("LIST DATA"), QStringList({"Current database list:", program::DataFolder, ""}));
}

TEST_F(AdminWindowTest, ListAppsNamesTheOrdinaryFilesOfTheProgramFolder) {
  const QString folder = TempRoot() + "apps/";
  ASSERT_TRUE(QDir().mkpath(folder + "Palm Pilot"));
  Touch(folder + "znaudit");
  Touch(folder + "ZNT.INI");
  Touch(folder + ".hidden");
  program::ProgramFolder = folder;
  // The order ignores case: "zna" comes before "znt", whereas a plain character comparison would
  // put the capitals of ZNT.INI first. The subfolder and the dot file are left out.
  EXPECT_EQ(Type("List Apps"), QStringList({"Current file list:", folder, "znaudit", "ZNT.INI", ""}));
}

TEST_F(AdminWindowTest, EscClosesWithoutRunningTheText) {
  Console().show();
  Console().Text1->setText("help");
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(Console().Text1, &esc);
  EXPECT_FALSE(Console().isVisible());
  EXPECT_EQ(Console().result(), QDialog::Rejected);
  // Still the six load lines; running "help" would have added five more.
  EXPECT_EQ(Lines().size(), 6);
}

// ---- The erase.

TEST_F(AdminWindowTest, EraseDeclinedTakesNoAction) {
  const long long audits = Rows("Audit Main");
  // With no audits to begin with, an unchanged count would prove nothing.
  ASSERT_GT(audits, 0);
  Ui().ExpectMsgBox(ui::Answer::No, "ERASE ALL AUDITS?");
  EXPECT_EQ(Type("clearallaudits"), QStringList({"No action taken", ""}));
  const auto question = Ui().Last(testsupport::UiCallKind::MsgBox);
  EXPECT_EQ(question.text, "Are you sure you want to erase all audits in the current database?");
  EXPECT_EQ(question.icon, ui::Icon::Question);
  EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
  EXPECT_EQ(question.defaultButton, ui::Answer::No);
  EXPECT_EQ(Rows("Audit Main"), audits);
}

TEST_F(AdminWindowTest, EraseEmptiesTheSevenAuditTablesAndNothingElse) {
  // Detail rows of an audit that no longer exists go as well.
  AddDetailRows(*database::BuildingDb, 9999);
  // Each table must hold rows beforehand, or finding it empty after the erase would prove nothing.
  for (const char* table : kAuditTables) ASSERT_GT(Rows(table), 0) << table;
  const long long rooms = Rows("Room Info");
  const long long schemes = Rows("Scheme Prompts");

  Ui().ExpectMsgBox(ui::Answer::Yes, "ERASE ALL AUDITS?");
  EXPECT_EQ(Type("CLEARALLAUDITS"), QStringList({"All Audit data has been erased!", ""}));
  for (const char* table : kAuditTables) EXPECT_EQ(Rows(table), 0) << table;
  EXPECT_EQ(Rows("Room Info"), rooms);
  EXPECT_EQ(Rows("Scheme Prompts"), schemes);

  // Again, on a database without audits.
  Ui().ExpectMsgBox(ui::Answer::Yes, "ERASE ALL AUDITS?");
  EXPECT_EQ(Type("clearallaudits"), QStringList({"All Audit data has been erased!", ""}));
}

// Another PC holds the file locked for writing: the erase is undone whole.
TEST_F(AdminWindowTest, EraseRefusedByALockErasesNothing) {
  // The lock is held by a separate process, which answers each command with one line. Waiting for
  // each answer makes sure the lock is in place before the erase starts.
  QProcess holder;
  holder.start(QStringLiteral(ZNT_TEST_HELPER_DIR) + "/dao_holder", {SamplePath(), "shared"});
  ASSERT_TRUE(holder.waitForStarted());
  ASSERT_TRUE(holder.waitForReadyRead(30000));
  ASSERT_EQ(holder.readLine().trimmed(), QByteArray("open"));
  // The insert is left uncommitted, which keeps the file locked for writing while the counts below
  // can still be read.
  for (const char* command : {"begin\n", "insert\tAuditors\tAuditorID\tOTHER\tName\tOTHER PC\n"}) {
    holder.write(command);
    while (!holder.canReadLine()) ASSERT_TRUE(holder.waitForReadyRead(30000));
    ASSERT_EQ(holder.readLine().trimmed(), QByteArray("ok")) << command;
  }
  std::vector<long long> before;
  for (const char* table : kAuditTables) before.push_back(Rows(table));
  const int previousTimeout = dao::BusyTimeout();
  // A short wait lets the refused erase give up soon. The setting outlives the console, so it is
  // put back right after the command, before any assertion can leave the test.
  dao::SetBusyTimeout(100);

  Ui().ExpectMsgBox(ui::Answer::Yes, "ERASE ALL AUDITS?");
  const QStringList lines = Type("clearallaudits");
  dao::SetBusyTimeout(previousTimeout);
  // The helper is released and waited for before the assertions, so a failing one does not leave
  // it holding the file.
  holder.write("rollback\nquit\n");
  holder.closeWriteChannel();
  holder.waitForFinished(30000);

  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith("No audit data has been erased: ")) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].endsWith("is locked by another user.")) << lines[0].toStdString();
  EXPECT_EQ(lines[1], "");
  for (size_t i = 0; i < std::size(kAuditTables); ++i) EXPECT_EQ(Rows(kAuditTables[i]), before[i]) << kAuditTables[i];
}

// With the building database closed (another operation has it), the erase
// says so in the console's own words.
TEST_F(AdminWindowTest, EraseWithTheBuildingClosedSaysItIsClosed) {
  // Rows() cannot be used from here on, since it reads through the connection closed here.
  database::CloseBuildingDatabase();
  Ui().ExpectMsgBox(ui::Answer::Yes, "ERASE ALL AUDITS?");
  EXPECT_EQ(Type("clearallaudits"),
            QStringList({"No audit data has been erased: The building database is closed.", ""}));
}

}  // namespace
