#include "audits/audit_detail_page.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPalette>
#include <QRadioButton>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

#include "audits/audit_detail_view.h"
#include "audits/audit_texts.h"
#include "audits/audits_page.h"
#include "audits/prompt_comments.h"
#include "audits/row_colours.h"
#include "audits/score_correction.h"
#include "common/lookup_box.h"
#include "common/shared_helpers.h"
#include "kit/editor_parts.h"
#include "kit/list_columns.h"
#include "kit/list_keys.h"
#include "kit/pass_over.h"
#include "kit/text_sort_item.h"
#include "mainwindow/audit_main.h"
#include "platform/dao/dao.h"
#include "platform/runtime/numbers.h"
#include "platform/ui/accessible_events.h"
#include "platform/ui/ui.h"
#include "program/frame.h"
#include "program/main_state.h"

namespace audits {

using mainwindow::Audit_Main;
using kit::Named;
using kit::NewButton;
using kit::NewLabel;
using kit::NewListView;
using kit::Place;

namespace {

// The gauge shows its accepted single-precision values on this many steps.
constexpr int kGaugeSteps = 1000;

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

// Column widths in twips; a column of width 0 is not seen.
void SetColumnWidths(QTreeWidget* list, std::initializer_list<int> widths) {
  int column = 0;
  for (int width : widths) {
    list->setColumnWidth(column, kit::Px(width));
    list->setColumnHidden(column, width == 0);
    ++column;
  }
  kit::WidenToHeadings(list);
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
  // An option button fills its rectangle in the button role (grey) once the
  // program's back colour fills every control; these two stand on the white
  // page and fill with the page's own colour instead.
  for (QRadioButton* option : Option3.Items()) option->setBackgroundRole(QPalette::Window);

  // The hidden number of the audit shown, through which the page's edits
  // address it.
  CurrentAuditID = Named(new QLineEdit(page), QStringLiteral("CurrentAuditID"));
  CurrentAuditID->hide();

  // Widths in twips; the zero-width "Type" carries the prompt's type unseen.
  ListView3 = NewListView(page, QStringLiteral("ListView3"),
                          {QStringLiteral("Number"), QStringLiteral("Name"), QStringLiteral("Weight"),
                           QStringLiteral("Score"), QStringLiteral("Type")});
  SetColumnWidths(ListView3, {800, 2200, 800, 800, 0});
  kit::FitColumnsToWidth(ListView3, 1);  // the name takes what the others leave
  ListView3->setAccessibleName(QStringLiteral("Prompts"));
  Place(ListView3, 240, 1560, 4500, 2670);
  // The score pop-up opens on the release of the right button.
  ListView3->viewport()->installEventFilter(this);

  const QString panels[] = {QStringLiteral("Comments"), QStringLiteral("Reading"), QStringLiteral("Paragraph")};
  for (int i = 0; i < 3; ++i) {
    auto* panel = new QGroupBox(panels[i], page);
    Frame4.Add(QStringLiteral("Frame4"), i, panel);
    Place(panel, 4860, 1560, 3675, 2670);
    panel->hide();
  }
  ListView5 = NewListView(Frame4[0], QStringLiteral("ListView5"),
                          {QStringLiteral("Code"), QStringLiteral("Comment"), QStringLiteral("Category")});
  // The code and the category travel unseen with each comment.
  SetColumnWidths(ListView5, {0, 2800, 0});
  ListView5->setAccessibleName(QStringLiteral("Comments"));
  Place(ListView5, 120, 270, 3435, 1830);
  Label23 = NewLabel(Frame4[0], QStringLiteral("Label23"), QString(), 120, 2220, 1800, 255);
  Command14 = NewButton(Frame4[0], QStringLiteral("Command14"), QStringLiteral("add"), false, 2040, 2160, 690, 375);
  Command19 = NewButton(Frame4[0], QStringLiteral("Command19"), QStringLiteral("remove"), false, 2790, 2160, 765, 375);
  Label22 = NewLabel(Frame4[1], QStringLiteral("Label22"), QString(), 120, 300, 3435, 255);
  QFont readingFont = Label22->font();
  readingFont.setBold(true);
  Label22->setFont(readingFont);
  Label22->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ProgressBar2 = Named(new QProgressBar(Frame4[1]), QStringLiteral("ProgressBar2"));
  ProgressBar2->setOrientation(Qt::Vertical);
  ProgressBar2->setTextVisible(false);
  ProgressBar2->setRange(0, kGaugeSteps);
  Place(ProgressBar2, 360, 690, 375, 1800);
  ProgressBar2->hide();
  // The limit lines stand beside the gauge: high at its top, low at its foot.
  const int limitTops[] = {690, 1463, 2235};
  for (int i = 0; i < 3; ++i)
    Label11.Add(QStringLiteral("Label11"), i,
                NewLabel(Frame4[1], QStringLiteral("Label11"), QString(), 855, limitTops[i], 2700, 255));
  Text8 = Named(new QPlainTextEdit(Frame4[2]), QStringLiteral("Text8"));
  Place(Text8, 120, 300, 3435, 2250);

  NewLabel(page, QStringLiteral("Label_OverallComment"), QStringLiteral("Overall Comment"), 240, 4320, 3000, 255);
  // Editable only in administrator mode, where it also gets its border.
  // The field holds 255 characters: typing and pasting stop there.
  Text7 = Named(new common::TextArea(OverallCommentLimit, page), QStringLiteral("Text7"));
  Text7->setEnabled(false);
  Text7->setFrameShape(QFrame::NoFrame);
  Place(Text7, 240, 4590, 6975, 600);
  Command20 = NewButton(page, QStringLiteral("Command20"), QStringLiteral("Update"), false, 7335, 4590, 1200, 375);
  connect(Command20, &kit::PushButton::Click, this, [this] { Command20_Click(); });
  // Typed keys of both texts and the paragraph's loss of focus.
  Text7->installEventFilter(this);
  Text8->installEventFilter(this);

  ListView4 = NewListView(page, QStringLiteral("ListView4"),
                          {QStringLiteral("Question"), QStringLiteral("Answer"), QStringLiteral("PrefAns"),
                           QStringLiteral("Sequence"), QStringLiteral("Result")});
  SetColumnWidths(ListView4, {5900, 800, 0, 0, 1000});
  ListView4->setAccessibleName(QStringLiteral("Questions"));
  Place(ListView4, 240, 5310, 8295, kit::MainWindowMinimumHeight - 7200);

  for (int i = 0; i < 2; ++i) connect(Option3[i], &QRadioButton::clicked, this, [this, i] { Option3_Click(i); });
  // The panel follows the prompt chosen by the mouse, the keyboard or the
  // accessibility interface; the score pop-up opens on the Menu key and
  // Shift+F10 too.
  kit::WireListClicks(ListView3, [this] { ListView3_Click(); });
  kit::OnMenuKey(ListView3, [this](const QPoint& at) { ListView3_MouseUp(Qt::RightButton, at); });
  connect(Command14, &kit::PushButton::Click, this, [this] { Command14_Click(); });
  connect(Command19, &kit::PushButton::Click, this, [this] { Command19_Click(); });
  SortOnHeadingClicks(*ListView3, ListView3Sort);
  SortOnHeadingClicks(*ListView4, ListView4Sort);
}

void AuditDetailPage::Resize(int formHeight) {
  ResizeFrame(formHeight);
  kit::SetHeightTwips(ListView4, formHeight - 7200);
}

void AuditDetailPage::LoadInspectionDetail() {
  // A paragraph typed for the audit shown so far is saved under that audit.
  SavePendingParagraph();
  ParagraphEdited = program::FlagOff;
  Text8->clear();
  CurrentAuditID->clear();
  Label22->clear();
  ListView3->clear();
  ListView4->clear();
  ListView5->clear();
  Label23->clear();
  // No panel of the audit shown before stays: its comments, reading or
  // paragraph would be taken for this audit's, and "remove" would act on it.
  HidePromptPanels();
  // The sort columns take effect once a heading click has switched sorting on.
  ListView3Sort.column = 0;
  ListView4Sort.column = 3;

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
  query.acceptableText = program::ScoreLimitText(1);
  query.appaScale = program::AppaScoring == program::FlagOn;
  AuditDetail detail;
  try {
    detail = ReadAuditDetail(query);
  } catch (const dao::Error&) {
    return;  // nothing is reported; the page stays cleared
  }
  CurrentAuditID->setText(detail.auditId);
  if (!detail.found) return;

  QList<QTreeWidgetItem*> items;
  for (const PromptListRow& prompt : detail.prompts) {
    auto* item = new kit::TextSortItem(QStringList{prompt.prompt, prompt.description, prompt.weight,
                                                      prompt.score, prompt.type});
    item->setToolTip(1, prompt.description);  // whole where the column cuts it
    ColourRow(*item, prompt.colour);
    items.append(item);
  }
  AddRowsSorted(*ListView3, ListView3Sort, items);

  Text7->setPlainText(detail.comment);
  if (detail.caption) Label5[4]->setText(*detail.caption);
}

void AuditDetailPage::Option3_Click(int /*index*/) { LoadInspectionDetail(); }

// ---------------------------------------------------------------------------
// The panels of the chosen prompt

void AuditDetailPage::HidePromptPanels() {
  for (QGroupBox* panel : Frame4.Items()) panel->hide();
  ProgressBar2->hide();
  Label22->clear();
  for (QLabel* line : Label11.Items()) line->clear();
}

QTreeWidgetItem* AuditDetailPage::FirstSelected(QTreeWidget* list) {
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = list->topLevelItem(i);
    if (item->isSelected()) return item;
  }
  return nullptr;
}

std::optional<long long> AuditDetailPage::ShownAudit() const {
  bool ok = false;
  const long long id = CurrentAuditID->text().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return id;
}

void AuditDetailPage::ListView3_Click() {
  kit::PassOverFailure([this] {
    ListView4->clear();
    ListView4Sort.column = 3;
  });
  kit::PassOverFailure([this] { HidePromptPanels(); });
  kit::PassOverFailure([this] { Text8->clear(); });
  if (ListView3->topLevelItemCount() == 0) return;

  QString type;
  if (const QTreeWidgetItem* row = FirstSelected(ListView3)) {
    SelectedPromptCode = row->text(0);
    type = row->text(4);
  }
  ParagraphEdited = program::FlagOff;
  if (type.isEmpty()) return;

  const std::optional<long long> audit = ShownAudit();
  if (!audit) return;
  const dao::Variant auditId(*audit);
  const QString prompt = SelectedPromptCode;
  // Types are compared exactly: "s" is no score prompt.
  if (type == QLatin1String("Q")) {
    ShowQuestions(auditId, prompt);
  } else if (type == QLatin1String("S")) {
    ShowComments(auditId, prompt);
  } else if (type == QLatin1String("P")) {
    ShowParagraph(auditId, prompt);
  } else if (type == QLatin1String("R")) {
    ShowReading(auditId, prompt);
  }
}

void AuditDetailPage::ShowQuestions(const dao::Variant& auditId, const QString& prompt) {
  kit::PassOverFailure([&] {
    QList<QTreeWidgetItem*> items;
    for (const QuestionRow& q : ReadPromptQuestions(auditId, prompt)) {
      auto* item = new kit::TextSortItem(QStringList{q.question, q.answer, q.preferred, q.sequence, q.Result()});
      // Only the question shows the result; the other cells keep the list's colour.
      item->setForeground(0, q.fails ? kRed : QColor(0, 0, 0));
      QFont font = item->font(0);
      font.setBold(q.fails);
      item->setFont(0, font);
      items.append(item);
    }
    AddRowsSorted(*ListView4, ListView4Sort, items);
  });
}

void AuditDetailPage::ShowComments(const dao::Variant& auditId, const QString& prompt) {
  Label23->clear();
  ListView5->clear();
  kit::PassOverFailure([&] {
    for (const CommentRow& c : ReadPromptComments(auditId, prompt))
      ListView5->addTopLevelItem(new QTreeWidgetItem(QStringList{c.code, c.description, c.category}));
  });
  if (ListView5->topLevelItemCount() > 0) SelectCommentInList(ListView5->topLevelItem(0)->text(0));
  Frame4[0]->show();
}

void AuditDetailPage::ShowParagraph(const dao::Variant& auditId, const QString& prompt) {
  kit::PassOverFailure([&] { Text8->setPlainText(ReadParagraph(auditId, prompt)); });
  Text8->setEnabled(program::AdminMode == program::FlagOn);
  Frame4[2]->show();
}

void AuditDetailPage::ShowReading(const dao::Variant& auditId, const QString& prompt) {
  std::optional<ReadingValues> values;
  kit::PassOverFailure([&] { values = ReadReading(auditId, prompt); });
  if (!values) return;
  Label11[0]->setText(LimitLine("high", values->high));
  Label11[1]->setText(LimitLine("target", values->target));
  Label11[2]->setText(LimitLine("low", values->low));
  Label22->setText(ReadingLine(values->reading));
  QPalette palette = Label22->palette();
  palette.setColor(QPalette::WindowText, ReadingOutOfRange(*values) ? kRed : kBlue);
  Label22->setPalette(palette);

  const bool accepted = SetGauge(gauge_, *values);
  // The bar shows the accepted values on its whole-number steps.
  const double span = static_cast<double>(gauge_.Max()) - gauge_.Min();
  const double share = span > 0 ? (static_cast<double>(gauge_.Value()) - gauge_.Min()) / span : 0;
  ProgressBar2->setValue(static_cast<int>(std::lround(std::clamp(share, 0.0, 1.0) * kGaugeSteps)));
  Frame4[1]->show();
  if (accepted) ProgressBar2->show();
}

// ---------------------------------------------------------------------------
// The comments of the chosen prompt

QString AuditDetailPage::PickCode(const QString& query, const dao::Variants& parameters, const QString& table,
                                  const QString& codeField, const QString& descriptionField) {
  using common::LookupRequest;
  program::FormMessage = QStringLiteral("SQL_Defined");
  LookupRequest[1] = query;
  LookupRequest[2].clear();
  LookupRequest[5] = codeField + QStringLiteral(":");
  LookupRequest[8] = table;
  LookupRequest[9] = codeField;
  LookupRequest[10] = descriptionField;
  common::LookupParameters = parameters;
  ui::SetMousePointer(ui::Pointer::Hourglass);
  common::ShowSelectionBox();
  ui::DoEvents();
  program::BringFrameToFront();
  program::FormMessage.clear();
  // A box that was not filled leaves nothing for the next request.
  common::LookupParameters.clear();
  return LookupRequest[2];
}

void AuditDetailPage::Command14_Click() {
  if (SelectedPromptCode.isEmpty()) return;
  const std::optional<long long> audit = ShownAudit();
  if (!audit) return;
  const QString prompt = SelectedPromptCode;

  // The category: the only one, or the user's choice.
  QString category;
  if (std::optional<QString> only = OnlyCommentCategory()) {
    category = *only;
  } else {
    category = PickCode(CategoryPickerQuery(), {}, QStringLiteral("Comments- Category- Describe"),
                        QStringLiteral("Category"), QStringLiteral("Description"));
    if (category.isEmpty()) return;
  }

  // A prompt comment goes only on a failing prompt.
  if (category == kPromptCommentCategory) {
    const QTreeWidgetItem* row = FirstSelected(ListView3);
    if (!row || !MayAddPromptComment(category, row->text(3), runtime::LeadingNumber(program::ScoreLimitText(1)),
                                     program::AppaScoring == program::FlagOn)) {
      ui::MsgBox(QStringLiteral("To add a 'prompt comment', the selected item must have a score greater than zero, "
                                "and that score must not be passing."),
                 ui::Buttons::OK, ui::Icon::Information, QStringLiteral("CANNOT ASSIGN PROMPT COMMENT"));
      return;
    }
  }

  // The comment, among those of the category.
  const QString code = PickCode(CommentPickerQuery(), {dao::Variant(category)}, QStringLiteral("Comments"),
                                QStringLiteral("Comment Code"), QStringLiteral("DC Description"));
  if (code.isEmpty()) return;

  // A listed code is not added again, under whatever category.
  for (int i = 0; i < ListView5->topLevelItemCount(); ++i) {
    if (ListView5->topLevelItem(i)->text(0) == code) return;
  }

  // The catalogue's comment replaces the same one of the category.
  std::optional<CatalogueComment> comment;
  try {
    comment = FindCatalogueComment(code);
    if (!comment) return;
    ReplacePromptComment(*audit, prompt, comment->code, category);
  } catch (const dao::Error& error) {
    kit::ReportRefusedSave(error);
    return;
  }

  // The comment joins the list and is selected.
  ListView5->addTopLevelItem(new QTreeWidgetItem(QStringList{comment->code, comment->description, category}));
  SelectCommentInList(comment->code);
}

void AuditDetailPage::Command19_Click() {
  if (SelectedPromptCode.isEmpty()) return;
  const std::optional<long long> audit = ShownAudit();
  if (!audit) return;
  QTreeWidgetItem* row = FirstSelected(ListView5);
  if (!row) return;
  const QString code = row->text(0);

  // A code gone from the catalogue deletes nothing; the row still leaves the list.
  try {
    if (std::optional<CatalogueComment> comment = FindCatalogueComment(code))
      DeletePromptComment(*audit, SelectedPromptCode, comment->code, row->text(2));
  } catch (const dao::Error& error) {
    kit::ReportRefusedDelete(error);
    return;
  }

  const int position = ListView5->indexOfTopLevelItem(row);
  delete row;
  QString next;
  const int count = ListView5->topLevelItemCount();
  if (count > 0) next = ListView5->topLevelItem(std::min(position, count - 1))->text(0);
  SelectCommentInList(next);
}

bool AuditDetailPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Text7 && event->type() == QEvent::KeyPress) {
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    const QString typed = keyEvent->text();
    if (typed.size() == 1 && typed.at(0).isPrint()) {
      int key = typed.at(0).unicode();
      Text7_KeyPress(key);
      if (key == 0) return true;
      if (key != typed.at(0).unicode()) {
        Text7->InsertTyped(QString(QChar(key)));
        return true;
      }
    }
  } else if (watched == Text8 && event->type() == QEvent::KeyPress) {
    Text8_KeyPress();
  } else if (watched == Text8 && event->type() == QEvent::FocusOut) {
    Text8_LostFocus();
  }
  if (watched == ListView3->viewport() && event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    ListView3_MouseUp(mouse->button(), mouse->globalPosition().toPoint());
  }
  return PageFrame::eventFilter(watched, event);
}

