// The recent-file list of the data folder and the Database menu items that
// show it.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>

#include <memory>

#include "database/recent_files.h"
#include "fixtures/program_folder.h"
#include "mainwindow/audit_main.h"
#include "program/main_state.h"
#include "support/znt_test.h"

namespace {

// One update of the list: the files and lines before it, the name given, and the lines and menu
// after it. The menu has its own expectation because it can show fewer names than the file keeps.
struct RecentCase {
  const char* name;
  QStringList existing;  // files made in the data folder
  QStringList oldLines;  // the list before; empty: no file
  const char* given;
  QStringList expectedLines;
  QStringList expectedMenu;  // captions of OPT_SWITCHTO(1) .. in order
};

// Both ends are included and the numbers are not padded: Names("C", 1, 10) gives ZNT_C1.MDB to
// ZNT_C10.MDB.
QStringList Names(const char* prefix, int from, int to) {
  QStringList names;
  for (int i = from; i <= to; ++i) names << QStringLiteral("ZNT_%1%2.MDB").arg(QString::fromUtf8(prefix)).arg(i);
  return names;
}

class RecentFilesTest : public testsupport::ZntTest, public ::testing::WithParamInterface<RecentCase> {
 protected:
  void SetUp() override {
    testsupport::ZntTest::SetUp();
    program::DataFolder = DataFolder();
    // The update is given only a file name, so the window whose menu it fills has to exist before
    // the call.
    form_ = std::make_unique<mainwindow::Audit_Main>();
  }
  void TearDown() override {
    form_.reset();
    testsupport::ZntTest::TearDown();
  }
  void Touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // Hidden items are skipped without ending the walk, so a gap would not show in this result; the
  // test therefore also compares captions index by index. Item 11 is left out here and checked on
  // its own.
  QStringList ShownMenu() const {
    QStringList shown;
    for (int i = 1; i <= 10; ++i) {
      if (form_->OPT_SWITCHTO[i]->isVisible()) shown << form_->OPT_SWITCHTO[i]->text();
    }
    return shown;
  }
  std::unique_ptr<mainwindow::Audit_Main> form_;
};

TEST_P(RecentFilesTest, WritesTheListAndShowsTheMenu) {
  const RecentCase& c = GetParam();
  QDir().mkpath(TempRoot() + "outside");
  Touch(TempRoot() + "outside/ZNT_X.MDB");
  QDir().mkpath(DataFolder() + "ZNT_D");
  // This file really exists, so when the UnsafeDropped case loses "ZNT_D/ZNT_Y.MDB", it is for the
  // folder in the name and not because the file is missing.
  Touch(DataFolder() + "ZNT_D/ZNT_Y.MDB");
  for (const QString& name : c.existing) Touch(DataFolder() + name);
  if (!c.oldLines.isEmpty()) fixtures::WriteLines(DataFolder() + "recentfilelist.cfg", c.oldLines);

  // A named variable is needed because the update changes its argument: " znt_a.mdb " must come
  // back trimmed and in upper case.
  QString given = QString::fromUtf8(c.given);
  database::UpdateRecentFileList(given);

  EXPECT_EQ(given, given.trimmed().toUpper());
  EXPECT_EQ(fixtures::ReadLines(DataFolder() + "recentfilelist.cfg"), c.expectedLines);
  EXPECT_EQ(ShownMenu(), c.expectedMenu);
  for (int k = 1; k <= c.expectedMenu.size(); ++k) EXPECT_EQ(form_->OPT_SWITCHTO[k]->text(), c.expectedMenu[k - 1]);
  const bool anyShown = !c.expectedMenu.isEmpty();
  EXPECT_EQ(form_->Duml11->isVisible(), anyShown);
  EXPECT_EQ(form_->OPT_SWITCHTO[11]->isVisible(), anyShown);
  // Item 10 stays hidden even when the file holds ten names, so the menu shows nine at the most.
  EXPECT_FALSE(form_->OPT_SWITCHTO[10]->isVisible());
}

const QStringList kFive = Names("B", 1, 5);
const QStringList kTen = Names("C", 1, 10);

// A list with only the current file shows no menu, while two names show both. With ten old names,
// ZNT_NEW.MDB goes on top and C10 falls out, leaving ten lines; the menu stops at C8, so C9 is in
// the file only.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecentFilesTest,
    ::testing::Values(
        RecentCase{"NoFile", {"ZNT_A.MDB"}, {}, "ZNT_A.MDB", {"ZNT_A.MDB"}, {}},
        RecentCase{"OnlyTheCurrent", {"ZNT_A.MDB"}, {"ZNT_A.MDB"}, " znt_a.mdb ", {"ZNT_A.MDB"}, {}},
        RecentCase{"FourthMovesToTheTop",
                   kFive,
                   kFive,
                   "ZNT_B4.MDB",
                   {"ZNT_B4.MDB", "ZNT_B1.MDB", "ZNT_B2.MDB", "ZNT_B3.MDB", "ZNT_B5.MDB"},
                   {"ZNT_B4.MDB", "ZNT_B1.MDB", "ZNT_B2.MDB", "ZNT_B3.MDB", "ZNT_B5.MDB"}},
        RecentCase{"EleventhKeepsTheNineNewest",
                   kTen + QStringList{"ZNT_NEW.MDB"},
                   kTen,
                   "ZNT_NEW.MDB",
                   QStringList{"ZNT_NEW.MDB"} + Names("C", 1, 9),
                   QStringList{"ZNT_NEW.MDB"} + Names("C", 1, 8)},
        RecentCase{"MissingAndBlankDropped",
                   {"ZNT_A.MDB", "ZNT_B.MDB"},
                   {"ZNT_GONE.MDB", "", "  ", "zNt_b.mdb"},
                   "ZNT_A.MDB",
                   {"ZNT_A.MDB", "ZNT_B.MDB"},
                   {"ZNT_A.MDB", "ZNT_B.MDB"}},
        RecentCase{"UnsafeDropped",
                   {"ZNT_A.MDB", "ZNT_B.MDB", "NOTES.TXT"},
                   {"../outside/ZNT_X.MDB", "NOTES.TXT", "/ZNT_ROOT.MDB", "ZNT_D/../../outside/ZNT_X.MDB",
                    "ZNT_D/ZNT_Y.MDB", "ZNT_D\\ZNT_Y.MDB", "ZNT_B.MDB"},
                   "ZNT_A.MDB",
                   {"ZNT_A.MDB", "ZNT_B.MDB"},
                   {"ZNT_A.MDB", "ZNT_B.MDB"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
