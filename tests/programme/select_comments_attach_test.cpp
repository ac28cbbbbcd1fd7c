// The comment attachment of one prompt on a copy of the sample building: the
// marks it loads, "All", and "Update" rewriting the prompt's links in one
// transaction.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTreeWidget>

#include "platform/dao/dao_fixture.h"
#include "programme/programme_fixture.h"
#include "programme/programme_state.h"
#include "programme/select_comments_attach.h"
#include "support/damaged_file.h"

namespace {

using programme::SelectCommentsAttach;

// The tests load the window through Open, call its click handlers directly, and judge the outcome
// by reading the link table back. SkinButton3 stores the marks as the prompt's links, SkinButton2
// marks or clears the whole list, and SkinButton1 leaves without storing. Tests that need other
// table contents change them before Open, because that is when the list and its marks are read. A
// prompt's links are checked with Links, and those of the other prompts are compared before and
// after through OtherLinks.
class CommentsAttachTest : public programmetest::ProgrammeTest {
 protected:
  // The window loaded for `prompt`.
  std::unique_ptr<SelectCommentsAttach> Open(const QString& prompt) {
    // The window takes no prompt argument and finds its prompt in this global, so it has to be set
    // before Form_Load runs.
    programme::PromptToEdit = prompt;
    auto window = std::make_unique<SelectCommentsAttach>();
    window->Form_Load();
    return window;
  }
  // The codes come back in row order, so a comparison with this list checks the order of the rows
  // as well as which ones are marked.
  static QStringList Marked(const SelectCommentsAttach& w) {
    QStringList codes;
    for (int i = 0; i < w.RowCount(); ++i) {
      if (w.RowMarked(i)) codes << w.RowCode(i);
    }
    return codes;
  }
  // Joins the code and the text of column 1 into one string per row, for example "C100 DUSTY
  // SURFACES".
  static QStringList Listed(const SelectCommentsAttach& w) {
    QStringList rows;
    for (int i = 0; i < w.RowCount(); ++i) rows << w.RowCode(i) + " " + w.ListView1->topLevelItem(i)->text(1);
    return rows;
  }
  // Sets or clears every row, so marks loaded from the stored links do not survive unless they are
  // named in `codes`. A code that is not in the list is ignored without a failure.
  static void Mark(SelectCommentsAttach& w, const QStringList& codes) {
    for (int i = 0; i < w.RowCount(); ++i) w.SetRowMarked(i, codes.contains(w.RowCode(i)));
  }
  // Every link as "comment/prompt", in stored order.
  static QStringList AllLinks() {
    // Sorted by rowid and not by code, so that links deleted and inserted again in another order
    // show up as a difference.
    const dao::QueryResult r =
        database::BuildingDb->OpenQuery("SELECT [Comment Code],[Prompt] FROM [Comments- Prompts] ORDER BY rowid");
    QStringList out;
    for (const auto& row : r.rows) out << row.at(0).toString() + "/" + row.at(1).toString();
    return out;
  }
  static QStringList OtherLinks(const QString& prompt) {
    QStringList out;
    for (const QString& link : AllLinks()) {
      // The slash is part of the comparison so that the whole prompt code has to match: for
      // "00002" a link "C100/00002" is left out, while one to a longer code such as "100002" would
      // be kept.
      if (!link.endsWith("/" + prompt)) out << link;
    }
    return out;
  }
};

TEST_F(CommentsAttachTest, ListsEveryCommentAndMarksThePromptsLinks) {
  auto w = Open("00002");
  EXPECT_EQ(w->windowTitle(), "Select comments to attach");
  EXPECT_EQ(Listed(*w), QStringList({"C100 DUSTY SURFACES", "C200 FLOOR DIRTY", "C210 FLOOR STAINED",
                                     "C300 TRASH FULL", "C400 SUPPLIES LOW", "N100 WELL DONE"}));
  EXPECT_EQ(Marked(*w), QStringList({"C200", "C210"}));
}

TEST_F(CommentsAttachTest, APromptWithoutLinksOpensUnmarkedAndStaysWithout) {
  const QStringList before = AllLinks();
  auto w = Open("00020");
  EXPECT_TRUE(Marked(*w).isEmpty());
  // Updating with no row marked is a valid save: the dialog is accepted, and the table must end up
  // exactly as it was.
  w->SkinButton3_Click();
  EXPECT_EQ(w->result(), QDialog::Accepted);
  EXPECT_EQ(AllLinks(), before);
}

TEST_F(CommentsAttachTest, UpdateWithoutChangeRewritesTheLinksInCodeOrder) {
  // The links stored in reverse order.
  OtherConnection(
      "DELETE FROM \"Comments- Prompts\" WHERE \"Prompt\" = '00002';"
      "INSERT INTO \"Comments- Prompts\" (\"Comment Code\", \"Prompt\") VALUES ('C210', '00002'), ('C200', '00002')");
  // Confirms that the reversed order is really in the table. If it were not, the check for code
  // order after the update would pass without proving anything.
  ASSERT_EQ(Links("00002"), QStringList({"C210", "C200"}));
  const QStringList others = OtherLinks("00002");
  auto w = Open("00002");
  w->SkinButton3_Click();
  // The links are written in the order of the rows, so the stored C210, C200 become C200, C210
  // although the marks were not touched.
  EXPECT_EQ(Links("00002"), QStringList({"C200", "C210"}));
  EXPECT_EQ(OtherLinks("00002"), others);
  // The rewrite runs in a transaction, which must be finished when the handler returns; one left
  // open would take later writes into it.
  EXPECT_FALSE(dao::InTransaction());
}

TEST_F(CommentsAttachTest, UpdateWritesTheMarkedRowsAndLeavesOtherPromptsAlone) {
  // C200 is linked to 00002 as well; that link stays.
  auto w = Open("00001");
  // The codes are given out of order on purpose. Mark only sets flags on rows, so the update still
  // stores C200, C300, N100, the order of the list.
  Mark(*w, {"N100", "C200", "C300"});
  const QStringList others = OtherLinks("00001");
  w->SkinButton3_Click();
  EXPECT_EQ(Links("00001"), QStringList({"C200", "C300", "N100"}));
  EXPECT_EQ(OtherLinks("00001"), others);
  EXPECT_EQ(Links("00002"), QStringList({"C200", "C210"}));
}

// One way of leaving the window after a linked comment has been deleted, with the links that
// prompt 00002 should have then.
struct RemovedCommentCase {
  const char* name;
  bool update;
  QStringList links;  // of 00002 afterwards
};

class RemovedComment : public CommentsAttachTest, public ::testing::WithParamInterface<RemovedCommentCase> {};

TEST_P(RemovedComment, IsNotShownDroppedByUpdateKeptByCancel) {
  // This removes the comment but not its link, so 00002 keeps a link to C200 that has no row in
  // the window. The Cancel case relies on that link still being stored.
  OtherConnection("DELETE FROM \"Comments\" WHERE \"Comment Code\" = 'C200'");
  auto w = Open("00002");
  EXPECT_FALSE(Listed(*w).join(",").contains("C200"));
  EXPECT_EQ(Marked(*w), QStringList({"C210"}));
  // Update replaces the prompt's links by the marked rows. C200 has no row to be marked, so its
  // link goes and C210 remains. Cancel writes nothing, and both links stay.
  if (GetParam().update) {
    w->SkinButton3_Click();
  } else {
    w->SkinButton1_Click();
  }
  EXPECT_EQ(Links("00002"), GetParam().links);
}

INSTANTIATE_TEST_SUITE_P(Cases, RemovedComment,
                         ::testing::Values(RemovedCommentCase{"Update", true, {"C210"}},
                                           RemovedCommentCase{"Cancel", false, {"C200", "C210"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The marks set before the button is pressed and those expected after it.
struct AllCase {
  const char* name;
  QStringList before;
  QStringList after;
};

class AllButton : public CommentsAttachTest, public ::testing::WithParamInterface<AllCase> {};

// The first row alone decides. With C100 and C300 marked the first row is marked, so everything is
// cleared; with C200 and N100 marked it is not, so everything gets marked, including the rows that
// were marked already.
TEST_P(AllButton, FollowsTheFirstRow) {
  auto w = Open("00020");
  Mark(*w, GetParam().before);
  w->SkinButton2_Click();
  EXPECT_EQ(Marked(*w), GetParam().after);
}

// Kept in list order, because Marked returns the codes by row and the comparison depends on order.
const QStringList kAllComments = {"C100", "C200", "C210", "C300", "C400", "N100"};

INSTANTIATE_TEST_SUITE_P(Cases, AllButton,
                         ::testing::Values(AllCase{"FirstMarkedClearsAll", {"C100", "C300"}, {}},
                                           AllCase{"FirstUnmarkedMarksAll", {"C200", "N100"}, kAllComments},
                                           AllCase{"NoneMarkedMarksAll", {}, kAllComments}),
                         [](const auto& info) { return std::string(info.param.name); });

// The button takes its direction from the first row, so an empty list is an edge case of its own:
// there is no row to look at.
TEST_F(CommentsAttachTest, AllOnAnEmptyListDoesNothing) {
  OtherConnection("DELETE FROM \"Comments\"");
  auto w = Open("00002");
  EXPECT_EQ(w->RowCount(), 0);
  w->SkinButton2_Click();
  EXPECT_EQ(w->RowCount(), 0);
}

// Links are stored by prompt code alone. Prompt 00077 has no row of its own, and the update must
// neither need one nor create one.
TEST_F(CommentsAttachTest, AnUnsavedCodeGetsItsLinksAllTheSame) {
  auto w = Open("00077");
  EXPECT_TRUE(Marked(*w).isEmpty());
  Mark(*w, {"C100", "C400"});
  w->SkinButton3_Click();
  EXPECT_EQ(Links("00077"), QStringList({"C100", "C400"}));
  EXPECT_EQ(PromptRow("00077"), "");
}

TEST_F(CommentsAttachTest, AFailingUpdateLeavesTheLinksAsTheyWere) {
  // RAISE(ABORT) undoes the refused insert but leaves the surrounding transaction open with its
  // earlier changes. The old links therefore come back only if the window rolls the transaction
  // back itself.
  OtherConnection(
      "CREATE TRIGGER refuse_n100 BEFORE INSERT ON \"Comments- Prompts\" WHEN NEW.\"Comment Code\" = 'N100' "
      "BEGIN SELECT RAISE(ABORT, 'this link is refused'); END");
  const QStringList before = AllLinks();
  auto w = Open("00002");
  // C100 comes before N100 in the list, so one new link has been inserted by the time the trigger
  // refuses the second. The rollback then has both the removed links and the new one to undo.
  Mark(*w, {"C100", "N100"});
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT SAVE");
  w->SkinButton3_Click();
  const auto box = Ui().Last(testsupport::UiCallKind::MsgBox);
  EXPECT_TRUE(box.text.startsWith("The comments of prompt 00002 could not be saved: ")) << box.text.toStdString();
  EXPECT_TRUE(box.text.contains("this link is refused")) << box.text.toStdString();
  // The error text is built into a sentence, which must end with one full stop whether or not the
  // database's own message brings one.
  EXPECT_TRUE(box.text.endsWith(".") && !box.text.endsWith("..")) << box.text.toStdString();
  EXPECT_EQ(box.icon, ui::Icon::Exclamation);
  EXPECT_EQ(box.buttons, ui::Buttons::OK);
  EXPECT_EQ(AllLinks(), before);
  EXPECT_FALSE(dao::InTransaction());
  // The window stays open with its marks.
  EXPECT_EQ(w->result(), QDialog::Rejected);
  EXPECT_EQ(Marked(*w), QStringList({"C100", "N100"}));
}

// The list loaded while another program held the building under an
// exclusive lock: it says it cannot be read, and once the lock has ended its
// Update still does not replace the links it never read by the empty marks.
TEST_F(CommentsAttachTest, ALoadThatCannotReadTheLinksSaysSoAndTakesNoUpdate) {
  const QStringList before = AllLinks();
  ASSERT_EQ(Links("00002"), QStringList({"C200", "C210"}));
  std::unique_ptr<SelectCommentsAttach> w;
  {
    dao_test::SqliteClient other(SamplePath());
    ASSERT_TRUE(other.started() && other.open());
    ASSERT_EQ(other.Send(QStringLiteral("BEGIN EXCLUSIVE")), "ok");
    // With a timeout of 0 the read fails at once and does not wait for the lock. The old value is
    // kept and put back right after the load, so the rest of the test runs with the usual setting.
    const int timeout = dao::BusyTimeout();
    dao::SetBusyTimeout(0);
    // The box appears while Open is still running Form_Load, so the answer has to be queued before
    // that call.
    Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT READ");
    w = Open("00002");
    dao::SetBusyTimeout(timeout);
    other.Send(QStringLiteral("ROLLBACK"));
  }
  const auto box = Ui().Last(testsupport::UiCallKind::MsgBox);
  EXPECT_EQ(box.text, "The database " + SamplePath() +
                          " cannot be read: it is in use by another program; try again when it has finished.  The "
                          "comments attached to prompt 00002 are not all shown, so they cannot be updated here; close "
                          "this window and try again.");
  EXPECT_EQ(box.icon, ui::Icon::Exclamation);
  EXPECT_FALSE(w->SkinButton3->isEnabled());
  EXPECT_TRUE(Marked(*w).isEmpty());

  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT READ");
  // Calling the handler directly gets past the disabled button, so this tests the refusal inside
  // the handler. The lock is gone by now, and a write of the empty marks would succeed and delete
  // the links to C200 and C210.
  w->SkinButton3_Click();
  EXPECT_EQ(w->result(), QDialog::Rejected);
  EXPECT_EQ(AllLinks(), before);
}

TEST_F(CommentsAttachTest, ADamagedCommentTableIsToldAsTheListLoads) {
  // The database is closed while its file is changed and opened again afterwards, so that the load
  // meets the damaged page on a new connection.
  database::CloseBuildingDatabase();
  testsupport::ZeroTableRootPage(SamplePath(), "Comments");
  database::OpenBuildingDatabase();
  Ui().ExpectMsgBox(ui::Answer::OK, "CANNOT READ");
  auto w = Open("00002");
  const QString text = Ui().Last(testsupport::UiCallKind::MsgBox).text;
  EXPECT_TRUE(text.startsWith("The database " + SamplePath() + " cannot be read: ")) << text.toStdString();
  EXPECT_TRUE(text.contains("is not a database or is damaged")) << text.toStdString();
  EXPECT_FALSE(w->SkinButton3->isEnabled());
  // Only the root page of the comment table was zeroed. The link table can still be read, which
  // lets the test show that the links are unharmed.
  EXPECT_EQ(Links("00002"), QStringList({"C200", "C210"}));
}

TEST_F(CommentsAttachTest, IsLaidOutWithItsControlsInside) {
  auto w = Open("00002");
  w->show();
  const QImage shot = w->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  const QList<QWidget*> controls = {w->ListView1, w->SkinButton1, w->SkinButton2, w->SkinButton3};
  for (QWidget* c : controls) {
    // geometry() is relative to the parent widget, so comparing it with the window's rect() holds
    // for controls placed directly on the window.
    EXPECT_TRUE(w->rect().contains(c->geometry())) << c->objectName().toStdString();
    EXPECT_GE(c->geometry().top(), 0);
  }
  // QRect's bottom() and right() give the last pixel inside the rectangle, so these strict
  // comparisons allow controls that touch but not ones that overlap. The buttons run from left to
  // right as 2, 1, 3.
  EXPECT_LT(w->ListView1->geometry().bottom(), w->SkinButton3->geometry().top());
  EXPECT_LT(w->SkinButton2->geometry().right(), w->SkinButton1->geometry().left());
  EXPECT_LT(w->SkinButton1->geometry().right(), w->SkinButton3->geometry().left());
  w->hide();
}

}  // namespace
