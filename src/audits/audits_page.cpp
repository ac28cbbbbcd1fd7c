/*
 * Builds the audit search page and runs its searches. Enter in a box, a value chosen in a lookup
 * and a step of an arrow lead to ShowSearch, which keeps one search box and empties the other two,
 * and then to one of the GetInspectionData methods, which share Fill. Fill runs the query, adds
 * the rows, writes the count line and loads the detail page for the first row. The refresh paths
 * choose what to list from the boxes that hold text, so the boxes must agree with the list. The
 * removal pop-up deletes the selected audit and then fills the list again from the boxes.
 */
#include "audits/audits_page.h"

#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTreeWidget>

#include "audits/audit_detail_page.h"
#include "audits/audit_detail_rows.h"
#include "audits/row_colours.h"
#include "common/building_reads.h"
#include "common/lookup_box.h"
#include "common/shared_helpers.h"
#include "database/building_announcer.h"
#include "database/building_db.h"
#include "database/one_transaction.h"
#include "graphs/graphs_page.h"
#include "kit/editor_parts.h"
#include "kit/entry_box.h"
#include "kit/list_columns.h"
#include "kit/list_keys.h"
#include "kit/pass_over.h"
#include "kit/see_through.h"
#include "kit/text_sort_item.h"
#include "mainwindow/audit_main.h"
#include "mainwindow/building_settings.h"
#include "platform/runtime/text.h"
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

// The list's top and height and the count line's top, in twips, from the
// window's height.
constexpr int kListTop = 2460;
// The three values belong together: 3945 is 2460 plus 1485, so the list ends exactly where the
// count line starts, whatever the window's height. Changing one of them means changing another.
constexpr int kListHeightLess = 3945;
constexpr int kCountLineLess = 1485;
// The row of controls in each search frame, under its caption (twips).
constexpr int kRowTop = 210;
// A row at 210 with a height of 285 ends at 495, the full height of a search frame.
constexpr int kRowHeight = 285;

// The main window may be absent, so the callers on this page test the pointer before they use it.
Audit_Main* Form() { return mainwindow::MainForm(); }

// A search box: upper-cased as typed, at most `limit` characters typed or
// pasted; a value the program puts in is shown whole.
QLineEdit* NewSearchBox(QWidget* parent, const QString& name, int limit, int left, int width) {
  // The limit holds for input by the user only, so a longer value from the database or a lookup is
  // not cut off.
  auto* box = Named(new kit::EntryBox(limit, true, false, parent), name);
  Place(box, left, kRowTop, width, kRowHeight);
  return box;
}

}  // namespace

