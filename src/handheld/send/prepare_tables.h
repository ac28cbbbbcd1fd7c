#pragma once
// The preparation of a send: the handheld table files are emptied, filled
// from every building database of the send list and queued with the transfer
// window's synchronisation control; once the handheld has taken them, each
// building sent gets its "Activity_Palm" row.
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace handheld {

class LoadPalm;

// The send list: rows 0 to 1000 of two texts, the building database's file
// name in the data folder (column 0) and the scheme to send it with (column
// 1). Row 0 is never used; rows 1, 2, ... hold one send's buildings in
// sending order and the first row with an empty file name ends the list.
inline constexpr int SendListSize = 1000;
using SendListRow = std::array<QString, 2>;
extern std::array<SendListRow, SendListSize + 1> PalmDatabaseList;

// `List5`: the rooms the random room selection chose for a send, each its
// "Room Number" exactly as stored, sorted as text (by character code). Only
// the preparation in the mode "LOADRANDOMYES" reads it; it keeps the rooms of
// the last hand-over until the next one.
extern QStringList List5;
// Makes `rooms`, sorted as text, the chosen rooms of the next random send.
void SetChosenRooms(QStringList rooms);

// The number of buildings of the send being prepared, counted at its start.
extern std::int16_t SendListCount;
// The BLDG_ID of the building being prepared ("01", "02", ... "100").
extern QString BLDG_ID;

// Empties rows 1 to 1000 of the send list, both columns.
void ClearSendList();
// The rows from 1 up to the first empty file name, at most 1000.
std::int16_t CountSendList();

// Prepares the send named by the mode word in FormMessage ("LOAD" or
// "LOADRANDOMYES") for the transfer window `window`:
//   1. the ten files emptied once per send (the six result files,
//      KX_ALLGLOB.MDB with its row, CMTCAT1.MDB, CMTCAT2.MDB, VERSION.MDB
//      with its row), each queued;
//   2. the current building database closed, and for each building of the
//      send list its database opened on the shared cursors, its scheme chosen,
//      its rows added to the nineteen building files (emptied with the first
//      building), each file queued;
//   3. the current building database reopened and the hot-sync prompt shown
//      (the queued files handed over together); the buildings sent are kept
//      in the window's SentBuildings, for their activity rows once the
//      transfer has finished (WriteSentActivity).
// FormMessage reads "PREPARINGDATA" from the start and after a normal return.
// Two stops return early: a building without auditors ("NOAUDITORS", that
// building's database left open for its auditors to be entered) and a
// building database that cannot be opened, or a handheld file that could not
// be written or put in place (a full disk): both say why, naming the file,
// and leave "NOBUILDING" with the current building database reopened. A
// stopped send hands nothing over and keeps no building; a file not written
// keeps what it held. SelectedSchemeNumber is back at its entry value
// whichever way it returns. A handheld file that cannot be emptied ends the
// program.
void PreparePalmTables(LoadPalm& window);

// A building whose files a send handed over: its database file in the data
// folder and the scheme sent for it.
struct SentBuilding {
  QString file;
  QString scheme;
  bool operator==(const SentBuilding&) const = default;
};

// Once the handheld has taken the files of a send (the transfer finished):
// the current building database closed, each building of `sent` given its
// activity row (a building that cannot be opened now is passed over), the
// current building database reopened and the Palm page's activity list
// refilled. A transfer that is cancelled or never finishes loaded nothing
// and so records nothing. FormMessage and SelectedSchemeNumber keep their
// values.
void WriteSentActivity(const std::vector<SentBuilding>& sent);

// The steps of one building k of the send list.
// Opens the building on the shared handle and the send's eighteen cursors.
// False when the preparation stops here (see PreparePalmTables).
bool OpenSendBuilding(int k, const QString& entryScheme);
// Appends the send's row to the open building's "Activity_Palm"; the text
// names SelectedSchemeNumber when the send holds one building.
void WriteSendActivity();
// Closes the eighteen cursors, then the building database.
void CloseSendBuilding();

// Puts the send list and the counters back to their start values.
void ResetSendState();

}  // namespace handheld
