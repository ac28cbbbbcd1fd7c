// Writes the sample building database.
//
//   make_sample_building [--replace] [--older VERSION] PATH
//
// Without --older the building has the current structure; with it, the older
// layout that upgrade tests start from, stamped with VERSION (lower than the
// current structure version). An existing file is kept unless --replace is given.
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <exception>

#include "lib/sample_building.h"
#include "lib/template_builder.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: make_sample_building [--replace] [--older VERSION] PATH\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  bool replace = false;
  bool older = false;
  QString version;
  QString path;
  while (!args.isEmpty()) {
    const QString a = args.takeFirst();
    if (a == QLatin1String("--replace")) {
      replace = true;
    } else if (a == QLatin1String("--older")) {
      if (args.isEmpty()) return Usage();
      older = true;
      version = args.takeFirst();
    } else if (a.startsWith(QLatin1String("--")) || !path.isEmpty()) {
      return Usage();
    } else {
      path = a;
    }
  }
  if (path.isEmpty()) return Usage();

  try {
    if (replace && QFileInfo::exists(path)) dao::DeleteDatabaseFile(path);
    if (older)
      tools::WriteOlderSampleBuilding(path, version);
    else
      tools::WriteSampleBuilding(path);
  } catch (const dao::Error& e) {
    std::fprintf(stderr, "make_sample_building: %s: error %d: %s\n", qPrintable(path), e.number(),
                 qPrintable(e.text()));
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_sample_building: %s: %s\n", qPrintable(path), e.what());
    return 1;
  }
  std::printf("%s\n", qPrintable(path));
  return 0;
}
