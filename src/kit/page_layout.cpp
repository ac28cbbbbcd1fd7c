/*
 * Builds the controls and frames of the pages from measures in twips, which Px turns into pixels.
 * Each factory makes its control as a child of the given parent, which then owns it, names it and
 * hands it back. All but the list view are placed on the way.
 */
#include "kit/page_layout.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QTreeWidget>

#include <algorithm>

#include "kit/entry_box.h"
#include "kit/list_view.h"
#include "platform/runtime/units.h"
#include "program/main_state.h"

namespace kit {

int Px(int twips) { return runtime::TwipsToPixels(twips); }

void Place(QWidget* w, int left, int top, int width, int height) {
  w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

void SetTopTwips(QWidget* w, int top) { w->move(w->x(), Px(top)); }
// A negative height counts as 0; the width keeps its pixels.
void SetHeightTwips(QWidget* w, int height) { w->resize(w->width(), Px(std::max(0, height))); }

QLabel* NewLabel(QWidget* parent, const QString& name, const QString& text, int l, int t, int w, int h) {
  auto* label = Named(new QLabel(text, parent), name);
  Place(label, l, t, w, h);
  return label;
}

// A `maxLength` of 0 or less gives a plain QLineEdit without this limit.
QLineEdit* NewTextBox(QWidget* parent, const QString& name, int l, int t, int w, int h, int maxLength) {
  // A limited box limits typing only: what the program loads is shown whole.
  QLineEdit* box = maxLength > 0 ? new kit::EntryBox(maxLength, false, false, parent) : new QLineEdit(parent);
  Named(box, name);
  Place(box, l, t, w, h);
  return box;
}

PushButton* NewButton(QWidget* parent, const QString& name, const QString& caption, bool bold, int l, int t, int w,
                      int h) {
  auto* button = Named(new PushButton(parent), name);
  Place(button, l, t, w, h);
  QFont f(QStringLiteral("Verdana"));
  f.setPointSizeF(8.25);
  f.setBold(bold);
  button->SetButtonType(3);
  button->SetColorScheme(1);
  button->SetShowFocusRect(true);
  button->SetBackColor(14670300);
  button->SetForeColor(0);
  button->SetFont(f);
  button->SetCaption(caption);
  return button;
}

// The list comes back without a place: the caller sets its geometry.
QTreeWidget* NewListView(QWidget* parent, const QString& name, const QStringList& columns) {
  auto* list = Named(new ListView(parent), name);
  list->setRootIsDecorated(false);
  // The view measures one row and takes its height for all, so rows must not differ in height.
  list->setUniformRowHeights(true);
  list->setAllColumnsShowFocus(true);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Without names the widget keeps its own default column and header.
  if (!columns.isEmpty()) {
    list->setColumnCount(static_cast<int>(columns.size()));
    list->setHeaderLabels(columns);
  }
  return list;
}

void SetWhite(QWidget* w) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, runtime::ColorFromBgr(program::CommonBackColor));
  w->setPalette(p);
  // Without this a plain child widget does not paint its palette's window colour, and the parent
  // shows through.
  w->setAutoFillBackground(true);
}

void PlaceSetupSubPage(QFrame* frame) {
  frame->setFrameShape(QFrame::Box);
  SetWhite(frame);
  Place(frame, 315, 4080, 8100, 3735);
}

PageFrame::PageFrame(QWidget* parent, const QString& name, const QString& heading) : QFrame(parent) {
  setObjectName(name);
  setFrameShape(QFrame::Box);
  SetWhite(this);
  Place(this, 360, 120, 8775, 8295);
  // For "Audit_Frame" the label is named "Audit_Frame_Heading"; its place counts from the frame's
  // corner.
  auto* label = NewLabel(this, name + QStringLiteral("_Heading"), heading, 240, 600, 6000, 330);
  QFont f(QStringLiteral("Arial"));
  f.setPointSize(12);
  f.setBold(true);
  label->setFont(f);
}

// At the minimum window height of 9135 the frame gets 9135 - 1185 = 7950 twips, less than the 8295
// it is built with; under 1185 it shrinks to 0.
void PageFrame::ResizeFrame(int formHeight) { SetHeightTwips(this, formHeight - 1185); }

}  // namespace kit
