// The handheld program installer's stand-in: its window lists the registered
// handheld users and queues the package of install.ini for the chosen one.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include "lib/installer_window.h"
#include "platform/sync/sync.h"
#include "support/znt_test.h"

namespace {

// Builds a program folder with two registered handheld users, an install.ini and a package file,
// then drives the installer window by calling its click handlers directly. A test first changes
// the folder where it needs to, then opens the window, picks a user and clicks. The outcome is
// read from the window's result and message and from the queue that handsync keeps for the program
// folder. The first test also synchronises both users, to follow the package from the queue to the
// handheld.
class InstallerWindowTest : public testsupport::ZntTest {
 protected:
  void SetUp() override {
    testsupport::ZntTest::SetUp();
    install_ = ProgramFolder() + "Palm Pilot/Install/";
    ASSERT_TRUE(QDir().mkpath(install_));
    // The users are registered in reverse alphabetical order, so the list DEMO, HANDHELD1 expected
    // later cannot simply be the order of registration.
    for (const char* user : {"HANDHELD1", "DEMO"}) {
      ASSERT_TRUE(handsync::AddUser(ProgramFolder(), user));
    }
    WriteIni("[Install]\r\nPackage=DAVEDIR.PRC\r\n");
    Write(install_ + "DAVEDIR.PRC", "package");
  }
  // Replaces the whole content, since WriteOnly truncates an existing file. A failed ASSERT leaves
  // only this helper, not the test that called it.
  static void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
  void WriteIni(const QByteArray& text) { Write(install_ + "install.ini", text); }
  std::unique_ptr<installer::InstallerWindow> Open() {
    return std::make_unique<installer::InstallerWindow>(install_ + "install.ini");
  }
  static QStringList Users(const installer::InstallerWindow& w) {
    QStringList users;
    for (int i = 0; i < w.UserName->count(); ++i) users << w.UserName->itemText(i);
    return users;
  }

  QString install_;
};

TEST_F(InstallerWindowTest, QueuesThePackageForTheChosenUserOnly) {
  auto w = Open();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("DA Vedir Program Installer"));
  EXPECT_EQ(w->UserNameLabel->text(), QStringLiteral("User Name"));
  EXPECT_EQ(w->Install->text(), QStringLiteral("Install"));
  // The window was given only the path of install.ini, so it must work out the program folder from
  // it, two levels above Palm Pilot/Install/.
  EXPECT_EQ(w->ProgramFolder(), ProgramFolder());
  ASSERT_EQ(Users(*w), QStringList({"DEMO", "HANDHELD1"}));
  w->UserName->setCurrentText("DEMO");
  w->Install_Click();
  EXPECT_TRUE(w->Installed());
  EXPECT_EQ(w->result(), QDialog::Accepted);
  EXPECT_TRUE(w->Message->text().isEmpty());

  const auto queued = handsync::QueuedFiles(ProgramFolder());
  // The size is asserted, not just expected, because the next lines index the first entry.
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].user, QStringLiteral("DEMO"));
  EXPECT_EQ(queued[0].direction, handsync::Direction::Install);
  EXPECT_EQ(queued[0].path, install_ + "DAVEDIR.PRC");
  // Another user's synchronisation leaves it queued; DEMO's takes it.
  ASSERT_TRUE(handsync::Synchronise(ProgramFolder(), "HANDHELD1"));
  EXPECT_TRUE(handsync::HandheldFiles(ProgramFolder(), "HANDHELD1").isEmpty());
  ASSERT_TRUE(handsync::Synchronise(ProgramFolder(), "DEMO"));
  EXPECT_EQ(handsync::HandheldFiles(ProgramFolder(), "DEMO"), QStringList({"DAVEDIR.PRC"}));
  EXPECT_TRUE(handsync::QueuedFiles(ProgramFolder()).empty());
}

TEST_F(InstallerWindowTest, CancelQueuesNothing) {
  auto w = Open();
  w->UserName->setCurrentText("DEMO");
  w->Cancel_Click();
  EXPECT_FALSE(w->Installed());
  // Rejected is also the result of a dialog that was never closed, so the checks of Installed()
  // and of the queue carry the weight here.
  EXPECT_EQ(w->result(), QDialog::Rejected);
  EXPECT_TRUE(handsync::QueuedFiles(ProgramFolder()).empty());
}

