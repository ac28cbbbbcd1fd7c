/*
 * Builds one dialog that serves as splash or About window, decided by FormMessage while the
 * constructor runs Form_Load, so the message has to be set before the object is made. The two text
 * functions supply the database and mode lines from the open database and the program's flags. In
 * the About window, key presses on the button pass through the event filter into a buffer that
 * lives outside the window, and a complete match opens the console. Closing runs through done(),
 * which clears FormMessage, so a window made afterwards is a splash unless the message is set
 * again.
 */
#include "mainwindow/version_form.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

#include "common/shared_helpers.h"
#include "database/building_db.h"
#include "kit/page_layout.h"
#include "kit/pass_over.h"
#include "platform/runtime/text.h"
#include "platform/runtime/units.h"
#include "platform/ui/ui.h"
#include "program/main_state.h"
#include "program/switches.h"
#include "program/version.h"
#include "scoring/admin_window.h"

namespace mainwindow {

std::vector<std::int16_t> VersionKeyBuffer;

void ResetVersionFormState() { VersionKeyBuffer.clear(); }

namespace {

constexpr int KeyEnter = 13;
constexpr int KeyEscape = 27;

constexpr int WidthTwips = 6015;
constexpr int HeightTwips = 4455;

QFont Arial(double points, bool bold) {
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

// The character code that a key press stands for, as the button's key
// handler receives it; 0 for keys that type nothing (Shift, arrows...).
int KeyCode(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return KeyEnter;
    case Qt::Key_Escape:
      return KeyEscape;
    default:
      break;
  }
  const QString text = event.text();
  // Shift+A types "A" and gives 65; the case is evened out later, when the buffer is compared.
  return text.isEmpty() ? 0 : text.at(0).unicode();
}

}  // namespace

QString DatabaseVersionLine() {
  if (!database::BuildingDatabaseIsOpen()) return {};
  // An empty "Building Info" or a file without the usage fields shows the
  // structure version instead.
  QString usage;
  kit::PassOverDatabaseFailure([&] {
    dao::Recordset* info = database::TblBuildingInfo.get();
    if (info != nullptr) {
      // Throws on an empty table, as Get does for a missing field; either way usage stays empty
      // and the fallback line below is returned.
      info->MoveFirst();
      const dao::Variant company = info->Get("Usage_CompanyName");
      const dao::Variant version = info->Get("Usage_DatabaseVersion");
      if (!company.isNull() && !version.isNull()) {
        usage = runtime::TrimBlanks(company.toString()) + QStringLiteral(" ") + runtime::TrimBlanks(version.toString());
      }
    }
  });
  if (!usage.isEmpty()) return usage;
  return QStringLiteral("Database Version ") + database::OpenDatabaseVersion;
}

QString ModeLineText() {
  if (program::FirstAuditSaveMode != program::FlagOff) return QStringLiteral("Brevant First Audit Save Mode ENABLED");
  if (program::AdminMode != program::FlagOff) return QStringLiteral("Program Administrator");
  return {};
}

VersionForm::VersionForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("VersionForm"));
  setWindowTitle(QStringLiteral("DA Vedir"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setAutoFillBackground(true);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  kit::Place(Image1, 120, 120, 960, 945);
  Image1->setAlignment(Qt::AlignCenter);
  QIcon icon = QApplication::windowIcon();
  // An application without a window icon gets the style's computer icon, so the picture is not
  // left blank.
  if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_ComputerIcon);
  Image1->setPixmap(icon.pixmap(kit::Px(960) - 4, kit::Px(945) - 4));

  auto label = [this](int index, int left, int top, int width, int height, const QFont& font, Qt::Alignment align) {
    auto* l = new QLabel(this);
    // Registers the label under its index, which is how Form_Load finds it; the indexes follow
    // neither the creation order nor the layout.
    Label1.Add(QStringLiteral("Label1"), index, l);
    kit::Place(l, left, top, width, height);
    l->setFont(font);
    l->setAlignment(align);
    return l;
  };
  label(0, 1200, 240, 4575, 600, Arial(24, true), Qt::AlignLeft | Qt::AlignVCenter)
      ->setText(QStringLiteral("ZA Rirod Azazud"));
  label(4, 1200, 870, 4575, 450, Arial(8.25, false), Qt::AlignLeft | Qt::AlignTop)->setWordWrap(true);
  label(1, 120, 1485, 5775, 345, Arial(11.25, true), Qt::AlignCenter);
  QLabel* database = label(6, 120, 1875, 5775, 300, Arial(8.25, false), Qt::AlignCenter);
  QPalette blue = database->palette();
  // The bytes run blue, green, red from the high end: 0x800000 is a half-strength blue, and
  // 0x0000FF below is full red.
  blue.setColor(QPalette::WindowText, runtime::ColorFromBgr(0x00800000));
  database->setPalette(blue);
  QLabel* mode = label(2, 120, 2235, 5775, 345, Arial(11.25, false), Qt::AlignCenter);
  QPalette red = mode->palette();
  red.setColor(QPalette::WindowText, runtime::ColorFromBgr(0x000000FF));
  mode->setPalette(red);
  mode->hide();
  label(3, 120, 2700, 5775, 540, Arial(8.25, false), Qt::AlignCenter)
      ->setText(QStringLiteral("For support, please contact your system administrator."));
  Label1[3]->setWordWrap(true);

  Command1 = new QPushButton(QStringLiteral("ok"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  kit::Place(Command1, 2280, 3555, 1455, 495);
  Command1->hide();
  // The filter sees a key before the button does, which lets Esc be held back.
  Command1->installEventFilter(this);
  connect(Command1, &QPushButton::clicked, this, &VersionForm::Command1_Click);

  Form_Load();
}

void VersionForm::Form_Load() {
  setFixedSize(kit::Px(WidthTwips), kit::Px(HeightTwips));
  Label1[1]->setText(program::ProgramVersionLine());
  Label1[4]->setText(QStringLiteral("This program is protected by copyright. All rights reserved by its maker."));
  Label1[6]->setText(DatabaseVersionLine());

  const QString mode = ModeLineText();
  Label1[2]->setText(mode);
  Label1[2]->setVisible(!mode.isEmpty());

  about_ = program::FormMessage == QLatin1String("USERCLICK");
  Label1[6]->setVisible(about_);
  Command1->setVisible(about_);
  // Only keys sent to this button reach the filter, so it needs the focus for typing to count.
  if (about_) Command1->setFocus();
}

void VersionForm::Form_Unload() { program::FormMessage.clear(); }

void VersionForm::Command1_Click() { accept(); }

void VersionForm::Command1_KeyPress(int key) {
  if (key == KeyEnter) return;

  const QString word = program::CurrentSwitchWords.console;
  // A buffer of another length than the word is replaced by zeros, one per character, which drops
  // the keys typed so far.
  if (VersionKeyBuffer.size() != static_cast<size_t>(word.size())) VersionKeyBuffer.assign(word.size(), 0);
  if (key == KeyEscape) {
    std::fill(VersionKeyBuffer.begin(), VersionKeyBuffer.end(), 0);
    return;
  }

  // Zero marks a free place, so the first zero is where the next key goes; this is why the filter
  // passes no key code 0.
  const auto place = std::find(VersionKeyBuffer.begin(), VersionKeyBuffer.end(), 0);
  if (place == VersionKeyBuffer.end()) return;  // full until Esc
  *place = static_cast<std::int16_t>(key);
  // With a five-character word the first four keys return here and the fifth goes on to the
  // comparison. If that fails, the buffer stays full and further keys are ignored until Esc.
  if (place + 1 != VersionKeyBuffer.end()) return;

  QString typed;
  for (const std::int16_t code : VersionKeyBuffer) typed += QChar(static_cast<char16_t>(code)).toLower();
  // The typed keys are lower-cased, so the word is compared lower-cased too.
  if (typed != word.toLower()) return;

  scoring::AdminWindow console(this);
  // The console is a local object, so it exists only until this method returns; the version window
  // closes once the modal call is over.
  ui::ShowModal(&console);
  Command1_Click();
}

// QDialog sends accept(), reject() and the closing of a visible window through done(), so clearing
// the message here covers them all.
void VersionForm::done(int result) {
  Form_Unload();
  QDialog::done(result);
}

bool VersionForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Command1 && event->type() == QEvent::KeyPress) {
    const int key = KeyCode(*static_cast<QKeyEvent*>(event));
    if (key != 0) Command1_KeyPress(key);
    // The window has no cancel button: Esc must not close it.
    return key == KeyEscape;
  }
  return QDialog::eventFilter(watched, event);
}

void VersionForm::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter painter(this);
  painter.setPen(QPen(Qt::black, 1));
  // A one-pixel pen draws one pixel beyond the rectangle's width. In a 400-pixel window the
  // adjusted width is 397 from x = 1, so the line ends at 398 and leaves one pixel free on both
  // sides.
  painter.drawRect(rect().adjusted(1, 1, -2, -2));
  painter.drawRect(rect().adjusted(kit::Px(75), kit::Px(75), -kit::Px(75) - 1, -kit::Px(75) - 1));
}

void VersionForm::showEvent(QShowEvent* event) {
  // Form_Load has already fixed the size, so rect() gives the final centre.
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  QDialog::showEvent(event);
}

}  // namespace mainwindow
