#pragma once
// The extended selection window "Extended narrow report selection": for ten
// fields (audit date, room number, room name, room type, the four sort fields,
// prompt and auditor) it lists the values of the building with check boxes
// and a per-field choice between showing and hiding the checked values. A
// selection can be saved under a name in the building ("Saved Formulas-
// Describe" and "Saved Formulas") and loaded again.
//
// The window is made once per building and only hidden by "Finished": the
// extended-selection copy reads its lists when a report or graph is
// prepared. It refuses every close except the one made while FormMessage reads
// "UNLOADING" (the switch to another building database).
#include <QComboBox>
#include <QDialog>
#include <QString>

#include <functional>

#include "kit/form_controls.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace reports {

// The ten fields, in the order of the field list.
inline constexpr int FormulateFields = 10;
enum FormulateField {
  FieldDate = 0,
  FieldRoomNumber = 1,
  FieldRoomName = 2,
  FieldRoomType = 3,
  FieldSortField1 = 4,  // to 7: sort fields 1 to 4
  FieldPrompt = 8,
  FieldAuditor = 9
};

// A combo box that tells when its drop-down list is about to open.
class DropDownComboBox : public QComboBox {
 public:
  using QComboBox::QComboBox;
  std::function<void()> onDropDown;
  void showPopup() override {
    if (onDropDown) onDropDown();
    QComboBox::showPopup();
  }
};

class Formulate : public QDialog {
  Q_OBJECT

 public:
  explicit Formulate(QWidget* parent = nullptr);

  // Creation: the field lines, the template list, the colours.
  void Form_Load();
  // Each showing: pointer, "modified" marker, the first activation's fill of
  // "Date of Audit", and "Recalculate Scores" from its flag.
  void Form_Activate();

  // Handlers.
  void List1_Click();                  // a field chosen
  void Option1_Click(int index);       // (0) "Show in Report", (1) "Do Not Show in Report"
  void Check2_Click();                 // "Recalculate Scores"
  void Command2_Click(int index);      // "All", "Down", "Up", "Range"
  void Command1_Click();               // "Save"
  void SkinButton1_Click();            // "Finished"
  void Combo1_Click();                 // a template chosen
  void Combo1_DropDown();
  void ListView1_Click(int index);     // any click in a value list, or a value chosen by key
  void ListView1_DblClick(int index);  // checks the selected value
  void ListView1_ColumnClick(int index, int column);

  // Chooses field k as a click in the field list does; the focus goes to its
  // value list unless `focusValues` is false.
  void ChooseField(int k, bool focusValues = true);
  // The field list's current field (0 when none is chosen).
  int ChosenField() const;
  // The show flag of field k: '0' "Show in Report", '1' "Do Not Show in Report".
  QChar FieldFlag(int k) const;
  // Rebuilds line k with `flag`.
  void SetFieldFlag(int k, QChar flag);
  // The name part of a template entry, and its code.
  static QString EntryName(const QString& entry);
  static int EntryCode(const QString& entry);
  static QString MakeEntry(const QString& name, int code);

  QListWidget* List1 = nullptr;
  QGroupBox* Frame2 = nullptr;  // "Select Field"
  kit::ControlArray<QRadioButton> Option1;
  QCheckBox* Check2 = nullptr;  // "Recalculate Scores"
  QGroupBox* Frame1 = nullptr;  // "Select Field Values"
  QLabel* Label1 = nullptr;     // "Select:"
  kit::ControlArray<QTreeWidget> ListView1;
  kit::ControlArray<QPushButton> Command2;
  QGroupBox* Frame3 = nullptr;  // "Selection Template"
  DropDownComboBox* Combo1 = nullptr;
  QPushButton* Command1 = nullptr;  // "Save"
  QCheckBox* Check1 = nullptr;      // "Use this data selection when running reports"
  QPushButton* SkinButton1 = nullptr;  // "Finished"

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void FillValueList(int k);
  void SortList(QTreeWidget* list, int column, Qt::SortOrder order);
  void AddTemplateEntry(const QString& entry);
  // Writes the template; false after a failure that was rolled back and shown.
  bool SaveTemplate(const QString& name, bool isNew, int& code);
  bool emptyListsOnActivate_ = true;
  bool modifiedMarked_ = false;
  bool nextSortAscending_ = true;
};

// The window, made when first needed (with the open building's templates).
Formulate& FormulateWindow();
// Whether the window exists.
bool FormulateExists();
// Shows the window modally; it returns hidden when "Finished" is pressed.
void ShowFormulate();
// Closes the window for good. It accepts only while FormMessage reads
// "UNLOADING"; otherwise the close is taken as "Finished".
void UnloadFormulate();
// Deletes the window without asking (state reset between runs).
void DestroyFormulate();

}  // namespace reports