// Creates all controls first and connects the handlers at the end, because the handlers and the
// event filter reach the boxes, options and list through the members set here.
AuditsPage::AuditsPage(QWidget* parent)
    : PageFrame(parent, QStringLiteral("Audit_Frame"), QStringLiteral("View Current Audits")) {
  // One frame per search, stacked between the heading and the list: the
  // caption on the frame's top line, under it the row of controls: box,
  // lookup, "<", ">", description.
  auto makeFrame = [this](const QString& name, const QString& caption, int top) {
    auto* frame = Named(new QGroupBox(caption, this), name);
    // Only the caption shows; the row under it needs the frame's whole height.
    frame->setStyleSheet(QStringLiteral("QGroupBox { border: none; margin: 0px; padding: 0px; }"
                                        " QGroupBox::title { subcontrol-origin: padding; left: 6px; top: 0px; }"));
    kit::SetWhite(frame);
    Place(frame, 240, top, 8295, 495);
    return frame;
  };
  auto makeArrows = [](QWidget* frame, const QString& name, kit::ControlArray<kit::PushButton>& arrows,
                       int left) {
    // Index 0 is ">" (next), index 1 "<" (previous); "<" stands on the left.
    arrows.Add(name, 1, NewButton(frame, name, QStringLiteral("<"), true, left, kRowTop, 345, kRowHeight));
    arrows.Add(name, 0, NewButton(frame, name, QStringLiteral(">"), true, left + 390, kRowTop, 345, kRowHeight));
  };
  auto lookup = [](QWidget* frame, const QString& name, int left) {
    return NewButton(frame, name, QStringLiteral("..."), true, left, kRowTop, 345, kRowHeight);
  };

  Frame1 = makeFrame(QStringLiteral("Frame1"), QStringLiteral("Room Number"), 930);
  Text1 = NewSearchBox(Frame1, QStringLiteral("Text1"), 10, 120, 1455);
  Command1 = lookup(Frame1, QStringLiteral("Command1"), 1620);
  makeArrows(Frame1, QStringLiteral("Command13"), Command13, 2010);
  Label1 = NewLabel(Frame1, QStringLiteral("Label1"), QString(), 2850, 225, 5325, 255);

  Frame2 = makeFrame(QStringLiteral("Frame2"), QStringLiteral("Date"), 1440);
  Text5 = NewSearchBox(Frame2, QStringLiteral("Text5"), 10, 120, 1455);
  Command5 = lookup(Frame2, QStringLiteral("Command5"), 1620);
  makeArrows(Frame2, QStringLiteral("Command11"), Command11, 2010);
  Label7 = NewLabel(Frame2, QStringLiteral("Label7"), QString(), 2850, 225, 5325, 255);

  Frame6 = makeFrame(QStringLiteral("Frame6"), QStringLiteral("Sort Field"), 1950);
  for (int i = 0; i < 4; ++i) {
    auto* option = new QRadioButton(QStringLiteral("%1").arg(i + 1), Frame6);
    Option1.Add(QStringLiteral("Option1"), i, option);
    // The options stand at 120, 570, 1020 and 1470; the last one ends at 1890, before the value
    // box at 1980.
    Place(option, 120 + i * 450, 225, 420, 255);
    kit::LetFrameShowThrough(option);  // the frame shows through
  }
  // setChecked does not emit clicked(), the signal that Option1_Click is connected to, so the
  // first option is marked without running its handler.
  Option1[0]->setChecked(true);
  Text6 = NewSearchBox(Frame6, QStringLiteral("Text6"), 6, 1980, 1005);
  Command6 = lookup(Frame6, QStringLiteral("Command6"), 3030);
  makeArrows(Frame6, QStringLiteral("Command12"), Command12, 3420);
  Label21 = NewLabel(Frame6, QStringLiteral("Label21"), QString(), 4260, 225, 3915, 255);
  // The small buttons are spoken by their caption; what each does is its
  // description.
  const struct {
    kit::PushButton* lookup;
    // A reference to the member array, so the loop below reaches the buttons that were added
    // above.
    kit::ControlArray<kit::PushButton>& arrows;
    const char* what;
  } searches[] = {{Command1, Command13, "room"}, {Command5, Command11, "date"}, {Command6, Command12, "sort field value"}};
  for (const auto& s : searches) {
    const QString what = QString::fromLatin1(s.what);
    s.lookup->setAccessibleDescription(QStringLiteral("choose a ") + what);
    s.arrows[1]->setAccessibleDescription(QStringLiteral("previous ") + what);
    s.arrows[0]->setAccessibleDescription(QStringLiteral("next ") + what);
  }

  ListView1 = NewListView(this, QStringLiteral("ListView1"),
                          {QStringLiteral("Room Number"), QStringLiteral("Date"), QStringLiteral("Time"),
                           QStringLiteral("SF 1"), QStringLiteral("SF 2"), QStringLiteral("SF 3"),
                           QStringLiteral("SF 4"), QStringLiteral("Score")});
  // One width for each heading above, in the same order. They add up to 7770 of the list's 8295
  // twips.
  const int widths[] = {1305, 1305, 1020, 810, 810, 810, 810, 900};
  for (int c = 0; c < 8; ++c) ListView1->setColumnWidth(c, kit::Px(widths[c]));
  // Comes after the fixed widths, which would otherwise overwrite the widened columns.
  kit::WidenToHeadings(ListView1);
  // Rows stand in the order they are added until a heading is clicked.
  SortOnHeadingClicks(*ListView1, ListView1Sort);
  // The minimum window height gives a first layout; Resize replaces it with the real height.
  Place(ListView1, 240, kListTop, 8295, kit::MainWindowMinimumHeight - kListHeightLess);
  ListView1->setAccessibleName(QStringLiteral("Audits"));
  Label17 = NewLabel(this, QStringLiteral("Label17"), QString(), 240, kit::MainWindowMinimumHeight - kCountLineLess,
                     8295, 255);
  Label17->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  // A row chosen by the mouse, the keyboard or the accessibility interface
  // shows its audit; a double click or Enter shows the detail page.
  kit::WireListClicks(ListView1, [this] { ListView1_Click(); }, [this] { ListView1_DblClick(); });
  // The removal pop-up opens on the release of the right button, and on the
  // Menu key and Shift+F10.
  ListView1->viewport()->installEventFilter(this);
  kit::OnMenuKey(ListView1, [this](const QPoint& at) { ListView1_MouseUp(Qt::RightButton, at); });
  // Audits merged into the building: the room in the box is listed again.
  connect(&database::Announcer(), &database::BuildingAnnouncer::BuildingDataChanged, this,
          [this](database::DataChanges changes) {
            // The changes are a set of flags, so a merge that touched no audits leaves the list
            // and the selection alone.
            if (!(changes & database::DataChange::Audits)) return;
            kit::PassOverFailure([this] {
              QString room = Text1->text();
              GetInspectionData_byRoom(room);
            });
          });
  connect(Command1, &kit::PushButton::Click, this, [this] { PickRoomToSearch(); });
  connect(Command5, &kit::PushButton::Click, this, [this] { PickDateToSearch(); });
  connect(Command6, &kit::PushButton::Click, this, [this] { PickSortFieldToSearch(); });
  for (int i = 0; i < 2; ++i) {
    connect(Command13[i], &kit::PushButton::Click, this, [this, i] { Command13_Click(i); });
    connect(Command13[i], &kit::PushButton::MouseUp, this,
            [this, i](int& button, int&, float&, float&) { Command13_MouseUp(i, button); });
    // Passes 2, the number Command13_MouseUp takes for the right button, so that mouse and
    // keyboard share one handler.
    kit::OnMenuKey(Command13[i], [this, i](const QPoint& at) { Command13_MouseUp(i, 2, at); });
    connect(Command11[i], &kit::PushButton::Click, this, [this, i] { Command11_Click(i); });
    connect(Command12[i], &kit::PushButton::Click, this, [this, i] { Command12_Click(i); });
  }
  for (int i = 0; i < 4; ++i) connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
  // The filter selects a box's text when it gets the focus and turns Enter into a search.
  for (QLineEdit* box : {Text1, Text5, Text6}) box->installEventFilter(this);
}

