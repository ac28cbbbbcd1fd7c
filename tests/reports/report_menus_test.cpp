/*
 * Writes small report catalogues into the program folder, starts the program on them and compares
 * the menus it builds with what each catalogue should give. The files have to be in place before
 * Start(), because the menus are filled during start-up; a later change shows once
 * BuildReportMenus() runs again. A filled item carries its report number in its "Tag" property,
 * and triggering it passes that number and a heading on to the report setup window, where the
 * tests read them.
 */
#include <gtest/gtest.h>

#include "reports/report_menus.h"
#include "reports/report_state.h"
#include "reports_fixture.h"

namespace {

using reports_test::ReportsTest;

// The number is text so that a case can also write a file with a malformed one, such as "7a".
struct Entry {
  const char* number;
  const char* group;
  const char* kind;
  const char* title;
};

// When entries and extraFiles are both empty the test takes a separate branch and does not look at
// the four counts.
struct MenuCase {
  const char* name;
  std::vector<Entry> entries;
  std::vector<const char*> extraFiles;  // templates without a definition file
  int rollup, summary, detail, tables;  // items filled in each menu
};

class MenuCatalogueTest : public ReportsTest, public ::testing::WithParamInterface<MenuCase> {};

// An item counts only when it is visible and has a valid Tag, so a visible item without a report
// number adds nothing. Items are numbered from 1 to 20.
int VisibleItems(const kit::ControlArray<QAction>& items) {
  int n = 0;
  for (int i = 1; i <= 20; ++i) {
    if (items[i]->isVisible() && items[i]->property("Tag").isValid()) ++n;
  }
  return n;
}

TEST_P(MenuCatalogueTest, FillsAndDisablesTheMenus) {
  const MenuCase& c = GetParam();
  RemoveCatalogue();
  for (const Entry& e : c.entries) WriteReport(e.number, e.group, e.kind, e.title);
  for (const char* f : c.extraFiles) WriteFile(QString::fromLatin1(f), {QStringLiteral("FROM [Room Info]")});
  ASSERT_FALSE(Start().has_value());

  // This case has to return early: the rule further down would expect TMPAUD to be disabled when
  // the counts are zero, but an empty catalogue leaves it enabled. Files that merely fit no menu,
  // as in OtherGroupsAndKinds, go on to the general checks.
  if (c.entries.empty() && c.extraFiles.empty()) {
    // No template at all: only the Reports menu is disabled.
    EXPECT_FALSE(Form().RPT->isEnabled());
    EXPECT_TRUE(Form().TMPAUD->isEnabled());
    return;
  }
  EXPECT_EQ(VisibleItems(Form().OPTAUDRPTRUP), c.rollup);
  EXPECT_EQ(VisibleItems(Form().OPTAUDRPTSUM), c.summary);
  EXPECT_EQ(VisibleItems(Form().OPTAUDRPTDTL), c.detail);
  EXPECT_EQ(VisibleItems(Form().OPTAUDRPTSTBLST), c.tables);
  EXPECT_EQ(Form().TMPRUP->isEnabled(), c.rollup > 0);
  EXPECT_EQ(Form().TMPSUM->isEnabled(), c.summary > 0);
  EXPECT_EQ(Form().TMPDTL->isEnabled(), c.detail > 0);
  EXPECT_EQ(Form().TMPTBL->isEnabled(), c.tables > 0);
  // TMPAUD depends on the three audit menus and leaves the table listings out, while RPT depends
  // on all four.
  EXPECT_EQ(Form().TMPAUD->isEnabled(), c.rollup + c.summary + c.detail > 0);
  EXPECT_EQ(Form().RPT->isEnabled(), c.rollup + c.summary + c.detail + c.tables > 0);
}

// Group and kind are matched without regard to case. Report 003 in OneOfEach has the kind detail
// but the group of the table listings, so detail is 0 and tables is 1. Only a whole number names a
// report: "1.5" and "7a" are dropped, "008" remains. The suffixed templates of report 021 add no
// items of their own.
INSTANTIATE_TEST_SUITE_P(
    Catalogues, MenuCatalogueTest,
    ::testing::Values(
        MenuCase{"OneOfEach",
                 {{"001", "audit listings", "rollup", "Room"},
                  {"002", "audit listings", "summary", "Date"},
                  {"003", "table listings", "detail", "Rooms"}},
                 {},
                 1, 1, 0, 1},
        MenuCase{"OnlyRollups", {{"001", "Audit Listings", "Rollup", "Room"}, {"002", "AUDIT LISTINGS", "ROLLUP", "Type"}}, {}, 2, 0, 0, 0},
        MenuCase{"VariantsAreNoReports",
                 {{"021", "audit listings", "detail", "Failed prompts"}},
                 {"KXReport_021_q.rpt", "KXReport_021_appa.rpt", "KXReport_021_c_bc.rpt"},
                 0, 0, 1, 0},
        MenuCase{"NumbersThatAreNoNumbers",
                 {{"1.5", "audit listings", "rollup", "Half"}, {"7a", "audit listings", "rollup", "Seven"},
                  {"008", "audit listings", "summary", "Room"}},
                 {},
                 0, 1, 0, 0},
        MenuCase{"OtherGroupsAndKinds",
                 {{"001", "audit listing", "rollup", "Room"}, {"002", "audit listings", "graph", "Room"}},
                 {"KXReport_003.rpt"},
                 0, 0, 0, 0},
        MenuCase{"NoTemplates", {}, {}, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportsTest, MoreThanTwentyReportsOfOneMenuOfferTheFirstTwenty) {
  RemoveCatalogue();
  for (int n = 1; n <= 21; ++n) {
    WriteReport(QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')), "table listings", "detail",
                QStringLiteral("List %1").arg(n));
  }
  ASSERT_FALSE(Start().has_value());
  EXPECT_EQ(Form().OPTAUDRPTSTBLST[20]->text(), QStringLiteral("List 20"));
  // The Tag holds the number without leading zeros, so file number "020" becomes "20".
  EXPECT_EQ(Form().OPTAUDRPTSTBLST[20]->property("Tag").toString(), QStringLiteral("20"));
}

TEST_F(ReportsTest, CaptionsTakeTheSortFieldNamesAndFollowTheirChanges) {
  RemoveCatalogue();
  WriteReport("003", "audit listings", "rollup", "*SF2*");
  WriteReport("004", "audit listings", "rollup", "Rooms by *SF4*");
  WriteReport("005", "audit listings", "rollup", "*SF5*");
  WriteReport("006", "audit listings", "rollup", "\"Rooms, then *SF1*\"");
  ASSERT_FALSE(Start().has_value());
  EXPECT_EQ(Form().OPTAUDRPTRUP[1]->text(), QStringLiteral("Wing"));
  EXPECT_EQ(Form().OPTAUDRPTRUP[2]->text(), QStringLiteral("Rooms by Zone"));
  // A mark with no sort field name to take its place stays as written.
  EXPECT_EQ(Form().OPTAUDRPTRUP[3]->text(), QStringLiteral("*SF5*"));
  // The double quotes around the title in the file are not part of the caption.
  EXPECT_EQ(Form().OPTAUDRPTRUP[4]->text(), QStringLiteral("Rooms, then Floor"));

  SetSortFieldName(2, QStringLiteral("Block"));
  reports::BuildReportMenus();
  EXPECT_EQ(Form().OPTAUDRPTRUP[1]->text(), QStringLiteral("Block"));
}

TEST_F(ReportsTest, ChoosingAnItemPreparesItsReportUnderTheMenuHeading) {
  RemoveCatalogue();
  WriteReport("007", "audit listings", "rollup", "Auditor");
  WriteReport("012", "table listings", "detail", "Rooms");
  ASSERT_FALSE(Start().has_value());
  EXPECT_EQ(Form().OPTAUDRPTRUP[1]->property("Tag").toString(), QStringLiteral("7"));

  QString heading;
  int number = -1;
  // The values are copied while the setup window is open, because CurrentReportNumber is 0 again
  // once the report is done. The same handler answers both triggers below.
  Ui().OnModal(QStringLiteral("ReportSetup"), [&](QWidget&) {
    heading = reports::ReportHeading;
    number = reports::CurrentReportNumber;
    return 0;
  });
  Form().OPTAUDRPTRUP[1]->trigger();
  EXPECT_EQ(heading, QStringLiteral("Audit Rollup by Auditor"));
  EXPECT_EQ(number, 7);
  EXPECT_EQ(reports::CurrentReportNumber, 0);

  Form().OPTAUDRPTSTBLST[1]->trigger();
  EXPECT_EQ(heading, QStringLiteral("Table Listing of Rooms"));
  EXPECT_EQ(number, 12);
}

TEST_F(ReportsTest, TheShippedCatalogueFillsTheMenus) {
  ASSERT_FALSE(Start().has_value());
  EXPECT_EQ(Form().OPTAUDRPTRUP[1]->text(), QStringLiteral("Room"));
  EXPECT_EQ(Form().OPTAUDRPTSUM[1]->text(), QStringLiteral("Room"));
  EXPECT_EQ(Form().OPTAUDRPTSTBLST[1]->text(), QStringLiteral("Rooms"));
  EXPECT_EQ(Form().OPTAUDRPTSTBLST[1]->property("Tag").toString(), QStringLiteral("12"));
  QStringList tables;
  for (int i = 1; i <= 20 && Form().OPTAUDRPTSTBLST.Has(i) && Form().OPTAUDRPTSTBLST[i]->isVisible(); ++i)
    tables << Form().OPTAUDRPTSTBLST[i]->text();
  EXPECT_EQ(tables, QStringList({"Rooms", "Room Types", "Auditors", "Prompts", "Comments", "Schemes", "Sort Field Values"}));
  QStringList details, tags;
  for (int i = 1; i <= 20 && Form().OPTAUDRPTDTL.Has(i) && Form().OPTAUDRPTDTL[i]->isVisible(); ++i) {
    details << Form().OPTAUDRPTDTL[i]->text();
    tags << Form().OPTAUDRPTDTL[i]->property("Tag").toString();
  }
  EXPECT_EQ(details, QStringList({"Failing Prompts", "Readings", "Corrective Action", "Low Scoring Audits",
                                  "Prompt Scores", "Paragraphs", "Audit Comments"}));
  // The tags run parallel to the captions, so Failing Prompts is report 19 and Audit Comments is
  // report 25.
  EXPECT_EQ(tags, QStringList({"19", "20", "21", "22", "23", "24", "25"}));
}

}  // namespace
