// The README's run command (scripts/run.sh) builds only what starting the
// program needs: the program and the tools it runs to prepare the demo folder,
// never the test programs. The test runs the script with a recording stand-in
// for cmake first on the PATH; the stand-in "builds" each target it is asked for
// as a do-nothing program, so the script fails if it runs a tool it did not
// build.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

bool WriteFile(const QString& path, const QByteArray& text, bool executable = false) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) return false;
  file.close();
  if (executable) {
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
  }
  return true;
}

// Records its arguments, one call a line; on "--build DIR ... --target T ..."
// it makes DIR/T and DIR/tools/T do-nothing programs. A build without targets
// is recorded and makes nothing.
constexpr char kCmakeStandIn[] = R"(#!/usr/bin/env bash
echo "$*" >> "$ZNT_CMAKE_LOG"
dir=""
prev=""
for a in "$@"; do
  if [ "$prev" = "--build" ]; then dir="$a"; fi
  if [ "$prev" = "--target" ] && [ -n "$dir" ]; then
    mkdir -p "$dir/tools"
    for f in "$dir/$a" "$dir/tools/$a"; do
      printf '#!/bin/sh\nexit 0\n' > "$f"; chmod +x "$f"
    done
  fi
  prev="$a"
done
exit 0
)";

TEST(RunScriptTest, BuildsTheProgramAndItsToolsOnly) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString root = dir.path() + "/";
  ASSERT_TRUE(QDir().mkpath(root + "bin"));
  ASSERT_TRUE(QDir().mkpath(root + "build"));
  ASSERT_TRUE(WriteFile(root + "bin/cmake", kCmakeStandIn, true));
  // A configured build folder, so the script only builds.
  ASSERT_TRUE(WriteFile(root + "build/CMakeCache.txt", ""));
  // An install.ini of the handheld program installer that the demo already
  // holds is kept.
  ASSERT_TRUE(QDir().mkpath(root + "demo/Palm Pilot/Install"));
  ASSERT_TRUE(WriteFile(root + "demo/Palm Pilot/Install/install.ini", "[Install]\r\nPackage=OWN.PRC\r\n"));

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("PATH", root + "bin:" + env.value("PATH"));
  env.insert("ZNT_CMAKE_LOG", root + "cmake.log");
  env.insert("BUILD_DIR", root + "build");
  env.insert("DEMO_DIR", root + "demo");
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  env.remove("ZNT_WERROR");

  QProcess run;
  run.setProcessEnvironment(env);
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start("bash", {QStringLiteral(ZNT_SOURCE_DIR "/scripts/run.sh")});
  ASSERT_TRUE(run.waitForFinished(120000));
  const QString output = QString::fromUtf8(run.readAll());
  ASSERT_EQ(run.exitStatus(), QProcess::NormalExit) << output.toStdString();
  ASSERT_EQ(run.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains("No display: the demo program folder is ready in")) << output.toStdString();

  QFile log(root + "cmake.log");
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QStringList calls = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
  QStringList builds;
  for (const QString& call : calls) {
    if (call.startsWith("--build")) builds << call;
  }
  ASSERT_EQ(builds.size(), 1) << calls.join('\n').toStdString();
  const QStringList words = builds.front().split(' ', Qt::SkipEmptyParts);
  QStringList targets;
  for (qsizetype i = 0; i + 1 < words.size(); ++i) {
    if (words[i] == "--target") targets << words[i + 1];
  }
  EXPECT_TRUE(targets.contains("znaudit")) << builds.front().toStdString();
  for (const QString& target : targets) {
    EXPECT_FALSE(target.startsWith("test_") || target.contains("gtest") || target == "znt_test_support" ||
                 target == "all")
        << target.toStdString();
  }
  // The demo folder got the program the script built.
  EXPECT_TRUE(QFile::exists(root + "demo/znaudit"));
  // ... and the installer stand-in beside its install.ini and a package.
  EXPECT_TRUE(targets.contains("rdkinst")) << builds.front().toStdString();
  EXPECT_TRUE(QFile::exists(root + "demo/Palm Pilot/Install/rdkinst"));
  EXPECT_TRUE(QFile::exists(root + "demo/Palm Pilot/Install/DAVEDIR.PRC"));
  QFile ini(root + "demo/Palm Pilot/Install/install.ini");
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_EQ(ini.readAll(), QByteArray("[Install]\r\nPackage=OWN.PRC\r\n"));
  // ZNT.INI names the sample building and leaves the data folder empty, so
  // the program takes its own folder and a copy of the folder made before its
  // first start uses the copy's data, not demo/'s.
  QFile znt(root + "demo/ZNT.INI");
  ASSERT_TRUE(znt.open(QIODevice::ReadOnly));
  EXPECT_EQ(znt.readAll(), QByteArray("\r\nZNT_SAMPLE.MDB\r\n"));
}

}  // namespace
