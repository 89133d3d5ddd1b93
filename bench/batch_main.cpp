// orvanel-bench-batch: one orvanel-cli updating four timed simulated devices at
// once against the same program updating one: wall time, CPU time and peak
// memory of the whole program.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "child_usage.h"
#include "device.h"
#include "throughput_run.h"

using namespace orvanel;
using namespace orvanel::bench;

namespace {

// A ratio of wall times: with one device at 2.00 s, a batch at 2.20 s gives 1.10 and prints as
// met.
constexpr double kWallTarget = 1.15;  // the batch against one device alone

struct BatchFigures {
  int exitCode = -1;
  double seconds = 0;
  double cpuSeconds = 0;
  long peakRssKiB = 0;
  int programmed = 0;  // devices whose fix blocks all arrived
};

// Every device is started before the clock, so the span covers the child process from spawn to
// exit, its start-up included. If a device fails to start, the untouched defaults go back, and
// their exit code of -1 marks the run as failed.
BatchFigures RunOnce(const std::string& cli, int devices, const LineModel& line) {
  BatchFigures figures;
  // Held by pointer so that each device keeps its address while the vector grows. They live until
  // the return, past the child that opens their paths.
  std::vector<std::unique_ptr<devsim::Device>> sims;
  std::vector<std::string> argv = {cli, "--quiet"};
  for (int i = 0; i < devices; ++i) {
    sims.push_back(std::make_unique<devsim::Device>(TimedDevice(line)));
    if (sims.back()->Start() != 0) return figures;
    // Two devices give "cli --quiet --port A --port B": one process serves them both.
    argv.insert(argv.end(), {"--port", sims.back()->SlavePath()});
  }
  const auto start = std::chrono::steady_clock::now();
  const ChildUsage usage = RunChild(argv);
  figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  figures.exitCode = usage.exitCode;
  figures.cpuSeconds = usage.cpuSeconds;
  figures.peakRssKiB = usage.peakRssKiB;
  // Counted whatever the exit code, so a failed batch still shows how many devices got their
  // blocks.
  for (const auto& sim : sims) {
    if (sim->Inspect([](const devsim::Engine& e) { return e.AllFixBlocksWritten(); })) ++figures.programmed;
  }
  return figures;
}

// The fastest of several runs: other load on the machine only ever adds time.
BatchFigures Fastest(const std::string& cli, int devices, const LineModel& line, int runs) {
  BatchFigures best;
  for (int i = 0; i < runs; ++i) {
    const BatchFigures run = RunOnce(cli, devices, line);
    // A failed run ends the series and is returned as it is, so a good run before it cannot hide
    // the failure.
    if (run.exitCode != 0) return run;
    // The first run is taken unconditionally because best.seconds starts at 0, which no measured
    // time could beat.
    if (i == 0 || run.seconds < best.seconds) best = run;
  }
  return best;
}

void Print(const char* name, const BatchFigures& f, int devices) {
  std::printf("%s:\n", name);
  std::printf("  exit code        %d (%d of %d devices programmed)\n", f.exitCode, f.programmed, devices);
  std::printf("  wall time        %.3f s\n", f.seconds);
  std::printf("  CPU time         %.3f s (%.1f %% of one core)\n", f.cpuSeconds,
              f.seconds > 0 ? 100 * f.cpuSeconds / f.seconds : 0.0);
  std::printf("  peak RSS         %ld KiB\n", f.peakRssKiB);
}

}  // namespace

int main(int argc, char** argv) {
  LineModel line;
  std::string cli = ORVANEL_CLI_PATH;
  int runs = 3;
  int devices = 4;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--write-ms" && i + 1 < argc) {
      line.writeMs = std::atoi(argv[++i]);
    } else if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--devices" && i + 1 < argc) {
      // At least two, since the memory figure at the end divides by devices - 1. Text that atoi
      // reads as 0 also becomes 2.
      devices = std::max(2, std::atoi(argv[++i]));
    } else if (arg == "--cli" && i + 1 < argc) {
      cli = argv[++i];
    } else {
      std::fprintf(stderr, "usage: orvanel-bench-batch [--devices N] [--write-ms N] [--runs N] [--cli PATH]\n");
      return 64;
    }
  }
  std::printf("orvanel-cli programming the default image into simulated PIC18F26K80s: %u baud, "
              "%d ms device write time per block; fastest of %d runs each\n\n",
              line.baud, line.writeMs, runs);

  const BatchFigures one = Fastest(cli, 1, line, runs);
  Print("One device", one, 1);
  const BatchFigures batch = Fastest(cli, devices, line, runs);
  char name[48];
  std::snprintf(name, sizeof name, "%d devices at once", devices);
  Print(name, batch, devices);

  const double ratio = one.seconds > 0 ? batch.seconds / one.seconds : 0;
  std::printf("\nBatch wall time against one device: %.3fx (target <= %.2fx: %s)\n", ratio, kWallTarget,
              ratio > 0 && ratio <= kWallTarget ? "met" : "NOT met");
  std::printf("CPU time per device: %.3f s alone, %.3f s in the batch\n", one.cpuSeconds,
              batch.cpuSeconds / devices);
  // The extra memory is shared among the added devices only: 6000 KiB alone and 7500 KiB for four
  // give 1500 / 3 = 500 KiB a device.
  std::printf("Peak RSS: %ld KiB alone, %ld KiB for %d devices (+%ld KiB a device)\n", one.peakRssKiB,
              batch.peakRssKiB, devices, (batch.peakRssKiB - one.peakRssKiB) / (devices - 1));
  // The wall-time target has no say here: success needs both exit codes at 0 and the whole batch
  // programmed.
  return one.exitCode == 0 && batch.exitCode == 0 && batch.programmed == devices ? 0 : 1;
}
