#include "scoring/admin_window.h"

#include "platform/runtime/units.h"

namespace scoring {

AdminWindow::AdminWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AdminWindow"));
  setWindowTitle(QStringLiteral("Administrator"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(runtime::TwipsToPixels(9270), runtime::TwipsToPixels(2880));
}

}  // namespace scoring
