// orvanel-bench: how close the updater comes to what the line allows when it
// programs the default image, against plain sleep-then-read waits, and
// what it costs in CPU time and memory.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "child_usage.h"
#include "device.h"
#include "raw_client.h"
#include "throughput_run.h"
#include "wine_run.h"

using namespace orvanel;
using namespace orvanel::bench;

namespace {

// Both targets affect only the printed verdicts: the first is a share of the physical bound, the
// second a speed-up factor over the literal waits.
constexpr double kBoundTarget = 0.95;
constexpr double kBaselineTarget = 1.7;

// The bound comes from the run's own byte and write counts, so a run with more traffic is measured
// against a longer bound. The checks on seconds and deviceWrites keep a failed run, whose figures
// may be zero, from dividing by zero.
void PrintRun(const char* name, const RunFigures& run, const LineModel& line) {
  const double bound = line.BoundSeconds(run);
  const std::uint64_t bytes = run.bytesWritten + run.bytesRead;
  std::printf("%s:\n", name);
  std::printf("  exit code            %d\n", run.exitCode);
  std::printf("  total time           %.3f s\n", run.seconds);
  std::printf("  bytes sent/received  %llu / %llu\n",
              static_cast<unsigned long long>(run.bytesWritten),
              static_cast<unsigned long long>(run.bytesRead));
  std::printf("  device writes        %d x %d ms%s\n", run.deviceWrites, line.writeMs,
              run.refusals ? " (with refusals!)" : "");
  std::printf("  physical bound       %.3f s (wire %.3f s + device %.3f s)\n", bound,
              static_cast<double>(bytes) * line.ByteSeconds(), run.deviceWrites * line.writeMs / 1000.0);
  std::printf("  bound / total        %.1f %%\n", run.seconds > 0 ? 100.0 * bound / run.seconds : 0.0);
  std::printf("  throughput           %.0f bytes/s sent (%.0f bytes/s both ways)\n",
              run.seconds > 0 ? run.bytesWritten / run.seconds : 0.0,
              run.seconds > 0 ? bytes / run.seconds : 0.0);
  if (run.deviceWrites > 0) {
    std::printf("  per device write     %.2f ms (bound %.2f ms)\n", 1000 * run.seconds / run.deviceWrites,
                1000 * bound / run.deviceWrites);
  }
  std::printf("  updater CPU time     %.3f s (%.1f %% of the run)\n", run.cpuSeconds,
              run.seconds > 0 ? 100.0 * run.cpuSeconds / run.seconds : 0.0);
}

// Memory is measured on a separate process because the timed runs call the updater inside this
// one, where the peak would include the simulator and the benchmark. The device here gets no line
// timing settings, as speed does not matter for this figure. A device that fails to start gives
// -1, while a failing child is reported but its peak is still returned.
long CliPeakRss(const std::string& cli) {
  devsim::DeviceConfig config;
  config.chain = {devsim::MakeController(0x48, 9)};
  devsim::Device device(config);
  if (device.Start() != 0) return -1;
  const ChildUsage usage = RunChild({cli, "--port", device.SlavePath(), "--quiet"});
  device.Stop();
  if (usage.exitCode != 0) std::printf("  (orvanel-cli exit code %d)\n", usage.exitCode);
  return usage.peakRssKiB;
}

const char* Met(bool met) { return met ? "met" : "NOT met"; }

// The fastest of several runs: other load on the machine only ever adds time.
RunFigures Fastest(const LineModel& line, WaitStyle style, int runs) {
  RunFigures best;
  for (int i = 0; i < runs; ++i) {
    const RunFigures run = ProgramSimulatedDevice(line, style);
    // One failure ends the series and becomes the result, so the callers' exit code checks see it
    // even after good runs.
    if (run.exitCode != 0) return run;
    // The winner is copied whole, so its byte counts, CPU time and seconds all belong to the same
    // run.
    if (i == 0 || run.seconds < best.seconds) best = run;
  }
  return best;
}

// Applies the same rule as Fastest to any callable that returns RunFigures, so that runs with
// different arguments can share it.
template <typename Runner>
RunFigures FastestOf(int runs, Runner run) {
  RunFigures best;
  for (int i = 0; i < runs; ++i) {
    const RunFigures figures = run();
    if (figures.exitCode != 0) return figures;
    if (i == 0 || figures.seconds < best.seconds) best = figures;
  }
  return best;
}

// A run without a time counts as 0, which can never meet the target.
double BoundShare(const RunFigures& run, const LineModel& line) {
  return run.seconds > 0 ? line.BoundSeconds(run) / run.seconds : 0;
}

// Linux and the Windows build under Wine, both timed on the device's side
// from the first search byte to the last reply.
bool CompareWithWine(const LineModel& line, const WineSetup& wine, int runs) {
  // Both series run before anything is printed, and a failure in the first does not stop the
  // second.
  const RunFigures linux = FastestOf(runs, [&] { return ProgramSimulatedDeviceDeviceSide(line); });
  const RunFigures windows = FastestOf(runs, [&] { return ProgramUnderWine(line, wine); });
  std::printf("\nFirst search byte to last reply, as the device saw it (fastest of %d):\n", runs);
  auto row = [&](const char* name, const RunFigures& run) {
    if (run.exitCode != 0) {
      std::printf("  %-28s failed (exit code %d)\n", name, run.exitCode);
      return;
    }
    std::printf("  %-28s %.3f s, bound %.3f s: %.1f %% of the bound, %.2f ms a block\n", name, run.seconds,
                line.BoundSeconds(run), 100 * BoundShare(run, line),
                run.deviceWrites > 0 ? 1000 * run.seconds / run.deviceWrites : 0.0);
  };
  row("Linux orvanel-cli", linux);
  row("orvanel-cli.exe under Wine", windows);
  // The verdict below also asks for exit code 0, because a failed Wine run can still carry traffic
  // figures that give a high share.
  const double share = BoundShare(windows, line);
  std::printf("Share of the physical bound under Wine: %.1f %% (target >= %.0f %%: %s)\n", 100 * share,
              100 * kBoundTarget, Met(windows.exitCode == 0 && share >= kBoundTarget));
  // Only the exit codes decide the result; a missed target is printed but still counts as success.
  return linux.exitCode == 0 && windows.exitCode == 0;
}

}  // namespace