// For a height of 9000 twips the list becomes 5055 high and ends at 7515, which is also the new
// top of the count line.
void AuditsPage::Resize(int formHeight) {
  ResizeFrame(formHeight);
  kit::SetHeightTwips(ListView1, formHeight - kListHeightLess);
  kit::SetTopTwips(Label17, formHeight - kCountLineLess);
}

// ---------------------------------------------------------------------------
// The audit lists

void AuditsPage::GetInspectionData_byDate(const QString& date) { Fill(SearchKind::Date, date, 0); }

// The reference is not written through: Fill takes the text as const, so the caller's string keeps
// its value. The parameter still needs a variable, which is why callers copy the box's text into a
// local first.
void AuditsPage::GetInspectionData_byRoom(QString& room) { Fill(SearchKind::Room, room, 0); }

// As with the room, neither argument is changed. The number is 1 to 4, or 0 when no option is set.
void AuditsPage::GetInspectionData_bySortField(QString& value, int& sortField) {
  Fill(SearchKind::SortField, value, sortField);
}

// The common path of the three lists. The signal and the emptying come before the test for a blank
// key, so a blank key still announces a fill and leaves an empty list, but it keeps LastSearchMode
// and does not load the detail page.
void AuditsPage::Fill(SearchKind kind, const QString& text, int sortField) {
  static const QString kinds[] = {QStringLiteral("ROOM"), QStringLiteral("DATE"), QStringLiteral("SORTFIELD")};
  // Indexed by the numeric value of SearchKind, so the strings above must stay in the order of
  // that enum. Other code receives them through FillStarted and LastSearchMode.
  const QString& mode = kinds[static_cast<int>(kind)];
  emit FillStarted(mode, text, sortField);
  ListView1->clear();
  Label17->clear();
  // Leaves before the hourglass is set, so there is no pointer to put back.
  if (common::NormalizeKey(text).isEmpty()) return;

  Audit_Main* form = Form();
  ui::SetMousePointer(ui::Pointer::Hourglass);
  AuditListQuery query;
  query.kind = kind;
  query.boxText = text;
  query.sortField = sortField;
  // The score limit and the scoring scale are read at each fill, so a changed setting takes effect
  // with the next list.
  query.thresholdText = program::ScoreLimitText(4);
  query.appaScale = program::AppaScoring == program::FlagOn;
  // A failing database ends the walk; the rows found stay listed, and the
  // user is told that the list is not the whole answer.
  const AuditListFill fill = FindAudits(query);
  AddRows(fill.rows);
  // The pointer is put back before a possible message box, which would otherwise wait for the user
  // under an hourglass.
  ui::SetMousePointer(ui::Pointer::Default);
  // Needs the rows in place, because it counts and averages what the list shows.
  UpdateHowManyInspections();
  LastSearchMode = mode;
  if (fill.failure && common::IsReadFailure(*fill.failure)) ReportUnreadAudits(*fill.failure, !fill.rows.empty());

  if (kind == SearchKind::Room && form) {
    // A changed index runs the combo box's connected handlers inside setCurrentIndex. FormMessage
    // therefore holds "NONO" for just that call and is emptied straight after it.
    program::FormMessage = QStringLiteral("NONO");
    form->Graphs->Combo2->setCurrentIndex(program::GraphStyleIndex);
    program::FormMessage.clear();
  }

  // An empty list has no first row and the detail page finds none selected;
  // the focus stays where it is while the page is not shown.
  kit::PassOverFailure([this] {
    // The detail page loads once, below, also for an empty list.
    kit::QuietListClicks quiet(ListView1);
    if (QTreeWidgetItem* first = ListView1->topLevelItem(0)) ListView1->setCurrentItem(first);
  });
  // Selecting, loading and focusing are guarded one by one, so a failure in one step does not keep
  // the next from running.
  kit::PassOverFailure([form] {
    if (form) form->AuditDetail->LoadInspectionDetail();
  });
  // The focus goes to the box that belongs to the kind of search, also when the fill was started
  // from elsewhere, such as a refresh after a removal.
  QLineEdit* box = kind == SearchKind::Room ? Text1 : kind == SearchKind::Date ? Text5 : Text6;
  kit::PassOverFailure([box] {
    if (box->isVisible()) box->setFocus();
  });
}

