/*
 * Builds one results list and a stack of log boxes in the same rectangle, of which one widget at a
 * time is brought to the front. A row is tied to its log by the box number in its last, zero-width
 * column, never by its position, so sorting cannot separate them. Text1 and logs_ share that
 * number as their index and grow together: the boxes show the lines, logs_ keeps the exact text.
 * The caption of SkinButton1 doubles as the state the key and click handlers test: "Finished" for
 * the list, "Back" for a log.
 */
#include "handheld/retrieve/palm_saved_audits.h"

#include <QFont>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>

#include <memory>

#include "kit/back_colour.h"
#include "kit/editor_parts.h"
#include "kit/list_keys.h"
#include "kit/page_layout.h"
#include "kit/text_sort_item.h"

namespace handheld {

namespace {

// Null until SavedAuditsWindow first makes the window, and again after DiscardSavedAuditsWindow.
std::unique_ptr<PalmSavedAudits> g_window;

// The rectangle the list and every log box share, in twips.
constexpr int kAreaLeft = 120;
constexpr int kAreaTop = 120;
constexpr int kAreaWidth = 6015;
constexpr int kAreaHeight = 3135;
// Boxes made with the window; a 21st row gets its box from LogBox when ResultsRow adds it.
constexpr int kFixedBoxes = 20;

}  // namespace

PalmSavedAudits::PalmSavedAudits(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PalmSavedAudits"));
  setWindowTitle(QStringLiteral("Palm data activity"));
  kit::SetFixedDialogFlags(this);

  Frame1 = kit::Named(new QFrame(this), QStringLiteral("Frame1"));
  Frame1->setFrameShape(QFrame::NoFrame);
  kit::Place(Frame1, kAreaLeft, kAreaTop, kAreaWidth, kAreaHeight);

  ListView1 = kit::NewListView(Frame1, QStringLiteral("ListView1"),
                                      {QStringLiteral("Database"), QStringLiteral("Saved"), QStringLiteral("Skipped"),
                                       QStringLiteral("TextBox")});
  ListView1->setAccessibleName(QStringLiteral("Results"));
  kit::Place(ListView1, 0, 0, kAreaWidth, kAreaHeight);
  ListView1->setColumnWidth(ColDatabase, kit::Px(3135));
  ListView1->setColumnWidth(ColSaved, kit::Px(1320));
  ListView1->setColumnWidth(ColSkipped, kit::Px(1320));
  // Zero width hides the box number from the user while its cell text stays readable for RowOfBox
  // and ListView1_DblClick.
  ListView1->setColumnWidth(ColTextBox, 0);
  ListView1->header()->setSectionsClickable(true);
  ListView1->header()->setSortIndicatorShown(false);
  // A stretched last section would fill the spare width and so bring the box number column into
  // view.
  ListView1->header()->setStretchLastSection(false);
  connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int column) { ListView1_ColumnClick(column); });
  // A double click or Enter on a row shows its log.
  kit::WireListClicks(ListView1, {}, [this] { ListView1_DblClick(); });

  // Index 0 is filled with null so that box numbers, which start at 1, index the vector directly.
  // Frame1 must exist by now, because LogBox makes the boxes as its children.
  Text1.assign(1, nullptr);
  for (int box = 1; box <= kFixedBoxes; ++box) LogBox(box);

  SkinButton1 = kit::NewButton(this, QStringLiteral("SkinButton1"), QStringLiteral("Finished"), true, 4695,
                                      3375, 1440, 495);
  SkinButton1->SetDisplayAsDefault(true);
  connect(SkinButton1, &controls::XPButton::Click, this, [this] { SkinButton1_Click(); });

  Form_Load();
}

void PalmSavedAudits::Form_Load() {
  // ListView1_ColumnClick flips the flag before it sorts, so starting at 0 makes the first click
  // ascending.
  sortFlag_ = 0;
  setFixedSize(kit::Px(WidthTwips), kit::Px(HeightTwips));
  kit::ApplyFormBackColor(this);
}

