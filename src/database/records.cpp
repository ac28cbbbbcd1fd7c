/*
 * Moves rows between recordsets and plain record structures. Each record type has one list of
 * columns, and a column pairs a field name with two functions, one that takes the member out as a
 * Variant and one that puts it back. Read and Write walk that list and reach the recordset by
 * field name, while FieldNames returns the names in list order. A list is built on first use and
 * not changed afterwards, so a field added or renamed there takes effect in all three methods.
 */
#include "database/records.h"

#include <functional>
#include <vector>

namespace database {

namespace {

// One field of a record: its name in the table and how the record's member
// turns into a field value and back.
template <class R>
struct Column {
  // Must match the table's field name with its spaces and underscores, since it is the key handed
  // to the recordset's Get and Set.
  QString name;
  // The two functions hide the member's type, so text, number and flag columns of one record fit
  // in the same vector.
  std::function<dao::Variant(const R&)> get;
  std::function<void(R&, const dao::Variant&)> set;
};

// The overload is picked by the member's declared type, so an int, a double and a bool each reach
// the Variant as what they are, without a conversion on the way.
dao::Variant ToVariant(const QString& v) { return dao::Variant(v); }
dao::Variant ToVariant(int v) { return dao::Variant(v); }
dao::Variant ToVariant(double v) { return dao::Variant(v); }
dao::Variant ToVariant(bool v) { return dao::Variant(v); }
template <class T>
dao::Variant ToVariant(const Nullable<T>& v) {
  // An empty member becomes a default-constructed Variant. The plain overloads have to stand above
  // this template: for int, double and bool the compiler finds only those declared before it.
  return v ? ToVariant(*v) : dao::Variant();
}

// The plain overloads do not test for null; a null field gives whatever the Variant's own
// conversion returns. A column whose null must stay distinct from blank, zero or false needs a
// Nullable member.
void FromVariant(const dao::Variant& v, QString& out) { out = v.toString(); }
// The value is read as a long and narrowed, so the column's values have to fit an int.
void FromVariant(const dao::Variant& v, int& out) { out = static_cast<int>(v.toLong()); }
void FromVariant(const dao::Variant& v, double& out) { out = v.toDouble(); }
void FromVariant(const dao::Variant& v, bool& out) { out = v.toBool(); }
template <class T>
void FromVariant(const dao::Variant& v, Nullable<T>& out) {
  // Null empties the member even if it held a value before, so a record that is reused does not
  // keep the old one.
  if (v.isNull()) {
    out.reset();
    return;
  }
  // The field is converted into a plain T first, which lets the overloads above do the work for
  // the nullable members too.
  T value{};
  FromVariant(v, value);
  out = value;
}

template <class R, class T>
Column<R> Col(const QString& name, T R::*member) {
  // The pointer to member is captured by value and names no particular record, so one column
  // serves every record of the type. T is deduced from the member, and that settles which
  // conversion the two functions use.
  return {name, [member](const R& r) { return ToVariant(r.*member); },
          [member](R& r, const dao::Variant& v) { FromVariant(v, r.*member); }};
}

template <class R, class T, std::size_t N>
Column<R> Col(const QString& name, std::array<T, N> R::*member, std::size_t i) {
  // The same for one element of an array member. The index is captured as given and not checked
  // against N here; ColRange stays within the array.
  return {name, [member, i](const R& r) { return ToVariant((r.*member)[i]); },
          [member, i](R& r, const dao::Variant& v) { FromVariant(v, (r.*member)[i]); }};
}

// Adds the columns prefix + first .. prefix + (first + N - 1) + suffix for an array member.
template <class R, class T, std::size_t N>
void ColRange(std::vector<Column<R>>& out, const QString& pattern, std::array<T, N> R::*member, int first) {
  // The count comes from the array's size, so a longer array in the record adds columns without a
  // change here. With the pattern "Sort Field %1" and first = 1, element 0 becomes "Sort Field 1"
  // and element 1 "Sort Field 2".
  for (std::size_t i = 0; i < N; ++i) out.push_back(Col(pattern.arg(first + static_cast<int>(i)), member, i));
}

// Declared without a general body on purpose of use by specialization: a record type that gets no
// list of its own below cannot be linked.
template <class R>
const std::vector<Column<R>>& Columns();

template <>
const std::vector<Column<AdbInfoRecord>>& Columns<AdbInfoRecord>() {
  using R = AdbInfoRecord;
  static const std::vector<Column<R>> c = {Col("Version", &R::version)};
  return c;
}

template <>
const std::vector<Column<RoomInfoRecord>>& Columns<RoomInfoRecord>() {
  using R = RoomInfoRecord;
  // The lambda runs once, at the first call, because a range of numbered columns cannot be written
  // inside the braces of an initializer. The vector lives until the program ends, so the reference
  // returned stays valid.
  static const std::vector<Column<R>> c = [] {
    std::vector<Column<R>> v = {Col("Room Number", &R::roomNumber), Col("Room Name", &R::roomName),
                                Col("Room Type", &R::roomType)};
    // Numbered from 1, while the array counts from 0: "Sort Field 1" is sortField[0].
    ColRange(v, QStringLiteral("Sort Field %1"), &R::sortField, 1);
    v.push_back(Col("Notes", &R::notes));
    return v;
  }();
  return c;
}

template <>
const std::vector<Column<AuditMainRecord>>& Columns<AuditMainRecord>() {
  using R = AuditMainRecord;
  // Reading and writing go by name, so the order of these entries matters only to FieldNames and
  // to whoever relies on its order.
  static const std::vector<Column<R>> c = {
      Col("Audit_ID", &R::auditId),         Col("Room Number", &R::roomNumber), Col("Date", &R::date),
      Col("Time", &R::time),                Col("Scheme Number", &R::schemeNumber),
      Col("AuditorID", &R::auditorId),      Col("Score", &R::score),            Col("Comment", &R::comment),
      Col("Time_End", &R::timeEnd),         Col("PalmUserID", &R::palmUserId),
      Col("PalmRoomNum", &R::palmRoomNum),
  };
  return c;
}

// This table and the five Audits tables after it begin with the same two columns, Audit_ID and
// Prompt, and differ in what follows them.
template <>
const std::vector<Column<AuditsAnswerRecord>>& Columns<AuditsAnswerRecord>() {
  using R = AuditsAnswerRecord;
  static const std::vector<Column<R>> c = {Col("Audit_ID", &R::auditId), Col("Prompt", &R::prompt),
                                           Col("Sequence", &R::sequence), Col("Answer", &R::answer)};
  return c;
}

template <>
const std::vector<Column<AuditsParagraphRecord>>& Columns<AuditsParagraphRecord>() {
  using R = AuditsParagraphRecord;
  static const std::vector<Column<R>> c = {Col("Audit_ID", &R::auditId), Col("Prompt", &R::prompt),
                                           Col("Paragraph", &R::paragraph)};
  return c;
}

template <>
const std::vector<Column<AuditsPromptCommentRecord>>& Columns<AuditsPromptCommentRecord>() {
  using R = AuditsPromptCommentRecord;
  static const std::vector<Column<R>> c = {Col("Audit_ID", &R::auditId), Col("Prompt", &R::prompt),
                                           Col("Prompt Comment", &R::promptComment),
                                           Col("Category", &R::category)};
  return c;
}

template <>
const std::vector<Column<AuditsReadingRecord>>& Columns<AuditsReadingRecord>() {
  using R = AuditsReadingRecord;
  static const std::vector<Column<R>> c = {Col("Audit_ID", &R::auditId), Col("Prompt", &R::prompt),
                                           Col("Reading", &R::reading)};
  return c;
}

template <>
const std::vector<Column<AuditsScoreRecord>>& Columns<AuditsScoreRecord>() {
  using R = AuditsScoreRecord;
  static const std::vector<Column<R>> c = {Col("Audit_ID", &R::auditId), Col("Prompt", &R::prompt),
                                           Col("Score", &R::score)};
  return c;
}

template <>
const std::vector<Column<AuditsItemCommentsRecord>>& Columns<AuditsItemCommentsRecord>() {
  using R = AuditsItemCommentsRecord;
  static const std::vector<Column<R>> c = {Col("Audit_ID", &R::auditId), Col("Prompt", &R::prompt),
                                           Col("Type", &R::type), Col("Comment", &R::comment)};
  return c;
}

template <>
const std::vector<Column<PromptsRecord>>& Columns<PromptsRecord>() {
  using R = PromptsRecord;
  static const std::vector<Column<R>> c = {Col("Prompt", &R::prompt), Col("Description", &R::description),
                                           Col("Type", &R::type), Col("Help", &R::help)};
  return c;
}

template <>
const std::vector<Column<PromptParagraphsRecord>>& Columns<PromptParagraphsRecord>() {
  using R = PromptParagraphsRecord;
  static const std::vector<Column<R>> c = {Col("Prompt", &R::prompt),
                                           Col("Paragraph Header", &R::paragraphHeader)};
  return c;
}

template <>
const std::vector<Column<SchemePromptsRecord>>& Columns<SchemePromptsRecord>() {
  using R = SchemePromptsRecord;
  static const std::vector<Column<R>> c = {Col("Scheme Number", &R::schemeNumber), Col("Room Type", &R::roomType),
                                           Col("Prompt", &R::prompt), Col("Weight", &R::weight)};
  return c;
}

template <>
const std::vector<Column<SchemeNamesRecord>>& Columns<SchemeNamesRecord>() {
  using R = SchemeNamesRecord;
  static const std::vector<Column<R>> c = [] {
    std::vector<Column<R>> v = {Col("Scheme Number", &R::schemeNumber), Col("Description", &R::description)};
    // Both ranges of this table count from 0, unlike the sort fields of a room, so the number in
    // the name equals the array index: score[0] is "Score0" and scoreText[0] is "Score Text 0".
    // The second pattern has spaces and the first has none.
    ColRange(v, QStringLiteral("Score%1"), &R::score, 0);
    v.push_back(Col("Show510Prompts", &R::show510Prompts));
    ColRange(v, QStringLiteral("Score Text %1"), &R::scoreText, 0);
    return v;
  }();
  return c;
}

template <>
const std::vector<Column<SortFieldRecord>>& Columns<SortFieldRecord>() {
  using R = SortFieldRecord;
  // The bare name "Sort Field" is a column of its own here, not one of the numbered ones in the
  // room table.
  static const std::vector<Column<R>> c = {Col("Sort Field", &R::sortField), Col("Description", &R::description)};
  return c;
}

template <>
const std::vector<Column<PromptTypesRecord>>& Columns<PromptTypesRecord>() {
  using R = PromptTypesRecord;
  static const std::vector<Column<R>> c = {Col("Prompt Type", &R::promptType), Col("Description", &R::description)};
  return c;
}

template <>
const std::vector<Column<RoomTypesRecord>>& Columns<RoomTypesRecord>() {
  using R = RoomTypesRecord;
  static const std::vector<Column<R>> c = {Col("Room Type", &R::roomType), Col("Description", &R::description)};
  return c;
}

template <>
const std::vector<Column<CommentsRecord>>& Columns<CommentsRecord>() {
  using R = CommentsRecord;
  static const std::vector<Column<R>> c = {Col("Comment Code", &R::commentCode),
                                           Col("DC Description", &R::dcDescription),
                                           Col("PC Description", &R::pcDescription)};
  return c;
}

template <>
const std::vector<Column<CommentsPromptsRecord>>& Columns<CommentsPromptsRecord>() {
  using R = CommentsPromptsRecord;
  static const std::vector<Column<R>> c = {Col("Comment Code", &R::commentCode), Col("Prompt", &R::prompt)};
  return c;
}

template <>
const std::vector<Column<QuestionGroupsDescribeRecord>>& Columns<QuestionGroupsDescribeRecord>() {
  using R = QuestionGroupsDescribeRecord;
  static const std::vector<Column<R>> c = {Col("Group Code", &R::groupCode), Col("Description", &R::description)};
  return c;
}

template <>
const std::vector<Column<QuestionGroupsRecord>>& Columns<QuestionGroupsRecord>() {
  using R = QuestionGroupsRecord;
  // The two score columns are spelled with an underscore and the others with a space; the question
  // table of the prompts below uses the same spellings.
  static const std::vector<Column<R>> c = {
      Col("Group Code", &R::groupCode),          Col("Sequence Number", &R::sequenceNumber),
      Col("Question", &R::question),             Col("Preferred Answer", &R::preferredAnswer),
      Col("Score_YES", &R::scoreYes),            Col("Score_NO", &R::scoreNo),
  };
  return c;
}

template <>
const std::vector<Column<PromptQuestionsRecord>>& Columns<PromptQuestionsRecord>() {
  using R = PromptQuestionsRecord;
  static const std::vector<Column<R>> c = {
      Col("Prompt", &R::prompt),       Col("Sequence Number", &R::sequenceNumber),
      Col("Status", &R::status),       Col("Question", &R::question),
      Col("Preferred Answer", &R::preferredAnswer), Col("Score_YES", &R::scoreYes),
      Col("Score_NO", &R::scoreNo),
  };
  return c;
}

template <>
const std::vector<Column<PromptReadingsRecord>>& Columns<PromptReadingsRecord>() {
  using R = PromptReadingsRecord;
  static const std::vector<Column<R>> c = {Col("Prompt", &R::prompt), Col("Lowest Range", &R::lowestRange),
                                           Col("Target Reading", &R::targetReading),
                                           Col("Highest Range", &R::highestRange)};
  return c;
}

template <>
const std::vector<Column<BuildingInfoRecord>>& Columns<BuildingInfoRecord>() {
  using R = BuildingInfoRecord;
  static const std::vector<Column<R>> c = [] {
    std::vector<Column<R>> v = {
        Col("Building Number", &R::buildingNumber),   Col("Building Name", &R::buildingName),
        Col("Customer Name", &R::customerName),       Col("QC Low Score", &R::qcLowScore),
        Col("QC Acceptable Score", &R::qcAcceptableScore), Col("QC High Score", &R::qcHighScore),
        Col("QC Ceiling", &R::qcCeiling),
    };
    // The number stands inside the name here: sortFieldDesc[0] is "Sort Field 1 Desc". The columns
    // after it are pushed one by one to keep their place behind the range.
    ColRange(v, QStringLiteral("Sort Field %1 Desc"), &R::sortFieldDesc, 1);
    v.push_back(Col("Address", &R::address));
    v.push_back(Col("QC Low Room Score", &R::qcLowRoomScore));
    v.push_back(Col("Usage_CompanyName", &R::usageCompanyName));
    v.push_back(Col("Usage_DatabaseVersion", &R::usageDatabaseVersion));
    return v;
  }();
  return c;
}

template <>
const std::vector<Column<AuditorsRecord>>& Columns<AuditorsRecord>() {
  using R = AuditorsRecord;
  static const std::vector<Column<R>> c = {Col("AuditorID", &R::auditorId), Col("Name", &R::name)};
  return c;
}

template <>
const std::vector<Column<ActivityPalmRecord>>& Columns<ActivityPalmRecord>() {
  using R = ActivityPalmRecord;
  static const std::vector<Column<R>> c = {Col("Counter", &R::counter), Col("PalmUserID", &R::palmUserId),
                                           Col("Date", &R::date), Col("Time", &R::time),
                                           Col("ActionTaken", &R::actionTaken)};
  return c;
}

template <>
const std::vector<Column<SavedFormulasDescribeRecord>>& Columns<SavedFormulasDescribeRecord>() {
  using R = SavedFormulasDescribeRecord;
  static const std::vector<Column<R>> c = [] {
    std::vector<Column<R>> v = {Col("Code", &R::code), Col("Description", &R::description)};
    // Counts from 0, so option[0] is the column "Option0".
    ColRange(v, QStringLiteral("Option%1"), &R::option, 0);
    return v;
  }();
  return c;
}

template <>
const std::vector<Column<SavedFormulasRecord>>& Columns<SavedFormulasRecord>() {
  using R = SavedFormulasRecord;
  // The member's name differs from its column here: arrayIndex holds the field "Array".
  static const std::vector<Column<R>> c = {Col("Code", &R::code), Col("Array", &R::arrayIndex),
                                           Col("Value", &R::value)};
  return c;
}

template <>
const std::vector<Column<CommentsCategoryDescribeRecord>>& Columns<CommentsCategoryDescribeRecord>() {
  using R = CommentsCategoryDescribeRecord;
  static const std::vector<Column<R>> c = {Col("Category", &R::category), Col("Description", &R::description)};
  return c;
}

template <>
const std::vector<Column<CommentsCategoryRecord>>& Columns<CommentsCategoryRecord>() {
  using R = CommentsCategoryRecord;
  static const std::vector<Column<R>> c = {Col("Category", &R::category), Col("Comment Code", &R::commentCode)};
  return c;
}

// With All the recordset is not consulted, so a column it lacks still goes on to Get or Set.
// Otherwise a column counts only when the recordset has it: for a query that selects just Prompt
// and Score, Audit_ID is passed over.
bool Wanted(const dao::Recordset& rs, const QString& field, RecordFields which) {
  return which == RecordFields::All || rs.Definition().fieldIndex(field) >= 0;
}

template <class R>
R ReadColumns(const dao::Recordset& rs, RecordFields which) {
  // A column that is passed over leaves its member as the default construction of R made it, so
  // the caller cannot tell from the record alone that the field was not read.
  R r;
  for (const Column<R>& c : Columns<R>())
    if (Wanted(rs, c.name, which)) c.set(r, rs.Get(c.name));
  return r;
}

// Each wanted member is written, changed or not, so a record filled from a partial recordset and
// written with All also carries the defaults of the members that were not read. Only Set is called
// here; nothing in this function begins or saves an edit.
template <class R>
void WriteColumns(const R& r, dao::Recordset& rs, RecordFields which) {
  for (const Column<R>& c : Columns<R>())
    if (Wanted(rs, c.name, which)) rs.Set(c.name, c.get(r));
}

// The names come back bare. Some contain spaces, such as "Room Number", and need quoting before
// they go into an SQL statement.
template <class R>
QStringList ColumnNames() {
  QStringList names;
  for (const Column<R>& c : Columns<R>()) names << c.name;
  return names;
}

}  // namespace

// Defines the three public methods of a record on top of the templates above. It has to be used
// after the column lists, because a specialization must be declared before the first use that
// would instantiate it.
#define ZNT_RECORD_IO_IMPL(R)                                                                     \
  R R::Read(const dao::Recordset& rs, RecordFields which) { return ReadColumns<R>(rs, which); }   \
  void R::Write(dao::Recordset& rs, RecordFields which) const { WriteColumns(*this, rs, which); } \
  QStringList R::FieldNames() { return ColumnNames<R>(); }

// A new record type needs a line here as well as its column list; without the line its Read, Write
// and FieldNames have no definition.
ZNT_RECORD_IO_IMPL(AdbInfoRecord)
ZNT_RECORD_IO_IMPL(RoomInfoRecord)
ZNT_RECORD_IO_IMPL(AuditMainRecord)
ZNT_RECORD_IO_IMPL(AuditsAnswerRecord)
ZNT_RECORD_IO_IMPL(AuditsParagraphRecord)
ZNT_RECORD_IO_IMPL(AuditsPromptCommentRecord)
ZNT_RECORD_IO_IMPL(AuditsReadingRecord)
ZNT_RECORD_IO_IMPL(AuditsScoreRecord)
ZNT_RECORD_IO_IMPL(AuditsItemCommentsRecord)
ZNT_RECORD_IO_IMPL(PromptsRecord)
ZNT_RECORD_IO_IMPL(PromptParagraphsRecord)
ZNT_RECORD_IO_IMPL(SchemePromptsRecord)
ZNT_RECORD_IO_IMPL(SchemeNamesRecord)
ZNT_RECORD_IO_IMPL(SortFieldRecord)
ZNT_RECORD_IO_IMPL(PromptTypesRecord)
ZNT_RECORD_IO_IMPL(RoomTypesRecord)
ZNT_RECORD_IO_IMPL(CommentsRecord)
ZNT_RECORD_IO_IMPL(CommentsPromptsRecord)
ZNT_RECORD_IO_IMPL(QuestionGroupsDescribeRecord)
ZNT_RECORD_IO_IMPL(QuestionGroupsRecord)
ZNT_RECORD_IO_IMPL(PromptQuestionsRecord)
ZNT_RECORD_IO_IMPL(PromptReadingsRecord)
ZNT_RECORD_IO_IMPL(BuildingInfoRecord)
ZNT_RECORD_IO_IMPL(AuditorsRecord)
ZNT_RECORD_IO_IMPL(ActivityPalmRecord)
ZNT_RECORD_IO_IMPL(SavedFormulasDescribeRecord)
ZNT_RECORD_IO_IMPL(SavedFormulasRecord)
ZNT_RECORD_IO_IMPL(CommentsCategoryDescribeRecord)
ZNT_RECORD_IO_IMPL(CommentsCategoryRecord)

#undef ZNT_RECORD_IO_IMPL

}  // namespace database
