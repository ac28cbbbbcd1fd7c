// The one-time comment move: paragraphs of prompt 20100 become overall
// comments, the prompt leaves the schemes, one database or all of them, each
// through a connection of its own.
#include <gtest/gtest.h>

#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <functional>
#include <ostream>

#include "database/building_db.h"
#include "fixtures/started_program.h"
#include "mainwindow/setup_page.h"
#include "platform/dao/dao.h"
#include "program/main_state.h"
#include "scoring/comment_move.h"
#include "scoring/scoring_fixture.h"

namespace {

using namespace scoringtest;
using testsupport::UiCallKind;

const QString kTitle = QStringLiteral("BREVANT/VRA ONE TIME PROCESS");

QString Done(int count) {
  return QStringLiteral("Process complete with %1 total changes made.  Please restart the DA Vedir program.")
      .arg(count);
}

void AddParagraph(dao::Database& db, int auditId, const char* prompt, dao::Variant text) {
  AddRow(db, "Audits- Paragraph", {{"Audit_ID", auditId}, {"Prompt", prompt}, {"Paragraph", text}});
}
void AddSchemePrompt(dao::Database& db, const char* scheme, const char* prompt) {
  AddRow(db, "Scheme Prompts", {{"Scheme Number", scheme}, {"Room Type", "OFFICE"}, {"Prompt", prompt}, {"Weight", 1}});
}

// Three paragraphs of 20100 to move (audits 1 to 3), one of another prompt,
// 20100 in two schemes and another prompt beside it.
void FillThreeAndTwo(dao::Database& db) {
  for (int id = 1; id <= 4; ++id)
    AddAudit(db, id, "101", QStringLiteral("2024-01-0%1").arg(id).toLatin1().constData(), "STD", 50.0);
  AddParagraph(db, 1, "20100", "first remark");
  AddParagraph(db, 2, "20100", "second remark");
  AddParagraph(db, 3, "20100", "third remark");
  AddParagraph(db, 4, "00030", "other prompt");
  AddSchemePrompt(db, "STD", "20100");
  AddSchemePrompt(db, "ALT", "20100");
  AddSchemePrompt(db, "STD", "00030");
}

class CommentMoveTest : public fixtures::StartedProgramTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(dao::TransactionDepth(), 0);
    fixtures::StartedProgramTest::TearDown();
  }
  QString Path(const QString& name) const { return DataFolder() + name; }
  // A building from the template that `fill` completes.
  void MakeBuilding(const QString& name, const std::function<void(dao::Database&)>& fill) {
    auto db = NewSmallBuilding(Path(name));
    if (fill) fill(*db);
    db->Close();
  }
  // Starts the program on ZNT_CUR.MDB, filled by `fill`.
  void StartOnCurrent(const std::function<void(dao::Database&)>& fill) {
    MakeBuilding("ZNT_CUR.MDB", fill);
    WriteZntIni(DataFolder(), "ZNT_CUR.MDB");
    ASSERT_FALSE(Start().has_value());
    Ui().ClearCalls();
  }
  // Runs the process with the two answers; the closing message's text.
  QString Run(bool allDatabases) {
    Ui().ExpectMsgBox(ui::Answer::Yes, kTitle);
    Ui().ExpectMsgBox(allDatabases ? ui::Answer::Yes : ui::Answer::No, kTitle);
    Ui().ExpectMsgBox(ui::Answer::OK, "COMPLETE");
    scoring::RunOneTimeCommentMove();
    const auto last = Ui().Last(UiCallKind::MsgBox);
    EXPECT_EQ(last.icon, ui::Icon::Information);
    return last.text;
  }

  // Read through a connection of the test's own.
  static QStringList Column(const QString& path, const QString& sql) {
    auto db = dao::OpenDatabase(path, false, true);
    QStringList out;
    for (const auto& row : db->OpenQuery(sql).rows) out << (row.at(0).isNull() ? "<null>" : row.at(0).toString());
    db->Close();
    return out;
  }
  static QStringList Comments(const QString& path) {
    return Column(path, "SELECT [Comment] FROM [Audit Main] ORDER BY [Audit_ID]");
  }
  static QStringList Paragraphs(const QString& path) {
    return Column(path, "SELECT [Audit_ID] || ' ' || [Prompt] FROM [Audits- Paragraph] ORDER BY [Audit_ID], [Prompt]");
  }
  static QStringList SchemePrompts(const QString& path) {
    return Column(path, "SELECT [Scheme Number] || ' ' || [Prompt] FROM [Scheme Prompts] ORDER BY 1");
  }
};

