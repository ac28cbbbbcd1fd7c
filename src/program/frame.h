#pragma once
// The program's main window as the subsystems see it: the few things they ask
// of the frame, without knowing its pages, menus or tab strips. The main
// window registers itself while it exists; without one (a test, the start-up
// before the window is built) CurrentFrame() is null and the helpers below
// answer as a missing window does.
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class QWidget;

namespace program {

// The building's settings, the one row of its "Building Info" as the Setup
// page shows and edits it: every field as the text of its box.
struct BuildingSettings {
  QString buildingName;
  QString customerName;
  std::array<QString, 4> sortFieldNames;  // sort fields 1 to 4
  // Low, acceptable and high score, ceiling, and the lowest passing room
  // score (%).
  std::array<QString, 5> scoreLimits;
  QString address;
  // The custom database version header: company name and version.
  std::array<QString, 2> versionHeader;

  bool operator==(const BuildingSettings&) const = default;
};

class Frame {
 public:
  virtual ~Frame() = default;

  // The window that modal windows are shown over.
  virtual QWidget* ModalParent() = 0;
  // Brings the window back to the front, gives it the focus, repaints it:
  // the steps after a modal window or a long operation closed.
  virtual void RaiseWindow() = 0;
  virtual void ActivateWindow() = 0;
  virtual void RepaintWindow() = 0;

  // Saves a paragraph typed on the Audit Detail page and recalculates the
  // audits whose scores were changed there; run before the database they
  // belong to is closed, switched or deleted.
  virtual void ApplyPendingEdits() = 0;
  // Switches to DataFolder + CurrentDatabaseFile and refills the pages.
  virtual void OpenNewDatabaseFile() = 0;
  // Empties the pages before another database is shown.
  virtual void ClearEntireScreen() = 0;
  // The program's shutdown, as "Exit" runs it.
  virtual void Unload() = 0;
  // The auditors' editor, shown modally.
  virtual void ShowAuditorsEditor() = 0;
  // Whether the pages and the menu bar take clicks, keys and menu commands.
  virtual void EnableInput(bool enabled) = 0;
  // The Database menu's recent items show `names` (the newest first); an
  // empty list hides them and their separators.
  virtual void ShowRecentFiles(const QStringList& names) = 0;
  // Fills the Setup page's boxes, the caption and the building's names from
  // the open building database.
  virtual void LoadBuildingSettings() = 0;
  // The building's settings as the pages hold them at this moment, typed and
  // not yet saved included.
  virtual BuildingSettings CurrentBuildingSettings() const = 0;
  // Shows `settings` on the pages and saves them into the open building
  // database, which the pages then show again (as the Setup page's "Update"
  // does). Returns what could not be stored, in the words the Update tells
  // the user; "" when everything was stored.
  virtual QString SaveBuildingSettings(const BuildingSettings& settings) = 0;
  // The folder of the program's executable.
  virtual QString ExecutableDir() const = 0;
  // The building's settings as the Setup page's boxes hold them at this
  // moment: the text of score box `box` (0 "Low Score", 1 "Acceptable Score",
  // 2 "High Score", 3 "Ceiling", 4 the lowest passing room score) and the
  // name of sort field n (1 to 4).
  virtual QString ScoreLimitText(int box) const = 0;
  virtual QString SortFieldName(int n) const = 0;
};

// The registered frame, or null while no main window exists.
Frame* CurrentFrame();
// The main window registers itself once it is built and unregisters when it
// goes; unregistering a frame that is not the current one does nothing.
void RegisterFrame(Frame* frame);
void UnregisterFrame(Frame* frame);

// The parent for a modal window: the frame's window, or null without one.
QWidget* ModalParent();
// The frame back in front after a modal window or a long run closed: raised,
// activated and repainted. Nothing happens without a frame.
void BringFrameToFront();
// The frame's score box and sort-field name; "" without a frame.
QString ScoreLimitText(int box);
QString SortFieldName(int n);
// The frame's building settings; nothing without a frame.
std::optional<BuildingSettings> CurrentBuildingSettings();
// Saves `settings` through the frame and returns what it could not store
// ("" when all was stored); nothing happens without one.
QString SaveBuildingSettings(const BuildingSettings& settings);

}  // namespace program
