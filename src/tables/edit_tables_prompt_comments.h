#pragma once
// EditTables_PromptComments: the comment editor. It maintains the comment
// catalogue ("Comments": a code, a short text for the handheld and a longer
// one for the PC) with each comment's links to the score prompts it is offered
// for ("Comments- Prompts") and to the categories it belongs to ("Comments-
// Category"), both edited as lists with a tick per row.
//
// A save replaces every link of the code by the ticks of the two lists, in one
// transaction with the comment's row; a delete removes the comment's row only,
// so its links come back when the code is saved again. Lists or a comment
// that could not be read are told, and take no save until they are read.
#include <QDialog>
#include <QString>

#include <array>
#include <optional>
#include <utility>

#include "kit/entry_box.h"
#include "platform/dao/dao.h"

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace kit {
class UpperCaseTextBox;
}  // namespace kit

namespace tables {

class EditTables_PromptComments : public QDialog {
  Q_OBJECT

 public:
  // The window's width and its height when it loads, in twips.
  static constexpr int FormWidthTwips = 5520;
  static constexpr int FormHeightTwips = 8100;
  static constexpr int ComputerDescriptionLimit = 100;

  explicit EditTables_PromptComments(QWidget* parent = nullptr);

  // ---- Procedures.
  // Loads the comment whose code stands in the code box: its descriptions
  // when it is stored, and the ticks of its links.
  void GetPRomptC();

  // ---- Events.
  // Load: the common back colour, the score prompts and the categories.
  void Form_Load();
  // Activation: repaints, focus to the code box.
  void Form_Activate();
  // A key typed into box `index` (0 code, 1 data collector description,
  // 2 computer description); 0 drops it.
  void Text1_KeyPress(int index, int& key);
  // ">" (index 0) and "<" (index 1).
  void Command13_Click(int index);
  void Command4_Click();  // the lookup
  void Command1_Click();  // "All" of the prompts
  void Command2_Click();  // "All" of the categories
  void ListView1_ColumnClick(int column);
  void SkinButton1_Click();  // "Cancel", "E&xit"
  void SkinButton2_Click();  // "New", the menu's add item
  // "Update": true when the comment and its links were stored.
  bool SkinButton3_Click();
  void OPT_DELETE_Click();

  // ---- Controls.
  QGroupBox* Frame1 = nullptr;  // "Comment Code"
  kit::EntryBox* Text1_0 = nullptr;  // the comment code
  kit::EntryBox* Text1_1 = nullptr;  // "Data Collector Description"
  kit::UpperCaseTextBox* Text1_2 = nullptr;     // "Computer Description"
  std::array<QPushButton*, 2> Command13{};  // 0 ">", 1 "<"
  QToolButton* Command4 = nullptr;
  QLabel* Label1 = nullptr;  // "Data Collector Description"
  QLabel* Label2 = nullptr;  // "Computer Description"
  QLabel* Label3 = nullptr;  // "Available while auditing:"
  QLabel* Label4 = nullptr;  // "Assigned to Categories:"
  QTreeWidget* ListView1 = nullptr;  // the score prompts: "Number", "Name", "Type"
  QTreeWidget* ListView2 = nullptr;  // the categories: "Number", "Name"
  QPushButton* Command1 = nullptr;  // "All"
  QPushButton* Command2 = nullptr;  // "All"
  QPushButton* SkinButton1 = nullptr;  // "Cancel"
  QPushButton* SkinButton3 = nullptr;  // "Update"
  QPushButton* SkinButton2 = nullptr;  // "New"

  // ---- Menu.
  QMenuBar* MenuBar = nullptr;
  QMenu* OPT = nullptr;  // "&Options"
  QAction* OPT_ADDNEW = nullptr;
  QAction* OPT_DELETE = nullptr;
  QAction* OPT_DUM1 = nullptr;
  QAction* OPT_EXIT = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Ticks or unticks every row of `list` by the rule of "All".
  void AllRows(QTreeWidget* list);
  QString Code() const;
  // "Update" is offered only while what the window shows was read in full.
  void FollowUnread();
  // Says what could not be read and that it takes no Update.
  void ReportUnread();

  bool activated_ = false;
  // The first read of the prompt and category lists that failed.
  std::optional<dao::Error> unreadLists_;
  // The comment shown whose row or links could not be read, with the failure.
  std::optional<std::pair<QString, dao::Error>> unreadComment_;
};

// Shows the comment editor modally; returns when it has been closed.
void ShowEditPromptComments();

}  // namespace tables
