#include "handheld/how_to_install_program.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include "handheld/activity_log.h"
#include "kit/back_colour.h"
#include "kit/page_layout.h"
#include "kit/pass_over.h"
#include "platform/files/files.h"
#include "platform/sync/sync.h"
#include "platform/ui/ui.h"
#include "program/frame.h"
#include "program/main_state.h"

namespace handheld {

using kit::Place;
using kit::Px;

namespace {

constexpr int kWidthTwips = 6900;
constexpr int kHeightTwips = 3900;
// The pause between two looks of a wait, in seconds of the time of day.
constexpr double kPauseSeconds = 0.8;

// The installer and its working folder below the program folder.
const QString kInstallFolder = QStringLiteral("Palm Pilot/Install/");
const QString kInstaller = QStringLiteral("rdkinst");

QLabel* NewPicture(QWidget* parent, const QPixmap& picture, int l, int t, int w, int h) {
  auto* label = new QLabel(parent);
  label->setAlignment(Qt::AlignCenter);
  label->setPixmap(picture);
  Place(label, l, t, w, h);
  return label;
}

// A sketch of the installer's "User Name" drop-down list.
QPixmap DropDownPicture() {
  QPixmap picture(Px(1800), Px(720));
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  const int w = picture.width();
  const int h = picture.height();
  p.setPen(Qt::black);
  p.drawText(QRect(4, 2, w - 8, h / 2 - 4), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("User Name"));
  const QRect box(4, h / 2, w - 8, h / 2 - 6);
  p.setBrush(Qt::white);
  p.drawRect(box);
  const QRect arrow(box.right() - box.height() + 1, box.top(), box.height(), box.height());
  p.setBrush(QColor(0xD4, 0xD0, 0xC8));
  p.drawRect(arrow);
  QPainterPath triangle;
  const QPointF c = QRectF(arrow).center();
  const double s = arrow.height() / 5.0;
  triangle.moveTo(c.x() - s, c.y() - s / 2);
  triangle.lineTo(c.x() + s, c.y() - s / 2);
  triangle.lineTo(c.x(), c.y() + s / 2);
  triangle.closeSubpath();
  p.fillPath(triangle, Qt::black);
  return picture;
}

// A sketch of the installer's "Install" button.
QPixmap InstallButtonPicture() {
  QPixmap picture(Px(1800), Px(720));
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF button(picture.width() * 0.2, picture.height() * 0.2, picture.width() * 0.6, picture.height() * 0.6);
  p.setPen(QPen(Qt::black, 1.5));
  p.setBrush(QColor(0xD4, 0xD0, 0xC8));
  p.drawRoundedRect(button, 4, 4);
  p.drawText(button, Qt::AlignCenter, QStringLiteral("Install"));
  return picture;
}

// A handheld in its cradle.
QPixmap HandheldPicture() {
  QPixmap picture(Px(1200), Px(1500));
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  const double w = picture.width();
  const double h = picture.height();
  p.setPen(QPen(Qt::black, 1.5));
  p.setBrush(QColor(0x60, 0x60, 0x68));
  p.drawRoundedRect(QRectF(w * 0.05, h * 0.80, w * 0.90, h * 0.17), 6, 6);  // the cradle
  p.setBrush(QColor(0xB8, 0xB8, 0xC0));
  p.drawRoundedRect(QRectF(w * 0.18, h * 0.03, w * 0.64, h * 0.82), 10, 10);  // the body
  p.setBrush(QColor(0x9C, 0xC0, 0x8C));
  p.drawRect(QRectF(w * 0.26, h * 0.10, w * 0.48, h * 0.45));  // the screen
  p.setBrush(QColor(0x50, 0x50, 0x58));
  for (int i = 0; i < 4; ++i) {
    p.drawEllipse(QRectF(w * (0.25 + 0.13 * i), h * 0.64, w * 0.09, w * 0.09));  // the buttons
  }
  return picture;
}

}  // namespace

HowToInstallProgram::HowToInstallProgram(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("HowToInstallProgram"));
  // A fixed dialog without minimise or maximise buttons. Asked for no button
  // at all, the window system is told of no restriction and draws all three
  // (each doing nothing here): the close button is asked for, and does what
  // Cancel does.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Loading the DA Vedir program to your Palm Pilot"));
  setModal(true);

