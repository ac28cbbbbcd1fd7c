// Path resolution without regard to case, patterns, listings, copies,
// deletions and folders.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include "file_tree.h"
#include "platform/files/files.h"

namespace {

// A program folder as an installation leaves it, with case variants where the
// choice between them matters.
class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.makeFile("Program/znaudit");
    tree.makeFile("Program/ZNT.INI");
    tree.makeFile("Program/Data/ZNT_A.MDB");
    tree.makeFolder("Program/Palm Pilot/HotSync");
    tree.makeFile("Program/data2/keep.txt");
    tree.makeFile("Mixed/abc.txt", "lower");
    tree.makeFile("Mixed/ABC.txt", "upper");
    tree.makeFile("Mixed/Abc.txt", "title");
    tree.makeFile("Mixed/aBc.TXT", "odd");
    tree.makeFile(QString::fromUtf8("Müll/Übung.txt"));
  }
  FileTree tree;
};

TEST_F(PathsTest, ResolvesEachComponentWithoutRegardToCase) {
  struct Case {
    const char* given;
    const char* expected;
  };
  const Case cases[] = {
      // A folder given upper-cased, as the program-folder switch gives it.
      {"PROGRAM/", "Program/"},
      {"PROGRAM/ZNAUDIT", "Program/znaudit"},
      {"program/data/znt_a.mdb", "Program/Data/ZNT_A.MDB"},
      {"PROGRAM/PALM PILOT/hotsync/", "Program/Palm Pilot/HotSync/"},
      // An exact match wins over its case variants...
      {"Mixed/abc.txt", "Mixed/abc.txt"},
      {"Mixed/Abc.txt", "Mixed/Abc.txt"},
      {"Mixed/aBc.TXT", "Mixed/aBc.TXT"},
      // ...and without one the first variant in name order is taken
      // (capitals sort before small letters).
      {"Mixed/ABc.txt", "Mixed/ABC.txt"},
      {"MIXED/abc.Txt", "Mixed/ABC.txt"},
      // Names that do not exist keep the case the program gives them, inside
      // existing folders that are resolved.
      {"PROGRAM/DATA/ZNT_New.mdb", "Program/Data/ZNT_New.mdb"},
      {"PROGRAM/NewFolder/Sub/File.TXT", "Program/NewFolder/Sub/File.TXT"},
      {"PROGRAM/ZNT.INI/below", "Program/ZNT.INI/below"},
      // Separators, "." and ".." are kept as they are given.
      {"PROGRAM//DATA/", "Program//Data/"},
      {"PROGRAM/./DATA", "Program/./Data"},
      {"PROGRAM/DATA/../DATA2/KEEP.TXT", "Program/Data/../data2/keep.txt"},
      // Letters beyond ASCII.
      {"MÜLL/übung.TXT", "Müll/Übung.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files::ResolvePath(tree.path(QString::fromUtf8(c.given))), tree.path(QString::fromUtf8(c.expected)))
        << c.given;
  }
  EXPECT_EQ(files::ResolvePath(""), "");
}

TEST_F(PathsTest, ResolvesARelativePathAgainstTheCurrentFolder) {
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(tree.path("Program")));
  const QString data = files::ResolvePath("DATA/znt_a.mdb");
  const QString missing = files::ResolvePath("Other/X");
  QDir::setCurrent(previous);
  EXPECT_EQ(data, "Data/ZNT_A.MDB");
  EXPECT_EQ(missing, "Other/X");
}

TEST_F(PathsTest, ExistenceTestsResolveThePathFirst) {
  struct Case {
    const char* path;
    bool file;
    bool folder;
    bool tested;  // whether FileExists could make its test
  };
  const Case cases[] = {
      {"PROGRAM/ZNT.INI", true, false, true},
      {"program/znt.ini", true, false, true},
      {"PROGRAM/DATA", false, true, true},
      {"PROGRAM/DATA/", false, true, true},
      {"PROGRAM/ZNTORIG.MDB", false, false, true},
      {"PROGRAM/NOFOLDER/ZNT.INI", false, false, true},
      // A file stands where the path names a folder: the look-up itself
      // fails, for root as for anyone else.
      {"PROGRAM/ZNT.INI/ZNTORIG.MDB", false, false, false},
      {"PROGRAM/ZNT.INI/", false, false, false},
  };
  for (const Case& c : cases) {
    const QString path = tree.path(c.path);
    bool tested = !c.tested;
    EXPECT_EQ(files::FileExists(path, &tested), c.file) << c.path;
    EXPECT_EQ(tested, c.tested) << c.path;
    EXPECT_EQ(files::FileExists(path), c.file) << c.path;
    EXPECT_EQ(files::FolderExists(path), c.folder) << c.path;
    EXPECT_EQ(files::Exists(path), c.file || c.folder) << c.path;
  }
  EXPECT_FALSE(files::Exists(""));
}