TEST_F(CommentMoveTest, MovesTheParagraphsOfTheCurrentDatabase) {
  StartOnCurrent([](dao::Database& db) {
    FillThreeAndTwo(db);
    // The audit's own comment is replaced.
    auto audits = db.OpenTable("Audit Main");
    audits->SetIndex("AuditID");
    audits->Seek("=", {1});
    audits->Edit();
    audits->Set("Comment", "OLD COMMENT");
    audits->Update();
  });
  // Another building of the folder stays as it is when only the current one is chosen.
  MakeBuilding("ZNT_OTHER.MDB", FillThreeAndTwo);

  EXPECT_EQ(Run(false), Done(5));

  const auto questions = Ui().MessageBoxes();
  EXPECT_EQ(questions[0].text,
            "Would you like to move all comments (prompt 20100) from the Paragraph Prompt to the Overall Comment field "
            "in each audit record?");
  EXPECT_EQ(questions[1].text, "Would you like to perform this action for all databases in the current data path?");
  for (int i : {0, 1}) {
    EXPECT_EQ(questions[i].icon, ui::Icon::Question);
    EXPECT_EQ(questions[i].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(questions[i].defaultButton, ui::Answer::Yes);
  }
  EXPECT_EQ(Comments(Path("ZNT_CUR.MDB")), QStringList({"FIRST REMARK", "SECOND REMARK", "THIRD REMARK", "<null>"}));
  EXPECT_EQ(Paragraphs(Path("ZNT_CUR.MDB")), QStringList({"4 00030"}));
  EXPECT_EQ(SchemePrompts(Path("ZNT_CUR.MDB")), QStringList({"STD 00030"}));
  EXPECT_EQ(Paragraphs(Path("ZNT_OTHER.MDB")).size(), 4);
  // The program's own connection stays open and sees the change.
  ASSERT_TRUE(database::BuildingDatabaseIsOpen());
  EXPECT_EQ(database::BuildingDb->OpenQuery("SELECT COUNT(*) FROM [Audits- Paragraph]").rows.at(0).at(0).toLong(), 1);
  EXPECT_EQ(Ui().MousePointer(), ui::Pointer::Default);
}

TEST_F(CommentMoveTest, AllDatabasesAddUpAndASecondRunFindsNothing) {
  StartOnCurrent(FillThreeAndTwo);  // 3 paragraphs and 2 scheme rows
  MakeBuilding("ZNT_SECOND.MDB", [](dao::Database& db) {
    AddAudit(db, 1, "101", "2024-01-01", "STD", 50.0);
    AddParagraph(db, 1, "20100", "one");
  });
  MakeBuilding("ZNT_STARTUP.MDB", [](dao::Database& db) {
    AddAudit(db, 1, "101", "2024-01-01", "STD", 50.0);
    AddParagraph(db, 1, "20100", "start-up copy");
  });
  // The template is never processed.
  {
    auto orig = dao::OpenDatabase(Path("ZNTORIG.MDB"));
    AddSchemePrompt(*orig, "STD", "20100");
    orig->Close();
  }

  EXPECT_EQ(Run(true), Done(7));
  EXPECT_EQ(Comments(Path("ZNT_SECOND.MDB")), QStringList({"ONE"}));
  EXPECT_EQ(Comments(Path("ZNT_STARTUP.MDB")), QStringList({"START-UP COPY"}));
  EXPECT_EQ(SchemePrompts(Path("ZNTORIG.MDB")), QStringList({"STD 20100"}));

  Ui().ClearCalls();
  EXPECT_EQ(Run(true), Done(0));
}

TEST_F(CommentMoveTest, TheCountSumsTwoDatabases) {
  StartOnCurrent(FillThreeAndTwo);
  MakeBuilding("ZNT_SECOND.MDB", [](dao::Database& db) {
    AddAudit(db, 1, "101", "2024-01-01", "STD", 50.0);
    AddParagraph(db, 1, "20100", "one");
  });
  EXPECT_EQ(Run(true), Done(6));
}

// Paragraphs that stay where they are, uncounted, and the cut of a long one.
struct ParagraphCase {
  const char* name;
  dao::Variant paragraph;
  bool auditExists;
  QString comment;  // the audit's comment afterwards ("<null>": none)
  int count;
};
std::ostream& operator<<(std::ostream& os, const ParagraphCase& c) { return os << c.name; }

class CommentMoveParagraphs : public CommentMoveTest, public ::testing::WithParamInterface<ParagraphCase> {};

TEST_P(CommentMoveParagraphs, AreMovedOrLeft) {
  const ParagraphCase& c = GetParam();
  StartOnCurrent([&](dao::Database& db) {
    AddAudit(db, 1, "101", "2024-01-01", "STD", 50.0);
    AddParagraph(db, c.auditExists ? 1 : 9, "20100", c.paragraph);
  });
  EXPECT_EQ(Run(false), Done(c.count));
  EXPECT_EQ(Comments(Path("ZNT_CUR.MDB")), QStringList({c.comment}));
  EXPECT_EQ(Paragraphs(Path("ZNT_CUR.MDB")).size(), c.count == 1 ? 0 : 1);
}

const QString kLong = QStringLiteral("  ") + QString(250, QLatin1Char('x')) + QStringLiteral("   ") +
                      QString(45, QLatin1Char('y'));  // 300 characters

INSTANTIATE_TEST_SUITE_P(
    Cases, CommentMoveParagraphs,
    ::testing::Values(
        ParagraphCase{"moved_upper_cased_and_trimmed", dao::Variant("  mixed Case  "), true, "MIXED CASE", 1},
        // The first 255 characters, then the blanks around them go.
        ParagraphCase{"three_hundred_characters", dao::Variant(kLong), true, QString(250, QLatin1Char('X')), 1},
        ParagraphCase{"null", dao::Variant(), true, "<null>", 0},
        ParagraphCase{"empty", dao::Variant(""), true, "<null>", 0},
        ParagraphCase{"blanks_only", dao::Variant("    "), true, "<null>", 0},
        ParagraphCase{"audit_missing", dao::Variant("orphan"), false, "<null>", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A database that cannot be processed is left as it was, with its connection
// closed; the others are processed and counted, and the failures named.
TEST_F(CommentMoveTest, DatabasesThatFailAreUndoneAndNamed) {
  StartOnCurrent(FillThreeAndTwo);  // 5 changes
  // Damaged: no database at all.
  {
    QFile damaged(Path("ZNT_BROKEN.MDB"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("this is no database");
  }
  // Lacks "Scheme Prompts".
  MakeBuilding("ZNT_NOSCHEMES.MDB", [](dao::Database& db) {
    AddAudit(db, 1, "101", "2024-01-01", "STD", 50.0);
    AddParagraph(db, 1, "20100", "kept");
    db.DeleteTable("Scheme Prompts");
  });
  // Refuses its second comment: a unique index on the comment, two equal
  // paragraphs. The first audit's change is undone with it.
  MakeBuilding("ZNT_REFUSES.MDB", [](dao::Database& db) {
    AddAudit(db, 1, "101", "2024-01-01", "STD", 50.0);
    AddAudit(db, 2, "101", "2024-01-02", "STD", 50.0);
    AddParagraph(db, 1, "20100", "same");
    AddParagraph(db, 2, "20100", "same");
    AddSchemePrompt(db, "STD", "20100");
    db.AppendIndex("Audit Main", dao::IndexDef::Make("OneComment", "Comment", false, true));
  });
  MakeBuilding("ZNT_ZGOOD.MDB", [](dao::Database& db) {
    AddAudit(db, 1, "101", "2024-01-01", "STD", 50.0);
    AddParagraph(db, 1, "20100", "good");
  });

  EXPECT_EQ(Run(true), Done(6) + "  These databases could not be processed: ZNT_BROKEN.MDB, ZNT_NOSCHEMES.MDB, "
                                 "ZNT_REFUSES.MDB.");

  EXPECT_EQ(Comments(Path("ZNT_REFUSES.MDB")), QStringList({"<null>", "<null>"}));
  EXPECT_EQ(Paragraphs(Path("ZNT_REFUSES.MDB")), QStringList({"1 20100", "2 20100"}));
  EXPECT_EQ(SchemePrompts(Path("ZNT_REFUSES.MDB")), QStringList({"STD 20100"}));
  EXPECT_EQ(Paragraphs(Path("ZNT_NOSCHEMES.MDB")), QStringList({"1 20100"}));
  EXPECT_EQ(Comments(Path("ZNT_ZGOOD.MDB")), QStringList({"GOOD"}));
  // No connection of the process is left on the failed files.
  for (const char* name : {"ZNT_NOSCHEMES.MDB", "ZNT_REFUSES.MDB"}) {
    auto alone = dao::OpenDatabase(Path(name), true);
    EXPECT_TRUE(alone->isOpen()) << name;
    alone->Close();
  }
}

TEST_F(CommentMoveTest, NoToTheFirstQuestionDoesNothing) {
  StartOnCurrent(FillThreeAndTwo);
  Ui().ExpectMsgBox(ui::Answer::No, kTitle);
  scoring::RunOneTimeCommentMove();
  EXPECT_EQ(Ui().MessageBoxes().size(), 1u);
  EXPECT_EQ(Paragraphs(Path("ZNT_CUR.MDB")).size(), 4);
}

// ---- Shift+F1 in the address box starts it; no other key does.

struct KeyCase {
  const char* name;
  int key;
  Qt::KeyboardModifiers modifiers;
  bool starts;
};
std::ostream& operator<<(std::ostream& os, const KeyCase& c) { return os << c.name; }

class CommentMoveKeys : public CommentMoveTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(CommentMoveKeys, InTheAddressBox) {
  const KeyCase& c = GetParam();
  StartOnCurrent(FillThreeAndTwo);
  if (c.starts) Ui().ExpectMsgBox(ui::Answer::No, kTitle);
  QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
  QCoreApplication::sendEvent(Form().Setup->Text4, &press);
  EXPECT_EQ(Ui().MessageBoxes().size(), c.starts ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommentMoveKeys,
    ::testing::Values(KeyCase{"shift_f1", Qt::Key_F1, Qt::ShiftModifier, true},
                      KeyCase{"f1_alone", Qt::Key_F1, Qt::NoModifier, false},
                      KeyCase{"ctrl_shift_f1", Qt::Key_F1, Qt::ShiftModifier | Qt::ControlModifier, false},
                      KeyCase{"alt_shift_f1", Qt::Key_F1, Qt::ShiftModifier | Qt::AltModifier, false},
                      KeyCase{"shift_f2", Qt::Key_F2, Qt::ShiftModifier, false},
                      KeyCase{"shift_a", Qt::Key_A, Qt::ShiftModifier, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
