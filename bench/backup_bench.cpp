// The backup before a recalculation on the large building.
//
//   Backup_Program  the program's backup in the recalculation's mode (asks
//                   nothing): a consistent snapshot of the building, its
//                   names read, SQLite's quick check of it, the zip archive in
//                   "winzip" and its copy in "winzip/archive"
//   Backup_Plain    the same work in plain code: a snapshot by SQLite's backup
//                   API, the names read, SQLite's quick check, libzip at the
//                   program's level (deflate, level 1), the copy into
//                   "archive" (written beside it, put on disk and renamed) and
//                   the archive renamed into place
//   Archive_Ours    the program's archive writing alone, of the building file
//   Archive_Plain   libzip in plain code, the same: one entry, deflate level 1
//
// Every timed run's archive must unpack to the building, byte for byte: one
// entry named as the building's file, holding the same bytes as a snapshot of
// the building made by SQLite's backup API after the run (for the archive
// writing alone, as the building file), its copy in "archive" the same bytes;
// and it must hold its entry as the other side's do (the same method and the
// same deflated bytes, so deflated at the same level), after the same quick
// check's findings (as SQLite returns them, on any connection). The run stops
// before any ratio when one does not. After the runs the
// program prints the ratios of the program's backup to the plain backup and
// of its archive writing to plain libzip (wall clock and processor time), and
// the archives' sizes beside the building's. A smaller building for quick
// runs: ZNT_BENCH_ROOMS=500.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <zip.h>

#include <fcntl.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include "database/backup.h"
#include "database/building_db.h"
#include "platform/files/files.h"
#include "program/main_state.h"
#include "support/large_building.h"
#include "support/plain_sqlite.h"
#include "support/program_setup.h"
#include "support/quiet_interaction.h"
#include "support/runner/ratio_reporter.h"
#include "support/same_outcome.h"
#include "support/sqlite_reads.h"

namespace {

const bench::LargeBuildingShape& Shape() { return bench::ShapeFromEnvironment(); }

QString Folder() { return bench::ScratchFolder(QStringLiteral("backup")); }

const QString kFile = QStringLiteral("ZNT_LARGE.MDB");

qint64 g_building = 0, g_program = 0, g_plainBackup = 0, g_ours = 0, g_plain = 0;

// "NAME: N bytes, SHA-1 ..." of a file, or of an archive's one entry.
std::string Fingerprint(const QString& name, qint64 bytes, const QByteArray& sha1) {
  return name.toStdString() + ": " + std::to_string(bytes) + " bytes, SHA-1 " + sha1.toHex().toStdString();
}

std::string FileFingerprint(const QString& path) {
  QFile file(path);
  QCryptographicHash hash(QCryptographicHash::Sha1);
  if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) return "cannot read " + path.toStdString();
  return Fingerprint(QFileInfo(path).fileName(), file.size(), hash.result());
}

// What the archive unpacks to: its one entry's name, size and SHA-1 (read
// through libzip, which checks the entry's CRC as it goes).
std::string ArchiveFingerprint(const QString& path) {
  int error = 0;
  zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (zip == nullptr) return "cannot open the archive " + path.toStdString();
  std::string out;
  if (zip_get_num_entries(zip, 0) != 1) {
    out = std::to_string(zip_get_num_entries(zip, 0)) + " entries";
  } else if (zip_file_t* entry = zip_fopen_index(zip, 0, 0)) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    std::vector<char> buffer(1 << 20);
    qint64 bytes = 0;
    zip_int64_t n = 0;
    while ((n = zip_fread(entry, buffer.data(), buffer.size())) > 0) {
      hash.addData(QByteArrayView(buffer.data(), static_cast<qsizetype>(n)));
      bytes += n;
    }
    const bool read = n == 0 && zip_fclose(entry) == 0;
    out = read ? Fingerprint(QString::fromUtf8(zip_get_name(zip, 0, ZIP_FL_ENC_GUESS)), bytes, hash.result())
               : std::string("the entry cannot be read: ") + zip_strerror(zip);
  } else {
    out = std::string("the entry cannot be opened: ") + zip_strerror(zip);
  }
  zip_discard(zip);
  return out;
}

