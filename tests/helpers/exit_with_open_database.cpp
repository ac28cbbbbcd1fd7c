// Holds a database and a cursor on one of its tables in globals, as the
// program holds its building, and ends through exit() without closing them,
// as the program does when its display goes away: they are closed by their
// destructors while the program's statics are destroyed.
// Usage: exit_with_open_database <database> <table>
#include "platform/dao/dao.h"

#include <QString>

#include <cstdlib>
#include <iostream>
#include <memory>

namespace {

std::shared_ptr<dao::Database> held;
std::unique_ptr<dao::Recordset> cursor;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: exit_with_open_database <database> <table>\n";
    return 2;
  }
  try {
    held = dao::OpenDatabase(QString::fromLocal8Bit(argv[1]));
    cursor = held->OpenTable(QString::fromLocal8Bit(argv[2]));
  } catch (const dao::Error& e) {
    std::cout << "error " << e.number() << std::endl;
    return 1;
  }
  std::cout << "open" << std::endl;
  std::exit(0);
}
