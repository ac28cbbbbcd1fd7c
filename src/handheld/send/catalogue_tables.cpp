// The files that carry a building table whole: comments, auditors, prompts,
// questions, reading ranges, room types, rooms and the four sort fields.
#include <QSet>

#include "handheld/handheld_rows.h"
#include "platform/runtime/text.h"
#include "handheld/send/table_writers.h"

namespace handheld {

namespace {

// Copies a building's catalogue tables from its database into the handheld files. Each writer
// walks one source recordset, asking for a named index, and for each record starts a new row on
// the target, fills it and stores it. Every row also carries the building's BLDG_ID, because a
// send clears the files only for its first building and later buildings add their rows to the same
// files. Codes are copied as stored, while names and some descriptions pass through ProperCase
// first.
const QString kPrimaryKey = QStringLiteral("PrimaryKey");

}  // namespace

// Lower-cases and trims the text, then raises the first letter and each letter that follows a
// blank: "MAIN LOBBY" becomes "Main Lobby". Only a blank starts a new word, so "O'BRIEN-SMITH"
// ends as "O'brien-smith".
QString ProperCase(const QString& text) {
  QString result = runtime::TrimBlanks(text.toLower());
  // Text with nothing left after trimming ends here, since the next line needs a first character.
  if (result.isEmpty()) return result;
  result[0] = result.at(0).toUpper();
  bool afterBlank = false;
  for (qsizetype i = 1; i < result.size(); ++i) {
    if (result.at(i) == QLatin1Char(' ')) {
      // Stays set through a run of blanks, so the next letter is raised however many come before
      // it.
      afterBlank = true;
    } else {
      if (afterBlank) result[i] = result.at(i).toUpper();
      afterBlank = false;
    }
  }
  return result;
}

void WriteCommentTable(dao::Recordset* comments, dao::Recordset& target, const QString& bldgId) {
  WalkRows(comments, kPrimaryKey, [&] {
    NewRow row(target);
    row.Copy("CMTCODE", *comments, "Comment Code");
    row.Copy("DCDESC", *comments, "DC Description");
    row.Set("BLDG_ID", dao::Variant(bldgId));
    row.Store();
  });
}

void WriteAuditorTable(dao::Recordset* auditors, dao::Recordset& target, const QString& bldgId) {
  // Walked by the "Name" index, which goes by the names as stored, before ProperCase changes them.
  WalkRows(auditors, QStringLiteral("Name"), [&] {
    const QString name = ProperCase(ReadText(*auditors, "Name"));
    NewRow row(target);
    row.Copy("EMPCODE", *auditors, "AuditorID");
    row.Set("NAME", dao::Variant(name));
    row.Set("BLDG_ID", dao::Variant(bldgId));
    row.Store();
  });
}

void WritePromptTable(dao::Recordset* prompts, dao::Recordset& target, const QString& bldgId) {
  WalkRows(prompts, kPrimaryKey, [&] {
    const QString description = ProperCase(ReadText(*prompts, "Description"));
    NewRow row(target);
    row.Copy("PROMPT", *prompts, "Prompt");
    row.Set("DESC", dao::Variant(description));
    row.Copy("TYPE", *prompts, "Type");
    row.Set("BLDG_ID", dao::Variant(bldgId));
    const dao::Variant help = ReadField(*prompts, "Help");
    // A null help text is stored as empty text; any other value goes through unchanged.
    row.Set("HELP", help.isNull() ? dao::Variant(QString()) : help);
    row.Store();
  });
}

void WriteQuestionTable(dao::Recordset* promptQuestions, dao::Recordset& target, const QString& bldgId) {
  // The "Prompt" index keeps the questions of one prompt together; their sequence number travels
  // in SEQNUM.
  WalkRows(promptQuestions, QStringLiteral("Prompt"), [&] {
    NewRow row(target);
    row.Copy("PROMPT", *promptQuestions, "Prompt");
    row.Copy("SEQNUM", *promptQuestions, "Sequence Number");
    row.Copy("STATUS", *promptQuestions, "Status");
    row.Copy("QUESTION", *promptQuestions, "Question");
    row.Copy("PREFANSWER", *promptQuestions, "Preferred Answer");
    row.Set("BLDG_ID", dao::Variant(bldgId));
    row.Store();
  });
}

void WriteReadingRangeTable(dao::Recordset* promptReadings, dao::Recordset& target, const QString& bldgId) {
  WalkRows(promptReadings, kPrimaryKey, [&] {
    NewRow row(target);
    row.Copy("PROMPT", *promptReadings, "Prompt");
    row.Copy("LOWRANGE", *promptReadings, "Lowest Range");
    row.Copy("HIGHRANGE", *promptReadings, "Highest Range");
    row.Copy("TARGTREAD", *promptReadings, "Target Reading");
    row.Set("BLDG_ID", dao::Variant(bldgId));
    row.Store();
  });
}

void WriteRoomTypeTable(dao::Recordset* roomTypes, dao::Recordset& target, const QString& bldgId) {
  WalkRows(roomTypes, kPrimaryKey, [&] {
    NewRow row(target);
    row.Copy("RMTYPE", *roomTypes, "Room Type");
    // Copied as stored, while the descriptions of prompts and sort fields go through ProperCase.
    row.Copy("DESC", *roomTypes, "Description");
    row.Set("BLDG_ID", dao::Variant(bldgId));
    row.Store();
  });
}

// Writes every room even in a random selection: a room that was not chosen is kept and only marked
// in VISIBLE.
void WriteRoomTable(dao::Recordset* rooms, bool randomSelection, const QStringList& chosenRooms,
                    dao::Recordset& target, const QString& bldgId) {
  // Looked up once per room: the chosen room numbers as they were chosen.
  const QSet<QString> chosen(chosenRooms.begin(), chosenRooms.end());
  WalkRows(rooms, kPrimaryKey, [&] {
    const QString name = ProperCase(ReadText(*rooms, "Room Name"));
    // Pairs of target column and source field; the index n ties each value read here to the column
    // it is set in below.
    static const char* const kSortFields[4][2] = {
        {"SF1", "Sort Field 1"}, {"SF2", "Sort Field 2"}, {"SF3", "Sort Field 3"}, {"SF4", "Sort Field 4"}};
    QString sortValues[4];
    for (int n = 0; n < 4; ++n) sortValues[n] = ReadText(*rooms, kSortFields[n][1]);
    // Without random selection the chosen rooms are not looked at and every room gets "1". With it
    // the room number must match exactly: if "101" and "105" were chosen, room "102" gets "0", and
    // an empty choice gives every room "0".
    const bool visible = !randomSelection || chosen.contains(ReadText(*rooms, "Room Number"));

    NewRow row(target);
    row.Copy("ROOMNUM", *rooms, "Room Number");
    row.Set("RMNAME", dao::Variant(name));
    row.Copy("RMTYPE", *rooms, "Room Type");
    for (int n = 0; n < 4; ++n) row.Set(kSortFields[n][0], dao::Variant(sortValues[n]));
    // CHANGED and AUDITED start at fixed values; nothing is read for them from the building.
    row.Set("CHANGED", dao::Variant(0));
    row.Set("AUDITED", dao::Variant(QString()));
    row.Set("BLDG_ID", dao::Variant(bldgId));
    row.Set("VISIBLE", dao::Variant(visible ? "1" : "0"));
    row.Store();
  });
}

void WriteSortFieldTable(dao::Recordset* sortField, dao::Recordset& target, const QString& bldgId) {
  WalkRows(sortField, kPrimaryKey, [&] {
    const QString description = ProperCase(ReadText(*sortField, "Description"));
    NewRow row(target);
    row.Copy("SFIELD", *sortField, "Sort Field");
    row.Set("DESC", dao::Variant(description));
    row.Set("BLDG_ID", dao::Variant(bldgId));
    row.Store();
  });
}

}  // namespace handheld
