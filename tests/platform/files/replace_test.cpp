// Files replaced whole: a temporary file beside the target, renamed over it.
#include <gtest/gtest.h>

#include <QFile>

#include <sys/stat.h>

#include "file_tree.h"
#include "platform/files/files.h"

namespace {

mode_t ModeOf(const QString& path) {
  struct stat st;
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

TEST(ReplaceFile, ReplacedFileKeepsItsPermissionsAndANewFileGetsTheUsualOnes) {
  FileTree tree;
  tree.makeFile("old.cfg", "earlier\r\n");
  ASSERT_EQ(::chmod(QFile::encodeName(tree.path("old.cfg")).constData(), 0640), 0);
  ASSERT_TRUE(files::ReplaceFile(tree.path("old.cfg"), "new\r\n"));
  EXPECT_EQ(tree.read("old.cfg"), QByteArray("new\r\n"));
  EXPECT_EQ(ModeOf(tree.path("old.cfg")), mode_t(0640));

  const mode_t mask = ::umask(0);
  ::umask(mask);
  ASSERT_TRUE(files::ReplaceFile(tree.path("new.cfg"), "first\r\n"));
  EXPECT_EQ(tree.read("new.cfg"), QByteArray("first\r\n"));
  EXPECT_EQ(ModeOf(tree.path("new.cfg")), mode_t(0666 & ~mask));
  EXPECT_EQ(tree.entries(""), (QStringList{"new.cfg", "old.cfg"}));
}

// However a replacement ends without its commit, the target keeps what it
// held and the temporary file is gone.
TEST(ReplaceFile, UncommittedFileLeavesTheTargetAsItWas) {
  struct Case {
    const char* name;
    int stage;  // 0 opened, 1 written, 2 finished; then dropped
    bool discard;  // dropped by Discard, else by the destructor
  };
  for (const Case c : {Case{"Opened", 0, false}, Case{"Written", 1, false}, Case{"Finished", 2, false},
                       Case{"FinishedThenDiscarded", 2, true}}) {
    SCOPED_TRACE(c.name);
    FileTree tree;
    tree.makeFile("list.cfg", "earlier\r\n");
    {
      files::ReplacingFile file(tree.path("list.cfg"));
      ASSERT_TRUE(file.Open());
      if (c.stage >= 1) {
        ASSERT_TRUE(file.Write("half a li"));
      }
      if (c.stage >= 2) {
        ASSERT_TRUE(file.Finish());
      }
      EXPECT_EQ(tree.read("list.cfg"), QByteArray("earlier\r\n"));
      if (c.discard) file.Discard();
    }
    EXPECT_EQ(tree.read("list.cfg"), QByteArray("earlier\r\n"));
    EXPECT_EQ(tree.entries(""), QStringList{"list.cfg"});
  }
}

TEST(ReplaceFile, TargetThatCannotBeReplacedIsReportedAndLeavesNoTrace) {
  FileTree tree;
  tree.makeFolder("a folder");
  tree.makeFile("a folder/inside", "kept");
  QString error;
  EXPECT_FALSE(files::ReplaceFile(tree.path("a folder"), "text\r\n", &error));
  EXPECT_TRUE(error.startsWith(tree.path("a folder"))) << error.toStdString();
  EXPECT_EQ(tree.entries(""), QStringList{"a folder"});
  EXPECT_EQ(tree.read("a folder/inside"), QByteArray("kept"));

  error.clear();
  EXPECT_FALSE(files::ReplaceFile(tree.path("no such folder/x.cfg"), "text\r\n", &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
