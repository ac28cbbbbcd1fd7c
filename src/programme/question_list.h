#pragma once
// The ordered question list that the prompt-actions window and the question
// group editor share. Each row holds a question, its asked mark (the row's
// check box, only where the list has check boxes), the preferred answer and
// the points of a yes and of a no answer; the list shows the question texts
// (with their check boxes) and keeps the other values beside them in row
// order, so every row operation moves or removes all values of a row together.
//
// While the list is changed by the window itself, ListBusyFlag is "NONO" and
// a row click does nothing.
#include <QString>

#include <array>
#include <vector>

#include "platform/dao/dao.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace kit {
class EntryBox;
class HelpTextBox;
}  // namespace kit

namespace programme {

struct QuestionRow {
  QString question;
  bool asked = true;          // only where the list has check boxes
  bool preferredYes = true;
  dao::Variant scoreYes;      // as stored, or the whole number entered here
  dao::Variant scoreNo;
};

// The boxes of one question, laid out alike in both windows' frame "Frame3":
// "Question to ask" (Label4) over the question box Text2, "Preferred Answer"
// (Label5) beside the options Yes and No (Option1, Yes chosen), and in each
// answer's column "Score (optional)" (Label6) over its score box (Text4 for
// Yes, Text5 for No).
struct QuestionBoxes {
  QLabel* Label4 = nullptr;
  kit::HelpTextBox* Text2 = nullptr;
  QLabel* Label5 = nullptr;
  std::array<QRadioButton*, 2> Option1{};
  std::array<QLabel*, 2> Label6{};
  kit::EntryBox* Text4 = nullptr;
  kit::EntryBox* Text5 = nullptr;
};
QuestionBoxes BuildQuestionBoxes(QGroupBox* frame);
// Builds the boxes in `window`'s Frame3 and gives them to its controls of the
// same names.
template <class Window>
void BuildQuestionBoxesOf(Window& window) {
  const QuestionBoxes q = BuildQuestionBoxes(window.Frame3);
  window.Label4 = q.Label4;
  window.Text2 = q.Text2;
  window.Label5 = q.Label5;
  window.Option1 = q.Option1;
  window.Label6 = q.Label6;
  window.Text4 = q.Text4;
  window.Text5 = q.Text5;
}

// The points of a score box: the number read from the start of its text (0 for
// an empty text or one that does not begin with a number), rounded down.
int ScoreFromText(const QString& text);

// Puts "NONO" into ListBusyFlag while it lives and empties it at the end.
class ListBusy {
 public:
  ListBusy();
  ~ListBusy();
  ListBusy(const ListBusy&) = delete;
  ListBusy& operator=(const ListBusy&) = delete;
};

class QuestionList {
 public:
  // The window's list control and the boxes from which Update takes a row's
  // values and into which a row click puts them. `askedMarks`: the rows carry
  // check boxes.
  QuestionList(QListWidget* list, kit::HelpTextBox* question, QLineEdit* scoreYes, QLineEdit* scoreNo,
               QRadioButton* yes, QRadioButton* no, bool askedMarks);

  int Count() const;
  QuestionRow Row(int index) const;
  std::vector<QuestionRow> Rows() const;
  // Replaces every row; afterwards no row is current.
  void SetRows(const std::vector<QuestionRow>& rows);
  // Appends a row and makes it the current one.
  void Append(const QuestionRow& row);
  void Clear();

  // The current row (the highlighted one), -1 when there is none.
  int Current() const;
  // The window's own choice of the current row: it runs no Click, the boxes
  // keep what they hold.
  void SetCurrent(int index);
  void ClearCurrent();

  // ---- The actions both windows share.
  // A row click: the boxes take the current row's values; nothing while
  // ListBusyFlag is not empty or no row is current.
  void Click();
  // The current row takes the boxes' values (the asked mark stays); nothing
  // when the trimmed question box is empty or no row is current.
  void Update();
  // Exchange the current row with its neighbour, which becomes current; a
  // message without a current row, nothing at the first (last) row.
  void MoveUp();
  void MoveDown();
  // Removes the current row after the user's yes; a message without one.
  void Remove();

  // The rows and the current row as they stand, and putting them back (a
  // save that was refused leaves the list as it was).
  struct State {
    std::vector<QuestionRow> rows;
    int current = -1;
  };
  State Snapshot() const;
  void Restore(const State& state);

 private:
  void PutRow(int index, const QuestionRow& row);
  void Move(int step);

  QListWidget* list_;
  kit::HelpTextBox* question_;
  QLineEdit* scoreYes_;
  QLineEdit* scoreNo_;
  QRadioButton* yes_;
  QRadioButton* no_;
  bool askedMarks_;
  // The values held beside each shown row, in row order.
  std::vector<QuestionRow> beside_;
};

// The question rows of `key` on `table` (a prompt's or a group's), in the order
// of the index `index` (key, "Sequence Number"). Every row of the key is read,
// whatever gaps its sequence numbers have. `keyField` names the key's field.
std::vector<QuestionRow> ReadQuestions(dao::Recordset& table, const QString& index, const QString& keyField,
                                       const QString& key, bool askedMarks);

// Replaces the question rows of `key` on `table`: deletes every row of the key
// through the index `keyIndex`, then adds `rows` numbered 1 to n in list order.
// Run it inside a transaction: a failure leaves the rows written so far.
void StoreQuestions(dao::Recordset& table, const QString& keyIndex, const QString& keyField, const QString& key,
                    const std::vector<QuestionRow>& rows, bool askedMarks);

}  // namespace programme
