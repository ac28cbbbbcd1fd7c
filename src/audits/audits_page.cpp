#include "audits/audits_page.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include "mainwindow/audit_main.h"

namespace audits {

using mainwindow::Audit_Main;
using mainwindow::Named;
using mainwindow::NewLabel;
using mainwindow::NewListView;
using mainwindow::NewTextBox;
using mainwindow::Place;

AuditsPage::AuditsPage(QWidget* parent)
    : PageFrame(parent, QStringLiteral("Audit_Frame"), QStringLiteral("View Current Audits")) {
  Frame1 = Named(new QFrame(this), QStringLiteral("Frame1"));
  mainwindow::SetWhite(Frame1);
  Place(Frame1, 240, 900, 8295, 1470);
  NewLabel(Frame1, QStringLiteral("Label_Room"), QStringLiteral("Room Number"), 120, 180, 1260, 255);
  Text1 = NewTextBox(Frame1, QStringLiteral("Text1"), 1440, 150, 1455, 315);
  Label1 = NewLabel(Frame1, QStringLiteral("Label1"), QString(), 3000, 180, 5175, 255);
  NewLabel(Frame1, QStringLiteral("Label_Date"), QStringLiteral("Date"), 120, 570, 1260, 255);
  Text5 = NewTextBox(Frame1, QStringLiteral("Text5"), 1440, 540, 1455, 315);
  Label7 = NewLabel(Frame1, QStringLiteral("Label7"), QString(), 3000, 570, 5175, 255);
  Frame6 = Named(new QGroupBox(Frame1), QStringLiteral("Frame6"));
  Place(Frame6, 60, 870, 8175, 570);
  for (int i = 0; i < 4; ++i) {
    auto* option = new QRadioButton(QStringLiteral("%1").arg(i + 1), Frame6);
    Option1.Add(QStringLiteral("Option1"), i, option);
    Place(option, 120 + i * 720, 240, 660, 255);
  }
  Option1[0]->setChecked(true);
  Text6 = NewTextBox(Frame6, QStringLiteral("Text6"), 3000, 210, 1455, 315);
  Label21 = NewLabel(Frame6, QStringLiteral("Label21"), QString(), 4560, 240, 3495, 255);

  ListView1 = NewListView(this, QStringLiteral("ListView1"), {});
  Place(ListView1, 240, 2460, 8295, Audit_Main::MinimumHeight - 3945);
  Label17 = NewLabel(this, QStringLiteral("Label17"), QString(), 240, Audit_Main::MinimumHeight - 1485, 8295, 255);
}

void AuditsPage::Resize(int formHeight) {
  ResizeFrame(formHeight);
  mainwindow::SetHeightTwips(ListView1, formHeight - 3945);
  mainwindow::SetTopTwips(Label17, formHeight - 1485);
}

void AuditsPage::GetInspectionData_byDate(const QString&) {}
void AuditsPage::GetInspectionData_byRoom(QString&) {}
void AuditsPage::GetInspectionData_bySortField(QString&, int&) {}

}  // namespace audits
