// The ORDER BY of a report's statement: the groups by number, then the
// template's terms, less those that repeat a key before them.
#include "report_fixture.h"

#include "platform/report/engine.h"

namespace report_test {
namespace {

TEST(OrderTermsTest, TermsThatRepeatAKeyBeforeThemAreLeftOut) {
  struct Case {
    const char* what;
    QStringList groups;  // as the statement selects them
    const char* order;   // the template's ORDER
    QStringList expected;
  };
  const QString date = QStringLiteral("[Audit Main].[Date]");
  const Case cases[] = {
      {"the group's column again first", {date},
       "[Audit Main].[Date], [Audit Main].[Time], [Audit Main].[Room Number]",
       {"1", "[Audit Main].[Time]", "[Audit Main].[Room Number]"}},
      {"quoted otherwise and in other letters", {QStringLiteral("\"Audit Main\".\"Date\"")},
       "[audit main].[DATE] ,[Audit Main].[Time]", {"1", "[Audit Main].[Time]"}},
      {"in either direction", {date}, "[Audit Main].[Date] DESC, [Audit Main].[Time] desc",
       {"1", "[Audit Main].[Time] desc"}},
      {"a term the ORDER already gave", {}, "[Audit Main].[Time], [Audit Main].[Score], [Audit Main].[Time] DESC",
       {"[Audit Main].[Time]", "[Audit Main].[Score]"}},
      {"the second group's column", {date, QStringLiteral("[Audit Main].[Room Number]")},
       "[Audit Main].[Room Number], [Audit Main].[Time]", {"1", "2", "[Audit Main].[Time]"}},
      // Another collation may order what the group's ties: kept.
      {"another collation", {date}, "[Audit Main].[Date] COLLATE NOCASE",
       {"1", "[Audit Main].[Date] COLLATE NOCASE"}},
      // Commas inside a call, brackets or quotes do not split a term.
      {"commas inside a term", {date}, "substr([Audit Main].[Date], 1, 4), [A, B].[C], 'x,y', [Audit Main].[Date]",
       {"1", "substr([Audit Main].[Date], 1, 4)", "[A, B].[C]", "'x,y'"}},
      {"no ORDER", {date}, "", {"1"}},
      {"no group", {}, "[Audit Main].[Date]", {"[Audit Main].[Date]"}},
  };
  for (const Case& c : cases) {
    dao::Variants params;
    EXPECT_EQ(report::OrderTerms(c.groups, QString::fromUtf8(c.order), report::NamedFormulas(), params, 3,
                                 QStringLiteral("t.rpt")),
              c.expected)
        << c.what;
    EXPECT_TRUE(params.empty()) << c.what;
  }
}

TEST(OrderTermsTest, ATermThatReadsAFormulaIsKeptWithItsValue) {
  QStringList slotTexts(3);
  slotTexts[1] = QStringLiteral("Key= 'x'");
  const report::NamedFormulas formulas(slotTexts);
  dao::Variants params;
  const QStringList terms = report::OrderTerms({QStringLiteral("?")}, QStringLiteral("{@Key}, [T].[F]"), formulas,
                                               params, 3, QStringLiteral("t.rpt"));
  EXPECT_EQ(terms, (QStringList{"1", "?", "[T].[F]"}));
  ASSERT_EQ(params.size(), 1u);
  EXPECT_EQ(params[0], dao::Variant("x"));
}

TEST(OrderTermsTest, AFaultOfATermNamesTheOrderLine) {
  dao::Variants params;
  try {
    report::OrderTerms({}, QStringLiteral("[T].[F], {T.F"), report::NamedFormulas(), params, 7,
                       QStringLiteral("t.rpt"));
    ADD_FAILURE() << "an unclosed { was taken";
  } catch (const report::JobError& e) {
    EXPECT_TRUE(e.text().contains(QStringLiteral("7"))) << e.text().toStdString();
    EXPECT_TRUE(e.text().contains(QStringLiteral("{ is not closed"))) << e.text().toStdString();
  }
}

}  // namespace
}  // namespace report_test
