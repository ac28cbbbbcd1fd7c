// Report jobs over the sample building, printed into a PDF and read back.
#include <QFileInfo>

#include <tuple>

#include "report_fixture.h"

namespace report_test {
namespace {

using report::ReportControl;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class JobTest : public ReportTest {};

TEST_F(JobTest, GroupedListingWithCountsAveragesAndPageNumbers) {
  ReportControl c;
  Prepare(c, Template("audits_by_room.rpt"));
  // Formulas are found by name in any slot; empty slots are passed over.
  c.SetFormula(3, "ShowFormula= 'All available data in EAST WING'");
  // The last slot, 50, works like any other.
  c.SetFormula(50, "ShowTitle= 'Audits by room'");
  const QStringList lines = Lines(PrintedText(c));
  // Stops here if nothing was printed, since the checks below would then only repeat that one
  // failure.
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines.value(0), "Audits by room");
  EXPECT_EQ(lines.value(1), "All available data in EAST WING");
  // The whole report must go out as one print job.
  EXPECT_EQ(seam_->jobs(), 1);

  // Groups in room order, each with its rows, count and average.
  const QStringList expected = {
      "101 RECEPTION",
      "2024-03-04 09:15 am JDOE 76.00",
      "2024-04-08 02:30 pm MROE 96.00",
      "Audits: 2",
      "Average: 86.00",
      "102 RESTROOM EAST",
      "2024-03-04 10:05 am JDOE 76.70",
      "Audits: 1",
      "Average: 76.70",
      "201 LECTURE HALL",
      "2024-04-08 03:00 pm MROE 60.00",
      "Audits: 1",
      "Average: 60.00",
      "All audits: 4 96.0",
      "Page 1 of 1",
  };
  // The lines above the first group were checked already, so the comparison starts at the first
  // room. indexOf gives -1 when that room is missing, hence the assertion below.
  const int first = static_cast<int>(lines.indexOf("101 RECEPTION"));
  ASSERT_GE(first, 0) << lines.join('\n').toStdString();
  // Takes everything up to the end, so a surplus line fails as surely as a missing one. The first
  // average is (76 + 96) / 2 = 86.00. The last total shows the count, 4, next to the highest
  // score, 96.0.
  EXPECT_EQ(lines.mid(first), expected) << lines.join('\n').toStdString();
  EXPECT_FALSE(lines.join(' ').contains("STORE ROOM"));  // a room without audits
}

// 99 audits scored 54.2 and one scored 0.7 average exactly 53.665: two
// decimals write the half away from zero, as for any other decimal value,
// however the scores' binary sum falls.
TEST_F(JobTest, AnAverageOnAHalfRoundsAwayFromZero) {
  // One room with 100 audits, so that all of them fall into a single group and its average covers
  // every score.
  UseGeneratedBuilding(QStringLiteral("ZNT_HALF.MDB"), 1, 100, 1);
  {
    auto db = dao::OpenDatabase(building_);
    // All scores are set first and one is then overwritten; the other way round the 0.7 would be
    // lost. 99 x 54.2 + 0.7 = 5366.5, and divided by 100 that is 53.665. Choosing the smallest id
    // makes sure exactly one audit is changed.
    db->Execute(QStringLiteral("UPDATE [Audit Main] SET [Score] = ?"), {dao::Variant(54.2)});
    db->Execute(QStringLiteral("UPDATE [Audit Main] SET [Score] = ? WHERE [Audit_ID] = (SELECT MIN([Audit_ID]) FROM "
                               "[Audit Main])"),
                {dao::Variant(0.7)});
    // Closed before the job opens the same file.
    db->Close();
  }
  ReportControl c;
  Prepare(c, Template("audits_by_room.rpt"));
  const QStringList lines = Lines(PrintedText(c));
  // Confirms that the average was taken over all 100 scores; with another count it would not fall
  // on the half.
  EXPECT_TRUE(lines.contains("Audits: 100")) << lines.join('\n').toStdString();
  // Rounding to even, or a binary sum that falls just short of the half, would print 53.66
  // instead.
  EXPECT_TRUE(lines.contains("Average: 53.67")) << lines.join('\n').toStdString();
}

TEST_F(JobTest, TheFontIsEmbedded) {
  ReportControl c;
  Prepare(c, Template("audits_by_room.rpt"));
  ASSERT_EQ(c.PrintJob(), 0) << c.LastErrorText().toStdString();
  QProcess p;
  // pdffonts is a separate program and must be installed. If it cannot be started, waitForFinished
  // returns false and the test fails at the next line.
  p.start("pdffonts", {printed_});
  ASSERT_TRUE(p.waitForFinished(60000));
  // The first two lines are the column headings and the dashes beneath them.
  const QStringList fonts = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).mid(2);
  ASSERT_FALSE(fonts.isEmpty());
  for (const QString& font : fonts) {
    EXPECT_TRUE(font.contains("DejaVuSans")) << font.toStdString();
    // Columns: name type encoding emb sub uni object ID.
    const QStringList cols = font.simplified().split(' ');
    // Columns are counted from the end because a font type such as "CID TrueType" contains a blank
    // and shifts the ones after it. The object ID takes two places, so going backwards come those
    // two, then uni, sub and, fifth from the end, emb.
    ASSERT_GE(cols.size(), 7);
    EXPECT_EQ(cols[cols.size() - 5], "yes") << font.toStdString();
  }
}

