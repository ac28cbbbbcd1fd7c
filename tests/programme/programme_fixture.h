#pragma once
// Shared fixture of the audit programme's tests: a copy of the sample building
// opened as the building database, with helpers that read and change it the
// way another user on another PC would.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

#include "database/building_db.h"
#include "fixtures/program_folder.h"
#include "platform/dao/dao.h"
#include "platform/ui/qt_interaction.h"
#include "program/main_state.h"
#include "support/damaged_file.h"
#include "support/znt_test.h"

namespace programmetest {

class ProgrammeTest : public testsupport::ZntTest {
 protected:
  void SetUp() override {
    testsupport::ZntTest::SetUp();
    program::ProgramFolder = ProgramFolder();
    program::DataFolder = DataFolder();
    program::CurrentDatabaseFile = QStringLiteral("ZNT_SAMPLE.MDB");
    program::RequiredDatabaseVersion = QStringLiteral("1.6.2");
    fixtures::CopySampleBuilding(SamplePath());
    database::OpenBuildingDatabase();
    ASSERT_TRUE(database::BuildingDatabaseIsOpen());
  }
  void TearDown() override {
    database::CloseBuildingDatabase();
    testsupport::ZntTest::TearDown();
  }

  QString SamplePath() const { return DataFolder() + QStringLiteral("ZNT_SAMPLE.MDB"); }

  // The number of rows of `table` whose "Prompt" is `prompt`.
  static long long Count(const QString& table, const QString& prompt) {
    const dao::QueryResult r = database::BuildingDb->OpenQuery(
        QStringLiteral("SELECT count(*) FROM [") + table + QStringLiteral("] WHERE [Prompt] = ?"), {prompt});
    return r.rows.at(0).at(0).toLong();
  }
  static long long CountAll(const QString& table) {
    return database::BuildingDb->OpenQuery(QStringLiteral("SELECT count(*) FROM [") + table + QStringLiteral("]"))
        .rows.at(0)
        .at(0)
        .toLong();
  }

  // A prompt's row as "code|name|type|help", "" when it has none.
  static QString PromptRow(const QString& code) {
    const dao::QueryResult r = database::BuildingDb->OpenQuery(
        QStringLiteral("SELECT [Prompt],[Description],[Type],[Help] FROM [Prompts] WHERE [Prompt] = ?"), {code});
    if (r.rows.empty()) return {};
    QStringList parts;
    for (const dao::Variant& v : r.rows.at(0)) parts << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    return parts.join(QLatin1Char('|'));
  }

  // The comment codes linked to `prompt`, in stored order.
  static QStringList Links(const QString& prompt) {
    std::unique_ptr<dao::Recordset> rs = database::BuildingDb->OpenTable(QStringLiteral("Comments- Prompts"));
    QStringList codes;
    if (rs->RecordCount() == 0) return codes;
    rs->MoveFirst();
    while (!rs->IsEOF()) {
      if (rs->Get("Prompt").toString() == prompt) codes << rs->Get("Comment Code").toString();
      rs->MoveNext();
    }
    return codes;
  }

  // Runs statements on the file through a connection of its own, as another
  // program would (triggers, rows), outside the program's own connection.
  void OtherConnection(const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(SamplePath()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    const std::string text = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text;
  }

  // Runs `read` while the root page of `object` ("table" or "index", by its
  // name in the file) is damaged on disk, and puts the whole file back
  // afterwards: a read that failed once, as one that met a bad sector or
  // another PC's lock, with what the window does next meeting a sound file.
  void WhileDamaged(const char* type, const char* object, const std::function<void()>& read) {
    const QString whole = SamplePath() + QStringLiteral(".whole");
    database::CloseBuildingDatabase();
    ASSERT_TRUE(QFile::copy(SamplePath(), whole));
    testsupport::ZeroRootPage(SamplePath(), type, QString::fromUtf8(object));
    database::OpenBuildingDatabase();
    read();
    database::CloseBuildingDatabase();
    ASSERT_TRUE(QFile::remove(SamplePath()));
    ASSERT_TRUE(QFile::rename(whole, SamplePath()));
    database::OpenBuildingDatabase();
  }

  // Replaces every prompt by the given codes (named "PROMPT <code>", type "S").
  static void SetPrompts(const QStringList& codes) {
    dao::Recordset& prompts = *database::TblPrompts;
    prompts.SetIndex(QStringLiteral("PrimaryKey"));
    while (prompts.RecordCount() > 0) {
      prompts.MoveFirst();
      prompts.Delete();
    }
    for (const QString& code : codes) {
      prompts.AddNew();
      prompts.Set("Prompt", code);
      prompts.Set("Description", QStringLiteral("PROMPT ") + code);
      prompts.Set("Type", QStringLiteral("S"));
      prompts.Update();
    }
  }

  // Runs `save` with the program's real message boxes, each closed with its
  // default button as soon as it shows; then gives `window` back the
  // activation, as the window manager does when the box has gone. Returns
  // the widget that has the focus afterwards and the title of the last box.
  static std::pair<QWidget*, QString> WithRealMessageBox(QWidget& window, const std::function<void()>& save) {
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    QString title;
    std::unique_ptr<ui::Interaction> scripted = ui::SetInteraction(std::make_unique<ui::QtInteraction>());
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&title] {
      // Closed once it has taken the activation, as a box the user answers.
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box != nullptr && QApplication::activeWindow() == box) {
        title = box->windowTitle();
        box->defaultButton()->click();
      }
    });
    closer.start();
    save();
    closer.stop();
    ui::SetInteraction(std::move(scripted));
    window.activateWindow();
    QApplication::processEvents();
    return {QApplication::focusWidget(), title};
  }
};

}  // namespace programmetest
