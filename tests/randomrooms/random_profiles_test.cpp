// Saved random selection profiles: the save from the results page, the
// chooser, the load onto the area page, the restore of the saved rooms and
// percentages at the following Continues, and the removal.
#include <QAction>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include "fixtures/program_folder.h"
#include "platform/files/files.h"
#include "randomrooms/random_profile_load.h"
#include "randomrooms/random_profiles.h"
#include "room_range_fixture.h"
#include "support/damaged_file.h"
#include "support/file_permissions.h"

namespace {

using namespace randomroomstest;
using randomrooms::RandomProfileLoad;
using randomrooms::RoomRange;
using Strings = std::vector<std::string>;

// Builds the expected or written lines of a file from UTF-8 literals. An empty list stands for an
// empty file.
QStringList Q(std::initializer_list<const char*> lines) {
  QStringList out;
  for (const char* line : lines) out << QString::fromUtf8(line);
  return out;
}

// Works on real profile files in the program folder and on the window the base fixture supplies. A
// load happens in two steps: LoadProfile fills the area page and leaves the key and file paths in
// the randomrooms globals, and the following Continues use these to restore percentages and rooms.
// Tests of a restore therefore call LoadLine, then Continue, then Command2_Click. Message and
// input boxes are queued before the call that shows them.
class ProfileTest : public RoomRangeTest {
 protected:
  void SetUp() override {
    RoomRangeTest::SetUp();
    // Documents the program would open are recorded in launcher_. The pointer leads to a member of
    // this fixture, so TearDown has to withdraw it before the fixture is destroyed.
    files::SetLauncher(&launcher_);
  }
  void TearDown() override {
    files::SetLauncher(nullptr);
    RoomRangeTest::TearDown();
  }
  // A negative number gives the name file, such as EAST.rnd.cfg. Other numbers are padded to three
  // digits, so 14 gives EAST.rnd.014.cfg.
  QString File(const char* key, int number) {
    return number < 0 ? ProgramFolder() + T(key) + ".rnd.cfg"
                      : ProgramFolder() + T(key) + QStringLiteral(".rnd.%1.cfg").arg(number, 3, 10, QLatin1Char('0'));
  }
  // The second star matches nothing in a name file and ".014" in a numbered one, so the pattern
  // finds both kinds.
  QStringList ProfileFiles() { return files::ListFolder(ProgramFolder(), QStringLiteral("*.rnd*.cfg")); }
  // A profile's 17 files with these lines; unnamed files are empty. File 016
  // (the codes of the percentages) only when its lines are given, as a
  // profile saved by an older copy of the program has none.
  void WriteProfile(const char* key, const QStringList& names, std::map<int, QStringList> lines = {}) {
    fixtures::WriteLines(File(key, -1), names);
    // `lines` is a copy, and operator[] adds an empty list for a number that was not given. The
    // file is then still written, but empty, which the load treats differently from a missing one.
    for (int n = 0; n <= 15; ++n) fixtures::WriteLines(File(key, n), lines[n]);
    // Asks with count() because operator[] would create the entry. This makes a profile 17 files
    // without the codes file (the name file and 000 to 015) and 18 with it.
    if (lines.count(16)) fixtures::WriteLines(File(key, 16), lines[16]);
  }
  // The building's codes, rooms and audits used by the save and load.
  void Building() {
    // Three rooms are OFF and one is LAB, and of the OFF rooms 101 and 104 have F1. Choosing OFF
    // thus leaves 101, 102 and 104, and adding F1 leaves 101 and 104. The list given to Room
    // starts at group 1, so F1 in second place belongs to group 2 and Z in fourth place to group
    // 4.
    for (const char* type : {"LAB", "OFF"}) Code(0, type);
    for (const char* code : {"F1", "F2"}) Code(2, code);
    Code(4, "Z");
    Room("101", "OFF", {nullptr, "F1", nullptr, "Z"});
    Room("102", "OFF", {nullptr, "F2"});
    Room("103", "LAB", {nullptr, "F1"});
    Room("104", "OFF", {nullptr, "F1"});
  }
  // "Load" with the chooser answering line `line` (from 0).
  void LoadLine(int line) {
    // The chooser runs modally inside LoadProfile, so its handler must be registered first. It
    // selects the line, presses the chooser's button and hands back the dialog's result as the
    // modal outcome.
    Ui().OnModal(QStringLiteral("RandomProfileLoad"), [line](QWidget& window) {
      auto& chooser = static_cast<RandomProfileLoad&>(window);
      chooser.ListView1->setCurrentItem(chooser.ListView1->topLevelItem(line));
      chooser.Command1_Click();
      return chooser.result();
    });
    randomrooms::LoadProfile(Window());
  }

