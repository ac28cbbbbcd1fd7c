#include "graphs/graphs_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>

#include "mainwindow/audit_main.h"
#include "mainwindow/main_state.h"

namespace graphs {

using mainwindow::Audit_Main;
using mainwindow::Named;
using mainwindow::NewButton;
using mainwindow::NewLabel;
using mainwindow::NewTextBox;
using mainwindow::Place;
using mainwindow::PushButton;

GraphsPage::GraphsPage(QWidget* parent)
    : PageFrame(parent, QStringLiteral("Graph_Frame"), QStringLiteral("Create Graphs")) {
  QWidget* page = this;
  Combo5 = Named(new QComboBox(page), QStringLiteral("Combo5"));
  Place(Combo5, 240, 960, 2655, 315);
  NewLabel(page, QStringLiteral("Label_TrendBy"), QStringLiteral("Audit trend by"), 3000, 990, 1200, 255);
  Combo1 = Named(new QComboBox(page), QStringLiteral("Combo1"));
  Place(Combo1, 4200, 960, 2100, 315);
  Combo2 = Named(new QComboBox(page), QStringLiteral("Combo2"));
  Place(Combo2, 6420, 960, 1335, 315);
  connect(Combo2, &QComboBox::currentIndexChanged, this, [this] { Combo2_Click(); });
  Command15 = NewButton(page, QStringLiteral("Command15"), QStringLiteral("Setup"), true, 7815, 945, 720, 345);

  Frame5 = Named(new QGroupBox(QStringLiteral("Graph Setup"), page), QStringLiteral("Frame5"));
  Place(Frame5, 240, 1440, 8295, 2880);
  NewLabel(Frame5, QStringLiteral("Label_Acceptable"), QStringLiteral("Acceptable room score (%)"), 120, 330, 2400, 255);
  Text12 = NewTextBox(Frame5, QStringLiteral("Text12"), 2640, 300, 900, 315);
  Frame9 = Named(new QFrame(Frame5), QStringLiteral("Frame9"));
  Place(Frame9, 120, 2040, 4200, 600);
  XPButton3 = NewButton(Frame9, QStringLiteral("XPButton3"), QStringLiteral("Formulate"), true, 0, 120, 1455, 375);
  Check1 = Named(new QCheckBox(QStringLiteral("Use formula"), Frame9), QStringLiteral("Check1"));
  Place(Check1, 1620, 180, 2400, 255);
  Frame9->hide();
  Command9 = NewButton(Frame5, QStringLiteral("Command9"), QStringLiteral("Graph"), true, 6720, 2160, 1455, 375);

  Pegoa1 = Named(new QFrame(page), QStringLiteral("Pegoa1"));
  Pepcoa1 = Named(new QFrame(page), QStringLiteral("Pepcoa1"));
  for (QWidget* chart : {Pegoa1, Pepcoa1}) {
    Place(chart, 240, 1440, 8295, 5790);
    chart->hide();
  }
  const QString buttons[] = {QStringLiteral("Full Screen"), QStringLiteral("Print"), QStringLiteral("Export")};
  for (int i = 0; i < 3; ++i) {
    auto* button = NewButton(page, QStringLiteral("XPButton1"), buttons[i], true, 240 + i * 1560,
                             Audit_Main::MinimumHeight - 1515, 1455, 375);
    XPButton1.Add(QStringLiteral("XPButton1"), i, button);
    button->hide();
  }
}

void GraphsPage::Resize(int formHeight) {
  ResizeFrame(formHeight);
  mainwindow::SetHeightTwips(Pegoa1, formHeight - 9135 + 5790);
  mainwindow::SetHeightTwips(Pepcoa1, formHeight - 9135 + 5790);
  for (PushButton* button : XPButton1.Items()) mainwindow::SetTopTwips(button, formHeight - 1515);
}

void GraphsPage::Combo2_Click() {
  mainwindow::GraphStyleIndex = static_cast<std::int16_t>(Combo2->currentIndex());
  // Drawing a shown graph again in this style belongs with the graphs, which
  // are not drawn yet.
}

}  // namespace graphs
