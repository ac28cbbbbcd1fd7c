#pragma once
// EditTables_PromptGroups: the question groups, reusable lists of yes/no
// questions that the prompt-actions window copies into a question prompt. A
// group has a code, a description and its ordered questions, each with a
// preferred answer and the points of a yes and of a no answer.
//
// The code box decides which group a save writes and a delete removes; the
// window does not remember which group it loaded. Nothing of the question list
// is stored before "Update". A group that could not be read is told, and is
// not saved until it has been read.
#include <QDialog>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <utility>

#include "kit/entry_box.h"
#include "platform/dao/dao.h"
#include "program/main_state.h"
#include "programme/question_list.h"

class QAction;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace kit {
class HelpTextBox;
}  // namespace kit

namespace programme {

inline constexpr const char* PromptGroupsName = "EditTables_PromptGroups";

// Set by "New" and never cleared in a run: while it is set, every save ends
// with the action of "New".
extern program::Flag NewGroupQuestionMark;

// Puts the window's state that outlives it back to its start value.
void ResetPromptGroupsState();

class EditTables_PromptGroups : public QDialog {
  Q_OBJECT

 public:
  // The window's size in twips (with the title bar and borders, which take
  // 120 of the width and 495 of the height) and the list's height.
  static constexpr int FormWidthTwips = 7485;
  static constexpr int FormHeightTwips = 6705;
  static constexpr int ListHeightTwips = 1620;

  explicit EditTables_PromptGroups(QWidget* parent = nullptr);
  ~EditTables_PromptGroups() override;

  // No group is loaded: every box and the list start empty.
  void Form_Load();
  // Reads the group that the code box names into the boxes and the list; a
  // code without a group leaves an empty group under that code.
  void LoadGroup();

  QuestionList& Questions() { return *questions_; }

  // ---- Handlers.
  void List1_Click();
  void Text1_KeyPress(int index, int& key);  // code: FilterCodeKey; description: upper case; Enter moves on
  void Text2_KeyPress(int& key);             // Enter adds the question
  void Command1_Click();                     // "Add"
  void Command2_Click();                     // the hidden "Update" of the current row
  void Command4_Click();                     // the group lookup
  void SkinButton1_Click();                  // "Cancel"
  void SkinButton2_Click();                  // "New"
  // "Update": stores the group; true when it was stored.
  bool SkinButton3_Click();
  void SkinButton4_Click();  // "Move up"
  void SkinButton5_Click();  // "Move down"
  void SkinButton6_Click();  // "Remove"
  void OPT_ADDNEWGROUP_Click();
  void OPT_DELETEGROUP_Click();
  void EXT_Click();

  // ---- Controls.
  QGroupBox* Frame4 = nullptr;  // "Group code"
  QGroupBox* Frame1 = nullptr;  // "Description"
  std::array<kit::EntryBox*, 2> Text1{};  // group code, description
  QToolButton* Command4 = nullptr;
  QGroupBox* Frame2 = nullptr;  // "Questions in group"
  QListWidget* List1 = nullptr;
  QGroupBox* Frame3 = nullptr;  // "Add a new question to this group"
  QLabel* Label4 = nullptr;     // "Question to ask"
  kit::HelpTextBox* Text2 = nullptr;
  QLabel* Label5 = nullptr;     // "Preferred Answer"
  std::array<QRadioButton*, 2> Option1{};  // "Yes", "No"
  std::array<QLabel*, 2> Label6{};         // "Score (optional)"
  kit::EntryBox* Text4 = nullptr;       // yes score
  kit::EntryBox* Text5 = nullptr;       // no score
  QPushButton* Command1 = nullptr;  // "Add"
  QPushButton* Command2 = nullptr;  // "Update", never shown
  QPushButton* SkinButton1 = nullptr;  // "Cancel"
  QPushButton* SkinButton3 = nullptr;  // "Update"
  QPushButton* SkinButton2 = nullptr;  // "New"
  QPushButton* SkinButton6 = nullptr;  // "Remove"
  QPushButton* SkinButton4 = nullptr;  // "Move up"
  QPushButton* SkinButton5 = nullptr;  // "Move down"

  // ---- Menus.
  QMenuBar* MenuBar = nullptr;
  QMenu* OPT = nullptr;  // "&Options"
  QAction* OPT_ADDNEWGROUP = nullptr;
  QAction* OPT_DELETEGROUP = nullptr;
  QAction* EXT = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString Code() const;
  // Says that the group shown could not be read, so it takes no save.
  void ReportUnread();
  std::unique_ptr<QuestionList> questions_;
  // The group whose row or questions could not be read, with the failure;
  // until it is read, or a new group is begun, nothing is saved.
  std::optional<std::pair<QString, dao::Error>> unread_;
};

// Shows the editor modally; returns when it has been closed.
void ShowEditTablesPromptGroups();

}  // namespace programme
