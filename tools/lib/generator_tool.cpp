/*
 * Parses the arguments to the end before touching the disk, then calls one of two writers supplied
 * by the caller and turns the outcome into an exit code: 0 with the path on standard output, 1 for
 * a failure while writing, 2 for a bad command line.
 */
#include "lib/generator_tool.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <exception>

#include "platform/dao/dao.h"

namespace tools {

int RunGeneratorTool(int argc, char** argv, const char* name, const std::function<void(const QString&)>& writeCurrent,
                     const std::function<void(const QString&, const QString&)>& writeOlder) {
  QCoreApplication app(argc, argv);
  const auto usage = [name] {
    std::fprintf(stderr, "usage: %s [--replace] [--older VERSION] PATH\n", name);
    return 2;
  };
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
      // "--older" as the last argument has no version to take, so it counts as a usage error.
      if (args.isEmpty()) return usage();
      older = true;
      version = args.takeFirst();
    } else if (a.startsWith(QLatin1String("--")) || !path.isEmpty()) {
      return usage();
    } else {
      path = a;
    }
  }
  if (path.isEmpty()) return usage();

  try {
    // Deletion has to come before the write, because the writer may refuse an existing file.
    if (replace && QFileInfo::exists(path)) dao::DeleteDatabaseFile(path);
    if (older)
      writeOlder(path, version);
    else
      writeCurrent(path);
  } catch (const dao::Error& e) {
    std::fprintf(stderr, "%s: %s: error %d: %s\n", name, qPrintable(path), e.number(), qPrintable(e.text()));
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s: %s\n", name, qPrintable(path), e.what());
    return 1;
  }
  std::printf("%s\n", qPrintable(path));
  return 0;
}

}  // namespace tools
