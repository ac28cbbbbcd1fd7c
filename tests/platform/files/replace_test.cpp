// Files replaced whole: a temporary file beside the target, renamed over it.
#include <gtest/gtest.h>

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/time.h>
#include <unistd.h>

#include <ctime>
#include <vector>

#include "file_tree.h"
#include "platform/files/files.h"

namespace {

// Sets a file's (or a link's own) times to `minutes` minutes ago.
void AgeBy(const QString& path, int minutes) {
  const timeval times[2] = {{std::time(nullptr) - minutes * 60, 0}, {std::time(nullptr) - minutes * 60, 0}};
  ASSERT_EQ(::lutimes(QFile::encodeName(path).constData(), times), 0) << path.toStdString();
}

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

// What a write cut off before its rename left beside its target goes with
// the next write of that target, whatever its age, with the journal a
// database engine left beside it; a temporary file that a write going on
// holds stays, and nothing else in the folder is touched.
TEST(ReplaceFile, LeftoverTemporariesOfTheTargetGoWithItsNextWrite) {
  struct Entry {
    const char* name;
    int minutesOld;
    bool link;  // a link to "other.cfg", else a plain file
    bool held;  // under the flock of a write going on
    bool removed;
  };
  const Entry entries[] = {
      {".~list.cfg.a1B2c3", 11, false, false, true},          // left by a killed write
      {".~list.cfg.a1B2c3-journal", 11, false, false, true},  // its engine's journal
      {".~list.cfg.XXXXXX", 60, false, false, true},          // mkstemp's letters too
      {".~list.cfg.Young1", 0, false, false, true},           // killed a moment ago
      {".~list.cfg.Gone12-journal", 0, false, false, true},   // a journal whose copy is gone
      {".~list.cfg.Going1", 30, false, true, false},          // another write, going on
      {".~list.cfg.Going1-journal", 30, false, false, false}, // that write's journal
      {".~list.cfg.Linked", 30, true, false, false},          // never what is not a plain file
      {".~list.cfg.toolong7", 30, false, false, false},       // not a temporary name
      {"list.cfg.a1B2c3", 30, false, false, false},
      {".~other.cfg.a1B2c3", 30, false, false, false},        // another target's
      {".~List.cfg.a1B2c3", 30, false, false, false},
  };
  FileTree tree;
  tree.makeFile("list.cfg", "earlier\r\n");
  tree.makeFile("other.cfg", "other\r\n");
  std::vector<int> holds;
  for (const Entry& e : entries) {
    if (e.link) {
      ASSERT_TRUE(QFile::link(tree.path("other.cfg"), tree.path(e.name)));
    } else {
      tree.makeFile(e.name, "half");
    }
    AgeBy(tree.path(e.name), e.minutesOld);
    if (e.held) {
      const int fd = ::open(QFile::encodeName(tree.path(e.name)).constData(), O_RDWR | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::flock(fd, LOCK_EX), 0);
      holds.push_back(fd);
    }
  }
  // A leftover beside another target stays until that target is written.
  ASSERT_TRUE(files::ReplaceFile(tree.path("list.cfg"), "new\r\n"));
  for (const int fd : holds) ::close(fd);
  EXPECT_EQ(tree.read("list.cfg"), QByteArray("new\r\n"));
  EXPECT_EQ(tree.read("other.cfg"), QByteArray("other\r\n"));
  for (const Entry& e : entries) {
    EXPECT_EQ(QFileInfo(tree.path(e.name)).exists() || QFileInfo(tree.path(e.name)).isSymLink(), !e.removed)
        << e.name;
  }
  ASSERT_TRUE(files::ReplaceFile(tree.path("other.cfg"), "x\r\n"));
  EXPECT_FALSE(tree.exists(".~other.cfg.a1B2c3"));
}

// A write that goes on keeps its temporary file whatever another write of
// the same target does meanwhile, and a write cut off (its process ended
// without the rename) leaves one that the next write removes.
TEST(ReplaceFile, AWriteGoingOnKeepsItsTemporaryFromAnotherWritesCleanUp) {
  FileTree tree;
  tree.makeFile("list.cfg", "earlier\r\n");
  files::ReplacingFile going(tree.path("list.cfg"));
  ASSERT_TRUE(going.Open());
  ASSERT_TRUE(going.Write("going on\r\n"));
  ASSERT_TRUE(files::ReplaceFile(tree.path("list.cfg"), "between\r\n"));
  EXPECT_EQ(files::RemoveStaleTemporaries(tree.path("list.cfg")), 0);
  ASSERT_TRUE(going.Finish());
  // Finished but not yet renamed, it is still held.
  EXPECT_EQ(files::RemoveStaleTemporaries(tree.path("list.cfg")), 0);
  ASSERT_TRUE(going.Commit());
  EXPECT_EQ(tree.read("list.cfg"), QByteArray("going on\r\n"));

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    files::ReplacingFile cut(tree.path("list.cfg"));
    ::_exit(cut.Open() && cut.Write("half") ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(tree.entries("").size(), 2);
  ASSERT_TRUE(files::ReplaceFile(tree.path("list.cfg"), "after\r\n"));
  EXPECT_EQ(tree.entries(""), QStringList{"list.cfg"});
}

// A name as long as a folder entry may be (255 bytes) is written like any
// other: the temporary name, nine characters longer than the target's,
// is cut short to fit. A write cut off with such a name leaves a temporary
// that the next write recognises and removes.
TEST(ReplaceFile, NamesUpToTheLongestAFolderTakesAreWritten) {
  struct Case {
    const char* name;
    QString target;
  };
  const QString e = QString(QChar(0xE9));  // two bytes in UTF-8
  const Case cases[] = {
      {"246 characters, the longest with a whole temporary name", QString(242, QLatin1Char('a')) + ".cfg"},
      {"247 characters", QString(243, QLatin1Char('b')) + ".cfg"},
      {"255 characters", QString(251, QLatin1Char('c')) + ".cfg"},
      {"255 bytes of two-byte characters and one", e.repeated(127) + "d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileTree tree;
    ASSERT_LE(QFile::encodeName(c.target).size(), 255);
    QString error;
    EXPECT_TRUE(files::ReplaceFile(tree.path(c.target), "first\r\n", &error)) << error.toStdString();
    EXPECT_TRUE(files::ReplaceFile(tree.path(c.target), "second\r\n", &error)) << error.toStdString();
    EXPECT_EQ(tree.read(c.target), QByteArray("second\r\n"));
    EXPECT_EQ(tree.entries(""), QStringList{c.target});

    // The temporary a killed write leaves: its stem is the one the writer
    // uses, whatever its length.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      files::ReplacingFile cut(tree.path(c.target));
      ::_exit(cut.Open() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QStringList names = tree.entries("");
    names.removeAll(c.target);
    ASSERT_EQ(names.size(), 1);
    const QString left = names.first();
    EXPECT_TRUE(left.startsWith(files::TemporaryPrefix()));
    EXPECT_LE(QFile::encodeName(left).size(), 255);
    EXPECT_EQ(files::RemoveStaleTemporaries(tree.path(c.target)), 1);
    EXPECT_FALSE(QFileInfo::exists(tree.path(left)));
  }
}

// Every writer of the files layer replaces a link planted at its target's
// name and never writes through it.
TEST(ReplaceFile, EveryWriterReplacesALinkAtTheTarget) {
  struct Writer {
    const char* name;
    bool (*write)(const QString& target, const QString& source);
  };
  const Writer writers[] = {
      {"ReplaceFile", [](const QString& target, const QString&) { return files::ReplaceFile(target, "new\r\n"); }},
      {"ReplacingFile",
       [](const QString& target, const QString&) {
         files::ReplacingFile file(target);
         return file.Open() && file.Write("ne") && file.Write("w\r\n") && file.Commit();
       }},
      {"CopyFile", [](const QString& target, const QString& source) { return files::CopyFile(source, target, true); }},
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.name);
    FileTree tree;
    tree.makeFile("source.cfg", "new\r\n");
    tree.makeFile("victim.cfg", "not the program's\r\n");
    ASSERT_TRUE(QFile::link(tree.path("victim.cfg"), tree.path("list.cfg")));
    EXPECT_TRUE(w.write(tree.path("list.cfg"), tree.path("source.cfg")));
    EXPECT_EQ(tree.read("victim.cfg"), QByteArray("not the program's\r\n"));
    EXPECT_FALSE(QFileInfo(tree.path("list.cfg")).isSymLink());
    EXPECT_EQ(tree.read("list.cfg"), QByteArray("new\r\n"));
    EXPECT_EQ(tree.entries(""), (QStringList{"list.cfg", "source.cfg", "victim.cfg"}));
  }
}

}  // namespace
