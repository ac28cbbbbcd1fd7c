// Import sources: a generated SQLite source read through the database layer,
// read-only, and files that are no database.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include "import/import_source.h"
#include "lib/import_source.h"
#include "support/znt_test.h"

namespace {

using dao::Variant;

class ImportSourceTest : public testsupport::ZntTest {
 protected:
  QString path() const { return DataFolder() + "RQV_12.mdb"; }
  // Gives an empty array when the file cannot be opened.
  static QByteArray Hash(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
  }
  // Returns the number of the dao::Error thrown, or 0 when nothing is thrown. Exceptions of other
  // types pass through and fail the test.
  static int ErrorOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const dao::Error& e) {
      return e.number();
    }
    return 0;
  }
};

TEST_F(ImportSourceTest, ReadsAGeneratedSourceReadOnly) {
  tools::ImportSourceData data;
  // The rows are written out of key order on purpose, with the 15th of room 101 before its 14th,
  // so that a search by index can be told from one in stored order.
  data.rows["Quality Inspections- Comments"] = {
      {{"Room Number", "101"}, {"Date", "2024-03-15"}, {"Prompt", 2}, {"Comment Code", "C2"}},
      {{"Room Number", "100"}, {"Date", "2024-03-15"}, {"Prompt", 1}, {"Comment Code", "C1"}},
      {{"Room Number", "101"}, {"Date", "2024-03-14"}, {"Prompt", 3}, {"Comment Code", Variant()}},
  };
  // Dates may come as text or as a day number. 14.5 / 24 is 14:30 as a part of a day; 45366.75 is
  // 2024-03-15 plus three quarters of a day, 18:00.
  data.rows["Quality Inspections"] = {
      {{"Room Number", "101"}, {"Date", "2024-03-15"}, {"Time", 14.5 / 24}, {"1", 7}},
      {{"Room Number", "102"}, {"Date", 45366.75}, {"Time", Variant()}},
  };
  tools::WriteImportSource(path(), data);
  const QByteArray before = Hash(path());
  // Listed before the source is opened, to show up any side file that reading might leave.
  const QStringList files = QDir(DataFolder()).entryList(QDir::Files);
  {
    auto source = importer::OpenImportSource(path());
    // Written in another case than the table's own name, which must not matter.
    auto comments = source->OpenTable("quality inspections- COMMENTS");
    comments->SetIndex("RoomDate");
    comments->Seek("=", {"101", "2024-03-15"});
    ASSERT_FALSE(comments->NoMatch());
    EXPECT_EQ(comments->Get("Comment Code"), Variant("C2"));
    // A search with the first key field alone finds the lowest entry for that room.
    comments->Seek("=", {"101"});
    ASSERT_FALSE(comments->NoMatch());
    EXPECT_EQ(comments->Get("Date"), Variant("2024-03-14")) << "dates read as text, in key order";
    EXPECT_EQ(comments->Get("Comment Code"), Variant()) << "Null stays Null";
    comments->Seek("=", {"103"});
    EXPECT_TRUE(comments->NoMatch());

    auto inspections = source->OpenTable("Quality Inspections");
    inspections->MoveFirst();
    EXPECT_EQ(inspections->Get("Time"), Variant("14:30:00")) << "a time alone";
    EXPECT_EQ(inspections->Get("1"), Variant(7));
    // A field that the row was not given reads as Null, not as an error.
    EXPECT_EQ(inspections->Get("2"), Variant());
    inspections->MoveNext();
    EXPECT_EQ(inspections->Get("Date"), Variant("2024-03-15 18:00:00"));
    EXPECT_EQ(inspections->Get("Time"), Variant());
    inspections->MoveNext();
    EXPECT_TRUE(inspections->IsEOF());
    // MoveFirst comes first because the recordset stands at its end; the error must come from the
    // field name, not from a missing record.
    EXPECT_EQ(ErrorOf([&] { inspections->MoveFirst(), inspections->Get("No Such Field"); }), dao::ErrItemNotFound);
    EXPECT_EQ(ErrorOf([&] { source->OpenTable("No Such Table"); }), dao::ErrTableNotFound);
    EXPECT_EQ(ErrorOf([&] { inspections->SetIndex("No Such Index"); }), dao::ErrItemNotFound);
    auto empty = source->OpenTable("Room Info");
    EXPECT_EQ(ErrorOf([&] { empty->MoveFirst(); }), dao::ErrNoCurrentRecord);
    EXPECT_TRUE(empty->IsEOF());
  }
  EXPECT_EQ(Hash(path()), before) << "the source is not written";
  EXPECT_EQ(QDir(DataFolder()).entryList(QDir::Files), files) << "reading leaves no file behind";
}

TEST_F(ImportSourceTest, DateTextsOfTheLayer) {
  // Day 0 is 1899-12-30. A whole number gives a date alone, and a value in day 0 a time alone. For
  // -1.25 the day is -1, 1899-12-29, and the fraction still counts forward from midnight: 06:00.
  const std::pair<double, const char*> cases[] = {
      {45366.0, "2024-03-15"}, {45366.5, "2024-03-15 12:00:00"}, {0.75, "18:00:00"}, {0.0, "00:00:00"},
      {-1.25, "1899-12-29 06:00:00"}, {2.0 / 86400.0, "00:00:02"}};
  for (const auto& [days, text] : cases) EXPECT_EQ(importer::SourceDateText(days), text) << days;
}

TEST_F(ImportSourceTest, FilesThatAreNoDatabaseFail) {
  QFile text(DataFolder() + "RQV_7.mdb");
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("plain text\n");
  text.close();
  // SQLite itself accepts a file of no length as an empty database, so this case differs from the
  // plain text above.
  QFile empty(DataFolder() + "RQV_8.mdb");
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  // RQV_6.mdb was never written: a missing file has its own error number.
  EXPECT_EQ(ErrorOf([&] { importer::OpenImportSource(DataFolder() + "RQV_6.mdb"); }), dao::ErrFileNotFound);
  EXPECT_EQ(ErrorOf([&] { importer::OpenImportSource(DataFolder() + "RQV_7.mdb"); }), dao::ErrNotADatabase);
  EXPECT_EQ(ErrorOf([&] { importer::OpenImportSource(DataFolder() + "RQV_8.mdb"); }), dao::ErrNotADatabase);
}

}  // namespace
