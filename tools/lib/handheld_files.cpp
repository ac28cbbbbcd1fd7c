/*
 * Builds the column layouts of the handheld table files once, on first use, and writes empty
 * database files from them. Columns that mirror a building field look up their type in the
 * database schema, so a type changed there carries over, while the remaining columns are fixed
 * here. The finished list is shared by the lookup by file name and by the writer that fills a
 * folder, which creates just the files still lacking there.
 */
#include "lib/handheld_files.h"

#include <QDir>

#include <stdexcept>

#include "database/schema.h"
#include "handheld/handheld_files.h"
#include "platform/files/files.h"

namespace tools {

namespace {

using dao::FieldDef;
using dao::FieldType;

constexpr int kTextSize = 255;

// The size counts for Text alone; other types get 0 whatever is passed. Every column, numbers
// included, is marked as allowing the empty text.
FieldDef Column(const char* name, FieldType type, int size = 0) {
  FieldDef f;
  f.name = QString::fromUtf8(name);
  f.type = type;
  f.size = type == FieldType::Text ? size : 0;
  f.allowZeroLength = true;
  return f;
}

FieldDef Text(const char* name) { return Column(name, FieldType::Text, kTextSize); }
FieldDef Integer(const char* name) { return Column(name, FieldType::Integer); }
FieldDef Number(const char* name) { return Column(name, FieldType::Double); }
FieldDef BuildingId() { return Column("BLDG_ID", FieldType::Text, 4); }

// A column the send copies from a building field: the field's own type, a
// text field giving Text 255.
FieldDef Copied(const char* name, const char* table, const char* field) {
  // An unknown table or field throws when the layouts are first used, so a field renamed in the
  // schema stops the tools instead of giving a column of the wrong type.
  const database::schema::SchemaTable* t = database::schema::FindTable(QString::fromUtf8(table));
  const database::schema::SchemaField* f = t ? t->field(QString::fromUtf8(field)) : nullptr;
  if (!f) throw std::logic_error(std::string("no building field ") + table + "." + field);
  // The defined size is not carried over: "Room Number", 10 characters in the building, becomes
  // Text 255 as ROOMNUM.
  if (f->def.type == FieldType::Text) return Text(name);
  return Column(name, f->def.type);
}

// Entries stand in the order the header promises, so a new file goes in at its matching place, not
// simply at the end.
std::vector<HandheldFileLayout> Build() {
  std::vector<HandheldFileLayout> l;
  // The result files, filled on the handheld.
  l.push_back({"KX_MAIN.MDB",
               "HandheldAuditRecord",
               {Text("BLDG_ID"), Number("STATUS"), Text("ROOMNUM"), Text("DATE"), Text("TIME"), Text("TIME_END"),
                Text("EMPLOYEE"), Number("AUDIT_ID"), Text("COMMENT")}});
  l.push_back({"KX_AREAD.MDB", "HandheldReadingRecord", {Number("AUDIT_ID"), Text("PROMPT"), Number("READING")}});
  l.push_back({"KX_AUANS.MDB",
               "HandheldAnswerRecord",
               {Number("AUDIT_ID"), Text("PROMPT"), Number("ANSWER"), Number("SEQNUM")}});
  l.push_back({"KX_AUSCRE.MDB", "HandheldScoreRecord", {Number("AUDIT_ID"), Text("PROMPT"), Number("SCORE")}});
  l.push_back({"KX_AUPCMT.MDB",
               "HandheldPromptCommentRecord",
               {Number("AUDIT_ID"), Text("PROMPT"), Text("PCOMMENT"), Text("CATEGORY")}});
  l.push_back({"KX_PARA.MDB", "HandheldParagraphRecord", {Number("AUDIT_ID"), Text("PROMPT"), Text("PARAGRAPH")}});

  l.push_back({"KX_ALLGLOB.MDB", "HandheldGlobalsRecord", {Integer("AUID_NEXT")}});
  l.push_back({"CMTCAT1.MDB", "HandheldCommentCategoryRecord", {Text("CATEGORY"), Text("CMTCODE"), BuildingId()}});
  l.push_back({"CMTCAT2.MDB", "HandheldCategoryRecord", {Text("CATEGORY"), Text("DESC"), BuildingId()}});
  l.push_back({"VERSION.MDB", "HandheldVersionRecord", {Text("PALM"), Text("BV1"), Integer("AUTOSKIP")}});

  l.push_back({"KX_BLDG.MDB",
               "HandheldBuildingRecord",
               {Copied("BLDNAME", "Building Info", "Building Name"),
                Copied("CUSTNAME", "Building Info", "Customer Name"),
                Copied("CEILING", "Building Info", "QC Ceiling"),
                Copied("LOWSCORE", "Building Info", "QC Low Score"),
                Copied("ACPTSCORE", "Building Info", "QC Acceptable Score"),
                Copied("HIGHSCORE", "Building Info", "QC High Score"), Text("SCHEMENUM"), Text("SF1DESC"),
                Text("SF2DESC"), Text("SF3DESC"), Text("SF4DESC"), Integer("PROGTYPE1"), Integer("QFONTSIZE"),
                Integer("AUTOKEYB"), BuildingId(), Integer("CFB_LOC"), Text("NUM_SOS"), Text("RANDOM")}});
  l.push_back({"KX_COMTS.MDB",
               "HandheldCommentRecord",
               {Copied("CMTCODE", "Comments", "Comment Code"), Copied("DCDESC", "Comments", "DC Description"),
                BuildingId()}});
  l.push_back(
      {"KX_EMPL.MDB", "HandheldAuditorRecord", {Copied("EMPCODE", "Auditors", "AuditorID"), Text("NAME"), BuildingId()}});
  l.push_back({"KX_PROMP.MDB",
               "HandheldPromptRecord",
               {Copied("PROMPT", "Prompts", "Prompt"), Text("DESC"), Copied("TYPE", "Prompts", "Type"), BuildingId(),
                Copied("HELP", "Prompts", "Help")}});
  l.push_back({"KX_PRQUE.MDB",
               "HandheldQuestionRecord",
               {Copied("PROMPT", "Prompt Questions", "Prompt"),
                Copied("SEQNUM", "Prompt Questions", "Sequence Number"),
                Copied("STATUS", "Prompt Questions", "Status"), Copied("QUESTION", "Prompt Questions", "Question"),
                Copied("PREFANSWER", "Prompt Questions", "Preferred Answer"), BuildingId()}});
  l.push_back({"KX_PRREAD.MDB",
               "HandheldReadingRangeRecord",
               {Copied("PROMPT", "Prompt Readings", "Prompt"), Copied("LOWRANGE", "Prompt Readings", "Lowest Range"),
                Copied("HIGHRANGE", "Prompt Readings", "Highest Range"),
                Copied("TARGTREAD", "Prompt Readings", "Target Reading"), BuildingId()}});
  l.push_back({"KX_RMTYP.MDB",
               "HandheldRoomTypeRecord",
               {Copied("RMTYPE", "Room Types", "Room Type"), Copied("DESC", "Room Types", "Description"),
                BuildingId()}});
  // NOTES comes back from the handheld into the room's "Notes".
  l.push_back({"KX_ROOMS.MDB",
               "HandheldRoomRecord",
               {Copied("ROOMNUM", "Room Info", "Room Number"), Text("RMNAME"), Copied("RMTYPE", "Room Info", "Room Type"),
                Text("SF1"), Text("SF2"), Text("SF3"), Text("SF4"), Integer("CHANGED"), Text("AUDITED"), BuildingId(),
                Text("VISIBLE"), Copied("NOTES", "Room Info", "Notes")}});
  {
    // 22 columns: DESC, then ST0 to ST9, then SC0 to SC9, then BLDG_ID. The ten texts come before
    // the ten scores; for k = 3 the loops give ST3 as Text 255 and SC3 with the type of "Score3".
    std::vector<FieldDef> c = {Copied("DESC", "Scheme Names", "Description")};
    for (int k = 0; k <= 9; ++k) c.push_back(Text(QStringLiteral("ST%1").arg(k).toUtf8().constData()));
    for (int k = 0; k <= 9; ++k) {
      // The temporary byte arrays live until the end of the full expression, which is long enough
      // because Copied turns the name into a QString before it returns.
      c.push_back(Copied(QStringLiteral("SC%1").arg(k).toUtf8().constData(), "Scheme Names",
                         QStringLiteral("Score%1").arg(k).toUtf8().constData()));
    }
    c.push_back(BuildingId());
    l.push_back({"KX_SCHEME.MDB", "HandheldSchemeRecord", std::move(c)});
  }
  l.push_back({"KX_SCPRPT.MDB",
               "HandheldSchemePromptRecord",
               {Copied("RMTYPE", "Scheme Prompts", "Room Type"), Copied("PROMPT", "Scheme Prompts", "Prompt"),
                Copied("WEIGHT", "Scheme Prompts", "Weight"), BuildingId()}});
  for (int n = 1; n <= 4; ++n) {
    // Kept in a variable because constData() points into it and is used in the next statement; a
    // temporary would be gone by then.
    const QByteArray table = database::schema::SortFieldTable(n).toUtf8();
    l.push_back({QStringLiteral("KX_SF%1.MDB").arg(n),
                 "HandheldSortFieldRecord",
                 {Copied("SFIELD", table.constData(), "Sort Field"), Text("DESC"), BuildingId()}});
  }
  l.push_back({"KX_CMPR.MDB",
               "HandheldCommentPromptRecord",
               {Copied("CMTCODE", "Comments- Prompts", "Comment Code"), Copied("PROMPT", "Comments- Prompts", "Prompt"),
                BuildingId()}});
  l.push_back({"KX_ALLBLDG.MDB", "HandheldBuildingListRecord", {Text("DATABASE"), Text("BNAME"), BuildingId()}});
  return l;
}

}  // namespace

// C++ runs the initialiser once, even with several threads; if Build throws, the next call tries
// again. The vector does not change afterwards, so references and pointers into it hold until the
// program ends.
const std::vector<HandheldFileLayout>& HandheldFileLayouts() {
  static const std::vector<HandheldFileLayout> layouts = Build();
  return layouts;
}

const HandheldFileLayout* FindHandheldFileLayout(const QString& file) {
  for (const HandheldFileLayout& layout : HandheldFileLayouts()) {
    if (layout.file.compare(file, Qt::CaseInsensitive) == 0) return &layout;
  }
  return nullptr;
}

void WriteHandheldFile(const QString& path, const HandheldFileLayout& layout) {
  // Stands outside the try block: when the file exists already, the error leaves before the
  // cleanup below could delete a file this call did not make.
  std::shared_ptr<dao::Database> db = dao::CreateDatabase(path);
  try {
    dao::TableDef table;
    table.name = QString::fromUtf8(handheld::HandheldTableName);
    table.fields = layout.columns;
    db->CreateTable(table);
    db->Close();
  } catch (...) {
    // Closed before the deletion, since a file still open may not be deletable.
    db->Close();
    // A failed deletion is swallowed so that the throw below passes on the error that caused the
    // cleanup, which is the one the caller needs.
    try {
      dao::DeleteDatabaseFile(path);
    } catch (const dao::Error&) {
    }
    throw;
  }
}

QStringList WriteHandheldFiles(const QString& folder) {
  QString target = folder;
  if (!target.endsWith(QLatin1Char('/'))) target += QLatin1Char('/');
  QString error;
  if (!files::MakeFolder(target, true, &error)) throw std::runtime_error(error.toStdString());
  // Resolved only after the folder has been made. The slash is checked again because the file
  // names are appended directly to the result.
  target = files::ResolvePath(target);
  if (!target.endsWith(QLatin1Char('/'))) target += QLatin1Char('/');
  QStringList written;
  for (const HandheldFileLayout& layout : HandheldFileLayouts()) {
    // A file already present is skipped, so a run stopped by an error can be repeated: the files
    // written so far stay, and the next run goes on with the rest. With nothing lacking, the
    // returned list is empty.
    if (files::FileExists(files::ResolvePath(target + layout.file))) continue;
    WriteHandheldFile(target + layout.file, layout);
    written.append(layout.file);
  }
  return written;
}

}  // namespace tools