// Fill passes whether any row was found before the failure, and the second sentence of the message
// depends on it: a partial list must not be taken for the full answer.
void AuditsPage::ReportUnreadAudits(const dao::Error& failure, bool someListed) {
  ui::MsgBox(common::CannotReadBuilding(failure) + (someListed ? QStringLiteral("  Only the audits read before the failure are listed.")
                                                       : QStringLiteral("  No audits could be listed.")),
             ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("CANNOT LIST AUDITS"));
}

// Resets the pointer itself, because the arrow handlers return right after this call and so skip
// their own reset at the end.
void AuditsPage::ReportUnreadStep(const dao::Error& failure) {
  ui::SetMousePointer(ui::Pointer::Default);
  ui::MsgBox(common::CannotReadBuilding(failure) + QStringLiteral("  The list stays as it was."), ui::Buttons::OK,
             ui::Icon::Exclamation, QStringLiteral("CANNOT LIST AUDITS"));
}

// The order of the texts is relied on elsewhere: columns 0 to 2 are the key by which
// POP_EditAudit_Click finds the audit, and column 7 is the score that UpdateHowManyInspections
// reads. It must also match the headings set in the constructor.
void AuditsPage::AddRows(const std::vector<AuditListRow>& rows) {
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(rows.size()));
  for (const AuditListRow& row : rows) {
    auto* item = new kit::TextSortItem(QStringList{row.roomNumber, row.date, row.time, row.sortFields[0],
                                                      row.sortFields[1], row.sortFields[2], row.sortFields[3],
                                                      row.scoreText});
    ColourRow(*item, row.colour);
    items.append(item);
  }
  // The rows are handed over together with the current sort settings, so a list filled again keeps
  // the order chosen by a heading click.
  AddRowsSorted(*ListView1, ListView1Sort, items);
}

// Stops at the first box that is not blank. The trimmed texts are local copies, so the boxes
// themselves stay as they are.
void AuditsPage::RefreshAuditListAfterRoomsEditor() {
  QString date = Text5->text().trimmed();
  if (!date.isEmpty()) {
    GetInspectionData_byDate(date);
    return;
  }
  QString room = Text1->text().trimmed();
  if (!room.isEmpty()) {
    GetInspectionData_byRoom(room);
    return;
  }
  QString value = Text6->text().trimmed();
  if (value.isEmpty()) return;
  // The sort field of the option that is set; without one the search has no
  // field and lists nothing.
  for (int n = 0; n <= 3; ++n) {
    if (Option1.Has(n) && Option1[n]->isChecked()) {
      // Option indexes start at 0 and field numbers at 1: the third option, n = 2, lists sort
      // field 3.
      int sortField = n + 1;
      GetInspectionData_bySortField(value, sortField);
      return;
    }
  }
}

// Works from the score texts shown in column 7 and not from the database, so it can be called
// again whenever the rows on the screen have changed.
void AuditsPage::UpdateHowManyInspections() {
  QStringList scores;
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i) scores << ListView1->topLevelItem(i)->text(7);
  Label17->setText(CountAndAverageLine(scores));
  // Draws the new line at once instead of waiting for the event loop.
  Label17->repaint();
}