  files::RecordingLauncher launcher_;
};

// ---- Save.

TEST_F(ProfileTest, SaveWritesTheSeventeenFilesOfTheKey) {
  Building();
  RoomRange& w = Window();
  Check(w.ListView3[0], {"OFF"});
  DateRule("2009-06-01");
  ASSERT_TRUE(Continue());
  EXPECT_EQ(Results(), (Strings{"101", "102", "104"}));
  w.List1->setCurrentRow(0);
  w.List1_Click();
  w.ListView2[0]->setCurrentItem(w.ListView2[0]->topLevelItem(0));
  w.rpmenu2_Click(2);
  Check(w.ListView2[2], {"F1"});
  Number("1");
  Ui().SetTimer(5);
  w.Command2_Click();
  EXPECT_EQ(Results(), (Strings{"101", "104"}));
  ASSERT_EQ(CheckedLines(w.ListView1).size(), 1u);
  // Either 101 or 104 may be drawn. The test takes whichever was checked and later compares it
  // with the saved rooms file, so it does not depend on the outcome of the draw.
  const std::string chosen = CheckedLines(w.ListView1)[0];

  EXPECT_TRUE(w.Command8->isEnabled());
  // The typed name is stored in capitals with its spaces, while the key in the file names drops
  // them: "north wing 2" gives NORTH WING 2 and NORTHWING2.
  Ui().ExpectInputBox(QStringLiteral("north wing 2"), QStringLiteral("PLEASE ENTER PROFILE NAME"));
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("PROFILE SAVED"));
  Ui().ExpectMsgBox(ui::Answer::No, QStringLiteral("VIEW SELECTED ROOMS FILE?"));
  w.Command8_Click();
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).text,
            QStringLiteral("All rooms selected have been saved in a text file (") + ProgramFolder() +
                QStringLiteral("NORTHWING2.rnd.014.cfg)  Would you like to view this file now?"));
  // The name file and the numbered files 000 to 016 make 18.
  EXPECT_EQ(ProfileFiles().size(), 18);
  EXPECT_EQ(fixtures::ReadLines(File("NORTHWING2", -1)), Q({"NORTH WING 2"}));
  EXPECT_EQ(fixtures::ReadLines(File("NORTHWING2", 0)), Q({"OFF"}));
  // Choices that were not made still get a file, an empty one, because a load reports an error for
  // a file it does not find.
  for (int n : {1, 2, 3, 4, 6, 8, 9, 11, 12}) EXPECT_TRUE(fixtures::ReadLines(File("NORTHWING2", n)).isEmpty()) << n;
  // The checks of the second set of lists start at file 005, so group 0 is in 005 and group 2 in
  // 007. Those of the area page start at 000.
  EXPECT_EQ(fixtures::ReadLines(File("NORTHWING2", 5)), Q({"OFF"}));
  EXPECT_EQ(fixtures::ReadLines(File("NORTHWING2", 7)), Q({"F1"}));
  EXPECT_EQ(fixtures::ReadLines(File("NORTHWING2", 10)), Q({"2009-06-01"}));
  EXPECT_EQ(fixtures::ReadLines(File("NORTHWING2", 13)), Q({"1"}));
  // The first line names the database the profile was saved under, and the rooms follow. A load
  // compares that name with the current database before it restores the rooms.
  EXPECT_EQ(fixtures::ReadLines(File("NORTHWING2", 14)), QStringList({"SAMPLE", QString::fromStdString(chosen)}));
  EXPECT_EQ(fixtures::ReadLines(File("NORTHWING2", 15)), Q({" 20 "}));
  EXPECT_EQ(fixtures::ReadLines(File("NORTHWING2", 16)), Q({"OFF"}));
  // Reads the raw bytes because the line ending is being checked, and ReadLines returns the lines
  // without it.
  QFile raw(File("NORTHWING2", 14));
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  EXPECT_TRUE(raw.readAll().startsWith("SAMPLE\r\n"));
  EXPECT_TRUE(launcher_.calls.empty());
  EXPECT_TRUE(randomrooms::CurrentProfileName.isEmpty());
}

TEST_F(ProfileTest, SaveAsksAgainForANameWithoutLettersOrDigitsAndCancelWritesNothing) {
  Building();
  ASSERT_TRUE(Continue());
  Window().Command2_Click();
  // This answer has nothing left once characters other than letters and digits are dropped, so it
  // gives no key for the file names. The question is then asked again, and the empty second answer
  // ends the save without a file.
  Ui().ExpectInputBox(QStringLiteral(" -.- "), QStringLiteral("PLEASE ENTER PROFILE NAME"));
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("INVALID NAME"));
  Ui().ExpectInputBox(QString(), QStringLiteral("PLEASE ENTER PROFILE NAME"));
  Window().Command8_Click();
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).text, "Invalid name.");
  EXPECT_TRUE(ProfileFiles().isEmpty());
}

