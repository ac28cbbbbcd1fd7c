#pragma once
// The small "Updating database" window shown while every database of the data
// folder is updated: it names the file being worked on.
#include <QDialog>

class QLabel;

namespace database {

class UpdateStatus : public QDialog {
  Q_OBJECT
 public:
  explicit UpdateStatus(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;                // "Updating database"
  QLabel* Label_databaseupdate = nullptr;  // the file being updated
  QLabel* Label2 = nullptr;                // "Please wait"
};

}  // namespace database
