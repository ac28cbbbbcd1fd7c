#pragma once
// State of the site-table editors that outlives their windows: each window is
// built afresh at every opening, while these values last for the whole run.
#include <cstdint>

#include "program/main_state.h"

namespace tables {

// NewEntryMode of each editor window: false (0) when the program starts, set
// to true (-1) by the window's "New" and never cleared. While it is true every
// successful save ends by running "New".
extern program::Flag RoomsNewEntryMode;
extern program::Flag SortFieldsNewEntryMode;
extern program::Flag RoomTypesNewEntryMode;
extern program::Flag AuditorsNewEntryMode;
extern program::Flag CategoriesNewEntryMode;
extern program::Flag PromptCommentsNewEntryMode;

// The comment editor's sort toggle of its prompt list: 0 at start, flipped
// between 1 (ascending) and 0 (descending) by every column click.
extern std::int16_t PromptCommentsSortToggle;

// Puts every value above back to its start value.
void ResetTablesState();

}  // namespace tables
