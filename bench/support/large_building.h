#pragma once
// A large building for benchmarks: by default 5,000 rooms, 100,000 audits,
// 2,000,000 "Audits- Score" rows and 300,000 prompt comments, with answers,
// readings and paragraphs beside them, on the template's structure.
//
// The file starts as a template written through the database layer, so the
// layer's own definition tables describe every table; the rows then go in
// through plain prepared SQLite inserts inside one transaction, which is many
// times faster than cursors and leaves those definitions as they were.
//
// The rows relate as a real building's do: every audit names an existing room,
// scheme and auditor; every score row names one of the prompts that the audit's
// scheme gives the room's type; every prompt comment names a comment linked to
// its prompt.
#include <QString>

#include <cstdint>

namespace bench {

// Bump when the generated data changes, so cached files are made afresh.
inline constexpr const char* LargeBuildingDataVersion = "1";

struct LargeBuildingShape {
  int rooms = 5000;
  int auditsPerRoom = 20;        // audits of one room fall on different days
  int scoresPerAudit = 20;       // of the score prompts, at most ScorePrompts
  int commentsPerAudit = 3;      // prompt comments; at most scoresPerAudit
  int paragraphEvery = 5;        // every n-th audit has a paragraph answer

  // The fixed catalogue the audits draw on.
  static constexpr int ScorePrompts = 40;
  static constexpr int RoomTypes = 10;
  static constexpr int Schemes = 3;
  static constexpr int Auditors = 50;
  static constexpr int CommentsPerPrompt = 5;
  static constexpr int QuestionsPerAudit = 3;  // answers of the question prompt
  static constexpr int SortFieldValues = 8;    // values in each sort-field table

  long long audits() const { return static_cast<long long>(rooms) * auditsPerRoom; }
  long long scoreRows() const { return audits() * scoresPerAudit; }
  long long promptComments() const { return audits() * commentsPerAudit; }

  // A short text naming the shape, part of the cached file's name.
  QString Key() const;
  // Throws std::invalid_argument for a shape the generator cannot make.
  void Check() const;
};

enum class LargeBuildingLayout {
  Current,  // the template's structure
  Older,    // the older layout that the upgrade starts from
};

// Writes the large building to a new file. An existing file is refused (dao
// error 3204); a failure half-way leaves no file behind. For the older layout
// the rows of tables and fields that it lacks are left out, each audit's
// prompt comments fall on different prompts (its primary key allows one), and
// "adbInfo" carries olderVersion.
void WriteLargeBuilding(const QString& path, const LargeBuildingShape& shape = {},
                        LargeBuildingLayout layout = LargeBuildingLayout::Current,
                        const QString& olderVersion = QStringLiteral("1.6.1"));

// The folder that keeps generated buildings between runs: $ZNT_BENCH_CACHE when
// set, else "znt-bench" in the system's temporary folder.
QString LargeBuildingCacheFolder();

// The path of a cached large building of this shape and layout, made first when
// it is not there yet (or was left half-made). The name carries the data
// version and the structure version, so a changed generator makes a new file.
QString CachedLargeBuilding(const LargeBuildingShape& shape = {},
                            LargeBuildingLayout layout = LargeBuildingLayout::Current);

// The values the generator gives, for benchmarks that look rows up and for
// tests: audit ids run from 1 to shape.audits().
QString LargeRoomNumber(int room);               // room counted from 0
QString LargeScorePrompt(int prompt);            // score prompt counted from 0
int LargeAuditRoom(const LargeBuildingShape& shape, long long auditId);
// The n-th score prompt (from 0) of an audit, as counted from 0 among the prompts.
int LargeAuditScorePrompt(const LargeBuildingShape& shape, long long auditId, int n);

}  // namespace bench
