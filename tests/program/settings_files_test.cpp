// The settings files: their bytes as written, their values as read back, their
// defaults for missing and short files, and their odd values.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

#include <cctype>
#include <functional>

#include "database/recent_files.h"
#include "mainwindow/mainwindow_fixture.h"
#include "program/settings_files.h"
#include "program/switches.h"
#include "reports/report_data_setup.h"
#include "support/file_permissions.h"
#include "support/small_file_system.h"

namespace {

using namespace program;

// Runs the settings readers and writers on real files in the test's own folders. Most reader tests
// take one path: WriteBytes plants a file or leaves it out, the reader turns it into values, and
// these are compared with a table row. Writer tests compare ReadBytes with the exact bytes
// expected, often reading the values back as well. A table consists of a case struct, a printer
// for it, a parameterised fixture and its rows. The later tests turn to file names in another
// case, read-only folders, links, a full disk and devices planted at the files' names.
class SettingsFileTest : public mwtest::MainWindowTest {
 protected:
  // Joins without a separator, as the folder already ends in a slash.
  QString P(const char* name) const { return ProgramFolder() + name; }
};

// ---------------------------------------------------------------------------
// ZNT.INI

TEST_F(SettingsFileTest, ZntIniRoundTrip) {
  ASSERT_TRUE(WriteZntIni(ProgramFolder(), "/srv/data/", "ZNT_North Wing.mdb"));
  // The folder comes first, then the database name, each on a line ended by CR LF and without
  // quotes, even with a space in the name.
  EXPECT_EQ(ReadBytes(P("ZNT.INI")), QByteArray("/srv/data/\r\nZNT_North Wing.mdb\r\n"));
  const DataLocation read = ReadZntIni(ProgramFolder());
  EXPECT_TRUE(read.complete);
  EXPECT_EQ(read.dataFolder, "/srv/data/");
  EXPECT_EQ(read.currentDatabaseFile, "ZNT_North Wing.mdb");
}

TEST_F(SettingsFileTest, ZntIniWithAnEmptyDatabaseLineIsComplete) {
  // The start-up writes the program folder and an empty line.
  ASSERT_TRUE(WriteZntIni(ProgramFolder(), ProgramFolder(), ""));
  // The second line end is the empty database line. Without it the file would hold one line and be
  // read as incomplete.
  EXPECT_EQ(ReadBytes(P("ZNT.INI")), (ProgramFolder() + "\r\n\r\n").toUtf8());
  const DataLocation read = ReadZntIni(ProgramFolder());
  EXPECT_TRUE(read.complete);
  EXPECT_EQ(read.dataFolder, ProgramFolder());
  EXPECT_EQ(read.currentDatabaseFile, "");
}

struct ZntIniCase {
  const char* name;
  const char* bytes;  // nullptr: no file
  bool complete;
  const char* dataFolder;
  const char* databaseFile;
};

// Lets the test framework name the case in its messages; without an operator it would dump the
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const ZntIniCase& c) { return os << c.name; }

// The base already is a test fixture, so the parameter comes in through the interface class
// instead of TestWithParam.
class ZntIniTable : public SettingsFileTest, public ::testing::WithParamInterface<ZntIniCase> {};

TEST_P(ZntIniTable, Reads) {
  const ZntIniCase& c = GetParam();
  // Skipping the write leaves the file missing, which is a different case from writing an empty
  // text.
  if (c.bytes) WriteBytes(P("ZNT.INI"), c.bytes);
  const DataLocation read = ReadZntIni(ProgramFolder());
  EXPECT_EQ(read.complete, c.complete);
  EXPECT_EQ(read.dataFolder, QString::fromUtf8(c.dataFolder));
  EXPECT_EQ(read.currentDatabaseFile, QString::fromUtf8(c.databaseFile));
}

// In the comma case the first line alone yields both values, "/srv/a" and "b/". The line with
// ZNT_A.MDB is not reached, yet the result counts as complete because two values were found.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZntIniTable,
    ::testing::Values(ZntIniCase{"missing", nullptr, false, "", ""}, ZntIniCase{"empty", "", false, "", ""},
                      // A short file keeps what it holds.
                      ZntIniCase{"one line", "/srv/data/\r\n", false, "/srv/data/", ""},
                      ZntIniCase{"LF only", "/srv/data/\nZNT_A.MDB\n", true, "/srv/data/", "ZNT_A.MDB"},
                      // A folder holding a comma is cut at the comma.
                      ZntIniCase{"comma in folder", "/srv/a,b/\r\nZNT_A.MDB\r\n", true, "/srv/a", "b/"},
                      // A quoted value keeps its comma.
                      ZntIniCase{"quoted folder", "\"/srv/a,b/\"\r\nZNT_A.MDB\r\n", true, "/srv/a,b/",
                                 "ZNT_A.MDB"}));

