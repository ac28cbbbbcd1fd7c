#pragma once
// Load_Database: the chooser of a building database of the data folder,
// shown modally by the open routine when no database is named or the named one
// is missing, and by the Database menu's "Change current database".
//
// It takes its mode from program::FormMessage ("" or "JUSTDELETED") and
// leaves its answer there: a file name of the data folder such as
// "ZNT_MAIN.MDB" or "ZNT_STARTUP.MDB", or "" when nothing was chosen.
#include <QDialog>

class QListWidget;
class QPushButton;

namespace database {

class Load_Database : public QDialog {
  Q_OBJECT
 public:
  // The window's size inside its frame, in twips: down to "Open" and a
  // margin below it as wide as the one above the list (the title bar, which
  // the window system adds, is not part of it).
  static constexpr int WidthTwips = 4470;
  static constexpr int HeightTwips = 4485;

  explicit Load_Database(QWidget* parent = nullptr);

  // The databases of the data folder by their names without "ZNT_" and
  // ".MDB", sorted.
  QListWidget* List1 = nullptr;
  // "Open".
  QPushButton* SkinButton1 = nullptr;

  // Lists the databases of the data folder.
  void Form_Load();
  // Every activation: with exactly one database and the mode "JUSTDELETED"
  // that one is taken; with none the template is copied to "ZNT_STARTUP.MDB"
  // and that is taken; with neither database nor template the program ends
  // with "CANNOT LOAD".
  void Form_Activate();
  // "Open" and a double click on the list: the selected database, or a
  // warning when none is selected.
  void SkinButton1_Click();
  void List1_DblClick();
  // The recent-file list takes the answer when there is one.
  void Form_Unload();
  // Whether the window has made its choice (or was closed) already.
  bool Done() const { return done_; }

  // Closing without a choice (close box, Escape) hands back nothing.
  void reject() override;

 protected:
  bool event(QEvent* event) override;

 private:
  void Choose(const QString& fileName);
  bool done_ = false;
};

// Shows Load_Database modally; its answer stands in FormMessage afterwards.
void ShowLoadDatabase();

}  // namespace database