TEST_F(ProfileTest, SaveWithThePercentageOptionLeavesTheNumberFileEmptyAndYesOpensTheRoomsFile) {
  Building();
  ASSERT_TRUE(Continue());
  Window().Command2_Click();  // 100 % of four rooms
  Ui().ExpectInputBox(QStringLiteral("East"));
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("PROFILE SAVED"));
  Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("VIEW SELECTED ROOMS FILE?"));
  Window().Command8_Click();
  // The percentage goes to file 012 and the number of rooms to 013. The one not in use stays
  // empty, and that is how a load can tell which option to set.
  EXPECT_EQ(fixtures::ReadLines(File("EAST", 12)), Q({"100"}));
  EXPECT_TRUE(fixtures::ReadLines(File("EAST", 13)).isEmpty());
  EXPECT_EQ(fixtures::ReadLines(File("EAST", 14)), Q({"SAMPLE", "101", "102", "103", "104"}));
  ASSERT_EQ(launcher_.calls.size(), 1u);
  EXPECT_EQ(launcher_.calls[0].kind, files::RecordingLauncher::Call::OpenDocument);
  EXPECT_EQ(launcher_.calls[0].path, File("EAST", 14));
}

// Links planted at a profile's file names are replaced by the files; what
// they point at is never written.
TEST_F(ProfileTest, SaveReplacesLinksAtItsFileNames) {
  Building();
  ASSERT_TRUE(Continue());
  Window().Command2_Click();
  const QString victim = TempRoot() + QStringLiteral("someone else's file");
  fixtures::WriteLines(victim, Q({"not the program's"}));
  // Covers the name file, the rooms file and the codes file. Writing through one of these links
  // would change the file it points at, so the save must put a new file in the link's place.
  for (int n : {-1, 14, 16}) ASSERT_TRUE(QFile::link(victim, File("EAST", n)));
  Ui().ExpectInputBox(QStringLiteral("East"));
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("PROFILE SAVED"));
  Ui().ExpectMsgBox(ui::Answer::No, QStringLiteral("VIEW SELECTED ROOMS FILE?"));
  Window().Command8_Click();
  EXPECT_EQ(fixtures::ReadLines(victim), Q({"not the program's"}));
  for (int n : {-1, 14, 16}) EXPECT_FALSE(QFileInfo(File("EAST", n)).isSymLink()) << n;
  EXPECT_EQ(fixtures::ReadLines(File("EAST", -1)), Q({"EAST"}));
  EXPECT_EQ(fixtures::ReadLines(File("EAST", 14)), Q({"SAMPLE", "101", "102", "103", "104"}));
  EXPECT_EQ(fixtures::ReadLines(File("EAST", 16)), Q({"LAB", "OFF"}));
}

TEST_F(ProfileTest, SaveIntoAReadOnlyProgramFolderSaysItCannotSave) {
  Building();
  ASSERT_TRUE(Continue());
  Window().Command2_Click();
  testsupport::PermissionsBind bind;
  ASSERT_TRUE(bind.ok()) << bind.error().toStdString();
  // Mode 0555 takes away the right to create files in the folder. The save already fails on the
  // name file, which the message names, and no part of a profile is left behind. The mode is set
  // back afterwards so that the folder can be written again.
  ASSERT_EQ(::chmod(QFile::encodeName(ProgramFolder()).constData(), 0555), 0);
  Ui().ExpectInputBox(QStringLiteral("East"));
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT SAVE PROFILE"));
  Window().Command8_Click();
  ::chmod(QFile::encodeName(ProgramFolder()).constData(), 0755);
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).text,
            QStringLiteral("The profile could not be saved: ") + File("EAST", -1) + QStringLiteral(" cannot be written."));
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).icon, ui::Icon::Exclamation);
  EXPECT_TRUE(ProfileFiles().isEmpty());
}

// ---- Choose.

TEST_F(ProfileTest, WithoutProfilesTheLoadSaysSo) {
  // A name left over from an earlier load must be cleared even when there is nothing to choose
  // from.
  randomrooms::CurrentProfileName = QStringLiteral("OLD");
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("NO PROFILES FOUND"));
  randomrooms::LoadProfile(Window());
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).text,
            "There are no random audit profiles saved on this computer.");
  EXPECT_TRUE(randomrooms::CurrentProfileName.isEmpty());
  EXPECT_EQ(Ui().ModalCount(QStringLiteral("RandomProfileLoad")), 0);
}

