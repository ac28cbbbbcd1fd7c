/*
 * Lets the user narrow a report by field ranges, title it and choose where it goes, then hands the
 * answers back through the shared report state. PrepareReportData fills ReportFieldTable and
 * ReportHeading before it calls ShowReportSetup, and afterwards runs the report only if
 * ReportDestination is not empty. While the window is open, the two range boxes mirror the table
 * row chosen in Combo1, and a change of their text goes straight into that row. An extended
 * selection takes the place of the ranges: switching it on clears them and disables the boxes. Run
 * Report builds the databases the report needs before the window closes.
 */
#include "reports/report_setup.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "common/lookup_box.h"
#include "common/shared_helpers.h"
#include "database/building_db.h"
#include "kit/accessible_controls.h"
#include "kit/back_colour.h"
#include "kit/pass_over.h"
#include "kit/progress_bars.h"
#include "kit/see_through.h"
#include "kit/form_controls.h"
#include "platform/dao/dao.h"
#include "platform/report/printing.h"
#include "platform/ui/ui.h"
#include "program/frame.h"
#include "program/main_state.h"
#include "program/settings_files.h"
#include "reports/formulate.h"
#include "reports/report_runner.h"
#include "reports/report_selection.h"
#include "reports/report_state.h"
#include "reports/temp_report_database.h"