// Fill silences this handler while it selects the first row and then loads the detail page itself;
// without that the page would be loaded twice.
void AuditsPage::ListView1_Click() {
  if (ListView1->topLevelItemCount() == 0) return;
  if (Audit_Main* form = Form()) form->AuditDetail->LoadInspectionDetail();
}

// Only changes the tab. The audit was already loaded on the detail page when its row was selected,
// by ListView1_Click or by Fill.
void AuditsPage::ListView1_DblClick() {
  if (ListView1->topLevelItemCount() == 0) return;
  Audit_Main* form = Form();
  if (!form) return;
  kit::PassOverFailure([form] { form->TabStrip1->SelectTab(2); });
  kit::PassOverFailure([form] { form->repaint(); });
}

// ---------------------------------------------------------------------------
// The search boxes

void AuditsPage::ShowSearch(int keep, const QString& text, const QString& description) {
  struct Pair {
    int number;
    QLineEdit* box;
    QLabel* label;
  };
  // The numbers are those in the names of the boxes. A `keep` that matches none of them, such as
  // the 0 from Option1_Click, empties all three pairs. Setting a text here starts no search, since
  // the page reacts to keys and not to changes of the text.
  for (const Pair& p : {Pair{1, Text1, Label1}, Pair{5, Text5, Label7}, Pair{6, Text6, Label21}}) {
    if (p.number == keep) {
      p.box->setText(text);
      p.label->setText(description);
    } else {
      p.box->clear();
      p.label->clear();
    }
  }
}

int AuditsPage::SelectedSortField() const {
  for (int i = 0; i < 4; ++i)
    if (Option1[i]->isChecked()) return i + 1;
  return 0;
}

// Entry 2 of LookupRequest works both ways: the caller puts the box's present text there, and
// after the selection box it holds the answer. The caller must have filled the request before this
// call.
QString AuditsPage::AskLookup() {
  using common::LookupRequest;
  ui::SetMousePointer(ui::Pointer::Hourglass);
  common::ShowSelectionBox();
  ui::DoEvents();
  program::BringFrameToFront();
  // The room and date lookups set FormMessage to "SQL_Defined" for the selection box, so it may be
  // emptied only after that box has returned.
  program::FormMessage.clear();
  return LookupRequest[2];
}

void AuditsPage::PickRoomToSearch() {
  using common::LookupRequest;
  program::FormMessage = QStringLiteral("SQL_Defined");
  LookupRequest[8] = QStringLiteral("Room Info");
  LookupRequest[9] = QStringLiteral("Room Number");
  LookupRequest[10] = QStringLiteral("Room Name");
  // Gives SELECT DISTINCTROW [Room Number],[Room Name] FROM [Room Info] GROUP BY [Room
  // Number],[Room Name]. Grouping by both fields offers each pair of number and name once.
  LookupRequest[1] = QStringLiteral("SELECT DISTINCTROW [") + LookupRequest[9] + QStringLiteral("],[") +
                     LookupRequest[10] + QStringLiteral("] FROM [") + LookupRequest[8] + QStringLiteral("] GROUP BY [") +
                     LookupRequest[9] + QStringLiteral("],[") + LookupRequest[10] + QStringLiteral("]");
  LookupRequest[2] = runtime::TrimBlanks(Text1->text());
  LookupRequest[5] = LookupRequest[9] + QStringLiteral(":");
  const QString answer = AskLookup();
  if (!answer.isEmpty()) {
    ShowSearch(1, answer, GetSearchDescription(answer, {}, {}));
    // Read back from the box after ShowSearch, so the list is searched by the text the user now
    // sees.
    QString room = Text1->text();
    GetInspectionData_byRoom(room);
  }
  // Chosen or not, the room box has the focus with its text selected.
  ui::DoEvents();
  kit::PassOverFailure([this] {
    Text1->setFocus();
    Text1->selectAll();
  });
}