int main(int argc, char** argv) {
  LineModel line;
  std::string cli = ORVANEL_CLI_PATH;
  int runs = 3;
  WineSetup wine;
  bool wineOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option given last without its value fails the i + 1 < argc test and ends in the usage
    // branch, with exit code 64.
    if (arg == "--write-ms" && i + 1 < argc) {
      line.writeMs = std::atoi(argv[++i]);
    } else if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--cli" && i + 1 < argc) {
      cli = argv[++i];
    } else if (arg == "--wine" && i + 1 < argc) {
      wine.loader = argv[++i];
    } else if (arg == "--wine-cli" && i + 1 < argc) {
      wine.cli = argv[++i];
    } else if (arg == "--wine-prefix" && i + 1 < argc) {
      wine.prefix = argv[++i];
    } else if (arg == "--wine-only") {
      wineOnly = true;
    } else {
      std::fprintf(stderr,
                   "usage: orvanel-bench [--write-ms N] [--runs N] [--cli PATH]\n"
                   "                     [--wine LOADER --wine-cli orvanel-cli.exe --wine-prefix DIR [--wine-only]]\n");
      return 64;
    }
  }
  std::printf("Programming the default image into a simulated PIC18F26K80: %u baud, %u bits a byte "
              "(%.1f us), %d ms device write time per block; fastest of %d runs each\n\n",
              line.baud, line.bitsPerByte, line.ByteSeconds() * 1e6, line.writeMs, runs);

  // Wine runs need all three settings. With one of them absent, --wine-only has no effect and the
  // ordinary benchmark runs.
  const bool wineGiven = !wine.loader.empty() && !wine.cli.empty() && !wine.prefix.empty();
  if (wineOnly && wineGiven) return CompareWithWine(line, wine, runs) ? 0 : 1;

  const RunFigures responsive = Fastest(line, WaitStyle::Responsive, runs);
  PrintRun("Responsive waits (the updater)", responsive, line);
  const RunFigures literal = Fastest(line, WaitStyle::Literal, runs);
  PrintRun("Literal waits (sleep 5 ms, then read: baseline)", literal, line);

  // The bare client sends as many blocks as the updater had accepted, so the two loops are of like
  // length. The fixed count serves only when the updater's run recorded no writes.
  const RawFigures raw = RawBlockLoop(line, responsive.deviceWrites > 0 ? responsive.deviceWrites : 445);
  std::printf("Bare client (a minimal stop-and-wait client on the same simulator, for reference):\n");
  if (raw.ok) {
    std::printf("  %d blocks in %.3f s, bound %.3f s: %.1f %% of the bound, %.2f ms a block\n",
                raw.blocks, raw.seconds, raw.boundSeconds, 100 * raw.boundSeconds / raw.seconds,
                1000 * raw.seconds / raw.blocks);
  } else {
    std::printf("  failed\n");
  }

  // This starts the program at the given path, whereas the runs above used the updater code linked
  // into this benchmark. A changed --cli therefore affects the memory figure and not their times.
  const long rss = CliPeakRss(cli);
  std::printf("\norvanel-cli peak RSS   %ld KiB\n\n", rss);

  // A bound of 3.9 s over a total of 4.0 s gives 97.5 %, which meets the target.
  const double boundShare = responsive.seconds > 0 ? line.BoundSeconds(responsive) / responsive.seconds : 0;
  // Literal over responsive, so above 1 means the updater is faster: 8.0 s against 4.0 s is 2.00x.
  const double speedup = responsive.seconds > 0 ? literal.seconds / responsive.seconds : 0;
  std::printf("Share of the physical bound: %.1f %% (target >= %.0f %%: %s)\n", 100 * boundShare,
              100 * kBoundTarget, Met(boundShare >= kBoundTarget));
  if (raw.ok && responsive.deviceWrites > 0) {
    // The updater's time spans its whole run, search included, while the bare client's covers the
    // block loop alone. The difference therefore also holds the updater's other traffic, spread
    // over its blocks.
    const double perBlockUpdater = responsive.seconds / responsive.deviceWrites;
    const double perBlockRaw = raw.seconds / raw.blocks;
    std::printf("Per block against the bare client: %.2f ms vs %.2f ms (the updater adds %.2f ms)\n",
                1000 * perBlockUpdater, 1000 * perBlockRaw, 1000 * (perBlockUpdater - perBlockRaw));
  }
  std::printf("Speed-up over the literal baseline: %.2fx (target >= %.1fx: %s)\n", speedup,
              kBaselineTarget, Met(speedup >= kBaselineTarget));
  // Stays true when no Wine run was asked for, so that its absence does not fail the benchmark.
  bool wineOk = true;
  if (wineGiven) {
    wineOk = CompareWithWine(line, wine, runs);
  }
  // Neither the bare client nor the memory run can change the exit code.
  return responsive.exitCode == 0 && literal.exitCode == 0 && wineOk ? 0 : 1;
}
