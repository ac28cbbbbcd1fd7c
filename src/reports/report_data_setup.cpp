/*
 * Runs the dialog in which the user fills in a report's optional values. The constructor builds
 * every control with the parameter and Excel frames hidden, and Form_Load later reveals what
 * ReportParameterGrid, ReportParameterCount and ExcelExportMode call for, so these must be set
 * before the window opens. "Update" copies the boxes back into the grid, while "Cancel" leaves the
 * grid alone. Either way done passes through Form_Unload, which in Excel mode writes the options
 * to the settings file and then switches the mode off.
 */
#include "reports/report_data_setup.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "common/lookup_box.h"
#include "database/building_db.h"
#include "kit/back_colour.h"
#include "kit/page_layout.h"
#include "kit/see_through.h"
#include "kit/show_loaded.h"
#include "platform/files/files.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/settings_file.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"
#include "reports/report_state.h"

namespace reports {

namespace {

// All in twips. Frame k starts at 120 + 840k, so the four tops are 120, 960, 1800 and 2640, with
// 60 twips between one frame and the next.
constexpr int kFrameTop = 120;
constexpr int kFrameStep = 840;
constexpr int kFrameHeight = 780;
constexpr int kParameterBoxes = 4;

// The limits are tested before the cast because converting a double outside the 16-bit range is
// undefined in C++. 40000 gives 32767.
std::int16_t ClampToInt16(double value) {
  if (value >= std::numeric_limits<std::int16_t>::max()) return std::numeric_limits<std::int16_t>::max();
  if (value <= std::numeric_limits<std::int16_t>::min()) return std::numeric_limits<std::int16_t>::min();
  return static_cast<std::int16_t>(value);
}

// A switch line: the whole number at its start, halves to the even one.
std::int16_t SwitchValue(const QString& line) { return ClampToInt16(runtime::RoundHalfEven(runtime::LeadingNumber(line))); }

constexpr auto HasField = database::BuildingHasField;
constexpr auto Br = database::SqlName;

}  // namespace

QString ExcelExportIniPath() { return files::ResolvePath(program::ProgramFolder + QStringLiteral("excelexport.ini")); }

// Values are stored as they are read, so an early return keeps what came before and leaves the
// rest at their defaults. A file of four lines sets the three headings and the first column switch
// only.
ExcelExportOptions ReadExcelExportOptions() {
  ExcelExportOptions options;
  runtime::SettingsFileReader in;
  if (!in.Open(ExcelExportIniPath())) return options;
  for (QString& heading : options.ColumnHeading) {
    const std::optional<QString> line = in.ReadLine();
    if (!line) return options;
    heading = *line;
  }
  // This is the order of the switch lines in the file. It must match the order in which
  // WriteExcelExportOptions writes them, because the lines carry no names.
  std::array<std::int16_t*, 5> switches{&options.ColumnEnabled[0], &options.ColumnEnabled[1],
                                        &options.ColumnEnabled[2], &options.ShowPassingPrompts,
                                        &options.ShowRoomScore};
  for (std::int16_t* value : switches) {
    const std::optional<QString> line = in.ReadLine();
    if (!line) return options;
    *value = SwitchValue(*line);
  }
  return options;
}

bool WriteExcelExportOptions(const ExcelExportOptions& options) {
  runtime::SettingsFileWriter out;
  for (const QString& heading : options.ColumnHeading) out.AddText(heading);
  // Any non-zero switch is written as 1, so a value of 5 read from the file comes back as 1 after
  // a save.
  auto flag = [&out](std::int16_t on) { out.AddText(on != 0 ? QStringLiteral(" 1") : QStringLiteral(" 0")); };
  for (std::int16_t on : options.ColumnEnabled) flag(on);
  flag(options.ShowPassingPrompts);
  flag(options.ShowRoomScore);
  return out.Save(ExcelExportIniPath());
}

// Floor rounds towards the lower number, also below zero: "7.9" gives 7 and "-2.5" gives -3.
// Switch lines are rounded differently, to the nearest whole number.
std::int16_t WholeNumberValue(const QString& text) { return ClampToInt16(std::floor(runtime::LeadingNumber(text))); }

ReportDataSetup::ReportDataSetup(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ReportDataSetup"));
  setWindowTitle(QStringLiteral("Optional setup information"));
  // A fixed dialog with a close box, kept out of the taskbar.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(kit::Px(WidthTwips), kit::Px(NormalHeightTwips));

  for (int k = 0; k < kParameterBoxes; ++k) {
    auto* frame = new QGroupBox(this);
    kit::Place(frame, 120, kFrameTop + k * kFrameStep, WidthTwips - 240, kFrameHeight);
    // The control arrays count from 0 but the rows of ReportParameterGrid count from 1, so frame k
    // belongs to row k + 1.
    PAD_Frame4.Add(QStringLiteral("PAD_Frame4"), k, frame);
    auto* box = new QLineEdit(frame);
    kit::Place(box, 120, 300, WidthTwips - 960, 330);
    PAD_Text1.Add(QStringLiteral("PAD_Text1"), k, box);
    auto* lookup = new QPushButton(QStringLiteral("..."), frame);
    kit::Place(lookup, WidthTwips - 780, 300, 420, 330);
    lookup->setToolTip(QStringLiteral("Choose from the values in the database"));
    Command4.Add(QStringLiteral("Command4"), k, lookup);
    frame->hide();
    box->installEventFilter(this);
    // k is captured by value, since the loop variable is gone by the time a button is clicked.
    connect(lookup, &QPushButton::clicked, this, [this, k] { Command4_Click(k); });
  }

  SetupFrame = kit::Named(new QGroupBox(QStringLiteral("Excel Options"), this), QStringLiteral("SetupFrame"));
  // The frame starts at 3480, just below the fourth parameter frame. The buttons first stand in
  // this same area, so Form_Load has to move them down when it shows the frame.
  kit::Place(SetupFrame, 120, kFrameTop + kParameterBoxes * kFrameStep, WidthTwips - 240, 2040);
  for (int k = 0; k < 3; ++k) {
    auto* check = new QCheckBox(QStringLiteral("User defined column %1").arg(k + 1), SetupFrame);
    kit::Place(check, 120, 300 + k * 360, 2520, 315);
    Check3.Add(QStringLiteral("Check3"), k, check);
    auto* heading = new QLineEdit(SetupFrame);
    kit::Place(heading, 2700, 300 + k * 360, WidthTwips - 3060, 315);
    heading->setEnabled(false);
    heading->setAccessibleName(QStringLiteral("Heading of user defined column %1").arg(k + 1));
    heading->installEventFilter(this);
    CustomText.Add(QStringLiteral("CustomText"), k, heading);
    // clicked is emitted for a user's click but not by setChecked, which is why LoadOptions calls
    // Check3_Click itself.
    connect(check, &QCheckBox::clicked, this, [this, k] { Check3_Click(k); });
  }
  Check1 = kit::Named(new QCheckBox(QStringLiteral("Show passing prompts"), SetupFrame), QStringLiteral("Check1"));
  kit::Place(Check1, 120, 1380, 3000, 300);
  Check2 = kit::Named(new QCheckBox(QStringLiteral("Show room score"), SetupFrame), QStringLiteral("Check2"));
  kit::Place(Check2, 120, 1680, 3000, 315);
  Check2->setChecked(true);
  // Must come after the last check box is created, because findChildren sees only the children
  // that exist at this moment.
  for (QCheckBox* box : SetupFrame->findChildren<QCheckBox*>()) kit::LetFrameShowThrough(box);
  SetupFrame->hide();

  Command1 = kit::Named(new QPushButton(QStringLiteral("Update"), this), QStringLiteral("Command1"));
  SkinButton1 = kit::Named(new QPushButton(QStringLiteral("Cancel"), this), QStringLiteral("SkinButton1"));
  // The top is 3600. With a height of 420 and a margin of 120 the window ends at 4140, which is
  // NormalHeightTwips.
  PlaceButtons(kFrameTop + kParameterBoxes * kFrameStep + 120);
  Command1->setDefault(true);
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(SkinButton1, &QPushButton::clicked, this, [this] { SkinButton1_Click(); });
}

ReportDataSetup::~ReportDataSetup() = default;

void ReportDataSetup::PlaceButtons(int topTwips) {
  // Three margins of 120 are taken off and the rest is halved: (5040 - 360) / 2 = 2340. The second
  // button then runs from 2580 to 4920.
  const int width = (WidthTwips - 360) / 2;
  kit::Place(Command1, 120, topTwips, width, 420);
  kit::Place(SkinButton1, 240 + width, topTwips, width, 420);
}

void ReportDataSetup::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Form_Load();
}