// Entries 8 and 9 are the table and the field from which the query is put together. Grouping by
// the date offers a day with several audits once. Unlike the room lookup, a cancelled one returns
// without touching the focus.
void AuditsPage::PickDateToSearch() {
  using common::LookupRequest;
  program::FormMessage = QStringLiteral("SQL_Defined");
  LookupRequest[8] = QStringLiteral("Audit Main");
  LookupRequest[9] = QStringLiteral("Date");
  LookupRequest[10] = QStringLiteral("Time");
  // The query names "[Date]", which lists the dates newest first.
  LookupRequest[1] = QStringLiteral("SELECT DISTINCTROW [") + LookupRequest[9] + QStringLiteral("] FROM [") +
                     LookupRequest[8] + QStringLiteral("] GROUP BY [") + LookupRequest[9] + QStringLiteral("]");
  LookupRequest[2] = runtime::TrimBlanks(Text5->text());
  LookupRequest[5] = LookupRequest[9] + QStringLiteral(":");
  const QString answer = AskLookup();
  if (answer.isEmpty()) return;
  ShowSearch(5, answer, GetSearchDescription({}, answer, {}));
  GetInspectionData_byDate(Text5->text());
}

void AuditsPage::PickSortFieldToSearch() {
  using common::LookupRequest;
  int sortField = SelectedSortField();
  // Without a selected option there is no field to look up, so the selection box does not open.
  if (sortField == 0) return;
  QString name;
  // The name only serves the prompt of the selection box. If it cannot be read it stays empty, the
  // prompt becomes a bare ":" and the lookup goes on.
  kit::PassOverFailure([&] {
    dao::Recordset& info = database::Cursor(database::TblBuildingInfo);
    info.MoveFirst();
    name = runtime::TrimBlanks(info.Get(QStringLiteral("Sort Field %1 Desc").arg(sortField)).toString());
  });
  // Entry 1 holds a name such as "Sort Field 2" here and not a query, and FormMessage is not set
  // to "SQL_Defined" as it is for rooms and dates.
  LookupRequest[1] = QStringLiteral("Sort Field %1").arg(sortField);
  LookupRequest[2] = runtime::TrimBlanks(Text6->text());
  LookupRequest[5] = name + QStringLiteral(":");
  const QString answer = AskLookup();
  if (answer.isEmpty()) return;
  ShowSearch(6, answer, GetSearchDescription({}, {}, answer));
  QString value = Text6->text();
  GetInspectionData_bySortField(value, sortField);
}

// Takes a character code and changes it in place: 97 ("a") becomes 65 ("A"), and 13 (Enter)
// becomes 0 and starts the search. Enter on a blank room box returns early and leaves the other
// boxes and the list untouched.
void AuditsPage::Text1_KeyPress(int& key) {
  if (key != 13) {
    key = QChar(key).toUpper().unicode();
    return;
  }
  key = 0;
  QString room = Text1->text();
  if (runtime::TrimBlanks(room).isEmpty()) return;
  // The description seeks the text exactly as typed; the list trims it.
  ShowSearch(1, room, GetSearchDescription(room, {}, {}));
  GetInspectionData_byRoom(room);
}

// Works like the room box but has no early return: Enter on an empty date box empties the other
// boxes too, and Fill then leaves the list empty.
void AuditsPage::Text5_KeyPress(int& key) {
  if (key != 13) {
    key = QChar(key).toUpper().unicode();
    return;
  }
  key = 0;
  const QString date = Text5->text();
  ShowSearch(5, date, GetSearchDescription({}, date, {}));
  GetInspectionData_byDate(date);
}

void AuditsPage::Text6_KeyPress(int& key) {
  if (key != 13) {
    key = QChar(key).toUpper().unicode();
    return;
  }
  key = 0;
  // Read once and used for the fill below. With no option set it is 0, and the search has no field
  // to go by.
  int sortField = SelectedSortField();
  QString value = Text6->text();
  ShowSearch(6, value, GetSearchDescription({}, {}, value));
  GetInspectionData_bySortField(value, sortField);
}

// The frame's caption comes from the option's tool tip, so the tip must already hold the field's
// name. The boxes and the list are emptied because a value of the former field means nothing for
// the new one.
void AuditsPage::Option1_Click(int index) {
  Frame6->setTitle(Option1[index]->toolTip());
  ShowSearch(0, {}, {});
  ListView1->clear();
  Label17->clear();
  if (Audit_Main* form = Form()) form->SwitchMainTab();
}

// The count line is not touched here; BuildingOpened empties it together with the list. Emptying
// the boxes sends no Enter, so no search starts.
void AuditsPage::Clear() {
  Text1->clear();
  Label1->clear();
  Text5->clear();
  Label7->clear();
  Text6->clear();
  Label21->clear();
  ListView1->clear();
}

// click() emits clicked() and so runs Option1_Click; setChecked() would only move the mark.
void AuditsPage::ChooseFirstSortField() { Option1[0]->click(); }

