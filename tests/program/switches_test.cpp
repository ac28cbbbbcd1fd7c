// The command-line switches: the program folder, the two groups of switch
// tests, and the switch words read from switchwords.cfg.
#include <gtest/gtest.h>

#include <QDir>

#include "mainwindow/mainwindow_fixture.h"
#include "program/main_state.h"
#include "program/switches.h"

namespace {

using namespace program;

// ---------------------------------------------------------------------------
// The program folder

struct PathCase {
  const char* commandLine;
  const char* executableFolder;
  const char* folder;
};

class ProgramFolderSwitch : public ::testing::TestWithParam<PathCase> {};

TEST_P(ProgramFolderSwitch, GivesTheFolder) {
  const PathCase& c = GetParam();
  EXPECT_EQ(ProgramFolderFromCommandLine(QString::fromUtf8(c.commandLine), QString::fromUtf8(c.executableFolder)),
            QString::fromUtf8(c.folder))
      << c.commandLine;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramFolderSwitch,
    ::testing::Values(
        // Without the switch: the executable's folder, with its separator.
        PathCase{"", "/opt/app", "/opt/app/"}, PathCase{"[KORVELIN]", "/opt/app/", "/opt/app/"},
        // Upper-cased, with "/" added; backslashes become "/".
        PathCase{"[PATH=C:\\Audit\\]", "/x", "C:/AUDIT/"}, PathCase{"[PATH=d:\\audit]", "/x", "D:/AUDIT/"},
        PathCase{"[KROZWTWUFET] [PATH=D:\\Audit\\]", "/x", "D:/AUDIT/"},
        PathCase{"[path=/srv/demo]", "/x", "/SRV/DEMO/"},
        // Any separator character; blanks around the folder are trimmed.
        PathCase{"[PATH:/srv/demo/]", "/x", "/SRV/DEMO/"}, PathCase{"[PATH= /srv/a b ]", "/x", "/SRV/A B/"},
        // After another switch, the folder ends at the first "]" after "[PATH".
        PathCase{"[KORVELIN] [PATH=/a] [TWOMBLE]", "/x", "/A/"},
        // The first switch counts.
        PathCase{"[PATH=/a] [PATH=/b]", "/x", "/A/"},
        // Without its "]" or without a folder: the root, which holds no program.
        PathCase{"[PATH=/srv/demo", "/x", "/"}, PathCase{"[PATH]", "/x", "/"}, PathCase{"[PATH=]", "/x", "/"}));

TEST(CommandLineText, JoinsTheArgumentsAfterTheProgramName) {
  EXPECT_EQ(CommandLineText({"znaudit", "[PATH=/a", "b]", "[KORVELIN]"}), "[PATH=/a b] [KORVELIN]");
  EXPECT_EQ(CommandLineText({"znaudit"}), "");
}

TEST(HasSwitch, EmptyWordIsNeverFound) {
  EXPECT_FALSE(HasSwitch("[KORVELIN]", ""));
  EXPECT_FALSE(HasSwitch("[KORVELIN]", "   "));
  EXPECT_TRUE(HasSwitch("xx[korvelin]yy", "[KORVELIN]"));
  EXPECT_TRUE(HasSwitch("[KORVELIN]", "[korvelin]"));
}

// ---------------------------------------------------------------------------
// Both groups with the shipped words file

struct Flags {
  bool updateAdministrator, appa, customer, admin, forceDataUpdate, quill, firstAuditSave;
  bool adminMenu, addressBox, versionHeader;
};

struct SwitchCase {
  const char* commandLine;
  Flags expected;
};

std::ostream& operator<<(std::ostream& os, const SwitchCase& c) { return os << '"' << c.commandLine << '"'; }

class SwitchTest : public mwtest::MainWindowTest {
 protected:
  Flags Run(QString commandLine) {
    const bool appaLayout = EvaluateFirstSwitches(commandLine, ProgramFolder());
    const SwitchEffects effects = EvaluateRemainingSwitches(commandLine);
    EXPECT_EQ(appaLayout, AppaScoring == FlagOn);
    return Flags{UpdateAdministrator == FlagOn, AppaScoring == FlagOn, CustomerEdition == FlagOn, AdminMode == FlagOn,
                 ForceDataUpdate == FlagOn,     QuillEdition == FlagOn, FirstAuditSaveMode == FlagOn,
                 effects.showAdminMenu,         effects.showAddressBox, effects.showVersionHeader};
  }
  static void ExpectFlags(const Flags& got, const Flags& want, const QString& what) {
    EXPECT_EQ(got.updateAdministrator, want.updateAdministrator) << "structure updates: " << what.toStdString();
    EXPECT_EQ(got.appa, want.appa) << "APPA: " << what.toStdString();
    EXPECT_EQ(got.customer, want.customer) << "customer edition: " << what.toStdString();
    EXPECT_EQ(got.admin, want.admin) << "administrator mode: " << what.toStdString();
    EXPECT_EQ(got.forceDataUpdate, want.forceDataUpdate) << "forced data update: " << what.toStdString();
    EXPECT_EQ(got.quill, want.quill) << "alternative edition: " << what.toStdString();
    EXPECT_EQ(got.firstAuditSave, want.firstAuditSave) << "first-audit-save: " << what.toStdString();
    EXPECT_EQ(got.adminMenu, want.adminMenu) << "admin menu: " << what.toStdString();
    EXPECT_EQ(got.addressBox, want.addressBox) << "address box: " << what.toStdString();
    EXPECT_EQ(got.versionHeader, want.versionHeader) << "version header: " << what.toStdString();
  }
};

class SwitchTable : public SwitchTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchTable, SetsTheFlags) {
  InstallShippedSwitchWords();
  const SwitchCase& c = GetParam();
  ExpectFlags(Run(QString::fromUtf8(c.commandLine)), c.expected, QString::fromUtf8(c.commandLine));
}

