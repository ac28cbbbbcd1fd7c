/*
 * Queues a handheld package, named by an ini file, for a user picked from a list. The constructor
 * derives both folders from the ini path, builds the widgets and fills the user list, and shows a
 * message when that fails or finds nobody. The ini itself is read when Install is clicked.
 * Install_Click then checks user, package name and file in turn, and each failure goes through
 * Refuse and returns with the dialog still open.
 */
#include "lib/installer_window.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "platform/files/files.h"
#include "platform/sync/sync.h"

namespace installer {

namespace {

// The handheld audit program's creator id and the handheld database library,
// as the program hands them with its own files.
const QString kCreatorId = QStringLiteral("TVL2");
const QString kLibrary = QStringLiteral("Sddi_PalmDB.dll");

}  // namespace

// The first "Package" line decides, whichever section it stands in. A line such as " package =
// A.PRC " yields "A.PRC". *package is written only on success, so the caller's string is unchanged
// when false is returned.
bool ReadPackageName(const QString& iniPath, QString* package, QString* error) {
  QFile file(files::ResolvePath(iniPath));
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Cannot read %1: %2").arg(iniPath, file.errorString());
    return false;
  }
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  for (QString line : lines) {
    // Trimming also removes the carriage return that splitting at the newline leaves on lines
    // ending in CR LF.
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('['))) continue;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0) continue;
    if (line.left(equals).trimmed().compare(QLatin1String("Package"), Qt::CaseInsensitive) != 0) continue;
    const QString value = line.mid(equals + 1).trimmed();
    // An empty value ends the search, so a later "Package" line is not tried.
    if (value.isEmpty()) break;
    *package = value;
    return true;
  }
  if (error) *error = QStringLiteral("%1 names no package.").arg(QFileInfo(iniPath).fileName());
  return false;
}

InstallerWindow::InstallerWindow(const QString& iniPath, QWidget* parent)
    : QDialog(parent), iniPath_(QFileInfo(iniPath).absoluteFilePath()) {
  setObjectName(QStringLiteral("InstallerWindow"));
  setWindowTitle(QStringLiteral("DA Vedir Program Installer"));
  installFolder_ = QFileInfo(iniPath_).absolutePath() + QLatin1Char('/');
  // cleanPath resolves the two ".." steps and drops the trailing slash, which is why one is added
  // again: "C:/App/Palm Pilot/Install/" gives "C:/App/". Later code appends names directly to the
  // folder.
  programFolder_ = QDir::cleanPath(installFolder_ + QStringLiteral("../..")) + QLatin1Char('/');

  UserNameLabel = new QLabel(QStringLiteral("User Name"), this);
  UserName = new QComboBox(this);
  UserName->setObjectName(QStringLiteral("UserName"));
  UserName->setMinimumWidth(200);
  Install = new QPushButton(QStringLiteral("Install"), this);
  Install->setObjectName(QStringLiteral("Install"));
  Cancel = new QPushButton(QStringLiteral("Cancel"), this);
  Cancel->setObjectName(QStringLiteral("Cancel"));
  Message = new QLabel(this);
  Message->setObjectName(QStringLiteral("Message"));
  Message->setWordWrap(true);

  auto* layout = new QGridLayout(this);
  layout->addWidget(UserNameLabel, 0, 0);
  layout->addWidget(UserName, 0, 1);
  layout->addWidget(Message, 1, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Install);
  buttons->addWidget(Cancel);
  layout->addLayout(buttons, 2, 0, 1, 2);

  connect(Install, &QPushButton::clicked, this, [this] { Install_Click(); });
  connect(Cancel, &QPushButton::clicked, this, [this] { Cancel_Click(); });

  try {
    UserName->addItems(handsync::HandheldUsers(programFolder_));
  } catch (const handsync::Error& e) {
    Refuse(e.text());
  }
  // The test for an empty message keeps the reason caught just above from being replaced by this
  // general one.
  if (UserName->count() == 0 && Message->text().isEmpty()) {
    Refuse(QStringLiteral("No handheld user is registered on this PC."));
  }
}

void InstallerWindow::Refuse(const QString& text) { Message->setText(text); }

void InstallerWindow::Install_Click() {
  const QString user = UserName->currentText();
  if (user.isEmpty()) {
    Refuse(QStringLiteral("Choose your user name first."));
    return;
  }
  QString package;
  QString error;
  if (!ReadPackageName(iniPath_, &package, &error)) {
    Refuse(error);
    return;
  }
  // The package is a file of the installer's own folder.
  if (package.contains(QLatin1Char('/')) || package == QLatin1String("..") || package == QLatin1String(".")) {
    Refuse(QStringLiteral("The package \"%1\" is not a file name.").arg(package));
    return;
  }
  const QString path = files::ResolvePath(installFolder_ + package);
  if (!files::FileExists(path)) {
    Refuse(QStringLiteral("The package %1 was not found.").arg(package));
    return;
  }
  handsync::Control control(programFolder_);
  control.SetTargetUser(user);
  QString creator = kCreatorId;
  // CommitQueue runs only if QueueInstall succeeded. A failure of either leaves installed_ false
  // and the window open.
  if (!control.QueueInstall(path, creator, kLibrary, 0, 1, 1) || !control.CommitQueue()) {
    Refuse(QStringLiteral("The package could not be queued for %1.").arg(user));
    return;
  }
  installed_ = true;
  accept();
}

void InstallerWindow::Cancel_Click() { reject(); }

}  // namespace installer
