#pragma once
// The random room selection's window, shown by the Palm page's "Range of
// Rooms" send.
//
// Not built yet: the window only says that the random room selection is not
// available. It chooses no room, writes no send-list row and leaves
// FormMessage as it found it (empty), so no send follows.
#include <QDialog>

class QLabel;
class QPushButton;

namespace randomrooms {

class RoomRange : public QDialog {
  Q_OBJECT

 public:
  explicit RoomRange(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QPushButton* Command1 = nullptr;  // OK: closes the window
};

// Shows RoomRange modally; returns when it has closed.
void ShowRoomRange();

}  // namespace randomrooms
