#pragma once
// Shared fixture of the site-table editors' tests: a copy of the sample
// building opened as the building database, with helpers that read and set
// its rows, type into boxes, and hold the database through another process.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "platform/dao/dao_fixture.h"
#include "programme/programme_fixture.h"
#include "support/locking_pc.h"

namespace tablestest {

class TablesTest : public programmetest::ProgrammeTest {
 protected:
  // Rows of a query as "a|b|..." lines; Null reads "<null>".
  static QStringList Rows(const QString& sql, const dao::Variants& params = {}) {
    const dao::QueryResult r = database::BuildingDb->OpenQuery(sql, params);
    QStringList out;
    for (const auto& row : r.rows) {
      QStringList parts;
      for (const dao::Variant& v : row) parts << (v.isNull() ? QStringLiteral("<null>") : v.toString());
      out << parts.join(QLatin1Char('|'));
    }
    return out;
  }

  // Replaces every row of a code table by `rows` ("code|description" each).
  static void SetRows(const QString& table, const QString& codeField, const QString& descriptionField,
                      const QStringList& rows) {
    std::unique_ptr<dao::Recordset> rs = database::BuildingDb->OpenTable(table);
    while (rs->RecordCount() > 0) {
      rs->MoveFirst();
      rs->Delete();
    }
    for (const QString& row : rows) {
      rs->AddNew();
      rs->Set(codeField, row.section(QLatin1Char('|'), 0, 0));
      rs->Set(descriptionField, row.section(QLatin1Char('|'), 1));
      rs->Update();
    }
    rs->Close();
  }

  // Keys as the user types them into a box.
  static void Type(QWidget* box, const QString& text) {
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(box, &press);
    }
  }
  static void Enter(QWidget* box) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(box, &press);
  }
};

using testsupport::LockingPc;

// Another program holding the building under an exclusive lock (a
// sqlite_client child process) for as long as the object lives, with the
// program's wait for a lock cut to nothing meanwhile: every read the program
// makes fails as the lock makes it fail.
class ExclusivelyHeld {
 public:
  explicit ExclusivelyHeld(const QString& path) : other_(path) {
    held_ = other_.started() && other_.open() && other_.Send(QStringLiteral("BEGIN EXCLUSIVE")) == "ok";
    timeout_ = dao::BusyTimeout();
    dao::SetBusyTimeout(0);
  }
  ~ExclusivelyHeld() {
    dao::SetBusyTimeout(timeout_);
    other_.Send(QStringLiteral("ROLLBACK"));
    other_.Quit();
  }
  bool held() const { return held_; }

 private:
  dao_test::SqliteClient other_;
  bool held_ = false;
  int timeout_ = 0;
};

}  // namespace tablestest
