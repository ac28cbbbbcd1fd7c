#include "audits/audit_detail_page.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include "audits/audit_detail_view.h"
#include "audits/audits_page.h"
#include "audits/row_colours.h"
#include "mainwindow/audit_main.h"
#include "mainwindow/main_state.h"
#include "mainwindow/setup_page.h"
#include "platform/dao/dao.h"

namespace audits {

using mainwindow::Audit_Main;
using mainwindow::Named;
using mainwindow::NewButton;
using mainwindow::NewLabel;
using mainwindow::NewListView;
using mainwindow::Place;

namespace {

// Column widths in twips; a column of width 0 is not seen.
void SetColumnWidths(QTreeWidget* list, std::initializer_list<int> widths) {
  int column = 0;
  for (int width : widths) {
    list->setColumnWidth(column, mainwindow::Px(width));
    list->setColumnHidden(column, width == 0);
    ++column;
  }
}

}  // namespace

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

  // The hidden number of the audit shown, through which the page's edits
  // address it.
  CurrentAuditID = Named(new QLineEdit(page), QStringLiteral("CurrentAuditID"));
  CurrentAuditID->hide();

  // Widths in twips; the zero-width "Type" carries the prompt's type unseen.
  ListView3 = NewListView(page, QStringLiteral("ListView3"),
                          {QStringLiteral("Number"), QStringLiteral("Name"), QStringLiteral("Weight"),
                           QStringLiteral("Score"), QStringLiteral("Type")});
  SetColumnWidths(ListView3, {800, 2200, 800, 800, 0});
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

  ListView4 = NewListView(page, QStringLiteral("ListView4"),
                          {QStringLiteral("Question"), QStringLiteral("Answer"), QStringLiteral("PrefAns"),
                           QStringLiteral("Sequence"), QStringLiteral("Result")});
  SetColumnWidths(ListView4, {5900, 800, 0, 0, 1000});
  Place(ListView4, 240, 5310, 8295, Audit_Main::MinimumHeight - 7200);

  for (int i = 0; i < 2; ++i) connect(Option3[i], &QRadioButton::clicked, this, [this, i] { Option3_Click(i); });
}

void AuditDetailPage::Resize(int formHeight) {
  ResizeFrame(formHeight);
  mainwindow::SetHeightTwips(ListView4, formHeight - 7200);
}

void AuditDetailPage::LoadInspectionDetail() {
  CurrentAuditID->clear();
  Label22->clear();
  ListView3->clear();
  ListView4->clear();
  ListView5->clear();
  // The sort columns take effect once a heading click has switched sorting on.
  ListView3->header()->setSortIndicator(0, Qt::AscendingOrder);
  ListView4->header()->setSortIndicator(3, Qt::AscendingOrder);

  Audit_Main* form = mainwindow::MainForm();
  if (!form) return;
  QTreeWidget* audits = form->Audits->ListView1;
  if (audits->topLevelItemCount() == 0) return;
  const QTreeWidgetItem* row = audits->currentItem();
  if (!row) return;

  AuditDetailQuery query;
  query.roomNumber = row->text(0);
  query.date = row->text(1);
  query.time = row->text(2);
  query.showAllPrompts = !Option3[0]->isChecked();
  query.acceptableText = form->Setup->Text9[1]->text();
  query.appaScale = mainwindow::AppaScoring == mainwindow::FlagOn;
  AuditDetail detail;
  try {
    detail = ReadAuditDetail(query);
  } catch (const dao::Error&) {
    return;  // nothing is reported; the page stays cleared
  }
  CurrentAuditID->setText(detail.auditId);
  if (!detail.found) return;

  const bool sorted = ListView3->isSortingEnabled();
  ListView3->setSortingEnabled(false);
  QList<QTreeWidgetItem*> items;
  for (const PromptListRow& prompt : detail.prompts) {
    auto* item = new QTreeWidgetItem(QStringList{prompt.prompt, prompt.description, prompt.weight, prompt.score,
                                                 prompt.type});
    ColourRow(*item, prompt.colour);
    items.append(item);
  }
  ListView3->addTopLevelItems(items);
  if (sorted) ListView3->setSortingEnabled(true);

  Text7->setPlainText(detail.comment);
  if (detail.caption) Label5[4]->setText(*detail.caption);
}

void AuditDetailPage::Option3_Click(int /*index*/) { LoadInspectionDetail(); }

}  // namespace audits
