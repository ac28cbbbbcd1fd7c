#include "tables/tables_state.h"

namespace tables {

mainwindow::Flag RoomsNewEntryMode = mainwindow::FlagOff;
mainwindow::Flag SortFieldsNewEntryMode = mainwindow::FlagOff;
mainwindow::Flag RoomTypesNewEntryMode = mainwindow::FlagOff;
mainwindow::Flag AuditorsNewEntryMode = mainwindow::FlagOff;
mainwindow::Flag CategoriesNewEntryMode = mainwindow::FlagOff;
mainwindow::Flag PromptCommentsNewEntryMode = mainwindow::FlagOff;
std::int16_t PromptCommentsSortToggle = 0;

void ResetTablesState() {
  RoomsNewEntryMode = mainwindow::FlagOff;
  SortFieldsNewEntryMode = mainwindow::FlagOff;
  RoomTypesNewEntryMode = mainwindow::FlagOff;
  AuditorsNewEntryMode = mainwindow::FlagOff;
  CategoriesNewEntryMode = mainwindow::FlagOff;
  PromptCommentsNewEntryMode = mainwindow::FlagOff;
  PromptCommentsSortToggle = 0;
}

}  // namespace tables
