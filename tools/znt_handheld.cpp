// znt_handheld: plays the handheld's side of the synchronisation for a program
// folder (registers users, shows the queue, performs a synchronisation).
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/files/files.h"
#include "platform/sync/sync.h"

namespace {

constexpr char kUsage[] =
    "Usage: znt_handheld PROGRAM_FOLDER COMMAND [ARGUMENTS]\n"
    "Commands:\n"
    "  adduser USER       register a handheld user (makes the sync folder when missing)\n"
    "  users              list the registered users\n"
    "  queue              list the files queued for the next synchronisation, each\n"
    "                     with the user it is queued for\n"
    "  sync USER          synchronise USER's handheld: install the files queued for\n"
    "                     USER on it, copy the files USER is asked for back and tell\n"
    "                     the program; other users' files stay queued\n"
    "  put USER FILE...   put files onto USER's handheld (as its audit program would)\n"
    "  files USER         list the files on USER's handheld\n"
    "  roomchange USER BLDG_ID ROOM [NAME [TYPE [SF1 [SF2 [SF3 [SF4 [NOTES]]]]]]]\n"
    "                     change a room on USER's handheld as its audit program does:\n"
    "                     sets CHANGED 1 and the given values on the room's row of\n"
    "                     KX_ROOMS.MDB, adding the row when the room is not there\n"
    "  audit USER BLDG_ID ROOM AUDITOR [--comment TEXT] ITEM...\n"
    "                     append one finished audit (today, now, the handheld's next\n"
    "                     AUDIT_ID) to the result tables on USER's handheld; ITEMs:\n"
    "                     S:PROMPT=SCORE        a score\n"
    "                     A:PROMPT/SEQ=1|0      the answer to question SEQ (1 yes, 0 no)\n"
    "                     C:PROMPT=CODE/CATEGORY a comment of a category\n"
    "                     P:PROMPT=TEXT         a paragraph\n"
    "                     R:PROMPT=VALUE        a reading\n";

// Output is converted to the local 8-bit encoding, matching the way main decodes its arguments.
void Print(const QString& line) { std::printf("%s\n", line.toLocal8Bit().constData()); }

void Fail(const QString& text) { std::fprintf(stderr, "znt_handheld: %s\n", text.toLocal8Bit().constData()); }

// The handheld's room table columns that roomchange sets after the room
// number, in the order of its arguments.
constexpr const char* kRoomColumns[] = {"RMNAME", "RMTYPE", "SF1", "SF2", "SF3", "SF4", "NOTES"};

// Marks a room of the handheld's room table changed and sets the given values,
// adding the room's row when the handheld has none for it.
int ChangeRoom(const QString& folder, const QStringList& args) {
  const QString& user = args[0];
  // The name is checked before a folder path is built from it.
  if (!handsync::IsValidUserName(user) || !files::FolderExists(handsync::UserFolder(folder, user))) {
    Fail("\"" + user + "\" is not a registered user");
    return 1;
  }
  const QString path = handsync::HandheldFolder(folder, user) + "KX_ROOMS.MDB";
  if (!files::FileExists(path)) {
    Fail("the handheld of " + user + " holds no KX_ROOMS.MDB (send a building first)");
    return 1;
  }
  const QString building = args[1];
  const QString room = args[2];
  try {
    auto db = dao::OpenDatabase(path);
    auto rooms = db->OpenTable("SFTable");
    bool found = false;
    // The count is tested first so that MoveFirst runs only on a table that has rows.
    if (rooms->RecordCount() > 0) {
      for (rooms->MoveFirst(); !rooms->IsEOF(); rooms->MoveNext()) {
        // The building must match exactly, while the room number ignores case and outer spaces, so
        // "101a " finds "101A". The search stops at the first match, which stays the current row
        // for Edit below.
        if (rooms->Get("BLDG_ID").toString() == building &&
            rooms->Get("ROOMNUM").toString().trimmed().compare(room.trimmed(), Qt::CaseInsensitive) == 0) {
          found = true;
          break;
        }
      }
    }
    if (found) {
      rooms->Edit();
    } else {
      // A new row gets its two key values here. An existing row keeps its own spelling of the room
      // number.
      rooms->AddNew();
      rooms->Set("BLDG_ID", dao::Variant(building));
      rooms->Set("ROOMNUM", dao::Variant(room));
    }
    // Set on both paths, even when no column values were given, so naming a room alone is enough
    // to mark it changed.
    rooms->Set("CHANGED", dao::Variant(1));
    // args[3] goes to kRoomColumns[0], args[4] to kRoomColumns[1] and so on. With "Lobby" and
    // "Office" after the room, RMNAME and RMTYPE are set and the other columns are left alone. An
    // empty argument is still written to its column, so it does not skip one.
    for (int i = 3; i < args.size() && i - 3 < static_cast<int>(std::size(kRoomColumns)); ++i) {
      rooms->Set(kRoomColumns[i - 3], dao::Variant(args[i]));
    }
    rooms->Update();
    rooms->Close();
    db->Close();
  } catch (const dao::Error& e) {
    Fail(path + ": " + e.text());
    return 1;
  }
  return 0;
}

// One detail row of an audit: the result file it goes to and its columns
// after AUDIT_ID.
struct AuditItem {
  // The file name and the column names are string literals, so the pointers stay valid however the
  // item is copied or moved.
  const char* file;
  std::vector<std::pair<const char*, dao::Variant>> columns;
};

// A number of an item, or nothing when the text is none.
std::optional<double> ItemNumber(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok) return std::nullopt;
  return value;
}

