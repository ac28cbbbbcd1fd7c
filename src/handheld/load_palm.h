#pragma once
// The transfer window LoadPalm: every handheld transfer runs in it. Shown
// modally with the mode word in FormMessage ("LOAD", "LOADRANDOMYES" or
// "RETRIEVE") and the handheld user in FormMessage2, it prepares the send (or
// asks for the result tables back), asks the user to hot-sync the handheld,
// follows the synchronisation control's transfer events and closes itself
// with "***success***" in FormMessage2 when the transfer has finished.
#include <QDialog>

#include <vector>

#include "handheld/send/prepare_tables.h"

class QGroupBox;
class QLabel;
class QMovie;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace handsync {
class Control;
}

namespace handheld {

class LoadPalm : public QDialog {
  Q_OBJECT

 public:
  explicit LoadPalm(QWidget* parent = nullptr);
  ~LoadPalm() override;

  // Sizes the window, gives the spinner "SPINBALL.GIF" of the program folder
  // (its place stays empty without the file), paints the common back colour
  // and enables the synchronisation control for the handheld user in
  // FormMessage2.
  void Form_Load();
  // The first activation of each showing: runs the send's preparation or the
  // retrieve's request by the mode word, then shows the user and the cancel
  // button. Later activations do nothing.
  void Form_Activate();
  // Disables the synchronisation control. Runs once, when the window closes.
  void Form_Unload();

  // Hands the files queued so far to the synchronisation folder and turns
  // from "preparing data" to "please hotsync the palm". When the queue cannot
  // be written it says so, naming the file and the cause, takes back what the
  // control holds, leaves "NOBUILDING" in FormMessage for a send, and returns
  // false: the transfer stops with nothing queued.
  bool ShowHotSyncPrompt();
  // The synchronisation control's news that a HotSync ended without carrying
  // every file (their paths, and the reason of each): says which files did
  // not travel (they stay queued) and why, and waits for the next HotSync;
  // nothing is recorded as loaded.
  void SatFormsControl_TransferFailed(const QStringList& paths, const QStringList& reasons);
  // The synchronisation control's news that a HotSync of the user ended
  // without carrying any file of this transfer: nothing is recorded or
  // merged. While the window waits for the HotSync it says so (and, when the
  // files could not be queued again, why) and goes on waiting; while it still
  // prepares, it goes back to its progress.
  void SatFormsControl_TransferEmpty(const QString& queueError);
  // The synchronisation control's transfer event: 1 started, 2 finished.
  // A finished send gives each building sent its activity row; a finished
  // retrieve merges the handheld's audits.
  void SatFormsControl_TransferEvent(int status, int detail);
  // The cancel button: asks "END PROGRAM?"; Yes takes back the queued files,
  // closes the building database and ends the program.
  void SkinButton1_Click();

  // Closes the window from code (the window has no close box of its own).
  void CloseWindow();
  bool Closed() const { return closed_; }

  QGroupBox* Frame1 = nullptr;  // preparing data
  QLabel* Label1 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* Label6 = nullptr;     // the building's percentage
  QGroupBox* Frame2 = nullptr;  // please hotsync the palm
  QLabel* Label2 = nullptr;
  QLabel* Label7 = nullptr;     // the handheld user
  QLabel* Image1 = nullptr;
  QGroupBox* Frame3 = nullptr;  // transferring
  QLabel* Label3 = nullptr;
  QLabel* DXAnimatedGIF1 = nullptr;  // the spinner
  QLabel* Label4 = nullptr;
  QGroupBox* Frame4 = nullptr;  // complete
  QLabel* Label5 = nullptr;
  QPushButton* SkinButton1 = nullptr;  // cancel
  handsync::Control* SatFormsControl = nullptr;
  // Hidden: a sorting aid of the comment-category tables.
  QTreeWidget* ListView1 = nullptr;

  // The buildings whose files the send's preparation handed over, waiting
  // for the transfer to finish.
  std::vector<SentBuilding> SentBuildings;

 public slots:
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ShowFrame(QGroupBox* frame);
  // Back to waiting for the next HotSync after one that did not end the
  // transfer; true when the transfer is a retrieve.
  bool WaitForAnotherHotSync();

  QMovie* spinner_ = nullptr;
  bool activated_ = false;
  bool closing_ = false;
  bool closed_ = false;
  bool unloaded_ = false;
  bool queueRefused_ = false;  // ShowHotSyncPrompt could not write the queue
  bool waiting_ = false;       // the files are queued: the window waits for the HotSync
};

// Makes the transfer window, loads it and shows it modally; returns when it
// has closed.
void ShowLoadPalm();

}  // namespace handheld
