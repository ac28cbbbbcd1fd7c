/*
 * Keeps an ordered list of questions in step between a list widget, the entry boxes that edit one
 * row and the table that stores them. The widget is the source of the question text and the asked
 * mark, while beside_ supplies the scores and the preferred answer at the same index, so both must
 * grow, shrink and swap together. A click copies the current row into the boxes, and Update copies
 * the boxes back. Update, Move, Remove and Restore run under ListBusy, so a Click raised during
 * them returns at once.
 */
#include "programme/question_list.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <cmath>
#include <utility>

#include "common/shared_helpers.h"
#include "kit/entry_box.h"
#include "kit/help_text_box.h"
#include "kit/list_keys.h"
#include "kit/page_layout.h"
#include "kit/see_through.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"

namespace programme {

namespace {

// The two columns of the preferred answer and its scores, in twips: each
// caption with a gap after it, so that neither the "Preferred Answer" caption
// and the first option nor the two "Score (optional)" captions run together.
constexpr int ScoreColumnLeft = 1800;
constexpr int ScoreColumnWidth = 1560;
// 120 twips narrower than the column: the first caption ends at 3240 and the second begins at
// 3360.
constexpr int ScoreCaptionWidth = 1440;

QLabel* NewQuestionLabel(QWidget* parent, const char* name, const char* text, int left, int top, int width) {
  auto* l = new QLabel(QString::fromLatin1(text), parent);
  l->setObjectName(QString::fromLatin1(name));
  kit::Place(l, left, top, width, 255);
  return l;
}

kit::EntryBox* NewScoreBox(QWidget* parent, const char* name, int left) {
  auto* b = new kit::EntryBox(2, false, false, parent);
  b->setObjectName(QString::fromLatin1(name));
  kit::Place(b, left, 1980, 615, 315);
  return b;
}

}  // namespace

// The frame is the Qt parent of the boxes and owns them; the returned struct only points at them
// and is of no use once the frame is gone.
QuestionBoxes BuildQuestionBoxes(QGroupBox* frame) {
  QuestionBoxes q;
  q.Label4 = NewQuestionLabel(frame, "Label4", "Question to ask", 120, 240, 3000);
  q.Text2 = new kit::HelpTextBox(255, frame);
  q.Text2->setObjectName(QStringLiteral("Text2"));
  q.Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  kit::Place(q.Text2, 120, 480, 5520, 735);
  q.Label5 = NewQuestionLabel(frame, "Label5", "Preferred Answer", 120, 1320, 1560);
  q.Option1[0] = new QRadioButton(QStringLiteral("Yes"), frame);
  q.Option1[1] = new QRadioButton(QStringLiteral("No"), frame);
  for (int i = 0; i < 2; ++i) {
    q.Option1[i]->setObjectName(QStringLiteral("Option1"));
    // Each column as wide as its "Score (optional)" caption at the program's
    // font and a gap, between the "Preferred Answer" caption and the window's
    // Add button (which stands below the captions, beside the score boxes).
    kit::Place(q.Option1[i], ScoreColumnLeft + i * ScoreColumnWidth, 1290, 900, 315);
    q.Label6[i] = NewQuestionLabel(frame, "Label6", "Score (optional)", ScoreColumnLeft + i * ScoreColumnWidth, 1680,
                                   ScoreCaptionWidth);
  }
  // Both options have the same parent, so Qt makes them exclusive and choosing Yes here leaves No
  // unchosen. This matches the default of QuestionRow::preferredYes.
  q.Option1[0]->setChecked(true);
  for (QRadioButton* option : q.Option1) kit::LetFrameShowThrough(option);  // the frame shows through
  q.Text4 = NewScoreBox(frame, "Text4", ScoreColumnLeft);
  q.Text5 = NewScoreBox(frame, "Text5", ScoreColumnLeft + ScoreColumnWidth);
  return q;
}

// Rounds towards minus infinity, not towards zero: "7.9" gives 7 and "-1.5" gives -2. The range
// test must stay ahead of the cast, because converting a double that does not fit into an int is
// undefined in C++.
int ScoreFromText(const QString& text) {
  const double number = std::floor(runtime::LeadingNumber(text));
  // A box typed to its two characters holds -9 to 99; a longer loaded value
  // out of every whole-number range counts as none.
  if (!std::isfinite(number) || std::fabs(number) > 2147483647.0) return 0;
  return static_cast<int>(number);
}

// The flag is set and emptied, not counted. Two of these must not overlap, since the first to end
// would empty the flag while the other still needs it.
ListBusy::ListBusy() { program::ListBusyFlag = QStringLiteral("NONO"); }
ListBusy::~ListBusy() { program::ListBusyFlag.clear(); }

// The controls are borrowed, not owned. The list has to be empty at this point, because beside_
// starts empty and rows are matched by index. The options need their captions already, as the
// accessible names are made from them; the "&" is taken out of a copy, so the buttons keep their
// shortcut.
QuestionList::QuestionList(QListWidget* list, kit::HelpTextBox* question, QLineEdit* scoreYes, QLineEdit* scoreNo,
                           QRadioButton* yes, QRadioButton* no, bool askedMarks)
    : list_(list), question_(question), scoreYes_(scoreYes), scoreNo_(scoreNo), yes_(yes), no_(no),
      askedMarks_(askedMarks) {
  // Both boxes stand under a "Score (optional)" caption: each is named by
  // the answer it scores.
  for (const auto& [box, answer] : {std::pair{scoreYes, yes}, std::pair{scoreNo, no}})
    box->setAccessibleName(QStringLiteral("Score (optional) for ") + answer->text().remove(QLatin1Char('&')));
}

int QuestionList::Count() const { return list_->count(); }

// Starts from the values in beside_, then overwrites the question and the asked mark from the list
// item. The user can tick a box without beside_ being told, so its own asked value may be stale.
// An index outside the rows throws from at().
QuestionRow QuestionList::Row(int index) const {
  QuestionRow row = beside_.at(static_cast<std::size_t>(index));
  const QListWidgetItem* item = list_->item(index);
  row.question = item->text();
  row.asked = askedMarks_ && item->checkState() == Qt::Checked;
  return row;
}

std::vector<QuestionRow> QuestionList::Rows() const {
  std::vector<QuestionRow> rows;
  rows.reserve(static_cast<std::size_t>(Count()));
  for (int i = 0; i < Count(); ++i) rows.push_back(Row(i));
  return rows;
}

void QuestionList::PutRow(int index, const QuestionRow& row) {
  QListWidgetItem* item = list_->item(index);
  item->setText(row.question);
  if (askedMarks_) item->setCheckState(row.asked ? Qt::Checked : Qt::Unchecked);
  beside_.at(static_cast<std::size_t>(index)) = row;
}

void QuestionList::Clear() {
  list_->clear();
  beside_.clear();
}

// Each item is created with the list as its parent, which appends it, and the push_back below
// gives its values the same index. Clearing both sides first is what makes the indexes start
// level.
void QuestionList::SetRows(const std::vector<QuestionRow>& rows) {
  Clear();
  for (const QuestionRow& row : rows) {
    auto* item = new QListWidgetItem(row.question, list_);
    if (askedMarks_) {
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(row.asked ? Qt::Checked : Qt::Unchecked);
    }
    beside_.push_back(row);
  }
  ClearCurrent();
}

void QuestionList::Append(const QuestionRow& row) {
  auto* item = new QListWidgetItem(row.question, list_);
  if (askedMarks_) {
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(row.asked ? Qt::Checked : Qt::Unchecked);
  }
  beside_.push_back(row);
  // Comes after the push_back, so that the new row already has its values in beside_ when it
  // becomes current.
  SetCurrent(Count() - 1);
}

// Qt can keep a current row that is no longer highlighted, so the selection is tested as well.
// Without that, Remove or Update could act on a row the user does not see as chosen.
int QuestionList::Current() const {
  const int row = list_->currentRow();
  if (row < 0 || row >= Count() || !list_->item(row)->isSelected()) return -1;
  return row;
}

void QuestionList::SetCurrent(int index) {
  // The window's own choice of a row leaves the boxes as they are.
  kit::QuietListClicks quiet(list_);
  list_->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
  if (QListWidgetItem* item = list_->item(index)) list_->scrollToItem(item);
}

void QuestionList::ClearCurrent() {
  kit::QuietListClicks quiet(list_);
  list_->setCurrentRow(-1, QItemSelectionModel::Clear);
  list_->clearSelection();
}

void QuestionList::Click() {
  if (!program::ListBusyFlag.isEmpty()) return;
  const int current = Current();
  if (current < 0) return;
  const QuestionRow row = Row(current);
  question_->SetStoredText(row.question);
  scoreYes_->setText(row.scoreYes.toString());
  scoreNo_->setText(row.scoreNo.toString());
  // The chosen option is checked rather than the other one unchecked, because Qt does not let the
  // checked button of an exclusive group be unchecked directly.
  if (row.preferredYes) {
    yes_->setChecked(true);
  } else {
    no_->setChecked(true);
  }
}

void QuestionList::Update() {
  const QString question = runtime::TrimBlanks(question_->StoredText());
  if (question.isEmpty()) return;
  ListBusy busy;
  // Without a current row no row is made up: the rows and the values beside
  // them stay aligned.
  const int current = Current();
  if (current < 0) return;
  // Taking the whole row first carries its asked mark through the update, as no box holds that
  // value.
  QuestionRow row = Row(current);
  row.scoreNo = ScoreFromText(scoreNo_->text());
  row.scoreYes = ScoreFromText(scoreYes_->text());
  row.preferredYes = yes_->isChecked();
  row.question = question;
  PutRow(current, row);
}

// `step` is -1 or 1. With rows A, B, C and B current, a step of -1 gives other = 0, the rows
// become B, A, C, and row 0 is current so that a further press moves B again. A target of -1 or
// Count() is off the list and ends the move quietly.
void QuestionList::Move(int step) {
  const int current = Current();
  if (current < 0) {
    ui::MsgBox(QStringLiteral("Please select a question to move."), ui::Buttons::OK, ui::Icon::Exclamation,
               QStringLiteral("CANNOT MOVE"));
    return;
  }
  const int other = current + step;
  if (other < 0 || other >= Count()) return;
  ListBusy busy;
  // A copy is needed, since the next line overwrites this row with its neighbour.
  const QuestionRow moved = Row(current);
  PutRow(current, Row(other));
  PutRow(other, moved);
  SetCurrent(other);
}

void QuestionList::MoveUp() { Move(-1); }

void QuestionList::MoveDown() { Move(1); }

void QuestionList::Remove() {
  const int current = Current();
  if (current < 0) {
    ui::MsgBox(QStringLiteral("Please select a question to remove."), ui::Buttons::OK, ui::Icon::Exclamation,
               QStringLiteral("CANNOT REMOVE"));
    return;
  }
  // No is passed as the default answer, and anything but Yes keeps the row.
  if (ui::MsgBox(QStringLiteral("Delete this question from the list?"), ui::Buttons::YesNo, ui::Icon::Question,
                 QStringLiteral("DELETE QUESTION?"), ui::Answer::No) != ui::Answer::Yes) {
    return;
  }
  ListBusy busy;
  ui::SetMousePointer(ui::Pointer::Hourglass);
  // takeItem hands the item to the caller, so it is deleted here. Until the erase below, the list
  // is one row shorter than beside_ and rows after this one would pair with the wrong values; the
  // busy flag keeps Click from reading them.
  delete list_->takeItem(current);
  beside_.erase(beside_.begin() + current);
  ui::SetMousePointer(ui::Pointer::Default);
}

QuestionList::State QuestionList::Snapshot() const { return {Rows(), Current()}; }

void QuestionList::Restore(const State& state) {
  ListBusy busy;
  SetRows(state.rows);
  // SetRows has left no row current, so a saved -1 needs no action.
  if (state.current >= 0 && state.current < Count()) SetCurrent(state.current);
}

// Seek lands on the first row of the key, and the walk ends at the first row with another key or
// at the end of the table. This relies on the index keeping the rows of one key together. A key
// without rows gives an empty list.
std::vector<QuestionRow> ReadQuestions(dao::Recordset& table, const QString& index, const QString& keyField,
                                       const QString& key, bool askedMarks) {
  std::vector<QuestionRow> rows;
  table.SetIndex(index);
  table.Seek(QStringLiteral("="), {dao::Variant(key)});
  if (table.NoMatch()) return rows;
  // The index orders the key's rows by "Sequence Number"; a gap in the numbers
  // does not end the walk.
  while (!table.IsEOF() && runtime::EqualsText(table.Get(keyField).toString(), key)) {
    QuestionRow row;
    row.question = table.Get("Question").toString();
    // Set explicitly because QuestionRow starts with asked true; without check boxes the "Status"
    // field is not read.
    row.asked = askedMarks ? table.Get("Status").toBool() : false;
    row.preferredYes = table.Get("Preferred Answer").toBool();
    row.scoreYes = table.Get("Score_YES");
    row.scoreNo = table.Get("Score_NO");
    rows.push_back(std::move(row));
    table.MoveNext();
  }
  return rows;
}

void StoreQuestions(dao::Recordset& table, const QString& keyIndex, const QString& keyField, const QString& key,
                    const std::vector<QuestionRow>& rows, bool askedMarks) {
  table.SetIndex(keyIndex);
  table.Seek(QStringLiteral("="), {dao::Variant(key)});
  if (!table.NoMatch()) {
    while (!table.IsEOF() && runtime::EqualsText(table.Get(keyField).toString(), key)) {
      table.Delete();
      // In DAO a deleted record stays current until the cursor moves, so this step is needed
      // before the next key can be read.
      table.MoveNext();
    }
  }
  int sequence = 0;
  for (const QuestionRow& row : rows) {
    table.AddNew();
    try {
      table.Set(keyField, key);
      // Numbering follows the position in `rows` alone: three rows read with numbers 2, 5 and 9
      // are stored as 1, 2 and 3.
      table.Set("Sequence Number", ++sequence);
      if (askedMarks) table.Set("Status", row.asked);
      table.Set("Question", row.question);
      table.Set("Preferred Answer", row.preferredYes);
      table.Set("Score_YES", row.scoreYes);
      table.Set("Score_NO", row.scoreNo);
      table.Update();
    } catch (...) {
      // A new row that was begun but not stored is dropped, so the recordset is not left in the
      // middle of an edit. The error then goes on to the caller, whose transaction has to undo the
      // deletions above.
      if (table.EditMode()) table.CancelUpdate();
      throw;
    }
  }
}

}  // namespace programme