// Reads one ITEM argument; false (after saying why) when it is malformed.
bool ParseAuditItem(const QString& item, AuditItem* out) {
  const auto fail = [&item]() {
    Fail("cannot read the item \"" + item + "\"");
    return false;
  };
  // The shortest text let through is a letter, a colon and one more character. The size test comes
  // first because item[1] needs at least two characters.
  if (item.size() < 3 || item[1] != ':') return fail();
  const QChar kind = item[0].toUpper();
  const QString body = item.mid(2);
  // Only the first "=" divides the item, so "P:4=a=b" gives prompt "4" and the paragraph "a=b". A
  // missing "=" (-1) and an empty prompt (0) are both refused.
  const qsizetype eq = body.indexOf('=');
  if (eq <= 0) return fail();
  const QString prompt = body.left(eq);
  const QString value = body.mid(eq + 1);
  if (kind == 'S' || kind == 'R') {
    const std::optional<double> number = ItemNumber(value);
    if (!number) return fail();
    *out = kind == 'S' ? AuditItem{"KX_AUSCRE.MDB", {{"PROMPT", prompt}, {"SCORE", *number}}}
                       : AuditItem{"KX_AREAD.MDB", {{"PROMPT", prompt}, {"READING", *number}}};
    return true;
  }
  if (kind == 'A') {
    // For "A:12/3=1" the part before "=" is "12/3", which gives PROMPT 12, SEQNUM 3 and ANSWER 1.
    // The slash is required, with a prompt before it.
    const qsizetype slash = prompt.indexOf('/');
    if (slash <= 0) return fail();
    const std::optional<double> sequence = ItemNumber(prompt.mid(slash + 1));
    const std::optional<double> answer = ItemNumber(value);
    if (!sequence || !answer) return fail();
    *out = {"KX_AUANS.MDB", {{"PROMPT", prompt.left(slash)}, {"ANSWER", *answer}, {"SEQNUM", *sequence}}};
    return true;
  }
  if (kind == 'C') {
    // The category is optional here: "C:5=K/GEN" gives code "K" and category "GEN", and "C:5=K"
    // gives code "K" with an empty category.
    const qsizetype slash = value.indexOf('/');
    const QString code = slash < 0 ? value : value.left(slash);
    const QString category = slash < 0 ? QString() : value.mid(slash + 1);
    *out = {"KX_AUPCMT.MDB", {{"PROMPT", prompt}, {"PCOMMENT", code}, {"CATEGORY", category}}};
    return true;
  }
  if (kind == 'P') {
    *out = {"KX_PARA.MDB", {{"PROMPT", prompt}, {"PARAGRAPH", value}}};
    return true;
  }
  return fail();
}

// The handheld's next audit number: one above the highest it has used, in its
// audit table and its counter AUID_NEXT.
double NextAuditId(dao::Recordset& main, dao::Recordset* globals) {
  double highest = 0;
  if (main.RecordCount() > 0) {
    for (main.MoveFirst(); !main.IsEOF(); main.MoveNext()) highest = std::max(highest, main.Get("AUDIT_ID").toDouble());
  }
  if (globals && globals->RecordCount() > 0) {
    // Only the first row of the counter table is consulted, although AddAudit updates them all.
    globals->MoveFirst();
    highest = std::max(highest, globals->Get("AUID_NEXT").toDouble());
  }
  return highest + 1;
}

