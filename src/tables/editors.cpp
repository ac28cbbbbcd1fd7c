#include "tables/editors.h"

#include "kit/show_loaded.h"
#include "program/main_state.h"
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

void ShowRoomsEditor() { ShowEditRooms(); }
void ShowRoomTypesEditor() { kit::ShowLoaded<EditTables_RoomTypes>(); }
void ShowPromptCommentsEditor() { ShowEditPromptComments(); }
void ShowCategoriesEditor() { kit::ShowLoaded<EditTables_Categories>(); }
void ShowSortFieldsEditor() {
  // Without a table named there is nothing to edit: the window is not shown.
  if (SortFieldNumber(program::FormMessage) == 0) return;
  kit::ShowLoaded<EditTables_SortFields>();
}
// On the cursors as they stand: the handheld send opens it on the database of
// a building without auditors.
void ShowAuditorsEditor() { kit::ShowLoaded<EditTables_Auditors>(); }
void ShowPromptsEditor() { programme::ShowEditPrompts(); }
void ShowSchemesEditor() { programme::ShowEditTablesSchemes(); }
void ShowPromptGroupsEditor() { programme::ShowEditTablesPromptGroups(); }

}  // namespace tables
