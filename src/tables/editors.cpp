#include "tables/editors.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

#include "mainwindow/audit_main.h"
#include "platform/ui/ui.h"
#include "programme/edit_prompts.h"
#include "programme/edit_tables_schemes.h"

namespace tables {

namespace {

// Shows an empty window under the editor's name until the editor is built; it
// says so, and changes nothing.
void ShowEmptyEditor(const char* name) {
  QDialog window(mainwindow::MainForm());
  window.setObjectName(QString::fromLatin1(name));
  window.setWindowTitle(QString::fromLatin1(name));
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel(QStringLiteral("This editor is not available yet."), &window));
  ui::ShowModal(&window);
}

}  // namespace

void ShowRoomsEditor() { ShowEmptyEditor(RoomsEditorName); }
void ShowRoomTypesEditor() { ShowEmptyEditor(RoomTypesEditorName); }
void ShowPromptCommentsEditor() { ShowEmptyEditor(PromptCommentsEditorName); }
void ShowCategoriesEditor() { ShowEmptyEditor(CategoriesEditorName); }
void ShowSortFieldsEditor() { ShowEmptyEditor(SortFieldsEditorName); }
void ShowAuditorsEditor() { ShowEmptyEditor(AuditorsEditorName); }
void ShowPromptsEditor() { programme::ShowEditPrompts(); }
void ShowSchemesEditor() { programme::ShowEditTablesSchemes(); }
void ShowPromptGroupsEditor() { ShowEmptyEditor(PromptGroupsEditorName); }

}  // namespace tables
