#pragma once
// AdminWindow: the hidden administrator console, opened modally by the version
// window's key sequence. It takes nothing from its opener and hands nothing
// back.
//
// Not built yet: the window is empty.
#include <QDialog>

namespace scoring {

class AdminWindow : public QDialog {
  Q_OBJECT
 public:
  explicit AdminWindow(QWidget* parent = nullptr);
};

}  // namespace scoring
