#pragma once
// The editor windows of the site tables and the audit programme, each shown
// modally from the main window's Edit tables menu. Every function returns when
// its window has been closed.
//
// The prompt editor is programme::EditPrompts, the scheme editor
// programme::EditTables_Schemes and the question-groups editor
// programme::EditTables_PromptGroups.
#include <QString>

namespace tables {

// Site tables.
// "Room Info": shows the room whose number stands in RoomToEdit and empties it.
void ShowRoomsEditor();
void ShowRoomTypesEditor();
void ShowPromptCommentsEditor();
void ShowCategoriesEditor();
// Edits the sort-field table that FormMessage names ("Sort Field 1" to "Sort
// Field 4"); with any other text it shows nothing and changes nothing.
void ShowSortFieldsEditor();
// Works on the open database's "Auditors", whichever building that is.
void ShowAuditorsEditor();

// The audit programme.
void ShowPromptsEditor();
void ShowSchemesEditor();
void ShowPromptGroupsEditor();

// The window names under which the editors are shown.
inline constexpr const char* RoomsEditorName = "EditTables_Rooms";
inline constexpr const char* RoomTypesEditorName = "EditTables_RoomTypes";
inline constexpr const char* PromptCommentsEditorName = "EditTables_PromptComments";
inline constexpr const char* CategoriesEditorName = "EditTables_Categories";
inline constexpr const char* SortFieldsEditorName = "EditTables_SortFields";
inline constexpr const char* AuditorsEditorName = "EditTables_Auditors";
inline constexpr const char* PromptsEditorName = "EditPrompts";
inline constexpr const char* SchemesEditorName = "EditTables_Schemes";
inline constexpr const char* PromptGroupsEditorName = "EditTables_PromptGroups";

}  // namespace tables
