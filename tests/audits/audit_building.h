/*
 * Gives each test its own copy of the template database and fills it through the same table
 * cursors that the audit code under test reads, so a test adds rows and then calls that code
 * directly. Set-up has to open the database before a helper is called, because the helpers write
 * through the open cursors. Most helpers fill a record and pass it to one common add routine; the
 * score helper sets its fields itself.
 */
#pragma once
// A small building database for the audit history tests: the template opened
// as the current building database, with helpers that add the rows each test
// needs through the shared table cursors. The locale is pinned to en_US so
// that month names and decimal points are known.
#include <gtest/gtest.h>

#include <QLocale>
#include <QString>

#include <array>
#include <optional>

#include "database/building_db.h"
#include "database/records.h"
#include "database/schema.h"
#include "fixtures/program_folder.h"
#include "program/main_state.h"
#include "support/znt_test.h"

namespace audittest {

using testsupport::T;

class AuditBuildingTest : public testsupport::ZntTest {
 protected:
  void SetUp() override {
    testsupport::ZntTest::SetUp();
    // The default locale belongs to the whole process, so it is kept before the next line replaces
    // it and TearDown can put it back.
    savedLocale_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The folders and the file name are set before the copy and the opening, since the copy's path
    // is built from them.
    program::ProgramFolder = ProgramFolder();
    program::DataFolder = DataFolder();
    program::CurrentDatabaseFile = QStringLiteral("ZNT_AUDITS.MDB");
    program::RequiredDatabaseVersion = QString::fromUtf8(database::schema::StructureVersion);
    fixtures::CopyTemplate(DataFolder() + program::CurrentDatabaseFile);
    database::OpenBuildingDatabase();
    // A fatal failure during set-up keeps GoogleTest from running the test body, which would
    // otherwise use cursors that are not open.
    ASSERT_TRUE(database::BuildingDatabaseIsOpen());
  }
  // Undoes SetUp in reverse order, with the base fixture last.
  void TearDown() override {
    database::CloseBuildingDatabase();
    QLocale::setDefault(savedLocale_);
    testsupport::ZntTest::TearDown();
  }

  // Takes a record type that can write itself to a recordset. Write has to stand between AddNew,
  // which starts the row, and Update, which stores it.
  template <class Record>
  static void Add(dao::Recordset& rs, const Record& record) {
    rs.AddNew();
    record.Write(rs);
    rs.Update();
  }

  // A null name, type or sort field is left unset in the record. sortFields[0] is sort field 1, so
  // {"1", "E", nullptr, "Z1"} fills fields 1, 2 and 4.
  static void Room(const char* number, const char* name, const char* type = "OFFICE",
                   std::array<const char*, 4> sortFields = {}) {
    database::RoomInfoRecord r;
    r.roomNumber = T(number);
    if (name) r.roomName = T(name);
    if (type) r.roomType = T(type);
    for (int n = 0; n < 4; ++n)
      if (sortFields[n]) r.sortField[n] = T(sortFields[n]);
    Add(*database::TblRoomInfo, r);
  }

  // A score of std::nullopt stands for a null score, which differs from a stored 0. The default
  // scheme "STD" has to match the scheme given to SchemePrompt for a test's prompts to belong to
  // the audit.
  static void Audit(int id, const char* room, const char* date, const char* time, std::optional<double> score,
                    const char* comment = nullptr, const char* scheme = "STD", const char* auditor = "JS1") {
    database::AuditMainRecord a;
    a.auditId = id;
    a.roomNumber = T(room);
    a.date = T(date);
    a.time = T(time);
    a.schemeNumber = T(scheme);
    if (auditor) a.auditorId = T(auditor);
    a.score = score;
    if (comment) a.comment = T(comment);
    Add(*database::TblAuditMain, a);
  }

  // Adds a row to the table of sort field n itself; Room writes its codes without adding one here.
  static void SortValue(int n, const char* code, const char* description) {
    database::SortFieldRecord s;
    s.sortField = T(code);
    if (description) s.description = T(description);
    Add(*database::TblSortField(n), s);
  }

  // Adds the prompt's own row; SchemePrompt ties it to a scheme and a room type.
  static void Prompt(const char* code, const char* description, const char* type) {
    database::PromptsRecord p;
    p.prompt = T(code);
    if (description) p.description = T(description);
    if (type) p.type = T(type);
    Add(*database::TblPrompts, p);
  }

  static void SchemePrompt(const char* scheme, const char* roomType, const char* prompt, std::optional<int> weight) {
    database::SchemePromptsRecord s;
    s.schemeNumber = T(scheme);
    s.roomType = T(roomType);
    s.prompt = T(prompt);
    s.weight = weight;
    Add(*database::TblSchemePrompts, s);
  }

  // Takes a double so that a test can offer a fraction to the field.
  static void Score(int audit, const char* prompt, double score) {
    // Set directly: the record holds whole numbers, the field rounds.
    dao::Recordset& rs = *database::TblAuditsScore;
    rs.AddNew();
    rs.Set("Audit_ID", dao::Variant(audit));
    rs.Set("Prompt", dao::Variant(T(prompt)));
    rs.Set("Score", dao::Variant(score));
    rs.Update();
  }
  static void Answer(int audit, const char* prompt, int sequence = 1) {
    Add(*database::TblAuditsAnswer, database::AuditsAnswerRecord{audit, T(prompt), sequence, true});
  }
  // The value is fixed, because the tests need the row to exist and do not look at the reading.
  static void Reading(int audit, const char* prompt) {
    Add(*database::TblAuditsReading, database::AuditsReadingRecord{audit, T(prompt), 20.0});
  }
  static void Paragraph(int audit, const char* prompt) {
    Add(*database::TblAuditsParagraph, database::AuditsParagraphRecord{audit, T(prompt), T("TEXT")});
  }
  static void PromptComment(int audit, const char* prompt, const char* code, const char* category) {
    database::AuditsPromptCommentRecord c;
    c.auditId = audit;
    c.prompt = T(prompt);
    c.promptComment = T(code);
    if (category) c.category = T(category);
    Add(*database::TblAuditsPromptComment, c);
  }

 private:
  QLocale savedLocale_;
};

}  // namespace audittest
