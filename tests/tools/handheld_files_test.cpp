// The shipped handheld table files: 26 files, one table "SFTable" each, with
// the columns and types the send writes and the retrieve reads.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "handheld/handheld_files.h"
#include "lib/handheld_files.h"
#include "platform/dao/dao.h"

namespace {

// A column as "NAME:T255", "NAME:I" (Integer), "NAME:D" (Double), "NAME:B"
// (Yes/No), "NAME:M" (Memo).
QString Describe(const dao::FieldDef& f) {
  // Only Text carries a size, so a Text field BLDG_ID of size 4 reads "BLDG_ID:T4" and one of size
  // 255 "BLDG_ID:T255". A changed width therefore fails the comparison just as a changed type
  // does.
  switch (f.type) {
    case dao::FieldType::Text:
      return f.name + ":T" + QString::number(f.size);
    case dao::FieldType::Integer:
      return f.name + ":I";
    case dao::FieldType::Double:
      return f.name + ":D";
    case dao::FieldType::Boolean:
      return f.name + ":B";
    case dao::FieldType::Memo:
      return f.name + ":M";
    default:
      // No row of kFiles contains "?", so a column of any other type fails the comparison, and the
      // failure shows its name.
      return f.name + ":?";
  }
}

// One expected file: its name, and its columns in the notation of Describe, in table order with a
// single space between them.
struct FileCase {
  const char* file;
  const char* columns;
};

// The order of the rows counts, because the names are compared as a list with what the writer
// returns and with AllHandheldFiles(). Where a row's columns run over several literals, the
// compiler joins them, so each part but the last must end in a space.
const FileCase kFiles[] = {
    {"KX_MAIN.MDB",
     "BLDG_ID:T255 STATUS:D ROOMNUM:T255 DATE:T255 TIME:T255 TIME_END:T255 EMPLOYEE:T255 AUDIT_ID:D COMMENT:T255"},
    {"KX_AREAD.MDB", "AUDIT_ID:D PROMPT:T255 READING:D"},
    {"KX_AUANS.MDB", "AUDIT_ID:D PROMPT:T255 ANSWER:D SEQNUM:D"},
    {"KX_AUSCRE.MDB", "AUDIT_ID:D PROMPT:T255 SCORE:D"},
    {"KX_AUPCMT.MDB", "AUDIT_ID:D PROMPT:T255 PCOMMENT:T255 CATEGORY:T255"},
    {"KX_PARA.MDB", "AUDIT_ID:D PROMPT:T255 PARAGRAPH:T255"},
    {"KX_ALLGLOB.MDB", "AUID_NEXT:I"},
    {"CMTCAT1.MDB", "CATEGORY:T255 CMTCODE:T255 BLDG_ID:T4"},
    {"CMTCAT2.MDB", "CATEGORY:T255 DESC:T255 BLDG_ID:T4"},
    {"VERSION.MDB", "PALM:T255 BV1:T255 AUTOSKIP:I"},
    {"KX_BLDG.MDB",
     "BLDNAME:T255 CUSTNAME:T255 CEILING:D LOWSCORE:D ACPTSCORE:D HIGHSCORE:D SCHEMENUM:T255 SF1DESC:T255 "
     "SF2DESC:T255 SF3DESC:T255 SF4DESC:T255 PROGTYPE1:I QFONTSIZE:I AUTOKEYB:I BLDG_ID:T4 CFB_LOC:I NUM_SOS:T255 "
     "RANDOM:T255"},
    {"KX_COMTS.MDB", "CMTCODE:T255 DCDESC:T255 BLDG_ID:T4"},
    {"KX_EMPL.MDB", "EMPCODE:T255 NAME:T255 BLDG_ID:T4"},
    {"KX_PROMP.MDB", "PROMPT:T255 DESC:T255 TYPE:T255 BLDG_ID:T4 HELP:T255"},
    {"KX_PRQUE.MDB", "PROMPT:T255 SEQNUM:I STATUS:B QUESTION:T255 PREFANSWER:B BLDG_ID:T4"},
    {"KX_PRREAD.MDB", "PROMPT:T255 LOWRANGE:D HIGHRANGE:D TARGTREAD:D BLDG_ID:T4"},
    {"KX_RMTYP.MDB", "RMTYPE:T255 DESC:T255 BLDG_ID:T4"},
    {"KX_ROOMS.MDB",
     "ROOMNUM:T255 RMNAME:T255 RMTYPE:T255 SF1:T255 SF2:T255 SF3:T255 SF4:T255 CHANGED:I AUDITED:T255 BLDG_ID:T4 "
     "VISIBLE:T255 NOTES:M"},
    {"KX_SCHEME.MDB",
     "DESC:T255 ST0:T255 ST1:T255 ST2:T255 ST3:T255 ST4:T255 ST5:T255 ST6:T255 ST7:T255 ST8:T255 ST9:T255 SC0:I "
     "SC1:I SC2:I SC3:I SC4:I SC5:I SC6:I SC7:I SC8:I SC9:I BLDG_ID:T4"},
    {"KX_SCPRPT.MDB", "RMTYPE:T255 PROMPT:T255 WEIGHT:I BLDG_ID:T4"},
    {"KX_SF1.MDB", "SFIELD:T255 DESC:T255 BLDG_ID:T4"},
    {"KX_SF2.MDB", "SFIELD:T255 DESC:T255 BLDG_ID:T4"},
    {"KX_SF3.MDB", "SFIELD:T255 DESC:T255 BLDG_ID:T4"},
    {"KX_SF4.MDB", "SFIELD:T255 DESC:T255 BLDG_ID:T4"},
    {"KX_CMPR.MDB", "CMTCODE:T255 PROMPT:T255 BLDG_ID:T4"},
    {"KX_ALLBLDG.MDB", "DATABASE:T255 BNAME:T255 BLDG_ID:T4"},
};

class HandheldFilesTest : public ::testing::Test {
 protected:
  // The trailing slash lets tests append a file name directly. QTemporaryDir creates only the
  // parent, so this folder is absent until a test or the writer makes it.
  QString Folder() const { return dir_.path() + QStringLiteral("/Palm Pilot/"); }
  QTemporaryDir dir_;
};

TEST_F(HandheldFilesTest, WritesThe26FilesEachWithItsTableAndColumns) {
  // The folder does not exist yet, so this call has to create it as well as the files.
  const QStringList written = tools::WriteHandheldFiles(Folder());
  QStringList expectedNames;
  for (const FileCase& c : kFiles) expectedNames << QString::fromUtf8(c.file);
  EXPECT_EQ(written, expectedNames);
  EXPECT_EQ(handheld::AllHandheldFiles(), expectedNames);

  for (const FileCase& c : kFiles) {
    SCOPED_TRACE(c.file);
    auto db = dao::OpenDatabase(Folder() + QString::fromUtf8(c.file), false, true);
    EXPECT_EQ(db->TableNames(), QStringList({"SFTable"}));
    const dao::TableDef def = db->GetTableDef("SFTable");
    QStringList columns;
    for (const dao::FieldDef& f : def.fields) {
      columns << Describe(f);
      // Checked for every column whatever its type, so numeric and Yes/No columns must have the
      // flag too.
      EXPECT_TRUE(f.allowZeroLength) << f.name.toStdString();
    }
    EXPECT_EQ(columns.join(' '), QString::fromUtf8(c.columns));
    EXPECT_TRUE(def.indexes.empty());
    auto rs = db->OpenTable("SFTable");
    EXPECT_EQ(rs->RecordCount(), 0);
    db->Close();
  }
}

TEST_F(HandheldFilesTest, TheFileListsOfTheSendCoverEveryFileOnce) {
  EXPECT_EQ(handheld::ResultFiles().size(), 6);
  EXPECT_EQ(handheld::PhaseOneFiles().size(), 10);
  EXPECT_EQ(handheld::BuildingFiles().size(), 19);
  EXPECT_EQ(handheld::BuildingFiles().first(), QStringLiteral("KX_BLDG.MDB"));
  EXPECT_EQ(handheld::BuildingFiles().last(), QStringLiteral("CMTCAT2.MDB"));
  for (const QString& file : handheld::AllHandheldFiles()) {
    // Looking up the lower-case name shows that the search ignores case; a name without a layout
    // gives null, as the last check shows.
    EXPECT_NE(tools::FindHandheldFileLayout(file.toLower()), nullptr) << file.toStdString();
  }
  EXPECT_EQ(tools::FindHandheldFileLayout("KX_NONE.MDB"), nullptr);
}

TEST_F(HandheldFilesTest, FilesAlreadyThereAreKeptWhateverTheCaseOfTheirNames) {
  ASSERT_TRUE(QDir().mkpath(Folder()));
  // This file is made first under a lower-case name and given one row, so that overwriting it
  // would show as a lost row.
  tools::WriteHandheldFile(Folder() + "kx_rooms.mdb", *tools::FindHandheldFileLayout("KX_ROOMS.MDB"));
  {
    // The inner block ends the recordset and the database object before the folder is written
    // again.
    auto db = dao::OpenDatabase(Folder() + "kx_rooms.mdb");
    auto rs = db->OpenTable("SFTable");
    rs->AddNew();
    rs->Set("ROOMNUM", "101");
    rs->Update();
    db->Close();
  }
  const QStringList written = tools::WriteHandheldFiles(Folder());
  // 26 files less the one already there.
  EXPECT_EQ(written.size(), 25);
  EXPECT_FALSE(written.contains("KX_ROOMS.MDB"));
  // QFile::exists follows the file system's own rule on case, so this check needs one that tells
  // the two names apart. It shows that no second file was put beside kx_rooms.mdb.
  EXPECT_FALSE(QFile::exists(Folder() + "KX_ROOMS.MDB"));
  // Opened by its upper-case name, the lower-case file is still the one reached, and its row is
  // still there.
  auto db = dao::OpenDatabase(Folder() + "KX_ROOMS.MDB");
  EXPECT_EQ(db->OpenTable("SFTable")->RecordCount(), 1);
  db->Close();
  EXPECT_TRUE(tools::WriteHandheldFiles(Folder()).isEmpty());
}

TEST_F(HandheldFilesTest, TheToolWritesTheMissingFiles) {
  QProcess tool;
  tool.start(QStringLiteral(ZNT_TEST_HELPER_DIR "/../tools/make_handheld_files"), {Folder()});
  // The wait is in milliseconds and also returns false if the tool could not start, so the exit
  // code is read only after a real run.
  ASSERT_TRUE(tool.waitForFinished(60000));
  EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  for (const FileCase& c : kFiles) EXPECT_TRUE(QFile::exists(Folder() + QString::fromUtf8(c.file))) << c.file;

  // The first run has finished, so the same QProcess can start again. Without a folder argument
  // the tool must exit with 2.
  tool.start(QStringLiteral(ZNT_TEST_HELPER_DIR "/../tools/make_handheld_files"), {});
  ASSERT_TRUE(tool.waitForFinished(60000));
  EXPECT_EQ(tool.exitCode(), 2);
}

}  // namespace