//                 upd    appa   cust   admin  force  quill  first  menu   addr   vers
constexpr Flags kNone{false, false, false, false, false, false, false, false, false, false};

INSTANTIATE_TEST_SUITE_P(
    Cases, SwitchTable,
    ::testing::Values(
        SwitchCase{"", kNone},
        SwitchCase{"[TWOMBLE]", {true, false, false, false, false, false, false, false, false, false}},
        SwitchCase{"[KROZWTWUFET]", {false, true, false, false, false, false, false, false, false, false}},
        // The customer edition turns on administrator mode and the address box
        // through the words it appends, but not the menu or structure updates.
        SwitchCase{"[GARNOLD TUX]", {false, false, true, true, false, false, false, false, true, false}},
        SwitchCase{"[GARNOLD TUX RIVET]", {true, false, true, true, false, false, false, true, true, false}},
        SwitchCase{"[GARNOLD TUX RIVET SPLAYMOTEKS]", {true, false, true, true, true, false, false, true, true, false}},
        SwitchCase{"[GARNOLD TUX RIVET] [GARNOLD TUX RIVET SPLAYMOTEKS]",
                   {true, false, true, true, true, false, false, true, true, false}},
        // Case does not matter; the word may stand anywhere.
        SwitchCase{"[korvelin]", {false, false, false, true, false, false, false, false, false, false}},
        SwitchCase{"abc[KORVELIN]def", {false, false, false, true, false, false, false, false, false, false}},
        SwitchCase{"[IOZFJGSGLWCQ]", {false, false, false, false, false, true, false, false, false, false}},
        SwitchCase{"[QUARTZELM]", {false, false, false, false, false, false, false, false, true, false}},
        SwitchCase{"[BREVANTVA]", {false, false, false, false, false, false, true, false, false, false}},
        SwitchCase{"[BRINDLEWAXY]", {false, false, false, false, false, false, false, true, false, false}},
        SwitchCase{"[PLUMEFORGEWATTLES]", {false, false, false, false, false, false, false, false, false, true}},
        // A word counts only when written whole.
        SwitchCase{"[GARNOLD TUX RIVETS]", kNone}, SwitchCase{"[GARNOLD  TUX]", kNone},
        SwitchCase{"[KORVELIN", kNone},
        SwitchCase{"[KROZWTWUFET] [korvelin] [brindlewaxy]",
                   {false, true, false, true, false, false, false, true, false, false}},
        // The words are read from the program folder that the path switch names.
        SwitchCase{"[PATH=/NOWHERE/] [KORVELIN] [KROZWTWUFET]",
                   {false, true, false, false, false, false, false, false, false, false}}));

TEST_F(SwitchTest, FlagsResetBeforeTheirTestKeepTheirOwnStateOtherwise) {
  InstallShippedSwitchWords();
  UpdateAdministrator = AppaScoring = CustomerEdition = AdminMode = QuillEdition = FirstAuditSaveMode = FlagOn;
  ForceDataUpdate = FlagOn;
  const Flags got = Run("");
  // ForceDataUpdate is set only by the customer-administrator switches.
  ExpectFlags(got, {false, false, false, false, true, false, false, false, false, false}, "empty command line");
}

TEST_F(SwitchTest, WordsComeFromTheFolderOfThePathSwitchFoundWithoutRegardToCase) {
  InstallShippedSwitchWords();
  const QString upper = ProgramFolder().toUpper();
  ASSERT_NE(upper, ProgramFolder()) << "the temporary folder should hold lower-case letters";
  QString commandLine = "[PATH=" + upper + "] [KORVELIN]";
  EvaluateFirstSwitches(commandLine, "/nowhere/");
  EvaluateRemainingSwitches(commandLine);
  EXPECT_EQ(program::ProgramFolder, upper);
  EXPECT_EQ(AdminMode, FlagOn);
  EXPECT_EQ(CurrentSwitchWords.console, "quorvintaple");
}