TEST_F(ProfileTest, TheChooserListsEveryNameOfEveryNameFile) {
  WriteProfile("NORTHWING2", Q({"NORTH WING 2"}));
  // A name file can hold several names separated by commas, with or without quotes. This one holds
  // A and B, so the chooser shows two lines for the same file.
  WriteProfile("AB", Q({"\"A\",B"}));
  Window();
  // The chooser opens with the line of the current profile selected, here the second name of the
  // shared file.
  randomrooms::CurrentProfileName = QStringLiteral("B");
  std::vector<Strings> lines;
  QString selected;
  Ui().OnModal(QStringLiteral("RandomProfileLoad"), [&](QWidget& window) {
    auto& chooser = static_cast<RandomProfileLoad&>(window);
    EXPECT_EQ(chooser.windowTitle(), "Please select random audit profile");
    EXPECT_TRUE(program::FormMessage.isEmpty());
    lines.push_back(Column(chooser.ListView1, 0));
    lines.push_back(Column(chooser.ListView1, 1));
    selected = chooser.ListView1->currentItem() ? chooser.ListView1->currentItem()->text(1) : QString();
    // Both the current item and the selection are cleared, so that the button finds no profile
    // chosen and has to ask for one.
    chooser.ListView1->setCurrentItem(nullptr);
    chooser.ListView1->clearSelection();
    Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("NO PROFILE SELECTED"));
    chooser.Command1_Click();
    EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).text, "Please select a profile.");
    // Returning 0 ends the dialog as rejected. The load then leaves ProfileRoomsKey empty.
    return 0;
  });
  randomrooms::LoadProfile(Window());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (Strings{"ab.rnd.cfg", "ab.rnd.cfg", "northwing2.rnd.cfg"}));
  EXPECT_EQ(lines[1], (Strings{"A", "B", "NORTH WING 2"}));
  EXPECT_EQ(selected, "B");
  EXPECT_TRUE(program::FormMessage.isEmpty());
  EXPECT_TRUE(randomrooms::ProfileRoomsKey.isEmpty());
}

// ---- Load.

TEST_F(ProfileTest, LoadRestoresTheAreaPageTheOptionsAndTheCount) {
  Building();
  // GONE is not a code of this building and must be passed over while OFF is checked. File 012 is
  // empty and 013 holds 3, which selects the number of rooms and not the percentage.
  WriteProfile("EAST", Q({"EAST"}),
               {{0, Q({"OFF", "GONE"})},
                {2, Q({"F2"})},
                {4, Q({"Z"})},
                {10, Q({"2009-06-01"})},
                {11, Q({"2"})},
                {12, Q({})},
                {13, Q({"3"})},
                {14, Q({"SAMPLE", "101"})},
                {15, Q({" 10 "})}});
  RoomRange& w = Window();
  // LAB is checked beforehand to show that a load replaces the checks on the area page and does
  // not add to them.
  Check(w.ListView3[0], {"LAB"});
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("PROFILE LOADED"));
  LoadLine(0);
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).title, "PROFILE LOADED");
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).text, "Profile EAST has been loaded.");
  EXPECT_EQ(CheckedLines(w.ListView3[0]), (Strings{"OFF"}));
  EXPECT_EQ(CheckedLines(w.ListView3[2]), (Strings{"F2"}));
  EXPECT_EQ(CheckedLines(w.ListView3[4]), (Strings{"Z"}));
  EXPECT_TRUE(w.Check1->isChecked() && w.Text2->isEnabled() && w.Command5->isEnabled());
  EXPECT_EQ(w.Text2->text(), "2009-06-01");
  EXPECT_TRUE(w.Check2->isChecked() && w.Text3->isEnabled());
  EXPECT_EQ(w.Text3->text(), "2");
  EXPECT_FALSE(w.Option1[1]->isChecked());
  EXPECT_FALSE(w.Text1[1]->isEnabled());
  EXPECT_TRUE(w.Option1[0]->isChecked());
  EXPECT_TRUE(w.Text1[0]->isEnabled());
  EXPECT_EQ(w.Text1[0]->text(), "3");
  // The key as the chooser lists its name file: in lower case; the files are
  // found whatever the case of their names.
  EXPECT_EQ(randomrooms::ProfileRoomsKey, "east");
  EXPECT_EQ(randomrooms::CurrentProfileName, "EAST");
  // Loading only remembers the path of the percentages. They are applied at the next Continue,
  // when the list they belong to is filled.
  EXPECT_EQ(randomrooms::ProfilePercentFile, File("east", 15));
  EXPECT_TRUE(program::FormMessage.isEmpty());
  EXPECT_TRUE(program::FormMessage2.isEmpty());
}