void AuditsPage::BuildingOpened() {
  ListView1->clear();
  Label17->clear();
}

bool AuditsPage::eventFilter(QObject* watched, QEvent* event) {
  // Qt delivers the mouse events of a list to its viewport, so the filter sits there and the test
  // compares with the viewport and not with the list.
  if (watched == ListView1->viewport()) {
    if (event->type() == QEvent::MouseButtonRelease) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      ListView1_MouseUp(mouse->button(), mouse->globalPosition().toPoint());
    }
    // The release is passed on, so the list still handles it as usual.
    return PageFrame::eventFilter(watched, event);
  }
  auto* box = qobject_cast<QLineEdit*>(watched);
  // A watched object that is not a line edit gives a null `box`, which matches none of the three
  // and leaves here too.
  if (box != Text1 && box != Text5 && box != Text6) return PageFrame::eventFilter(watched, event);
  if (event->type() == QEvent::FocusIn) {
    kit::PassOverFailure([box] { box->selectAll(); });
  } else if (event->type() == QEvent::KeyPress) {
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    // Return on the main keys and Enter on the keypad both arrive as 13, the code the key handlers
    // expect.
    if (keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter) {
      int key = 13;
      if (box == Text1) Text1_KeyPress(key);
      if (box == Text5) Text5_KeyPress(key);
      if (box == Text6) Text6_KeyPress(key);
      // The key counts as handled, so neither the box nor a parent sees it.
      return true;
    }
    // Other keys go to the box, which upper-cases what it takes.
  }
  return PageFrame::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// The arrows

namespace {
// Follows the indexes given in makeArrows: 0 is ">", 1 is "<".
StepDirection DirectionOf(int index) { return index == 0 ? StepDirection::Next : StepDirection::Previous; }
}  // namespace

// Steps from the room in the box to the next or previous one, passing the minimum number of audits
// chosen in the "SearchAreas" menu. When StepRoom answers no room and no failure, the box and the
// list stay as they are and only the pointer is put back.
void AuditsPage::Command13_Click(int index) {
  ui::SetMousePointer(ui::Pointer::Hourglass);
  std::optional<dao::Error> failure;
  const std::optional<QString> room =
      StepRoom(Text1->text(), DirectionOf(index), program::RoomSearchAuditMinimum, &failure);
  // Tested before the result is used, so a failed read does not empty the boxes or the list.
  if (failure) {
    ReportUnreadStep(*failure);
    return;
  }
  if (room) {
    ShowSearch(1, *room, GetSearchDescription(*room, {}, {}));
    QString text = Text1->text();
    GetInspectionData_byRoom(text);
  }
  ui::SetMousePointer(ui::Pointer::Default);
}

// StepDate answers a plain string, so without a failure the box and the list are always set anew.
// An empty date empties both.
void AuditsPage::Command11_Click(int index) {
  ui::SetMousePointer(ui::Pointer::Hourglass);
  std::optional<dao::Error> failure;
  const QString date = StepDate(Text5->text(), DirectionOf(index), &failure);
  if (failure) {
    ReportUnreadStep(*failure);
    return;
  }
  ShowSearch(5, date, GetSearchDescription({}, date, {}));
  GetInspectionData_byDate(Text5->text());
  ui::SetMousePointer(ui::Pointer::Default);
}

void AuditsPage::Command12_Click(int index) {
  // Read once, so that the step and the list that follows use the same sort field.
  int sortField = SelectedSortField();
  std::optional<dao::Error> failure;
  QString value = StepSortValue(Text6->text(), sortField, DirectionOf(index), &failure);
  if (failure) {
    ReportUnreadStep(*failure);
    return;
  }
  ShowSearch(6, value, GetSearchDescription({}, {}, value));
  GetInspectionData_bySortField(value, sortField);
  ui::SetMousePointer(ui::Pointer::Default);
}

// `index` is not needed, because both room arrows open the same menu. The keyboard passes `at`,
// since the mouse pointer may then be anywhere on the screen.
void AuditsPage::Command13_MouseUp(int /*index*/, int button, std::optional<QPoint> at) {
  // The right button (2): the menu opens at the pointer (or at `at`) and the
  // handler returns at once; a chosen item runs its own click.
  if (button != 2) return;
  kit::PassOverFailure([at] {
    if (Audit_Main* form = Form()) form->POPUP_SEARCHAREAS->popup(at.value_or(QCursor::pos()));
  });
}

