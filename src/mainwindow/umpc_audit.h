#pragma once
// UMPC_Audit: the borderless, full-screen room list for small tablet PCs,
// opened from the main window's "UMPC Audit" page.
//
// Not built yet: the window holds only its "Close" button.
#include <QDialog>

class QPushButton;

namespace mainwindow {

class UMPC_Audit : public QDialog {
  Q_OBJECT
 public:
  explicit UMPC_Audit(QWidget* parent = nullptr);

  QPushButton* Command23 = nullptr;  // "Close": hides the window
};

}  // namespace mainwindow