namespace reports {

namespace {

// Places in twips, shown at 15 twips to the pixel.
QRect Twips(int left, int top, int width, int height) { return QRect(left / 15, top / 15, width / 15, height / 15); }

// Hands back the pointer it was given, with its own type, so that creating, naming and storing a
// control fit in one expression.
template <typename T>
T* Named(T* w, const char* name) {
  w->setObjectName(QLatin1String(name));
  return w;
}

// Short names for ViewFieldSetup, which asks HasField about a table and field before Br puts their
// names into the SQL text.
constexpr auto HasField = database::BuildingHasField;
constexpr auto Br = database::SqlName;

}  // namespace

// Builds the controls at fixed places, without layouts, and fills in no report data; Form_Load
// does that at the first show. The signals are connected after the controls have their first
// state, so that setting it up calls no handler.
ReportSetup::ReportSetup(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ReportSetup"));
  setWindowTitle(QStringLiteral("Report setup"));
  // No control box: the window cannot be closed from its title bar.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // 5100 by 6330 twips gives 340 by 422 pixels, the menu bar included.
  setFixedSize(5100 / 15, 6330 / 15);

  MenuBar = new QMenuBar(this);
  auto* opt = MenuBar->addMenu(QStringLiteral("&Options"));
  OPT = opt->menuAction();
  OPT->setObjectName(QStringLiteral("OPT"));
  OPTRESETFORMULA = Named(opt->addAction(QStringLiteral("&Reset formula")), "OPTRESETFORMULA");
  PrinterSetup = Named(opt->addAction(QStringLiteral("&Printer setup...")), "PrinterSetup");
  opt->addSeparator();
  IGNORE_ROOMS_NOSCORE = Named(opt->addAction(QStringLiteral("Ignore rooms with no score")), "IGNORE_ROOMS_NOSCORE");
  IGNORE_ROOMS_NOSCORE->setCheckable(true);
  opt->addSeparator();
  Exit = Named(opt->addAction(QStringLiteral("&Cancel")), "Exit");
  // No layout makes room for the menu bar, so its height is asked for here, once its menu exists,
  // and everything else sits in a body widget below it. The lowest buttons end at 5220 / 15 + 420
  // / 15 = 376 pixels within the body, which leaves 46 of the window's 422 pixels for the menu
  // bar.
  const int top = MenuBar->sizeHint().height();

  auto* body = new QWidget(this);
  body->setGeometry(0, top, width(), height() - top);

  Labelrt = Named(new QLabel(body), "Labelrt");
  Labelrt->setGeometry(Twips(120, 60, 4800, 300));
  Labelrt->setAlignment(Qt::AlignCenter);
  QFont bold = Labelrt->font();
  bold.setBold(true);
  Labelrt->setFont(bold);

  Frame3 = Named(new QGroupBox(QStringLiteral(" Narrow report by "), body), "Frame3");
  Frame3->setGeometry(Twips(120, 420, 4800, 660));
  Combo1 = Named(new QComboBox(Frame3), "Combo1");
  // Named by its frame's title, also while it shows no choice.
  Combo1->setAccessibleName(QStringLiteral("Narrow report by"));
  Combo1->setGeometry(Twips(120, 260, 4560, 315));

  SkinButton1 = Named(new QPushButton(QStringLiteral("Reset"), body), "SkinButton1");
  SkinButton1->setGeometry(Twips(120, 1140, 1400, 360));
  Command5 = Named(new QPushButton(QStringLiteral("Same as Start"), body), "Command5");
  Command5->setGeometry(Twips(3420, 1140, 1500, 360));

  Panel3D2 = Named(new QGroupBox(QStringLiteral(" Select Range"), body), "Panel3D2");
  Panel3D2->setGeometry(Twips(120, 1560, 4800, 1140));
  auto* startLabel = new QLabel(QStringLiteral("Start:"), Panel3D2);
  startLabel->setGeometry(Twips(120, 300, 600, 300));
  MainText1 = Named(new QLineEdit(Panel3D2), "MainText1");
  MainText1->setGeometry(Twips(780, 280, 3300, 330));
  CSCmd1 = Named(new QPushButton(QStringLiteral("..."), Panel3D2), "CSCmd1");
  CSCmd1->setAccessibleDescription(QStringLiteral("choose the start value"));
  CSCmd1->setGeometry(Twips(4140, 280, 480, 330));
  auto* endLabel = new QLabel(QStringLiteral("End:"), Panel3D2);
  endLabel->setGeometry(Twips(120, 700, 600, 300));
  MainText2 = Named(new QLineEdit(Panel3D2), "MainText2");
  MainText2->setGeometry(Twips(780, 680, 3300, 330));
  CSCmd2 = Named(new QPushButton(QStringLiteral("..."), Panel3D2), "CSCmd2");
  CSCmd2->setAccessibleDescription(QStringLiteral("choose the end value"));
  CSCmd2->setGeometry(Twips(4140, 680, 480, 330));

  auto* titleFrame = new QGroupBox(QStringLiteral(" User defined report title"), body);
  titleFrame->setGeometry(Twips(120, 2760, 4800, 660));
  Text1 = Named(new QLineEdit(titleFrame), "Text1");
  Text1->setGeometry(Twips(120, 260, 4560, 315));
  Text1->setMaxLength(60);

  Panel3D1 = Named(new QGroupBox(QStringLiteral(" Destination"), body), "Panel3D1");
  Panel3D1->setGeometry(Twips(120, 3480, 4800, 900));
  auto* browse = new QRadioButton(QStringLiteral("Browse Window"), Panel3D1);
  browse->setGeometry(Twips(120, 260, 4560, 300));
  auto* printer = new QRadioButton(Panel3D1);
  printer->setGeometry(Twips(120, 560, 4560, 300));
  // The index is the destination: Command1_Click stores "0" for the window and "1" for the
  // printer. The printer option gets its caption from ShowDefaultPrinter.
  Option1.Add(QStringLiteral("Option1"), 0, browse);
  Option1.Add(QStringLiteral("Option1"), 1, printer);
  browse->setChecked(true);
  for (QRadioButton* option : {browse, printer}) kit::LetFrameShowThrough(option);  // the frame shows through

  Frame2 = Named(new QWidget(body), "Frame2");
  Frame2->setGeometry(Twips(3420, 4440, 1500, 300));
  Label6 = Named(new QLabel(QStringLiteral("enabled"), Frame2), "Label6");
  Label6->setStyleSheet(QStringLiteral("color: red;"));
  Label6->setAlignment(Qt::AlignCenter);
  Label6->setGeometry(0, 0, Frame2->width(), Frame2->height());
  // Stays hidden until CheckExtendedRangeSetup finds the extended selection switched on.
  Frame2->hide();

  SkinButton3 = Named(new QPushButton(QStringLiteral("Formulate"), body), "SkinButton3");
  SkinButton3->setGeometry(Twips(3420, 4740, 1500, 400));
  Command1 = Named(new QPushButton(QStringLiteral("Run Report"), body), "Command1");
  Command1->setGeometry(Twips(120, 5220, 2300, 420));
  SkinButton2 = Named(new QPushButton(QStringLiteral("Cancel"), body), "SkinButton2");
  SkinButton2->setGeometry(Twips(2620, 5220, 2300, 420));

  // Created after the other children of the body, so it is stacked above them, and with its
  // background filled it covers them completely while it is shown.
  TempTableFrame = Named(new QWidget(body), "TempTableFrame");
  TempTableFrame->setGeometry(0, 0, body->width(), body->height());
  TempTableFrame->setAutoFillBackground(true);
  Label2 = Named(new QLabel(QStringLiteral("Preparing Temporary Table"), TempTableFrame), "Label2");
  Label2->setGeometry(Twips(120, 1800, 4800, 300));
  Label2->setAlignment(Qt::AlignCenter);
  Label5 = Named(new QLabel(QStringLiteral("please wait"), TempTableFrame), "Label5");
  Label5->setGeometry(Twips(120, 2160, 4800, 300));
  Label5->setAlignment(Qt::AlignCenter);
  ProgressBar1 = Named(new QProgressBar(TempTableFrame), "ProgressBar1");
  ProgressBar1->setGeometry(Twips(360, 2580, 4320, 300));
  // Named by the frame's heading, not by "please wait" just above it, and
  // heard as it moves.
  ProgressBar1->setAccessibleName(Label2->text());
  kit::TellProgressOf(ProgressBar1);
  TempTableFrame->hide();

  connect(Combo1, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { Combo1_Click(); });
  connect(CSCmd1, &QPushButton::clicked, this, [this] { CSCmd1_Click(); });
  connect(CSCmd2, &QPushButton::clicked, this, [this] { CSCmd2_Click(); });
  connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(SkinButton2, &QPushButton::clicked, this, [this] { SkinButton2_Click(); });
  connect(SkinButton3, &QPushButton::clicked, this, [this] { SkinButton3_Click(); });
  connect(SkinButton1, &QPushButton::clicked, this, [this] { SkinButton1_Click(); });
  kit::OnMenuClick(OPTRESETFORMULA, [this] { OPTRESETFORMULA_Click(); });
  kit::OnMenuClick(PrinterSetup, [this] { PrinterSetup_Click(); });
  // The handler moves the check mark itself.
  kit::OnMenuClick(IGNORE_ROOMS_NOSCORE, [this] { IGNORE_ROOMS_NOSCORE_Click(); });
  kit::OnMenuClick(Exit, [this] { Exit_Click(); });
  // Letters typed into the range boxes are upper-cased.
  for (QLineEdit* box : {MainText1, MainText2}) {
    // textEdited comes from the user's editing only, so the setText below does not call this
    // handler again, and values set by the program keep their case. setText also moves the cursor
    // to the end; without putting it back, typing in the middle of a value would jump there after
    // a letter.
    connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
      const QString upper = text.toUpper();
      if (upper != text) {
        const int pos = box->cursorPosition();
        box->setText(upper);
        box->setCursorPosition(pos);
      }
    });
    box->installEventFilter(this);
  }
  // A range box's text is the current row's value however it was set: typed,
  // chosen, or filled without the focus (through the accessibility interface),
  // so that the value it shows is the one the report runs with, and the box
  // reloaded from the row when it gains the focus still shows it.
  connect(MainText1, &QLineEdit::textChanged, this, [this] { MainText1_LostFocus(); });
  connect(MainText2, &QLineEdit::textChanged, this, [this] { MainText2_LostFocus(); });
  Text1->installEventFilter(this);
  Combo1->installEventFilter(this);
  TempTableFrame->installEventFilter(this);
}