TEST_F(JobTest, ListingOfSeveralPagesRepeatsPageHeaderAndNumbers) {
  // 6 times 20 gives the 120 audits counted at the end, enough to fill several pages.
  UseGeneratedBuilding(QStringLiteral("ZNT_MANY.MDB"), 6, 20, 1);
  // The report prints the date and the time, so the clock is fixed: the header must show
  // 2025-02-03 and each footer 02:05 PM.
  Ui().SetDateTime(QDateTime(QDate(2025, 2, 3), QTime(14, 5)));

  ReportControl c;
  Prepare(c, Template("audit_pages.rpt"));
  ASSERT_EQ(c.PrintJob(), 0) << c.LastErrorText().toStdString();
  const QStringList pages = PdfPages(printed_);
  // Three pages at least, so that there is one with a page break on both sides.
  ASSERT_GE(pages.size(), 3);
  QStringList ids;
  for (int i = 0; i < pages.size(); ++i) {
    const QStringList lines = Lines(pages[i]);
    // A header, a footer and at least one row between them; a page without rows is an error too.
    ASSERT_GE(lines.size(), 3) << "page " << i + 1;
    EXPECT_EQ(lines.first(), "Audit listing 2025-02-03") << "page " << i + 1;
    // The total number of pages must be right even on the first page, though it is known only once
    // the whole report is laid out.
    EXPECT_EQ(lines.last(), QString("Page %1 of %2 02:05 PM").arg(i + 1).arg(pages.size()));
    // Drops the header and the footer; the id is the first word of each remaining line.
    for (const QString& line : lines.mid(1, lines.size() - 2)) ids << line.section(' ', 0, 0);
  }
  // Every audit once, in order, none lost at a page break.
  ASSERT_EQ(ids.size(), 120);
  // Ids are printed with five digits, so they run from "00001" to "00120". Comparing by position
  // finds a row that is lost, doubled or out of order.
  for (int i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], QString("%1").arg(i + 1, 5, 10, QChar('0')));
}

TEST_F(JobTest, WhenWrapAndFormat) {
  // Long enough to need several lines in its column, so the row must grow.
  SetAuditValue(1, "Comment", "THE WINDOWS OF THE RECEPTION NEED A THOROUGH CLEANING BEFORE THE OPEN DAY");
  ReportControl c;
  Prepare(c, Template("audit_comments.rpt"));
  // With 61 as the lowest score audit 4, at 60, drops out. With 90 as the high mark 96 prints
  // HIGH, while 76.0 and 76.7 print CHECK. The blank after the equals sign may be there or not.
  c.SetFormula(0, "LowestScore=61");
  c.SetFormula(1, "HighMark= 90");
  c.SetFormula(2, "Who= 'Mary'");
  const QStringList lines = Lines(PrintedText(c));
  const QString all = lines.join('\n');
  // The formula in the WHERE leaves out audit 4 (60).
  EXPECT_FALSE(all.contains("201")) << all.toStdString();
  ASSERT_FALSE(lines.isEmpty());
  // Only the beginning is compared, because where the comment breaks depends on the widths of the
  // letters. The score is filled up to three digits before the point: 76 prints as 076.0.
  EXPECT_TRUE(lines.first().startsWith("101 076.0 CHECK NOTE: THE")) << all.toStdString();
  // The wrapped comment pushes the next row down below its last line.
  int second = -1;
  for (int i = 0; i < lines.size() && second < 0; ++i)
    if (lines[i].startsWith("102 ")) second = i;
  // Above 2 means that the first row takes at least three lines, so the comment did wrap; it also
  // makes the index second - 1 below valid.
  ASSERT_GT(second, 2) << all.toStdString();
  // The comment's last word stands directly before the next row, so nothing was cut off and
  // nothing overlaps.
  EXPECT_TRUE(lines[second - 1].endsWith("DAY")) << all.toStdString();
  // Audit 2's comment is a blank: no NOTE.
  EXPECT_EQ(lines[second], "102 076.7 CHECK");
  EXPECT_EQ(lines.value(second + 1), "101 096.0 HIGH NOTE: GOOD by Mary");
  // Nothing follows the third row, so audit 4 left no line behind either.
  EXPECT_EQ(lines.size(), second + 2);
}

