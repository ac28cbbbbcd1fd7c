// Another program that changes a database with plain SQLite, knowing nothing
// of the engine layer or its lock file, in a process of its own. Opens the file
// read-write and answers "open" (or "error <text>"), then runs one SQL
// statement per line from standard input, each answered with "ok" or
// "error <text>" once it has run; a test that wants the program to stop at a
// marked point waits for that answer and kills it. "quit" (or the end of the
// input) closes the database and ends the process.
// Usage: sqlite_client <database>
#include <sqlite3.h>

#include <iostream>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: sqlite_client <database>\n";
    return 2;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    std::cout << "error " << (db ? sqlite3_errmsg(db) : "cannot open") << std::endl;
    sqlite3_close(db);
    return 1;
  }
  sqlite3_busy_timeout(db, 10000);
  std::cout << "open" << std::endl;

  std::string line;
  while (std::getline(std::cin, line)) {
    if (line == "quit") break;
    char* error = nullptr;
    if (sqlite3_exec(db, line.c_str(), nullptr, nullptr, &error) == SQLITE_OK) {
      std::cout << "ok" << std::endl;
    } else {
      std::cout << "error " << (error ? error : "?") << std::endl;
      sqlite3_free(error);
    }
  }
  sqlite3_close(db);
  return 0;
}