// How the archive holds its entry: the method and flags it was stored with,
// and the stored (deflated) bytes themselves, which say at what level they
// were deflated. Two archives of the same content written alike hold the same.
std::string StoredEntry(const QString& path) {
  int error = 0;
  zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
  if (zip == nullptr) return "cannot open the archive " + path.toStdString();
  std::string out;
  zip_stat_t info;
  zip_stat_init(&info);
  zip_file_t* entry = nullptr;
  if (zip_stat_index(zip, 0, 0, &info) != 0 || !(entry = zip_fopen_index(zip, 0, ZIP_FL_COMPRESSED))) {
    out = std::string("the stored entry cannot be read: ") + zip_strerror(zip);
  } else {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    std::vector<char> buffer(1 << 20);
    zip_int64_t n = 0;
    while ((n = zip_fread(entry, buffer.data(), buffer.size())) > 0)
      hash.addData(QByteArrayView(buffer.data(), static_cast<qsizetype>(n)));
    zip_fclose(entry);
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(info.crc));
    out = "method " + std::to_string(info.comp_method) + ", " + std::to_string(info.comp_size) +
          " bytes stored, CRC " + crc + ", stored SHA-1 " + hash.result().toHex().toStdString();
  }
  zip_discard(zip);
  return out;
}

// A snapshot of the building as it is now, by SQLite's backup API: what every
// backup's archive must hold.
std::string SnapshotFingerprint() {
  const QString reference = Folder() + QStringLiteral("reference/");
  QDir(reference).removeRecursively();
  QDir().mkpath(reference);
  sqlite3* source = bench::OpenPlain(Folder() + kFile, true);
  sqlite3* out = nullptr;
  sqlite3_open_v2(QFile::encodeName(reference + kFile).constData(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                  nullptr);
  sqlite3_backup* backup = sqlite3_backup_init(out, "main", source, "main");
  const bool done = backup != nullptr && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
  const bool finished = sqlite3_backup_finish(backup) == SQLITE_OK;
  sqlite3_close(out);
  sqlite3_close(source);
  const std::string fingerprint = done && finished ? FileFingerprint(reference + kFile) : "no snapshot";
  QDir(reference).removeRecursively();
  return fingerprint;
}

// What a timed run left: the archive's entry as it unpacks, as it is stored,
// and (for a whole backup) the findings of the quick checks the run made.
struct Archived {
  std::string entry;
  std::string stored;
  std::optional<bench::Reads> checks;  // none for the archive writing alone
  bool operator==(const Archived&) const = default;
};
std::string Describe(const Archived& a) {
  return a.entry + "; " + a.stored +
         (a.checks ? "; quick check findings: " + (a.checks->rows() ? a.checks->Describe() : std::string("none"))
                   : std::string());
}

// Every timed run's archive, compared with the other side's; a ratio is
// printed only once both sides' runs were compared.
bench::SameOutcome<Archived>& BackupOutcomes() {
  static bench::SameOutcome<Archived> outcomes("the backup's archive, program / plain", Describe);
  return outcomes;
}
bench::SameOutcome<Archived>& ArchiveOutcomes() {
  static bench::SameOutcome<Archived> outcomes("the archive of the building file, ours / plain", Describe);
  return outcomes;
}
void Check(const std::string& archive, const std::string& expected, const std::string& what) {
  bench::RequireSame(archive == expected, what + " does not unpack to the building\n  archive:  " + archive +
                                              "\n  building: " + expected);
}

void RemoveArchives() { QDir(Folder() + QStringLiteral("winzip")).removeRecursively(); }

// The newest archive of winzip/ (the only one there), or "".
QString ArchiveIn(const QString& folder) {
  const QStringList archives = QDir(folder).entryList({QStringLiteral("*.zip")}, QDir::Files);
  return archives.isEmpty() ? QString() : folder + archives.first();
}

// The bytes of a file, without its name.
std::string Bytes(const QString& path) {
  const std::string f = FileFingerprint(path);
  return f.substr(f.find(':') + 1);
}

// Checks that a backup (`side`: "the program's" or "the plain") left its
// archive in winzip/, unpacking to the building, and its copy in archive/,
// the same bytes; keeps the archive's size in `size` and returns what the
// archive holds, with the quick checks the backup made.
Archived CheckedBackup(const std::string& side, qint64& size, const bench::Reads& checks) {
  const QString archive = ArchiveIn(Folder() + QStringLiteral("winzip/"));
  const QString copy = ArchiveIn(Folder() + QStringLiteral("winzip/archive/"));
  bench::RequireSame(!archive.isEmpty() && !copy.isEmpty(), side + " backup left no archive or no copy");
  size = QFileInfo(archive).size();
  Archived out{ArchiveFingerprint(archive), StoredEntry(archive), checks};
  Check(out.entry, SnapshotFingerprint(), side + " archive");
  bench::RequireSame(Bytes(copy) == Bytes(archive), side + " copy in archive/ is not the archive: " + Bytes(copy) +
                                                        " / " + Bytes(archive));
  return out;
}

// The quick checks a run makes, as SQLite returns their findings: the
// program's connections and the plain side's alike.
class QuickChecks {
 public:
  QuickChecks()
      : trace_([this](sqlite3_stmt* st) {
          if (!bench::ReadsFrom(st, "quick_check")) return;
          bench::FoldColumn(found_, st, 0);
          found_.EndRow();
        }) {}
  const bench::Reads& found() const { return found_; }

 private:
  bench::Reads found_;
  bench::TraceRows trace_;
};

void Backup_Program(benchmark::State& state) {
  for (auto _ : state) {
    {
      bench::Untimed untimed(state);
      RemoveArchives();
    }
    program::FormMessage = QStringLiteral("DONTASK");
    bool backedUp = false;
    bench::Reads checks;
    {
      const QuickChecks quick;
      backedUp = database::BackupCurrentDatabase();
      checks = quick.found();
    }
    if (!backedUp) {
      state.SkipWithError("the program's backup failed");
      break;
    }
    bench::Untimed untimed(state);
    BackupOutcomes().Ours(CheckedBackup("the program's", g_program, checks));
  }
}

// ---- The plain backup.

void WriteArchive(const std::string& archive, const std::string& entryName, const std::string& content) {
  int error = 0;
  zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip) throw std::runtime_error("zip_open");
  zip_source_t* source = zip_source_file(zip, content.c_str(), 0, -1);
  const zip_int64_t index = zip_file_add(zip, entryName.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  if (index < 0 || zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1) < 0 ||
      zip_close(zip) != 0)
    throw std::runtime_error("zip");
}

