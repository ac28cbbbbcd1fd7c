#pragma once
// The one-line text box that every window uses where a box limits what the
// user may type.
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

namespace kit {

// A one-line entry box whose rules apply to what the user types or pastes
// only: at most `limit` characters (0: no limit), upper-cased when
// `upperCase`, digits only when `digitsOnly` (a loaded code holding other
// characters may lose them, never gain one). A paste that does not fit is cut
// to what fits; a paste holding a character the box refuses is refused whole.
//
// Text that the program puts into the box (setText, a value loaded from the
// database or returned by a lookup) is shown whole and never cut or changed,
// so it is saved back as it was unless the user edits it. Editing a loaded
// text that is longer than the limit may shorten it but never lengthen it.
// (QLineEdit's own maxLength would cut such text the moment it is set.)
class EntryBox : public QLineEdit {
  Q_OBJECT

 public:
  explicit EntryBox(int limit, bool upperCase = false, bool digitsOnly = false, QWidget* parent = nullptr);

  // The longest text the user may type (0: no limit).
  int Limit() const { return limit_; }
  // Puts `text` in place of the selection, as a paste by the user does.
  void Paste(const QString& text);
  // Code boxes take only the letters A to Z, the digits and "-" (after the
  // upper-casing), typed or pasted; a loaded text holding other characters
  // may lose them, never gain one.
  void SetCodeOnly(bool on) { codeOnly_ = on; }
  bool CodeOnly() const { return codeOnly_; }
  // Whether the change being made comes from the user.
  bool UserInput() const { return userInput_ > 0 || contextMenu_ != nullptr; }

 protected:
  bool event(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  int limit_;
  int userInput_ = 0;
  bool codeOnly_ = false;
  QPointer<QMenu> contextMenu_;  // the context menu while it is open
};

}  // namespace kit
