// The formula language: named formulas, selection formulas compiled to bound
// SQL conditions, and the template format's own errors.
#include "report_fixture.h"

#include "platform/report/engine.h"

namespace report_test {
namespace {

using dao::Variant;

// ---- named formulas -------------------------------------------------------------

TEST(NamedFormulasTest, ReadByNameFromAnySlot) {
  // Slots run from 0 to 50. Those not set here stay null strings and slot 0 is set to empty; both
  // must be passed over without ending the search.
  QStringList slotTexts(51);
  slotTexts[0] = "";
  slotTexts[2] = "ShowTitle= 'Monthly audits'";
  slotTexts[3] = "SetHighQualMark=80";
  // The blank after the equals sign is dropped, but the one inside the quotes belongs to the value
  // and stays.
  slotTexts[7] = "ShowCopyright= ' (c) 2024 Maker'";
  // A doubled quote inside a text stands for one quote, so the value is O'NEIL.
  slotTexts[9] = "Name= 'O''NEIL'";
  slotTexts[10] = "Ratio= -2.5";
  slotTexts[11] = "showtitle= 'second'";  // the first slot that gives a name counts
  // A name with nothing after the equals sign is given, with an empty text as its value.
  slotTexts[50] = "Blank=";
  const report::NamedFormulas f(slotTexts);

  struct Case {
    const char* name;
    Variant value;
  };
  // Names are found in any letter case, so SHOWTITLE reads slot 2, not the later "showtitle" of
  // slot 11. Unquoted values become numbers: 80 a whole one, -2.5 a fractional one.
  const Case cases[] = {
      {"ShowTitle", Variant("Monthly audits")},
      {"SHOWTITLE", Variant("Monthly audits")},
      {"SetHighQualMark", Variant(80LL)},
      {"ShowCopyright", Variant(" (c) 2024 Maker")},
      {"Name", Variant("O'NEIL")},
      {"Ratio", Variant(-2.5)},
      {"Blank", Variant("")},
      {"NotGiven", Variant("")},
  };
  for (const Case& c : cases) EXPECT_EQ(f.Value(c.name), c.value) << c.name;
  // Value gives an empty text both for a blank formula and for one that is absent; only Has tells
  // the two apart.
  EXPECT_TRUE(f.Has("Blank"));
  EXPECT_FALSE(f.Has("NotGiven"));
}

// ---- selection formulas ----------------------------------------------------------

TEST(SelectionFormulaTest, CompilesToConditionsWithBoundValues) {
  // Mixes "and" with "AND", blanks inside the brackets and brackets around one or two clauses. All
  // of it must come down to a flat list of clauses.
  const auto sel = report::ParseSelection(
      "( {Audit Main.Date} >= '2024-01-01' and {Audit Main.Date} <= '2024-03-31') and ( {Room Info.Room Name} = "
      "'O''NEIL') AND ({Audit Main.Score} > 7.5)");
  dao::Variants params;
  // The callback decides how a field is written in SQL. The angle brackets used here are not SQL;
  // they make visible which table and field names were passed and where the result was put. The
  // literals are added to params.
  const QString sql = report::CompileSelection(
      sel, [](const QString& t, const QString& f) { return "<" + t + "|" + f + ">"; }, params);
  // Each literal has become a question mark, and the brackets of the formula are gone, which
  // changes nothing because the clauses are joined by AND alone.
  EXPECT_EQ(sql, "<Audit Main|Date> >= ? AND <Audit Main|Date> <= ? AND <Room Info|Room Name> = ? AND <Audit Main|Score> > ?");
  // Values are bound by position, so their order must be that of the question marks. Quoted
  // literals stay texts, even dates, and 7.5 stays a number.
  const dao::Variants expected = {Variant("2024-01-01"), Variant("2024-03-31"), Variant("O'NEIL"), Variant(7.5)};
  EXPECT_EQ(params, expected);
}

// Runs selection formulas through a real query over the sample building, with a small template
// that prints nothing but audit ids.
class SelectionTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    // Audit 4 gets a name with a quote in it, and a score of 0 so that "Score > 0" leaves it out.
    SetAuditValue(4, "AuditorID", "O'NEIL");
    SetAuditValue(4, "Score", 0);
    // The second FROM line continues the first. It adds a derived table, Ids, which the WHERE ties
    // to one row per audit, so no audit is repeated. The query reads it, yet a selection must not
    // be able to name {Ids.Id}; one of the cases below checks this.
    tpl_ = report::LoadTemplate(WriteTemplate(
        "ids.rpt", {"FROM [Audit Main] INNER JOIN [Room Info] ON [Room Info].[Room Number] = [Audit Main].[Room Number]",
                    "FROM , (SELECT [Audit_ID] AS [Id] FROM [Audit Main]) AS [Ids]",
                    "WHERE [Ids].[Id] = [Audit Main].[Audit_ID]", "ORDER [Audit Main].[Audit_ID]", "BAND DETAIL",
                    "FIELD 0 0 1000 {Audit Main.Audit_ID}"}));
    // Fills columns_ and totals_ from the template. Every Run needs them, and they do not depend
    // on the selection, so once per test is enough.
    report::PlanTemplate(tpl_, &columns_, &totals_);
  }

