// znt_handheld: plays the handheld's side of the synchronisation for a program
// folder (registers users, shows the queue, performs a synchronisation).
#include <QString>
#include <QStringList>

#include <cstdio>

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
    "  files USER         list the files on USER's handheld\n";

void Print(const QString& line) { std::printf("%s\n", line.toLocal8Bit().constData()); }

void Fail(const QString& text) { std::fprintf(stderr, "znt_handheld: %s\n", text.toLocal8Bit().constData()); }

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
  return Usage();
}
