#pragma once
// The window of rdkinst, the stand-in for the handheld program installer.
//
// The installer lives in "<program folder>Palm Pilot/Install/" beside its
// "install.ini", which names the package to install:
//
//   [Install]
//   Package=DAVEDIR.PRC
//
// The window "DA Vedir Program Installer" lists the registered handheld users
// in its "User Name" drop-down. "Install" queues the package for installation
// on the chosen user's handheld at that user's next synchronisation, through
// a synchronisation control whose target user is that user, hands it to the
// queue (CommitQueue) and closes the window (accepted); "Cancel" closes it
// without queueing anything (rejected). What stops an installation is shown
// in the window, which then stays open.
#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;

namespace installer {

// The package that an install.ini names: the value of its "Package" line (the
// key without regard to case, blanks around the value dropped; section lines
// and lines starting with ";" are passed over). False, with the reason, when
// the file cannot be read or names no package.
bool ReadPackageName(const QString& iniPath, QString* package, QString* error = nullptr);

class InstallerWindow : public QDialog {
  Q_OBJECT

 public:
  // iniPath: the install.ini; its folder is the installer's folder, and the
  // program folder is the folder two above it.
  explicit InstallerWindow(const QString& iniPath, QWidget* parent = nullptr);

  void Install_Click();
  void Cancel_Click();

  // True once the package was queued.
  bool Installed() const { return installed_; }
  QString ProgramFolder() const { return programFolder_; }

  QLabel* UserNameLabel = nullptr;  // "User Name"
  QComboBox* UserName = nullptr;    // the registered handheld users
  QPushButton* Install = nullptr;
  QPushButton* Cancel = nullptr;
  QLabel* Message = nullptr;        // what stopped the installation

 private:
  void Refuse(const QString& text);

  QString iniPath_;
  QString installFolder_;
  QString programFolder_;
  bool installed_ = false;
};

}  // namespace installer