void ReportSetup::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window can get several show events. Loading again would empty the destination and throw away
  // the choices already made.
  if (!loaded_) {
    loaded_ = true;
    Form_Load();
  }
  // Activation: the pointer returns to normal and the range box takes the focus.
  ui::SetMousePointer(ui::Pointer::Default);
  if (MainText1->isEnabled()) MainText1->setFocus();
}

// Close requests are refused until a handler has set closing_, so each handler that ends the
// window must set it before it calls close().
void ReportSetup::closeEvent(QCloseEvent* event) {
  if (!closing_) event->ignore();
}

// Takes the window's start values from the report state. The destination is emptied first, so that
// leaving without Run Report runs nothing.
void ReportSetup::Form_Load() {
  ReportDestination.clear();
  ui::SetMousePointer(ui::Pointer::Hourglass);
  ShowDefaultPrinter(Option1[1]);
  common::ClearToolTips(this);
  Labelrt->setText(ReportHeading);

  // Filling the list changes its current index, which calls Combo1_Click. This marker makes that
  // handler return at once, so the range boxes are loaded a single time, further down, after the
  // marker has been cleared.
  program::FormMessage = QStringLiteral("NONO");
  Combo1->clear();
  for (int r = 1; r <= ReportFieldCount; ++r) Combo1->addItem(ReportFieldTable[r][ColCaption]);
  if (ReportFieldCount > 0) {
    // The first field is preselected. With no fields the list is disabled and CurrentRow gives 0.
    Combo1->setCurrentIndex(0);
  } else {
    Combo1->setEnabled(false);
  }
  program::FormMessage.clear();

  IGNORE_ROOMS_NOSCORE->setChecked(program::IgnoreRoomsWithNoScore != 0);
  if (program::QuillEdition) {
    if (const std::optional<program::BuildingSettings> settings = program::CurrentBuildingSettings()) {
      // A title that is still in the box at Run Report becomes ReportTitle, and PrepareReportData
      // then does not build its own title from the sort field.
      Text1->setText(settings->buildingName);
    }
  }
  LoadRangeBoxes();
  kit::ApplyFormBackColor(this);
  // Comes last because with the extended selection on it resets the ranges, which also sets
  // ReportFieldCount to 0; the list has to be filled from that count before.
  CheckExtendedRangeSetup();
}

