#pragma once
// The wizard HowToInstallProgram: installs the handheld audit program. "Next"
// starts the outside installer rdkinst (in whose window the user picks the
// handheld user and presses its install button), waits until the installer
// has ended, asks for a HotSync, waits until a synchronisation has started and
// finished, and logs "Palm program loaded" for the handheld user in
// FormMessage2. "Cancel" ends either wait at once and closes the wizard.
//
// Neither wait looks for windows by their titles: the installer counts as
// found while the program the wizard started is still running
// (files::LastProgramRunning), and the HotSync while a synchronisation
// control without a target user, enabled for the wait, has reported it
// started and not yet finished. The control keeps what it has reported, so a
// synchronisation that starts and ends within one pause of the wait is
// noticed all the same.
#include <QDialog>

#include "kit/form_controls.h"

class QFrame;
class QLabel;
class QPushButton;

namespace handsync {
class Control;
}

namespace handheld {

class HowToInstallProgram : public QDialog {
  Q_OBJECT

 public:
  explicit HowToInstallProgram(QWidget* parent = nullptr);
  ~HowToInstallProgram() override;

  // Sizes the wizard, centres it on the screen and paints the common back
  // colour.
  void Form_Load();

  // "Next": after "RE-LOAD PALM?" (anything but Yes closes the wizard) starts
  // the installer, waits for it to end, shows "please hotsync the palm",
  // waits for the HotSync, logs the installation and closes. A click while
  // this runs is ignored.
  void Command1_Click();
  // "Cancel": closes the wizard; a wait in progress ends and nothing more is
  // done.
  void Command2_Click();

  // The synchronisation control's transfer event, heard while the wizard
  // waits for the HotSync: status 1 started, 2 finished.
  void SyncControl_TransferEvent(int status, int detail);

  // Closes the wizard from code (it has no close box of its own).
  void CloseWindow();
  bool Closed() const { return closed_; }
  // True while a run of "Next" is in progress.
  bool Running() const { return running_; }

  kit::ControlArray<QLabel> Label1;  // (0) to (2): "Step 1:" to "Step 3:"
  // (0) to (2): the steps; on Frame1, (3) "please hotsync the palm" and (4)
  // "installing DA Vedir program to the palm" (hidden at first).
  kit::ControlArray<QLabel> Label2;
  // (0) and (1): pictures of steps 2 and 3; (2) on Frame1: the handheld.
  kit::ControlArray<QLabel> Image1;
  QPushButton* Command2 = nullptr;  // "Cancel"
  QPushButton* Command1 = nullptr;  // "Next"
  QFrame* Frame1 = nullptr;         // hidden at first; covers the wizard when shown
  // Hears every synchronisation (no target user) while the wizard waits for
  // the HotSync.
  handsync::Control* SyncControl = nullptr;

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  enum class Watched { Installer, HotSync };
  // Polls until the watched program or synchronisation has been found once
  // and then is gone. False when the wait was cancelled.
  bool WaitUntilGone(Watched watched);
  // Lets events run until 0.8 seconds of the time of day have passed, or the
  // time of day falls below its value at the start (midnight passed). False
  // when the wizard was cancelled meanwhile.
  bool Pause();
  // "installing DA Vedir program to the palm" in place of "please hotsync the
  // palm".
  void ShowInstalling();

  bool running_ = false;
  bool cancelled_ = false;
  bool closing_ = false;
  bool closed_ = false;
  bool hotSyncStarted_ = false;
  bool hotSyncFinished_ = false;
};

// Makes the wizard, loads it and shows it modally; returns when it has closed.
void ShowHowToInstallProgram();

}  // namespace handheld
