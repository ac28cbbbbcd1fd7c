#pragma once
// The Graphs page of the main window: the data selection, the trend and style
// lists, the graph setup with its range filter, the two chart controls with
// their buttons, and the graph run with its three graphs (average score per
// audit cycle, per room type or sort-field code, and the prompts that fail
// most often).
#include <QString>

#include <cstdint>
#include <functional>

#include "graphs/graph_counts.h"
#include "kit/form_controls.h"
#include "kit/page_layout.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QTreeWidget;

namespace graphs {

class GraphControl;
class PieControl;

class GraphsPage : public kit::PageFrame {
  Q_OBJECT

 public:
  explicit GraphsPage(QWidget* parent);

  // The chart controls and their buttons follow the window's height (twips).
  void Resize(int formHeight);

  // The building database has been opened (the "building opened"
  // announcement): no chart counts as shown any more, and when the path
  // opened is another than the one opened last, both chart controls are
  // hidden. The same path again (a reopen) leaves them as they are.
  void BuildingOpened(bool anotherPath);

  // The "Audit trend by" list: "Date", "Room Type", the open building's four
  // sort-field names (the Setup page's) and "Lowest Performing Prompts". The
  // list runs its handler as it is filled.
  void ListTrendFields();
  // Another building is open: the trend list names that building's sort
  // fields, the same entry staying chosen; no handler runs.
  void FollowSortFieldNames();

  // Before another building is shown: the trend list goes back to its first
  // entry and the style list to the stored graph style (to none when the
  // stored one is not in the list); both lists run their handlers. The chart
  // is forgotten: both controls hidden and emptied, no chart counts as shown
  // and Full Screen, Print and Export are hidden; the graph's setup is shown.
  void Clear();

  // ---- The page's handlers.
  void Combo1_Click();   // "Audit trend by"
  void Combo2_Click();   // graph style
  void Combo5_Click();   // data selection
  void Command9_Click();  // "Graph": the graph run
  void Command15_Click();  // "Setup"
  void XPButton1_Click(int index);  // "Full Screen", "Print", "Export"
  void XPButton3_Click();  // "Formulate"
  void GraphOption1_Click(int index);
  void Command18_Click(int index);  // the range boxes' lookups
  void Command17_Click();  // "Same as Start"
  void Command16_Click();  // "Reset"
  // A key typed into range box `index`: letters in upper case; Enter is
  // swallowed (key 0) and moves the focus to the other box.
  void MainText1_KeyPress(int index, int& key);

  // ---- Drawing.
  // Applies graph style `position` of the style list to the chart controls.
  void DrawGraph(int position);
  // The three graphs; each draws, or says in a message box why it cannot (a
  // building that cannot be read included), and tells whether it drew.
  bool GRAPHDoYearMonth();
  bool GRAPHDoByType(int graphUseSF);
  bool GRAPHDoByPrompt();

  // ---- The range filter.
  // Whether the "Audit Main" row on which the shared cursor stands lies in
  // every range (may move the shared "Room Info" cursor); a failure to read
  // the building is thrown (dao::Error).
  bool RecordInGraphRange();
  // Stores the range boxes into the range of GraphRangeField and shows the
  // range of field `index`; does nothing while FormMessage holds a text.
  void SwitchGraphRangeField(int index);
  // Empties every range and sets whether "Days in cycle" can be edited.
  void ResetGraphRange();

  // The day of a "YYYY-MM-DD" date within its year, from 0; -1 for a text
  // that is no such date.
  static int YearDayNumber(const QString& date);

  // Which chart control shows the last graph: 1 the graph, 2 the pie, 0 none.
  std::int16_t ShownChart = 0;
  // The ranges of the eight fields, and the field whose range the boxes show.
  GraphRangeSet GraphRanges;
  std::int16_t GraphRangeField = 0;
  // The field and table that the range lookups list.
  QString GraphLookupField;
  QString GraphLookupTable;
  // The last graph's own title and subtitle.
  QString GraphTitle;
  QString GraphSubtitle;

  // Builds the filtered copy for a run with "Use formula"; the reports'
  // extended selection unless a test puts another builder here.
  std::function<bool()> BuildSelectionCopy;

  QComboBox* Combo5 = nullptr;                  // data selection
  QComboBox* Combo1 = nullptr;                  // "Audit trend by"
  QComboBox* Combo2 = nullptr;                  // graph style
  kit::PushButton* Command15 = nullptr;  // "Setup"
  QGroupBox* Frame5 = nullptr;                  // "Graph Setup"
  QFrame* Frame9 = nullptr;                     // the formula choice
  kit::PushButton* XPButton3 = nullptr;  // "Formulate"
  QCheckBox* Check1 = nullptr;                  // "Use formula"
  QGroupBox* Frame7 = nullptr;                  // "Select Field"
  kit::ControlArray<QRadioButton> GraphOption1;  // (0) "Date" .. (7) "Auditor"
  QGroupBox* Panel3D2 = nullptr;                // "Select Range"
  kit::ControlArray<QLineEdit> MainText1;  // (0) Start, (1) End
  kit::ControlArray<kit::PushButton> Command18;  // their lookups
  kit::PushButton* Command17 = nullptr;  // "Same as Start"
  kit::PushButton* Command16 = nullptr;  // "Reset"
  QLineEdit* Text11 = nullptr;                  // "Days in cycle"
  QLineEdit* Text12 = nullptr;                  // "Acceptable score" (%)
  QLineEdit* TitleText = nullptr;               // "Graph Header"
  kit::PushButton* Command9 = nullptr;   // "Graph"
  QFrame* Frame8 = nullptr;                     // the progress strip
  QLabel* GrLabel = nullptr;
  QProgressBar* ProgressBar3 = nullptr;
  GraphControl* Pegoa1 = nullptr;               // the graph
  PieControl* Pepcoa1 = nullptr;                // the pie chart
  kit::ControlArray<kit::PushButton> XPButton1;  // (0) "Full Screen", (1) "Print", (2) "Export"
  QTreeWidget* ListView6 = nullptr;             // the ranked prompts of the last prompts graph (hidden)

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // What the builders share: the progress strip, the buttons they disable,
  // the acceptable score box, the titles and the picture shown at the end.
  void StartBuilding();
  void EndBuilding();
  // "CANNOT GENERATE GRAPH" with `text`, then the build's end; false, for the
  // builder to return.
  bool CannotGenerate(const QString& text);
  // The end of a build that drew: the points and their labels (`scores`: the
  // values are scores, so the lowest slice is sought below 100 and the
  // acceptable score's line is drawn), the titles, the graph shown and the
  // build's end; true, for the builder to return.
  bool FinishGraph(const std::vector<double>& values, const std::vector<QString>& labels, bool scores,
                   const QString& title, const QString& valueAxis);
  void SetProgressMaximum(long long total);
  void ShowProgress(long long done);
  void FillPoints(const std::vector<double>& values, const std::vector<QString>& labels, bool lowestFromHundred);
  void ApplyTitles(const QString& valueAxis);
  void NormaliseAcceptableScore();
  void ShowBuiltGraph();
  bool RunBuilder();
  bool RunWithSelectionCopy();
  void ShowActionButtons(bool shown);
  void SetRunControlsEnabled(bool enabled);
  // Lets the windows' events run while a graph is built: all of them, or only
  // painting while a run over the filtered copy has the main window disabled.
  void Poll();
  bool paintOnly_ = false;
  int formHeight_;
  long long progressTotal_ = 0;
  qint64 lastPoll_ = -1;
};

}  // namespace graphs
