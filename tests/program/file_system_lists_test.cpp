// The drive, folder and file lists of the Setup page's sub-pages.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QStorageInfo>

#include "mainwindow/mainwindow_fixture.h"
#include "program/file_system_lists.h"

namespace {

using namespace program;

// Works the drive, folder and file list widgets against real folders made under the test's data
// folder. Folders go in through SetPath or SetDrive, or by double click and key press, and the
// tests read back the item texts, the current path and the number of Change signals. The folder
// list reports its path without a closing slash while the fixture's folders carry one, so
// comparisons go through NoSlash, which expects a path that ends in a slash.
class FileSystemListsTest : public mwtest::MainWindowTest {
 protected:
  static QStringList Texts(const QListWidget& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i) out << list.item(i)->text();
    return out;
  }
  static QString NoSlash(QString path) {
    path.chop(1);
    return path;
  }
};

TEST_F(FileSystemListsTest, FolderListMovesOnlyToExistingFolders) {
  ASSERT_TRUE(QDir().mkpath(DataFolder() + "Wing B"));
  ASSERT_TRUE(QDir().mkpath(DataFolder() + "annex"));
  WriteBytes(DataFolder() + "ZNT_A.MDB", "x");
  DirListBox dir;
  int changes = 0;
  QObject::connect(&dir, &DirListBox::Change, [&] { ++changes; });

  // Given upper-cased, as the program folder switch gives folders.
  ASSERT_TRUE(dir.SetPath(DataFolder().toUpper()));
  EXPECT_EQ(dir.Path(), NoSlash(DataFolder()));
  // The order ignores case, since by character code "Wing B" would precede "annex"; the file
  // ZNT_A.MDB is not listed.
  EXPECT_EQ(Texts(dir), (QStringList{"..", "annex", "Wing B"}));
  EXPECT_EQ(changes, 1);

  EXPECT_TRUE(dir.SetPath(DataFolder()));  // the same folder: no change
  EXPECT_EQ(changes, 1);
  // A missing folder, a file and a blank text are refused, and path and change count stay as they
  // were.
  EXPECT_FALSE(dir.SetPath(DataFolder() + "missing/"));
  EXPECT_FALSE(dir.SetPath(DataFolder() + "ZNT_A.MDB"));
  EXPECT_FALSE(dir.SetPath("  "));
  EXPECT_EQ(dir.Path(), NoSlash(DataFolder()));
  EXPECT_EQ(changes, 1);

  // A double click moves into a folder and ".." back up.
  emit dir.itemDoubleClicked(dir.item(2));
  EXPECT_EQ(dir.Path(), DataFolder() + "Wing B");
  EXPECT_EQ(Texts(dir), QStringList{".."});
  emit dir.itemDoubleClicked(dir.item(0));
  EXPECT_EQ(dir.Path(), NoSlash(DataFolder()));
  // One change from SetPath and one from each double click: 1 + 2 = 3.
  EXPECT_EQ(changes, 3);
}

TEST_F(FileSystemListsTest, EnterOpensTheCurrentFolderAsADoubleClickDoes) {
  ASSERT_TRUE(QDir().mkpath(DataFolder() + "annex/inner"));
  QDialog window;
  auto* dir = new DirListBox(&window);
  // Enter that the list does not take reaches the window's default button.
  auto* button = new QPushButton(QStringLiteral("OK"), &window);
  // Makes the button a detector: its click count grows when the list lets Enter through.
  button->setDefault(true);
  int pressed = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++pressed; });
  window.show();
  ASSERT_TRUE(dir->SetPath(DataFolder()));
  ASSERT_EQ(Texts(*dir), (QStringList{"..", "annex"}));

  QTest::keyClick(dir, Qt::Key_Return);  // no current folder yet
  EXPECT_EQ(dir->Path(), NoSlash(DataFolder()));
  EXPECT_EQ(pressed, 1);
  // The first Down reaches "..", the second the folder.
  QTest::keyClick(dir, Qt::Key_Down);
  QTest::keyClick(dir, Qt::Key_Down);
  QTest::keyClick(dir, Qt::Key_Return);
  EXPECT_EQ(dir->Path(), DataFolder() + "annex");
  QTest::keyClick(dir, Qt::Key_Down);
  QTest::keyClick(dir, Qt::Key_Down);
  // The keypad's Enter has a key code different from Return, so it is tried separately.
  QTest::keyClick(dir, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(dir->Path(), DataFolder() + "annex/inner");
  QTest::keyClick(dir, Qt::Key_Down);
  QTest::keyClick(dir, Qt::Key_Return);
  EXPECT_EQ(dir->Path(), DataFolder() + "annex");
  // Still the 1 from the first Return: the list took the later ones itself.
  EXPECT_EQ(pressed, 1);
}

TEST_F(FileSystemListsTest, FileListShowsTheMatchingFilesWithoutRegardToCase) {
  for (const char* name : {"RQV_North.MDB", "rqv_south.mdb", "ZNT_A.MDB", "rqv_notes.txt"}) {
    WriteBytes(DataFolder() + name, "x");
  }
  FileListBox list;
  list.SetPattern("RQV_*.mdb");
  list.SetPath(DataFolder());
  EXPECT_EQ(Texts(list), (QStringList{"RQV_North.MDB", "rqv_south.mdb"}));
  // A folder that does not exist empties the list instead of leaving the old names.
  list.SetPath(DataFolder() + "missing/");
  EXPECT_EQ(list.count(), 0);
}

TEST_F(FileSystemListsTest, DriveListChoosesTheVolumeThatHoldsAFolder) {
  DriveListBox drives;
  ASSERT_GT(drives.count(), 0);
  drives.SetDrive(DataFolder());
  // Qt's own answer for the volume serves as the reference, since the mount points differ between
  // machines.
  const QString expected = QStorageInfo(DataFolder()).rootPath();
  EXPECT_EQ(drives.Drive(), expected);
}

}  // namespace
