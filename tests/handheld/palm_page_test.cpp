// The Palm page's scheme list and the recent activity of the chosen handheld
// user, filled from the sample building.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>

#include "database/building_db.h"
#include "fixtures/started_program.h"
#include "handheld/palm_page.h"
#include "mainwindow/main_state.h"

namespace {

class PalmPageTest : public fixtures::StartedProgramTest {
 protected:
  void SetUp() override {
    fixtures::StartedProgramTest::SetUp();
    mainwindow::ProgramFolder = ProgramFolder();
    mainwindow::DataFolder = DataFolder();
    mainwindow::CurrentDatabaseFile = QStringLiteral("ZNT_SAMPLE.MDB");
    mainwindow::RequiredDatabaseVersion = QStringLiteral("1.6.2");
    Form();
    database::OpenBuildingDatabase();
  }
  QStringList SchemeEntries() {
    QStringList entries;
    for (int i = 0; i < Form().Palm->Combo3->count(); ++i) entries << Form().Palm->Combo3->itemText(i);
    return entries;
  }
};

struct SchemeCase {
  const char* name;
  const char* remembered;
  const char* chosen;  // the entry chosen and the number remembered afterwards
};

class SchemeComboTest : public PalmPageTest, public ::testing::WithParamInterface<SchemeCase> {};

TEST_P(SchemeComboTest, ListsSchemesInKeyOrderAndChoosesTheRememberedOne) {
  Form().Palm->Combo3->addItem("left from before");
  mainwindow::SelectedSchemeNumber = QString::fromUtf8(GetParam().remembered);
  Form().Palm->LoadSchemeCombo();
  EXPECT_EQ(SchemeEntries(), QStringList({"QUICK    (QUICK CHECK)", "STD      (STANDARD)"}));
  EXPECT_EQ(Form().Palm->Combo3->currentText().left(8).trimmed(), QString::fromUtf8(GetParam().chosen));
  EXPECT_EQ(mainwindow::SelectedSchemeNumber, QString::fromUtf8(GetParam().chosen));
}

INSTANTIATE_TEST_SUITE_P(Cases, SchemeComboTest,
                         ::testing::Values(SchemeCase{"remembered", "STD", "STD"},
                                           SchemeCase{"unknownFallsBackToFirst", "GONE", "QUICK"},
                                           SchemeCase{"noneRemembered", "", "QUICK"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PalmPageTest, ASchemeWithoutDescriptionIsLeftOut) {
  {
    database::TblSchemeNames->SetIndex("PrimaryKey");
    database::TblSchemeNames->Seek("=", {dao::Variant("STD")});
    ASSERT_FALSE(database::TblSchemeNames->NoMatch());
    database::TblSchemeNames->Edit();
    database::TblSchemeNames->Set("Description", dao::Variant());
    database::TblSchemeNames->Update();
  }
  mainwindow::SelectedSchemeNumber = "STD";
  Form().Palm->LoadSchemeCombo();
  EXPECT_EQ(SchemeEntries(), QStringList({"QUICK    (QUICK CHECK)"}));
  EXPECT_EQ(mainwindow::SelectedSchemeNumber, QStringLiteral("QUICK"));
}

struct ActivityCase {
  const char* name;
  const char* user;  // "" selects nobody
  QStringList counters;
};

class ActivityTest : public PalmPageTest, public ::testing::WithParamInterface<ActivityCase> {};

TEST_P(ActivityTest, ListsTheChosenUsersRows) {
  Form().Palm->List1->addItems({"HANDHELD1", "HANDHELD2", "NOBODY"});
  Form().Palm->ListView2->addTopLevelItem(new QTreeWidgetItem(QStringList{"stale"}));
  const QString user = QString::fromUtf8(GetParam().user);
  const auto found = Form().Palm->List1->findItems(user, Qt::MatchExactly);
  Form().Palm->List1->setCurrentRow(user.isEmpty() || found.isEmpty() ? -1 : Form().Palm->List1->row(found.first()));
  Form().Palm->ShowPalmActivity();
  EXPECT_EQ(Form().Palm->Label12->text(), "Recent Activity for " + user);
  QStringList counters;
  for (int i = 0; i < Form().Palm->ListView2->topLevelItemCount(); ++i) counters << Form().Palm->ListView2->topLevelItem(i)->text(0);
  EXPECT_EQ(counters, GetParam().counters);
}

INSTANTIATE_TEST_SUITE_P(Users, ActivityTest,
                         ::testing::Values(ActivityCase{"twoRows", "HANDHELD1", {"0000001", "0000002"}},
                                           ActivityCase{"oneRow", "HANDHELD2", {"0000003"}},
                                           ActivityCase{"noRows", "NOBODY", {}},
                                           ActivityCase{"noSelection", "", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PalmPageTest, TheActivityRowCarriesItsColumns) {
  Form().Palm->List1->addItem("HANDHELD2");
  Form().Palm->List1->setCurrentRow(0);
  Form().Palm->List1_Click();
  ASSERT_EQ(Form().Palm->ListView2->topLevelItemCount(), 1);
  const QTreeWidgetItem* row = Form().Palm->ListView2->topLevelItem(0);
  EXPECT_EQ(row->text(1), QStringLiteral("2024-04-08"));
  EXPECT_EQ(row->text(2), QStringLiteral("3:30 pm"));
  EXPECT_EQ(row->text(3), QStringLiteral("Retrieved 2 audits"));
}

}  // namespace
