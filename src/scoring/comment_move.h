#pragma once
// The one-time comment move: the paragraph answers of prompt "20100" become
// the overall comments of their audits, and the prompt leaves every scheme,
// in the current building database or in every building database of the data
// folder. Started by Shift+F1 in the Setup page's address box.
#include <QString>

#include <cstdint>

namespace scoring {

// The whole process: asks whether to move the comments (Yes the default;
// any other answer ends it), asks whether to do it for every "ZNT_*.MDB" of
// the data folder (else for the current database only), runs
// MoveParagraphsInDatabase on each and reports the total of changes. The
// databases that could not be processed are named after the total. Nothing
// is reloaded: the user is asked to restart the program.
void RunOneTimeCommentMove();

// Moves the comments in DataFolder + `file` through a connection of its own
// (opened shared; the program's own stays open) inside one transaction, and
// adds its changes (paragraphs moved, "Scheme Prompts" rows deleted) to
// `count`. A file that cannot be opened, lacks one of the three tables or
// their indexes, or refuses a row, has its transaction rolled back, adds
// nothing and gives false.
bool MoveParagraphsInDatabase(const QString& file, std::int32_t& count);

}  // namespace scoring
