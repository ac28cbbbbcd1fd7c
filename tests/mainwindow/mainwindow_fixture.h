#pragma once
// Shared fixture of the main window's tests: the temporary program and data
// folders as ProgramFolder and DataFolder (the base resets the program's
// state), and small file helpers.
#include <QByteArray>
#include <QFile>
#include <QString>

#include "program/main_state.h"
#include "program/switches.h"
#include "support/znt_test.h"

namespace mwtest {

class MainWindowTest : public testsupport::ZntTest {
 protected:
  void SetUp() override {
    testsupport::ZntTest::SetUp();
    program::ProgramFolder = ProgramFolder();
    program::DataFolder = DataFolder();
  }

  static void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
  }
  static QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
    return f.readAll();
  }
  static bool Exists(const QString& path) { return QFile::exists(path); }

  // The switch words file as shipped with the program, copied into the
  // program folder.
  void InstallShippedSwitchWords() {
    WriteBytes(ProgramFolder() + "switchwords.cfg", ReadBytes(QStringLiteral(ZNT_SOURCE_DIR) + "/app/switchwords.cfg"));
  }
};

}  // namespace mwtest