struct RefusedCase {
  const char* name;
  const char* ini;      // nullptr: no install.ini
  // True deletes DAVEDIR.PRC while install.ini still names it.
  bool removePackage;
  const char* message;  // the start of what the window shows
};

// Each case starts from the working installation that SetUp leaves and spoils one part of it
// before the window is opened.
class InstallerRefusedTest : public InstallerWindowTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(InstallerRefusedTest, StaysOpenSaysWhyAndQueuesNothing) {
  const RefusedCase& c = GetParam();
  if (c.ini) {
    WriteIni(c.ini);
  } else {
    ASSERT_TRUE(QFile::remove(install_ + "install.ini"));
  }
  if (c.removePackage) {
    ASSERT_TRUE(QFile::remove(install_ + "DAVEDIR.PRC"));
  }
  auto w = Open();
  w->UserName->setCurrentText("HANDHELD1");
  w->Install_Click();
  EXPECT_FALSE(w->Installed());
  EXPECT_NE(w->result(), QDialog::Accepted);
  // Only the start is compared, so whatever follows "Cannot read " is left open.
  EXPECT_TRUE(w->Message->text().startsWith(QString::fromUtf8(c.message))) << w->Message->text().toStdString();
  EXPECT_TRUE(handsync::QueuedFiles(ProgramFolder()).empty());
}

// A value of two blanks counts as no package. From the install folder "../../ZNT.INI" would lead
// up to the program folder, and it is refused for not being a plain file name. That message quotes
// the value although the text has no [Install] line, so the Package line is found without its
// section. The case names become part of the test names, where only letters, digits and
// underscores are allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstallerRefusedTest,
    ::testing::Values(RefusedCase{"noIni", nullptr, false, "Cannot read "},
                      RefusedCase{"noPackageLine", "[Install]\r\nName=x\r\n", false, "install.ini names no package."},
                      RefusedCase{"emptyPackage", "Package=  \r\n", false, "install.ini names no package."},
                      RefusedCase{"packageMissing", "[Install]\r\nPackage=DAVEDIR.PRC\r\n", true,
                                  "The package DAVEDIR.PRC was not found."},
                      RefusedCase{"packageOutsideItsFolder", "Package=../../ZNT.INI\r\n", false,
                                  "The package \"../../ZNT.INI\" is not a file name."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstallerWindowTest, ThePackageLineIsFoundWithoutRegardToCaseAndComments) {
  // Besides the comment line and the lower-case key, this text has blanks around the equals sign
  // and a package name whose case differs from the file's.
  WriteIni("; the package\r\n[Install]\r\npackage = davedir.prc\r\n");
  auto w = Open();
  w->UserName->setCurrentText("HANDHELD1");
  w->Install_Click();
  ASSERT_TRUE(w->Installed()) << w->Message->text().toStdString();
  const auto queued = handsync::QueuedFiles(ProgramFolder());
  ASSERT_EQ(queued.size(), 1u);
  // The file's own name, found without regard to case.
  EXPECT_EQ(queued[0].path, install_ + "DAVEDIR.PRC");
  EXPECT_EQ(queued[0].user, QStringLiteral("HANDHELD1"));
}

TEST_F(InstallerWindowTest, WithoutARegisteredUserItSaysSoAndInstallsNothing) {
  // This takes away the registrations made in SetUp, while install.ini and the package stay, so
  // the missing user is the only obstacle.
  ASSERT_TRUE(QDir(ProgramFolder() + "Palm Pilot/HotSync").removeRecursively());
  auto w = Open();
  EXPECT_EQ(w->UserName->count(), 0);
  EXPECT_EQ(w->Message->text(), QStringLiteral("No handheld user is registered on this PC."));
  // Clicking with no user to choose replaces the opening message with the request to choose one,
  // and nothing is queued.
  w->Install_Click();
  EXPECT_FALSE(w->Installed());
  EXPECT_EQ(w->Message->text(), QStringLiteral("Choose your user name first."));
  EXPECT_TRUE(handsync::QueuedFiles(ProgramFolder()).empty());
}

}  // namespace
