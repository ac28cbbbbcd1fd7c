#pragma once
// EditTables_PromptActions: what belongs to one prompt besides its code, name
// and type: the ordered yes/no questions of a question prompt ("Q"), the
// reading range of a reading prompt ("R"), the header of a paragraph prompt
// ("P"). The prompt editor opens it with the prompt code in FormMessage and the
// type letter in FormMessage2, and empties both once it has closed.
//
// The question list is the window's working copy: nothing of it is stored
// before a save ("Update", or "Add", which saves the whole list at once).
// What the window cannot read as it loads is told, and it then stores
// nothing, so that no save replaces what was never read.
#include <QDialog>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <utility>

#include "common/form_activation.h"
#include "kit/entry_box.h"
#include "platform/dao/dao.h"
#include "program/main_state.h"
#include "programme/question_list.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kit {
class HelpTextBox;
}  // namespace kit

namespace programme {

inline constexpr const char* PromptActionsName = "EditTables_PromptActions";

// Set by "New" and never cleared in a run: while it is set, every save of this
// window that stores its data ends with the action of "New".
extern program::Flag NewQuestionMark;

// Puts the window's state that outlives it back to its start value.
void ResetPromptActionsState();

class EditTables_PromptActions : public QDialog {
  Q_OBJECT

 public:
  // The window's width, and its heights by prompt type, in twips (with the
  // title bar and borders, which take 120 of the width and 495 of the height).
  static constexpr int FormWidthTwips = 7485;
  static constexpr int QuestionHeightTwips = 6705;
  static constexpr int ReadingHeightTwips = 3675;
  static constexpr int ParagraphHeightTwips = 2190;
  static constexpr int ListHeightTwips = 2535;

  explicit EditTables_PromptActions(QWidget* parent = nullptr);
  ~EditTables_PromptActions() override;

  // Reads the prompt of FormMessage and its actions by the type in
  // FormMessage2, and lays the window out for that type. A code that
  // "Prompts" does not hold puts "**UNLOAD**" into FormMessage.
  void Form_Load();
  // Puts the focus into the type's first box; after "**UNLOAD**" empties
  // FormMessage and closes the window.
  void Form_Activate();
  // Whether the window closed itself at an activation.
  bool Closed() const { return closed_; }

  QuestionList& Questions() { return *questions_; }
  // Closing empties ListBusyFlag.
  void done(int result) override;

  // ---- Handlers.
  void List1_Click();
  void Text1_KeyPress(int index, int& key);  // characters above "9" dropped; Enter to the next box
  void Text2_KeyPress(int& key);             // Enter adds the question
  void Text3_KeyPress(int& key);             // Enter saves
  void Command1_Click();                     // "Add"
  void Command2_Click();                     // the hidden "Update" of the current row
  void Command3_Click();                     // "Groups": copies a question group into the list
  void SkinButton1_Click();                  // "Cancel"
  void SkinButton2_Click();                  // "New"
  // "Update": the save by type; true when it stored the window's data.
  bool SkinButton3_Click();
  void SkinButton4_Click();                  // "Move up"
  void SkinButton5_Click();                  // "Move down"
  void SkinButton6_Click();                  // "Remove"

  // ---- Controls.
  QLabel* Label1 = nullptr;  // "Prompt:"
  QLabel* Label2 = nullptr;  // the prompt's name
  QGroupBox* Frame1 = nullptr;  // "Record a Reading"
  std::array<QLabel*, 3> Label3{};  // the reading boxes' labels
  std::array<kit::EntryBox*, 3> Text1{};  // lowest, target, highest reading
  QGroupBox* Frame5 = nullptr;  // "Enter a Paragraph Header"
  kit::EntryBox* Text3 = nullptr;
  QGroupBox* Frame2 = nullptr;  // "Select Questions to Ask"
  QListWidget* List1 = nullptr;
  QGroupBox* Frame3 = nullptr;  // "Add a new question to this prompt"
  QLabel* Label4 = nullptr;     // "Question to ask"
  kit::HelpTextBox* Text2 = nullptr;
  QLabel* Label5 = nullptr;     // "Preferred Answer"
  std::array<QRadioButton*, 2> Option1{};  // "Yes", "No"
  std::array<QLabel*, 2> Label6{};         // "Score (optional)" under "Yes" and under "No"
  kit::EntryBox* Text4 = nullptr;       // yes score
  kit::EntryBox* Text5 = nullptr;       // no score
  QPushButton* Command1 = nullptr;  // "Add"
  QPushButton* Command2 = nullptr;  // "Update", never shown
  QPushButton* Command3 = nullptr;  // "Groups"
  QPushButton* SkinButton1 = nullptr;  // "Cancel"
  QPushButton* SkinButton3 = nullptr;  // "Update"
  QPushButton* SkinButton2 = nullptr;  // "New"
  QPushButton* SkinButton6 = nullptr;  // "Remove"
  QPushButton* SkinButton4 = nullptr;  // "Move up"
  QPushButton* SkinButton5 = nullptr;  // "Move down"
  QWidget* Picture1 = nullptr;  // blank panel over the list buttons for readings and headers

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Stored { Yes, Refused, Failed };
  void LayOut();
  Stored SaveReadings();
  Stored SaveHeader();
  Stored SaveQuestions();
  Stored Save();
  // A refusal of the save: the message with its title, the focus to `box`.
  static void Refuse(const QString& text, QWidget* box = nullptr);
  // Says that the prompt's actions could not be read, so nothing is stored.
  void ReportUnread();

  std::unique_ptr<QuestionList> questions_;
  QString code_;
  QString type_;
  bool closed_ = false;
  // Tells activations from the return of a message box.
  common::FormActivation activation_;
  // The text and value of each reading box as loaded.
  std::array<std::optional<std::pair<QString, double>>, 3> loadedReadings_{};
  // The first read of the load that failed: while set, nothing is stored.
  std::optional<dao::Error> unread_;
};

// Shows the window modally for FormMessage and FormMessage2; returns when it
// has been closed. ListBusyFlag is empty afterwards.
void ShowPromptActions();

}  // namespace programme
