// The generated template of the temporary report database: its two tables
// with the fields the reports read, texts that may be empty, an index on
// "Audit_ID" in each, and no rows.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "lib/report_template.h"
#include "platform/dao/dao.h"

namespace {

struct FieldCase {
  const char* table;
  const char* field;
  dao::FieldType type;
  int size;  // the defined size
};

// The cases share one file, made before the first and deleted after the last, so a case must leave
// it as it found it: the row count of 1 below holds only if no earlier row stayed behind.
class ReportTemplateTest : public ::testing::TestWithParam<FieldCase> {
 protected:
  static void SetUpTestSuite() {
    // Held by pointer so that the folder is created when the suite starts and removed when it
    // ends, not at program start and exit.
    dir_ = new QTemporaryDir;
    path_ = dir_->path() + QStringLiteral("/Report_Template_001.mdb");
    tools::WriteReportTemplate(path_);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static QTemporaryDir* dir_;
  static QString path_;
};

QTemporaryDir* ReportTemplateTest::dir_ = nullptr;
QString ReportTemplateTest::path_;

TEST_P(ReportTemplateTest, HoldsTheFieldAndTakesAnEmptyText) {
  const FieldCase& c = GetParam();
  auto db = dao::OpenDatabase(path_);
  const dao::TableDef def = db->GetTableDef(QString::fromUtf8(c.table));
  const int pos = def.fieldIndex(QString::fromUtf8(c.field));
  // fieldIndex gives a negative position for an unknown field, so this has to stop the test before
  // the position is used.
  ASSERT_GE(pos, 0);
  EXPECT_EQ(def.fields[pos].type, c.type);
  EXPECT_EQ(def.fields[pos].definedSize(), c.size);
  if (c.type == dao::FieldType::Text || c.type == dao::FieldType::Memo) {
    // A zero-length text is saved; the row is taken back out again.
    dao::BeginTrans();
    // The transaction opened just before covers this row, and the rollback takes it out even when
    // the checks on it fail, since EXPECT lets the test run on. The recordset is closed before the
    // rollback.
    auto rs = db->OpenTable(QString::fromUtf8(c.table));
    rs->AddNew();
    rs->Set(QString::fromUtf8(c.field), QString(""));
    EXPECT_NO_THROW(rs->Update());
    EXPECT_EQ(rs->RecordCount(), 1);
    rs->Close();
    dao::Rollback();
  }
  db->Close();
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ReportTemplateTest,
    ::testing::Values(FieldCase{"TMP Audit Main", "Room Number", dao::FieldType::Text, 10},
                      FieldCase{"TMP Audit Main", "Date", dao::FieldType::Text, 10},
                      FieldCase{"TMP Audit Main", "Time", dao::FieldType::Text, 8},
                      FieldCase{"TMP Audit Main", "Audit_ID", dao::FieldType::Long, 4},
                      FieldCase{"TMP Audit Main", "Comment", dao::FieldType::Text, 255},
                      FieldCase{"TMP Audit Main", "Scheme Number", dao::FieldType::Text, 8},
                      FieldCase{"TMP Audit Main", "AuditorID", dao::FieldType::Text, 9},
                      FieldCase{"TMP Audit Main", "Score", dao::FieldType::Double, 8},
                      FieldCase{"TMP Audit Detail", "Audit_ID", dao::FieldType::Long, 4},
                      FieldCase{"TMP Audit Detail", "Prompt", dao::FieldType::Text, 5},
                      FieldCase{"TMP Audit Detail", "Score", dao::FieldType::Integer, 2},
                      FieldCase{"TMP Audit Detail", "Weight", dao::FieldType::Integer, 2},
                      FieldCase{"TMP Audit Detail", "Prompt Comment", dao::FieldType::Text, 255},
                      FieldCase{"TMP Audit Detail", "Paragraph", dao::FieldType::Memo, 0},
                      FieldCase{"TMP Audit Detail", "Type", dao::FieldType::Text, 1}),
    [](const auto& info) {
      // The first 10 characters, "TMP Audit ", are common to both tables. "TMP Audit Main" with
      // "Room Number" becomes "MainRoomNumber"; keeping "Main" or "Detail" tells the two
      // "Audit_ID" cases apart, as test names must be unique and free of spaces.
      std::string name = std::string(info.param.table).substr(10) + info.param.field;
      std::erase_if(name, [](char ch) { return ch == ' ' || ch == '_'; });
      return name;
    });

TEST(ReportTemplate, HasTwoEmptyTablesIndexedByAuditAndRefusesAnExistingFile) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/Report_Template_001.mdb");
  tools::WriteReportTemplate(path);
  auto db = dao::OpenDatabase(path);
  EXPECT_EQ(db->TableNames(), QStringList({"TMP Audit Main", "TMP Audit Detail"}));
  for (const QString& table : db->TableNames()) {
    const dao::TableDef def = db->GetTableDef(table);
    // Ends the test unless there is exactly one index, so reading indexes[0] is valid.
    ASSERT_EQ(def.indexes.size(), 1u) << table.toStdString();
    EXPECT_EQ(def.indexes[0].fieldList(), QStringLiteral("Audit_ID"));
    EXPECT_EQ(db->OpenTable(table)->RecordCount(), 0);
  }
  // Closed first, so the refusal comes from the file being there, not from it being open.
  db->Close();
  try {
    tools::WriteReportTemplate(path);
    ADD_FAILURE() << "an existing file was overwritten";
  } catch (const dao::Error& e) {
    EXPECT_EQ(e.number(), dao::ErrDatabaseExists);
  }
}

}  // namespace