void ReportDataSetup::Form_Load() {
  // A dialog gets a show event each time it is shown. Without this guard a later show, or one
  // after the opener's own call, would wipe what the user has typed.
  if (loaded_) return;
  loaded_ = true;
  setFixedSize(kit::Px(WidthTwips), kit::Px(NormalHeightTwips));
  for (QLineEdit* box : PAD_Text1.Items()) box->clear();
  // Only "Update" sets this again, so it stays 0 after a cancel.
  ReportParameter4Value = 0;

  // A larger count is cut to the four frames that exist, and a count of 0 shows none.
  const int shown = std::min(ReportParameterCount, kParameterBoxes);
  for (int i = 1; i <= shown; ++i) {
    PAD_Frame4[i - 1]->setTitle(ReportParameterGrid[i][1]);
    Command4[i - 1]->setAccessibleDescription(QStringLiteral("choose the value of ") + ReportParameterGrid[i][1].trimmed());
    PAD_Frame4[i - 1]->show();
  }

  if (ExcelExportMode) {
    LoadOptions(ReadExcelExportOptions());
    SetupFrame->show();
    // The top is 120 + 3360 + 2040 + 240 = 5760. Adding the button height of 420 and a margin of
    // 120 gives 6300, which is ExcelHeightTwips.
    PlaceButtons(kFrameTop + kParameterBoxes * kFrameStep + 2040 + 240);
    setFixedSize(kit::Px(WidthTwips), kit::Px(ExcelHeightTwips));
  }
  // The frames stand on the window itself: it takes the back colour with
  // them, so that their titles do not stand on strips over another colour.
  kit::ApplyPanelBackColor(this);
}

