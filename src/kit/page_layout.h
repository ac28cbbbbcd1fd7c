#pragma once
// What the main window's pages are built from: places and sizes in twips, the
// window's own labels, boxes, buttons and list views, and the frame that every
// page stands in.
#include <QFrame>
#include <QString>
#include <QStringList>

#include "controls/xp_button.h"

class QLabel;
class QLineEdit;
class QTreeWidget;
class QWidget;

namespace kit {

// The push buttons that the program draws itself.
using PushButton = controls::XPButton;

int Px(int twips);

// Places a control at a position and size given in twips.
void Place(QWidget* w, int left, int top, int width, int height);
void SetTopTwips(QWidget* w, int top);
void SetHeightTwips(QWidget* w, int height);

template <class T>
T* Named(T* w, const QString& name) {
  w->setObjectName(name);
  return w;
}

QLabel* NewLabel(QWidget* parent, const QString& name, const QString& text, int l, int t, int w, int h);
// A one-line box; with a `maxLength`, a kit::EntryBox that limits what the
// user types or pastes to that many characters.
QLineEdit* NewTextBox(QWidget* parent, const QString& name, int l, int t, int w, int h, int maxLength = 0);
// One of the window's own push buttons, all in the same look: rounded (look 3),
// the system's colours (scheme 1), Verdana 8.25.
PushButton* NewButton(QWidget* parent, const QString& name, const QString& caption, bool bold, int l, int t, int w,
                      int h);
// A list of whole rows, a kit::ListView (it announces its rows only where a
// user can be at them).
QTreeWidget* NewListView(QWidget* parent, const QString& name, const QStringList& columns);
// Fills the widget's background with CommonBackColor.
void SetWhite(QWidget* w);
// Places a sub-page frame of the Setup page (a white box below the sub-tab
// strips' top).
void PlaceSetupSubPage(QFrame* frame);

// The main window's minimum height in twips: the pages place their lists for
// it, and the window grows them as it grows taller.
inline constexpr int MainWindowMinimumHeight = 9135;

// The frame of one page of the main window: a white box in the pages' one
// place, with the page's heading at its top left. `name` is the frame's name
// ("Audit_Frame"); the heading label is named after it.
class PageFrame : public QFrame {
  Q_OBJECT
 public:
  PageFrame(QWidget* parent, const QString& name, const QString& heading);
  // Sizes the frame to the window's height `formHeight` (twips).
  void ResizeFrame(int formHeight);
};

}  // namespace kit
