#include "programme/prompt_actions.h"

#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QValidator>

#include <cmath>
#include <optional>

#include "common/building_reads.h"
#include "common/lookup_box.h"
#include "common/shared_helpers.h"
#include "database/building_db.h"
#include "database/one_transaction.h"
#include "kit/back_colour.h"
#include "kit/editor_parts.h"
#include "kit/list_keys.h"
#include "kit/page_layout.h"
#include "kit/pass_over.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui.h"
#include "program/frame.h"
#include "programme/add_prompt_help.h"

namespace programme {

program::Flag NewQuestionMark = program::FlagOff;

void ResetPromptActionsState() { NewQuestionMark = program::FlagOff; }

namespace {

using database::Cursor;

using kit::Px;
using kit::Place;

const QString kUnload = QStringLiteral("**UNLOAD**");

// The reading boxes drop every typed or pasted character above "9"; the
// digits, the blank, punctuation and control keys pass. Text the window sets
// itself stays as it is.
class ReadingRules : public QValidator {
 public:
  explicit ReadingRules(kit::EntryBox* box) : QValidator(box), box_(box), before_(box->text()) {
    connect(box, &QLineEdit::textChanged, this, [this](const QString& text) { before_ = text; });
  }

  State validate(QString& input, int& pos) const override {
    if (!box_->UserInput()) return Acceptable;
    // The part that the change put in: what lies between the text's unchanged
    // start and unchanged end.
    qsizetype start = 0;
    while (start < input.size() && start < before_.size() && input.at(start) == before_.at(start)) ++start;
    qsizetype end = 0;
    while (end < input.size() - start && end < before_.size() - start &&
           input.at(input.size() - 1 - end) == before_.at(before_.size() - 1 - end)) {
      ++end;
    }
    const QString added = input.mid(start, input.size() - start - end);
    QString kept;
    for (const QChar c : added) {
      if (c.unicode() <= '9') kept += c;
    }
    if (kept.size() == added.size()) return Acceptable;
    input = input.left(start) + kept + input.right(end);
    pos = static_cast<int>(start + kept.size());
    return Acceptable;
  }