  const QStringList steps = {QStringLiteral("Click 'Next' at the bottom right corner of this screen."),
                             QStringLiteral("Select your Palm User ID from the User Name Dropdown list."),
                             QStringLiteral("Click the 'Install' button to prepare your palm for the program.")};
  const int tops[] = {300, 1020, 2040};
  for (int i = 0; i < 3; ++i) {
    Label1.Add(QStringLiteral("Label1"), i,
               kit::NewLabel(this, QString(), QStringLiteral("Step %1:").arg(i + 1), 240, tops[i], 900, 300));
    QFont bold = Label1[i]->font();
    bold.setBold(true);
    Label1[i]->setFont(bold);
    // Steps 2 and 3 leave room for their pictures.
    QLabel* text = kit::NewLabel(this, QString(), steps[i], 1200, tops[i], i == 0 ? 5460 : 3300, 600);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2.Add(QStringLiteral("Label2"), i, text);
  }
  Image1.Add(QStringLiteral("Image1"), 0, NewPicture(this, DropDownPicture(), 4740, 840, 1920, 840));
  Image1.Add(QStringLiteral("Image1"), 1, NewPicture(this, InstallButtonPicture(), 4740, 1860, 1920, 840));

  Command2 = kit::Named(new QPushButton(QStringLiteral("Cancel"), this), QStringLiteral("Command2"));
  Place(Command2, 3840, 3240, 1320, 420);
  Command2->setAutoDefault(false);
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  Command1 = kit::Named(new QPushButton(QStringLiteral("Next"), this), QStringLiteral("Command1"));
  Place(Command1, 5340, 3240, 1320, 420);
  Command1->setAutoDefault(false);
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

  Frame1 = kit::Named(new QFrame(this), QStringLiteral("Frame1"));
  Frame1->setFrameShape(QFrame::NoFrame);
  Frame1->setAutoFillBackground(true);
  Place(Frame1, 0, 0, kWidthTwips, kHeightTwips);
  QFont large;
  large.setPointSizeF(12);
  large.setBold(true);
  QLabel* hotSync = kit::NewLabel(Frame1, QString(), QStringLiteral("please hotsync the palm"), 240, 480,
                                         kWidthTwips - 480, 420);
  QLabel* installing = kit::NewLabel(Frame1, QString(), QStringLiteral("installing DA Vedir program to the palm"),
                                            240, 480, kWidthTwips - 480, 420);
  for (QLabel* label : {hotSync, installing}) {
    label->setAlignment(Qt::AlignCenter);
    label->setFont(large);
  }
  Label2.Add(QStringLiteral("Label2"), 3, hotSync);
  Label2.Add(QStringLiteral("Label2"), 4, installing);
  installing->hide();
  Image1.Add(QStringLiteral("Image1"), 2, NewPicture(Frame1, HandheldPicture(), (kWidthTwips - 1200) / 2, 1140, 1200, 1500));
  Frame1->hide();

  SyncControl = new handsync::Control(this);
  SyncControl->setObjectName(QStringLiteral("SyncControl"));
  connect(SyncControl, &handsync::Control::TransferEvent, this,
          [this](int status, int detail) { SyncControl_TransferEvent(status, detail); });
}

HowToInstallProgram::~HowToInstallProgram() = default;

void HowToInstallProgram::Form_Load() {
  setFixedSize(Px(kWidthTwips), Px(kHeightTwips));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  // The labels lie on the window itself: one panel in the back colour.
  kit::ApplyPanelBackColor(this);
  SyncControl->SetProgramFolder(program::ProgramFolder);
}

