#pragma once
// RandomProfileLoad, "Please select random audit profile": the chooser of a
// saved random selection profile, shown modally by the random selection
// window's "Load". Its list holds one line per name in each profile's name
// file: "Profile Number" (the name file's name in lower case) and "Profile
// Name". "Load" (or a double click) answers the chosen line in FormMessage
// (the file name) and FormMessage2 (the name); both stay empty when the
// chooser is closed otherwise. The menu Options > "Remove profile" deletes
// the chosen line's profile.
#include <QDialog>

class QAction;
class QMenu;
class QMenuBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace randomrooms {

class RandomProfileLoad : public QDialog {
  Q_OBJECT

 public:
  static constexpr int FormWidthTwips = 6510;
  static constexpr int FormHeightTwips = 4155;
  static constexpr int NumberColumn = 0;
  static constexpr int NameColumn = 1;

  explicit RandomProfileLoad(QWidget* parent = nullptr);

  // Empties FormMessage and FormMessage2.
  void Form_Load();
  // Adds a line to the list.
  void AddProfileLine(const QString& fileName, const QString& name);

  void Command1_Click();  // "Load"
  void ListView1_DblClick();
  // Removes the selected line's profile: every file of its key, the name
  // file last, and every line of that name file.
  void REMOVEPROFILE_Click();

  QMenuBar* MenuBar = nullptr;
  QMenu* OPT = nullptr;             // "&Options"
  QAction* REMOVEPROFILE = nullptr; // "Re&move profile"
  QTreeWidget* ListView1 = nullptr;
  QPushButton* Command1 = nullptr;  // "Load"

 private:
  QTreeWidgetItem* SelectedLine() const;
};

}  // namespace randomrooms
