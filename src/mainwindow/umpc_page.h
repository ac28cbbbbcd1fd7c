#pragma once
// The UMPC Audit page of the main window: the button that launches the room
// list of the UMPC audit mode.
#include "kit/page_layout.h"

class QPushButton;

namespace mainwindow {

class UmpcPage : public kit::PageFrame {
  Q_OBJECT

 public:
  explicit UmpcPage(QWidget* parent);

  // The launch button: marks the room list launched and shows it.
  void Command22_Click();
  // Shows the room list of the UMPC audit mode, made once and kept by the
  // main window.
  void ShowUmpcRoomList();

  QPushButton* Command22 = nullptr;  // "Launch UMPC Audit Mode (full screen)"
};

}  // namespace mainwindow