TEST_F(ProfileTest, AnEmptyNumberFileClearsNumberOfRooms) {
  Building();
  WriteProfile("P", Q({"P"}), {{12, Q({"50"})}, {14, Q({"SAMPLE"})}});
  RoomRange& w = Window();
  // Sets the number of rooms first, so that the load has something to undo: 013 is empty and 012
  // holds 50, so the choice must move to the percentage. The empty file 010 likewise leaves the
  // date rule switched off.
  Number("3");
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("PROFILE LOADED"));
  LoadLine(0);
  EXPECT_TRUE(w.Option1[1]->isChecked());
  EXPECT_EQ(w.Text1[1]->text(), "50");
  EXPECT_FALSE(w.Option1[0]->isChecked());
  EXPECT_FALSE(w.Text1[0]->isEnabled());
  EXPECT_FALSE(w.Check1->isChecked());
  EXPECT_FALSE(w.Text2->isEnabled());
}

TEST_F(ProfileTest, AProfileOfAnotherDatabaseAsksBeforeItsRoomsAreRestored) {
  Building();
  WriteProfile("P", Q({"P"}), {{13, Q({"1"})}, {14, Q({"OTHER", "101"})}});
  // Answering No gives up the saved rooms but not the rest of the profile: the number 1 is still
  // loaded, and ProfileRoomsKey stays empty so that the next step draws at random.
  Ui().ExpectMsgBox(ui::Answer::No, QStringLiteral("LOAD SAVED ROOMS?"));
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("PROFILE LOADED"));
  LoadLine(0);
  const auto asked = Ui().MessageBoxes()[0];
  EXPECT_EQ(asked.text,
            "This profile was saved under database OTHER.  You are currently using database SAMPLE.  Would you like to "
            "load the saved rooms anyway?");
  EXPECT_EQ(asked.defaultButton, ui::Answer::No);
  EXPECT_TRUE(randomrooms::ProfileRoomsKey.isEmpty());
  EXPECT_EQ(Window().Text1[0]->text(), "1");
  // The next pick is random: no "ROOMS SELECTED FROM PROFILE".
  ASSERT_TRUE(Continue());
  Window().Command2_Click();
  EXPECT_EQ(CheckedLines(Window().ListView1).size(), 1u);
}

TEST_F(ProfileTest, AMissingFileIsReportedAndTheRestStillLoads) {
  Building();
  WriteProfile("P", Q({"P"}), {{0, Q({"LAB"})}, {11, Q({"4"})}, {14, Q({"SAMPLE"})}});
  // Two files are missing, yet one box appears, and it takes the place of "PROFILE LOADED". File
  // 011 comes after both gaps, so its value 4 in Text3 shows that reading went on.
  QFile::remove(File("P", 3));
  QFile::remove(File("P", 10));
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT LOAD PROFILE"));
  LoadLine(0);
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).text, "Error 53 loading profile.");
  EXPECT_EQ(CheckedLines(Window().ListView3[0]), (Strings{"LAB"}));
  EXPECT_EQ(Window().Text3->text(), "4");
  EXPECT_EQ(randomrooms::ProfileRoomsKey, "p");
  EXPECT_TRUE(program::FormMessage.isEmpty());
}

// ---- Restore.

TEST_F(ProfileTest, TheSavedRoomsAreCheckedInsteadOfAPickAndTheHistoryRulesDoNotRun) {
  for (const char* room : {"A", "B", "C", "D"}) Room(room);
  // A's audit falls on the limit date and B's one day before it, while C and D have none. With
  // 2009-06-01 as the limit the restore leaves A out and takes B and C. D is not in the saved
  // rooms, and GONE is in them but is not a room.
  Audit("A", "2009-06-01", 10);
  Audit("B", "2009-05-31", 99);
  WriteProfile("P", Q({"P"}),
               {{10, Q({"2009-06-01"})}, {11, Q({"1"})}, {13, Q({"1"})}, {14, Q({"SAMPLE", "A", "GONE", "B", "C"})}});
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("PROFILE LOADED"));
  LoadLine(0);
  // The failed-audits rule would drop B, C and D.
  ASSERT_TRUE(Continue());
  // All four rooms are listed because a loaded profile does not apply the history rules here. The
  // date is applied later, to the saved rooms alone.
  EXPECT_EQ(Results(), (Strings{"A", "B", "C", "D"}));
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("ROOMS SELECTED FROM PROFILE"));
  Window().Command2_Click();
  // A was audited on the limit date; the number 1 does not apply.
  EXPECT_EQ(CheckedLines(Window().ListView1), (Strings{"B", "C"}));
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).icon, ui::Icon::Information);
  EXPECT_TRUE(program::FormMessage.isEmpty());
  // "Shuffle" draws.
  Window().Command6_Click();
  // The profile's rooms are used once. A shuffle draws by the loaded number again, so one room is
  // checked where the restore had checked two.
  EXPECT_EQ(CheckedLines(Window().ListView1).size(), 1u);
}

