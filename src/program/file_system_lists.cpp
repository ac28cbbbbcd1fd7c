/*
 * Fills three list widgets from the file system: volume roots, the subfolders of one folder, and
 * the files of one folder that match a pattern. The drive and folder lists announce a new choice
 * through Change, while the file list just refills. None of them calls another, so their user has
 * to carry a path from one to the next.
 */
#include "program/file_system_lists.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStorageInfo>

#include <algorithm>

#include <dirent.h>

#include "platform/files/files.h"

namespace program {

namespace {

// A folder path without its trailing "/", except the root.
QString WithoutTrailingSlash(QString path) {
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

// The added "/" keeps siblings apart: "/media/usb2" is not inside "/media/usb". The root has its
// own case because adding "/" to it would give "//".
bool IsInside(const QString& path, const QString& root) {
  if (root == QLatin1String("/")) return path.startsWith(QLatin1Char('/'));
  return path == root || path.startsWith(root + QLatin1Char('/'));
}

}  // namespace

// Opening the folder is itself the test, so missing rights, a missing folder and a plain file all
// give false.
bool CanListFolder(const QString& folder) {
  DIR* dir = opendir(QFile::encodeName(folder).constData());
  if (!dir) return false;
  closedir(dir);
  return true;
}

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent) {
  Refresh();
  connect(this, &QComboBox::currentIndexChanged, this, [this](int) { emit Change(); });
}

void DriveListBox::Refresh() {
  QStringList roots;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (volume.isValid() && volume.isReady()) roots << WithoutTrailingSlash(volume.rootPath());
  }
  if (roots.isEmpty()) roots << QStringLiteral("/");
  roots.removeDuplicates();
  std::sort(roots.begin(), roots.end());
  const QString current = Drive();
  // Clearing and refilling move the current index, which would emit Change. This also silences the
  // fall back to the first volume when the former one is gone, so callers must read Drive()
  // afterwards.
  QSignalBlocker block(this);
  clear();
  addItems(roots);
  const int keep = findText(current);
  setCurrentIndex(keep >= 0 ? keep : 0);
}

QString DriveListBox::Drive() const { return currentText(); }

void DriveListBox::SetDrive(const QString& path) {
  const QString wanted = WithoutTrailingSlash(QDir::cleanPath(files::ResolvePath(path)));
  int best = -1;
  qsizetype bestLength = -1;
  for (int i = 0; i < count(); ++i) {
    const QString root = itemText(i);
    // The longest matching root wins: "/media/usb/data" lies inside both "/" (length 1) and
    // "/media/usb" (length 10), and the second is chosen.
    if (IsInside(wanted, root) && root.size() > bestLength) {
      best = i;
      bestLength = root.size();
    }
  }
  if (best >= 0) setCurrentIndex(best);
}

DirListBox::DirListBox(QWidget* parent) : QListWidget(parent) {
  connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { Open(item); });
}

void DirListBox::Open(const QListWidgetItem* item) {
  if (!item) return;
  const QString name = item->text();
  if (name == QLatin1String("..")) {
    SetPath(QFileInfo(path_).path());
  } else {
    SetPath(path_ == QLatin1String("/") ? QLatin1Char('/') + name : path_ + QLatin1Char('/') + name);
  }
}

void DirListBox::keyPressEvent(QKeyEvent* event) {
  // Enter on the number pad carries KeypadModifier, so that one is masked out; Ctrl, Shift or Alt
  // still rule the key out.
  const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                     (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  // Enter opens the current folder as a double click does; without one it
  // goes on to the window.
  if (enter && currentItem() != nullptr) {
    Open(currentItem());
    event->accept();
    return;
  }
  QListWidget::keyPressEvent(event);
}

bool DirListBox::SetPath(const QString& folder) {
  if (folder.trimmed().isEmpty()) return false;
  const QString resolved = files::ResolvePath(folder);
  if (!files::FolderExists(resolved)) return false;
  // A folder that cannot be listed leaves the list where it was.
  if (!CanListFolder(resolved)) return false;
  const QString path = WithoutTrailingSlash(QDir::cleanPath(QFileInfo(resolved).absoluteFilePath()));
  // Compared in cleaned form: "/data/" while "/data" is shown refills the list but emits no
  // Change.
  const bool changed = path != path_;
  path_ = path;
  // Filled before the signal, so a receiver of Change finds the new path and its entries together.
  Fill();
  if (changed) emit Change();
  return true;
}

void DirListBox::Fill() {
  clear();
  if (path_ != QLatin1String("/")) addItem(QStringLiteral(".."));
  addItems(files::ListFolder(path_, QStringLiteral("*"), files::EntryKind::Folders));
}

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {}

void FileListBox::SetPath(const QString& folder) {
  path_ = WithoutTrailingSlash(files::ResolvePath(folder));
  Refresh();
}

void FileListBox::SetPattern(const QString& pattern) {
  pattern_ = pattern;
  Refresh();
}

void FileListBox::Refresh() {
  clear();
  // A pattern set before the first folder is just stored, and takes effect once SetPath refills
  // the list.
  if (path_.isEmpty()) return;
  addItems(files::ListFolder(path_, pattern_, files::EntryKind::Files));
}

}  // namespace program