void AuditDetailPage::ListView3_MouseUp(Qt::MouseButton button, const QPoint& globalPos) {
  if (button != Qt::RightButton) return;
  Audit_Main* form = mainwindow::MainForm();
  if (!form || program::AdminMode == program::FlagOff || ListView3->topLevelItemCount() == 0) return;
  const QTreeWidgetItem* row = FirstSelected(ListView3);
  if (!row) return;
  SelectedPromptCode = row->text(0);
  if (row->text(4) != QLatin1String("S")) return;
  const int checked = CheckedScoreItem(row->text(3));
  for (int i = 0; i <= 9; ++i) {
    QAction* item = form->POPUPMENU_SCORE[i];
    item->setCheckable(true);
    item->setChecked(i == checked);
  }
  form->POPUPSC->popup(globalPos);
}

void AuditDetailPage::POPUPMENU_SCORE_Click(int index) {
  // The new score text: the item's number, or the user's entry.
  QString newText;
  if (index >= 0 && index <= 9) {
    newText = QString::number(index);
  } else if (index == 11) {
    for (;;) {
      const QString entry =
          ui::InputBox(QStringLiteral("Enter a score for this item."), QStringLiteral("ENTER SCORE"), QStringLiteral("0"));
      if (entry.isEmpty()) return;
      if (std::optional<QString> score = ReadEnteredScore(entry)) {
        newText = *score;
        break;
      }
      ui::MsgBox(QStringLiteral("Invalid score.  Please enter a score between 0-99999."), ui::Buttons::OK,
                 ui::Icon::Exclamation, QStringLiteral("INVALID SCORE"));
    }
  } else {
    return;
  }

  // The prompt's row; the same score changes nothing.
  QTreeWidgetItem* row = nullptr;
  for (int i = 0; i < ListView3->topLevelItemCount(); ++i) {
    if (ListView3->topLevelItem(i)->text(0) == SelectedPromptCode) {
      row = ListView3->topLevelItem(i);
      break;
    }
  }
  if (!row) return;
  const QString oldText = row->text(3);
  if (newText == oldText) return;
  // A correction needs the audit and the prompt it addresses.
  const std::optional<long long> audit = ShownAudit();
  if (!audit || SelectedPromptCode.isEmpty()) return;

  // The score row and the prompt comments it ends, in one transaction.
  try {
    StorePromptScore(*audit, SelectedPromptCode, newText.toInt(),
                     runtime::LeadingNumber(program::ScoreLimitText(1)),
                     program::AppaScoring == program::FlagOn);
  } catch (const dao::Error& error) {
    kit::ReportRefusedSave(error);
    return;
  }
  row->setText(3, newText);
  // The menu gave the focus back to the prompt list before the choice ran,
  // and a change of a cell is not spoken there: the new score is told as
  // the window's news.
  ui::AnnounceNews(ListView3, row->text(1) + QStringLiteral(": score ") + newText);

  // The audit waits for its recalculation.
  ScoresEdited = program::FlagOn;
  const auto id = static_cast<std::int32_t>(*audit);
  if (std::find(ScoresEditedAudits.begin(), ScoresEditedAudits.end(), id) == ScoresEditedAudits.end())
    ScoresEditedAudits.push_back(id);
}