// Table rows count from 1 and list entries from 0, so the third choice, index 2, is row 3. Row 0
// stands for no choice, and the range boxes then read and write that row. The list is asked
// instead of ReportFieldCount, because a reset sets that count to 0 while the list keeps its
// fields.
int ReportSetup::CurrentRow() const { return Combo1->count() > 0 ? Combo1->currentIndex() + 1 : 0; }

// Each setText that changes a box also calls its LostFocus method through textChanged. That writes
// the value back, trimmed, to the row it came from, so the list must already stand on the wanted
// row.
void ReportSetup::LoadRangeBoxes() {
  const FieldRow& row = ReportFieldTable[CurrentRow()];
  MainText1->setText(row[ColStart]);
  MainText2->setText(row[ColEnd]);
}

// The row left behind needs no saving here: its values were stored as the boxes changed.
void ReportSetup::Combo1_Click() {
  if (program::FormMessage == QStringLiteral("NONO")) return;
  LoadRangeBoxes();
  // A choice made with the mouse goes on to the Start box; one made by the
  // keys stays on the list, where it is heard.
  if (kit::ChosenByMouse(Combo1)) MainText1->setFocus();
}

// Called on each text change, when the box loses the focus and once more by Run Report. Only the
// stored value is trimmed: after typing "5 " the row holds "5", and the box shows the blank until
// it is reloaded.
void ReportSetup::MainText1_LostFocus() { ReportFieldTable[CurrentRow()][ColStart] = MainText1->text().trimmed(); }

void ReportSetup::MainText2_LostFocus() { ReportFieldTable[CurrentRow()][ColEnd] = MainText2->text().trimmed(); }