QPlainTextEdit* PalmSavedAudits::LogBox(int box) {
  if (box < 1) return nullptr;
  // Makes every box up to the one asked for, leaving no gaps: with boxes 1 to 20 present the size
  // is 21, and a call for 23 adds 21, 22 and 23.
  while (static_cast<int>(Text1.size()) <= box) {
    const int index = static_cast<int>(Text1.size());
    auto* text = kit::Named(new QPlainTextEdit(Frame1), QStringLiteral("Text1_%1").arg(index));
    text->setFont(QFont(QStringLiteral("Arial"), 9));
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setUndoRedoEnabled(false);
    // Tab moves on to the button; the box takes no typing anyway.
    text->setTabChangesFocus(true);
    text->setAccessibleName(QStringLiteral("Log"));
    kit::Place(text, 0, 0, kAreaWidth, kAreaHeight);
    text->installEventFilter(this);
    text->hide();
    Text1.push_back(text);
    // Kept the same length as Text1, so that an index checked against one is valid in the other.
    logs_.resize(Text1.size());
  }
  return Text1[static_cast<size_t>(box)];
}

// Expects ListView1 or one of the log boxes. The loop starts at 1 because Text1[0] is null.
void PalmSavedAudits::ShowInFront(QWidget* control) {
  for (size_t i = 1; i < Text1.size(); ++i) {
    if (Text1[i] != control) Text1[i]->hide();
  }
  if (control != ListView1) ListView1->hide();
  control->show();
  control->raise();
  control->setFocus();
}

void PalmSavedAudits::Form_Activate() { ShowInFront(ListView1); }

void PalmSavedAudits::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Form_Activate();
}

void PalmSavedAudits::keyPressEvent(QKeyEvent* event) {
  // The keypad's Enter carries KeypadModifier, which is masked out; with Shift, Ctrl or Alt held,
  // either key goes on to QDialog.
  const bool enter = (event->key() == Qt::Key_Return && event->modifiers() == Qt::NoModifier) ||
                     (event->key() == Qt::Key_Enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier);
  if (enter && SkinButton1->Caption() == QLatin1String("Finished")) {
    SkinButton1_Click();
    return;
  }
  QDialog::keyPressEvent(event);
}

void PalmSavedAudits::ListView1_ColumnClick(int column) {
  if (column < 0 || column >= ListView1->columnCount()) return;
  QTreeWidgetItem* before = ListView1->currentItem();
  // Copied before the sort, since the search below goes by name through the new order.
  const QString selected = before != nullptr ? before->text(ColDatabase) : QString();
  const bool hadSelection = before != nullptr && before->isSelected();
  sortFlag_ = sortFlag_ == 0 ? 1 : 0;
  ListView1->sortItems(column, sortFlag_ == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
  if (!hadSelection) return;
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = ListView1->topLevelItem(i);
    if (item->text(ColDatabase).startsWith(selected, Qt::CaseInsensitive)) {
      ListView1->setCurrentItem(item);
      item->setSelected(true);
      ListView1->scrollToItem(item);
      ListView1->viewport()->update();
      return;
    }
  }
}

void PalmSavedAudits::ListView1_DblClick() {
  SkinButton1->SetCaption(QStringLiteral("Back"));
  QTreeWidgetItem* item = ListView1->currentItem();
  if (item == nullptr || !item->isSelected()) return;
  bool ok = false;
  // After a descending sort the row of box 2 may stand at position 0; reading the cell still opens
  // box 2.
  const int box = item->text(ColTextBox).toInt(&ok);
  if (!ok || box < 1 || box >= static_cast<int>(Text1.size())) return;
  Text1[static_cast<size_t>(box)]->setAccessibleName(QStringLiteral("Log of ") + item->text(ColDatabase));
  ShowInFront(Text1[static_cast<size_t>(box)]);
}

void PalmSavedAudits::SkinButton1_Click() {
  if (SkinButton1->Caption() == QLatin1String("Back")) {
    SkinButton1->SetCaption(QStringLiteral("Finished"));
    ShowInFront(ListView1);
    return;
  }
  done(QDialog::Accepted);
}

// Zero is the signal on which eventFilter swallows the key press before the box sees it.
void PalmSavedAudits::Text1_KeyPress(int /*index*/, int& key) { key = 0; }