void AuditDetailPage::Text7_KeyPress(int& key) { key = QChar(key).toUpper().unicode(); }

void AuditDetailPage::Command20_Click() {
  const QString typed = Text7->toPlainText();
  if (const std::optional<long long> audit = ShownAudit()) {
    try {
      StoreOverallComment(*audit, typed);
    } catch (const dao::Error& error) {
      kit::ReportRefusedSave(error);
      return;
    }
  }
  Text7->setPlainText(TrimSpaces(typed.toUpper()));
}

void AuditDetailPage::Text8_KeyPress() { ParagraphEdited = program::FlagOn; }

void AuditDetailPage::Text8_LostFocus() { SavePendingParagraph(); }

void AuditDetailPage::SavePendingParagraph() {
  if (ParagraphEdited == program::FlagOff) return;
  const std::optional<long long> audit = ShownAudit();
  if (audit && !SelectedPromptCode.isEmpty()) {
    try {
      StoreParagraph(*audit, SelectedPromptCode, Text8->toPlainText());
    } catch (const dao::Error& error) {
      kit::ReportRefusedSave(error);
      return;
    }
  }
  ParagraphEdited = program::FlagOff;
}

void AuditDetailPage::SelectCommentInList(const QString& code) {
  kit::PassOverFailure([&] {
    const int count = ListView5->topLevelItemCount();
    if (count == 0) {
      Label23->setText(QStringLiteral("no comments."));
    } else {
      Label23->setText(QString::number(count) + (count == 1 ? QStringLiteral(" comment.") : QStringLiteral(" comments.")));
    }
    for (int i = 0; i < count; ++i) {
      QTreeWidgetItem* item = ListView5->topLevelItem(i);
      if (!item->text(0).startsWith(code, Qt::CaseInsensitive)) continue;
      ListView5->clearSelection();
      ListView5->setCurrentItem(item);
      item->setSelected(true);
      ListView5->scrollToItem(item);
      ListView5->viewport()->update();
      break;
    }
  });
  kit::PassOverFailure([this] { ListView5->setFocus(); });
}

// ---------------------------------------------------------------------------
// Before another building is shown

void AuditDetailPage::Clear() {
  Label22->clear();
  Text7->clear();
  // An emptied paragraph box is no paragraph to save.
  ParagraphEdited = program::FlagOff;
  Text8->clear();
  // No audit and no prompt of the old building is left for a score
  // correction, a comment or a paragraph to reach the next one.
  CurrentAuditID->clear();
  SelectedPromptCode.clear();
  HidePromptPanels();
  ListView3->clear();
  Label5[4]->clear();
  ListView4->clear();
  ListView5->clear();
  ListView3Sort.column = 0;
  ListView4Sort.column = 3;
}

void AuditDetailPage::ShowInspectedPromptsOnly() { Option3[0]->click(); }

}  // namespace audits
