#include "randomrooms/room_range.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "mainwindow/audit_main.h"
#include "platform/ui/ui.h"

namespace randomrooms {

RoomRange::RoomRange(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("RoomRange"));
  setWindowTitle(QStringLiteral("Random room selection"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  Label1 = new QLabel(QStringLiteral("Random room selection is not available yet."), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Command1 = new QPushButton(QStringLiteral("OK"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  layout->addWidget(Label1);
  layout->addWidget(Command1);
  connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
}

void ShowRoomRange() {
  RoomRange window(mainwindow::MainForm());
  ui::ShowModal(&window);
}

}  // namespace randomrooms
