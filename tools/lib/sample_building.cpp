/*
 * Holds one sample building as plain records and writes it into new database files in the current
 * or the older layout. Build makes the records once, SampleBuilding shares them, and Fill copies
 * them table by table into a database that BuildDatabase hands to its callback. Both writers go
 * through the same Fill, which takes the layout as a parameter and branches where the older tables
 * differ. The rows refer to each other by literal codes and the audit scores are literals too, so
 * a change to one row often has to be carried into others.
 */
#include "lib/sample_building.h"

#include <QSet>

#include "database/schema.h"
#include "lib/template_builder.h"

namespace tools {

using database::Nullable;
using database::RecordFields;
using database::schema::Layout;

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// A null pointer in sortFields or notes leaves that record field as it was constructed, which
// differs from assigning an empty text. Room 102, for instance, sets its first three sort fields
// and leaves the fourth alone.
database::RoomInfoRecord Room(const char* number, const char* name, const char* type,
                              std::array<const char*, 4> sortFields, const char* notes = nullptr) {
  database::RoomInfoRecord r;
  r.roomNumber = S(number);
  r.roomName = S(name);
  r.roomType = S(type);
  for (int n = 0; n < 4; ++n)
    if (sortFields[n]) r.sortField[n] = S(sortFields[n]);
  if (notes) r.notes = S(notes);
  return r;
}

// yes and no are the points each answer earns, and preferred is the answer wanted. They are stored
// independently, so the caller must keep them consistent: a question that prefers No needs its
// higher points in no.
database::PromptQuestionsRecord Question(const char* prompt, int sequence, bool asked, const char* text,
                                         bool preferred, int yes, int no) {
  database::PromptQuestionsRecord q;
  q.prompt = S(prompt);
  q.sequenceNumber = sequence;
  q.status = asked;
  q.question = S(text);
  q.preferredAnswer = preferred;
  q.scoreYes = yes;
  q.scoreNo = no;
  return q;
}

database::QuestionGroupsRecord GroupQuestion(const char* group, int sequence, const char* text, bool preferred,
                                             int yes, int no) {
  database::QuestionGroupsRecord q;
  q.groupCode = S(group);
  q.sequenceNumber = sequence;
  q.question = S(text);
  q.preferredAnswer = preferred;
  q.scoreYes = yes;
  q.scoreNo = no;
  return q;
}

// A scheme whose score values are given per slot; 0 marks a slot without a
// button ("-"), the others get "Score " and the slot's number counted from 1.
database::SchemeNamesRecord Scheme(const char* number, const char* description, std::array<int, 10> scores,
                                   int buttons) {
  database::SchemeNamesRecord s;
  s.schemeNumber = S(number);
  s.description = S(description);
  for (int k = 0; k < 10; ++k) {
    s.score[k] = scores[k];
    // The number counts slots, not buttons. In QUICK the second button is slot 3, so its score of
    // 4 is labelled "Score 3".
    s.scoreText[k] = scores[k] == 0 ? S("-") : QStringLiteral("Score %1").arg(k + 1);
  }
  // The button count is stored as passed and not derived from the scores. It has to match the
  // nonzero slots by hand, such as 5 for QUICK.
  s.show510Prompts = buttons;
  return s;
}

// The score is taken as given and not computed from the score rows. A null comment leaves the
// field unset, which is a different case from the single blank that audit 2 carries.
database::AuditMainRecord Audit(int id, const char* room, const char* date, const char* time, const char* end,
                                const char* scheme, const char* auditor, double score, const char* comment) {
  database::AuditMainRecord a;
  a.auditId = id;
  a.roomNumber = S(room);
  a.date = S(date);
  a.time = S(time);
  a.timeEnd = S(end);
  a.schemeNumber = S(scheme);
  a.auditorId = S(auditor);
  a.score = score;
  if (comment) a.comment = S(comment);
  return a;
}

SampleBuildingData Build() {
  SampleBuildingData d;

  // Starting from the template's record matters because Fill writes the whole record over the
  // template's row. Fields not replaced here therefore keep their template values.
  d.buildingInfo = TemplateBuildingInfo();
  d.buildingInfo.buildingNumber = S("0042");
  d.buildingInfo.buildingName = S("EAST WING");
  d.buildingInfo.customerName = S("NORTHFIELD COLLEGE");
  d.buildingInfo.sortFieldDesc = {S("Floor"), S("Wing"), S("Department"), S("Zone")};
  d.buildingInfo.address = S("12 COLLEGE ROAD");
  d.buildingInfo.qcLowRoomScore = 80.0;

  d.roomTypes = {{S("OFFICE"), S("OFFICE")}, {S("REST"), S("RESTROOM")}, {S("CLASS"), S("CLASSROOM")}};
  d.sortFields[0] = {{S("1"), S("FIRST FLOOR")}, {S("2"), S("SECOND FLOOR")}};
  d.sortFields[1] = {{S("E"), S("EAST")}, {S("W"), S("WEST")}};
  d.sortFields[2] = {{S("ADM"), S("ADMINISTRATION")}, {S("SCI"), S("SCIENCE")}};
  d.sortFields[3] = {{S("Z1"), S("ZONE ONE")}};

  d.rooms = {
      Room("101", "RECEPTION", "OFFICE", {"1", "E", "ADM", "Z1"}, "MAIN ENTRANCE"),
      Room("102", "RESTROOM EAST", "REST", {"1", "E", "ADM", nullptr}),
      Room("201", "LECTURE HALL", "CLASS", {"2", "W", "SCI", nullptr}),
      Room("202", "STAFF OFFICE", "OFFICE", {"2", "W", nullptr, nullptr}),
      // A room without sort-field values and without audits.
      Room("B01", "STORE ROOM", "OFFICE", {nullptr, nullptr, nullptr, nullptr}),
  };

  d.auditors = {{S("JDOE"), S("JOHN DOE")}, {S("MROE"), S("MARY ROE")}};

  d.prompts = {
      {S("00001"), S("DUSTING"), S("S"), {}},
      {S("00002"), S("FLOORS"), S("S"), {}},
      {S("00003"), S("TRASH REMOVAL"), S("S"), {}},
      {S("00010"), S("RESTROOM SUPPLIES"), S("Q"), S("CHECK EVERY DISPENSER")},
      {S("00020"), S("ROOM TEMPERATURE"), S("R"), {}},
      {S("00030"), S("GENERAL REMARKS"), S("P"), {}},
  };
  d.promptQuestions = {
      Question("00010", 1, true, "SOAP DISPENSER FILLED?", true, 10, 0),
      Question("00010", 2, true, "PAPER TOWELS STOCKED?", true, 10, 0),
      // Preferred answer No: a no earns the points.
      Question("00010", 3, true, "ANY LEAKS?", false, 1, 10),
      // Not asked.
      Question("00010", 4, false, "MIRROR CLEAN?", true, 10, 0),
  };
  d.promptReadings = {{S("00020"), 18.0, 21.0, 24.0}};
  d.promptParagraphs = {{S("00030"), S("REMARKS")}};
  d.questionGroupsDescribe = {{S("RR"), S("RESTROOM BASICS")}};
  d.questionGroups = {
      GroupQuestion("RR", 1, "SOAP DISPENSER FILLED?", true, 10, 0),
      GroupQuestion("RR", 2, "ANY LEAKS?", false, 1, 10),
  };

  d.schemes = {
      Scheme("STD", "STANDARD", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10),
      // Five buttons: the odd slots carry none.
      Scheme("QUICK", "QUICK CHECK", {2, 0, 4, 0, 6, 0, 8, 0, 10, 0}, 5),
  };
  // Each row gives scheme, room type, prompt and weight. An audit's weights are found through its
  // scheme and the type of its room: audit 2 is STD in room 102, type REST, so prompts 00002,
  // 00003 and 00010 weigh 2, 1 and 3. Changing a weight here also changes the score that the audit
  // rows below must state.
  d.schemePrompts = {
      {S("STD"), S("OFFICE"), S("00001"), 2},  {S("STD"), S("OFFICE"), S("00002"), 2},
      {S("STD"), S("OFFICE"), S("00003"), 1},  {S("STD"), S("OFFICE"), S("00020"), 1},
      {S("STD"), S("OFFICE"), S("00030"), 1},  {S("STD"), S("REST"), S("00002"), 2},
      {S("STD"), S("REST"), S("00003"), 1},    {S("STD"), S("REST"), S("00010"), 3},
      {S("STD"), S("CLASS"), S("00001"), 1},   {S("STD"), S("CLASS"), S("00002"), 2},
      {S("STD"), S("CLASS"), S("00003"), 1},   {S("STD"), S("CLASS"), S("00030"), 1},
      {S("QUICK"), S("OFFICE"), S("00002"), 1}, {S("QUICK"), S("REST"), S("00010"), 1},
      {S("QUICK"), S("CLASS"), S("00002"), 1},
  };

  d.comments = {
      {S("C100"), S("DUSTY SURFACES"), S("SURFACES WERE NOT DUSTED")},
      {S("C200"), S("FLOOR DIRTY"), S("THE FLOOR WAS NOT SWEPT")},
      {S("C210"), S("FLOOR STAINED"), S("STAINS WERE LEFT ON THE FLOOR")},
      {S("C300"), S("TRASH FULL"), S("THE TRASH WAS NOT EMPTIED")},
      {S("C400"), S("SUPPLIES LOW"), S("DISPENSERS NEED REFILLING")},
      {S("N100"), S("WELL DONE"), S("THE ROOM WAS IN GOOD ORDER")},
  };
  d.categories = {{S("GEN"), S("GENERAL COMMENTS")}};
  d.commentCategories = {
      {S("PRMPT"), S("C100")}, {S("PRMPT"), S("C200")}, {S("PRMPT"), S("C210")},
      {S("PRMPT"), S("C300")}, {S("PRMPT"), S("C400")}, {S("GEN"), S("N100")},
  };
  // N100 has no row here, as it belongs to the GEN category and to no prompt. Audit 3 still uses
  // it on prompt 00001.
  d.commentPrompts = {
      {S("C100"), S("00001")}, {S("C200"), S("00002")}, {S("C210"), S("00002")},
      {S("C300"), S("00003")}, {S("C400"), S("00010")},
  };

  // Scores with a ceiling of 10 and an acceptable score of 8:
  // 1: (9*2 + 6*2 + 8*1) / 5 = 7.6 -> 76;  2: (8*2 + 9*1 + 7*3) / 6 = 7.67 -> 76.7
  // 3: (10*2 + 9*2 + 10*1) / 5 = 9.6 -> 96;  4: 6*1 / 1 -> 60
  d.audits = {
      Audit(1, "101", "2024-03-04", "09:15 am", "09:40 am", "STD", "JDOE", 76.0, "CHECK WINDOWS "),
      Audit(2, "102", "2024-03-04", "10:05 am", "10:20 am", "STD", "JDOE", 76.7, " "),
      Audit(3, "101", "2024-04-08", "02:30 pm", "02:55 pm", "STD", "MROE", 96.0, "GOOD "),
      Audit(4, "201", "2024-04-08", "03:00 pm", "03:10 pm", "QUICK", "MROE", 60.0, nullptr),
  };
  // Only prompts with a row here count in the average. Audit 1's scheme also gives weight 1 each
  // to 00020 and 00030, but these have a reading and a paragraph instead of a score, so the
  // divisor is 5 and not 7.
  d.scores = {
      {1, S("00001"), 9}, {1, S("00002"), 6}, {1, S("00003"), 8},
      // The question prompt's score: (10 + 0 + 10) / 3 answers, to a whole number.
      {2, S("00002"), 8}, {2, S("00003"), 9}, {2, S("00010"), 7},
      {3, S("00001"), 10}, {3, S("00002"), 9}, {3, S("00003"), 10},
      {4, S("00002"), 6},
  };
  // The same answer can earn different points: false on question 2 earns 0, while false on
  // question 3, which prefers No, earns 10. Question 4 is not asked and so has no answer row.
  d.answers = {{2, S("00010"), 1, true}, {2, S("00010"), 2, false}, {2, S("00010"), 3, false}};
  d.readings = {{1, S("00020"), 21.5}, {3, S("00020"), 19.0}};
  d.paragraphs = {{1, S("00030"), S("WINDOWS NEED CLEANING")}};
  d.promptComments = {
      // Two comments on one failing prompt.
      {1, S("00002"), S("C200"), S("PRMPT")},
      {1, S("00002"), S("C210"), S("PRMPT")},
      {2, S("00010"), S("C400"), S("PRMPT")},
      {3, S("00001"), S("N100"), S("GEN")},
      {4, S("00002"), S("C200"), S("PRMPT")},
  };
  d.activity = {
      {S("0000001"), S("HANDHELD1"), S("2024-03-01"), S("8:55 am"), S("Palm program loaded")},
      {S("0000002"), S("HANDHELD1"), S("2024-03-04"), S("11:02 am"), S("Retrieved 2 audits")},
      {S("0000003"), S("HANDHELD2"), S("2024-04-08"), S("3:30 pm"), S("Retrieved 2 audits")},
  };
  return d;
}

// Appends the rows in vector order to the table that the record type names. An empty vector
// returns before the table is opened. Each row needs AddNew before Write and Update after it,
// since Update is what saves the row.
template <class R>
void AddAll(dao::Database& db, const std::vector<R>& rows, RecordFields which) {
  if (rows.empty()) return;
  std::unique_ptr<dao::Recordset> rs = db.OpenTable(QString::fromUtf8(R::Table));
  for (const R& r : rows) {
    rs->AddNew();
    r.Write(*rs, which);
    rs->Update();
  }
  rs->Close();
}

// Expects a database that already has the tables of the given layout and the template's own rows.
// With the older layout, RecordFields::Present restricts each Write to the fields that the table
// has.
void Fill(dao::Database& db, Layout layout) {
  const SampleBuildingData& d = SampleBuilding();
  const bool older = layout == Layout::Older;
  const RecordFields which = older ? RecordFields::Present : RecordFields::All;

  {
    // The template's one row becomes the building's.
    std::unique_ptr<dao::Recordset> rs = db.OpenTable(QString::fromUtf8(database::BuildingInfoRecord::Table));
    // The row exists already, so it is changed with Edit; AddNew would leave a second building row
    // beside it.
    rs->MoveFirst();
    rs->Edit();
    d.buildingInfo.Write(*rs, which);
    rs->Update();
    rs->Close();
  }
  AddAll(db, d.roomTypes, which);
  for (int n = 0; n < 4; ++n) {
    // The four sort-field tables share one record type, so AddAll cannot tell them apart by
    // R::Table. The tables are numbered from 1 while the array counts from 0.
    std::unique_ptr<dao::Recordset> rs = db.OpenTable(database::schema::SortFieldTable(n + 1));
    for (const auto& r : d.sortFields[n]) {
      rs->AddNew();
      r.Write(*rs, which);
      rs->Update();
    }
    rs->Close();
  }
  AddAll(db, d.rooms, which);
  AddAll(db, d.auditors, which);
  AddAll(db, d.prompts, which);
  if (older) {
    // The older layout keeps each question's weight where the points now stand.
    std::unique_ptr<dao::Recordset> rs = db.OpenTable(QString::fromUtf8(database::PromptQuestionsRecord::Table));
    for (const auto& q : d.promptQuestions) {
      rs->AddNew();
      q.Write(*rs, which);
      // Weight is set between AddNew and Update so that it lands in the same row, which is why
      // AddAll is not used here. Question 3 gets 1, its yes points, although No is its preferred
      // answer; a question without yes points would get Null.
      rs->Set(QStringLiteral("Weight"), q.scoreYes ? dao::Variant(*q.scoreYes) : dao::Variant());
      rs->Update();
    }
    rs->Close();
  } else {
    AddAll(db, d.promptQuestions, which);
  }
  AddAll(db, d.promptReadings, which);
  AddAll(db, d.promptParagraphs, which);
  AddAll(db, d.questionGroupsDescribe, which);
  AddAll(db, d.questionGroups, which);
  AddAll(db, d.schemes, which);
  AddAll(db, d.schemePrompts, which);
  AddAll(db, d.comments, which);
  if (!older) {
    // The comment-category and comment-link tables come with the upgrade.
    AddAll(db, d.categories, which);
    AddAll(db, d.commentCategories, which);
    AddAll(db, d.commentPrompts, which);
  }
  AddAll(db, d.audits, which);
  AddAll(db, d.scores, which);
  AddAll(db, d.answers, which);
  AddAll(db, d.readings, which);
  AddAll(db, d.paragraphs, which);
  if (older) {
    std::vector<database::AuditsPromptCommentRecord> firstPerPrompt;
    QSet<QString> seen;
    for (const auto& c : d.promptComments) {
      // The key joins audit and prompt, as in "1/00002". That key occurs twice in the sample, so
      // C200 is kept and C210 dropped, and four of the five rows are written. Vector order decides
      // which comment survives.
      const QString key = QString::number(c.auditId) + QLatin1Char('/') + c.prompt;
      if (seen.contains(key)) continue;
      seen.insert(key);
      firstPerPrompt.push_back(c);
    }
    AddAll(db, firstPerPrompt, which);
  } else {
    AddAll(db, d.promptComments, which);
  }
  AddAll(db, d.activity, which);
}

}  // namespace

const SampleBuildingData& SampleBuilding() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  // Being const, the data that tests compare against is the same that Fill writes.
  static const SampleBuildingData data = Build();
  return data;
}

void WriteSampleBuilding(const QString& path) {
  detail::BuildDatabase(path, Layout::Current, QString::fromUtf8(database::schema::StructureVersion),
                        [](dao::Database& db) { Fill(db, Layout::Current); });
}

void WriteOlderSampleBuilding(const QString& path, const QString& version) {
  // The version is checked before BuildDatabase is called, so an exception from the check leaves
  // the path untouched.
  detail::RequireOlderVersion(version);
  detail::BuildDatabase(path, Layout::Older, version, [](dao::Database& db) { Fill(db, Layout::Older); });
}

}  // namespace tools
