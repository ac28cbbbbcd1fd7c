/*
 * Gives the editors' run-long values their storage and start values, and one function that sets
 * them again. Both lists must hold the same values: one left out of the reset would keep what an
 * earlier use set.
 */
#include "tables/tables_state.h"

namespace tables {

program::Flag RoomsNewEntryMode = program::FlagOff;
program::Flag SortFieldsNewEntryMode = program::FlagOff;
program::Flag RoomTypesNewEntryMode = program::FlagOff;
program::Flag AuditorsNewEntryMode = program::FlagOff;
program::Flag CategoriesNewEntryMode = program::FlagOff;
program::Flag PromptCommentsNewEntryMode = program::FlagOff;
std::int16_t PromptCommentsSortToggle = 0;

void ResetTablesState() {
  RoomsNewEntryMode = program::FlagOff;
  SortFieldsNewEntryMode = program::FlagOff;
  RoomTypesNewEntryMode = program::FlagOff;
  AuditorsNewEntryMode = program::FlagOff;
  CategoriesNewEntryMode = program::FlagOff;
  PromptCommentsNewEntryMode = program::FlagOff;
  PromptCommentsSortToggle = 0;
}

}  // namespace tables