// Watches the range boxes, the title, the field list and the progress frame. Returning true
// swallows the event; whatever falls through gets the normal handling.
bool ReportSetup::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TempTableFrame) {
    // While the progress frame covers the window no control under it keeps
    // the focus: its focus frame stood over the progress frame as an empty
    // framed button, and a key could reach the control ("Run Report" again).
    if (event->type() == QEvent::Show) {
      // Remembered so that the focus can go back to the same control when the frame is hidden.
      coveredFocus_ = focusWidget();
      if (coveredFocus_ != nullptr && coveredFocus_ != TempTableFrame && !TempTableFrame->isAncestorOf(coveredFocus_))
        coveredFocus_->clearFocus();
    } else if (event->type() == QEvent::Hide && coveredFocus_ != nullptr) {
      // A control that was hidden or disabled in the meantime does not get the focus back.
      if (coveredFocus_->isVisible() && coveredFocus_->isEnabled()) coveredFocus_->setFocus();
      coveredFocus_ = nullptr;
    }
    return QDialog::eventFilter(watched, event);
  }
  const bool isRange = watched == MainText1 || watched == MainText2;
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Enter moves between the two boxes and is swallowed, because the dialog would otherwise take
    // it as a press of its default button.
    if (watched == MainText1 && enter) {
      MainText2->setFocus();
      return true;
    }
    // With an empty End box, Enter is not caught here and goes on to the normal handling.
    if (watched == MainText2 && enter && !MainText2->text().trimmed().isEmpty()) {
      MainText1->setFocus();
      return true;
    }
    if (watched == Text1) {
      // Drops an apostrophe as it is typed. Text that arrives in another way, such as the building
      // name from Form_Load, does not pass through this test.
      if (key->text() == QStringLiteral("'")) return true;
      if (enter) {
        Command1_Click();
        return true;
      }
    }
    // Typed keys are ignored; Tab and Shift+Tab move on.
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    // Arrow keys carry no text, so they still change the choice, while a typed letter cannot jump
    // to another field.
    if (watched == Combo1 && !key->text().isEmpty() && !enter && !tab) return true;
  } else if (event->type() == QEvent::FocusIn) {
    if (isRange) {
      const FieldRow& row = ReportFieldTable[CurrentRow()];
      auto* box = static_cast<QLineEdit*>(watched);
      // Reloading from the row shows the trimmed value that the report will use.
      box->setText(watched == MainText1 ? row[ColStart] : row[ColEnd]);
      box->selectAll();
    } else if (watched == Text1) {
      Text1->selectAll();
    }
  } else if (event->type() == QEvent::FocusOut) {
    if (watched == MainText1) MainText1_LostFocus();
    if (watched == MainText2) MainText2_LostFocus();
  }
  return QDialog::eventFilter(watched, event);
}

// Makes the range a single value: a start of 12 gives 12 to 12. Without a start value it asks for
// one and changes nothing.
void ReportSetup::Command5_Click() {
  if (MainText1->text().trimmed().isEmpty()) {
    ui::MsgBox(QStringLiteral("Please select a Start Range."), ui::Buttons::OK, ui::Icon::Exclamation,
               QStringLiteral("NO RANGE SELECTED"));
    MainText1->setFocus();
    return;
  }
  MainText2->setText(MainText1->text());
  ReportFieldTable[CurrentRow()][ColEnd] = MainText2->text().trimmed();
  Combo1->setFocus();
}

