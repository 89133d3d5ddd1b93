/*
 * Runs the command-line updater inside this process against a timed simulated device and gathers
 * figures from both ends. Time, CPU use and byte counts come from hooks that RunCli calls around
 * the protocol run, while accepted and refused writes are counted from the device's log once it
 * has stopped.
 */
#include "throughput_run.h"

#include <sys/resource.h>

#include <chrono>
#include <sstream>

#include "cli_app.h"
#include "device.h"

namespace orvanel::bench {
namespace {

// Counts the calling thread alone, leaving out work on other threads. Two readings can be
// subtracted only if both were taken on the same thread.
double ThreadCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool IsWrite(devsim::LogKind kind) {
  return kind == devsim::LogKind::kProgram || kind == devsim::LogKind::kFix ||
         kind == devsim::LogKind::kEeprom;
}

}  // namespace

devsim::DeviceConfig TimedDevice(const LineModel& line) {
  devsim::DeviceConfig config;
  config.chain = {devsim::MakeController(0x48, 9)};  // the default image's PIC18F26K80
  config.timing.enabled = true;
  config.timing.baud = line.baud;
  config.timing.bits_per_byte = line.bitsPerByte;
  config.timing.write_ms = line.writeMs;
  return config;
}

RunFigures ProgramSimulatedDevice(const LineModel& line, WaitStyle style) {
  RunFigures figures;
  devsim::Device device(TimedDevice(line));
  if (device.Start() != 0) return figures;

  using Clock = std::chrono::steady_clock;
  Clock::time_point start;
  double cpuStart = 0;
  std::ostringstream out, err;
  cli::CliEnvironment env;
  env.out = &out;
  env.err = &err;
  // The wait style is set before the clocks are read, and the wall clock is read last, so this
  // preparation stays out of the span.
  env.beforeRun = [&](Protocol& protocol) {
    protocol.waitStyle = style;
    cpuStart = ThreadCpuSeconds();
    start = Clock::now();
  };
  env.afterRun = [&](const Protocol& protocol) {
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    figures.cpuSeconds = ThreadCpuSeconds() - cpuStart;
    figures.bytesWritten = protocol.counters.bytesWritten;
    figures.bytesRead = protocol.counters.bytesRead;
  };
  figures.exitCode = cli::RunCli({"--port", device.SlavePath(), "--quiet"}, env);
  device.Stop();

  // Writes answered with neither 'K' nor 'N' enter neither count.
  for (const devsim::LogEntry& entry : device.Log()) {
    if (!IsWrite(entry.kind)) continue;
    if (entry.answer == 'K') ++figures.deviceWrites;
    if (entry.answer == 'N') ++figures.refusals;
  }
  return figures;
}

}  // namespace orvanel::bench