TEST(PatternTest, MatchesDosStylePatternsWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  const Case cases[] = {
      {"ZNT_Main.MDB", "znt_*.mdb", true},
      {"znt_main.mdb", "ZNT_*.MDB", true},
      {"znt_.mdb", "znt_*.mdb", true},
      {"ZNTORIG.MDB", "znt_*.mdb", false},
      {"ZNT_A.MDB.bak", "znt_*.mdb", false},
      {"XZNT_A.MDB", "znt_*.mdb", false},
      // "*.*" is every name, with or without a dot.
      {"readme", "*.*", true},
      {"a.b.c", "*.*", true},
      {".hidden", "*.*", true},
      {"anything", "*", true},
      // "name.*" also matches the name without an extension.
      {"abc", "abc.*", true},
      {"ABC.txt", "abc.*", true},
      {"abcd", "abc.*", false},
      // "?" is exactly one character.
      {"ab", "a?", true},
      {"a", "a?", false},
      {"abc", "a?", false},
      {"x.y", "?.?", true},
      // A "*" that must give back what it took.
      {"mississippi", "*sip*", true},
      {"abcab", "ab*ab", true},
      {"abab", "ab*ab", true},
      {"abcabx", "ab*ab", false},
      {"aXXbYYc", "a*b*c", true},
      {"aXXbYY", "a*b*c", false},
      {"Übung.TXT", "übung.*", true},
      {"anything", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files::MatchesPattern(QString::fromUtf8(c.name), QString::fromUtf8(c.pattern)), c.matches)
        << c.name << " ~ " << c.pattern;
  }
}

TEST(CompareNamesTest, OrdersWithoutRegardToCaseThenByCharacterCode) {
  EXPECT_LT(files::CompareNames("apple", "Banana"), 0);
  EXPECT_GT(files::CompareNames("banana", "Apple"), 0);
  EXPECT_LT(files::CompareNames("ABC", "abc"), 0);
  EXPECT_EQ(files::CompareNames("abc", "abc"), 0);
}

class ListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"ZNT_B.MDB", "znt_a.mdb", "Znt_C.mdb", "ZNTORIG.MDB", "notes.txt", ".hidden"}) {
      tree.makeFile(QString("Data/") + name);
    }
    tree.makeFolder("Data/znt_dir.mdb");
    tree.makeFolder("Data/archive");
  }
  FileTree tree;
};

TEST_F(ListingTest, ListsMatchingNamesSortedWithoutRegardToCase) {
  struct Case {
    const char* pattern;
    files::EntryKind kind;
    QStringList expected;
  };
  const Case cases[] = {
      {"znt_*.mdb", files::EntryKind::Files, {"znt_a.mdb", "ZNT_B.MDB", "Znt_C.mdb"}},
      {"znt_*.mdb", files::EntryKind::Folders, {"znt_dir.mdb"}},
      {"znt_*.mdb", files::EntryKind::All, {"znt_a.mdb", "ZNT_B.MDB", "Znt_C.mdb", "znt_dir.mdb"}},
      {"*.*", files::EntryKind::Files, {".hidden", "notes.txt", "znt_a.mdb", "ZNT_B.MDB", "Znt_C.mdb", "ZNTORIG.MDB"}},
      {"*", files::EntryKind::Folders, {"archive", "znt_dir.mdb"}},
      {"zntorig.mdb", files::EntryKind::Files, {"ZNTORIG.MDB"}},
      {"*.xls", files::EntryKind::Files, {}},
  };
  for (const Case& c : cases) {
    bool ok = false;
    EXPECT_EQ(files::ListFolder(tree.path("DATA"), c.pattern, c.kind, &ok), c.expected) << c.pattern;
    EXPECT_TRUE(ok);
  }
}

TEST_F(ListingTest, ListMatchingTakesThePatternFromThePath) {
  EXPECT_EQ(files::ListMatching(tree.path("DATA/ZNT_*.MDB")), QStringList({"znt_a.mdb", "ZNT_B.MDB", "Znt_C.mdb"}));
}

TEST_F(ListingTest, AMissingFolderIsTellableFromAnEmptyResult) {
  bool ok = true;
  QString error;
  EXPECT_TRUE(files::ListFolder(tree.path("NoSuchFolder"), "*.*", files::EntryKind::Files, &ok, &error).isEmpty());
  EXPECT_FALSE(ok);
  EXPECT_TRUE(error.contains("NoSuchFolder")) << error.toStdString();

  EXPECT_TRUE(files::ListFolder(tree.path("Data/archive"), "*.*", files::EntryKind::Files, &ok).isEmpty());
  EXPECT_TRUE(ok);
}

