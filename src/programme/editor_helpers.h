#pragma once
// Small pieces that the audit programme's editor windows share: the length
// limit and key rules of their text boxes, the engine's text for a message,
// and the passing over of a failing step.
#include <QString>
#include <QLineEdit>

#include <memory>

#include "platform/dao/dao.h"

namespace programme {

// A one-line entry box with rules for what the user types or pastes: at most
// `limit` characters (0: no limit), upper-cased when `upperCase`, digits only
// when `digitsOnly` (a loaded code holding other characters may lose them,
// never gain one). A paste that does not fit is cut to what fits; a paste
// holding a character the box refuses is refused whole. Text that the window
// sets itself (setText) is never cut or changed, and editing a longer loaded
// text may shorten it but not lengthen it.
class EntryBox : public QLineEdit {
  Q_OBJECT

 public:
  EntryBox(int limit, bool upperCase, bool digitsOnly, QWidget* parent = nullptr);
  // Puts `text` in place of the selection, as a paste by the user does.
  void Paste(const QString& text);
  // Whether the change being made comes from the user.
  bool UserInput() const { return userInput_ > 0; }
  // Code boxes take only the letters A to Z, the digits and "-" (after the
  // upper-casing), typed or pasted; a loaded text holding other characters
  // may lose them, never gain one.
  void SetCodeOnly(bool on) { codeOnly_ = on; }
  bool CodeOnly() const { return codeOnly_; }

 protected:
  bool event(QEvent* event) override;

 private:
  int userInput_ = 0;
  bool codeOnly_ = false;
};

// The engine's text of a failure without its closing full stop, for the
// sentences that the editors build around it.
QString EngineText(const dao::Error& error);

// The shared cursor, or a "closed" failure while the building database is not
// open.
dao::Recordset& Cursor(const std::unique_ptr<dao::Recordset>& cursor);

// Runs one step of a handler that goes on past a failing step.
template <class F>
void PassOver(F&& step) {
  try {
    step();
  } catch (const std::exception&) {
    // The step is skipped; the next one runs.
  }
}

}  // namespace programme