// ---------------------------------------------------------------------------
// KXSETUP.CFG

struct MarksCase {
  const char* name;
  const char* bytes;  // nullptr: no file
  // What the reader should give, in the order retainSearchFormula, zoom75, zoom100, zoom125.
  ReportMenuMarks marks;
};

std::ostream& operator<<(std::ostream& os, const MarksCase& c) { return os << c.name; }

class ReportMarksTable : public SettingsFileTest, public ::testing::WithParamInterface<MarksCase> {};

TEST_P(ReportMarksTable, Reads) {
  const MarksCase& c = GetParam();
  if (c.bytes) WriteBytes(P("KXSETUP.CFG"), c.bytes);
  const ReportMenuMarks got = ReadReportMenuMarks(ProgramFolder());
  EXPECT_EQ(got.retainSearchFormula, c.marks.retainSearchFormula);
  EXPECT_EQ(got.zoom75, c.marks.zoom75);
  EXPECT_EQ(got.zoom100, c.marks.zoom100);
  EXPECT_EQ(got.zoom125, c.marks.zoom125);
}

// If no zoom is marked, 100% is, as in the row with three zeros. A missing value keeps its
// default, so the short file sets the search mark and leaves 100% on. An unreadable value still
// takes up its place: after "x" the first -1 goes to zoom75, not to the search mark. Nothing
// limits the marks to one zoom, as that row ends with both 75% and 100% on. Commas separate values
// just as line ends do.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportMarksTable,
    ::testing::Values(MarksCase{"missing", nullptr, {false, false, true, false}},
                      MarksCase{"all zoom items off", "-1 \r\n 0 \r\n 0 \r\n 0 \r\n", {true, false, true, false}},
                      MarksCase{"125%", " 0 \r\n 0 \r\n 0 \r\n-1 \r\n", {false, false, false, true}},
                      MarksCase{"any non-zero value marks", "2\r\n1\r\n0\r\n0\r\n", {true, true, false, false}},
                      MarksCase{"short file", "-1 \r\n", {true, false, true, false}},
                      MarksCase{"empty file", "", {false, false, true, false}},
                      MarksCase{"unreadable value skipped", "x\r\n-1\r\n-1\r\n0\r\n", {false, true, true, false}},
                      MarksCase{"values on one line", "0,-1,0,0\r\n", {false, true, false, false}}));

TEST_F(SettingsFileTest, ReportMarksWriteAndReadBack) {
  ASSERT_TRUE(WriteReportMenuMarks(ProgramFolder(), {true, false, false, true}));
  // True is written as -1 and false as 0. A number has a blank after it, and one that is not
  // negative has a blank in place of the sign, hence "-1 " but " 0 ".
  EXPECT_EQ(ReadBytes(P("KXSETUP.CFG")), QByteArray("-1 \r\n 0 \r\n 0 \r\n-1 \r\n"));
  const ReportMenuMarks back = ReadReportMenuMarks(ProgramFolder());
  EXPECT_TRUE(back.retainSearchFormula);
  EXPECT_FALSE(back.zoom75);
  EXPECT_FALSE(back.zoom100);
  EXPECT_TRUE(back.zoom125);
}

// ---------------------------------------------------------------------------
// Single-flag files: KXRPTDTE.CFG (0 marked, -1 not), ADPRMPT1.CFG (0 marked,
// 1 not), hidezeroscore.cfg (1 on, 0 off).

struct FlagFileCase {
  const char* name;
  const char* file;
  // A std::function, so that the readers of the three files fit into one table.
  std::function<bool(const QString&)> read;
  const char* bytes;  // nullptr: no file
  bool value;
};

std::ostream& operator<<(std::ostream& os, const FlagFileCase& c) {
  // The file is printed too, because names such as "missing" and "0" occur for more than one file.
  return os << c.file << ": " << c.name;
}