TEST(DeleteMatchingTest, DeletesOnlyMatchingFiles) {
  struct Case {
    const char* pattern;
    int deleted;
    QStringList left;
  };
  const Case cases[] = {
      {"*.*", 3, {"sub"}},
      {"*.pdb", 1, {".keep", "a.prc", "sub"}},
      {"A.PRC", 1, {".keep", "b.PDB", "sub"}},
      {"zzz*", 0, {".keep", "a.prc", "b.PDB", "sub"}},
  };
  for (const Case& c : cases) {
    FileTree tree;
    tree.makeFile("Palm Pilot/uncompressed/a.prc");
    tree.makeFile("Palm Pilot/uncompressed/b.PDB");
    tree.makeFile("Palm Pilot/uncompressed/.keep");
    tree.makeFile("Palm Pilot/uncompressed/sub/inner.prc");
    int deleted = -1;
    EXPECT_TRUE(files::DeleteMatching(tree.path("PALM PILOT/UNCOMPRESSED/"), c.pattern, &deleted)) << c.pattern;
    EXPECT_EQ(deleted, c.deleted) << c.pattern;
    EXPECT_EQ(tree.entries("Palm Pilot/uncompressed"), c.left) << c.pattern;
    EXPECT_TRUE(tree.exists("Palm Pilot/uncompressed/sub/inner.prc"));
  }
}

TEST(DeleteMatchingTest, AMissingFolderIsAFailure) {
  FileTree tree;
  int deleted = -1;
  QString error;
  EXPECT_FALSE(files::DeleteMatching(tree.path("nothing"), "*.*", &deleted, &error));
  EXPECT_EQ(deleted, 0);
  EXPECT_FALSE(error.isEmpty());
}

