#pragma once
// VersionForm: the version window. The start-up shows it without waiting as
// its splash; the Help menu puts "USERCLICK" into FormMessage and shows it
// modally as the About window, which adds the database version line and the
// "ok" button.
//
// Keys typed on the "ok" button feed a hidden key sequence that opens the
// administrator console. The sequence is the CONSOLE word of the program
// folder's switchwords.cfg (CurrentSwitchWords.console); the program keeps no
// copy of it. Without that word no sequence opens the console.
#include <QDialog>
#include <QString>

#include <cstdint>
#include <vector>

#include "kit/form_controls.h"

class QLabel;
class QPushButton;

namespace mainwindow {

// The database version line of the About window: the trimmed company and
// version texts of the open database's "Building Info" usage fields, joined
// by a blank, when both are set; otherwise "Database Version " and the
// "adbInfo" version of the last open. Empty while no database is open.
QString DatabaseVersionLine();

// The mode line: "Brevant First Audit Save Mode ENABLED" in first-audit-save
// mode (whatever the administrator mode), "Program Administrator" in
// administrator mode, otherwise empty (the line stays hidden).
QString ModeLineText();

// The keys typed towards the hidden sequence, one place per character of the
// sequence, 0 for an empty place. The buffer outlives the window: keys typed
// before it was closed count at the next opening. Only Esc empties it (and a
// change of the sequence word, which gives a buffer of the new length).
extern std::vector<std::int16_t> VersionKeyBuffer;

// Empties the key buffer.
void ResetVersionFormState();

class VersionForm : public QDialog {
  Q_OBJECT
 public:
  // Makes the window and loads it (Form_Load): the splash, or the About
  // window when FormMessage holds "USERCLICK".
  explicit VersionForm(QWidget* parent = nullptr);

  // Sets the size and fills the lines; shows the button and the database
  // line only in the About window.
  void Form_Load();
  // Runs whenever the window closes: empties FormMessage.
  void Form_Unload();
  // "ok": closes the window.
  void Command1_Click();
  // A key typed on the "ok" button, as its character code (13 Enter, 27 Esc),
  // before the button sees it. Enter is left to the button; Esc empties the
  // buffer; any other key takes the first empty place, and the key that fills
  // the last place compares the typed keys, lower-cased, with the sequence
  // word: on a match the console is shown modally and this window closes
  // after it. A full buffer takes no key.
  void Command1_KeyPress(int key);

  // Whether the window was loaded as the About window.
  bool IsAbout() const { return about_; }

  QLabel* Image1 = nullptr;       // the program's icon
  kit::ControlArray<QLabel> Label1;    // (0) name, (1) version, (2) mode, (3) support, (4) notice, (6) database
  QPushButton* Command1 = nullptr;  // "ok" (About window only)

 protected:
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  bool about_ = false;
};

}  // namespace mainwindow