class FlagFileTable : public SettingsFileTest, public ::testing::WithParamInterface<FlagFileCase> {};

TEST_P(FlagFileTable, Reads) {
  const FlagFileCase& c = GetParam();
  if (c.bytes) WriteBytes(ProgramFolder() + c.file, c.bytes);
  EXPECT_EQ(c.read(ProgramFolder()), c.value);
}

// The three files treat odd values differently. KXRPTDTE.CFG loses its mark at -1 alone, so 1
// still reads as marked. ADPRMPT1.CFG is marked at 0 and unmarked at both 1 and -1, while
// unreadable text leaves its default, marked. hidezeroscore.cfg is on at 1 alone, so -1 and 2 read
// as off, and a missing file does too.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlagFileTable,
    ::testing::Values(FlagFileCase{"missing", "KXRPTDTE.CFG", ReadDefaultToDateMark, nullptr, true},
                      FlagFileCase{"0", "KXRPTDTE.CFG", ReadDefaultToDateMark, " 0 \r\n", true},
                      FlagFileCase{"-1", "KXRPTDTE.CFG", ReadDefaultToDateMark, "-1 \r\n", false},
                      // Only -1 removes the mark.
                      FlagFileCase{"1", "KXRPTDTE.CFG", ReadDefaultToDateMark, " 1 \r\n", true},
                      FlagFileCase{"missing", "ADPRMPT1.CFG", ReadAutoAdvanceMark, nullptr, true},
                      FlagFileCase{"0", "ADPRMPT1.CFG", ReadAutoAdvanceMark, " 0 \r\n", true},
                      FlagFileCase{"1", "ADPRMPT1.CFG", ReadAutoAdvanceMark, " 1 \r\n", false},
                      FlagFileCase{"-1", "ADPRMPT1.CFG", ReadAutoAdvanceMark, "-1 \r\n", false},
                      FlagFileCase{"unreadable", "ADPRMPT1.CFG", ReadAutoAdvanceMark, "off\r\n", true},
                      FlagFileCase{"missing", "hidezeroscore.cfg", ReadHideZeroScore, nullptr, false},
                      FlagFileCase{"1", "hidezeroscore.cfg", ReadHideZeroScore, " 1 \r\n", true},
                      FlagFileCase{"0", "hidezeroscore.cfg", ReadHideZeroScore, " 0 \r\n", false},
                      FlagFileCase{"-1", "hidezeroscore.cfg", ReadHideZeroScore, "-1 \r\n", false},
                      FlagFileCase{"2", "hidezeroscore.cfg", ReadHideZeroScore, "2\r\n", false}));

TEST_F(SettingsFileTest, FlagFilesAreWrittenInTheirOwnEncodings) {
  struct Write {
    std::function<bool(const QString&, bool)> write;
    std::function<bool(const QString&)> read;
    const char* file;
    const char* marked;
    const char* unmarked;
  };
  // Each writer is paired with its own reader, as the same number means opposite things: 0 is
  // marked in the first two files and off in the third.
  const Write writes[] = {
      {WriteDefaultToDateMark, ReadDefaultToDateMark, "KXRPTDTE.CFG", " 0 \r\n", "-1 \r\n"},
      {WriteAutoAdvanceMark, ReadAutoAdvanceMark, "ADPRMPT1.CFG", " 0 \r\n", " 1 \r\n"},
      {WriteHideZeroScore, ReadHideZeroScore, "hidezeroscore.cfg", " 1 \r\n", " 0 \r\n"},
  };
  for (const Write& w : writes) {
    // Off is written after on, so the second write also has to replace what the first left in the
    // file.
    for (bool on : {true, false}) {
      ASSERT_TRUE(w.write(ProgramFolder(), on)) << w.file;
      EXPECT_EQ(ReadBytes(ProgramFolder() + w.file), QByteArray(on ? w.marked : w.unmarked)) << w.file;
      EXPECT_EQ(w.read(ProgramFolder()), on) << w.file;
    }
  }
}

// ---------------------------------------------------------------------------
// PALM1.CFG

struct PalmCase {
  const char* name;
  const char* bytes;  // nullptr: no file
  // The values expected from the reader; those that the file does not supply are the defaults.
  PalmOptions options;
};

std::ostream& operator<<(std::ostream& os, const PalmCase& c) { return os << c.name; }

class PalmOptionsTable : public SettingsFileTest, public ::testing::WithParamInterface<PalmCase> {};

