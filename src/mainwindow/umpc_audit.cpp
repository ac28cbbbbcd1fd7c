#include "mainwindow/umpc_audit.h"

#include <QPushButton>

#include "platform/runtime/units.h"

namespace mainwindow {

UMPC_Audit::UMPC_Audit(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("UMPC_Audit"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setFixedSize(runtime::TwipsToPixels(10455), runtime::TwipsToPixels(7245));
  Command23 = new QPushButton(QStringLiteral("Close"), this);
  Command23->setObjectName(QStringLiteral("Command23"));
  Command23->setGeometry(runtime::TwipsToPixels(240), runtime::TwipsToPixels(195), runtime::TwipsToPixels(2055),
                         runtime::TwipsToPixels(690));
  connect(Command23, &QPushButton::clicked, this, &QDialog::hide);
}

}  // namespace mainwindow
