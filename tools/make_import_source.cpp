// Writes a sample source for the cleaning-system import: a stand-in for one of
// the cleaning system's building databases, as a SQLite file with the tables
// the import reads.
//
//   make_import_source [--variant 0|1] [--rooms N] [--replace] PATH
#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <exception>

#include "lib/import_source.h"
#include "platform/dao/dao.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  int variant = 0;
  int rooms = 12;
  bool replace = false;
  QString path;
  bool usage = false;
  for (int i = 0; i < args.size(); ++i) {
    bool ok = true;
    if (args[i] == QLatin1String("--variant") && i + 1 < args.size()) {
      variant = args[++i].toInt(&ok);
    } else if (args[i] == QLatin1String("--rooms") && i + 1 < args.size()) {
      rooms = args[++i].toInt(&ok);
      ok = ok && rooms >= 0;
    } else if (args[i] == QLatin1String("--replace")) {
      replace = true;
    } else if (!args[i].startsWith(QLatin1String("-")) && path.isEmpty()) {
      path = args[i];
    } else {
      ok = false;
    }
    usage = usage || !ok;
  }
  if (usage || path.isEmpty()) {
    std::fprintf(stderr, "usage: make_import_source [--variant 0|1] [--rooms N] [--replace] PATH\n");
    return 2;
  }
  try {
    if (replace && QFile::exists(path)) dao::DeleteDatabaseFile(path);
    tools::WriteImportSource(path, tools::SampleImportSource(variant, rooms));
  } catch (const dao::Error& e) {
    std::fprintf(stderr, "make_import_source: %s: error %d: %s\n", qPrintable(path), e.number(), qPrintable(e.text()));
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_import_source: %s: %s\n", qPrintable(path), e.what());
    return 1;
  }
  return 0;
}