TEST_P(PalmOptionsTable, Reads) {
  const PalmCase& c = GetParam();
  if (c.bytes) WriteBytes(P("PALM1.CFG"), c.bytes);
  const PalmOptions got = ReadPalmOptions(ProgramFolder());
  EXPECT_EQ(got.auditStyle, c.options.auditStyle);
  EXPECT_EQ(got.questionFontSize, c.options.questionFontSize);
  EXPECT_EQ(got.autoKeyboard, c.options.autoKeyboard);
  EXPECT_EQ(got.saveButtonLocation, c.options.saveButtonLocation);
}

// The defaults are 1, 1, 1 and 0, and values are assigned by position. 70000 does not fit into 16
// bits: the style keeps its 1, and the 0 on the next line still goes to the font size rather than
// moving up.
INSTANTIATE_TEST_SUITE_P(
    Cases, PalmOptionsTable,
    ::testing::Values(PalmCase{"missing", nullptr, {1, 1, 1, 0}},
                      // Two lines set the style and the font size only.
                      PalmCase{"two lines", " 0 \r\n 0 \r\n", {0, 0, 1, 0}},
                      PalmCase{"four lines", " 0 \r\n 1 \r\n 0 \r\n 1 \r\n", {0, 1, 0, 1}},
                      PalmCase{"fourth value 2", " 1 \r\n 1 \r\n 1 \r\n 2 \r\n", {1, 1, 1, 2}},
                      PalmCase{"out of range skipped", "70000\r\n 0 \r\n", {1, 0, 1, 0}}));

TEST_F(SettingsFileTest, PalmOptionsWriteAndReadBack) {
  ASSERT_TRUE(WritePalmOptions(ProgramFolder(), {0, 1, 0, 2}));
  // The fields are written in the order in which the struct is filled, one to a line; the 2 shows
  // that the last one is a number and not a flag.
  EXPECT_EQ(ReadBytes(P("PALM1.CFG")), QByteArray(" 0 \r\n 1 \r\n 0 \r\n 2 \r\n"));
  const PalmOptions back = ReadPalmOptions(ProgramFolder());
  EXPECT_EQ(back.auditStyle, 0);
  EXPECT_EQ(back.questionFontSize, 1);
  EXPECT_EQ(back.autoKeyboard, 0);
  EXPECT_EQ(back.saveButtonLocation, 2);
}

// ---------------------------------------------------------------------------
// One-number files: GRAPHS.CFG and palmloaddefault.ini.

TEST_F(SettingsFileTest, NumberFiles) {
  struct Case {
    const char* file;
    std::function<std::int16_t(const QString&)> read;
    std::function<bool(const QString&, int)> write;
    // The value expected when there is no file, and also when the file is empty.
    std::int16_t missing;
  };
  // The graph style writer takes a 16-bit number, so a lambda adapts it to the int of the shared
  // signature; the values tried below all fit.
  const Case cases[] = {
      {"GRAPHS.CFG", ReadGraphStyle, [](const QString& f, int v) { return WriteGraphStyle(f, std::int16_t(v)); }, 0},
      {"palmloaddefault.ini", ReadSendMode, WriteSendMode, 0},
  };
  for (const Case& c : cases) {
    // Has to come before the first write, while the file does not exist yet.
    EXPECT_EQ(c.read(ProgramFolder()), c.missing) << c.file;
    for (int value : {0, 4, 5, -1}) {
      ASSERT_TRUE(c.write(ProgramFolder(), value)) << c.file;
      // Builds the expected bytes with the blank that stands for a plus sign: 4 becomes " 4 " and
      // -1 becomes "-1 ".
      const QByteArray expected = (value < 0 ? QString("%1 \r\n") : QString(" %1 \r\n")).arg(value).toUtf8();
      EXPECT_EQ(ReadBytes(ProgramFolder() + c.file), expected) << c.file;
      // The number comes back as written, -1 included: neither side limits the range for these
      // values.
      EXPECT_EQ(c.read(ProgramFolder()), value) << c.file;
    }
    // An empty file replaces the last number written, so the default must come from the reader and
    // not from what was there before.
    WriteBytes(ProgramFolder() + c.file, "");
    EXPECT_EQ(c.read(ProgramFolder()), c.missing) << c.file << " empty";
  }
}

// ---------------------------------------------------------------------------
// Text files.

