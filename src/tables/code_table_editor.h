#pragma once
// CodeTableEditor: the design that the editors of the building's code tables
// share (sort fields, room types, auditors, comment categories). Each edits
// one table of rows made of a short code and a description, one row at a time,
// on the shared cursor of that table through its index "PrimaryKey":
// stepping with wrap-around, the lookup box, New, Save (add or change) and a
// Delete that also clears or removes the rows of other tables that use the
// code. A window class of each table gives its names, texts and the parts
// that differ.
//
// What the boxes show is not bound to a cursor position: every action starts
// from the code in the code box and seeks it afresh.
#include <QDialog>
#include <QString>

#include <array>

#include "kit/entry_box.h"
#include "platform/dao/dao.h"
#include "program/main_state.h"

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QToolButton;

namespace tables {

// The names and texts by which one editor differs from the others.
struct CodeTableTexts {
  const char* windowName;        // the window's class name
  const char* caption;           // the window caption
  const char* codeFrameName;     // "Frame4" or "Frame2"
  const char* codeFrameCaption;  // "" when the window sets it itself
  int codeLength;                // typing limit of the code box
  int descriptionLength;         // typing limit of the description box
  const char* descriptionLabel;  // caption of Label3
  const char* addNewCaption;     // OPT_ADDNEW
  const char* deleteCaption;     // OPT_DELETE
  const char* noCodeText;        // save refused: no code
  const char* noDescriptionText; // save refused: no description
  const char* deleteQuestion;    // followed by the code and "?"
  const char* deleteTitle;
};

class CodeTableEditor : public QDialog {
  Q_OBJECT

 public:
  // The window's height when it loads and its width, in twips.
  static constexpr int FormHeightTwips = 2595;
  static constexpr int FormWidthTwips = 4815;

  // ---- Events (the same in every editor).
  // Load: the common back colour, the window's height, the member's own step.
  void Form_Load();
  // Activation: the member's step, then the focus to the code box.
  void Form_Activate();
  // A key typed into box `index` (0 code, 1 description); 0 drops it.
  void Text1_KeyPress(int index, int& key);
  // ">" (index 0) and "<" (index 1).
  void Command13_Click(int index);
  // The lookup button.
  void Command4_Click();
  // "New" and the menu's add item.
  void SkinButton2_Click();
  // "Update" and Enter in the description box: true when the row was stored.
  bool SkinButton3_Click();
  // The menu's delete item.
  void OPT_DELETE_Click();
  // "Cancel" and the menu's exit item.
  void SkinButton1_Click();

  // ---- Controls.
  QFrame* Frame1 = nullptr;         // the left part of the window
  QGroupBox* CodeFrame = nullptr;   // the captioned frame of the code box
  std::array<kit::EntryBox*, 2> Text1{};  // 0 code, 1 description
  std::array<QPushButton*, 2> Command13{};       // 0 ">", 1 "<"
  QToolButton* Command4 = nullptr;  // the lookup button
  QLabel* Label3 = nullptr;
  QPushButton* SkinButton1 = nullptr;  // "Cancel"
  QPushButton* SkinButton3 = nullptr;  // "Update"
  QPushButton* SkinButton2 = nullptr;  // "New"

  // ---- Menu.
  QMenuBar* MenuBar = nullptr;
  QMenu* OPT = nullptr;  // "&Options"
  QAction* OPT_ADDNEW = nullptr;
  QAction* OPT_DELETE = nullptr;
  QAction* OPT_DUM1 = nullptr;  // the separator
  QAction* OPT_EXIT = nullptr;

 protected:
  CodeTableEditor(const CodeTableTexts& texts, QWidget* parent);

  // ---- What each member gives.
  // The shared cursor of the table; fails when there is none to work on.
  virtual dao::Recordset& Table() = 0;
  virtual QString CodeField() const = 0;
  virtual QString DescriptionField() const = 0;
  // The module flag NewEntryMode of this window.
  virtual program::Flag& NewEntryMode() = 0;
  // Load's own step (after the common ones).
  virtual void LoadStep() {}
  // Activation's own step, before the focus moves to the code box.
  virtual void ActivationStep() {}
  // Fills LookupRequest (and FormMessage) for the lookup box; `code` is the
  // trimmed code box.
  virtual void FillLookupRequest(const QString& code) = 0;
  // After the lookup box closed: puts FormMessage as the member leaves it and
  // empties or keeps the description box.
  virtual void AfterLookup() = 0;
  // Before anything is sought: false refuses the delete (with its message).
  virtual bool MayDelete(const QString& /*code*/) { return true; }
  // After the first question: false stops the delete (a further question).
  virtual bool ConfirmDelete(const QString& /*code*/) { return true; }
  // Deletes the row of `code`, on which Table() stands, and what hangs on it;
  // runs inside one transaction.
  virtual void DeleteRow(const QString& code) = 0;

  // The code box and the description box, trimmed.
  QString Code() const;
  QString Description() const;

  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Shows the row on which `table` stands.
  void ShowRow(dao::Recordset& table);

  CodeTableTexts texts_;
  bool activated_ = false;
};

}  // namespace tables