void ReportDataSetup::LoadOptions(const ExcelExportOptions& options) {
  for (int k = 0; k < 3; ++k) {
    CustomText[k]->setText(options.ColumnHeading[k]);
    Check3[k]->setChecked(options.ColumnEnabled[k] != 0);
    Check3_Click(k);
  }
  Check1->setChecked(options.ShowPassingPrompts != 0);
  Check2->setChecked(options.ShowRoomScore != 0);
}

ExcelExportOptions ReportDataSetup::OptionsShown() const {
  ExcelExportOptions options;
  for (int k = 0; k < 3; ++k) {
    // The heading of an unticked column is taken too, so switching a column off does not lose its
    // text.
    options.ColumnHeading[k] = CustomText[k]->text();
    options.ColumnEnabled[k] = Check3[k]->isChecked() ? 1 : 0;
  }
  options.ShowPassingPrompts = Check1->isChecked() ? 1 : 0;
  options.ShowRoomScore = Check2->isChecked() ? 1 : 0;
  return options;
}

bool ReportDataSetup::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (auto* box = qobject_cast<QLineEdit*>(watched)) {
      // Selected after the click that gave the focus has been handled.
      QTimer::singleShot(0, box, [box] { box->selectAll(); });
      // Selects at once. A mouse press handled afterwards would clear this by placing the cursor,
      // hence the repeat through the timer.
      box->selectAll();
    }
  }
  // The event is passed on rather than swallowed, so the box still gets its focus.
  return QDialog::eventFilter(watched, event);
}

void ReportDataSetup::Check3_Click(int index) {
  QLineEdit* heading = CustomText[index];
  if (Check3[index]->isChecked()) {
    heading->setEnabled(true);
    // Options can be loaded before the window is shown, and the focus is then left where it is.
    if (isVisible()) heading->setFocus();
  } else {
    heading->setEnabled(false);
  }
}

void ReportDataSetup::Command4_Click(int index) {
  const int i = index + 1;
  const QString& table = ReportParameterGrid[i][2];
  const QString& field = ReportParameterGrid[i][3];
  program::FormMessage = QStringLiteral("SQL_Defined");
  auto& request = common::LookupRequest;
  // The request is shared by all lookups, so slots left from an earlier one are emptied first.
  for (QString& slot : request) slot.clear();
  request[0] = database::OpenDatabasePath;
  // Only names that the open database holds enter the query; otherwise the
  // list stays empty.
  if (HasField(table, field)) {
    request[1] = QStringLiteral("SELECT DISTINCTROW ") + Br(field) + QStringLiteral(" FROM ") + Br(table) +
                 QStringLiteral(" GROUP BY ") + Br(field);
  }
  // Slot 2 works both ways: it takes the present text in and holds the answer when the selection
  // box returns.
  request[2] = PAD_Text1[index]->text();
  request[5] = field + QLatin1Char(':');
  request[8] = table;
  request[9] = field;
  ui::SetMousePointer(ui::Pointer::Hourglass);
  common::ShowSelectionBox();
  repaint();
  program::FormMessage.clear();
  ui::SetMousePointer(ui::Pointer::Default);
  const QString answer = common::LookupRequest[2];
  // An empty answer leaves the box as it was, so a lookup cannot blank a value.
  if (!answer.isEmpty()) {
    PAD_Text1[index]->setText(answer);
    PAD_Text1[index]->setFocus();
  }
}

void ReportDataSetup::Command1_Click() {
  // All four rows are written, shown or not. Hidden boxes were cleared by Form_Load, so their rows
  // receive empty text instead of a value from an earlier report.
  for (int i = 1; i <= kParameterBoxes; ++i) ReportParameterGrid[i][4] = PAD_Text1[i - 1]->text();
  program::FormMessage = QStringLiteral("UPDATE");
  ReportParameter4Value = WholeNumberValue(PAD_Text1[3]->text());
  done(QDialog::Accepted);
}

void ReportDataSetup::SkinButton1_Click() {
  program::FormMessage.clear();
  done(QDialog::Rejected);
}

void ReportDataSetup::Form_Unload() {
  // Closing by the title bar arrives here twice, since QDialog::closeEvent rejects the dialog and
  // so calls done.
  if (unloaded_) return;
  unloaded_ = true;
  if (ExcelExportMode) {
    // A file that cannot be written keeps the options of this run only.
    WriteExcelExportOptions(OptionsShown());
  }
  // Cleared only after the save above has tested it, so that the next opening starts in normal
  // mode.
  ExcelExportMode = false;
}

void ReportDataSetup::done(int result) {
  // Runs before the base class closes the dialog, while the controls still hold the user's
  // entries.
  Form_Unload();
  QDialog::done(result);
}

void ReportDataSetup::closeEvent(QCloseEvent* event) {
  Form_Unload();
  QDialog::closeEvent(event);
}

void ShowReportDataSetup() {
  kit::ShowLoaded<ReportDataSetup>();
}

}  // namespace reports