// The date rule of a restore needs each saved room's latest audit: when the
// audits cannot be read, no room is taken for one never audited.
TEST_F(ProfileTest, ARestoreThatCannotReadTheAuditsChecksNoRoomAndSaysSo) {
  for (const char* room : {"A", "B", "C"}) Room(room);
  Audit("A", "2009-06-01", 10);
  WriteProfile("P", Q({"P"}), {{10, Q({"2009-06-01"})}, {13, Q({"3"})}, {14, Q({"SAMPLE", "A", "B", "C"})}});
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("PROFILE LOADED"));
  LoadLine(0);
  // This Continue has to come before the damage, so that the rooms are already listed and the
  // restore is the step that fails to read.
  ASSERT_TRUE(Continue());
  database::CloseBuildingDatabase();
  // Zeroes the root page of the index on the audits' room column. Looking up a room's audits then
  // fails while the database itself can still be opened.
  testsupport::ZeroIndexRootPage(SamplePath(), "Audit Main.Room");
  database::OpenBuildingDatabase();
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT SELECT ROOMS"));
  Window().Command2_Click();
  EXPECT_FALSE(Window().Frame4->isHidden());
  // Without an answer about the audits, B and C would look like rooms that were never audited and
  // pass the date rule. The restore therefore checks none of the rooms.
  EXPECT_TRUE(CheckedLines(Window().ListView1).empty());
  const QString text = Ui().Last(testsupport::UiCallKind::MsgBox).text;
  EXPECT_TRUE(text.startsWith(QStringLiteral("The database ") + SamplePath() + QStringLiteral(" cannot be read: ")))
      << text.toStdString();
  EXPECT_TRUE(text.endsWith(QStringLiteral(".  No room of the saved profile has been checked."))) << text.toStdString();
  EXPECT_TRUE(program::FormMessage.isEmpty());
}

// An empty list of saved rooms is still a restore: the box appears and nothing is checked,
// although the number 1 would otherwise draw a room.
TEST_F(ProfileTest, ARoomsFileWithTheDatabaseNameOnlyChecksNoRoom) {
  Room("A");
  WriteProfile("P", Q({"P"}), {{13, Q({"1"})}, {14, Q({"SAMPLE"})}});
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("PROFILE LOADED"));
  LoadLine(0);
  ASSERT_TRUE(Continue());
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("ROOMS SELECTED FROM PROFILE"));
  Window().Command2_Click();
  EXPECT_TRUE(CheckedLines(Window().ListView1).empty());
}

// The single line "10, 0, 25" is split at the commas and, with no codes file, applied by position:
// A gets 10, B gets 0, C gets 25 and D has no value. Zero and no value both show as blank and
// leave the line unchecked, so the total is 35. The percentages are set even though the saved
// rooms were declined.
TEST_F(ProfileTest, ThePercentagesFileSetsTheGroupZeroLines) {
  for (const char* type : {"A", "B", "C", "D"}) {
    Code(0, type);
    Room(type, type);
  }
  WriteProfile("P", Q({"P"}), {{14, Q({"OTHER"})}, {15, Q({"10, 0, 25"})}});
  Ui().ExpectMsgBox(ui::Answer::No, QStringLiteral("LOAD SAVED ROOMS?"));
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("PROFILE LOADED"));
  LoadLine(0);
  ASSERT_TRUE(Continue());
  EXPECT_EQ(Column(Window().ListView2[0], RoomRange::PercentSelectedColumn), (Strings{"010", "", "025", ""}));
  EXPECT_EQ(CheckedLines(Window().ListView2[0]), (Strings{"A", "C"}));
  EXPECT_EQ(randomrooms::GroupPercentTotal[0], 35);
  // The path is cleared once it has been used, so a later Continue does not set the same
  // percentages again.
  EXPECT_TRUE(randomrooms::ProfilePercentFile.isEmpty());
  // Unchecking a restored line gives up its percentage.
  Window().ListView2[0]->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
  // The check box was changed from code, so the handler is called here to bring the totals up to
  // date. Removing C's 25 from 35 leaves 10.
  Window().ListView2_Click(0);
  EXPECT_EQ(randomrooms::GroupPercentTotal[0], 10);
}

