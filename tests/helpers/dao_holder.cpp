// Opens a database through the engine layer in a process of its own and holds
// it until told to stop, so tests can see what other opens and cursors meet
// while another user has the file. Answers "open" (or "error <number>") at
// once, then runs one command per line from standard input, each answered with
// "ok" or "error <number>":
//   insert<TAB>table<TAB>field<TAB>value[<TAB>field<TAB>value...]
//   update<TAB>table<TAB>index<TAB>key<TAB>field<TAB>value
//   delete<TAB>table<TAB>index<TAB>key
//   begin | commit | rollback
//   timeout<TAB>milliseconds (how long a change waits for another user's lock)
//   quit (or the end of the input) closes the database and ends the process.
// Usage: dao_holder <database> shared|exclusive|readonly
#include "platform/dao/dao.h"

#include <QString>
#include <QStringList>

#include <iostream>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: dao_holder <database> shared|exclusive|readonly\n";
    return 2;
  }
  const QString path = QString::fromLocal8Bit(argv[1]);
  const std::string mode = argv[2];
  std::shared_ptr<dao::Database> db;
  try {
    db = dao::OpenDatabase(path, mode == "exclusive", mode == "readonly");
  } catch (const dao::Error& e) {
    std::cout << "error " << e.number() << std::endl;
    return 1;
  }
  std::cout << "open" << std::endl;

  std::string line;
  while (std::getline(std::cin, line)) {
    const QStringList parts = QString::fromStdString(line).split(QLatin1Char('\t'));
    const QString cmd = parts.value(0).trimmed();
    if (cmd == QLatin1String("quit")) break;
    try {
      if (cmd == QLatin1String("timeout")) {
        dao::SetBusyTimeout(parts.value(1).toInt());
      } else if (cmd == QLatin1String("begin")) {
        dao::BeginTrans();
      } else if (cmd == QLatin1String("commit")) {
        dao::CommitTrans();
      } else if (cmd == QLatin1String("rollback")) {
        dao::Rollback();
      } else if (cmd == QLatin1String("insert")) {
        auto rs = db->OpenTable(parts.value(1));
        rs->AddNew();
        for (int i = 2; i + 1 < parts.size(); i += 2) rs->Set(parts[i], parts[i + 1]);
        rs->Update();
      } else if (cmd == QLatin1String("update") || cmd == QLatin1String("delete")) {
        auto rs = db->OpenTable(parts.value(1));
        rs->SetIndex(parts.value(2));
        rs->Seek(QStringLiteral("="), {parts.value(3)});
        if (rs->NoMatch()) throw dao::Error(dao::ErrNoCurrentRecord, QStringLiteral("no such row"));
        if (cmd == QLatin1String("delete")) {
          rs->Delete();
        } else {
          rs->Edit();
          rs->Set(parts.value(4), parts.value(5));
          rs->Update();
        }
      } else {
        std::cout << "error 0" << std::endl;
        continue;
      }
      std::cout << "ok" << std::endl;
    } catch (const dao::Error& e) {
      std::cout << "error " << e.number() << std::endl;
    }
  }
  db->Close();
  return 0;
}
