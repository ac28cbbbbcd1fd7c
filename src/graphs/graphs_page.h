#pragma once
// The Graphs page of the main window: the data selection, the trend and style
// lists, the graph setup and the two chart controls with their buttons.
#include <QString>

#include "mainwindow/form_controls.h"
#include "mainwindow/page_layout.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;

namespace graphs {

class GraphsPage : public mainwindow::PageFrame {
  Q_OBJECT

 public:
  explicit GraphsPage(QWidget* parent);

  // The chart controls and their buttons follow the window's height (twips).
  void Resize(int formHeight);

  // The graph style list's Click, run whenever its list index is set: stores
  // the index in GraphStyleIndex. A shown graph is drawn again in the new
  // style once the graphs are drawn at all.
  void Combo2_Click();

  // Which chart control shows the last graph: 1 the graph, 2 the pie, 0 none.
  int ShownChart = 0;
  // The range field of the graphs' data selection and its table.
  QString GraphRangeField;
  QString GraphRangeTable;

  QComboBox* Combo5 = nullptr;                  // data selection
  QComboBox* Combo1 = nullptr;                  // "Audit trend by"
  QComboBox* Combo2 = nullptr;                  // graph style
  mainwindow::PushButton* Command15 = nullptr;  // "Setup"
  QGroupBox* Frame5 = nullptr;                  // "Graph Setup"
  QFrame* Frame9 = nullptr;                     // the formula choice
  mainwindow::PushButton* XPButton3 = nullptr;  // "Formulate"
  QCheckBox* Check1 = nullptr;                  // "Use formula"
  mainwindow::PushButton* Command9 = nullptr;   // "Graph"
  QLineEdit* Text12 = nullptr;                  // the acceptable room score (%) used by the graphs
  QWidget* Pegoa1 = nullptr;                    // the graph
  QWidget* Pepcoa1 = nullptr;                   // the pie chart
  mainwindow::ControlArray<mainwindow::PushButton> XPButton1;  // (0) "Full Screen", (1) "Print", (2) "Export"
};

}  // namespace graphs