TEST_F(JobTest, TempDataFileJoinedToTheAuditsAndBothFilesLetGo) {
  // A template may name only a temporary file of its own folder, so the file is made there.
  const QString temp = ProgramFolder() + "Temp_Report_Test.mdb";
  {
    auto db = dao::CreateDatabase(temp);
    dao::TableDef t;
    t.name = "TMP Audit Detail";
    auto field = [](const char* name, dao::FieldType type, int size = 0) {
      dao::FieldDef f;
      f.name = name;
      f.type = type;
      f.size = size;
      return f;
    };
    t.fields = {field("Audit_ID", dao::FieldType::Long), field("Prompt", dao::FieldType::Text, 5),
                field("Comments", dao::FieldType::Text, 255)};
    db->CreateTable(t);
    auto rs = db->OpenTable(t.name);
    // Audit 99 does not exist, so the join must drop its row and the count below comes to 2. Only
    // the first entry spells out std::tuple; the element type is taken from it, and the braces of
    // the others are converted to that.
    for (auto [id, prompt, comments] : {std::tuple{1, "00002", "FLOOR DIRTY, FLOOR STAINED"},
                                        {2, "00010", "SUPPLIES LOW"}, {99, "00001", "NO SUCH AUDIT"}}) {
      rs->AddNew();
      rs->Set("Audit_ID", id);
      rs->Set("Prompt", prompt);
      rs->Set("Comments", comments);
      rs->Update();
    }
    // Closed so that the job is the only one using the file when the checks below ask whether it
    // let go.
    db->Close();
  }
  ReportControl c;
  Prepare(c, Template("failed_prompts.rpt"), 0);
  ASSERT_EQ(c.PrintJob(), 0) << c.LastErrorText().toStdString();
  // Asserted because the window is used below to get at the document.
  ASSERT_NE(c.LastWindow(), nullptr);

  // With the report window shown, both files are free again.
  EXPECT_NO_THROW(dao::OpenDatabase(building_, true)->Close());
  // Deleting the file while the window is still open shows that the window does not depend on it.
  EXPECT_NO_THROW(dao::DeleteDatabaseFile(temp));
  EXPECT_FALSE(QFileInfo::exists(temp));

  const QString pdf = ProgramFolder() + "window.pdf";
  // Written after the temporary file is gone, so the pages must come from what the window's
  // document already holds.
  ASSERT_EQ(report::WritePdf(c.LastWindow()->document(), pdf), report::RenderResult::Done);
  const QStringList lines = Lines(PdfText(pdf));
  const QStringList expected = {"101 2024-03-04 00002 FLOOR DIRTY, FLOOR STAINED", "102 2024-03-04 00010 SUPPLIES LOW",
                                "Failed prompts: 2"};
  EXPECT_EQ(lines, expected);
  c.LastWindow()->close();
}

// ---- failures -----------------------------------------------------------------