TEST(DeleteFileTest, DeletesTheResolvedFileAndNeverAFolder) {
  FileTree tree;
  tree.makeFile("Program/Temp_Report_Database_001.mdb");
  tree.makeFolder("Program/Folder");
  EXPECT_TRUE(files::DeleteFile(tree.path("PROGRAM/temp_report_database_001.MDB")));
  EXPECT_FALSE(tree.exists("Program/Temp_Report_Database_001.mdb"));

  QString error;
  EXPECT_FALSE(files::DeleteFile(tree.path("Program/Temp_Report_Database_001.mdb"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(files::DeleteFile(tree.path("Program/Folder")));
  EXPECT_TRUE(tree.exists("Program/Folder"));
}

TEST(CopyFileTest, CopiesIntoResolvedFoldersAndOverwritesOnlyWhenAsked) {
  struct Case {
    const char* from;
    const char* to;
    bool overwrite;
    bool result;
    const char* onDisk;  // the target as it is on disk afterwards
    QByteArray content;
  };
  const Case cases[] = {
      {"PROGRAM/zntorig.mdb", "DATA/ZNT_New.MDB", false, true, "Data/ZNT_New.MDB", "template"},
      // An existing target (in any case) is replaced only with overwrite set,
      // and keeps its own name.
      {"PROGRAM/zntorig.mdb", "data/znt_old.mdb", false, false, "Data/ZNT_OLD.MDB", "old"},
      {"PROGRAM/zntorig.mdb", "data/znt_old.mdb", true, true, "Data/ZNT_OLD.MDB", "template"},
      // Failures leave the target as it was.
      {"PROGRAM/missing.mdb", "DATA/ZNT_OLD.MDB", true, false, "Data/ZNT_OLD.MDB", "old"},
      {"PROGRAM/zntorig.mdb", "NoFolder/ZNT_X.MDB", true, false, "NoFolder/ZNT_X.MDB", "<missing>"},
      {"PROGRAM/zntorig.mdb", "DATA/FOLDER.MDB", true, false, "Data/Folder.mdb/ZNTORIG.MDB", "<missing>"},
      // A file copied onto itself stays whole.
      {"DATA/ZNT_OLD.MDB", "data/znt_old.mdb", true, true, "Data/ZNT_OLD.MDB", "old"},
  };
  for (const Case& c : cases) {
    FileTree fresh;
    fresh.makeFile("Program/ZNTORIG.MDB", "template");
    fresh.makeFile("Data/ZNT_OLD.MDB", "old");
    fresh.makeFolder("Data/Folder.mdb");
    QString error;
    EXPECT_EQ(files::CopyFile(fresh.path(c.from), fresh.path(c.to), c.overwrite, &error), c.result)
        << c.from << " -> " << c.to;
    EXPECT_EQ(error.isEmpty(), c.result) << error.toStdString();
    EXPECT_EQ(fresh.read(c.onDisk), c.content) << c.from << " -> " << c.to;
    // No second file in another case, and no temporary file left behind.
    EXPECT_EQ(fresh.entries("Data").filter("ZNT_", Qt::CaseInsensitive).size(),
              QString(c.onDisk) == "Data/ZNT_New.MDB" ? 2 : 1)
        << fresh.entries("Data").join(' ').toStdString();
  }
}

// A new copy gets 0666 less the umask, whatever the source's mode: a building
// made from a template installed 0644 or read-only is writable by the group
// that a umask of 007 shares it with. A file that is replaced keeps its own.
TEST(CopyFileTest, ANewCopyGetsTheUsualPermissionsAndAReplacedOneKeepsItsOwn) {
  struct Case {
    const char* name;
    mode_t source;
    int existingTarget;  // the target's mode before, -1 when there is none
    mode_t expected;
  };
  const Case cases[] = {
      {"new, template 0644", 0644, -1, 0660},
      {"new, template read-only", 0444, -1, 0660},
      {"new, template 0600", 0600, -1, 0660},
      {"replaced 0640", 0644, 0640, 0640},
  };
  struct ScopedUmask {
    mode_t previous = ::umask(007);
    ~ScopedUmask() { ::umask(previous); }
  } mask;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileTree tree;
    tree.makeFile("Program/ZNTORIG.MDB", "template");
    tree.makeFolder("Data");
    ASSERT_EQ(::chmod(QFile::encodeName(tree.path("Program/ZNTORIG.MDB")).constData(), c.source), 0);
    if (c.existingTarget >= 0) {
      tree.makeFile("Data/ZNT_B.MDB", "older");
      ASSERT_EQ(::chmod(QFile::encodeName(tree.path("Data/ZNT_B.MDB")).constData(), mode_t(c.existingTarget)), 0);
    }
    EXPECT_TRUE(files::CopyFile(tree.path("PROGRAM/ZNTORIG.MDB"), tree.path("DATA/ZNT_B.MDB"), true));
    EXPECT_EQ(tree.read("Data/ZNT_B.MDB"), QByteArray("template"));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(tree.path("Data/ZNT_B.MDB")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.expected);
  }
}

TEST(FolderTest, MakesAndRemovesFoldersInsideResolvedParents) {
  FileTree tree;
  tree.makeFolder("Data/winzip");
  tree.makeFile("Data/winzip/full/keep.zip");
  tree.makeFile("Data/plain.txt");

  struct MakeCase {
    const char* path;
    bool parents;
    bool result;
    const char* onDisk;  // the folder as it is on disk afterwards ("" when none)
  };
  const MakeCase makes[] = {
      {"DATA/WINZIP/archive", false, true, "Data/winzip/archive"},
      {"DATA/WINZIP", false, true, "Data/winzip"},  // exists already
      {"DATA/new/deeper/deepest", false, false, ""},
      {"DATA/new/deeper/deepest/", true, true, "Data/new/deeper/deepest"},
      {"DATA/PLAIN.TXT", false, false, ""},
      {"DATA/PLAIN.TXT/below", true, false, ""},
  };
  for (const MakeCase& c : makes) {
    QString error;
    EXPECT_EQ(files::MakeFolder(tree.path(c.path), c.parents, &error), c.result) << c.path;
    EXPECT_EQ(error.isEmpty(), c.result) << c.path << ": " << error.toStdString();
    if (*c.onDisk) {
      EXPECT_TRUE(QFileInfo(tree.path(c.onDisk)).isDir()) << c.onDisk;
    }
  }
  EXPECT_EQ(tree.entries("Data"), QStringList({"new", "plain.txt", "winzip"}));

  struct RemoveCase {
    const char* path;
    bool result;
  };
  const RemoveCase removes[] = {
      {"DATA/WINZIP/ARCHIVE", true},
      {"DATA/WINZIP/ARCHIVE", false},  // gone already
      {"DATA/WINZIP/FULL", false},     // not empty
      {"DATA/PLAIN.TXT", false},       // not a folder
  };
  for (const RemoveCase& c : removes) {
    QString error;
    EXPECT_EQ(files::RemoveFolder(tree.path(c.path), &error), c.result) << c.path;
    EXPECT_EQ(error.isEmpty(), c.result) << c.path;
  }
  EXPECT_EQ(tree.entries("Data/winzip"), QStringList({"full"}));
  EXPECT_TRUE(tree.exists("Data/plain.txt"));
}

}  // namespace