bool PalmSavedAudits::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    for (size_t i = 1; i < Text1.size(); ++i) {
      if (Text1[i] != watched) continue;
      auto* keyEvent = static_cast<QKeyEvent*>(event);
      // Tab and Shift+Tab move on; Esc goes back to the list, as "Back" does.
      if (keyEvent->key() == Qt::Key_Tab || keyEvent->key() == Qt::Key_Backtab) return false;
      if (keyEvent->key() == Qt::Key_Escape && keyEvent->modifiers() == Qt::NoModifier) {
        if (SkinButton1->Caption() == QLatin1String("Back")) SkinButton1_Click();
        // Consumed here, because an Esc passed on would reach QDialog and close the whole window.
        return true;
      }
      // A key that types a character (control characters included) reaches
      // the handler, which discards it; moving and selecting keys stay.
      if (keyEvent->text().isEmpty() && keyEvent->key() != Qt::Key_Delete) return false;
      // Delete can arrive without text, so it is given 127, the DEL character, and is discarded
      // like a typed key; "a" gives 97.
      int key = keyEvent->text().isEmpty() ? 127 : keyEvent->text().at(0).unicode();
      Text1_KeyPress(static_cast<int>(i), key);
      if (key == 0) return true;
      return false;
    }
  }
  return QDialog::eventFilter(watched, event);
}

int PalmSavedAudits::ResultsRow(const QString& name) {
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = ListView1->topLevelItem(i);
    if (item->text(ColDatabase) == name) return item->text(ColTextBox).toInt();
  }
  // Rows leave only all together, in ClearResults, so the row count plus one is a number no other
  // row holds: with two rows present the new one gets box 3.
  const int box = ListView1->topLevelItemCount() + 1;
  auto* item = new kit::TextSortItem(
      QStringList{name, QStringLiteral("0"), QStringLiteral("0"), QString::number(box)});
  ListView1->addTopLevelItem(item);
  LogBox(box);
  return box;
}

QTreeWidgetItem* PalmSavedAudits::RowOfBox(int box) const {
  const QString text = QString::number(box);
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = ListView1->topLevelItem(i);
    if (item->text(ColTextBox) == text) return item;
  }
  return nullptr;
}

// The cell itself is the only store of the count: "3" with `by` 2 becomes "5", and a text that is
// no number counts as 0. A box without a row is passed over.
void PalmSavedAudits::AddToCount(int box, Column column, int by) {
  QTreeWidgetItem* item = RowOfBox(box);
  if (item == nullptr) return;
  item->setText(column, QString::number(item->text(column).toLongLong() + by));
}

void PalmSavedAudits::AppendLog(int box, const QString& line) {
  QPlainTextEdit* edit = LogBox(box);
  if (edit == nullptr) return;
  // Only the new line goes into the box: a retrieve of many audits appends
  // hundreds of lines, and setting the whole text each time grows with the
  // square of their number.
  const QString added = line + QStringLiteral("\r\n");
  // The document breaks lines into blocks and does not keep CR LF, so LogText answers from this
  // copy instead of the box.
  logs_[static_cast<size_t>(box)] += added;
  // A separate cursor appends at the end wherever the user's own cursor or selection in the box
  // stands.
  QTextCursor end(edit->document());
  end.movePosition(QTextCursor::End);
  end.insertText(added);
}

// Unlike AppendLog and SetLogText it makes no box; an unknown number gives an empty text.
QString PalmSavedAudits::LogText(int box) const {
  return box >= 1 && box < static_cast<int>(logs_.size()) ? logs_[static_cast<size_t>(box)] : QString();
}

// Replaces both copies together. The merge uses this with LogText to put a log back when a
// building is rolled back.
void PalmSavedAudits::SetLogText(int box, const QString& text) {
  QPlainTextEdit* edit = LogBox(box);
  if (edit == nullptr) return;
  logs_[static_cast<size_t>(box)] = text;
  edit->setPlainText(text);
}

// The boxes stay for reuse: numbering starts again at 1, so both copies must be emptied or a new
// row would show an earlier log. Row pointers obtained before are invalid afterwards.
void PalmSavedAudits::ClearResults() {
  ListView1->clear();
  for (size_t i = 1; i < Text1.size(); ++i) {
    Text1[i]->clear();
    logs_[i].clear();
  }
}

// The reference holds until DiscardSavedAuditsWindow; a later call makes a new, empty window.
PalmSavedAudits& SavedAuditsWindow() {
  if (!g_window) g_window = std::make_unique<PalmSavedAudits>();
  return *g_window;
}

// Asks without making the window, which SavedAuditsWindow would do.
bool SavedAuditsWindowLoaded() { return g_window != nullptr; }

// Destroys the window with its rows and logs; does nothing when none is loaded.
void DiscardSavedAuditsWindow() { g_window.reset(); }

}  // namespace handheld