 private:
  kit::EntryBox* box_;
  QString before_;
};

// A reading box's text as a number: an optional minus sign, then digits with
// at most one decimal point among them and at least one digit ("5", "-2.5",
// ".5", "5."); blanks around it are passed over.
std::optional<double> ReadingNumber(const QString& text) {
  static const QRegularExpression number(QStringLiteral("^-?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
  const QString trimmed = runtime::TrimBlanks(text);
  if (!number.match(trimmed).hasMatch()) return std::nullopt;
  bool ok = false;
  const double value = trimmed.toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The code as it is stored: a code of digits with five digits ("12" gives
// "00012"); any other code as it is.
QString StoredCode(const QString& code) {
  if (code.isEmpty()) return code;
  for (const QChar c : code) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return code;
  }
  return runtime::FormatNumber(runtime::LeadingNumber(code), QStringLiteral("00000"));
}

void CannotSave(const QString& text) {
  ui::MsgBox(text, ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("CANNOT SAVE"));
}

}  // namespace

EditTables_PromptActions::EditTables_PromptActions(QWidget* parent) : QDialog(parent) {
  setObjectName(QString::fromLatin1(PromptActionsName));
  setWindowTitle(QStringLiteral("Edit prompt actions"));
  kit::SetFixedDialogFlags(this);
  // The window's small font: its labels are laid out for it and would be cut
  // in the desktop's larger default.
  QFont small(QStringLiteral("Arial"));
  small.setPointSizeF(8.25);
  setFont(small);

  auto label = [](QWidget* parent, const char* name, const char* text, int left, int top, int width) {
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    Place(l, left, top, width, 255);
    return l;
  };
  auto box = [](QWidget* parent, const char* name, int limit, int left, int top, int width) {
    auto* b = new kit::EntryBox(limit, false, false, parent);
    b->setObjectName(QString::fromLatin1(name));
    Place(b, left, top, width, 315);
    return b;
  };
  auto button = [](QWidget* parent, const char* name, const char* caption, int left, int top, int width) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    Place(b, left, top, width, 375);
    return b;
  };
  auto frame = [this](const char* name, const char* title, int top, int height) {
    auto* f = new QGroupBox(QString::fromLatin1(title), this);
    f->setObjectName(QString::fromLatin1(name));
    Place(f, 120, top, 5760, height);
    return f;
  };

  Label1 = label(this, "Label1", "Prompt:", 120, 150, 720);
  Label2 = label(this, "Label2", "", 900, 150, 4980);

  // The reading range.
  Frame1 = frame("Frame1", "Record a Reading", 480, 2520);
  const char* const readingLabels[] = {"Lowest Acceptable Reading", "Target Reading", "Highest Acceptable Reading"};
  for (int i = 0; i < 3; ++i) {
    Label3[i] = label(Frame1, "Label3", readingLabels[i], 240, 420 + i * 660, 3120);
    Text1[i] = box(Frame1, "Text1", 0, 3480, 390 + i * 660, 1800);
    Text1[i]->setProperty("index", i);
    Text1[i]->setValidator(new ReadingRules(Text1[i]));
  }

  // The paragraph header.
  Frame5 = frame("Frame5", "Enter a Paragraph Header", 480, 855);
  Text3 = box(Frame5, "Text3", 50, 240, 360, 5280);

  // The question list.
  Frame2 = frame("Frame2", "Select Questions to Ask", 480, ListHeightTwips + 360);
  List1 = new QListWidget(Frame2);
  List1->setObjectName(QStringLiteral("List1"));
  List1->setSelectionMode(QAbstractItemView::SingleSelection);
  Place(List1, 120, 240, 5520, ListHeightTwips);

  // The boxes of one question.
  Frame3 = frame("Frame3", "Add a new question to this prompt", 3480, 2640);
  BuildQuestionBoxesOf(*this);
  Command3 = button(Frame3, "Command3", "Groups", 4560, 1320, 1080);
  Command1 = button(Frame3, "Command1", "Add", 4560, 1980, 1080);
  Command2 = button(Frame3, "Command2", "Update", 4560, 1980, 1080);
  Command2->hide();

  SkinButton1 = button(this, "SkinButton1", "Cancel", 6000, 120, 1215);
  SkinButton3 = button(this, "SkinButton3", "Update", 6000, 600, 1215);
  SkinButton2 = button(this, "SkinButton2", "New", 6000, 1200, 1215);
  SkinButton6 = button(this, "SkinButton6", "Remove", 6000, 1680, 1215);
  SkinButton4 = button(this, "SkinButton4", "Move up", 6000, 2160, 1215);
  SkinButton5 = button(this, "SkinButton5", "Move down", 6000, 2640, 1215);

  Picture1 = new QWidget(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setAutoFillBackground(true);
  Place(Picture1, 6000, 1200, 1215, 1815);
  Picture1->hide();

  questions_ = std::make_unique<QuestionList>(List1, Text2, Text4, Text5, Option1[0], Option1[1], true);

  // The boxes follow the question chosen by the mouse, the keyboard or the
  // accessibility interface.
  kit::WireListClicks(List1, [this] { List1_Click(); });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(SkinButton1, &QPushButton::clicked, this, [this] { SkinButton1_Click(); });
  connect(SkinButton2, &QPushButton::clicked, this, [this] { SkinButton2_Click(); });
  connect(SkinButton3, &QPushButton::clicked, this, [this] { SkinButton3_Click(); });
  connect(SkinButton4, &QPushButton::clicked, this, [this] { SkinButton4_Click(); });
  connect(SkinButton5, &QPushButton::clicked, this, [this] { SkinButton5_Click(); });
  connect(SkinButton6, &QPushButton::clicked, this, [this] { SkinButton6_Click(); });
  for (QWidget* b : {static_cast<QWidget*>(Text1[0]), static_cast<QWidget*>(Text1[1]), static_cast<QWidget*>(Text1[2]),
                     static_cast<QWidget*>(Text2), static_cast<QWidget*>(Text3), static_cast<QWidget*>(Text4),
                     static_cast<QWidget*>(Text5)}) {
    b->installEventFilter(this);
  }
  LayOut();
}

EditTables_PromptActions::~EditTables_PromptActions() = default;

void EditTables_PromptActions::Form_Load() {
  // The prompt and its type from the messages.
  program::ListBusyFlag.clear();
  code_ = common::NormalizeKey(program::FormMessage);
  type_ = common::NormalizeKey(program::FormMessage2);
  unread_.reset();
  // Each read that fails is told, and the window then stores nothing: its
  // boxes and list would replace what it could not read.
  auto read = [&](const auto& step) {
    try {
      step();
    } catch (const dao::Error& e) {
      if (!unread_ && common::IsUnreadBuilding(e)) unread_ = e;
    }
  };
  // The prompt's name; an unknown prompt closes the window.
  bool found = false;
  read([&] {
    dao::Recordset& prompts = Cursor(database::TblPrompts);
    prompts.SetIndex(QStringLiteral("PrimaryKey"));
    prompts.Seek(QStringLiteral("="), {dao::Variant(code_)});
    if (prompts.NoMatch()) return;
    found = true;
    Label2->setText(prompts.Get("Description").toString());
  });
  if (!found) {
    ui::SetMousePointer(ui::Pointer::Default);
    program::FormMessage = kUnload;
  }
  // A prompt that "Prompts" does not hold has no actions to show.
  if (found && type_ == QLatin1String("R")) {
    read([&] {
      dao::Recordset& readings = Cursor(database::TblPromptReadings);
      readings.SetIndex(QStringLiteral("PrimaryKey"));
      readings.Seek(QStringLiteral("="), {dao::Variant(code_)});
      if (readings.NoMatch()) return;
      const char* const fields[] = {"Lowest Range", "Target Reading", "Highest Range"};
      for (std::size_t i = 0; i < Text1.size(); ++i) {
        const dao::Variant value = readings.Get(fields[i]);
        Text1[i]->setText(value.toString());
        if (!value.isNull()) loadedReadings_[i] = {Text1[i]->text(), value.toDouble()};
      }
    });
  } else if (found && type_ == QLatin1String("Q")) {
    ListBusy busy;
    questions_->Clear();
    read([&] {
      questions_->SetRows(ReadQuestions(Cursor(database::TblPromptQuestions), QStringLiteral("PromptSequence"),
                                        QStringLiteral("Prompt"), code_, true));
    });
    questions_->ClearCurrent();
  } else if (found && type_ == QLatin1String("P")) {
    Text3->clear();
    read([&] {
      dao::Recordset& paragraphs = Cursor(database::TblPromptParagraphs);
      paragraphs.SetIndex(QStringLiteral("PrimaryKey"));
      paragraphs.Seek(QStringLiteral("="), {dao::Variant(code_)});
      if (!paragraphs.NoMatch()) Text3->setText(runtime::TrimBlanks(paragraphs.Get("Paragraph Header").toString()));
    });
  }
  LayOut();
  if (unread_) ReportUnread();
  // The skin steps have no skin to apply here.
  kit::PassOverFailure([&] { kit::ApplyFormBackColor(this); });
  ui::SetMousePointer(ui::Pointer::Default);
}

void EditTables_PromptActions::LayOut() {
  const bool question = type_ == QLatin1String("Q");
  const bool reading = type_ == QLatin1String("R");
  const bool paragraph = type_ == QLatin1String("P");
  Frame2->setVisible(question);
  Frame1->setVisible(reading);
  Frame5->setVisible(paragraph);
  // For readings and headers a blank panel covers the list buttons, and the
  // question frame lies below the visible part of the window.
  Picture1->setVisible(!question);
  Picture1->raise();
  Frame3->setVisible(true);
  const int height = question ? QuestionHeightTwips : reading ? ReadingHeightTwips : ParagraphHeightTwips;
  setFixedSize(Px(FormWidthTwips - 120), Px(height - 495));
}

void EditTables_PromptActions::Form_Activate() {
  if (type_ == QLatin1String("R")) {
    Text1[0]->setFocus();
  } else if (type_ == QLatin1String("Q")) {
    Text2->setFocus();
  } else if (type_ == QLatin1String("P")) {
    Text3->setFocus();
  }
  if (program::FormMessage == kUnload) {
    program::FormMessage.clear();
    closed_ = true;
    kit::PassOverFailure([&] { reject(); });
  }
}

bool EditTables_PromptActions::event(QEvent* event) {
  if (activation_.IsActivation(*event) && !closed_) Form_Activate();
  return QDialog::event(event);
}

void EditTables_PromptActions::done(int result) {
  program::ListBusyFlag.clear();
  QDialog::done(result);
}

void EditTables_PromptActions::List1_Click() { questions_->Click(); }

void EditTables_PromptActions::Text1_KeyPress(int index, int& key) {
  if (key == 13) {
    key = 0;
    Text1[(index + 1) % 3]->setFocus();
    return;
  }
  if (key > '9') key = 0;
}

void EditTables_PromptActions::Text2_KeyPress(int& key) {
  if (key != 13) return;
  key = 0;
  Command1_Click();
}

void EditTables_PromptActions::Text3_KeyPress(int& key) {
  if (key != 13) return;
  key = 0;
  SkinButton3_Click();
}

void EditTables_PromptActions::Command1_Click() {
  // A question needs its text.
  const QString question = runtime::TrimBlanks(Text2->StoredText());
  if (question.isEmpty()) {
    ui::MsgBox(QStringLiteral("Please type a question."), ui::Buttons::OK, ui::Icon::Exclamation,
               QStringLiteral("CANNOT ADD QUESTION"));
    Text2->setFocus();
    return;
  }
  // The new question goes to the end of the list.
  const QuestionList::State before = questions_->Snapshot();
  program::ListBusyFlag = QStringLiteral("NONO");
  QuestionRow row;
  row.question = question;
  row.asked = true;
  row.preferredYes = Option1[0]->isChecked();
  row.scoreYes = ScoreFromText(Text4->text());
  row.scoreNo = ScoreFromText(Text5->text());
  questions_->Append(row);
  // The whole list is stored at once. When the store fails, the list and
  // the boxes stay as they were before the Add.
  if (Save() == Stored::Failed) {
    questions_->Restore(before);
    return;
  }
  // The boxes are emptied for the next question.
  Text2->clear();
  Text3->clear();
  program::ListBusyFlag.clear();
  Text2->setFocus();
}

void EditTables_PromptActions::Command2_Click() { questions_->Update(); }

void EditTables_PromptActions::Command3_Click() {
  using common::LookupRequest;
  // The selection box lists the question groups.
  const QString kept = program::FormMessage;
  program::FormMessage = QStringLiteral("SQL_Defined");
  LookupRequest[8] = QStringLiteral("Question Groups- Describe");
  LookupRequest[9] = QStringLiteral("Group Code");
  LookupRequest[10] = QStringLiteral("Description");
  LookupRequest[0] = program::DataFolder + program::CurrentDatabaseFile;
  LookupRequest[1] = QStringLiteral("SELECT DISTINCTROW [") + LookupRequest[9] + QStringLiteral("],[") +
                     LookupRequest[10] + QStringLiteral("] FROM [") + LookupRequest[8] + QStringLiteral("] GROUP BY [") +
                     LookupRequest[9] + QStringLiteral("],[") + LookupRequest[10] + QStringLiteral("]");
  LookupRequest[2].clear();
  LookupRequest[3] = LookupRequest[9] + QStringLiteral(",") + LookupRequest[10];
  LookupRequest[4] = QStringLiteral("5400");
  LookupRequest[5] = LookupRequest[9] + QStringLiteral(":");
  LookupRequest[6] = QStringLiteral("10");
  ui::SetMousePointer(ui::Pointer::Hourglass);
  common::ShowSelectionBox();
  ui::DoEvents();
  repaint();
  program::FormMessage = kept;
  // No group chosen: the list stays.
  const QString answer = LookupRequest[2];
  if (answer.isEmpty()) return;
  // The chosen group's questions replace the list. A group that cannot be
  // read leaves the list as it was, and says so.
  const QuestionList::State before = questions_->Snapshot();
  questions_->Clear();
  try {
    dao::Recordset& groups = Cursor(database::TblQuestionGroupsDescribe);
    groups.SetIndex(QStringLiteral("PrimaryKey"));
    groups.Seek(QStringLiteral("="), {dao::Variant(answer)});
    if (!groups.NoMatch()) {
      // Every copied question is asked.
      ListBusy busy;
      std::vector<QuestionRow> rows = ReadQuestions(Cursor(database::TblQuestionGroups),
                                                    QStringLiteral("GroupSequence"), QStringLiteral("Group Code"),
                                                    answer, false);
      for (QuestionRow& row : rows) row.asked = true;
      questions_->SetRows(rows);
      questions_->ClearCurrent();
    }
  } catch (const dao::Error& e) {
    questions_->Restore(before);
    if (common::IsUnreadBuilding(e)) {
      common::ReportEditorCannotRead(e,
                                     QStringLiteral("The questions of group ") + answer +
                                         QStringLiteral(" have not been copied; the list stays as it was."));
    }
  }
  Text2->setFocus();
}

void EditTables_PromptActions::SkinButton1_Click() { reject(); }

void EditTables_PromptActions::SkinButton2_Click() {
  NewQuestionMark = program::FlagOn;
  Text2->clear();
  Text3->clear();
  Text2->setFocus();
}

void EditTables_PromptActions::Refuse(const QString& text, QWidget* box) {
  CannotSave(text);
  if (box != nullptr) box->setFocus();
}

void EditTables_PromptActions::ReportUnread() {
  common::ReportEditorCannotRead(*unread_,
                                 QStringLiteral("The actions of prompt ") + code_ +
                                     QStringLiteral(" are not shown as stored and cannot be changed now; try again "
                                                    "when the database can be read."));
}

EditTables_PromptActions::Stored EditTables_PromptActions::Save() {
  if (unread_) {
    ReportUnread();
    return Stored::Failed;
  }
  if (runtime::LeadingNumber(code_) <= 0) {
    Refuse(QStringLiteral("Please select a prompt."));
    return Stored::Refused;
  }
  Stored stored = Stored::Refused;
  if (type_ == QLatin1String("R")) {
    stored = SaveReadings();
  } else if (type_ == QLatin1String("P")) {
    stored = SaveHeader();
  } else if (type_ == QLatin1String("Q")) {
    stored = SaveQuestions();
  }
  if (stored == Stored::Yes && NewQuestionMark) SkinButton2_Click();
  return stored;
}

bool EditTables_PromptActions::SkinButton3_Click() { return Save() == Stored::Yes; }

EditTables_PromptActions::Stored EditTables_PromptActions::SaveReadings() {
  // Every range box needs a value.
  for (kit::EntryBox* box : Text1) {
    if (runtime::TrimBlanks(box->text()).isEmpty()) {
      Refuse(QStringLiteral("Please enter a value."), box);
      return Stored::Refused;
    }
  }
  // A text that is not a number is never stored.
  std::array<double, 3> values{};
  for (std::size_t i = 0; i < Text1.size(); ++i) {
    // A loaded value the user left alone is stored back as it was, whatever
    // form its text took (an exponent among them).
    std::optional<double> value = ReadingNumber(Text1[i]->text());
    if (!value && loadedReadings_[i] && Text1[i]->text() == loadedReadings_[i]->first) {
      value = loadedReadings_[i]->second;
    }
    if (!value) {
      Refuse(QStringLiteral("Please enter a number."), Text1[i]);
      return Stored::Refused;
    }
    values[i] = *value;
  }
  // The prompt's row of readings, added or changed.
  ui::SetMousePointer(ui::Pointer::Hourglass);
  const QString code = StoredCode(code_);
  try {
    dao::Recordset& readings = Cursor(database::TblPromptReadings);
    readings.SetIndex(QStringLiteral("PrimaryKey"));
    readings.Seek(QStringLiteral("="), {dao::Variant(code_)});
    kit::StoreRow(readings, [&] {
      readings.Set("Prompt", code);
      readings.Set("Lowest Range", values[0]);
      readings.Set("Target Reading", values[1]);
      readings.Set("Highest Range", values[2]);
    });
  } catch (const dao::Error& e) {
    ui::SetMousePointer(ui::Pointer::Default);
    kit::ReportRefusedSave(QStringLiteral("The prompt ") + code, e);
    return Stored::Failed;
  }
  ui::SetMousePointer(ui::Pointer::Default);
  return Stored::Yes;
}

EditTables_PromptActions::Stored EditTables_PromptActions::SaveHeader() {
  const QString header = runtime::TrimBlanks(Text3->text());
  if (header.isEmpty()) {
    Refuse(QStringLiteral("Please enter a Paragraph Header."));
    return Stored::Refused;
  }
  // The prompt's row of the paragraph header, added or changed.
  ui::SetMousePointer(ui::Pointer::Hourglass);
  const QString code = StoredCode(code_);
  try {
    dao::Recordset& paragraphs = Cursor(database::TblPromptParagraphs);
    paragraphs.SetIndex(QStringLiteral("PrimaryKey"));
    paragraphs.Seek(QStringLiteral("="), {dao::Variant(code_)});
    kit::StoreRow(paragraphs, [&] {
      paragraphs.Set("Prompt", code);
      paragraphs.Set("Paragraph Header", header);
    });
  } catch (const dao::Error& e) {
    ui::SetMousePointer(ui::Pointer::Default);
    kit::ReportRefusedSave(QStringLiteral("The prompt ") + code, e);
    return Stored::Failed;
  }
  ui::SetMousePointer(ui::Pointer::Default);
  return Stored::Yes;
}

EditTables_PromptActions::Stored EditTables_PromptActions::SaveQuestions() {
  const QuestionList::State before = questions_->Snapshot();
  // The edited row goes into the list first.
  questions_->Update();
  // The old rows go and the list comes in one transaction: a
  // failure half-way keeps the questions that were stored.
  const QString code = StoredCode(code_);
  try {
    const std::vector<QuestionRow> rows = questions_->Rows();
    database::RunInOneTransaction([&] {
      StoreQuestions(Cursor(database::TblPromptQuestions), QStringLiteral("Prompt"), QStringLiteral("Prompt"), code,
                     rows, true);
    });
  } catch (const dao::Error& e) {
    questions_->Restore(before);
    kit::ReportRefusedSave(QStringLiteral("The questions of prompt ") + code, e);
    return Stored::Failed;
  }
  return Stored::Yes;
}

void EditTables_PromptActions::SkinButton4_Click() { questions_->MoveUp(); }

void EditTables_PromptActions::SkinButton5_Click() { questions_->MoveDown(); }

void EditTables_PromptActions::SkinButton6_Click() { questions_->Remove(); }

bool EditTables_PromptActions::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr) return QDialog::eventFilter(watched, event);
  if (event->type() == QEvent::FocusIn) {
    if (auto* line = qobject_cast<QLineEdit*>(widget)) line->selectAll();
  } else if (event->type() == QEvent::KeyPress) {
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    int key = 0;
    if (keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter) {
      key = 13;
    } else if (keyEvent->text().size() == 1 && keyEvent->text().at(0).isPrint()) {
      key = keyEvent->text().at(0).unicode();
    } else {
      return QDialog::eventFilter(watched, event);
    }
    for (int i = 0; i < 3; ++i) {
      if (widget == Text1[i]) Text1_KeyPress(i, key);
    }
    if (widget == Text2) Text2_KeyPress(key);
    if (widget == Text3) Text3_KeyPress(key);
    if (key == 0) return true;
  }
  return QDialog::eventFilter(watched, event);
}

void ShowPromptActions() {
  EditTables_PromptActions window(program::ModalParent());
  window.Form_Load();
  // The window becomes the active one as it opens: a prompt that "Prompts"
  // does not hold closes it there, before it is seen.
  window.Form_Activate();
  if (!window.Closed()) ui::ShowModal(&window);
  program::ListBusyFlag.clear();
}

}  // namespace programme
