/*
 * Checks the reader and writer of plain settings files, which hold values by position, without
 * names. The reader moves through the content value by value, so a caller must read in the order
 * the values were written. The first tests feed it text directly; the later ones use a temporary
 * folder, where files are saved, replaced, opened and refused. Refusals reach a process-wide
 * notice, which the fixture redirects into a list for the length of each test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/runtime/numbers.h"
#include "platform/runtime/settings_file.h"

namespace {

// One read from a reader: T a text value, N a number, I a 16-bit whole
// number, L a whole line. The result is written as text; a number through
// its general text; "<none>" stands for no value.
std::string ReadOne(runtime::SettingsFileReader& reader, char op) {
  // One lambda serves optional texts, doubles and 16-bit numbers. The choice of branch has to be
  // made at compile time, because a number has no toStdString and a QString cannot be cast to
  // double.
  auto show = [](const auto& v) -> std::string {
    if (!v) return "<none>";
    if constexpr (std::is_same_v<std::decay_t<decltype(*v)>, QString>) {
      return v->toStdString();
    } else {
      return runtime::NumberText(static_cast<double>(*v)).toStdString();
    }
  };
  switch (op) {
    case 'T': return show(reader.ReadText());
    case 'N': return show(reader.ReadNumber());
    case 'I': return show(reader.ReadInt16());
    case 'L': return show(reader.ReadLine());
  }
  // An unknown letter in a row fails the test but returns an empty text, so the remaining reads
  // and rows still run.
  ADD_FAILURE() << "unknown read " << op;
  return {};
}

// Each read takes up its value even when it gives none: "5x" fails as a number, and the next read
// starts at the following line. Numbers also end at a blank, so "1 2, 3" holds three. A line read
// starts where the last value ended: after "x," it returns " rest, of line" with its leading blank
// and its comma. An empty line is an empty text, which differs from no value at the end.
TEST(SettingsFileReader, ReadsValuesAsTheInputStatementDid) {
  const struct {
    const char* content;
    const char* reads;
    std::vector<std::string> expected;
  } cases[] = {
      {"\"a, b\",c\r\n", "TTT", {"a, b", "c", "<none>"}},
      {" 1 \r\n-1 \r\n", "NNN", {"1", "-1", "<none>"}},
      {"x\ny\n", "TTT", {"x", "y", "<none>"}},
      {"x\r\ny", "TTT", {"x", "y", "<none>"}},
      {"   lead blanks  ,next\r\n", "TT", {"lead blanks", "next"}},
      // a folder holding a comma is cut there; the rest is the next value
      {"/data/a,b/\r\nZNT_A.MDB\r\n", "TTT", {"/data/a", "b/", "ZNT_A.MDB"}},
      {"\"quoted\" dropped,next\r\n", "TT", {"quoted", "next"}},
      {"\"open quote, to the end\r\nnext\r\n", "TT", {"open quote, to the end", "next"}},
      {"\"\"\r\nafter\r\n", "TT", {"", "after"}},
      {"a,\r\nb\r\n", "TTT", {"a", "", "b"}},
      {"/prog/\r\n\r\n", "TTT", {"/prog/", "", "<none>"}},
      {"", "TNL", {"<none>", "<none>", "<none>"}},
      {"1 2, 3\r\n4\r\n", "NNNN", {"1", "2", "3", "4"}},
      {"abc\r\n5\r\n", "NN", {"<none>", "5"}},
      {"5x\r\n\r\n7\r\n", "NNN", {"<none>", "<none>", "7"}},
      {"\"12\"\r\n", "N", {"12"}},
      {" .5 \r\n 1E+15 \r\n", "NN", {"0.5", "1E+15"}},
      {"40000\r\n2.5\r\n3.5\r\n-1\r\n-32768\r\n", "IIIII", {"<none>", "2", "4", "-1", "-32768"}},
      {" 1 \r\n 1 \r\n 1 \r\n 2 \r\n", "IIIII", {"1", "1", "1", "2", "<none>"}},
      {" 0 \r\n 1 \r\n", "IIII", {"0", "1", "<none>", "<none>"}},
      {" 5 \r\n", "T", {"5"}},
      {"Footer, with \"quotes\", and commas \r\nnext", "LL", {"Footer, with \"quotes\", and commas ", "next"}},
      {"x, rest, of line\r\nnext\r\n", "TLT", {"x", " rest, of line", "next"}},
      {"\r\n", "L", {""}},
  };
  for (const auto& c : cases) {
    // A new reader for each row starts at the beginning of the content; the letters are then run
    // in order against that one reader, since each result depends on what the earlier reads
    // consumed.
    runtime::SettingsFileReader reader(QString::fromUtf8(c.content));
    std::vector<std::string> got;
    for (const char* op = c.reads; *op; ++op) got.push_back(ReadOne(reader, *op));
    EXPECT_EQ(got, c.expected) << "content: " << c.content << " reads: " << c.reads;
  }
}

// The line end is consumed together with the value before it, so the end is reported straight
// after "c", without another read. A loop that tests AtEnd before each read therefore gets no
// extra value. A reader without content is at its end from the start.
TEST(SettingsFileReader, TellsTheEndOfTheFile) {
  runtime::SettingsFileReader reader(QStringLiteral("a,b\r\nc\r\n"));
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.ReadText(), QStringLiteral("a"));
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.ReadText(), QStringLiteral("b"));
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.ReadText(), QStringLiteral("c"));
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.ReadText(), std::nullopt);
  EXPECT_TRUE(runtime::SettingsFileReader(QString()).AtEnd());
  EXPECT_TRUE(runtime::SettingsFileReader().AtEnd());
}

// A byte order mark is dropped. The same word is given once in UTF-8 and once with the single byte
// FC, which is not valid UTF-8 and is then read as one character, so both encodings yield the same
// text.
TEST(SettingsFileReader, DecodesTheFilesBytes) {
  const struct {
    QByteArray bytes;
    QString expected;
  } cases[] = {
      {QByteArray("plain"), QStringLiteral("plain")},
      {QByteArray("\xEF\xBB\xBFwith mark"), QStringLiteral("with mark")},
      {QByteArray("Z\xC3\xBCrich"), QStringLiteral("Z\u00FCrich")},
      {QByteArray("Z\xFCrich"), QStringLiteral("Z\u00FCrich")},
      {QByteArray(), QString()},
  };
  for (const auto& c : cases) EXPECT_EQ(runtime::SettingsFileReader::Decode(c.bytes), c.expected) << c.bytes.toStdString();
}

// The base of the tests that touch the disk. Each test gets its own temporary folder, removed with
// the fixture, and its own list of refusals.
class SettingsFileOnDisk : public ::testing::Test {
 protected:
  // The refusals are noted here rather than shown.
  void SetUp() override {
    // Installing a notice returns the one before it, kept for TearDown to put back. The lambda
    // holds the address of this fixture, so leaving it installed would make a later refusal write
    // into a destroyed object.
    before_ = runtime::SetSettingsFileNotice([this](const QString& refusal) { told_ << refusal; });
  }
  void TearDown() override { runtime::SetSettingsFileNotice(before_); }
  QString PathOf(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
  // ASSERT macros need a function returning void, and a failure leaves only this helper: the
  // calling test is marked as failed but runs on. The file is closed when the helper returns, so
  // its bytes can be read straight away.
  static void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
  }
  // Opened without text mode, so carriage returns arrive as stored and line ends can be compared
  // exactly. A file that cannot be opened gives the same empty result as an empty one.
  static QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
  }
  QTemporaryDir dir_;
  QStringList told_;
  runtime::SettingsFileNotice before_;
};

// Numbers are written in the print form, with a blank or a minus in front and a blank behind.
// Texts go out as they are, without quotes, and an empty text is a bare line end.
TEST_F(SettingsFileOnDisk, NumbersAndTextsAreWrittenWithCrLf) {
  runtime::SettingsFileWriter writer;
  writer.AddNumber(1);
  writer.AddNumber(-1);
  writer.AddNumber(0);
  writer.AddNumber(2);
  // The comma is written unquoted, so ReadText would cut this line there; a value that may hold a
  // comma comes back whole only through ReadLine.
  writer.AddText(QStringLiteral("/data/Z\u00FCrich, north/"));
  writer.AddText(QString());
  const QString path = PathOf("PALM1.CFG");
  ASSERT_TRUE(writer.Save(path));
  EXPECT_EQ(ReadBytes(path), QByteArray(" 1 \r\n-1 \r\n 0 \r\n 2 \r\n/data/Z\xC3\xBCrich, north/\r\n\r\n"));
  EXPECT_EQ(writer.Text(), QString::fromUtf8(ReadBytes(path)));
}

// The new content is much shorter than the old, so any tail left from the earlier file would show
// in the comparison.
TEST_F(SettingsFileOnDisk, SavingReplacesTheWholeFile) {
  const QString path = PathOf("GRAPHS.CFG");
  WriteBytes(path, QByteArray("a much longer earlier content\r\nsecond line\r\n"));
  runtime::SettingsFileWriter writer;
  writer.AddNumber(5);
  ASSERT_TRUE(writer.Save(path));
  EXPECT_EQ(ReadBytes(path), QByteArray(" 5 \r\n"));
}

// The reads repeat the kinds and order of the writes. The round trip is not exact for texts: the
// two leading blanks of the scheme name are dropped by ReadText.
TEST_F(SettingsFileOnDisk, WrittenValuesReadBack) {
  runtime::SettingsFileWriter writer;
  writer.AddNumber(-1);
  writer.AddNumber(0);
  writer.AddText(QStringLiteral("  SCHEME 7"));
  writer.AddNumber(-1);
  const QString path = PathOf("mixed.cfg");
  ASSERT_TRUE(writer.Save(path));

  runtime::SettingsFileReader reader;
  ASSERT_TRUE(reader.Open(path));
  EXPECT_EQ(reader.ReadInt16(), qint16(-1));
  EXPECT_EQ(reader.ReadInt16(), qint16(0));
  EXPECT_EQ(reader.ReadText(), QStringLiteral("SCHEME 7"));
  EXPECT_EQ(reader.ReadNumber(), -1.0);
  EXPECT_TRUE(reader.AtEnd());
}

TEST_F(SettingsFileOnDisk, LfOnlyFileReads) {
  const QString path = PathOf("ZNT.INI");
  WriteBytes(path, QByteArray("/srv/data/\nZNT_MAIN.MDB\n"));
  runtime::SettingsFileReader reader;
  ASSERT_TRUE(reader.Open(path));
  EXPECT_EQ(reader.ReadText(), QStringLiteral("/srv/data/"));
  EXPECT_EQ(reader.ReadText(), QStringLiteral("ZNT_MAIN.MDB"));
  EXPECT_TRUE(reader.AtEnd());
}

// Both paths must give false and an empty reader, even when the reader was built with content:
// values left from before could otherwise be taken for those of the new file.
TEST_F(SettingsFileOnDisk, MissingOrUnreadableFiles) {
  const QString folder = PathOf("a folder");
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString cases[] = {PathOf("missing.cfg"), folder};
  for (const QString& path : cases) {
    // a reader that held an earlier file forgets it
    runtime::SettingsFileReader reader(QStringLiteral("left over\r\n"));
    EXPECT_FALSE(reader.Open(path)) << path.toStdString();
    EXPECT_TRUE(reader.AtEnd()) << path.toStdString();
    EXPECT_EQ(reader.ReadText(), std::nullopt) << path.toStdString();
    EXPECT_EQ(reader.ReadLine(), std::nullopt) << path.toStdString();
  }
  // Trying to read a missing file must not create it.
  EXPECT_FALSE(QFile::exists(PathOf("missing.cfg")));
}

// A name that leads to no regular file, or to a file larger than any
// settings file can be, is refused before a byte is read: /dev/zero read whole
// would fill the memory, and a pipe would wait for a writer for ever. The
// refusal names the file and is told once; the reader is left at its end, as
// for a missing file. A link to a regular file is read through.
struct PlantedCase {
  // Used as the last part of the test's name, so it must be unique among the cases and hold only
  // characters GoogleTest accepts there, such as letters and digits.
  const char* name;
  // Puts the object under test at path; folder is the fixture's temporary folder, used as a link
  // target or to hold one.
  std::function<void(const QString& path, const QString& folder)> plant;
  const char* refusal;  // what follows the path; nullptr: the file is read
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from the fixture.
class PlantedSettingsFile : public SettingsFileOnDisk, public ::testing::WithParamInterface<PlantedCase> {};

// Plants the object before opening it with a reader that already holds content, so a refusal must
// also clear what was there. The case without a refusal text returns early, after checking that
// nothing was reported.
TEST_P(PlantedSettingsFile, IsRefusedNamingItOrReadWhenItIsAFile) {
  const PlantedCase& c = GetParam();
  const QString path = PathOf("ZNT.INI");
  c.plant(path, dir_.path());
  runtime::SettingsFileReader reader(QStringLiteral("left over\r\n"));
  const bool read = reader.Open(path);
  if (!c.refusal) {
    EXPECT_TRUE(read);
    EXPECT_EQ(reader.ReadText(), QStringLiteral("/srv/data/"));
    EXPECT_TRUE(reader.Refusal().isEmpty());
    EXPECT_TRUE(told_.isEmpty());
    return;
  }
  EXPECT_FALSE(read);
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.ReadText(), std::nullopt);
  EXPECT_EQ(reader.Refusal(), path + QString::fromUtf8(c.refusal));
  // Comparing the whole list also proves the count: a second notice for the same open would make
  // it longer.
  EXPECT_EQ(told_, QStringList{path + QString::fromUtf8(c.refusal)});
  // A later open of a sound file forgets the refusal.
  const QString sound = PathOf("sound.cfg");
  // The same reader is used again, to show that a refusal lasts only until the next successful
  // open.
  WriteBytes(sound, "1\r\n");
  EXPECT_TRUE(reader.Open(sound));
  EXPECT_TRUE(reader.Refusal().isEmpty());
}

// The target must come first: QFile::link creates the link under its second argument.
void LinkTo(const QString& target, const QString& path) { ASSERT_TRUE(QFile::link(target, path)); }

void SparseFile(const QString& path, qint64 size) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Growing the file by resize sets its size without writing the bytes, so where the file system
  // supports holes, a file beyond the limit costs little time or space.
  ASSERT_TRUE(file.resize(size));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedSettingsFile,
    ::testing::Values(
        PlantedCase{"LinkToDevZero", [](const QString& p, const QString&) { LinkTo("/dev/zero", p); },
                    " is not a regular file"},
        PlantedCase{"Fifo",
                    [](const QString& p, const QString&) {
                      // mkfifo takes a file name in the system's encoding, hence encodeName; the
                      // temporary byte array lives until the call has returned.
                      ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0);
                    },
                    " is not a regular file"},
        PlantedCase{"Folder", [](const QString& p, const QString&) { ASSERT_TRUE(QDir().mkdir(p)); },
                    " is a folder, not a file"},
        PlantedCase{"LinkToAFolder", [](const QString& p, const QString& folder) { LinkTo(folder, p); },
                    " is a folder, not a file"},
        PlantedCase{"LargerThanTheLimit",
                    [](const QString& p, const QString&) { SparseFile(p, runtime::SettingsFileLimit + 1); },
                    " is larger than 16777216 bytes (16777217 bytes)"},
        PlantedCase{"LinkToAFile",
                    [](const QString& p, const QString& folder) {
                      QFile file(folder + "/elsewhere.cfg");
                      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                      // Ten characters of path and two of line end make the 12 bytes expected.
                      ASSERT_EQ(file.write("/srv/data/\r\n"), 12);
                      file.close();
                      LinkTo(folder + "/elsewhere.cfg", p);
                    },
                    nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The bound lets the largest real file through: a file of exactly the limit
// is read whole.
TEST_F(SettingsFileOnDisk, AFileOfTheLimitIsRead) {
  const QString path = PathOf("KEY.rnd.014.cfg");
  {
    // The inner block closes the file before the reader opens it. Two lines of 11 and 5 bytes make
    // the 16 written; resize then fills up to the limit with zero bytes behind them, so the two
    // values are still the first to be read.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write("ZNT_A.MDB\r\n101\r\n"), 16);
    ASSERT_TRUE(file.resize(runtime::SettingsFileLimit));
  }
  runtime::SettingsFileReader reader;
  ASSERT_TRUE(reader.Open(path));
  EXPECT_EQ(reader.ReadText(), QStringLiteral("ZNT_A.MDB"));
  EXPECT_EQ(reader.ReadText(), QStringLiteral("101"));
  EXPECT_TRUE(told_.isEmpty());
}

// Two ways for a save to fail: the parent folder does not exist, and is not created by the save,
// or the path itself is a folder. Both are reported by the return value, which a caller therefore
// has to check.
TEST_F(SettingsFileOnDisk, SaveThatCannotWriteReportsIt) {
  runtime::SettingsFileWriter writer;
  writer.AddNumber(1);
  EXPECT_FALSE(writer.Save(PathOf("no such folder/KXSETUP.CFG")));
  const QString folder = PathOf("a folder");
  ASSERT_TRUE(QDir().mkdir(folder));
  EXPECT_FALSE(writer.Save(folder));
}

}  // namespace
