/*
 * Builds a small black, fixed-size window of three centred labels stacked vertically. The middle
 * label starts empty, and the update run writes each file name into it. The labels are children of
 * the dialog and are deleted with it.
 */
#include "database/update_status.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/runtime/units.h"

namespace database {

namespace {

// The colour is given in blue, green, red order: 0x0000C0C0 has blue 00, green C0 and red C0.
QLabel* CentredLabel(const QString& text, std::uint32_t bgr, int pointSize, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignCenter);
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, runtime::ColorFromBgr(bgr));
  label->setPalette(pal);
  QFont font = label->font();
  font.setPointSize(pointSize);
  label->setFont(font);
  return label;
}

}  // namespace

UpdateStatus::UpdateStatus(QWidget* parent)
    // A fixed box without control box, minimise or maximise buttons and without
    // a taskbar entry.
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("UpdateStatus"));
  setWindowTitle(QString());
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);

  Label1 = CentredLabel(QStringLiteral("Updating database"), 0x00FFFFFF, 12, this);
  Label_databaseupdate = CentredLabel(QString(), 0x0000C0C0, 9, this);  // dark yellow
  Label_databaseupdate->setObjectName(QStringLiteral("Label_databaseupdate"));
  Label2 = CentredLabel(QStringLiteral("Please wait"), 0x00FFFFFF, 12, this);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(Label_databaseupdate);
  layout->addWidget(Label2);
  setFixedSize(360, 120);
  // The size must be fixed first, as rect() supplies the half size: with 1920 by 1040 available at
  // the origin, (959, 519) less (179, 59) puts the corner at (780, 460).
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

}  // namespace database