// Appends a finished audit with its detail rows to USER's handheld, as its
// audit program does when an audit is finished.
int AddAudit(const QString& folder, const QStringList& args) {
  const QString& user = args[0];
  if (!handsync::IsValidUserName(user) || !files::FolderExists(handsync::UserFolder(folder, user))) {
    Fail("\"" + user + "\" is not a registered user");
    return 1;
  }
  QString comment;
  bool hasComment = false;
  std::vector<AuditItem> items;
  for (int i = 4; i < args.size(); ++i) {
    // A later --comment replaces an earlier one. As the last argument, with no text after it, it
    // falls through to ParseAuditItem, which refuses it.
    if (args[i] == "--comment" && i + 1 < args.size()) {
      comment = args[++i];
      hasComment = true;
      continue;
    }
    AuditItem item;
    if (!ParseAuditItem(args[i], &item)) return 2;
    items.push_back(std::move(item));
  }
  const QString handheld = handsync::HandheldFolder(folder, user);
  // The main table is needed even for an audit without items. The result files are added once
  // each, however many items share one.
  QStringList needed = {"KX_MAIN.MDB"};
  for (const AuditItem& item : items) {
    if (!needed.contains(item.file)) needed << item.file;
  }
  for (const QString& file : needed) {
    if (!files::FileExists(handheld + file)) {
      Fail("the handheld of " + user + " holds no " + file + " (send a building first)");
      return 1;
    }
  }
  // The clock is read once, so the date and both times of the audit belong to the same moment.
  const QDateTime now = QDateTime::currentDateTime();
  // The C locale keeps the texts independent of the user's settings: 14:05 is written as "2:05
  // PM".
  const QLocale english = QLocale::c();
  // The files stay open until the transaction is ended, so that a failure
  // rolls every one of them back.
  std::vector<std::shared_ptr<dao::Database>> held;
  try {
    // Begun before the first file is opened, so that the audit row, the counter and the detail
    // rows are kept or dropped together.
    dao::BeginTrans();
    auto mainDb = dao::OpenDatabase(handheld + "KX_MAIN.MDB");
    held.push_back(mainDb);
    auto main = mainDb->OpenTable("SFTable");
    std::shared_ptr<dao::Database> globalsDb;
    std::unique_ptr<dao::Recordset> globals;
    // The counter file is optional. Without it globals stays null and the number comes from the
    // audit table alone.
    if (files::FileExists(handheld + "KX_ALLGLOB.MDB")) {
      globalsDb = dao::OpenDatabase(handheld + "KX_ALLGLOB.MDB");
      held.push_back(globalsDb);
      globals = globalsDb->OpenTable("SFTable");
    }
    // The number must be taken before AddNew, because NextAuditId moves through main's rows and in
    // DAO a move drops a pending new row.
    const double id = NextAuditId(*main, globals.get());
    main->AddNew();
    main->Set("BLDG_ID", dao::Variant(args[1]));
    main->Set("STATUS", dao::Variant(1));
    main->Set("ROOMNUM", dao::Variant(args[2]));
    main->Set("DATE", dao::Variant(english.toString(now.date(), "MM/dd/yy")));
    main->Set("TIME", dao::Variant(english.toString(now.time(), "h:mm AP")));
    main->Set("TIME_END", dao::Variant(english.toString(now.time(), "h:mm AP")));
    main->Set("EMPLOYEE", dao::Variant(args[3]));
    main->Set("AUDIT_ID", dao::Variant(id));
    // Without --comment the column is not set at all, while an empty comment text is written as
    // given.
    if (hasComment) main->Set("COMMENT", dao::Variant(comment));
    main->Update();
    if (globals && globals->RecordCount() > 0) {
      // The counter stores the number just used, not the following one: after audit 10 it holds
      // 10, and NextAuditId then gives 11.
      for (globals->MoveFirst(); !globals->IsEOF(); globals->MoveNext()) {
        globals->Edit();
        globals->Set("AUID_NEXT", dao::Variant(id));
        globals->Update();
      }
    }
    // Each result file is opened once: a second open of a file inside the
    // transaction would wait for the first.
    std::map<QString, std::unique_ptr<dao::Recordset>> tables;
    for (const AuditItem& item : items) {
      // Indexing the map creates a null entry the first time a file is named, and the test below
      // then opens it. Later items for the same file reuse the open table. The reference lets the
      // assignment fill the map's own entry.
      std::unique_ptr<dao::Recordset>& table = tables[QString::fromLatin1(item.file)];
      if (!table) {
        auto db = dao::OpenDatabase(handheld + item.file);
        held.push_back(db);
        table = db->OpenTable("SFTable");
      }
      table->AddNew();
      // Every detail row carries the number of the audit row, which is what ties them together.
      table->Set("AUDIT_ID", dao::Variant(id));
      for (const auto& [column, value] : item.columns) table->Set(column, value);
      table->Update();
    }
    // The recordsets are closed before the commit and their databases after it.
    for (auto& [file, table] : tables) table->Close();
    main->Close();
    if (globals) globals->Close();
    dao::CommitTrans();
    for (const auto& db : held) db->Close();
    Print(QStringLiteral("audit %1 added").arg(id));
  } catch (const dao::Error& e) {
    while (dao::InTransaction()) dao::Rollback();
    // The loop above has ended every open transaction level by now, so nothing of the audit
    // remains in the tables.
    Fail(e.text());
    return 1;
  }
  return 0;
}

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

