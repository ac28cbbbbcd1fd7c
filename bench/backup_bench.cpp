// The backup before a recalculation on the large building.
//
//   Backup_Program  the program's backup in the recalculation's mode (asks
//                   nothing): a consistent snapshot of the building, the zip
//                   archive in "winzip" and its copy in "winzip/archive"
//   Archive_Ours    the program's archive writing alone, on the same file
//   Archive_Plain   libzip in plain code: one entry, deflate at level 1
//
// After the runs the program prints the ratios of the program's backup and of
// its archive writing to plain libzip at level 1 (wall clock and processor
// time), and the archives' sizes beside the building's: the same size for
// ours and plain shows the same level. A smaller building for quick runs:
// ZNT_BENCH_ROOMS=500.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <stdexcept>

#include "database/backup.h"
#include "database/building_db.h"
#include "platform/files/files.h"
#include "program/main_state.h"
#include "support/large_building.h"
#include "support/program_setup.h"
#include "support/quiet_interaction.h"
#include "support/runner/ratio_reporter.h"

namespace {

const bench::LargeBuildingShape& Shape() { return bench::ShapeFromEnvironment(); }

QString Folder() { return bench::ScratchFolder(QStringLiteral("backup")); }

const QString kFile = QStringLiteral("ZNT_LARGE.MDB");

qint64 g_building = 0, g_program = 0, g_ours = 0, g_plain = 0;

void RemoveArchives() { QDir(Folder() + QStringLiteral("winzip")).removeRecursively(); }

void Backup_Program(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    RemoveArchives();
    state.ResumeTiming();
    program::FormMessage = QStringLiteral("DONTASK");
    if (!database::BackupCurrentDatabase()) state.SkipWithError("the backup failed");
  }
  const QStringList archives = QDir(Folder() + QStringLiteral("winzip")).entryList({QStringLiteral("*.zip")}, QDir::Files);
  if (!archives.isEmpty()) g_program = QFileInfo(Folder() + QStringLiteral("winzip/") + archives.first()).size();
}

void Archive_Ours(benchmark::State& state) {
  const QString archive = Folder() + QStringLiteral("ours.zip");
  for (auto _ : state) {
    try {
      database::WriteBackupArchive(archive, kFile, Folder() + kFile);
    } catch (const database::BackupFailure& f) {
      state.SkipWithError(f.reason.toStdString().c_str());
    }
  }
  g_ours = QFileInfo(archive).size();
}

void Archive_Plain(benchmark::State& state) {
  const std::string archive = (Folder() + QStringLiteral("plain.zip")).toStdString();
  const std::string content = (Folder() + kFile).toStdString();
  for (auto _ : state) {
    int error = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) throw std::runtime_error("zip_open");
    zip_source_t* source = zip_source_file(zip, content.c_str(), 0, -1);
    const zip_int64_t index = zip_file_add(zip, "ZNT_LARGE.MDB", source, ZIP_FL_OVERWRITE);
    if (index < 0 || zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1) < 0 ||
        zip_close(zip) != 0)
      throw std::runtime_error("zip");
  }
  g_plain = QFileInfo(QString::fromStdString(archive)).size();
}

BENCHMARK(Backup_Program)->Unit(benchmark::kMillisecond)->Iterations(bench::IterationCount(3));
BENCHMARK(Archive_Ours)->Unit(benchmark::kMillisecond)->Iterations(bench::IterationCount(3));
BENCHMARK(Archive_Plain)->Unit(benchmark::kMillisecond)->Iterations(bench::IterationCount(3));

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(
      argc, argv, bench::Application::Widgets,
      {{"backup program/libzip level 1", "Backup_Program", "Archive_Plain", 1.5},
       {"archive writing ours/libzip level 1", "Archive_Ours", "Archive_Plain", 1.5},
       // Processor time: on a busy machine the disk's waits swamp the wall clock.
       {"backup program/libzip level 1 (processor)", "Backup_Program", "Archive_Plain", 1.5, bench::Clock::Cpu},
       {"archive writing ours/libzip level 1 (processor)", "Archive_Ours", "Archive_Plain", 1.5, bench::Clock::Cpu}},
      [] {
        ui::SetInteraction(std::make_unique<bench::QuietInteraction>());
        bench::FreshCopy(bench::CachedLargeBuilding(Shape()), Folder() + kFile, true);
        g_building = QFileInfo(Folder() + kFile).size();
        bench::OpenAsCurrentBuilding(Folder(), kFile);
        std::fprintf(stderr, "large building: %s (%lld bytes)\n", qPrintable(Folder() + kFile), g_building);
      },
      [](const bench::RatioReporter&) {
        std::printf("sizes: building %lld, program's archive %lld, ours %lld, plain level 1 %lld bytes\n", g_building,
                    g_program, g_ours, g_plain);
        RemoveArchives();
      });
}
