#pragma once
// The report setup window: the user narrows the report by a range of one of
// its fields (typed or picked from the values in the database), gives it a
// title, chooses the report window or the printer, switches "Ignore rooms
// with no score", and runs or cancels the report.
#include <QDialog>
#include <QPointer>
#include <QString>

#include "kit/form_controls.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace reports {

class ReportSetup : public QDialog {
  Q_OBJECT

 public:
  explicit ReportSetup(QWidget* parent = nullptr);

  // The opening steps (run by the window's first show).
  void Form_Load();

  // Handlers.
  void Combo1_Click();
  void CSCmd1_Click();       // start lookup
  void CSCmd2_Click();       // end lookup
  void Command5_Click();     // "Same as Start"
  void Command1_Click();     // "Run Report"
  void SkinButton2_Click();  // "Cancel"
  void SkinButton3_Click();  // "Formulate"
  void SkinButton1_Click();  // "Reset"
  void OPTRESETFORMULA_Click();
  void PrinterSetup_Click();
  void IGNORE_ROOMS_NOSCORE_Click();
  void Exit_Click();         // "&Cancel"
  void MainText1_LostFocus();
  void MainText2_LostFocus();

  // The lookup request for field row `row`.
  void ViewFieldSetup(int row);
  // Range entry on or off as the extended selection asks.
  void CheckExtendedRangeSetup();

  // The field row of the list's current entry (0 when the list is empty).
  int CurrentRow() const;

  QLabel* Labelrt = nullptr;
  QGroupBox* Frame3 = nullptr;
  QComboBox* Combo1 = nullptr;
  QGroupBox* Panel3D2 = nullptr;
  QLineEdit* MainText1 = nullptr;
  QLineEdit* MainText2 = nullptr;
  QPushButton* CSCmd1 = nullptr;
  QPushButton* CSCmd2 = nullptr;
  QPushButton* Command5 = nullptr;
  QLineEdit* Text1 = nullptr;
  QGroupBox* Panel3D1 = nullptr;
  kit::ControlArray<QRadioButton> Option1;  // (0) "Browse Window", (1) the printer
  QPushButton* Command1 = nullptr;
  QPushButton* SkinButton2 = nullptr;
  QPushButton* SkinButton3 = nullptr;
  QPushButton* SkinButton1 = nullptr;
  QWidget* Frame2 = nullptr;
  QLabel* Label6 = nullptr;
  QWidget* TempTableFrame = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label5 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  // While set, the extended selection's copy leaves the progress frame up
  // when it ends, since the temporary report database's fill follows it.
  bool KeepProgressFrame = false;
  QMenuBar* MenuBar = nullptr;
  QAction* OPT = nullptr;
  QAction* OPTRESETFORMULA = nullptr;
  QAction* PrinterSetup = nullptr;
  QAction* IGNORE_ROOMS_NOSCORE = nullptr;
  QAction* Exit = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void LoadRangeBoxes();
  void Lookup(bool start);
  bool loaded_ = false;
  bool closing_ = false;
  // The control that had the focus when the progress frame covered the
  // window; it has it back when the frame goes.
  QPointer<QWidget> coveredFocus_;
};

// Shows the report setup window modally.
void ShowReportSetup();
// The report setup window while it is shown, else null.
ReportSetup* ReportSetupWindow();

}  // namespace reports