// A profile saved under the "not audited since" rule, which dropped the
// classrooms from the group 0 list, is loaded without that rule (a loaded
// profile skips the history rules): the list then holds CLASS again before
// OFFICE, and each saved percentage must go back on the code it was saved
// for. A profile without the codes file (saved by an older copy) is read by
// position; a saved code the list no longer holds is passed over.
TEST_F(ProfileTest, LoadedPercentagesGoBackOnTheCodesTheyWereSavedFor) {
  for (const char* type : {"CLASS", "OFFICE", "REST"}) Code(0, type);
  Room("201", "CLASS");
  Room("202", "OFFICE");
  Room("B01", "OFFICE");
  Room("301", "REST");
  // This audit is later than the limit 2024-04-08, so the rule drops 201, and CLASS with it, from
  // the lists. OFFICE is then the first line, which is the position its percentage gets in file
  // 015.
  Audit("201", "2024-05-02", 90);
  RoomRange& w = Window();
  DateRule("2024-04-08");
  ASSERT_TRUE(Continue());
  ASSERT_EQ(Column(w.ListView2[0]), (Strings{"OFFICE", "REST"}));
  w.List1->setCurrentRow(0);
  w.List1_Click();
  w.ListView2[0]->setCurrentItem(w.ListView2[0]->topLevelItem(0));
  w.rpmenu2_Click(3);
  ASSERT_EQ(Column(w.ListView2[0], RoomRange::PercentSelectedColumn), (Strings{"030", ""}));
  Ui().SetTimer(5);
  w.Command2_Click();
  // Clears whatever was drawn and checks two fixed rooms, so that the saved rooms are known in
  // advance.
  for (int i = 0; i < w.ListView1->topLevelItemCount(); ++i) w.ListView1->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
  Check(w.ListView1, {"202", "B01"});
  Ui().ExpectInputBox(QStringLiteral("Office recheck"));
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("PROFILE SAVED"));
  Ui().ExpectMsgBox(ui::Answer::No, QStringLiteral("VIEW SELECTED ROOMS FILE?"));
  w.Command8_Click();
  EXPECT_EQ(fixtures::ReadLines(File("OFFICERECHECK", 15)), Q({" 30 ", " 0 "}));
  EXPECT_EQ(fixtures::ReadLines(File("OFFICERECHECK", 16)), Q({"OFFICE", "REST"}));

  struct Case {
    const char* name;
    std::optional<QStringList> codes;  // file 016: none as saved, empty removed
    Strings percents;                  // "% Selected" of CLASS, OFFICE, REST
    Strings checked;
  };
  // The saved percentages are 30 and 0 for OFFICE and REST. By code, the 30 goes back to OFFICE on
  // the second line. By position it lands on the first line, which is now CLASS. With LOUNGE and
  // REST as the codes, the 30 belongs to a code that is not listed and is dropped, and REST gets
  // 0.
  const Case cases[] = {
      {"SavedCodes", std::nullopt, {"", "030", ""}, {"OFFICE"}},
      {"OlderProfileByPosition", QStringList{}, {"030", "", ""}, {"CLASS"}},
      {"CodeNoLongerListed", Q({"LOUNGE", "REST"}), {"", "", ""}, {}},
  };
  const QStringList saved = fixtures::ReadLines(File("OFFICERECHECK", 16));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The codes file is put back at the start of a round, because the round before may have
    // removed or rewritten it.
    fixtures::WriteLines(File("OFFICERECHECK", 16), saved);
    if (c.codes && c.codes->isEmpty()) {
      ASSERT_TRUE(QFile::remove(File("OFFICERECHECK", 16)));
    } else if (c.codes) {
      fixtures::WriteLines(File("OFFICERECHECK", 16), *c.codes);
    }
    // A new window makes sure that no checks or percentages from the previous case are still there
    // when the profile is loaded.
    window_.reset();
    Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("PROFILE LOADED"));
    LoadLine(0);
    EXPECT_TRUE(Window().Check1->isChecked());
    ASSERT_TRUE(Continue());
    EXPECT_EQ(Column(Window().ListView2[0]), (Strings{"CLASS", "OFFICE", "REST"}));
    EXPECT_EQ(Column(Window().ListView2[0], RoomRange::PercentSelectedColumn), c.percents);
    EXPECT_EQ(CheckedLines(Window().ListView2[0]), c.checked);
    if (std::string(c.name) == "SavedCodes") {
      EXPECT_EQ(randomrooms::GroupPercentTotal[0], 30);
      // The how-many Continue narrows to the offices and checks the saved
      // rooms again.
      Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("ROOMS SELECTED FROM PROFILE"));
      // OFFICE is the checked line, so 201 and 301 drop out and the two offices remain. Both are
      // among the saved rooms, and neither has an audit that the date rule could object to.
      Window().Command2_Click();
      EXPECT_EQ(Results(), (Strings{"202", "B01"}));
      EXPECT_EQ(CheckedLines(Window().ListView1), (Strings{"202", "B01"}));
    }
    // Like the path of the percentages, that of the codes is given up after use, whether or not
    // the file was there.
    EXPECT_TRUE(randomrooms::ProfileCodesFile.isEmpty());
  }
}

