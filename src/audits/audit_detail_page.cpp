#include "audits/audit_detail_page.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include "mainwindow/audit_main.h"

namespace audits {

using mainwindow::Audit_Main;
using mainwindow::Named;
using mainwindow::NewButton;
using mainwindow::NewLabel;
using mainwindow::NewListView;
using mainwindow::Place;

AuditDetailPage::AuditDetailPage(QWidget* parent)
    : PageFrame(parent, QStringLiteral("AuditDetail_Frame"), QStringLiteral("Audit Detail")) {
  QWidget* page = this;
  Label5.Add(QStringLiteral("Label5"), 4, new QLabel(page));
  Place(Label5[4], 240, 960, 8295, 255);
  Option3.Add(QStringLiteral("Option3"), 0, new QRadioButton(QStringLiteral("Inspected prompts only"), page));
  Option3.Add(QStringLiteral("Option3"), 1, new QRadioButton(QStringLiteral("Show all prompts"), page));
  Place(Option3[0], 240, 1260, 2280, 255);
  Place(Option3[1], 2640, 1260, 2280, 255);
  Option3[0]->setChecked(true);

  ListView3 = NewListView(page, QStringLiteral("ListView3"), {});
  Place(ListView3, 240, 1560, 4500, 2670);

  const QString panels[] = {QStringLiteral("Comments"), QStringLiteral("Reading"), QStringLiteral("Paragraph")};
  for (int i = 0; i < 3; ++i) {
    auto* panel = new QGroupBox(panels[i], page);
    Frame4.Add(QStringLiteral("Frame4"), i, panel);
    Place(panel, 4860, 1560, 3675, 2670);
    panel->hide();
  }
  ListView5 = NewListView(Frame4[0], QStringLiteral("ListView5"),
                          {QStringLiteral("Code"), QStringLiteral("Comment"), QStringLiteral("Category")});
  Place(ListView5, 120, 270, 3435, 1830);
  Label23 = NewLabel(Frame4[0], QStringLiteral("Label23"), QString(), 120, 2220, 1800, 255);
  Command14 = NewButton(Frame4[0], QStringLiteral("Command14"), QStringLiteral("add"), false, 2040, 2160, 690, 375);
  Command19 = NewButton(Frame4[0], QStringLiteral("Command19"), QStringLiteral("remove"), false, 2790, 2160, 765, 375);
  Label22 = NewLabel(Frame4[1], QStringLiteral("Label22"), QString(), 120, 300, 3435, 1200);
  Label22->setWordWrap(true);
  Label22->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Text8 = Named(new QPlainTextEdit(Frame4[2]), QStringLiteral("Text8"));
  Place(Text8, 120, 300, 3435, 2250);

  NewLabel(page, QStringLiteral("Label_OverallComment"), QStringLiteral("Overall Comment"), 240, 4320, 3000, 255);
  // Editable only in administrator mode, where it also gets its border.
  Text7 = Named(new QPlainTextEdit(page), QStringLiteral("Text7"));
  Text7->setEnabled(false);
  Text7->setFrameShape(QFrame::NoFrame);
  Place(Text7, 240, 4590, 6975, 600);
  Command20 = NewButton(page, QStringLiteral("Command20"), QStringLiteral("Update"), false, 7335, 4590, 1200, 375);

  ListView4 = NewListView(page, QStringLiteral("ListView4"), {});
  Place(ListView4, 240, 5310, 8295, Audit_Main::MinimumHeight - 7200);
}

void AuditDetailPage::Resize(int formHeight) {
  ResizeFrame(formHeight);
  mainwindow::SetHeightTwips(ListView4, formHeight - 7200);
}

}  // namespace audits
