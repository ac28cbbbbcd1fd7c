// znt_handheld: plays the handheld's side of the synchronisation for a program
// folder (registers users, shows the queue, performs a synchronisation).
#include <QString>
#include <QStringList>

#include <cstdio>
#include <iterator>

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
    "                     KX_ROOMS.MDB, adding the row when the room is not there\n";

void Print(const QString& line) { std::printf("%s\n", line.toLocal8Bit().constData()); }

void Fail(const QString& text) { std::fprintf(stderr, "znt_handheld: %s\n", text.toLocal8Bit().constData()); }

// The handheld's room table columns that roomchange sets after the room
// number, in the order of its arguments.
constexpr const char* kRoomColumns[] = {"RMNAME", "RMTYPE", "SF1", "SF2", "SF3", "SF4", "NOTES"};

// Marks a room of the handheld's room table changed and sets the given values,
// adding the room's row when the handheld has none for it.
int ChangeRoom(const QString& folder, const QStringList& args) {
  const QString& user = args[0];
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
    if (rooms->RecordCount() > 0) {
      for (rooms->MoveFirst(); !rooms->IsEOF(); rooms->MoveNext()) {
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
      rooms->AddNew();
      rooms->Set("BLDG_ID", dao::Variant(building));
      rooms->Set("ROOMNUM", dao::Variant(room));
    }
    rooms->Set("CHANGED", dao::Variant(1));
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

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QStringList args;
  for (int i = 1; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));
  if (args.size() >= 1 && (args[0] == "-h" || args[0] == "--help")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (args.size() < 2) return Usage();
  QString folder = args[0];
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
    for (const QString& failure : report.failed) Fail(failure);
    return report.failed.isEmpty() ? 0 : 1;
  }
  if (command == "put" && rest.size() >= 2) {
    int status = 0;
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
    if (!handsync::IsValidUserName(rest[0]) || !files::FolderExists(handsync::UserFolder(folder, rest[0]))) {
      Fail("\"" + rest[0] + "\" is not a registered user");
      return 1;
    }
    for (const QString& name : handsync::HandheldFiles(folder, rest[0])) Print(name);
    return 0;
  }
  if (command == "roomchange" && rest.size() >= 3 && rest.size() <= 10) return ChangeRoom(folder, rest);
  return Usage();
}