// ---- Remove.

class RemoveProfileTest : public ProfileTest {
 protected:
  // The chooser holding `lines` as (file, name), line `selected` chosen.
  void Remove(std::vector<std::pair<const char*, const char*>> lines, int selected) {
    // Builds the chooser directly and not through LoadProfile, so that a test can set its lines
    // and the chosen one itself. The remaining names are copied to left_ because the chooser ends
    // with this function.
    RandomProfileLoad chooser;
    for (const auto& [file, name] : lines) chooser.AddProfileLine(T(file), T(name));
    chooser.ListView1->setCurrentItem(chooser.ListView1->topLevelItem(selected));
    chooser.REMOVEPROFILE_Click();
    left_ = Column(chooser.ListView1, 1);
  }
  Strings left_;
};

// NORTH is the beginning of NORTHWING, so the key has to be matched as a whole: removing the first
// must leave the 17 files of the second. Keys in the list are in lower case and the files on disk
// in capitals, and the removal has to find them all the same.
TEST_F(RemoveProfileTest, DeletesExactlyTheProfilesFilesAndLines) {
  WriteProfile("NORTH", Q({"NORTH"}), {{16, Q({"OFF"})}});
  WriteProfile("NORTHWING", Q({"NORTH WING"}));
  WriteProfile("AB", Q({"A,B"}), {{16, Q({"OFF"})}});
  Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("REMOVE PROFILE?"));
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("PROFILE REMOVED"));
  Remove({{"ab.rnd.cfg", "A"}, {"ab.rnd.cfg", "B"}, {"north.rnd.cfg", "NORTH"}, {"northwing.rnd.cfg", "NORTH WING"}},
         1);
  EXPECT_EQ(Ui().MessageBoxes()[0].text, "Would you like to remove the profile B?");
  EXPECT_EQ(Ui().MessageBoxes()[0].defaultButton, ui::Answer::No);
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).text, "Profile B has been removed.");
  EXPECT_EQ(left_, (Strings{"NORTH", "NORTH WING"}));
  // The three profiles have 18, 17 and 18 files, 53 together. Without the 18 of AB there are 35,
  // and without those of NORTH 17 remain.
  EXPECT_EQ(ProfileFiles().size(), 35);
  EXPECT_TRUE(files::ListFolder(ProgramFolder(), QStringLiteral("AB.rnd*")).isEmpty());

  Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("REMOVE PROFILE?"));
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("PROFILE REMOVED"));
  Remove({{"north.rnd.cfg", "NORTH"}, {"northwing.rnd.cfg", "NORTH WING"}}, 0);
  EXPECT_EQ(left_, (Strings{"NORTH WING"}));
  EXPECT_EQ(ProfileFiles().size(), 17);
  EXPECT_FALSE(QFile::exists(File("NORTH", 16)));
}

TEST_F(RemoveProfileTest, NoAnswerRemovesNothing) {
  WriteProfile("NORTH", Q({"NORTH"}));
  Ui().ExpectMsgBox(ui::Answer::No, QStringLiteral("REMOVE PROFILE?"));
  Remove({{"north.rnd.cfg", "NORTH"}}, 0);
  EXPECT_EQ(left_, (Strings{"NORTH"}));
  EXPECT_EQ(ProfileFiles().size(), 17);
}

TEST_F(RemoveProfileTest, AProfileThatCannotBeDeletedStaysListed) {
  WriteProfile("NORTH", Q({"NORTH"}));
  testsupport::PermissionsBind bind;
  ASSERT_TRUE(bind.ok()) << bind.error().toStdString();
  // Deleting a file needs write permission on its folder, so mode 0555 makes the removal fail
  // after it has been confirmed.
  ASSERT_EQ(::chmod(QFile::encodeName(ProgramFolder()).constData(), 0555), 0);
  Ui().ExpectMsgBox(ui::Answer::Yes, QStringLiteral("REMOVE PROFILE?"));
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("CANNOT REMOVE PROFILE"));
  Remove({{"north.rnd.cfg", "NORTH"}}, 0);
  ::chmod(QFile::encodeName(ProgramFolder()).constData(), 0755);
  EXPECT_EQ(Ui().Last(testsupport::UiCallKind::MsgBox).text, "Profile NORTH could not be removed completely.");
  // The line must stay while files of the profile remain. Otherwise the chooser would no longer
  // offer a profile that is still on disk.
  EXPECT_EQ(left_, (Strings{"NORTH"}));
  EXPECT_EQ(ProfileFiles().size(), 17);
}

}  // namespace
