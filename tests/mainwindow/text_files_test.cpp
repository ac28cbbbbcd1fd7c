// The program's text files (settings files and the recent-file list) are
// replaced whole: a save cut off before its end leaves the earlier file, and a
// symbolic link planted at a file's name is replaced, never written through.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

INSTANTIATE_TEST_SUITE_P(Files, TextFileTest, ::testing::ValuesIn(text_writers::TextFiles()),
                         [](const ::testing::TestParamInfo<TextFile>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == '.') ch = '_';
                           return name;
                         });

}  // namespace