struct TextCase {
  const char* file;
  std::function<QString(const QString&)> read;
  const char* bytes;  // nullptr: no file
  const char* value;
};

// Streaming a null char pointer is undefined, so a row without a file prints "missing" instead.
std::ostream& operator<<(std::ostream& os, const TextCase& c) { return os << c.file << ": " << (c.bytes ? c.bytes : "missing"); }

class TextFileTable : public SettingsFileTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextFileTable, Reads) {
  const TextCase& c = GetParam();
  if (c.bytes) WriteBytes(ProgramFolder() + c.file, c.bytes);
  // The expected text is decoded as UTF-8, which the plain char pointers of the table need to
  // compare with a QString.
  EXPECT_EQ(c.read(ProgramFolder()), QString::fromUtf8(c.value));
}

// The scheme and the user are read as values: leading blanks go ("  12" gives "12"), a comma ends
// the value and quotes protect it. The footer is taken as a line instead, so its blanks, comma and
// quotes all stay and only the second line is left out.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFileTable,
    ::testing::Values(TextCase{"lastscheme.cfg", ReadLastScheme, nullptr, ""},
                      TextCase{"lastscheme.cfg", ReadLastScheme, "  12\r\n", "12"},
                      TextCase{"lastpalmuser.cfg", ReadLastPalmUser, nullptr, ""},
                      TextCase{"lastpalmuser.cfg", ReadLastPalmUser, "Ann Lee\r\n", "Ann Lee"},
                      // A name with a comma is read up to the comma...
                      TextCase{"lastpalmuser.cfg", ReadLastPalmUser, "Lee, Ann\r\n", "Lee"},
                      // ...unless it is quoted.
                      TextCase{"lastpalmuser.cfg", ReadLastPalmUser, "\"Lee, Ann\"\r\n", "Lee, Ann"},
                      TextCase{"reportcustomfooter.ini", ReadReportCustomFooter, nullptr, ""},
                      // The footer is the whole first line.
                      TextCase{"reportcustomfooter.ini", ReadReportCustomFooter,
                               "  Prepared by Facilities, \"North\" site\r\nsecond\r\n",
                               "  Prepared by Facilities, \"North\" site"}));

TEST_F(SettingsFileTest, TextFilesWriteTheTextUnquoted) {
  ASSERT_TRUE(WriteLastScheme(ProgramFolder(), "7"));
  ASSERT_TRUE(WriteLastPalmUser(ProgramFolder(), "Lee, Ann"));
  ASSERT_TRUE(WriteReportCustomFooter(ProgramFolder(), "Facilities, North"));
  EXPECT_EQ(ReadBytes(P("lastscheme.cfg")), QByteArray("7\r\n"));
  // Because no quotes are written around the name, its comma cuts it when it is read again.
  EXPECT_EQ(ReadBytes(P("lastpalmuser.cfg")), QByteArray("Lee, Ann\r\n"));
  EXPECT_EQ(ReadBytes(P("reportcustomfooter.ini")), QByteArray("Facilities, North\r\n"));
  // The user name comes back cut at its comma; the footer whole.
  EXPECT_EQ(ReadLastPalmUser(ProgramFolder()), "Lee");
  EXPECT_EQ(ReadReportCustomFooter(ProgramFolder()), "Facilities, North");
  ASSERT_TRUE(WriteLastPalmUser(ProgramFolder(), ""));
  // An empty name still writes its line end, so the file exists and holds one empty line.
  EXPECT_EQ(ReadBytes(P("lastpalmuser.cfg")), QByteArray("\r\n"));
}

// ---------------------------------------------------------------------------
// Names without regard to case; failures.

TEST_F(SettingsFileTest, FileNamedInAnotherCaseIsReadAndRewrittenInPlace) {
  // Planted in lower case while the program's name for it is upper case, which matters on file
  // systems that tell the two apart.
  WriteBytes(P("kxsetup.cfg"), " 0 \r\n-1 \r\n 0 \r\n 0 \r\n");
  EXPECT_TRUE(ReadReportMenuMarks(ProgramFolder()).zoom75);
  ASSERT_TRUE(WriteReportMenuMarks(ProgramFolder(), {false, false, false, true}));
  EXPECT_EQ(ReadBytes(P("kxsetup.cfg")), QByteArray(" 0 \r\n 0 \r\n 0 \r\n-1 \r\n"));
  // A writer that went by its own spelling would leave a second file, KXSETUP.CFG, beside this
  // one.
  EXPECT_EQ(QDir(ProgramFolder()).entryList(QDir::Files), QStringList{"kxsetup.cfg"});
}