// Fills the shared lookup request for one table row: slot 0 the database, 1 the query, 5 the
// caption with a colon and 8 the table. The query takes one of three forms: the field alone, the
// field with a lookup field of the same table, or the field with a lookup field of a second table,
// joined on the field that both share.
void ReportSetup::ViewFieldSetup(int row) {
  const FieldRow& f = ReportFieldTable[row];
  const QString& t = f[ColTable];
  const QString& fld = f[ColField];
  const QString& lt = f[ColLookupTable];
  const QString& lf = f[ColLookupField];
  auto& request = common::LookupRequest;
  // Nothing of an earlier lookup may remain. Slot 2 is emptied too, so Lookup has to set the
  // current value after this call.
  for (auto& s : request) s.clear();
  request[0] = database::OpenDatabasePath;
  // Names from the definition file enter the query only when the open
  // database has them; otherwise the query is empty and the list stays empty.
  QString sql;
  if (lf.isEmpty()) {
    if (HasField(t, fld)) {
      sql = QStringLiteral("SELECT DISTINCT ") + Br(fld) + QStringLiteral(" FROM ") + Br(t) + QStringLiteral(" GROUP BY ") +
            Br(fld);
    }
  } else if (lt.isEmpty() || lt == t) {
    if (HasField(t, fld) && HasField(t, lf)) {
      sql = QStringLiteral("SELECT DISTINCT ") + Br(fld) + QStringLiteral(", ") + Br(lf) + QStringLiteral(" FROM ") + Br(t) +
            QStringLiteral(" GROUP BY ") + Br(fld) + QStringLiteral(", ") + Br(lf);
    }
  } else if (HasField(t, fld) && HasField(lt, fld) && HasField(lt, lf)) {
    // The join needs the field in both tables, so its bare name would be ambiguous; each column is
    // therefore written with its table.
    const QString tf = Br(t) + QLatin1Char('.') + Br(fld);
    const QString lf2 = Br(lt) + QLatin1Char('.') + Br(lf);
    sql = QStringLiteral("SELECT DISTINCT ") + tf + QStringLiteral(", ") + lf2 + QStringLiteral(" FROM ") + Br(t) +
          QStringLiteral(" INNER JOIN ") + Br(lt) + QStringLiteral(" ON ") + tf + QStringLiteral(" = ") + Br(lt) +
          QLatin1Char('.') + Br(fld) + QStringLiteral(" GROUP BY ") + tf + QStringLiteral(", ") + lf2;
  }
  request[1] = sql;
  request[8] = t;
  request[5] = f[ColCaption] + QLatin1Char(':');
}

// Lets the user choose a range value from those in the database. Slot 2 of the request works both
// ways: it carries the box's present value in and the chosen value out.
void ReportSetup::Lookup(bool start) {
  ui::SetMousePointer(ui::Pointer::Hourglass);
  const int row = CurrentRow();
  ViewFieldSetup(row);
  if (start) {
    common::LookupRequest[2] = MainText1->text().trimmed();
  } else {
    const QString end = MainText2->text().trimmed();
    // An empty End box starts from the Start value, so with a start of 20 the end lookup opens
    // with 20.
    common::LookupRequest[2] = end.isEmpty() ? MainText1->text().trimmed() : end;
  }
  common::ShowSelectionBox();
  program::FormMessage.clear();
  repaint();
  const QString answer = common::LookupRequest[2].trimmed();
  // An empty answer leaves the box and the row as they were.
  if (!answer.isEmpty()) {
    if (start) {
      MainText1->setText(answer);
      // The row is written before the focus moves on, since a box that gains the focus is reloaded
      // from the table.
      ReportFieldTable[row][ColStart] = answer;
      MainText2->setFocus();
    } else {
      MainText2->setText(answer);
      ReportFieldTable[row][ColEnd] = answer;
      MainText1->setFocus();
    }
  }
  ui::SetMousePointer(ui::Pointer::Default);
}

void ReportSetup::CSCmd1_Click() { Lookup(true); }
void ReportSetup::CSCmd2_Click() { Lookup(false); }

// Brings the window in line with UseExtendedSelection, and is called again wherever this window
// may have changed it. Switching the selection off enables the boxes again, but the ranges cleared
// while it was on do not come back.
void ReportSetup::CheckExtendedRangeSetup() {
  const bool on = UseExtendedSelection;
  if (on) OPTRESETFORMULA_Click();
  for (QWidget* w : {static_cast<QWidget*>(MainText1), static_cast<QWidget*>(MainText2),
                     static_cast<QWidget*>(CSCmd1), static_cast<QWidget*>(CSCmd2)}) {
    w->setEnabled(!on);
  }
  Frame2->setVisible(on);
}