// Copies `from` to `to`: written beside it, put on disk, then renamed over it.
void CopyPlain(const std::string& from, const std::string& to) {
  const std::string written = to + ".part";
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = ::open(written.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (in < 0 || out < 0) throw std::runtime_error("cannot copy " + from);
  std::vector<char> buffer(1 << 20);
  ssize_t n = 0;
  while ((n = ::read(in, buffer.data(), buffer.size())) > 0) {
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
      if (w <= 0) throw std::runtime_error("cannot write " + written);
      done += w;
    }
  }
  if (n < 0 || ::fsync(out) != 0) throw std::runtime_error("cannot copy " + from);
  ::close(in);
  ::close(out);
  if (::rename(written.c_str(), to.c_str()) != 0) throw std::runtime_error("cannot rename " + written);
}

// The whole backup in plain code; throws on a failure.
void PlainBackup() {
  const QString zipFolder = Folder() + QStringLiteral("winzip/");
  const QString archiveFolder = zipFolder + QStringLiteral("archive/");
  if (!QDir().mkpath(archiveFolder)) throw std::runtime_error("cannot make " + archiveFolder.toStdString());
  const std::string snapshot = (zipFolder + QStringLiteral("PLAIN_SNAPSHOT.MDB")).toStdString();
  const std::string unfinished = (zipFolder + QStringLiteral("plain.zip.part")).toStdString();
  const std::string name = "KX_AUDIT_PLAIN.zip";
  // The snapshot, by the backup API in one step.
  {
    sqlite3* source = bench::OpenPlain(Folder() + kFile, true);
    sqlite3* out = nullptr;
    if (sqlite3_open_v2(snapshot.c_str(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot make the snapshot");
    sqlite3_backup* backup = sqlite3_backup_init(out, "main", source, "main");
    const bool done = backup != nullptr && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
    if (sqlite3_backup_finish(backup) != SQLITE_OK || !done) throw std::runtime_error("the snapshot failed");
    sqlite3_close(out);
    sqlite3_close(source);
  }
  // The names the archive is named after, read from the snapshot, and its quick check.
  {
    sqlite3* db = bench::OpenPlain(QString::fromStdString(snapshot), true);
    sqlite3_stmt* names = bench::Prepare(db, "SELECT \"Customer Name\", \"Building Name\" FROM \"Building Info\"");
    if (sqlite3_step(names) != SQLITE_ROW) throw std::runtime_error("the snapshot holds no building");
    benchmark::DoNotOptimize(bench::ColumnText(names, 0) + bench::ColumnText(names, 1));
    sqlite3_finalize(names);
    sqlite3_stmt* check = bench::Prepare(db, "PRAGMA quick_check");
    if (sqlite3_step(check) != SQLITE_ROW || bench::ColumnText(check, 0) != "ok")
      throw std::runtime_error("the snapshot is damaged");
    sqlite3_finalize(check);
    sqlite3_close(db);
  }
  WriteArchive(unfinished, kFile.toStdString(), snapshot);
  ::unlink(snapshot.c_str());
  CopyPlain(unfinished, (archiveFolder + QString::fromStdString(name)).toStdString());
  if (::rename(unfinished.c_str(), (zipFolder + QString::fromStdString(name)).toStdString().c_str()) != 0)
    throw std::runtime_error("cannot rename the archive");
}

void Backup_Plain(benchmark::State& state) {
  for (auto _ : state) {
    {
      bench::Untimed untimed(state);
      RemoveArchives();
    }
    bench::Reads checks;
    {
      const QuickChecks quick;
      PlainBackup();
      checks = quick.found();
    }
    bench::Untimed untimed(state);
    BackupOutcomes().Plain(CheckedBackup("the plain", g_plainBackup, checks));
  }
}

// ---- The archive writing alone.

// What an archive of the building file holds; it must unpack to the file.
Archived CheckedArchive(const QString& archive, const std::string& side) {
  Archived out{ArchiveFingerprint(archive), StoredEntry(archive), {}};
  Check(out.entry, FileFingerprint(Folder() + kFile), side + " archive of the building file");
  return out;
}

void Archive_Ours(benchmark::State& state) {
  const QString archive = Folder() + QStringLiteral("ours.zip");
  for (auto _ : state) {
    try {
      database::WriteBackupArchive(archive, kFile, Folder() + kFile);
    } catch (const database::BackupFailure& f) {
      state.SkipWithError(f.reason.toStdString().c_str());
      break;
    }
    bench::Untimed untimed(state);
    g_ours = QFileInfo(archive).size();
    ArchiveOutcomes().Ours(CheckedArchive(archive, "the program's"));
  }
}

void Archive_Plain(benchmark::State& state) {
  const QString archive = Folder() + QStringLiteral("plain.zip");
  for (auto _ : state) {
    WriteArchive(archive.toStdString(), kFile.toStdString(), (Folder() + kFile).toStdString());
    bench::Untimed untimed(state);
    g_plain = QFileInfo(archive).size();
    ArchiveOutcomes().Plain(CheckedArchive(archive, "the plain"));
  }
}

BENCHMARK(Backup_Program)->Unit(benchmark::kMillisecond)->Iterations(bench::IterationCount(3));
BENCHMARK(Backup_Plain)->Unit(benchmark::kMillisecond)->Iterations(bench::IterationCount(3));
BENCHMARK(Archive_Ours)->Unit(benchmark::kMillisecond)->Iterations(bench::IterationCount(3));
BENCHMARK(Archive_Plain)->Unit(benchmark::kMillisecond)->Iterations(bench::IterationCount(3));

}  // namespace

int main(int argc, char** argv) {
  const auto backups = [] { return BackupOutcomes().Compared(); };
  const auto archives = [] { return ArchiveOutcomes().Compared(); };
  return bench::RunBenchmarks(
      argc, argv, bench::Application::Widgets,
      {{"backup program/plain", "Backup_Program", "Backup_Plain", 1.5, bench::Clock::Real, backups},
       {"archive writing ours/libzip level 1", "Archive_Ours", "Archive_Plain", 1.5, bench::Clock::Real, archives},
       // Processor time: on a busy machine the disk's waits swamp the wall clock.
       {"backup program/plain (processor)", "Backup_Program", "Backup_Plain", 1.5, bench::Clock::Cpu, backups},
       {"archive writing ours/libzip level 1 (processor)", "Archive_Ours", "Archive_Plain", 1.5, bench::Clock::Cpu,
        archives}},
      [] {
        // Before any connection opens, so that the program's quick check is traced too.
        bench::InstallRowTrace();
        ui::SetInteraction(std::make_unique<bench::QuietInteraction>());
        bench::FreshCopy(bench::CachedLargeBuilding(Shape()), Folder() + kFile, true);
        g_building = QFileInfo(Folder() + kFile).size();
        RemoveArchives();
        bench::OpenAsCurrentBuilding(Folder(), kFile);
        std::fprintf(stderr, "large building: %s (%lld bytes)\n", qPrintable(Folder() + kFile), g_building);
      },
      [](const bench::RatioReporter&) {
        std::printf("sizes: building %lld, program's archive %lld, plain backup's %lld; archive writing ours %lld,"
                    " plain %lld bytes\n",
                    g_building, g_program, g_plainBackup, g_ours, g_plain);
        RemoveArchives();
      });
}
