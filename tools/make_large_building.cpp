// Writes the large building that the benchmarks use.
//
//   make_large_building [--replace] [--older VERSION] [--rooms N] [--audits-per-room N] PATH
//
// By default 5,000 rooms with 20 audits each (100,000 audits, 2,000,000 score
// rows, 300,000 prompt comments). Without --older the building has the current
// structure; with it, the older layout that the upgrade starts from, stamped
// with VERSION. An existing file is kept unless --replace is given.
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <exception>

#include "platform/dao/dao.h"

#include "support/large_building.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: make_large_building [--replace] [--older VERSION] [--rooms N] [--audits-per-room N] PATH\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  bool replace = false;
  bench::LargeBuildingLayout layout = bench::LargeBuildingLayout::Current;
  QString version = QStringLiteral("1.6.1");
  bench::LargeBuildingShape shape;
  QString path;
  while (!args.isEmpty()) {
    const QString a = args.takeFirst();
    if (a == QLatin1String("--replace")) {
      replace = true;
    } else if (a == QLatin1String("--older") || a == QLatin1String("--rooms") ||
               a == QLatin1String("--audits-per-room")) {
      if (args.isEmpty()) return Usage();
      const QString value = args.takeFirst();
      if (a == QLatin1String("--older")) {
        layout = bench::LargeBuildingLayout::Older;
        version = value;
        continue;
      }
      bool ok = false;
      const int n = value.toInt(&ok);
      if (!ok) return Usage();
      (a == QLatin1String("--rooms") ? shape.rooms : shape.auditsPerRoom) = n;
    } else if (a.startsWith(QLatin1String("--")) || !path.isEmpty()) {
      return Usage();
    } else {
      path = a;
    }
  }
  if (path.isEmpty()) return Usage();

  try {
    if (replace && QFileInfo::exists(path)) dao::DeleteDatabaseFile(path);
    bench::WriteLargeBuilding(path, shape, layout, version);
  } catch (const dao::Error& e) {
    std::fprintf(stderr, "make_large_building: %s: error %d: %s\n", qPrintable(path), e.number(),
                 qPrintable(e.text()));
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_large_building: %s: %s\n", qPrintable(path), e.what());
    return 1;
  }
  std::printf("%s\n", qPrintable(path));
  return 0;
}