  // The audits the job reads, or the error text.
  QString Run(const QString& selection, const QString& second = {}) {
    report::JobInput in;
    in.templateFile = tpl_.path;
    in.dataFile = building_;
    in.selection = selection;
    in.secondSelection = second;
    try {
      // An empty NamedFormulas will do because the template uses no formula.
      const report::ReportData data = report::FetchReportData(tpl_, columns_, totals_, in, report::NamedFormulas());
      QStringList ids;
      // The template's single field is the audit id, so it is column 0 of the data.
      for (int r = 0; r < data.rowCount(); ++r) ids << data.At(r, 0).toString();
      return ids.join(',');
    } catch (const report::JobError& e) {
      // Checked here so that each failing case also proves it has a status, not only a text.
      EXPECT_NE(e.status(), 0);
      return e.text();
    }
  }

  report::Template tpl_;
  std::vector<QPair<QString, QString>> columns_;
  std::vector<report::TotalSpec> totals_;
};

TEST_F(SelectionTest, EachFormOfClauseAndItsFailures) {
  struct Case {
    const char* selection;
    const char* second;
    const char* result;
  };
  // The result is either the ids in order or the whole error text. With scores of 76, 76.7, 96 and
  // 0, both "> 76" and ">= 76.7" give 2,3. The value "101'' OR ''1''=''1" is one text that equals
  // no room number, so nothing is found. A syntax error quotes the formula from the first part
  // that could not be read: in "=> '2024'" the "=" is taken as the comparison and the rest starts
  // at ">". When only a closing bracket is lacking, that rest is empty.
  const Case cases[] = {
      {"", "", "1,2,3,4"},
      {"( {Audit Main.Date} >= '2024-04-01')", "", "3,4"},
      {"( {Audit Main.Date} <= '2024-03-04')", "", "1,2"},
      {"( {Audit Main.Date} >= '2024-03-01' and {Audit Main.Date} <= '2024-03-31')", "", "1,2"},
      {"( {Audit Main.Date} = '2024-04-08')", "", "3,4"},
      {"( {Audit Main.Audit_ID} = 2)", "", "2"},
      {"( {Audit Main.Score} > 76)", "", "2,3"},
      {"( {Audit Main.Score} >= 76.7)", "", "2,3"},
      // Texts compare without regard to case, as the columns do.
      {"( {Room Info.Room Name} = 'reception')", "", "1,3"},
      {"( {Audit Main.AuditorID} = 'O''NEIL')", "", "4"},
      {"( {Audit Main.Room Number} = '101') and ( {Audit Main.AuditorID} = 'MROE')", "", "3"},
      {"(( {audit main.room number} = '101' ))", "", "1,3"},
      {"", "{Audit Main.Score} > 0", "1,2,3"},
      {"( {Audit Main.Date} = '2024-04-08')", "{Audit Main.Score} > 0", "3"},
      // A value never becomes SQL text.
      {"( {Audit Main.Room Number} = '101'' OR ''1''=''1')", "", ""},
      // Syntax.
      {"( {Audit Main.Date} >= 2024-01-01)", "", "The selection formula cannot be read at: 2024-01-01)"},
      {"( {Audit Main.Date} => '2024')", "", "The selection formula cannot be read at: > '2024')"},
      {"( {Audit Main.Date} >= '2024-01-01'", "", "The selection formula cannot be read at: "},
      {"{Audit Main.Date} >= '2024", "", "The selection formula cannot be read at: '2024"},
      {"{Audit Main.Date} >= '2024' or {Audit Main.Date} < '2020'", "",
       "The selection formula cannot be read at: or {Audit Main.Date} < '2020'"},
      {"{Audit Main.Date} < '2024'", "", "The selection formula cannot be read at: < '2024'"},
      {"{Audit Main} = 1", "", "The selection formula cannot be read at: {Audit Main} = 1"},
      {"", "{Audit Main.Score} 0", "The selection formula cannot be read at: 0"},
      // Names the report does not read.
      {"{Audit Mian.Date} = '1'", "", "The selection formula names {Audit Mian.Date}, which this report does not read."},
      {"{Audit Main.Dated} = '1'", "", "The selection formula names {Audit Main.Dated}, which this report does not read."},
      {"{Auditors.AuditorID} = 'JDOE'", "", "The selection formula names {Auditors.AuditorID}, which this report does not read."},
      {"{Ids.Id} = 1", "", "The selection formula names {Ids.Id}, which this report does not read."},
      {"{Audit Main.Date\" OR 1=1 --} = 1", "",
       "The selection formula names {Audit Main.Date\" OR 1=1 --}, which this report does not read."},
      {"", "{Audit Main.Grade} > 0", "The selection formula names {Audit Main.Grade}, which this report does not read."},
  };
  // Both formulas must hold for an audit to be read: the date 2024-04-08 alone gives 3,4, and with
  // "Score > 0" as the second formula only 3 is left.
  for (const Case& c : cases)
    EXPECT_EQ(Run(c.selection, c.second), c.result) << c.selection << " / " << c.second;
}

