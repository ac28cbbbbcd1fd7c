#pragma once
// Report tests: the fixture templates of tests/fixtures/reports copied into a
// temporary program folder, the sample building in the data folder, jobs
// printed into a PDF file through the printer seam, and PDFs read back with
// pdftotext.
#include <QFile>
#include <QProcess>
#include <QStringList>

#include "fixtures/program_folder.h"
#include "platform/dao/dao.h"
#include "platform/report/printing.h"
#include "platform/report/report_control.h"
#include "support/large_building.h"
#include "support/znt_test.h"

namespace report_test {

// The text of a PDF, laid out as on the page; pages end with a form feed.
inline QString PdfText(const QString& path) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    ADD_FAILURE() << "pdftotext failed on " << path.toStdString() << ": " << p.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The pages of a PDF's text.
inline QStringList PdfPages(const QString& path) {
  QStringList pages = PdfText(path).split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

// Lines of a text, blanks around each line and runs of blanks inside made one.
inline QStringList Lines(const QString& text) {
  QStringList out;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QString simple = line.simplified();
    if (!simple.isEmpty()) out << simple;
  }
  return out;
}

class ReportTest : public testsupport::ZntTest {
 protected:
  void SetUp() override {
    ZntTest::SetUp();
    building_ = DataFolder() + QStringLiteral("ZNT_SAMPLE.MDB");
    fixtures::CopySampleBuilding(building_);
    printed_ = ProgramFolder() + QStringLiteral("printed.pdf");
    auto seam = std::make_unique<report::PdfPrinting>(printed_, QStringLiteral("Office Printer"));
    seam_ = seam.get();
    previous_ = report::SetPrinting(std::move(seam));
  }
  void TearDown() override {
    report::SetPrinting(std::move(previous_));
    ZntTest::TearDown();
  }

  // Copies a fixture template into the program folder and returns its path.
  QString Template(const QString& name) {
    const QString target = ProgramFolder() + name;
    if (!QFile::exists(target)) QFile::copy(QStringLiteral(ZNT_SOURCE_DIR "/tests/fixtures/reports/") + name, target);
    return target;
  }
  // Writes a template of the given lines into the program folder.
  QString WriteTemplate(const QString& name, const QStringList& lines) {
    const QString target = ProgramFolder() + name;
    QFile f(target);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(lines.join(QLatin1Char('\n')).toUtf8());
    return target;
  }

  // Sets up the control for a job on the sample building printed to the PDF.
  void Prepare(report::ReportControl& c, const QString& templateFile, int destination = 1) {
    c.SetTemplateFile(templateFile);
    c.SetDataFile(0, building_);
    c.SetDestination(destination);
  }

  // Runs the job to the printer and returns the printed text.
  QString PrintedText(report::ReportControl& c) {
    const short status = c.PrintJob();
    EXPECT_EQ(status, 0) << c.LastErrorText().toStdString();
    return status == 0 ? PdfText(printed_) : QString();
  }

  // Makes a generated building of `rooms` rooms, each with `auditsPerRoom`
  // audits of `scoresPerAudit` prompt scores and no comments, the job's
  // building in place of the sample.
  void UseGeneratedBuilding(const QString& file, int rooms, int auditsPerRoom, int scoresPerAudit) {
    bench::LargeBuildingShape shape;
    shape.rooms = rooms;
    shape.auditsPerRoom = auditsPerRoom;
    shape.scoresPerAudit = scoresPerAudit;
    shape.commentsPerAudit = 0;
    building_ = DataFolder() + file;
    bench::WriteLargeBuilding(building_, shape);
  }

  void SetAuditValue(int auditId, const char* field, const dao::Variant& value) {
    auto db = dao::OpenDatabase(building_);
    auto rs = db->OpenTable(QStringLiteral("Audit Main"));
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
      if (rs->Get("Audit_ID").toLong() == auditId) {
        rs->Edit();
        rs->Set(field, value);
        rs->Update();
      }
    db->Close();
  }

  QString building_;
  QString printed_;
  report::PdfPrinting* seam_ = nullptr;
  std::unique_ptr<report::Printing> previous_;
};

}  // namespace report_test