// ZNT.INI is replaced through a new file beside it. A program folder that
// takes no new file still gets its ZNT.INI written, in place, where that file
// may be written; never through a link at its name.
TEST_F(SettingsFileTest, ZntIniIsWrittenInPlaceWhereTheFolderTakesNoNewFile) {
  // What stands at the name ZNT.INI before the write; LinkToVictim is a symbolic link to a file in
  // another folder.
  enum class Ini { Missing, Writable, ReadOnly, LinkToVictim };
  struct Case {
    const char* name;
    bool folderWritable;
    Ini ini;
    // Whether WriteZntIni should report success, and so which bytes the file must hold afterwards.
    bool written;
  };
  const Case cases[] = {
      {"writable folder, a link at the name is replaced", true, Ini::LinkToVictim, true},
      {"read-only folder, writable file", false, Ini::Writable, true},
      {"read-only folder, read-only file", false, Ini::ReadOnly, false},
      {"read-only folder, no file", false, Ini::Missing, false},
      {"read-only folder, a link at the name", false, Ini::LinkToVictim, false},
  };
  const QByteArray before = "/srv/old/\r\nZNT_OLD.MDB\r\n";
  const QByteArray after = "/srv/data/\r\nZNT_NEW.MDB\r\n";
  // Kept in the data folder, so the permissions set on the program folder do not touch it.
  const QString victim = DataFolder() + "victim.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous row left; for a link this removes the link and not its target.
    QFile::remove(P("ZNT.INI"));
    // Written anew for each row, so that a change made in one row cannot hide in the next.
    WriteBytes(victim, before);
    switch (c.ini) {
      case Ini::Missing: break;
      case Ini::Writable: WriteBytes(P("ZNT.INI"), before); break;
      case Ini::ReadOnly:
        WriteBytes(P("ZNT.INI"), before);
        ASSERT_TRUE(QFile::setPermissions(P("ZNT.INI"), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        break;
      case Ini::LinkToVictim: ASSERT_TRUE(QFile::link(victim, P("ZNT.INI"))); break;
    }
    // Mode 0555 takes away the right to create or rename entries in the folder. It is set after
    // the file or link was put there, which would fail otherwise.
    ASSERT_EQ(::chmod(QFile::encodeName(ProgramFolder()).constData(), c.folderWritable ? 0755 : 0555), 0);
    bool result = false;
    {
      testsupport::PermissionsBind bind;
      // The read-only rows prove something only where permission bits bind, and they do not stop a
      // process that runs as root. Hence the check before the write.
      ASSERT_TRUE(bind.ok()) << bind.error().toStdString();
      result = WriteZntIni(ProgramFolder(), "/srv/data/", "ZNT_NEW.MDB");
    }
    // Made writable again before the results are checked, so the next row can set up its file and
    // the folder can be removed at the end.
    ASSERT_EQ(::chmod(QFile::encodeName(ProgramFolder()).constData(), 0755), 0);
    EXPECT_EQ(result, c.written);
    // Checked in each row: a write that followed the link would show up here.
    EXPECT_EQ(ReadBytes(victim), before);
    if (c.written) {
      // In the first row the link itself has been replaced by a regular file.
      EXPECT_FALSE(QFileInfo(P("ZNT.INI")).isSymLink());
      EXPECT_EQ(ReadBytes(P("ZNT.INI")), after);
    } else if (c.ini != Ini::Missing) {
      // A refused write leaves the old bytes. In the row with a link this reads the victim through
      // it, which holds the same text.
      EXPECT_EQ(ReadBytes(P("ZNT.INI")), before);
    }
    // No temporary file is left behind.
    EXPECT_TRUE(QDir(ProgramFolder()).entryList({".~*"}, QDir::Files | QDir::Hidden).isEmpty());
    // Gives the read-only file its write permission back. The result is ignored, as there is no
    // file in one of the rows.
    QFile::setPermissions(P("ZNT.INI"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  // A shorter text cuts the file written in place to its length.
  QFile::remove(P("ZNT.INI"));
  // The old content is made longer than the new one, so a write in place that did not cut the file
  // would leave the third line behind.
  WriteBytes(P("ZNT.INI"), before + "a third line that is left over\r\n");
  ASSERT_EQ(::chmod(QFile::encodeName(ProgramFolder()).constData(), 0555), 0);
  {
    testsupport::PermissionsBind bind;
    ASSERT_TRUE(bind.ok()) << bind.error().toStdString();
    EXPECT_TRUE(WriteZntIni(ProgramFolder(), "/srv/data/", "ZNT_NEW.MDB"));
  }
  ASSERT_EQ(::chmod(QFile::encodeName(ProgramFolder()).constData(), 0755), 0);
  EXPECT_EQ(ReadBytes(P("ZNT.INI")), after);
}

// A full disk takes no bytes for a new ZNT.INI; the bytes go into the blocks
// that the file already holds. The program folder is a small file system of
// its own here (a tmpfs, mounted as root).
TEST_F(SettingsFileTest, ZntIniIsWrittenInPlaceOnAFullDisk) {
  testsupport::SmallFileSystem disk(64);
  // Mounting needs rights that a test run may not have, so the test is skipped with the reason
  // instead of failing.
  if (!disk.mounted())
    GTEST_SKIP() << "needs a file system whose files keep the blocks they hold when it is full, which only a "
                    "mount gives (" << disk.why() << ")";
  const QString folder = disk.Folder();
  // Written before the disk is filled, so that the file already holds the space which the new text
  // will use.
  WriteBytes(folder + "ZNT.INI", "/srv/old/\r\nZNT_OLD.MDB\r\n");
  // Every block taken.
  ASSERT_TRUE(disk.Fill());
  // The new text is 25 bytes against the old 24, so it fits into the space already held, while a
  // new file beside it would get none.
  EXPECT_TRUE(WriteZntIni(folder, "/srv/data/", "ZNT_NEW.MDB"));
  EXPECT_EQ(ReadBytes(folder + "ZNT.INI"), QByteArray("/srv/data/\r\nZNT_NEW.MDB\r\n"));
  // Nothing but the file and the one that fills the disk may remain, not even a hidden temporary
  // file. Sorting by name puts the capital Z before the small f.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList({"ZNT.INI", "filler"}));
}

// Every settings file the program reads goes through the one reader: a link
// to /dev/zero planted at any of them is refused unread (read whole, it held
// the program at 15 GB before its window showed), told in a message box that
// names it, and the reader gives what it gives for a missing file.
struct ReaderCase {
  const char* file;
  // Chooses the folder in which the link is planted; it has to agree with the folder that the
  // row's reader uses.
  bool inDataFolder;
  std::function<QString()> read;  // the values read, as one text
};

class PlantedSettingsFileTest : public SettingsFileTest, public ::testing::WithParamInterface<ReaderCase> {};

// Writes flags as digits, so that {true, false} becomes "10" and results with several flags
// compare as one text.
QString Flags(std::initializer_list<bool> flags) {
  QString text;
  for (bool flag : flags) text += flag ? '1' : '0';
  return text;
}

TEST_P(PlantedSettingsFileTest, ALinkToADeviceIsRefusedNamingItAndGivesTheDefaults) {
  const ReaderCase& c = GetParam();
  const QString path = (c.inDataFolder ? DataFolder() : ProgramFolder()) + QString::fromUtf8(c.file);
  // Makes sure the first read finds no file, and frees the name for the link.
  QFile::remove(path);
  // The reference is taken from the reader itself, so the table needs no list of defaults. This
  // read must not show a box, as none is expected yet.
  const QString missing = c.read();
  // The device yields zero bytes without end, so a reader that read to the end of the file would
  // not finish.
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
  // Queued before the second read, which is the one that has to show the box.
  Ui().ExpectMsgBox(ui::Answer::OK, QStringLiteral("SETTINGS FILE NOT READ"));
  EXPECT_EQ(c.read(), missing);
  const auto boxes = Ui().MessageBoxes();
  // Just one box for the one read; the assertion also guards the index below.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, path + QStringLiteral(" is not a regular file.  The settings file has not been read: its "
                                                 "settings keep their defaults."));
  EXPECT_EQ(boxes[0].icon, ui::Icon::Exclamation);
  // The link is still there: refusing the file neither removes nor replaces it.
  EXPECT_EQ(QFileInfo(path).symLinkTarget(), QStringLiteral("/dev/zero"));
}

INSTANTIATE_TEST_SUITE_P(
    EveryReader, PlantedSettingsFileTest,
    ::testing::Values(
        ReaderCase{"ZNT.INI", false,
                   [] {
                     // The lambdas use the program's folder variables because the table is built
                     // outside any fixture. The variables are read when the test calls the lambda,
                     // by which time they have to name the fixture's folders.
                     const DataLocation l = ReadZntIni(program::ProgramFolder);
                     return l.dataFolder + '|' + l.currentDatabaseFile + '|' + Flags({l.complete});
                   }},
        ReaderCase{"KXSETUP.CFG", false,
                   [] {
                     const ReportMenuMarks m = ReadReportMenuMarks(program::ProgramFolder);
                     return Flags({m.retainSearchFormula, m.zoom75, m.zoom100, m.zoom125});
                   }},
        ReaderCase{"KXRPTDTE.CFG", false, [] { return Flags({ReadDefaultToDateMark(program::ProgramFolder)}); }},
        ReaderCase{"ADPRMPT1.CFG", false, [] { return Flags({ReadAutoAdvanceMark(program::ProgramFolder)}); }},
        ReaderCase{"PALM1.CFG", false,
                   [] {
                     const PalmOptions o = ReadPalmOptions(program::ProgramFolder);
                     return QStringLiteral("%1%2%3%4")
                         .arg(o.auditStyle)
                         .arg(o.questionFontSize)
                         .arg(o.autoKeyboard)
                         .arg(o.saveButtonLocation);
                   }},
        ReaderCase{"GRAPHS.CFG", false, [] { return QString::number(ReadGraphStyle(program::ProgramFolder)); }},
        ReaderCase{"lastscheme.cfg", false, [] { return ReadLastScheme(program::ProgramFolder); }},
        ReaderCase{"lastpalmuser.cfg", false, [] { return ReadLastPalmUser(program::ProgramFolder); }},
        ReaderCase{"palmloaddefault.ini", false, [] { return QString::number(ReadSendMode(program::ProgramFolder)); }},
        ReaderCase{"reportcustomfooter.ini", false, [] { return ReadReportCustomFooter(program::ProgramFolder); }},
        ReaderCase{"hidezeroscore.cfg", true, [] { return Flags({ReadHideZeroScore(program::DataFolder)}); }},
        ReaderCase{"switchwords.cfg", false,
                   [] {
                     const SwitchWords w = ReadSwitchWords(program::ProgramFolder);
                     // The separator keeps neighbouring words apart, so a text that moved from one
                     // field to the next would change the result.
                     return QStringList{w.admin, w.structure, w.adminMenu, w.customer, w.customerAdmin,
                                        w.customerAdminForce, w.address, w.console}
                         .join('|');
                   }},
        ReaderCase{"recentfilelist.cfg", true,
                   [] { return database::ReadRecentFileList(program::DataFolder, 10).join('|'); }},
        ReaderCase{"excelexport.ini", false,
                   [] {
                     // This reader takes no folder argument. Its headings, column switches and two
                     // options are gathered into one list for the comparison.
                     const reports::ExcelExportOptions o = reports::ReadExcelExportOptions();
                     QStringList values(o.ColumnHeading.begin(), o.ColumnHeading.end());
                     for (std::int16_t v : o.ColumnEnabled) values << QString::number(v);
                     values << QString::number(o.ShowPassingPrompts) << QString::number(o.ShowRoomScore);
                     return values.join('|');
                   }}),
    [](const auto& info) {
      // A test name may hold letters, digits and underscores only, so the dot is dropped:
      // "ZNT.INI" becomes "ZNTINI". The names must also differ from each other, which the files in
      // this table do.
      std::string name;
      for (const char* p = info.param.file; *p; ++p) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can have.
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      }
      return name;
    });

TEST_F(SettingsFileTest, WritingIntoAMissingFolderFails) {
  // The folder is not created here, and the writers are expected to report failure instead of
  // making it themselves.
  const QString missing = ProgramFolder() + "gone/";
  EXPECT_FALSE(WriteZntIni(missing, "/a/", "b"));
  EXPECT_FALSE(WritePalmOptions(missing, {}));
  EXPECT_FALSE(WriteLastScheme(missing, "1"));
  EXPECT_FALSE(WriteHideZeroScore(missing, true));
}

}  // namespace
