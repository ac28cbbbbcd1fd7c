#pragma once
// A small sample building for tests and the demonstration folder: rooms, room
// types and sort-field values, auditors, prompts of the four types (scores,
// questions, a reading range, a paragraph header), two schemes with their
// prompts and weights, comments with categories ("PRMPT" among them), and four
// audits with score, answer, reading, paragraph and prompt-comment rows.
//
// The rows are plain data (SampleBuilding()) so that tests can compare against
// them; the writers put them into a new file made from the template.
#include <QString>

#include <array>
#include <vector>

#include "database/records.h"

namespace tools {

struct SampleBuildingData {
  database::BuildingInfoRecord buildingInfo;
  std::vector<database::RoomTypesRecord> roomTypes;
  std::array<std::vector<database::SortFieldRecord>, 4> sortFields;  // "Sort Field 1" to "Sort Field 4"
  std::vector<database::RoomInfoRecord> rooms;
  std::vector<database::AuditorsRecord> auditors;
  std::vector<database::PromptsRecord> prompts;
  std::vector<database::PromptQuestionsRecord> promptQuestions;
  std::vector<database::PromptReadingsRecord> promptReadings;
  std::vector<database::PromptParagraphsRecord> promptParagraphs;
  std::vector<database::QuestionGroupsDescribeRecord> questionGroupsDescribe;
  std::vector<database::QuestionGroupsRecord> questionGroups;
  std::vector<database::SchemeNamesRecord> schemes;
  std::vector<database::SchemePromptsRecord> schemePrompts;
  std::vector<database::CommentsRecord> comments;
  // Categories besides "PRMPT", which the template carries already.
  std::vector<database::CommentsCategoryDescribeRecord> categories;
  std::vector<database::CommentsCategoryRecord> commentCategories;
  std::vector<database::CommentsPromptsRecord> commentPrompts;
  std::vector<database::AuditMainRecord> audits;
  std::vector<database::AuditsScoreRecord> scores;
  std::vector<database::AuditsAnswerRecord> answers;
  std::vector<database::AuditsReadingRecord> readings;
  std::vector<database::AuditsParagraphRecord> paragraphs;
  std::vector<database::AuditsPromptCommentRecord> promptComments;
  std::vector<database::ActivityPalmRecord> activity;
};

// The sample's rows. Each audit's score is the weighted average of its score
// rows (weights of its scheme for the room's type) as a percentage of the
// ceiling of 10, as the handheld merge computes it.
const SampleBuildingData& SampleBuilding();

// Writes the sample building as a new file at the current structure. An existing
// file is refused (dao error 3204); a failure half-way leaves no file behind.
void WriteSampleBuilding(const QString& path);

// The same building in the older layout, with the given version (lower than the
// structure version): rows of the tables that layout lacks are left out, so are
// the fields it lacks, and of several comments on one prompt of an audit only
// the first (the older primary key allows one). "Weight" of "Prompt Questions"
// takes each question's yes points.
void WriteOlderSampleBuilding(const QString& path, const QString& version);

}  // namespace tools