TEST_F(JobTest, EveryFailureHasItsTextAndAStatus) {
  const QString missing = ProgramFolder() + "KXReport_099.rpt";
  const QString broken = WriteTemplate("broken.rpt", {"PAGE portrait", "BAND SIDEBAR", "FROM [Audit Main]"});
  const QString badQuery = WriteTemplate("query.rpt", {"FROM [Audit Main]", "FROM INNER JOIN [No Table] ON 1 = 1"});
  const QString noTemp = WriteTemplate("notemp.rpt", {"DATA TEMP \"Temp_Missing.mdb\"", "FROM [Audit Main]"});
  const QString listing = Template("audits_by_room.rpt");
  const QString noFile = DataFolder() + "ZNT_NONE.MDB";

  struct Case {
    const char* name;
    QString templateFile;
    QString dataFile;
    QString selection;
    QString second;
    int destination;
    bool printer;
    QString text;
  };
  // The texts are compared whole, including the database layer's own message where it is passed
  // on. In "Score >> 0" the first ">" is taken as the comparison, so the text that cannot be read
  // starts at the second.
  const Case cases[] = {
      {"template missing", missing, building_, "", "", 0, true, "The report template " + missing + " does not exist."},
      {"template unreadable", broken, building_, "", "", 0, true,
       "The report template " + broken + " cannot be read: line 2: SIDEBAR is not a band."},
      {"query of the template", badQuery, building_, "", "", 0, true,
       "The report template " + badQuery +
           " cannot be read: line 1: the query cannot be run: The query names a table that does not exist (no such "
           "table: No Table)."},
      {"data file missing", listing, noFile, "", "", 0, true,
       "The data file " + noFile + " cannot be opened: The file " + noFile + " was not found."},
      {"temporary file missing", noTemp, building_, "", "", 0, true,
       "The data file " + ProgramFolder() + "Temp_Missing.mdb cannot be opened: The file " + ProgramFolder() +
           "Temp_Missing.mdb was not found."},
      {"selection syntax", listing, building_, "( {Audit Main.Date} >= 2024-01-01)", "", 0, true,
       "The selection formula cannot be read at: 2024-01-01)"},
      {"second selection syntax", listing, building_, "", "{Audit Main.Score} >> 0", 0, true,
       "The selection formula cannot be read at: > 0"},
      {"selection names an unknown field", listing, building_, "{Audit Main.Dated} = '1'", "", 0, true,
       "The selection formula names {Audit Main.Dated}, which this report does not read."},
      {"no printer", listing, building_, "", "", 1, false, "There is no printer to print the report on."},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Each case gets its own printing object; an empty printer name stands for a machine without a
    // printer.
    report::SetPrinting(std::make_unique<report::PdfPrinting>(printed_, k.printer ? "Office Printer" : ""));
    // A new control for each case, so that no setting or error text carries over from the one
    // before.
    ReportControl c;
    c.SetTemplateFile(k.templateFile);
    c.SetDataFile(0, k.dataFile);
    c.SetSelectionFormula(k.selection);
    c.SetSecondSelectionFormula(k.second);
    c.SetDestination(k.destination);
    EXPECT_NE(c.PrintJob(), 0);
    EXPECT_EQ(c.LastErrorText(), k.text);
    EXPECT_EQ(c.LastWindow(), nullptr);
    // A job that fails must not leave even a partial PDF. Each case checks this, so a file left by
    // one is caught right there.
    EXPECT_FALSE(QFileInfo::exists(printed_));
    // Nothing is left holding the building.
    EXPECT_NO_THROW(dao::OpenDatabase(building_, true)->Close());
  }
}

// Runs a good job, a failing one and a good one again on the same control, changing nothing but
// the selection in between.
TEST_F(JobTest, TheControlKeepsItsSettingsBetweenJobs) {
  ReportControl c;
  Prepare(c, Template("audits_by_room.rpt"));
  c.SetFormula(50, "ShowTitle= 'First'");
  // Slot 3 is the last of this list, as 50 is for the formulas; the next number up is refused at
  // the end of the test.
  c.SetSecondListSlot(3, "kept");
  EXPECT_TRUE(Lines(PrintedText(c)).contains("First"));
  // A second job runs with the same settings; a failing one clears nothing.
  c.SetSelectionFormula("{Audit Main.Nothing} = 1");
  EXPECT_NE(c.PrintJob(), 0);
  // An empty selection lifts the condition again; the failed job did not reset it by itself.
  c.SetSelectionFormula("");
  EXPECT_TRUE(Lines(PrintedText(c)).contains("First"));
  // The failing job left its text here, so this shows that a successful job clears it.
  EXPECT_EQ(c.LastErrorText(), "");
  EXPECT_EQ(c.Formula(50), "ShowTitle= 'First'");
  EXPECT_EQ(c.SecondListSlot(3), "kept");
  // A slot past the end throws and is not quietly ignored.
  EXPECT_THROW(c.SetFormula(51, "x=1"), std::out_of_range);
  EXPECT_THROW(c.SetSecondListSlot(4, "x"), std::out_of_range);
}

}  // namespace
}  // namespace report_test