// Stores the answers, makes the databases the report reads and closes the window. The report
// itself runs later, in PrepareReportData. A disabled range box is not stored, as the extended
// selection has already cleared the ranges.
void ReportSetup::Command1_Click() {
  ui::SetMousePointer(ui::Pointer::Hourglass);
  // The report runs with what both range boxes show.
  if (MainText1->isEnabled()) MainText1_LostFocus();
  if (MainText2->isEnabled()) MainText2_LostFocus();
  ReportTitle = Text1->text().trimmed();
  // Any text here means "run"; the failure branches below empty it again to call the report off.
  ReportDestination = Option1[0]->isChecked() ? QStringLiteral("0") : QStringLiteral("1");
  const bool fills = ReadsTempReportDatabase(CurrentReportNumber);
  bool copied = true;
  if (UseExtendedSelection) {
    // The fill follows the copy under the same progress frame: hidden between
    // them, the window under it would be painted in part for a moment.
    KeepProgressFrame = fills;
    // The destructor resets the flag at the end of this block, also when the build throws. Left
    // set, it would still apply to a later copy that no fill follows.
    struct Reset {
      bool& keep;
      ~Reset() { keep = false; }
    } reset{KeepProgressFrame};
    // Has to come before the temporary database is filled, because that step follows the copy.
    copied = BuildExtendedSelectionDatabase();
  }
  if (!copied) {
    // The copy could not be made (the user has been told): no report runs.
    TempTableFrame->hide();
    ReportDestination.clear();
    closing_ = true;
    close();
    return;
  }
  // A temporary report database that could not be made runs no report.
  if (fills && !BuildTempReportDatabase(this)) ReportDestination.clear();
  closing_ = true;
  close();
}

// Needs no clearing of the destination: Form_Load emptied it, and only Run Report sets it.
void ReportSetup::SkinButton2_Click() {
  closing_ = true;
  close();
}

void ReportSetup::Exit_Click() {
  ReportDestination.clear();
  ui::SetMousePointer(ui::Pointer::Hourglass);
  closing_ = true;
  close();
}

// The flag is read again once ShowFormulate returns, so that the range boxes and the "enabled"
// sign agree with it.
void ReportSetup::SkinButton3_Click() {
  ShowFormulate();
  CheckExtendedRangeSetup();
}

// The order matters: the extended selection is switched off first, so that the check finds it off
// and enables the range boxes again.
void ReportSetup::SkinButton1_Click() {
  ClearExtendedSelection();
  CheckExtendedRangeSetup();
  OPTRESETFORMULA_Click();
}

// Clears the ranges of all fields, not just the one on show, together with the remembered list, so
// "Retain search formula" has nothing from before to bring back. The boxes are loaded after the
// table is cleared; the other way round they would still show the old values.
void ReportSetup::OPTRESETFORMULA_Click() {
  ClearReportRanges();
  LoadRangeBoxes();
}

void ReportSetup::PrinterSetup_Click() {
  // A failing print setup changes nothing.
  kit::PassOverFailure([this] { report::CurrentPrinting().PrintSetup(this); });
  // The default printer may be another one after the setup, so its name is read again.
  ShowDefaultPrinter(Option1[1]);
}

void ReportSetup::IGNORE_ROOMS_NOSCORE_Click() {
  IGNORE_ROOMS_NOSCORE->setChecked(!IGNORE_ROOMS_NOSCORE->isChecked());
  // The flag in memory is set before the file is written and so does not depend on the write.
  program::IgnoreRoomsWithNoScore = program::ToFlag(IGNORE_ROOMS_NOSCORE->isChecked());
  // A file that cannot be written leaves the setting for this run.
  program::WriteHideZeroScore(program::DataFolder, IGNORE_ROOMS_NOSCORE->isChecked());
}

namespace {
// Points to the window on ShowReportSetup's stack and is null while none is shown. It does not own
// the window.
ReportSetup* shownSetup = nullptr;
}  // namespace

ReportSetup* ReportSetupWindow() { return shownSetup; }

// Returns when the window has closed; the answers are then in the report state, as the window
// itself is gone. The earlier pointer is put back on the normal way out and on an exception alike,
// otherwise ReportSetupWindow would hand out a destroyed window. Restoring it instead of setting
// null also keeps an outer setup window known after a nested one.
void ShowReportSetup() {
  ReportSetup window(program::ModalParent());
  ReportSetup* const before = shownSetup;
  shownSetup = &window;
  try {
    ui::ShowModal(&window);
  } catch (...) {
    shownSetup = before;
    throw;
  }
  shownSetup = before;
}

}  // namespace reports
