#pragma once
// ReportDataSetup, "Optional setup information": asks for the optional values
// a report needs besides its ranges (dates, score limits), one framed box per
// parameter of ReportParameterGrid, each with a lookup of the values in the
// database. The corrective-action export opens it in spreadsheet mode
// (ExcelExportMode), where it also shows the "Excel Options" frame, loaded
// from excelexport.ini in the program folder and saved there whenever the
// window closes.
#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

#include "kit/form_controls.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace reports {

// The options of excelexport.ini: three headings of user-defined columns,
// then five switches (non-zero is on).
struct ExcelExportOptions {
  std::array<QString, 3> ColumnHeading;
  std::array<std::int16_t, 3> ColumnEnabled{0, 0, 0};
  std::int16_t ShowPassingPrompts = 0;
  std::int16_t ShowRoomScore = 1;
};

// ProgramFolder & "excelexport.ini", resolved without regard to case.
QString ExcelExportIniPath();

// Reads excelexport.ini, one whole line per value: a heading comes back with
// its commas, quotes and blanks. A switch line reads as the whole number at
// its start (blanks ignored; outside the 16-bit range the nearest limit). A
// missing file, or lines missing at its end, give the defaults: headings
// empty, no column, passing prompts off, room score on.
ExcelExportOptions ReadExcelExportOptions();

// Writes the eight lines: the headings as they stand, then each switch as
// " 1" (on) or " 0". False when the file cannot be written.
bool WriteExcelExportOptions(const ExcelExportOptions& options);

// The whole-number value of a box: the number at the start of its text,
// rounded down, held to the 16-bit range (0 for a text with no number).
std::int16_t WholeNumberValue(const QString& text);

class ReportDataSetup : public QDialog {
  Q_OBJECT

 public:
  // The window's height inside its frame, in twips, without and with the
  // "Excel Options" frame: down to "Update" and "Cancel" and a margin below
  // them as wide as the one above the first frame (the title bar, which the
  // window system adds, is not part of it).
  static constexpr int NormalHeightTwips = 4140;
  static constexpr int ExcelHeightTwips = 6300;
  static constexpr int WidthTwips = 5040;

  explicit ReportDataSetup(QWidget* parent = nullptr);
  ~ReportDataSetup() override;

  // The opening steps; run once, by the opener or by the first show.
  void Form_Load();
  // The closing steps; run once, however the window closes.
  void Form_Unload();

  // Handlers.
  void Command4_Click(int index);  // lookup of parameter index + 1
  void Command1_Click();           // "Update"
  void SkinButton1_Click();        // "Cancel"
  void Check3_Click(int index);    // "User defined column index + 1"

  // The options as the controls of "Excel Options" show them.
  ExcelExportOptions OptionsShown() const;

  kit::ControlArray<QGroupBox> PAD_Frame4;
  kit::ControlArray<QLineEdit> PAD_Text1;
  kit::ControlArray<QPushButton> Command4;
  QPushButton* Command1 = nullptr;
  QPushButton* SkinButton1 = nullptr;
  QGroupBox* SetupFrame = nullptr;
  kit::ControlArray<QCheckBox> Check3;
  kit::ControlArray<QLineEdit> CustomText;
  QCheckBox* Check1 = nullptr;
  QCheckBox* Check2 = nullptr;

 public slots:
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LoadOptions(const ExcelExportOptions& options);
  void PlaceButtons(int topTwips);

  bool loaded_ = false;
  bool unloaded_ = false;
};

// Shows ReportDataSetup modally; FormMessage holds "UPDATE" afterwards when
// the user pressed "Update".
void ShowReportDataSetup();

}  // namespace reports
