#pragma once
// The Setup page's Database sub-page: the drive and folder lists, the folder
// box and the list of building databases of the folder, with the helpers its
// buttons use. The buttons' handlers work on the main window and stand with
// it (Audit_Main's Command3_Click, XPButton2_Click, Command4_Click,
// DELETEDATABASE_Click).
#include <QString>

namespace database {

// The change of the drive list Drive1: the folder list moves to the chosen
// volume (staying where it is when it is on that volume already), and Text3
// shows its folder.
void Drive1_Change();
// The change of the folder list Dir1 (RefreshDatabaseList).
void Dir1_Change();
// The change of the folder box Text3: the drive and folder lists move to the
// folder typed; a text that is no existing folder leaves them where they are.
void Text3_Change();
// Lists the building databases "ZNT_*.MDB" of the folder shown in Dir1 in
// List3, upper-cased and sorted, and shows the folder in Text3.
void RefreshDatabaseList();

// The folder shown in Dir1, ending with exactly one "/"; empty before Dir1
// has a folder.
QString PageFolder();

// The number proposed for a new building of `folder`: one more than the
// highest number that follows "ZNT_NEWBUILDING" in the names of the folder's
// "ZNT_NEWBUILDING*.MDB" files (its leading numeric value, read up to the
// first upper-case ".MDB"; a name without one does not count); 1 when there
// is none.
int DefaultNewBuildingNumber(const QString& folder);

// The name typed for a new building, trimmed and without ".", " ", "_", ",",
// "/" and "\"; may be empty.
QString CleanDatabaseName(const QString& answer);

// Copies the template to `target` (which must not exist). A rollback journal
// left over from an earlier file of that name is removed first, since the
// engine would otherwise play it back into the fresh copy.
bool CopyTemplateDatabase(const QString& templatePath, const QString& target, QString* error = nullptr);

// Whether the file at `path` is a building database (schema::IsBuildingDatabaseFile).
bool IsBuildingDatabaseFile(const QString& path);

}  // namespace database
