// Writes the handheld table files that the installation ships into a folder
// (normally the program folder's "Palm Pilot/"), keeping those already there.
//
//   make_handheld_files FOLDER
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <exception>

#include "lib/handheld_files.h"
#include "platform/dao/dao.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() != 1 || args[0].startsWith(QLatin1String("-"))) {
    std::fprintf(stderr, "usage: make_handheld_files FOLDER\n");
    return 2;
  }
  try {
    tools::WriteHandheldFiles(args[0]);
  } catch (const dao::Error& e) {
    std::fprintf(stderr, "make_handheld_files: %s: error %d: %s\n", qPrintable(args[0]), e.number(),
                 qPrintable(e.text()));
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_handheld_files: %s: %s\n", qPrintable(args[0]), e.what());
    return 1;
  }
  return 0;
}
