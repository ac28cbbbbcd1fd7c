/*
 * Turns the ZNT_TEST_FONT_* environment variables into a private fontconfig file and answers
 * queries about the named set. UsePrivateFontSet must run before fontconfig initialises, because
 * FONTCONFIG_FILE is read then. The other functions read their variables afresh on each call and
 * yield an empty string, or false, when unset.
 */
#include "support/font_set.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace testsupport {

namespace {

QStringList Paths(const char* variable) {
  // An unset variable gives an empty list, and "/a::/b" gives just "/a" and "/b".
  return qEnvironmentVariable(variable).split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

// Paths are pasted into XML, so a folder "a&b" must become "a&amp;b".
QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

}  // namespace

QString FontSetName() { return qEnvironmentVariable("ZNT_TEST_FONT_SET"); }

QString FontSetFamily() { return qEnvironmentVariable("ZNT_TEST_FONT_FAMILY"); }

QString FontSetUnavailable() { return qEnvironmentVariable("ZNT_TEST_FONT_UNAVAILABLE"); }

bool FontSetOptional() { return qEnvironmentVariable("ZNT_TEST_FONT_OPTIONAL") == QLatin1String("1"); }

void UsePrivateFontSet() {
  const QStringList dirs = Paths("ZNT_TEST_FONT_DIRS");
  if (dirs.isEmpty()) return;
  // Static, because QTemporaryDir deletes its folder when destroyed and fontconfig needs the file
  // and cache while the process runs.
  static std::unique_ptr<QTemporaryDir> folder;
  folder = std::make_unique<QTemporaryDir>();
  if (!folder->isValid()) {
    std::fprintf(stderr, "no temporary folder for the font configuration\n");
    std::abort();
  }
  QString conf = QStringLiteral(
      "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n");
  for (const QString& dir : dirs) conf += QStringLiteral("  <dir>%1</dir>\n").arg(Escaped(dir));
  conf += QStringLiteral("  <cachedir>%1</cachedir>\n").arg(Escaped(folder->filePath(QStringLiteral("cache"))));
  conf += QStringLiteral("  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n");
  for (const QString& rules : Paths("ZNT_TEST_FONT_RULES"))
    conf += QStringLiteral("  <include ignore_missing=\"yes\">%1</include>\n").arg(Escaped(rules));
  conf += QStringLiteral("</fontconfig>\n");
  const QString path = folder->filePath(QStringLiteral("fonts.conf"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(conf.toUtf8()) < 0) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    std::abort();
  }
  // Closing flushes the buffered text to disk before the variable points fontconfig at it.
  file.close();
  qputenv("FONTCONFIG_FILE", QFile::encodeName(path));
}

}  // namespace testsupport
