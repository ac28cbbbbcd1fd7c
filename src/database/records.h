#pragma once
// One record per table of a building database, named after its table, for code
// that passes a row around as a value. Fields that may hold Null are optional;
// keys and fields that are always written are plain values (Null reads as the
// empty text, 0 or No).
//
// Each record reads itself from the current row of a table cursor and writes
// itself into the cursor's pending row (after AddNew or Edit), field by field in
// the table's stored order. With RecordFields::Present only the fields that the
// cursor's table has are read or written, so the same record serves an older
// file that lacks the upgrade's fields.
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

#include "platform/dao/dao.h"

namespace database {

template <class T>
using Nullable = std::optional<T>;

enum class RecordFields {
  All,      // every field of the record; a field the table lacks fails with 3265
  Present,  // only the fields that the cursor's table has
};

#define ZNT_RECORD_IO(R)                                                                 \
  static R Read(const dao::Recordset& rs, RecordFields which = RecordFields::All);       \
  void Write(dao::Recordset& rs, RecordFields which = RecordFields::All) const;          \
  /* The table's field names in stored order, as the record reads and writes them. */    \
  static QStringList FieldNames();                                                       \
  bool operator==(const R&) const = default

struct AdbInfoRecord {
  static constexpr const char* Table = "adbInfo";
  Nullable<QString> version;
  ZNT_RECORD_IO(AdbInfoRecord);
};

struct RoomInfoRecord {
  static constexpr const char* Table = "Room Info";
  QString roomNumber;
  Nullable<QString> roomName;
  Nullable<QString> roomType;
  std::array<Nullable<QString>, 4> sortField;  // "Sort Field 1" to "Sort Field 4"
  Nullable<QString> notes;
  ZNT_RECORD_IO(RoomInfoRecord);
};

struct AuditMainRecord {
  static constexpr const char* Table = "Audit Main";
  int auditId = 0;
  QString roomNumber;
  QString date;  // "YYYY-MM-DD"
  QString time;  // "hh:mm am/pm"
  Nullable<QString> schemeNumber;
  Nullable<QString> auditorId;
  Nullable<double> score;
  Nullable<QString> comment;
  Nullable<QString> timeEnd;
  Nullable<QString> palmUserId;
  Nullable<QString> palmRoomNum;
  ZNT_RECORD_IO(AuditMainRecord);
};

struct AuditsAnswerRecord {
  static constexpr const char* Table = "Audits- Answer";
  int auditId = 0;
  QString prompt;
  int sequence = 0;
  bool answer = false;
  ZNT_RECORD_IO(AuditsAnswerRecord);
};

struct AuditsParagraphRecord {
  static constexpr const char* Table = "Audits- Paragraph";
  int auditId = 0;
  QString prompt;
  Nullable<QString> paragraph;
  ZNT_RECORD_IO(AuditsParagraphRecord);
};

struct AuditsPromptCommentRecord {
  static constexpr const char* Table = "Audits- Prompt Comment";
  int auditId = 0;
  QString prompt;
  Nullable<QString> promptComment;  // a comment code
  Nullable<QString> category;       // "PRMPT" for a prompt comment
  ZNT_RECORD_IO(AuditsPromptCommentRecord);
};

struct AuditsReadingRecord {
  static constexpr const char* Table = "Audits- Reading";
  int auditId = 0;
  QString prompt;
  Nullable<double> reading;
  ZNT_RECORD_IO(AuditsReadingRecord);
};

struct AuditsScoreRecord {
  static constexpr const char* Table = "Audits- Score";
  int auditId = 0;
  QString prompt;
  int score = 0;
  ZNT_RECORD_IO(AuditsScoreRecord);
};

struct AuditsItemCommentsRecord {
  static constexpr const char* Table = "Audits- Item Comments";
  int auditId = 0;
  QString prompt;
  QString type;
  Nullable<QString> comment;
  ZNT_RECORD_IO(AuditsItemCommentsRecord);
};

struct PromptsRecord {
  static constexpr const char* Table = "Prompts";
  QString prompt;  // five digits
  Nullable<QString> description;
  Nullable<QString> type;  // "S", "Q", "R" or "P"
  Nullable<QString> help;
  ZNT_RECORD_IO(PromptsRecord);
};

struct PromptParagraphsRecord {
  static constexpr const char* Table = "Prompt Paragraphs";
  QString prompt;
  Nullable<QString> paragraphHeader;
  ZNT_RECORD_IO(PromptParagraphsRecord);
};

struct SchemePromptsRecord {
  static constexpr const char* Table = "Scheme Prompts";
  QString schemeNumber;
  QString roomType;
  QString prompt;
  Nullable<int> weight;
  ZNT_RECORD_IO(SchemePromptsRecord);
};

struct SchemeNamesRecord {
  static constexpr const char* Table = "Scheme Names";
  QString schemeNumber;
  Nullable<QString> description;
  std::array<Nullable<int>, 10> score;  // "Score0" to "Score9"
  Nullable<int> show510Prompts;          // 10 or 5 score buttons
  std::array<Nullable<QString>, 10> scoreText;  // "Score Text 0" to "Score Text 9"
  ZNT_RECORD_IO(SchemeNamesRecord);
};

// A row of any of the four tables "Sort Field 1" to "Sort Field 4".
struct SortFieldRecord {
  QString sortField;
  Nullable<QString> description;
  ZNT_RECORD_IO(SortFieldRecord);
};

struct PromptTypesRecord {
  static constexpr const char* Table = "Prompt Types";
  QString promptType;
  Nullable<QString> description;
  ZNT_RECORD_IO(PromptTypesRecord);
};

struct RoomTypesRecord {
  static constexpr const char* Table = "Room Types";
  QString roomType;
  Nullable<QString> description;
  ZNT_RECORD_IO(RoomTypesRecord);
};

struct CommentsRecord {
  static constexpr const char* Table = "Comments";
  QString commentCode;
  Nullable<QString> dcDescription;  // the handheld's short text
  Nullable<QString> pcDescription;  // the long text
  ZNT_RECORD_IO(CommentsRecord);
};

struct CommentsPromptsRecord {
  static constexpr const char* Table = "Comments- Prompts";
  QString commentCode;
  QString prompt;
  ZNT_RECORD_IO(CommentsPromptsRecord);
};

struct QuestionGroupsDescribeRecord {
  static constexpr const char* Table = "Question Groups- Describe";
  QString groupCode;
  Nullable<QString> description;
  ZNT_RECORD_IO(QuestionGroupsDescribeRecord);
};

struct QuestionGroupsRecord {
  static constexpr const char* Table = "Question Groups";
  QString groupCode;
  int sequenceNumber = 0;
  Nullable<QString> question;
  bool preferredAnswer = false;
  Nullable<int> scoreYes;
  Nullable<int> scoreNo;
  ZNT_RECORD_IO(QuestionGroupsRecord);
};

struct PromptQuestionsRecord {
  static constexpr const char* Table = "Prompt Questions";
  QString prompt;
  int sequenceNumber = 0;
  bool status = false;  // the question is asked
  Nullable<QString> question;
  bool preferredAnswer = false;
  Nullable<int> scoreYes;
  Nullable<int> scoreNo;
  ZNT_RECORD_IO(PromptQuestionsRecord);
};

struct PromptReadingsRecord {
  static constexpr const char* Table = "Prompt Readings";
  QString prompt;
  Nullable<double> lowestRange;
  Nullable<double> targetReading;
  Nullable<double> highestRange;
  ZNT_RECORD_IO(PromptReadingsRecord);
};

struct BuildingInfoRecord {
  static constexpr const char* Table = "Building Info";
  Nullable<QString> buildingNumber;
  Nullable<QString> buildingName;
  Nullable<QString> customerName;
  Nullable<double> qcLowScore;
  Nullable<double> qcAcceptableScore;
  Nullable<double> qcHighScore;
  Nullable<double> qcCeiling;
  std::array<Nullable<QString>, 4> sortFieldDesc;  // "Sort Field 1 Desc" to "Sort Field 4 Desc"
  Nullable<QString> address;
  Nullable<double> qcLowRoomScore;
  Nullable<QString> usageCompanyName;
  Nullable<QString> usageDatabaseVersion;
  ZNT_RECORD_IO(BuildingInfoRecord);
};

struct AuditorsRecord {
  static constexpr const char* Table = "Auditors";
  QString auditorId;
  Nullable<QString> name;
  ZNT_RECORD_IO(AuditorsRecord);
};

struct ActivityPalmRecord {
  static constexpr const char* Table = "Activity_Palm";
  QString counter;  // seven digits with leading zeros
  Nullable<QString> palmUserId;
  Nullable<QString> date;
  Nullable<QString> time;
  Nullable<QString> actionTaken;
  ZNT_RECORD_IO(ActivityPalmRecord);
};

struct SavedFormulasDescribeRecord {
  static constexpr const char* Table = "Saved Formulas- Describe";
  int code = 0;
  Nullable<QString> description;
  std::array<Nullable<int>, 11> option;  // "Option0" to "Option10"
  ZNT_RECORD_IO(SavedFormulasDescribeRecord);
};

struct SavedFormulasRecord {
  static constexpr const char* Table = "Saved Formulas";
  int code = 0;
  int arrayIndex = 0;  // the field "Array"
  Nullable<QString> value;
  ZNT_RECORD_IO(SavedFormulasRecord);
};

struct CommentsCategoryDescribeRecord {
  static constexpr const char* Table = "Comments- Category- Describe";
  QString category;
  Nullable<QString> description;
  ZNT_RECORD_IO(CommentsCategoryDescribeRecord);
};

struct CommentsCategoryRecord {
  static constexpr const char* Table = "Comments- Category";
  QString category;
  QString commentCode;
  ZNT_RECORD_IO(CommentsCategoryRecord);
};

#undef ZNT_RECORD_IO

}  // namespace database