void HowToInstallProgram::Command1_Click() {
  if (running_ || closed_) return;
  running_ = true;
  const ui::Answer answer = ui::MsgBox(
      QStringLiteral("Warning!  This operation will erase any Audit data already in the Palm.  Do you wish to "
                     "continue?"),
      ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("RE-LOAD PALM?"), ui::Answer::No);
  if (answer != ui::Answer::Yes) {
    running_ = false;
    CloseWindow();
    return;
  }

  // The installer by its whole path, in its own folder as its working folder;
  // this program's current folder stays as it is. A start that fails leaves
  // the wizard waiting for the installer until the user cancels.
  const QString folder = program::ProgramFolder + kInstallFolder;
  files::StartProgram(folder + kInstaller, {QStringLiteral("install.ini"), QStringLiteral("-instprc"),
                                            QStringLiteral("-noprcwait")},
                      folder);
  ui::DoEvents();
  if (cancelled_ || !WaitUntilGone(Watched::Installer)) return;

  // The control listens before the user is asked, so a HotSync started at
  // once is heard too.
  hotSyncStarted_ = false;
  hotSyncFinished_ = false;
  SyncControl->SetProgramFolder(program::ProgramFolder);
  SyncControl->SetEnabled(true);
  Frame1->show();
  Frame1->raise();
  // Cancel stays within reach while the wizard waits for the HotSync.
  Command2->raise();
  repaint();
  ui::DoEvents();
  if (cancelled_ || !WaitUntilGone(Watched::HotSync)) return;
  SyncControl->SetEnabled(false);

  kit::PassOverFailure([] { LogPalmActivity(QStringLiteral("LOADPROGRAM"), 0); });
  running_ = false;
  CloseWindow();
}

bool HowToInstallProgram::WaitUntilGone(Watched watched) {
  bool found = false;
  for (;;) {
    ui::DoEvents();
    if (cancelled_) return false;
    if (watched == Watched::Installer) {
      const bool running = files::LastProgramRunning();
      if (found && !running) return true;
      found = found || running;
    } else {
      if (hotSyncStarted_ && !found) {
        found = true;
        if (Label2[4]->isHidden()) ShowInstalling();
      }
      if (found && hotSyncFinished_) return true;
    }
    if (!Pause()) return false;
  }
}

bool HowToInstallProgram::Pause() {
  const double start = ui::Timer();
  for (;;) {
    ui::DoEvents();
    if (cancelled_) return false;
    const double now = ui::Timer();
    if (now < start || now - start >= kPauseSeconds) return true;
  }
}

void HowToInstallProgram::ShowInstalling() {
  Label2[3]->hide();
  Label2[4]->show();
  Label2[4]->repaint();
}

void HowToInstallProgram::SyncControl_TransferEvent(int status, int /*detail*/) {
  if (status == handsync::TransferStarted) {
    hotSyncStarted_ = true;
  } else if (status == handsync::TransferFinished) {
    // A finish without a start still means one synchronisation has passed.
    hotSyncStarted_ = true;
    hotSyncFinished_ = true;
  }
}

void HowToInstallProgram::Command2_Click() {
  cancelled_ = true;
  CloseWindow();
}

void HowToInstallProgram::CloseWindow() {
  if (closed_) return;
  closing_ = true;
  SyncControl->SetEnabled(false);
  closed_ = true;
  done(0);
}

void HowToInstallProgram::reject() {
  // Escape does not close the wizard; only its buttons do.
  if (closing_) QDialog::reject();
}

void HowToInstallProgram::closeEvent(QCloseEvent* event) {
  if (!closing_) {
    // The window system's close button: Cancel.
    event->ignore();
    Command2_Click();
    return;
  }
  QDialog::closeEvent(event);
}

void ShowHowToInstallProgram() {
  HowToInstallProgram window(program::ModalParent());
  window.Form_Load();
  ui::ShowModal(&window);
  window.SyncControl->SetEnabled(false);
}

}  // namespace handheld
