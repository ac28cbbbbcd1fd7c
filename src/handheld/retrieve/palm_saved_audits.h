#pragma once
// The window "Palm data activity": what a retrieve did, one row per building
// database with the audits saved into it and skipped, and behind each row the
// log of those audits. The retrieve loads it hidden and fills it while it
// merges; the Palm page shows it afterwards when it holds a row.
#include <QDialog>
#include <QString>

#include <vector>

class QFrame;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace controls {
class XPButton;
}

namespace handheld {

class PalmSavedAudits : public QDialog {
  Q_OBJECT

 public:
  // The window's size inside its frame, in twips: down to the button and a
  // margin below it as wide as the one above the list (the title bar, which
  // the window system adds, is not part of it).
  static constexpr int WidthTwips = 6360;
  static constexpr int HeightTwips = 3990;

  explicit PalmSavedAudits(QWidget* parent = nullptr);

  // The columns of ListView1.
  enum Column { ColDatabase = 0, ColSaved = 1, ColSkipped = 2, ColTextBox = 3 };

  // Sizes the window, gives its controls the common back colour. Runs when
  // the window is made.
  void Form_Load();
  // Brings the list to the front and gives it the focus.
  void Form_Activate();
  // Sorts by the clicked column (0 to 3), as text, the direction alternating
  // with every click whichever column is clicked (ascending first); then
  // reselects the first row whose name begins with the name of the row
  // selected before and scrolls it into view.
  void ListView1_ColumnClick(int column);
  // Shows the log box of the selected row in front of the list, named after
  // the row's database; the button reads "Back". Enter on the list's current
  // row does the same.
  void ListView1_DblClick();
  // "Back" returns to the list (the button then reads "Finished"); "Finished"
  // closes the window.
  void SkinButton1_Click();
  // A key typed into a log box is discarded (set to 0). Tab and Shift+Tab
  // still move the focus on, and Esc goes back to the list.
  void Text1_KeyPress(int index, int& key);

  // The rows the retrieve adds. The row of a database name: the first of the
  // rows 1, 2, ... whose name equals it, or a new row at the end ("0" saved,
  // "0" skipped, its own log box). Returns the row's log box number.
  int ResultsRow(const QString& name);
  // The row whose "TextBox" cell holds `box`; null when there is none.
  QTreeWidgetItem* RowOfBox(int box) const;
  // Adds `by` to the "Saved" or "Skipped" cell of the row of `box`.
  void AddToCount(int box, Column column, int by);
  // Appends a line, ended by CR LF, to the log box `box`.
  void AppendLog(int box, const QString& line);
  // The text of the log box `box` as appended (lines ended by CR LF), and
  // its replacement.
  QString LogText(int box) const;
  void SetLogText(int box, const QString& text);
  // The log box `box` (1, 2, ...), made when the window has none of that
  // number yet, so that every row has one.
  QPlainTextEdit* LogBox(int box);
  // Removes every row and empties every log box.
  void ClearResults();

  QFrame* Frame1 = nullptr;
  QTreeWidget* ListView1 = nullptr;
  // Text1[1] .. Text1[20] and any further box a row needed; Text1[0] is unused.
  std::vector<QPlainTextEdit*> Text1;
  controls::XPButton* SkinButton1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  // Enter presses "Finished", the window's default button, while the list is
  // in front and has no current row (Enter on a row shows its log; a log box
  // discards every typed key, Enter among them).
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowInFront(QWidget* control);
  int sortFlag_ = 0;
  std::vector<QString> logs_;  // the text of each log box, by its number
};

// The results window of the retrieve, loaded (without being shown) when first
// asked for.
PalmSavedAudits& SavedAuditsWindow();
// Whether the results window is loaded.
bool SavedAuditsWindowLoaded();
// Unloads the results window.
void DiscardSavedAuditsWindow();

}  // namespace handheld
