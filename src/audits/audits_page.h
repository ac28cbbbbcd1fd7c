#pragma once
// The Audits page of the main window: the search area (room number, date and
// sort-field value) and the list of the audits found.
#include <QString>

#include "mainwindow/form_controls.h"
#include "mainwindow/page_layout.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeWidget;

namespace audits {

class AuditsPage : public mainwindow::PageFrame {
  Q_OBJECT

 public:
  explicit AuditsPage(QWidget* parent);

  // The list and its count line follow the window's height (twips).
  void Resize(int formHeight);

  // The audit lists. The audit history is not built yet, so nothing runs.
  void GetInspectionData_byDate(const QString& date);
  void GetInspectionData_byRoom(QString& room);
  void GetInspectionData_bySortField(QString& value, int& sortField);

  QFrame* Frame1 = nullptr;      // the search area
  QLineEdit* Text1 = nullptr;    // room number
  QLabel* Label1 = nullptr;      // room name
  QLineEdit* Text5 = nullptr;    // date
  QLabel* Label7 = nullptr;      // month of the date
  QGroupBox* Frame6 = nullptr;   // the sort-field search, captioned with the field's name
  mainwindow::ControlArray<QRadioButton> Option1;  // (0) to (3): sort field 1 to 4
  QLineEdit* Text6 = nullptr;        // sort-field value
  QLabel* Label21 = nullptr;         // its description
  QTreeWidget* ListView1 = nullptr;  // the audit list
  QLabel* Label17 = nullptr;         // its count line
};

}  // namespace audits