TEST_F(SwitchTest, ShippedFileHoldsEveryWord) {
  InstallShippedSwitchWords();
  const SwitchWords w = ReadSwitchWords(ProgramFolder());
  EXPECT_EQ(w.admin, "[KORVELIN]");
  EXPECT_EQ(w.structure, "[TWOMBLE]");
  EXPECT_EQ(w.adminMenu, "[BRINDLEWAXY]");
  EXPECT_EQ(w.customer, "[GARNOLD TUX]");
  EXPECT_EQ(w.customerAdmin, "[GARNOLD TUX RIVET]");
  EXPECT_EQ(w.customerAdminForce, "[GARNOLD TUX RIVET SPLAYMOTEKS]");
  EXPECT_EQ(w.address, "[QUARTZELM]");
  EXPECT_EQ(w.console, "quorvintaple");
  EXPECT_TRUE(ReadBytes(ProgramFolder() + "switchwords.cfg").endsWith("\r\n"));
}

// ---------------------------------------------------------------------------
// A missing or changed words file

struct WordsFileCase {
  const char* name;
  const char* file;  // nullptr: no file
  const char* commandLine;
  Flags expected;
};

std::ostream& operator<<(std::ostream& os, const WordsFileCase& c) { return os << c.name; }

class WordsFileTable : public SwitchTest, public ::testing::WithParamInterface<WordsFileCase> {};

TEST_P(WordsFileTable, DecidesWhatTheSwitchesGrant) {
  const WordsFileCase& c = GetParam();
  if (c.file) WriteBytes(ProgramFolder() + "switchwords.cfg", QByteArray(c.file));
  ExpectFlags(Run(QString::fromUtf8(c.commandLine)), c.expected, QString::fromUtf8(c.name));
}

constexpr const char* kAllRightsSwitches =
    "[KORVELIN] [TWOMBLE] [BRINDLEWAXY] [GARNOLD TUX] [GARNOLD TUX RIVET] [GARNOLD TUX RIVET SPLAYMOTEKS] [QUARTZELM]";

INSTANTIATE_TEST_SUITE_P(
    Cases, WordsFileTable,
    ::testing::Values(
        // Without the file no switch grants a right; the others still work.
        WordsFileCase{"missing file", nullptr, kAllRightsSwitches, kNone},
        WordsFileCase{"missing file, other switches", nullptr, "[KROZWTWUFET] [IOZFJGSGLWCQ] [BREVANTVA]",
                      {false, true, false, false, false, true, true, false, false, false}},
        WordsFileCase{"empty file", "", kAllRightsSwitches, kNone},
        // A missing line leaves that switch without effect.
        WordsFileCase{"no CUSTOMER line", "ADMIN=[KORVELIN]\r\nADDRESS=[QUARTZELM]\r\n", "[GARNOLD TUX]", kNone},
        // An empty word matches nothing, not every command line.
        WordsFileCase{"empty words", "ADMIN=\r\nADMINMENU=  \r\nSTRUCTURE\r\n", "anything at all", kNone},
        // Changed words: the old ones grant nothing, the new ones do.
        WordsFileCase{"changed admin word, old one", "ADMIN=[NEWADMIN]\r\n", "[KORVELIN]", kNone},
        WordsFileCase{"changed admin word, new one", "ADMIN=[NewAdmin]\r\n", "[newadmin]",
                      {false, false, false, true, false, false, false, false, false, false}},
        // The customer switch appends the file's administrator and address words.
        WordsFileCase{"customer appends the changed words",
                      "CUSTOMER=[CUST]\r\nADMIN=[BOSS]\r\nADDRESS=[ADDR]\r\n", "[CUST]",
                      {false, false, true, true, false, false, false, false, true, false}},
        WordsFileCase{"customer without an address word", "CUSTOMER=[CUST]\r\nADMIN=[BOSS]\r\n", "[CUST]",
                      {false, false, true, true, false, false, false, false, false, false}},
        // Keys without regard to case, blanks trimmed, LF line ends, the first
        // line of a key counts, unknown keys and lines without "=" ignored.
        WordsFileCase{"loose lines", "  structure = [UP]  \nADMINMENU=[M1]\nADMINMENU=[M2]\nnoise\nOTHER=[KORVELIN]\n",
                      "[UP] [M2]", {true, false, false, false, false, false, false, false, false, false}},
        WordsFileCase{"loose lines, first menu word", "ADMINMENU=[M1]\nADMINMENU=[M2]\n", "[m1]",
                      {false, false, false, false, false, false, false, true, false, false}}));

}  // namespace
