#pragma once
// The Setup page's Import sub-page: the drive, folder and file lists of the
// cleaning system's databases and the "Import" button.
#include <QFrame>

#include "mainwindow/page_layout.h"

namespace mainwindow {
class DirListBox;
class DriveListBox;
class FileListBox;
}  // namespace mainwindow

namespace importer {

class ImportPage : public QFrame {
  Q_OBJECT

 public:
  explicit ImportPage(QWidget* parent);

  mainwindow::DriveListBox* Drive2 = nullptr;
  mainwindow::DirListBox* Dir2 = nullptr;
  mainwindow::FileListBox* File2 = nullptr;     // cleaning-system databases "RQV_*.mdb"
  mainwindow::PushButton* Command10 = nullptr;  // "Import"
};

}  // namespace importer
