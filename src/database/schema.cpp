/*
 * Describes the tables, fields and indexes of a building database as data, in two layouts: the
 * current one and that of an older file before the upgrade. BuildTables puts the list together
 * from small builders; an outer wrapper overwrites marks and properties that an inner one has set,
 * so the order of nesting matters. Tables builds that list once, and FindTable and LayoutDefs work
 * on this one constant copy. SchemaTable::Def turns an entry into an engine definition and drops
 * or renames what the asked layout does not have. Apart from the list, two probes tell whether an
 * open database or a file belongs to a building by looking for two of its tables.
 */
#include "database/schema.h"

namespace database::schema {

namespace {

using dao::FieldType;

// Where a type or size comes from, in words. Given ones name the place in this
// program that relies on them; chosen ones say why the choice fits.
constexpr const char* kSchemaTable = "building schema table";
// Each entry with Basis::Upgrade carries this note. The other notes go with Basis::Given, except
// those that begin with "chosen:", which go with Basis::Chosen. Keep note and basis in step when
// an entry changes.
constexpr const char* kUpgradeDef = "upgrade definition";
constexpr const char* kAuditServices = "cursor list of the audit, scoring and site-table windows";
constexpr const char* kProgrammeServices = "cursor list of the audit-programme and handheld-send windows";
constexpr const char* kRetrieveServices = "cursor list of the handheld retrieve and the reports";
constexpr const char* kGraphServices = "cursor list of the graphs, random selection and import";
// A size with this note is more than a storage limit: changing it also changes how wide a lookup
// box shows the column.
constexpr const char* kLookupBox = "lookup box column widths come from these sizes";
// Counter is a text field, so its index compares characters, not numbers. The leading zeros make
// that work: "0000010" sorts above "0000009", whereas "9" would sort above "10". The index is
// descending, which puts the highest counter in the first row.
constexpr const char* kActivityLog = "highest counter is read from the first row of this index";

constexpr const char* kPromptCode = "chosen: five-digit prompt code";
// A width with one of these code notes repeats the width of the column that defines the code, and
// the two must change together. Prompt Comment has 5 characters because Comment Code in Comments
// has 5.
constexpr const char* kCommentCode = "chosen: width of the comment code it names";
constexpr const char* kSchemeCode = "chosen: width of the scheme number it names";
constexpr const char* kRoomTypeCode = "chosen: width of the room type it names";
constexpr const char* kAuditNumber = "chosen: the audit number it hangs on (32-bit)";
// "YYYY-MM-DD" fills the 10 characters exactly, and with year, month and day in that order a text
// index on the date also sorts by calendar.
constexpr const char* kDate = "chosen: dates are stored as YYYY-MM-DD";
// A time such as "09:30 am" takes 5 characters, a blank and 2 more, which is the width of 8 given
// to the time fields.
constexpr const char* kTime = "chosen: times are stored as hh:mm am/pm, like the end time";

// Makes a field with the template's properties, and every other field builder starts from it. A
// field of the upgrade is made here first and then passed through ByUpgrade, which takes some of
// these properties back.
SchemaField Field(const QString& name, FieldType type, int size, Basis basis, const char* note) {
  SchemaField f;
  f.def.name = name;
  f.def.type = type;
  // Only Text has a length to choose. For the other types the size is forced to 0 whatever the
  // caller passes, so the 0 written in the table list for Long, Memo or Double is just a filler.
  f.def.size = type == FieldType::Text ? size : 0;
  f.def.allowZeroLength = true;  // the template's own fields allow the empty text
  // A Yes/No field of the template starts as No.
  if (type == FieldType::Boolean) f.def.defaultValue = dao::Variant(false);
  f.basis = basis;
  f.note = note;
  return f;
}

// The size is the greatest number of characters. The engine allows at most 255 in a Text field,
// which is why longer content such as Notes or Paragraph is a Memo instead.
SchemaField Text(const QString& name, int size, Basis basis, const char* note) {
  return Field(name, FieldType::Text, size, basis, note);
}

// A field that the upgrade defines: the engine's defaults (no zero-length text,
// no default value), so a new building and an upgraded one behave alike.
SchemaField ByUpgrade(SchemaField f, bool inOlder) {
  // Marks the field and then overwrites what Field has set, so this has to be the outer call:
  // Added(Text("Help", 255, ...)) starts with zero-length text allowed and ends with it refused.
  f.byUpgrade = true;
  f.inOlder = inOlder;
  // The engine refuses the empty text in such a field, so a missing value must be written as Null.
  // A writer that works on a template field can therefore fail on an added one.
  f.def.allowZeroLength = false;
  // This would also clear the No that Field gives a Yes/No field. None of the fields that pass
  // through here is a Yes/No field, so a new one would start without that default.
  f.def.defaultValue = dao::Variant();
  return f;
}
// An addition of the upgrade that older files lack.
SchemaField Added(SchemaField f) { return ByUpgrade(std::move(f), false); }

// Turns a list such as "Room Number;Date;Time" into three ascending index fields in that order,
// and "-Counter" into one descending field named "Counter". Field names may contain blanks, but
// not a semicolon, and must not begin with a plus or minus sign, since these are read as syntax.
std::vector<dao::IndexField> SplitFields(const QString& list) {
  std::vector<dao::IndexField> out;
  // Empty parts are kept by the split, so a doubled or trailing semicolon would add an index field
  // without a name. The loop variable is a copy, which lets the sign be cut off below.
  for (QString part : list.split(QLatin1Char(';'))) {
    dao::IndexField f;
    // The sign sets the direction and must then be removed, because the rest has to match the
    // field's name exactly. A plus sign means the same as no sign.
    if (part.startsWith(QLatin1Char('-'))) {
      f.descending = true;
      part.remove(0, 1);
    } else if (part.startsWith(QLatin1Char('+'))) {
      part.remove(0, 1);
    }
    f.name = part;
    out.push_back(f);
  }
  return out;
}

// Builds an index from a field list in the notation of SplitFields. Without the two flags the
// index is neither primary nor unique and accepts repeated values, as AuditIDPrompt needs for
// several answers per audit and prompt.
SchemaIndex Index(const QString& name, const QString& fields, Basis basis, const char* note, bool primary = false,
                  bool unique = false) {
  SchemaIndex ix;
  ix.def.name = name;
  ix.def.fields = SplitFields(fields);
  ix.def.primary = primary;
  // A primary index is also marked unique here, even if the caller sets only the primary flag, so
  // an entry can't claim to be primary and still admit duplicates.
  ix.def.unique = unique || primary;
  ix.basis = basis;
  ix.note = note;
  return ix;
}

// "PrimaryKey": the table's primary key, primary and unique.
SchemaIndex Key(const QString& fields, Basis basis, const char* note) {
  // The fixed name lets a caller ask any table for "PrimaryKey". Not every table has one: adbInfo,
  // Building Info, Audits- Answer and Question Groups are among those without, and index() then
  // returns null.
  return Index("PrimaryKey", fields, basis, note, true, true);
}

// Sets only the marks, unlike ByUpgrade for fields. The index definition itself stays as it was
// built, so its fields, order and uniqueness do not depend on who creates it.
SchemaIndex IndexByUpgrade(SchemaIndex ix, bool inOlder) {
  ix.byUpgrade = true;
  ix.inOlder = inOlder;
  return ix;
}
// Needed for every index over an added field. If only the field were marked as added, the older
// layout would still define an index that names a field it does not have.
SchemaIndex AddedIndex(SchemaIndex ix) { return IndexByUpgrade(std::move(ix), false); }

// The order of the fields is part of the contract: Def copies them in this order, and tables whose
// note says so are read by position. A new field in such a table belongs after the positions named
// there.
SchemaTable Table(const QString& name, const char* note, std::vector<SchemaField> fields,
                  std::vector<SchemaIndex> indexes) {
  SchemaTable t;
  t.name = name;
  t.note = note;
  t.fields = std::move(fields);
  t.indexes = std::move(indexes);
  return t;
}

// A table that the upgrade creates when it is missing. Its fields and indexes
// carry the upgrade's properties. Older files lack it unless inOlder is set.
SchemaTable TableByUpgrade(SchemaTable t, bool inOlder) {
  // Sets the marks of the table itself; the loops below then carry them down to its fields and
  // indexes, so the entries in the list need no Added of their own.
  t.byUpgrade = true;
  t.inOlder = inOlder;
  for (SchemaField& f : t.fields) {
    // A field stays in the older layout only if both the table and the field are in it. In Scheme
    // Names the table is, but Show510Prompts has its mark cleared beforehand, so it alone drops
    // out. The mark is read here because ByUpgrade replaces it.
    const bool keep = inOlder && f.inOlder;
    f = ByUpgrade(std::move(f), keep);
  }
  for (SchemaIndex& ix : t.indexes) {
    // The same rule for indexes: the key of Scheme Names stays in both layouts, while the indexes
    // of Comments- Prompts leave the older one together with their table.
    const bool keep = inOlder && ix.inOlder;
    ix = IndexByUpgrade(std::move(ix), keep);
  }
  return t;
}

// The tables in the order in which the program opens them; the numbers below
// are that order.
std::vector<SchemaTable> BuildTables() {
  std::vector<SchemaTable> t;

  // 1
  t.push_back(TableByUpgrade(Table("adbInfo", "structure version; created by the upgrade when missing",
                                   {Text("Version", 25, Basis::Given, kSchemaTable)}, {}),
                             true));

  // 2
  {
    // These three take positions 0 to 2 and the loop adds the sort fields at 3 to 6, which
    // completes the range that is read by position.
    std::vector<SchemaField> f = {
        Text("Room Number", 10, Basis::Given, kLookupBox),
        Text("Room Name", 24, Basis::Given, kLookupBox),
        Text("Room Type", 6, Basis::Given, kAuditServices),
    };
    for (int n = 1; n <= 4; ++n)
      f.push_back(Text(QStringLiteral("Sort Field %1").arg(n), 6, Basis::Given, kAuditServices));
    // Comes after the sort fields and so gets position 7. Placed any earlier, it would shift
    // fields that are read by number.
    f.push_back(Added(Field("Notes", FieldType::Memo, 0, Basis::Upgrade, kUpgradeDef)));
    std::vector<SchemaIndex> ix = {
        Key("Room Number", Basis::Given, kSchemaTable),
        Index("RoomType", "Room Type", Basis::Given, kSchemaTable),
    };
    // Pairs each short index name with its field: SF1 covers "Sort Field 1", and so on up to SF4.
    for (int n = 1; n <= 4; ++n)
      ix.push_back(
          Index(QStringLiteral("SF%1").arg(n), QStringLiteral("Sort Field %1").arg(n), Basis::Given, kSchemaTable));
    // The field Room Name is old but its index is new. The marks of a field and of an index over
    // it are independent, so the older layout has the column without this index.
    ix.push_back(AddedIndex(Index("RoomName", "Room Name", Basis::Upgrade, kUpgradeDef)));
    t.push_back(Table("Room Info", "rooms; fields 0 to 6 are read by position", std::move(f), std::move(ix)));
  }

  // 3
  t.push_back(Table("Audit Main", "one row per audit",
                    {
                        Field("Audit_ID", FieldType::Long, 0, Basis::Given, kAuditServices),
                        Text("Room Number", 10, Basis::Given, kAuditServices),
                        Text("Date", 10, Basis::Chosen, kDate),
                        Text("Time", 8, Basis::Chosen, kTime),
                        Text("Scheme Number", 8, Basis::Chosen, kSchemeCode),
                        Text("AuditorID", 9, Basis::Chosen, "chosen: width of the auditor code it names"),
                        Field("Score", FieldType::Double, 0, Basis::Given, kAuditServices),
                        Text("Comment", 255, Basis::Given, kAuditServices),
                        Added(Text("Time_End", 8, Basis::Upgrade, kUpgradeDef)),
                        Added(Text("PalmUserID", 30, Basis::Upgrade, kUpgradeDef)),
                        Added(Text("PalmRoomNum", 10, Basis::Upgrade, kUpgradeDef)),
                    },
                    {
                        Key("Room Number;Date;Time", Basis::Given, kSchemaTable),
                        Index("AuditID", "Audit_ID", Basis::Given, kSchemaTable),
                        Index("Room", "Room Number", Basis::Given, kSchemaTable),
                        Index("Date", "Date", Basis::Given, kSchemaTable),
                        AddedIndex(Index("AuditorID", "AuditorID", Basis::Upgrade, kUpgradeDef)),
                    }));

  // 4
  t.push_back(Table("Audits- Answer", "answers to the questions of question prompts",
                    {
                        Field("Audit_ID", FieldType::Long, 0, Basis::Given, kRetrieveServices),
                        Text("Prompt", 5, Basis::Chosen, kPromptCode),
                        Field("Sequence", FieldType::Integer, 0, Basis::Chosen,
                              "chosen: the question's sequence number, a 16-bit whole number"),
                        Field("Answer", FieldType::Boolean, 0, Basis::Given, kRetrieveServices),
                    },
                    {
                        Index("AuditIDPrompt", "Audit_ID;Prompt", Basis::Given, "several rows per audit and prompt"),
                        Index("AuditID", "Audit_ID", Basis::Given, kSchemaTable),
                        Index("Prompt", "Prompt", Basis::Given, kSchemaTable),
                    }));

  // 5
  t.push_back(Table("Audits- Paragraph", "paragraph answers",
                    {
                        Field("Audit_ID", FieldType::Long, 0, Basis::Given, kRetrieveServices),
                        Text("Prompt", 5, Basis::Chosen, kPromptCode),
                        Field("Paragraph", FieldType::Memo, 0, Basis::Chosen,
                              "chosen: the paragraph box sets no limit and handheld text is stored uncut"),
                    },
                    {
                        Key("Audit_ID;Prompt", Basis::Given, kSchemaTable),
                        Index("AuditID", "Audit_ID", Basis::Given, kSchemaTable),
                        Index("Prompt", "Prompt", Basis::Given, kSchemaTable),
                    }));

  // 6
  {
    // Held in a variable because one of its indexes needs a mark that the builders do not set.
    // Both the old primary key and its replacement AuditIDPrompt are listed; they cover the same
    // two fields, but only the key demands unique pairs.
    SchemaTable pc = Table("Audits- Prompt Comment", "comments of prompts; several per audit and prompt",
                           {
                               Field("Audit_ID", FieldType::Long, 0, Basis::Given, kRetrieveServices),
                               Text("Prompt", 5, Basis::Given, kGraphServices),
                               Text("Prompt Comment", 5, Basis::Chosen, kCommentCode),
                               Added(Text("Category", 5, Basis::Upgrade, kUpgradeDef)),
                           },
                           {
                               Key("Audit_ID;Prompt", Basis::Given,
                                   "older files keep one comment per audit and prompt; the upgrade removes it"),
                               Index("AuditID", "Audit_ID", Basis::Given, kSchemaTable),
                               Index("Prompt", "Prompt", Basis::Given, kSchemaTable),
                               AddedIndex(Index("AuditIDPrompt", "Audit_ID;Prompt", Basis::Upgrade, kUpgradeDef)),
                               AddedIndex(Index("Category", "Category", Basis::Upgrade, kUpgradeDef)),
                               AddedIndex(Index("Comment", "Prompt Comment", Basis::Upgrade, kUpgradeDef)),
                           });
    // The upgrade removes the primary key so that a prompt may hold several comments.
    pc.indexes[0].inCurrent = false;
    // The key is picked by its place, so PrimaryKey must stay first in the index list above. The
    // older layout still creates it, while the current one leaves it out and uses the non-unique
    // AuditIDPrompt.
    t.push_back(std::move(pc));
  }

  // 7
  t.push_back(Table("Audits- Reading", "readings of reading prompts",
                    {
                        Field("Audit_ID", FieldType::Long, 0, Basis::Given, kRetrieveServices),
                        Text("Prompt", 5, Basis::Chosen, kPromptCode),
                        Field("Reading", FieldType::Double, 0, Basis::Chosen,
                              "chosen: a measured value, compared with the prompt's double ranges"),
                    },
                    {
                        Key("Audit_ID;Prompt", Basis::Given, kSchemaTable),
                        Index("AuditID", "Audit_ID", Basis::Given, kSchemaTable),
                        Index("Prompt", "Prompt", Basis::Given, kSchemaTable),
                    }));

  // 8
  t.push_back(Table("Audits- Score", "scores of score prompts, one per audit and prompt",
                    {
                        Field("Audit_ID", FieldType::Long, 0, Basis::Given, kGraphServices),
                        Text("Prompt", 5, Basis::Given, kGraphServices),
                        Field("Score", FieldType::Integer, 0, Basis::Given, kRetrieveServices),
                    },
                    {
                        Key("Audit_ID;Prompt", Basis::Given, kSchemaTable),
                        Index("AuditID", "Audit_ID", Basis::Given, kSchemaTable),
                        Index("Prompt", "Prompt", Basis::Given, kSchemaTable),
                    }));

  // 9
  t.push_back(TableByUpgrade(Table("Audits- Item Comments", "created by the upgrade",
                                   {
                                       Field("Audit_ID", FieldType::Long, 0, Basis::Upgrade, kUpgradeDef),
                                       Text("Prompt", 5, Basis::Upgrade, kUpgradeDef),
                                       Text("Type", 1, Basis::Upgrade, kUpgradeDef),
                                       Text("Comment", 255, Basis::Upgrade, kUpgradeDef),
                                   },
                                   {
                                       Key("Audit_ID;Prompt;Type", Basis::Upgrade, kUpgradeDef),
                                       Index("AuditID", "Audit_ID", Basis::Upgrade, kUpgradeDef),
                                   }),
                             false));

  // 10
  t.push_back(Table("Prompts", "prompts; fields 0 to 2 are read by position",
                    {
                        Text("Prompt", 5, Basis::Given, kAuditServices),
                        Text("Description", 50, Basis::Chosen,
                             "chosen: wider than the editor's 20 characters so imported and updated descriptions fit"),
                        Text("Type", 1, Basis::Chosen, "chosen: one type letter"),
                        Added(Text("Help", 255, Basis::Upgrade, kUpgradeDef)),
                    },
                    {Key("Prompt", Basis::Given, kSchemaTable)}));

  // 11
  t.push_back(Table("Prompt Paragraphs", "headers of paragraph prompts",
                    {
                        Text("Prompt", 5, Basis::Chosen, kPromptCode),
                        Text("Paragraph Header", 50, Basis::Given, kProgrammeServices),
                    },
                    {Key("Prompt", Basis::Given, kSchemaTable)}));

  // 12
  t.push_back(Table("Scheme Prompts", "prompts and weights of a scheme per room type",
                    {
                        Text("Scheme Number", 8, Basis::Chosen, kSchemeCode),
                        Text("Room Type", 6, Basis::Chosen, kRoomTypeCode),
                        Text("Prompt", 5, Basis::Given, kGraphServices),
                        Field("Weight", FieldType::Integer, 0, Basis::Given, kRetrieveServices),
                    },
                    {
                        Key("Scheme Number;Room Type;Prompt", Basis::Given, kSchemaTable),
                        Index("SchemeType", "Scheme Number;Room Type", Basis::Given, kSchemaTable),
                        Index("SchemeNumber", "Scheme Number", Basis::Given, kSchemaTable),
                        Index("RoomType", "Room Type", Basis::Given, kSchemaTable),
                        Index("Prompt", "Prompt", Basis::Given, kSchemaTable),
                    }));

  // 13
  {
    // The fields come to 2 + 10 + 1 + 10 = 23, the count that the table's note names as the mark
    // of a current table. Adding or removing one here changes that count.
    std::vector<SchemaField> f = {
        Text("Scheme Number", 8, Basis::Upgrade, kUpgradeDef),
        Text("Description", 25, Basis::Upgrade, kUpgradeDef),
    };
    for (int k = 0; k <= 9; ++k)
      f.push_back(Field(QStringLiteral("Score%1").arg(k), FieldType::Integer, 0, Basis::Upgrade, kUpgradeDef));
    // Sits between the scores and their texts, at position 12. In the older layout, which lacks
    // it, the texts begin at 12 instead of 13, so they should be addressed by name.
    SchemaField show = Field("Show510Prompts", FieldType::Integer, 0, Basis::Upgrade, kUpgradeDef);
    show.inOlder = false;  // older files have the 22 fields without it
    f.push_back(show);
    for (int k = 0; k <= 9; ++k)
      f.push_back(Text(QStringLiteral("Score Text %1").arg(k), 28, Basis::Upgrade, kUpgradeDef));
    // The true at the end keeps the table in the older layout with its 22 other fields. With
    // false, TableByUpgrade would clear the mark of every field and the table would vanish from
    // that layout.
    t.push_back(TableByUpgrade(Table("Scheme Names", "schemes; rebuilt by the upgrade when it has fewer than 23 fields",
                                     std::move(f), {Key("Scheme Number", Basis::Upgrade, kUpgradeDef)}),
                               true));
  }

  // 14 to 17
  for (int n = 1; n <= 4; ++n) {
    // The four tables differ only in their name, which is why one record type serves them all and
    // takes no fixed table name.
    SchemaTable sf = Table(SortFieldTable(n), "sort-field values; fields 0 and 1 are read by position",
                           {
                               Text("Sort Field", 6, Basis::Given, kLookupBox),
                               Text("Description", 25, Basis::Given, kLookupBox),
                           },
                           {Key("Sort Field", Basis::Given, kSchemaTable)});
    t.push_back(std::move(sf));
  }

  // 18
  t.push_back(Table("Prompt Types", "the prompt type letters; fields 0 and 1 are read by position",
                    {
                        Text("Prompt Type", 1, Basis::Chosen, "chosen: one type letter"),
                        Text("Description", 25, Basis::Chosen, "chosen: a short description"),
                    },
                    {Key("Prompt Type", Basis::Given, kSchemaTable)}));

  // 19
  t.push_back(Table("Room Types", "room types; fields 0 and 1 are read by position",
                    {
                        Text("Room Type", 6, Basis::Given, kAuditServices),
                        Text("Description", 20, Basis::Given, kAuditServices),
                    },
                    {Key("Room Type", Basis::Given, kSchemaTable)}));

  // 20
  t.push_back(Table("Comments", "the comment catalogue",
                    {
                        Text("Comment Code", 5, Basis::Given, kAuditServices),
                        Text("DC Description", 20, Basis::Given, kAuditServices),
                        Text("PC Description", 100, Basis::Given, kAuditServices),
                    },
                    {Key("Comment Code", Basis::Given, kSchemaTable)}));

  // 21
  t.push_back(TableByUpgrade(Table("Comments- Prompts", "links of comments to prompts; created by the upgrade",
                                   {
                                       Text("Comment Code", 5, Basis::Upgrade, kUpgradeDef),
                                       Text("Prompt", 5, Basis::Upgrade, kUpgradeDef),
                                   },
                                   {
                                       Index("CommentCode", "Comment Code", Basis::Upgrade, kUpgradeDef),
                                       Index("Prompt", "Prompt", Basis::Upgrade, kUpgradeDef),
                                       Index("CommentPrompt", "Comment Code;Prompt", Basis::Upgrade, kUpgradeDef),
                                   }),
                             false));

  // 22
  t.push_back(Table("Question Groups- Describe", "question groups",
                    {
                        Text("Group Code", 5, Basis::Given, kProgrammeServices),
                        Text("Description", 25, Basis::Given, kProgrammeServices),
                    },
                    {Key("Group Code", Basis::Given, kSchemaTable)}));

  // 23
  t.push_back(Table("Question Groups", "questions of a question group",
                    {
                        Text("Group Code", 5, Basis::Chosen, "chosen: width of the group code it names"),
                        Field("Sequence Number", FieldType::Integer, 0, Basis::Given, kProgrammeServices),
                        Text("Question", 255, Basis::Chosen, "chosen: as long as a prompt question"),
                        Field("Preferred Answer", FieldType::Boolean, 0, Basis::Given, kProgrammeServices),
                        Added(Field("Score_YES", FieldType::Integer, 0, Basis::Upgrade, kUpgradeDef)),
                        Added(Field("Score_NO", FieldType::Integer, 0, Basis::Upgrade, kUpgradeDef)),
                    },
                    {
                        Index("GroupSequence", "Group Code;Sequence Number", Basis::Given, kSchemaTable),
                        Index("GroupCode", "Group Code", Basis::Given, kSchemaTable),
                    }));

  // 24
  {
    // Not wrapped in Added, because older files do have this column, only under another name.
    // Score_NO below is a real addition, and in Question Groups both score fields are.
    SchemaField yes = Field("Score_YES", FieldType::Integer, 0, Basis::Chosen,
                            "chosen: whole-number points; the template's question weight under its new name");
    // Def uses this name for the older layout and Score_YES for the current one, at position 5 in
    // both. Lookups with field() know only Score_YES.
    yes.olderName = QStringLiteral("Weight");
    t.push_back(Table("Prompt Questions", "questions of question prompts",
                      {
                          Text("Prompt", 5, Basis::Chosen, kPromptCode),
                          Field("Sequence Number", FieldType::Integer, 0, Basis::Given, kProgrammeServices),
                          Field("Status", FieldType::Boolean, 0, Basis::Given, kProgrammeServices),
                          Text("Question", 255, Basis::Given, kAuditServices),
                          Field("Preferred Answer", FieldType::Boolean, 0, Basis::Given, kProgrammeServices),
                          yes,
                          Added(Field("Score_NO", FieldType::Integer, 0, Basis::Upgrade, kUpgradeDef)),
                      },
                      {
                          Index("PromptSequence", "Prompt;Sequence Number", Basis::Given, kSchemaTable),
                          Index("Prompt", "Prompt", Basis::Given, kSchemaTable),
                      }));
  }

  // 25
  t.push_back(Table("Prompt Readings", "ranges of reading prompts",
                    {
                        Text("Prompt", 5, Basis::Chosen, kPromptCode),
                        Field("Lowest Range", FieldType::Double, 0, Basis::Given, kProgrammeServices),
                        Field("Target Reading", FieldType::Double, 0, Basis::Given, kProgrammeServices),
                        Field("Highest Range", FieldType::Double, 0, Basis::Given, kProgrammeServices),
                    },
                    {Key("Prompt", Basis::Given, kSchemaTable)}));

  // 26
  {
    // Explains the choice of Double: a 16-bit Integer ends at 32767 and could not hold 40000, and
    // no whole-number type could keep the half in 4.5 or 87.5.
    constexpr const char* kThreshold =
        "chosen: a number; fractions and values beyond 16 bits must be storable (4.5, 87.5, 40000)";
    // Seven fields here and four from the loop fill positions 0 to 10, the range that is read by
    // position.
    std::vector<SchemaField> f = {
        Text("Building Number", 20, Basis::Chosen, "chosen: the import's building number taken from a file name"),
        Text("Building Name", 50, Basis::Chosen, "chosen: wider than the Setup page's 30 typed characters"),
        Text("Customer Name", 50, Basis::Chosen, "chosen: wider than the Setup page's 30 typed characters"),
        Field("QC Low Score", FieldType::Double, 0, Basis::Chosen, kThreshold),
        Field("QC Acceptable Score", FieldType::Double, 0, Basis::Chosen, kThreshold),
        Field("QC High Score", FieldType::Double, 0, Basis::Chosen, kThreshold),
        Field("QC Ceiling", FieldType::Double, 0, Basis::Chosen, kThreshold),
    };
    for (int n = 1; n <= 4; ++n)
      f.push_back(Text(QStringLiteral("Sort Field %1 Desc").arg(n), 50, Basis::Chosen,
                       "chosen: the Setup page's 50 typed characters"));
    // This and the three fields after it take positions 11 to 14, behind the range read by
    // position, so that range is the same in both layouts.
    f.push_back(Added(Field("Address", FieldType::Memo, 0, Basis::Upgrade, kUpgradeDef)));
    f.push_back(Added(Field("QC Low Room Score", FieldType::Double, 0, Basis::Upgrade, kUpgradeDef)));
    f.push_back(Added(Text("Usage_CompanyName", 25, Basis::Upgrade, kUpgradeDef)));
    f.push_back(Added(Text("Usage_DatabaseVersion", 25, Basis::Upgrade, kUpgradeDef)));
    // The index list is empty because the table holds a single row and there is nothing to search
    // or keep unique.
    t.push_back(
        Table("Building Info", "the building's one row; fields 0 to 10 are read by position", std::move(f), {}));
  }

  // 27
  t.push_back(Table("Auditors", "auditors; fields 0 and 1 are read by position",
                    {
                        Text("AuditorID", 9, Basis::Given, kAuditServices),
                        Text("Name", 20, Basis::Given, kAuditServices),
                    },
                    {
                        Key("AuditorID", Basis::Given, kSchemaTable),
                        Index("Name", "Name", Basis::Given, kSchemaTable),
                    }));

  // 28
  t.push_back(Table("Activity_Palm", "log of handheld exchanges",
                    {
                        Text("Counter", 10, Basis::Chosen, "chosen: seven digits or more with leading zeros"),
                        Text("PalmUserID", 30, Basis::Chosen, "chosen: as wide as the audit's handheld user"),
                        Text("Date", 10, Basis::Chosen, kDate),
                        Text("Time", 8, Basis::Chosen, "chosen: h:mm am/pm"),
                        Text("ActionTaken", 255, Basis::Chosen, "chosen: room for the send's and retrieve's texts"),
                    },
                    {
                        Index("Counter", "-Counter", Basis::Given, kActivityLog),
                        Index("PalmUserID", "PalmUserID", Basis::Given, kSchemaTable),
                    }));

  // 29
  {
    // Code is a 16-bit Integer here and in Saved Formulas, although the records hold it as an int,
    // so a code above 32767 does not fit.
    std::vector<SchemaField> f = {
        Field("Code", FieldType::Integer, 0, Basis::Upgrade, kUpgradeDef),
        Text("Description", 50, Basis::Upgrade, kUpgradeDef),
    };
    // The upper bound is included, which gives eleven options, Option0 to Option10, and 13 fields
    // in all. The record's option array has the same eleven places.
    for (int k = 0; k <= 10; ++k)
      f.push_back(Field(QStringLiteral("Option%1").arg(k), FieldType::Integer, 0, Basis::Upgrade, kUpgradeDef));
    t.push_back(TableByUpgrade(Table("Saved Formulas- Describe", "saved report selections; created by the upgrade",
                                     std::move(f), {Key("Code", Basis::Upgrade, kUpgradeDef)}),
                               false));
  }

  // 30
  t.push_back(TableByUpgrade(Table("Saved Formulas", "values of saved report selections; created by the upgrade",
                                   {
                                       Field("Code", FieldType::Integer, 0, Basis::Upgrade, kUpgradeDef),
                                       Field("Array", FieldType::Integer, 0, Basis::Upgrade, kUpgradeDef),
                                       Text("Value", 30, Basis::Upgrade, kUpgradeDef),
                                   },
                                   {
                                       Index("Code", "Code", Basis::Upgrade, kUpgradeDef),
                                       Index("CodeArray", "Code;Array", Basis::Upgrade, kUpgradeDef),
                                   }),
                             false));

  // 31
  t.push_back(
      TableByUpgrade(Table("Comments- Category- Describe", "comment categories; fields 0 and 1 are read by position",
                           {
                               Text("Category", 5, Basis::Upgrade, kUpgradeDef),
                               Text("Description", 20, Basis::Upgrade, kUpgradeDef),
                           },
                           {Key("Category", Basis::Upgrade, kUpgradeDef)}),
                     false));

  // 32
  t.push_back(TableByUpgrade(Table("Comments- Category", "categories of comments; PRMPT marks prompt comments",
                                   {
                                       Text("Category", 5, Basis::Upgrade, kUpgradeDef),
                                       Text("Comment Code", 5, Basis::Upgrade, kUpgradeDef),
                                   },
                                   {
                                       Index("Category", "Category", Basis::Upgrade, kUpgradeDef),
                                       Index("CommentCode", "Comment Code", Basis::Upgrade, kUpgradeDef),
                                       // The name is spelled so; callers set it by this name.
                                       Index("CetegoryComment", "Category;Comment Code", Basis::Upgrade, kUpgradeDef),
                                   }),
                             false));

  return t;
}

}  // namespace

// Searches by the current name, with upper and lower case distinct, and returns null if there is
// no match. It finds a field whatever layout it belongs to, so a hit does not prove that an older
// file has it. The pointer leads into this table's own list and lives as long as the table.
const SchemaField* SchemaTable::field(const QString& fieldName) const {
  for (const SchemaField& f : fields)
    if (f.def.name == fieldName) return &f;
  return nullptr;
}

// Works like field(), and also returns an index that the current layout leaves out: asked for
// "PrimaryKey", Audits- Prompt Comment still gives its old key. Check the marks before relying on
// a hit.
const SchemaIndex* SchemaTable::index(const QString& indexName) const {
  for (const SchemaIndex& ix : indexes)
    if (ix.def.name == indexName) return &ix;
  return nullptr;
}

// Builds the engine definition of the table for one layout, with fields and indexes in list order.
// It returns nothing when the older layout lacks the whole table, so callers must test the result
// before using it.
std::optional<dao::TableDef> SchemaTable::Def(Layout layout) const {
  const bool older = layout == Layout::Older;
  if (older && !inOlder) return std::nullopt;
  dao::TableDef def;
  def.name = name;
  for (const SchemaField& f : fields) {
    if (older && !f.inOlder) continue;
    // A copy, because the renaming below must not touch the shared list. Only the field's own name
    // is translated; index definitions keep current names, which works as long as no index covers
    // a renamed field.
    dao::FieldDef fd = f.def;
    if (older) {
      // In an older file every field is the template's own.
      if (!f.olderName.isEmpty()) fd.name = f.olderName;
      // Matters for adbInfo and Scheme Names, whose fields ByUpgrade has set to refuse the empty
      // text. The other fields that reach this point already allow it.
      fd.allowZeroLength = true;
    }
    def.fields.push_back(fd);
  }
  for (const SchemaIndex& ix : indexes) {
    // The two marks are separate because an index can be missing on either side: AuditIDPrompt of
    // Audits- Prompt Comment is only in the current layout, and the old primary key only in the
    // older one.
    if (older ? !ix.inOlder : !ix.inCurrent) continue;
    def.indexes.push_back(ix.def);
  }
  return def;
}

// Both tables belong to the template and not to the upgrade's additions, so the test does not
// depend on whether a file has been upgraded. It looks at names only, not at fields or rows.
bool HoldsBuildingTables(const dao::Database& db) {
  return db.HasTable(QStringLiteral("Room Info")) && db.HasTable(QStringLiteral("Audit Main"));
}

// Opens the file just long enough to look for the two tables. A true result does not promise that
// the file can be opened now, since a file held by someone else also counts.
bool IsBuildingDatabaseFile(const QString& path) {
  try {
    std::shared_ptr<dao::Database> db = dao::OpenDatabase(path, false, true);
    const bool building = HoldsBuildingTables(*db);
    // Closed before returning, so that the probe does not keep the file open while the caller goes
    // on to open it.
    db->Close();
    return building;
  } catch (const dao::Error& e) {
    // These two errors mean that the file is in use and could not be examined, and it is then
    // taken for a building database. Any other engine error, such as a missing file or a foreign
    // format, gives false. Exceptions of other types pass through to the caller.
    return e.number() == dao::ErrExclusivelyLocked || e.number() == dao::ErrFileInUse;
  }
}

const std::vector<SchemaTable>& Tables() {
  // Built on the first call and kept until the program ends; the language makes this first
  // initialisation happen once even with several threads. Because the list never changes
  // afterwards, pointers from FindTable, field() and index() into it stay valid.
  static const std::vector<SchemaTable> tables = BuildTables();
  return tables;
}

// Compares the full name with case distinct, so blanks and hyphens must match, as in "Audits-
// Score". Returns null for an unknown table.
const SchemaTable* FindTable(const QString& tableName) {
  for (const SchemaTable& t : Tables())
    if (t.name == tableName) return &t;
  return nullptr;
}

// Collects the definitions of a whole file in the order of the list. For the older layout Def
// yields nothing for the six tables that the upgrade creates from scratch, and these are skipped.
std::vector<dao::TableDef> LayoutDefs(Layout layout) {
  std::vector<dao::TableDef> out;
  for (const SchemaTable& t : Tables())
    if (auto def = t.Def(layout)) out.push_back(std::move(*def));
  return out;
}

// The result is also the name of the matching field in Room Info: 2 gives "Sort Field 2" for both.
// The number is not checked; only 1 to 4 have a table, and for 5 FindTable returns null.
QString SortFieldTable(int n) { return QStringLiteral("Sort Field %1").arg(n); }

}  // namespace database::schema
