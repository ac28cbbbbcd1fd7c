#include "tables/editors.h"

#include "platform/ui/ui.h"
#include "program/frame.h"
#include "programme/edit_prompts.h"
#include "programme/edit_tables_prompt_groups.h"
#include "programme/edit_tables_schemes.h"
#include "tables/edit_tables_auditors.h"
#include "tables/edit_tables_categories.h"
#include "tables/edit_tables_prompt_comments.h"
#include "tables/edit_tables_room_types.h"
#include "tables/edit_tables_rooms.h"
#include "tables/edit_tables_sort_fields.h"

namespace tables {

namespace {

// Loads a code-table editor and shows it modally; it is unloaded when it
// closes.
template <class Editor>
void ShowCodeTableEditor() {
  Editor window(program::ModalParent());
  window.Form_Load();
  ui::ShowModal(&window);
}

}  // namespace

void ShowRoomsEditor() { ShowEditRooms(); }
void ShowRoomTypesEditor() { ShowCodeTableEditor<EditTables_RoomTypes>(); }
void ShowPromptCommentsEditor() { ShowEditPromptComments(); }
void ShowCategoriesEditor() { ShowCodeTableEditor<EditTables_Categories>(); }
void ShowSortFieldsEditor() {
  // Without a table named there is nothing to edit: the window is not shown.
  if (SortFieldNumber(program::FormMessage) == 0) return;
  ShowCodeTableEditor<EditTables_SortFields>();
}
// On the cursors as they stand: the handheld send opens it on the database of
// a building without auditors.
void ShowAuditorsEditor() { ShowCodeTableEditor<EditTables_Auditors>(); }
void ShowPromptsEditor() { programme::ShowEditPrompts(); }
void ShowSchemesEditor() { programme::ShowEditTablesSchemes(); }
void ShowPromptGroupsEditor() { programme::ShowEditTablesPromptGroups(); }

}  // namespace tables
