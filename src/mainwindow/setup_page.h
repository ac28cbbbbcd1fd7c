#pragma once
// The Setup page of the main window: the building's names, sort-field names,
// address and version header with their "Update" button, and below them the
// three sub-pages that the sub-tab strips choose: the score defaults
// (SetupFrameQC), the Database sub-page and the Import sub-page. The sub-tab
// strips lie on this page; the main window owns them and switches the
// sub-pages.
#include <QString>

#include <vector>

#include "kit/form_controls.h"
#include "kit/page_layout.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace database {
class DatabasePage;
}
namespace importer {
class ImportPage;
}

namespace mainwindow {

class SetupPage : public kit::PageFrame {
  Q_OBJECT

 public:
  explicit SetupPage(QWidget* parent);

  void Resize(int formHeight) { ResizeFrame(formHeight); }

  // The "Update" button, and the main window when the page is left: saves
  // the building settings and tells the user what could not be stored.
  void Command2_Click();
  // A key pressed in the address box: F1 (112) with Shift alone (shift state
  // 1; Ctrl 2, Alt 4) starts the one-time comment move. The key goes on to
  // the box unchanged.
  void Text4_KeyDown(int keyCode, int shift);
  // Before another building is shown: empties the names and sort-field names
  // and the score boxes; the lowest passing room score Text9(4) keeps its
  // value.
  void Clear();

  kit::ControlArray<QLineEdit> Text10;    // (0) building name, (1) customer name
  kit::ControlArray<QLineEdit> Text2;     // (0) to (3) sort-field names
  QPlainTextEdit* Text4 = nullptr;   // the building's address (hidden)
  QGroupBox* Frame10 = nullptr;      // the custom database version header (hidden)
  kit::ControlArray<QLineEdit> Text13;    // (0) header, (1) version
  kit::PushButton* Command2 = nullptr;    // "Update"
  QFrame* SetupFrameQC = nullptr;    // sub-page "Setup": the score defaults
  kit::ControlArray<QLabel> Label13;      // captions of the score boxes
  kit::ControlArray<QLabel> Label14;      // their descriptions
  kit::ControlArray<QLineEdit> Text9;     // (0) low, (1) acceptable, (2) high, (3) ceiling, (4) room score
  database::DatabasePage* Database = nullptr;  // sub-page "Database" (Frame3)
  importer::ImportPage* Import = nullptr;      // sub-page "Import" (Frame_Import)

  // The three sub-pages, in the order of the administrator's sub-tabs.
  std::vector<QWidget*> SubPages() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace mainwindow
