#pragma once
// The drive, folder and file lists of the Setup page's Database and Import
// sub-pages. Here the "drives" are the mounted volumes; paths use "/" and are
// looked up without regard to case.
#include <QComboBox>
#include <QListWidget>
#include <QString>

class QKeyEvent;

namespace program {

// Whether the folder's entries can be listed by this process.
bool CanListFolder(const QString& folder);

// The mounted volumes, by their root folders.
class DriveListBox : public QComboBox {
  Q_OBJECT
 public:
  explicit DriveListBox(QWidget* parent = nullptr);
  // Lists the mounted volumes again.
  void Refresh();
  // The root folder of the chosen volume.
  QString Drive() const;
  // Chooses the volume that holds `path` (a folder or a volume's root).
  // Change follows when the choice changes.
  void SetDrive(const QString& path);

 signals:
  void Change();
};

// The folders below one folder, with ".." to go up; a double click on an
// entry moves into it.
class DirListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit DirListBox(QWidget* parent = nullptr);
  // The folder shown, without a trailing "/" (the root is "/"); empty before
  // the first SetPath.
  QString Path() const { return path_; }
  // Moves to `folder`, resolved without regard to case. A folder that does
  // not exist or cannot be listed leaves the list where it was and returns
  // false. Change follows
  // when the folder changes.
  bool SetPath(const QString& folder);

 signals:
  void Change();

 protected:
  // Enter on the current folder opens it, as a double click does.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Open(const QListWidgetItem* item);
  void Fill();
  QString path_;
};

// The files of one folder that match a pattern ("RQV_*.mdb"), in name order.
class FileListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit FileListBox(QWidget* parent = nullptr);
  QString Path() const { return path_; }
  void SetPath(const QString& folder);
  void SetPattern(const QString& pattern);
  void Refresh();

 private:
  QString path_;
  QString pattern_ = QStringLiteral("*.*");
};

}  // namespace program