// ---- the template format's errors -------------------------------------------------

TEST(TemplateFormatTest, ErrorsNameTheLine) {
  struct Case {
    QStringList lines;
    const char* error;  // after "cannot be read: "
  };
  const Case cases[] = {
      {{"PAGE sideways", "FROM [A]"}, "line 1: sideways is not portrait or landscape"},
      {{"PAGE portrait legal", "FROM [A]"}, "line 1: legal is not letter or a4"},
      {{"' comment", "", "DATA TEMP \"../x.mdb\"", "FROM [A]"}, "line 3: the data file must be a file of the template's folder"},
      {{"FROM [A]", "GROUP 2 [A].[B]"}, "line 2: group 2 must follow group 1"},
      {{"FROM [A]", "GROUP 4 [A].[B]"}, "line 2: the group number must be 1, 2 or 3"},
      {{"FROM [A]", "TEXT 0 0 100 \"x\""}, "line 2: TEXT stands before the first BAND"},
      {{"FROM [A]", "BAND GROUPHEADER 1"}, "line 2: group 1 is not defined"},
      {{"FROM [A]", "BAND DETAIL SHRINK"}, "line 2: SHRINK is not a band option"},
      {{"FROM [A]", "BAND DETAIL", "TEXT 0 0 100 \"x"}, "line 3: a text is not closed"},
      {{"FROM [A]", "BAND DETAIL", "TEXT 0 -5 100 \"x\""}, "line 3: the place -5 is not a whole number from 0 to 100000"},
      {{"FROM [A]", "BAND DETAIL", "FIELD 0 0 100 {A.B} ITALIC"}, "line 3: ITALIC is not an option"},
      {{"FROM [A]", "BAND DETAIL", "FIELD 0 0 100 TOTAL({A.B})"}, "line 3: TOTAL({A.B}) is not a field"},
      {{"FROM [A]", "BAND DETAIL", "FIELD 0 0 100 SUM()"}, "line 3: SUM needs a {Table.Field}"},
      {{"FROM [A]", "BAND DETAIL", "FIELD 0 0 100 {A.B} FORMAT \"0.0%\""}, "line 3: the format \"0.0%\" is not supported"},
      {{"FROM [A]", "BAND DETAIL", "FIELD 0 0 100 {A.B} WHEN {A.B} = C"},
       "line 3: WHEN compares with C, which is neither a literal nor a formula"},
      {{"FROM [A]", "BAND DETAIL", "FIELD 0 0 100 {A.B} WHEN {A.B} =< 1"}, "line 3: =< is not a comparison"},
      {{"FROM [A]", "SORT [A].[B]"}, "line 2: SORT is not a statement"},
      {{"PAGE landscape", "BAND DETAIL"}, "line 2: the template has no FROM statement"},
  };
  for (const Case& c : cases) {
    try {
      // The text is passed in directly; the path is only the name that the error message must
      // repeat.
      report::ParseTemplate(c.lines.join('\n'), "/p/t.rpt");
      ADD_FAILURE() << "no error for " << c.lines.join(" | ").toStdString();
    } catch (const report::JobError& e) {
      EXPECT_EQ(e.status(), report::JobTemplateUnreadable);
      // The table holds just the part that differs; the full sentence, with the path before it and
      // the period after it, is put together here.
      EXPECT_EQ(e.text(), QString("The report template /p/t.rpt cannot be read: %1.").arg(c.error));
    }
  }
}