// Parses the command line by hand and matches the command together with its argument count. A
// known command with the wrong number of arguments therefore falls through to the usage text and
// status 2, just like an unknown one.
int main(int argc, char** argv) {
  QStringList args;
  for (int i = 1; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));
  if (args.size() >= 1 && (args[0] == "-h" || args[0] == "--help")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (args.size() < 2) return Usage();
  QString folder = args[0];
  // Paths are built by appending names to the folder, so it has to end with a slash.
  if (!folder.endsWith('/')) folder += '/';
  const QString command = args[1];
  const QStringList rest = args.mid(2);

  if (command == "adduser" && rest.size() == 1) {
    QString error;
    if (!handsync::AddUser(folder, rest[0], &error)) {
      Fail(error);
      return 1;
    }
    return 0;
  }
  if (command == "users" && rest.isEmpty()) {
    try {
      for (const QString& user : handsync::HandheldUsers(folder)) Print(user);
    } catch (const handsync::Error& e) {
      Fail(e.text());
      return 1;
    }
    return 0;
  }
  if (command == "queue" && rest.isEmpty()) {
    bool ok = false;
    QString error;
    const auto queue = handsync::QueuedFiles(folder, &ok, &error);
    if (!ok) {
      Fail(error);
      return 1;
    }
    for (const handsync::QueuedFile& entry : queue) {
      // Anything that is not an install entry is shown as COPYBACK.
      Print(QString(entry.direction == handsync::Direction::Install ? "INSTALL" : "COPYBACK") + " for " + entry.user +
            ": " + entry.path);
    }
    return 0;
  }
  if (command == "sync" && rest.size() == 1) {
    handsync::SyncReport report;
    QString error;
    if (!handsync::Synchronise(folder, rest[0], &report, &error)) {
      Fail(error);
      return 1;
    }
    for (const QString& name : report.installed) Print("installed " + name);
    for (const QString& path : report.copiedBack) Print("copied back " + path);
    for (const QString& path : report.missing) Print("not on the handheld: " + path);
    // Files that failed are reported one by one and make the exit status 1, even if others went
    // through. Files missing on the handheld are only listed and do not change the status.
    for (const QString& failure : report.failed) Fail(failure);
    return report.failed.isEmpty() ? 0 : 1;
  }
  if (command == "put" && rest.size() >= 2) {
    int status = 0;
    // A file that fails does not stop the rest: each one is tried, and the status is 1 if at least
    // one failed.
    for (const QString& file : rest.mid(1)) {
      QString error;
      if (!handsync::PutOnHandheld(folder, rest[0], file, &error)) {
        Fail(error);
        status = 1;
      }
    }
    return status;
  }
  if (command == "files" && rest.size() == 1) {
    // The user is checked here so that an unknown name gives an error instead of an empty list.
    if (!handsync::IsValidUserName(rest[0]) || !files::FolderExists(handsync::UserFolder(folder, rest[0]))) {
      Fail("\"" + rest[0] + "\" is not a registered user");
      return 1;
    }
    for (const QString& name : handsync::HandheldFiles(folder, rest[0])) Print(name);
    return 0;
  }
  // Three arguments are required, and the seven entries of kRoomColumns make ten the upper limit.
  // A column added there needs this limit raised too.
  if (command == "roomchange" && rest.size() >= 3 && rest.size() <= 10) return ChangeRoom(folder, rest);
  // Four arguments are enough, so an audit may be added without items.
  if (command == "audit" && rest.size() >= 4) return AddAudit(folder, rest);
  return Usage();
}
