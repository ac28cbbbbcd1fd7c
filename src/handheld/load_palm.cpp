#include "handheld/load_palm.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <cmath>
#include <utility>

#include "database/building_db.h"
#include "handheld/retrieve/palm_retrieve.h"
#include "handheld/send/prepare_tables.h"
#include "kit/back_colour.h"
#include "kit/page_layout.h"
#include "kit/show_loaded.h"
#include "platform/files/files.h"
#include "platform/sync/sync.h"
#include "platform/ui/accessible_events.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"

namespace handheld {

using program::FormMessage;
using program::FormMessage2;
using kit::Place;

namespace {

QGroupBox* NewFrame(QWidget* parent, const char* name) {
  auto* frame = new QGroupBox(parent);
  frame->setObjectName(QString::fromUtf8(name));
  frame->setFlat(true);
  frame->setStyleSheet(QStringLiteral("QGroupBox { border: none; }"));
  Place(frame, 0, 0, 4380, 2400);
  return frame;
}

QLabel* NewCentredLabel(QWidget* parent, const QString& name, const QString& text, int top, int height) {
  QLabel* label = kit::NewLabel(parent, name, text, 120, top, 4020, height);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

// The picture beside "please hotsync the palm": a handheld on its cradle with
// the two arrows of a synchronisation, drawn here rather than read from a
// file.
QPixmap HotSyncPicture(const QSize& size) {
  QPixmap picture(size);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  const double h = size.height();
  const double w = h * 0.5;
  const QRectF body((size.width() - w) / 2 - h * 0.35, h * 0.04, w, h * 0.8);
  // The cradle, the handheld and its screen.
  painter.setPen(QPen(QColor(70, 70, 70), 1.5));
  painter.setBrush(QColor(150, 150, 150));
  painter.drawRoundedRect(QRectF(body.left() - w * 0.15, h * 0.78, w * 1.3, h * 0.18), 4, 4);
  painter.setBrush(QColor(60, 70, 90));
  painter.drawRoundedRect(body, w * 0.15, w * 0.15);
  painter.setBrush(QColor(170, 200, 160));
  painter.drawRect(QRectF(body.left() + w * 0.14, body.top() + h * 0.08, w * 0.72, h * 0.42));
  painter.setBrush(QColor(200, 200, 200));
  for (int i = 0; i < 3; ++i)
    painter.drawEllipse(QPointF(body.left() + w * (0.25 + 0.25 * i), body.top() + h * 0.64), w * 0.08, w * 0.08);
  // Two arrows between the handheld and the computer: the synchronisation.
  const double x0 = body.right() + h * 0.12;
  const double x1 = x0 + h * 0.5;
  painter.setPen(QPen(QColor(0, 128, 0), h * 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  for (const double y : {h * 0.32, h * 0.56}) {
    const bool right = y < h * 0.4;
    const double tip = right ? x1 : x0;
    const double tail = right ? x0 : x1;
    const double back = right ? -h * 0.12 : h * 0.12;
    painter.drawLine(QPointF(tail, y), QPointF(tip, y));
    painter.drawLine(QPointF(tip, y), QPointF(tip + back, y - h * 0.1));
    painter.drawLine(QPointF(tip, y), QPointF(tip + back, y + h * 0.1));
  }
  return picture;
}

}  // namespace

LoadPalm::LoadPalm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("LoadPalm"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);

  Frame1 = NewFrame(this, "Frame1");
  Label1 = NewCentredLabel(Frame1, QStringLiteral("Label1"), QStringLiteral("preparing data, please wait"), 480, 300);
  ProgressBar1 = kit::Named(new QProgressBar(Frame1), QStringLiteral("ProgressBar1"));
  ProgressBar1->setTextVisible(false);
  Place(ProgressBar1, 360, 1080, 3540, 300);
  Label6 = NewCentredLabel(Frame1, QStringLiteral("Label6"), QStringLiteral("0%"), 1560, 300);
  Label6->hide();

  Frame2 = NewFrame(this, "Frame2");
  Label2 = NewCentredLabel(Frame2, QStringLiteral("Label2"), QStringLiteral("please hotsync the palm"), 480, 300);
  Label7 = NewCentredLabel(Frame2, QStringLiteral("Label7"), QString(), 900, 300);
  Image1 = NewCentredLabel(Frame2, QStringLiteral("Image1"), QString(), 1320, 900);
  Image1->setPixmap(HotSyncPicture(QSize(kit::Px(1800), kit::Px(900))));

  Frame3 = NewFrame(this, "Frame3");
  Label3 = NewCentredLabel(Frame3, QStringLiteral("Label3"), QStringLiteral("sending data to palm"), 480, 300);
  DXAnimatedGIF1 = NewCentredLabel(Frame3, QStringLiteral("DXAnimatedGIF1"), QString(), 900, 720);
  Label4 = NewCentredLabel(Frame3, QStringLiteral("Label4"), QStringLiteral("please wait"), 1740, 300);

  Frame4 = NewFrame(this, "Frame4");
  Label5 = NewCentredLabel(Frame4, QStringLiteral("Label5"), QStringLiteral("- complete -"), 1020, 300);

  SkinButton1 = kit::Named(new QPushButton(QStringLiteral("Cancel"), this), QStringLiteral("SkinButton1"));
  Place(SkinButton1, 1470, 2520, 1440, 390);
  SkinButton1->setAutoDefault(false);
  SkinButton1->hide();
  connect(SkinButton1, &QPushButton::clicked, this, [this] { SkinButton1_Click(); });

  ListView1 = kit::NewListView(this, QStringLiteral("ListView1"),
                                      {QStringLiteral("sortcode"), QStringLiteral("catcode"), QStringLiteral("desc/code")});
  ListView1->hide();

  SatFormsControl = new handsync::Control(this);
  SatFormsControl->setObjectName(QStringLiteral("SatFormsControl"));
  connect(SatFormsControl, &handsync::Control::TransferEvent, this,
          [this](int status, int detail) { SatFormsControl_TransferEvent(status, detail); });
  connect(SatFormsControl, &handsync::Control::TransferFailed, this,
          [this](const QStringList& paths, const QStringList& reasons) {
            SatFormsControl_TransferFailed(paths, reasons);
          });
  connect(SatFormsControl, &handsync::Control::TransferEmpty, this,
          [this](const QString& queueError) { SatFormsControl_TransferEmpty(queueError); });

  Frame2->hide();
  Frame3->hide();
  Frame4->hide();
}

LoadPalm::~LoadPalm() = default;

void LoadPalm::Form_Load() {
  activated_ = false;
  setFixedSize(kit::Px(4380), kit::Px(3315));
  const QString picture = files::ResolvePath(program::ProgramFolder + QStringLiteral("SPINBALL.GIF"));
  if (files::FileExists(picture)) {
    spinner_ = new QMovie(picture, QByteArray(), this);
    if (spinner_->isValid()) {
      DXAnimatedGIF1->setMovie(spinner_);
      spinner_->start();
    }
  }
  // The labels lie on frames without a panel of their own: the window is the
  // one panel, in the back colour.
  kit::ApplyPanelBackColor(this);
  ui::SetMousePointer(ui::Pointer::Default);
  SatFormsControl->SetProgramFolder(program::ProgramFolder);
  SatFormsControl->SetTargetUser(FormMessage2);
  SatFormsControl->SetEnabled(true);
}

void LoadPalm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The work of the activation starts once the window has painted.
  QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void LoadPalm::Form_Activate() {
  if (activated_ || closed_) return;
  activated_ = true;
  update();
  if (FormMessage == QLatin1String("LOAD") || FormMessage == QLatin1String("LOADRANDOMYES")) {
    setWindowTitle(QStringLiteral("PALM DATA WILL BE LOST!"));
    Label3->setText(QStringLiteral("sending data to palm"));
    PreparePalmTables(*this);
    if (FormMessage == QLatin1String("NOAUDITORS") || FormMessage == QLatin1String("NOBUILDING")) {
      CloseWindow();
      return;
    }
    FormMessage = QStringLiteral("LOAD");
  } else if (FormMessage == QLatin1String("RETRIEVE")) {
    setWindowTitle(QStringLiteral("Retrieve and save audits"));
    Label3->setText(QStringLiteral("retrieving data"));
    RequestPalmTables(*this);
    if (queueRefused_) {
      CloseWindow();
      return;
    }
    FormMessage = QStringLiteral("RETRIEVE");
  }
  Label7->setText(FormMessage2);
  ui::DoEvents();
  SkinButton1->show();
  // Cancel is the window's one control: the keyboard and a screen reader
  // start on it.
  SkinButton1->setFocus();
  ui::DoEvents();
}

void LoadPalm::ShowFrame(QGroupBox* frame) {
  for (QGroupBox* f : {Frame1, Frame2, Frame3, Frame4}) {
    if (f != frame) f->hide();
  }
  frame->show();
  frame->raise();
  frame->repaint();
}

bool LoadPalm::ShowHotSyncPrompt() {
  ui::SetMousePointer(ui::Pointer::Default);
  // The files queued for this transfer travel together from here on.
  QString error;
  if (!SatFormsControl->CommitQueue(&error)) {
    // Nothing is queued: a HotSync now would carry nothing of this transfer.
    SatFormsControl->WithdrawQueue();
    queueRefused_ = true;
    const bool retrieve = FormMessage == QLatin1String("RETRIEVE");
    ui::MsgBox(QStringLiteral("The HotSync queue could not be written: ") + error +
                   (retrieve ? QStringLiteral(".  Nothing has been requested from the palm.")
                             : QStringLiteral(".  Nothing has been sent to the palm.")),
               ui::Buttons::OK, ui::Icon::Warning,
               retrieve ? QStringLiteral("CANNOT RETRIEVE") : QStringLiteral("CANNOT LOAD PALM"));
    if (!retrieve) FormMessage = QStringLiteral("NOBUILDING");
    return false;
  }
  waiting_ = true;
  ShowFrame(Frame2);
  return true;
}

bool LoadPalm::WaitForAnotherHotSync() {
  SkinButton1->show();
  ShowFrame(Frame2);
  ui::SetMousePointer(ui::Pointer::Default);
  return FormMessage == QLatin1String("RETRIEVE");
}

void LoadPalm::SatFormsControl_TransferFailed(const QStringList& paths, const QStringList& reasons) {
  // The handheld did not take every file: nothing is recorded or merged, the
  // files that did not travel stay queued, and the window waits for the next
  // HotSync.
  const bool retrieve = WaitForAnotherHotSync();
  QString text = retrieve ? QStringLiteral("The HotSync did not copy every file back from the palm.  These files were "
                                           "not written:")
                          : QStringLiteral("The HotSync did not install every file on the palm.  These files did not "
                                           "reach it:");
  for (const QString& path : paths) text += QStringLiteral("\n") + path;
  // A cause shared by many files (a full disk) is told once; the reason's
  // last part is the cause, the parts before it name the file it met.
  QStringList causes;
  for (const QString& reason : reasons) {
    const qsizetype colon = reason.lastIndexOf(QLatin1String(": "));
    const QString cause = colon < 0 ? reason : reason.mid(colon + 2);
    if (!causes.contains(cause)) causes << cause;
  }
  if (!causes.isEmpty()) text += QStringLiteral("\n\nThe cause: ") + causes.join(QStringLiteral("; ")) + '.';
  text += QStringLiteral("\n\nThey stay queued: please hotsync the palm again.");
  ui::MsgBox(text, ui::Buttons::OK, ui::Icon::Warning,
             retrieve ? QStringLiteral("CANNOT RETRIEVE") : QStringLiteral("CANNOT LOAD PALM"));
}

void LoadPalm::SatFormsControl_TransferEmpty(const QString& queueError) {
  // Not this transfer's HotSync: no load is recorded and no merge runs.
  if (!waiting_) {
    ShowFrame(Frame1);
    return;
  }
  const bool retrieve = WaitForAnotherHotSync();
  QString text = retrieve ? QStringLiteral("The HotSync copied no file of this transfer back from the palm: no audits "
                                           "have been retrieved.")
                          : QStringLiteral("The HotSync installed no file of this transfer on the palm: nothing has "
                                           "been loaded.");
  if (queueError.isEmpty()) {
    text += QStringLiteral("\n\nThe files stay queued: please hotsync the palm again.");
  } else {
    text += QStringLiteral("\n\nThe files could not be queued again: ") + queueError + '.';
  }
  ui::MsgBox(text, ui::Buttons::OK, ui::Icon::Warning,
             retrieve ? QStringLiteral("CANNOT RETRIEVE") : QStringLiteral("CANNOT LOAD PALM"));
}

void LoadPalm::SatFormsControl_TransferEvent(int status, int /*detail*/) {
  if (status == handsync::TransferStarted) {
    ShowFrame(Frame3);
  } else if (status == handsync::TransferFinished) {
    SkinButton1->hide();
    ShowFrame(Frame4);
    // The end reaches assistive technology too: the shown "- complete -" is
    // announced as the label's new name and as the transfer window's news
    // (spoken, wherever the focus is), while it stands.
    QAccessibleEvent complete(Label5, QAccessible::NameChanged);
    ui::Announce(complete);
    ui::AnnounceNews(this, Label5->text());
    if (FormMessage == QLatin1String("RETRIEVE")) RetrievePalmAudits();
    // The handheld has the send's files now: the buildings record the load.
    if (FormMessage == QLatin1String("LOAD")) WriteSentActivity(std::exchange(SentBuildings, {}));
    FormMessage2 = QStringLiteral("***success***");
    // "- complete -" stays about a second: until the time of day passes the
    // next whole second after 0.7 seconds from now, or falls back past
    // midnight.
    const double start = ui::Timer();
    const double until = std::nearbyint(start + 0.7);
    while (ui::Timer() < until) {
      ui::DoEvents();
      if (ui::Timer() < start) break;
    }
    CloseWindow();
  }
}

void LoadPalm::SkinButton1_Click() {
  ui::SetMousePointer(ui::Pointer::Default);
  const ui::Answer answer = ui::MsgBox(
      QStringLiteral("Canceling this process will close the Kestrix Audit module.  Do you wish to continue?"),
      ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("END PROGRAM?"), ui::Answer::No);
  if (answer != ui::Answer::Yes) return;
  // The files of a cancelled transfer must not reach the handheld at its next
  // synchronisation (the emptied result files among them).
  SatFormsControl->WithdrawQueue();
  database::CloseBuildingDatabase();
  ui::EndProgram(0);
}

void LoadPalm::CloseWindow() {
  closing_ = true;
  Form_Unload();
  closed_ = true;
  done(0);
}

void LoadPalm::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  ui::SetMousePointer(ui::Pointer::Default);
  SatFormsControl->SetEnabled(false);
  ui::DoEvents();
}

void LoadPalm::reject() {
  // Escape does not close the window; only the code does.
  if (closing_) QDialog::reject();
}

void LoadPalm::closeEvent(QCloseEvent* event) {
  if (!closing_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void ShowLoadPalm() {
  kit::ShowLoaded<LoadPalm>();
}

}  // namespace handheld
