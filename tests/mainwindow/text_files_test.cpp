// The program's text files (settings files and the recent-file list) are
// replaced whole: a save cut off before its end leaves the earlier file, and a
// symbolic link planted at a file's name is replaced, never written through.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <ostream>
#include <string>

#include "fixtures/marked_child.h"
#include "helpers/text_writers.h"
#include "mainwindow_fixture.h"

namespace text_writers {
void PrintTo(const TextFile& file, std::ostream* out) { *out << file.name; }
}  // namespace text_writers

namespace {

using text_writers::TextFile;

class TextFileTest : public mwtest::MainWindowTest, public ::testing::WithParamInterface<TextFile> {
 protected:
  QString Folder() const { return GetParam().inDataFolder ? DataFolder() : ProgramFolder(); }
  QString Target() const { return Folder() + QString::fromLatin1(GetParam().name); }
  // What the writer puts into the file where none is, removed again.
  QByteArray WrittenWithoutAnEarlierFile() {
    EXPECT_TRUE(GetParam().write(ProgramFolder(), DataFolder()));
    const QByteArray bytes = ReadBytes(Target());
    EXPECT_TRUE(QFile::remove(Target()));
    return bytes;
  }
  // The names in the file's folder.
  QStringList Names() const { return QDir(Folder()).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name); }
};

TEST_P(TextFileTest, PlantedLinkIsReplacedNotWrittenThrough) {
  const QByteArray expected = WrittenWithoutAnEarlierFile();
  ASSERT_TRUE(expected.endsWith("\r\n"));
  const QString victim = TempRoot() + QStringLiteral("someone else's file");
  WriteBytes(victim, "not the program's\r\n");
  ASSERT_TRUE(QFile::link(victim, Target()));

  EXPECT_TRUE(GetParam().write(ProgramFolder(), DataFolder()));

  EXPECT_EQ(ReadBytes(victim), QByteArray("not the program's\r\n"));
  const QFileInfo written(Target());
  EXPECT_FALSE(written.isSymLink());
  EXPECT_TRUE(written.isFile());
  EXPECT_EQ(ReadBytes(Target()), expected);
  // Nothing but the file itself is left in the folder.
  EXPECT_EQ(Names(), QStringList{QString::fromLatin1(GetParam().name)});
}

TEST_P(TextFileTest, SaveCutOffBeforeItsEndLeavesTheEarlierFile) {
  WriteBytes(Target(), "the earlier content\r\n");
  fixtures::MarkedChild child;
  ASSERT_TRUE(child.RunToMark(QStringLiteral("replace ") + QString::fromLatin1(GetParam().name),
                              {QStringLiteral("write"), QString::fromLatin1(GetParam().name), ProgramFolder(),
                               DataFolder()}))
      << child.reply().toStdString();
  child.Kill();
  EXPECT_EQ(ReadBytes(Target()), QByteArray("the earlier content\r\n"));
}

TEST_P(TextFileTest, ReplacedFileKeepsItsModeAndANewOneFollowsTheUmask) {
  auto modeOf = [this] {
    struct stat st;
    return ::lstat(QFile::encodeName(Target()).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
  };
  WriteBytes(Target(), "the earlier content\r\n");
  ASSERT_EQ(::chmod(QFile::encodeName(Target()).constData(), 0604), 0);
  EXPECT_TRUE(GetParam().write(ProgramFolder(), DataFolder()));
  EXPECT_EQ(modeOf(), 0604u);

  ASSERT_TRUE(QFile::remove(Target()));
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_TRUE(GetParam().write(ProgramFolder(), DataFolder()));
  EXPECT_EQ(modeOf(), 0666u & ~mask);
}

// A save killed before its rename leaves its temporary file. The next save
// of the same file removes it, however young; one that another program saving
// the file on the shared folder at that moment holds under its lock stays.
TEST_P(TextFileTest, TemporaryLeftByAKilledSaveGoesWithTheNextSave) {
  const QString name = QString::fromLatin1(GetParam().name);
  const QString prefix = QStringLiteral(".~") + name + QStringLiteral(".");
  auto temporaries = [&] { return Names().filter(QRegularExpression(QStringLiteral("^\\.~") + QRegularExpression::escape(name) + QStringLiteral("\\."))); };
  WriteBytes(Target(), "the earlier content\r\n");
  {
    fixtures::MarkedChild child;
    ASSERT_TRUE(child.RunToMark(QStringLiteral("replace ") + name,
                                {QStringLiteral("write"), name, ProgramFolder(), DataFolder()}))
        << child.reply().toStdString();
    child.Kill();
  }
  const QStringList left = temporaries();
  ASSERT_EQ(left.size(), 1) << left.join(' ').toStdString();
  ASSERT_TRUE(left[0].startsWith(prefix));
  const QString young = prefix + QStringLiteral("Young1");
  WriteBytes(Folder() + young, "another program's save, going on\r\n");
  const int going = ::open(QFile::encodeName(Folder() + young).constData(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(going, 0);
  ASSERT_EQ(::flock(going, LOCK_EX), 0);

  EXPECT_TRUE(GetParam().write(ProgramFolder(), DataFolder()));
  ::close(going);
  EXPECT_EQ(temporaries(), QStringList{young});
  EXPECT_NE(ReadBytes(Target()), QByteArray("the earlier content\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Files, TextFileTest, ::testing::ValuesIn(text_writers::TextFiles()),
                         [](const ::testing::TestParamInfo<TextFile>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == '.') ch = '_';
                           return name;
                         });

}  // namespace
