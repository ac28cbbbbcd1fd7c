/*
 * Turns the paragraph answers of one prompt into audit comments and takes that prompt out of the
 * schemes, one database file after another. RunOneTimeCommentMove asks the questions, picks the
 * files and reports; MoveParagraphsInDatabase opens each file and runs both changes in a single
 * transaction. A file is therefore changed completely or not at all, and one that fails does not
 * stop the others.
 */
#include "scoring/comment_move.h"

#include <QStringList>

#include <memory>

#include "common/shared_helpers.h"
#include "database/one_transaction.h"
#include "kit/pass_over.h"
#include "platform/dao/dao.h"
#include "platform/files/files.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"

namespace scoring {

namespace {

const QString kTitle = QStringLiteral("BREVANT/VRA ONE TIME PROCESS");
const QString kPrompt = QStringLiteral("20100");
// "Audit Main"."Comment" holds 255 characters.
constexpr int kCommentSize = 255;

// The paragraphs of prompt 20100 moved into their audits' comments; each
// moved paragraph row is deleted. Returns the number moved.
std::int32_t MoveParagraphs(dao::Recordset& paragraphs, dao::Recordset& audits) {
  std::int32_t moved = 0;
  paragraphs.SetIndex(QStringLiteral("PrimaryKey"));
  try {
    paragraphs.MoveFirst();
  } catch (const dao::Error& e) {
    if (e.number() != dao::ErrNoCurrentRecord) throw;  // an empty table
  }
  const dao::Variant prompt(kPrompt);
  while (!paragraphs.IsEOF()) {
    const dao::Variant paragraph = paragraphs.Get("Paragraph");
    // Null is tested before the text is read. Blank paragraphs are neither moved nor deleted.
    if (!paragraph.isNull() && !runtime::TrimBlanks(paragraph.toString()).isEmpty() &&
        paragraphs.Get("Prompt") == prompt) {
      audits.SetIndex(QStringLiteral("AuditID"));
      audits.Seek(QStringLiteral("="), {paragraphs.Get("Audit_ID")});
      // Without a matching audit the paragraph row stays, so its text is not lost.
      if (!audits.NoMatch()) {
        audits.Edit();
        // Cut first, then trimmed: leading blanks count towards the 255, so a 300-character text
        // starting with 10 blanks keeps at most 245 characters. The result replaces the audit's
        // previous comment.
        audits.Set("Comment", runtime::TrimBlanks(paragraph.toString().left(kCommentSize).toUpper()));
        audits.Update();
        paragraphs.Delete();
        ++moved;
      }
    }
    paragraphs.MoveNext();
  }
  return moved;
}

// Deletes every "Scheme Prompts" row of prompt 20100; returns how many.
std::int32_t RemoveFromSchemes(dao::Recordset& schemePrompts) {
  std::int32_t removed = 0;
  // The index puts equal prompts next to each other and Seek lands on the first, so the loop can
  // stop at the first different one. With 20099, 20100, 20100, 20101 it deletes two rows and ends
  // at 20101.
  schemePrompts.SetIndex(QStringLiteral("Prompt"));
  schemePrompts.Seek(QStringLiteral("="), {kPrompt});
  if (schemePrompts.NoMatch()) return 0;
  const dao::Variant prompt(kPrompt);
  while (!schemePrompts.IsEOF() && schemePrompts.Get("Prompt") == prompt) {
    schemePrompts.Delete();
    ++removed;
    schemePrompts.MoveNext();
  }
  return removed;
}

}  // namespace

bool MoveParagraphsInDatabase(const QString& file, std::int32_t& count) {
  std::shared_ptr<dao::Database> db;
  std::unique_ptr<dao::Recordset> paragraphs, audits, schemePrompts;
  // Serves success and failure alike, so it skips whatever was not opened. Tables are closed
  // before their database, and a failing close does not change the result.
  const auto closeAll = [&] {
    for (auto* rs : {&paragraphs, &audits, &schemePrompts})
      if (*rs) kit::PassOverFailure([&] { (*rs)->Close(); });
    if (db) kit::PassOverFailure([&] { db->Close(); });
  };
  try {
    db = dao::OpenDatabase(program::DataFolder + file);
    paragraphs = db->OpenTable(QStringLiteral("Audits- Paragraph"));
    audits = db->OpenTable(QStringLiteral("Audit Main"));
    schemePrompts = db->OpenTable(QStringLiteral("Scheme Prompts"));
    std::int32_t changes = 0;
    database::RunInOneTransaction([&] {
      changes = MoveParagraphs(*paragraphs, *audits);
      changes += RemoveFromSchemes(*schemePrompts);
    });
    closeAll();
    // Added only after the transaction has succeeded: with `count` at 12, 3 paragraphs and 2
    // scheme rows make 17, while a failed file leaves 12.
    count += changes;
    return true;
  } catch (const dao::Error&) {
    // The transaction, when it was begun, is rolled back already.
    closeAll();
    return false;
  }
}

void RunOneTimeCommentMove() {
  ui::SetMousePointer(ui::Pointer::Default);
  if (ui::MsgBox(QStringLiteral("Would you like to move all comments (prompt 20100) from the Paragraph Prompt to the "
                                "Overall Comment field in each audit record?"),
                 ui::Buttons::YesNo, ui::Icon::Question, kTitle, ui::Answer::Yes) != ui::Answer::Yes)
    return;
  // Any answer but Yes still runs the move, on the current database alone.
  const bool allDatabases =
      ui::MsgBox(QStringLiteral("Would you like to perform this action for all databases in the current data path?"),
                 ui::Buttons::YesNo, ui::Icon::Question, kTitle, ui::Answer::Yes) == ui::Answer::Yes;
  ui::SetMousePointer(ui::Pointer::Hourglass);

  const QStringList names = allDatabases ? files::ListMatching(program::DataFolder + QStringLiteral("ZNT_*.MDB"))
                                         : QStringList{program::CurrentDatabaseFile};
  std::int32_t count = 0;
  QStringList failed;
  for (const QString& name : names) {
    if (name == QLatin1String(".") || name == QLatin1String("..")) continue;
    // A failed file is noted by name and the loop goes on; files already done stay changed.
    if (!MoveParagraphsInDatabase(name, count)) failed << name;
  }

  ui::SetMousePointer(ui::Pointer::Default);
  QString text = QStringLiteral("Process complete with ") + QString::number(count) +
                 QStringLiteral(" total changes made.  Please restart the DA Vedir program.");
  if (!failed.isEmpty())
    text += QStringLiteral("  These databases could not be processed: ") + failed.join(QStringLiteral(", ")) +
            QStringLiteral(".");
  ui::MsgBox(text, ui::Buttons::OK, ui::Icon::Information, QStringLiteral("COMPLETE"));
}

}  // namespace scoring
