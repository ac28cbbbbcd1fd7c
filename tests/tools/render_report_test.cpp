// The template authoring tool: one job into a PDF from the command line.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "lib/sample_building.h"

namespace {

const QString Tool = QStringLiteral(ZNT_TEST_HELPER_DIR "/../tools/render_report");
const QString Fixtures = QStringLiteral(ZNT_SOURCE_DIR "/tests/fixtures/reports/");

struct ToolRun {
  int code = -1;
  QString out;
  QString err;
};

ToolRun Start(const QStringList& args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The offscreen platform lets the tool run without a display.
  env.insert("QT_QPA_PLATFORM", "offscreen");
  p.setProcessEnvironment(env);
  p.start(Tool, args);
  ToolRun r;
  // On a timeout or a failed start code stays -1, which none of the tests accept as a result.
  if (!p.waitForFinished(120000)) return r;
  r.code = p.exitCode();
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

// The layout option pads columns with spaces; simplified() folds each run of whitespace, line
// breaks included, into one space, so tests can search for a whole row as a single line. If the
// program can't run, the text is empty.
QString PdfText(const QString& path) {
  QProcess p;
  p.start("pdftotext", {"-layout", path, "-"});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

TEST(RenderReportTest, WritesAFixtureTemplateOverTheSampleBuilding) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString building = dir.filePath("ZNT_SAMPLE.MDB");
  tools::WriteSampleBuilding(building);
  const QString out = dir.filePath("out.pdf");
  const ToolRun r = Start({Fixtures + "audits_by_room.rpt", building, out, "--formula", "ShowTitle= 'Room audits'",
                       "--selection", "( {Audit Main.Date} >= '2024-04-01')"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const QString text = PdfText(out);
  EXPECT_TRUE(text.startsWith("Room audits")) << text.toStdString();
  EXPECT_TRUE(text.contains("101 RECEPTION 2024-04-08 02:30 pm MROE 96.00")) << text.toStdString();
  // Means something because the check before it shows that an audit inside the selection did get
  // through.
  EXPECT_FALSE(text.contains("2024-03-04")) << text.toStdString();
  EXPECT_TRUE(text.contains("Page 1 of 1"));
}

TEST(RenderReportTest, FailuresAndUsage) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString out = dir.filePath("out.pdf");
  const ToolRun missing = Start({dir.filePath("none.rpt"), dir.filePath("none.mdb"), out});
  EXPECT_EQ(missing.code, 1);
  // The error is the last line (Qt may warn before it).
  EXPECT_EQ(missing.err.trimmed().section('\n', -1).toStdString(),
            ("The report template " + dir.filePath("none.rpt") + " does not exist.").toStdString());
  EXPECT_FALSE(QFile::exists(out));
  // Exit code 2 marks wrong usage, as against 1 for a job that failed. The second call has its
  // three paths, so it is the unknown option that is refused.
  EXPECT_EQ(Start({"only-one"}).code, 2);
  EXPECT_EQ(Start({"a", "b", "c", "--unknown"}).code, 2);
}

}  // namespace
