// Registered handheld users: the sync folder's sub-folders, listed and
// enumerated first/next.
#include <gtest/gtest.h>

#include <QFile>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "../files/file_tree.h"
#include "platform/sync/sync.h"

namespace {

// Enumerates every user the way the start-up does: first, then next while the
// previous call delivered one.
QStringList Enumerate(handsync::Control& control, QList<int>* numbers = nullptr, QStringList* texts = nullptr) {
  QStringList names;
  std::int32_t number = 0;
  std::int32_t reserved = 0;
  QString name;
  QString text;
  // EnumFirstUser primes the loop and EnumNextUser advances it. A 0 from either ends it before the
  // body runs, so out-parameters are read only after a call that delivered a user.
  for (std::int32_t more = control.EnumFirstUser(number, name, text, reserved); more != 0;
       more = control.EnumNextUser(number, name, text, reserved)) {
    names.append(name);
    if (numbers) numbers->append(number);
    if (texts) texts->append(text);
    EXPECT_EQ(reserved, 0);
    // A stop for an enumeration that never answers 0: the test then fails on a list of 1001 names
    // instead of hanging.
    if (names.size() > 1000) break;
  }
  return names;
}

// Zero-padding to three digits makes name order equal number order: "User 099" sorts before "User
// 100", whereas unpadded "User 10" would sort before "User 2".
QStringList Numbered(int count) {
  QStringList names;
  for (int i = 1; i <= count; ++i) names.append(QString("User %1").arg(i, 3, 10, QChar('0')));
  return names;
}

// Checks HandheldUsers and the first/next enumeration separately against the same expected list,
// in a new tree for each case. A missing sync folder counts as no users, not as an error.
TEST(HandheldUsersTest, UsersAreTheSubFoldersOfTheSyncFolderInNameOrder) {
  struct Case {
    const char* label;
    bool makeSyncFolder;
    QStringList folders;  // made in this order
    QStringList expected;
  };
  // Folders made in descending order show that the listing sorts by name and does not just repeat
  // the order of creation.
  QStringList reversed101 = Numbered(101);
  std::reverse(reversed101.begin(), reversed101.end());
  const Case cases[] = {
      {"no sync folder", false, {}, {}},
      {"empty sync folder", true, {}, {}},
      {"one user", true, {"Alice"}, {"Alice"}},
      {"three users", true, {"carol", "Alice", "bob"}, {"Alice", "bob", "carol"}},
      {"101 users", true, reversed101, Numbered(101)},
      {"102 users", true, Numbered(102), Numbered(102)},
  };
  for (const Case& c : cases) {
    FileTree tree;
    // Puts a Program folder on disk even in the case that makes no sync folder.
    tree.makeFile("Program/znaudit");
    if (c.makeSyncFolder) tree.makeFolder("Program/Palm Pilot/HotSync");
    for (const QString& folder : c.folders) tree.makeFolder("Program/Palm Pilot/HotSync/" + folder);
    // Files beside the users are never users.
    if (c.makeSyncFolder) tree.makeFile("Program/Palm Pilot/HotSync/queue.txt");

    EXPECT_EQ(handsync::HandheldUsers(tree.path("Program/")), c.expected) << c.label;

    handsync::Control control(tree.path("Program/"));
    QList<int> numbers;
    QStringList texts;
    EXPECT_EQ(Enumerate(control, &numbers, &texts), c.expected) << c.label;
    // Numbers count from 1 in name order, and the text is the user's folder with a closing slash:
    // among the three users, bob gets number 2 and a text ending in "HotSync/bob/".
    for (int i = 0; i < numbers.size(); ++i) {
      EXPECT_EQ(numbers[i], i + 1);
      EXPECT_EQ(texts[i], tree.path("Program/Palm Pilot/HotSync/" + c.expected[i] + "/"));
    }
    // At the end the enumeration keeps answering 0.
    std::int32_t number = 0, reserved = 0;
    // The preset value shows that a call answering 0 leaves the caller's name untouched.
    QString name = "unchanged", text;
    EXPECT_EQ(control.EnumNextUser(number, name, text, reserved), 0) << c.label;
    EXPECT_EQ(name, "unchanged");
  }
}

TEST(HandheldUsersTest, TheSyncFolderIsFoundWithoutRegardToCase) {
  FileTree tree;
  tree.makeFolder("Program/PALM PILOT/hotsync/Zed");
  tree.makeFolder("Program/PALM PILOT/hotsync/amy");
  // The path comes back as spelled on disk and with a closing slash, though the argument is in
  // another case and has none.
  EXPECT_EQ(handsync::SyncFolder(tree.path("PROGRAM")), tree.path("Program/PALM PILOT/hotsync/"));
  // Sorting disregards case too: by character code "Zed" would come before "amy".
  EXPECT_EQ(handsync::HandheldUsers(tree.path("PROGRAM/")), QStringList({"amy", "Zed"}));
}

TEST(HandheldUsersTest, EnumeratingAgainStartsAfresh) {
  FileTree tree;
  tree.makeFolder("Program/Palm Pilot/HotSync/Alice");
  handsync::Control control(tree.path("Program/"));
  EXPECT_EQ(Enumerate(control), QStringList({"Alice"}));
  // Bob appears after this control has already run to its end, so EnumFirstUser has to read the
  // folder anew rather than replay an earlier list.
  tree.makeFolder("Program/Palm Pilot/HotSync/Bob");
  EXPECT_EQ(Enumerate(control), QStringList({"Alice", "Bob"}));

  handsync::Control fresh(tree.path("Program/"));
  std::int32_t number = 0, reserved = 0;
  QString name, text;
  EXPECT_EQ(fresh.EnumNextUser(number, name, text, reserved), 0) << "next before first delivers nothing";
}

// Ways in which a sync folder that is there cannot be listed.
enum class Unreadable { RegularFile, SymlinkLoop, PalmPilotIsAFile, NoPermission };

class UnreadableSyncFolderTest : public ::testing::TestWithParam<Unreadable> {};

// Unlike a missing folder, which gives an empty list, one that is there but can't be read must
// throw, so that a failure isn't mistaken for having no users.
TEST_P(UnreadableSyncFolderTest, ListingUsersFails) {
  FileTree tree;
  tree.makeFile("Program/znaudit");
  // The POSIX calls below take bytes in the file system's encoding, not a QString.
  const QByteArray sync = QFile::encodeName(tree.path("Program/Palm Pilot/HotSync"));
  switch (GetParam()) {
    case Unreadable::RegularFile:
      tree.makeFile("Program/Palm Pilot/HotSync", "not a folder");
      break;
    case Unreadable::SymlinkLoop:
      tree.makeFolder("Program/Palm Pilot");
      // The relative target resolves beside the link, so HotSync points to itself and opening it
      // can never reach a folder.
      ASSERT_EQ(::symlink("HotSync", sync.constData()), 0);
      break;
    case Unreadable::PalmPilotIsAFile:
      tree.makeFile("Program/Palm Pilot", "not a folder");
      break;
    case Unreadable::NoPermission: {
      tree.makeFolder("Program/Palm Pilot/HotSync/Alice");
      ASSERT_EQ(::chmod(sync.constData(), 0), 0);
      // Root ignores permission bits, so mode 0 alone doesn't prove that the folder is unreadable;
      // opening it does.
      DIR* probe = ::opendir(sync.constData());
      if (probe) {
        ::closedir(probe);
        ::chmod(sync.constData(), 0755);
        // GTEST_SKIP leaves the test at once, which is why the probe is closed and the mode
        // restored before it.
        GTEST_SKIP() << "this user (root) reads a folder without permissions; the other cases cover the failure";
      }
      break;
    }
  }
  EXPECT_THROW(handsync::HandheldUsers(tree.path("Program/")), handsync::Error);

  handsync::Control control(tree.path("Program/"));
  std::int32_t number = 0, reserved = 0;
  QString name, text;
  EXPECT_THROW(control.EnumFirstUser(number, name, text, reserved), handsync::Error);
  EXPECT_TRUE(name.isEmpty());
  ::chmod(sync.constData(), 0755);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableSyncFolderTest,
                         ::testing::Values(Unreadable::RegularFile, Unreadable::SymlinkLoop,
                                           Unreadable::PalmPilotIsAFile, Unreadable::NoPermission),
                         [](const ::testing::TestParamInfo<Unreadable>& info) -> std::string {
                           switch (info.param) {
                             case Unreadable::RegularFile:
                               return "RegularFile";
                             case Unreadable::SymlinkLoop:
                               return "SymlinkLoop";
                             case Unreadable::PalmPilotIsAFile:
                               return "PalmPilotIsAFile";
                             case Unreadable::NoPermission:
                               return "NoPermission";
                           }
                           // Reached only by a value outside the enumerators.
                           return "Unknown";
                         });

TEST(AddUserTest, RegistersAUserOnceWhateverTheCase) {
  FileTree tree;
  tree.makeFile("Program/znaudit");
  EXPECT_TRUE(handsync::AddUser(tree.path("Program/"), "Alice"));
  // Adding a name that differs only in case succeeds but makes no second folder, and the first
  // spelling, "Alice", is the one listed.
  EXPECT_TRUE(handsync::AddUser(tree.path("Program/"), "ALICE"));
  EXPECT_TRUE(handsync::AddUser(tree.path("Program/"), "Bob Smith"));
  EXPECT_EQ(handsync::HandheldUsers(tree.path("Program/")), QStringList({"Alice", "Bob Smith"}));
  EXPECT_TRUE(tree.exists("Program/Palm Pilot/HotSync/Alice/Handheld"));
}

// A tab would break the queue's lines, which carry the user.
TEST(AddUserTest, ANameThatIsNotOneFolderOrBreaksTheQueueIsRefused) {
  FileTree tree;
  tree.makeFile("Program/znaudit");
  // The empty name and "." would mean the sync folder itself, ".." its parent, and a slash a path
  // of more than one folder.
  for (const char* name : {"", ".", "..", "a/b", "../escape", "two\nlines", "tab\tuser"}) {
    QString error;
    EXPECT_FALSE(handsync::AddUser(tree.path("Program/"), name, &error)) << name;
    EXPECT_FALSE(error.isEmpty());
  }
  EXPECT_FALSE(tree.exists("escape"));
  EXPECT_TRUE(handsync::HandheldUsers(tree.path("Program/")).isEmpty());
}

}  // namespace