// Only stores the choice: no list is filled here, and the new minimum counts from the next click
// on a room arrow.
void AuditsPage::SearchAreas_Click(int index) {
  Audit_Main* form = Form();
  // Items 1 to 10 and 12; 11 is the separator.
  if (!form || index < 1 || index > 12 || index == 11) return;
  // All marks are removed before one is set, so just the chosen item stays checked. Has() passes
  // over numbers that have no menu item.
  for (int i = 1; i <= 12; ++i)
    if (form->POPUP_SFR.Has(i)) form->POPUP_SFR[i]->setChecked(false);
  if (form->POPUP_SFR.Has(index)) form->POPUP_SFR[index]->setChecked(true);
  // Index 3 asks for rooms with a minimum of 3 audits; index 12 is stored as 0.
  program::RoomSearchAuditMinimum = static_cast<std::int16_t>(index == 12 ? 0 : index);
}

}  // namespace audits

namespace audits {

// ---------------------------------------------------------------------------
// Audit removal

void AuditsPage::ListView1_MouseUp(Qt::MouseButton button, const QPoint& globalPos) {
  // Other buttons are passed over here because the event filter forwards each release. Without
  // administrator mode or without rows the menu does not open.
  if (button != Qt::RightButton) return;
  Audit_Main* form = Form();
  if (!form || program::AdminMode == program::FlagOff || ListView1->topLevelItemCount() == 0) return;
  form->POPUP_EditAudit->popup(globalPos);
}

// Identifies the audit by the room, date and time shown in the selected row. The work has two
// stages: the audit is looked up to get its ID, and after the user's answer it is sought again
// inside the transaction and deleted.
void AuditsPage::POP_EditAudit_Click(int index) {
  const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
  if (selected.isEmpty() || !database::TblAuditMain) return;
  const QString room = selected.first()->text(0);
  const QString date = selected.first()->text(1);
  const QString time = selected.first()->text(2);

  // The audit, exactly as listed; one another PC removed meanwhile is passed over.
  dao::Variant auditId;
  try {
    dao::Recordset& audit = database::Cursor(database::TblAuditMain);
    audit.UseIndex(QStringLiteral("PrimaryKey"));
    audit.Seek(QStringLiteral("="), {dao::Variant(room), dao::Variant(date), dao::Variant(time)});
    if (audit.NoMatch()) return;
    // Kept from before the question, so that the transaction can tell whether it still finds the
    // same audit.
    auditId = audit.Get("Audit_ID");
  } catch (const dao::Error&) {
    return;
  }
  // Index 1 ends here, before the question; other indexes go on to the removal.
  if (index == 1) return;

  if (ui::MsgBox(QStringLiteral("Would you like to remove this audit of ") + room + QStringLiteral(", performed on ") +
                     date + QStringLiteral(" at ") + time + QStringLiteral("?"),
                 ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("REMOVE AUDIT?"),
                 ui::Answer::No) != ui::Answer::Yes)
    return;

  // The detail rows and the audit go together or not at all.
  try {
    database::RunInOneTransaction([&] {
      // The detail rows are found by the audit's ID, while the audit itself is sought by room,
      // date and time.
      DeleteAuditDetailRows(auditId.toLong(), SharedAuditDetailCursors());
      dao::Recordset& audit = database::Cursor(database::TblAuditMain);
      audit.UseIndex(QStringLiteral("PrimaryKey"));
      audit.Seek(QStringLiteral("="), {dao::Variant(room), dao::Variant(date), dao::Variant(time)});
      // The question may have stood open for a while. If another PC removed the audit and entered
      // a new one for the same room, date and time, the key matches but the ID does not, and the
      // new audit is kept.
      if (!audit.NoMatch() && audit.Get("Audit_ID") == auditId) audit.Delete();
    });
  } catch (const dao::Error& error) {
    // The list is not filled again after a refusal, so the audit stays listed and selected.
    kit::ReportRefusedDelete(error);
    return;
  }

  // The list again, by the first search box holding text.
  if (!Text1->text().isEmpty()) {
    QString value = Text1->text();
    GetInspectionData_byRoom(value);
  } else if (!Text5->text().isEmpty()) {
    GetInspectionData_byDate(Text5->text());
  } else if (!Text6->text().isEmpty()) {
    QString value = Text6->text();
    int sortField = SelectedSortField();
    GetInspectionData_bySortField(value, sortField);
  } else if (Audit_Main* form = Form()) {
    form->ClearEntireScreen();
    // The emptied building boxes of the Setup page would otherwise reach
    // "Building Info" when that page is left.
    kit::PassOverFailure([] { mainwindow::LoadBuildingSettings(); });
  }
}

}  // namespace audits