// One template that uses each kind of statement once or more, with the options of a band and of a
// field heaped together to show that they do not disturb each other.
TEST(TemplateFormatTest, ReadsEveryStatement) {
  const report::Template t = report::ParseTemplate(
      "\xEF\xBB\xBF' heading\r\nPAGE landscape a4\r\nDATA TEMP \"Temp_Report_Database_001.mdb\"\r\n"
      "FROM [Audit Main]\r\nFROM INNER JOIN [TEMP].[TMP Audit Main] AS [T] ON [T].[Audit_ID] = [Audit Main].[Audit_ID]\r\n"
      "WHERE [Audit Main].[Score] > {@Low}\r\nORDER [Audit Main].[Date]\r\nGROUP 1 [Audit Main].[Room Number]\r\n"
      "BAND GROUPFOOTER 1 HIDE NEWPAGE HEIGHT 300\r\n"
      "FIELD 10 20 300 AVG({Audit Main.Score}) RIGHT BOLD SIZE 12 FORMAT \"0.00\" WRAP WHEN {@Show} <> 'no'\r\n"
      "LINE 0 10 500 SIZE 30\r\n",
      "t.rpt");
  EXPECT_TRUE(t.landscape);
  EXPECT_TRUE(t.a4);
  EXPECT_EQ(t.tempFile, "Temp_Report_Database_001.mdb");
  // The two FROM lines are joined with one blank into a single clause.
  EXPECT_EQ(t.from, "[Audit Main] INNER JOIN [TEMP].[TMP Audit Main] AS [T] ON [T].[Audit_ID] = [Audit Main].[Audit_ID]");
  // The formula reference is kept as written; its value is not known until a job runs.
  EXPECT_EQ(t.where, "[Audit Main].[Score] > {@Low}");
  // Asserted, not just expected, because the lines below index into these lists.
  ASSERT_EQ(t.groups.size(), 1u);
  ASSERT_EQ(t.bands.size(), 1u);
  const report::Band& b = t.bands[0];
  EXPECT_EQ(b.kind, report::BandKind::GroupFooter);
  // Groups keep the number they have in the template, counted from 1.
  EXPECT_EQ(b.group, 1);
  EXPECT_TRUE(b.hide && b.newPage);
  EXPECT_EQ(b.height, 300);
  ASSERT_EQ(b.elements.size(), 2u);
  const report::Element& e = b.elements[0];
  EXPECT_EQ(e.field, report::FieldKind::Avg);
  // {Audit Main.Score} is split at the dot, so the blank inside the table name stays.
  EXPECT_EQ(e.operand.table, "Audit Main");
  EXPECT_EQ(e.operand.field, "Score");
  EXPECT_EQ(e.align, Qt::AlignRight);
  EXPECT_TRUE(e.bold && e.wrap);
  EXPECT_EQ(e.size, 12);
  EXPECT_EQ(e.format, "0.00");
  // The formula's name is stored without its braces and "@", and the literal below without its
  // quotes.
  EXPECT_EQ(e.when.left.name, "Show");
  EXPECT_EQ(e.when.op, "<>");
  EXPECT_EQ(e.when.right.literal, Variant("no"));
  // Elements stay in the order of the template, the line after the field.
  EXPECT_EQ(b.elements[1].type, report::Element::Type::Line);
  // SIZE fills the same member for a line as for a field.
  EXPECT_EQ(b.elements[1].size, 30);
}

}  // namespace
}  // namespace report_test
