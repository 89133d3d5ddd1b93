/*
 * Times the updater from the device's side, either as a Windows program under Wine or inside this
 * process. Both ways start a device from TimedDevice, let the updater finish, stop the device and
 * then have FromDevice fill in the figures, so the two results can be compared directly. The Wine
 * path also links a COM port name to the device's terminal for the length of the run.
 */
#include "wine_run.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>

#include "child_usage.h"
#include "cli_app.h"
#include "device.h"

namespace orvanel::bench {
namespace {

namespace fs = std::filesystem;

bool IsWrite(devsim::LogKind kind) {
  return kind == devsim::LogKind::kProgram || kind == devsim::LogKind::kFix ||
         kind == devsim::LogKind::kEeprom;
}

// Byte counts and the span from the device's side, writes from its log.
void FromDevice(const devsim::Device& device, RunFigures& figures) {
  // The directions swap here: what came into the device is what the updater wrote. Without a reply
  // there is no end to the span, so seconds becomes 0.
  const devsim::Device::Traffic traffic = device.TrafficSeen();
  figures.bytesWritten = traffic.bytesIn;
  figures.bytesRead = traffic.bytesOut;
  figures.seconds = traffic.bytesOut > 0
                        ? std::chrono::duration<double>(traffic.lastOut - traffic.firstIn).count()
                        : 0;
  for (const devsim::LogEntry& entry : device.Log()) {
    if (!IsWrite(entry.kind)) continue;
    if (entry.answer == 'K') ++figures.deviceWrites;
    if (entry.answer == 'N') ++figures.refusals;
  }
}

std::string Lower(std::string text) {
  // The unsigned char parameter matters, since tolower is undefined for negative values other than
  // EOF.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

RunFigures ProgramUnderWine(const LineModel& line, const WineSetup& wine) {
  RunFigures figures;
  devsim::Device device(TimedDevice(line));
  if (device.Start() != 0) return figures;
  // The pty appears to Windows programs as the COM port through dosdevices.
  const fs::path link = fs::path(wine.prefix) / "dosdevices" / Lower(wine.comName);
  std::error_code error;
  // A link left by an earlier run would make create_symlink fail. The error from this removal is
  // overwritten by the next call, so only the creation decides.
  fs::remove(link, error);
  fs::create_symlink(device.SlavePath(), link, error);
  if (error) return figures;
  const ChildUsage usage = RunChild({wine.loader, wine.cli, "--port", wine.comName, "--quiet"});
  device.Stop();
  fs::remove(link, error);
  // The traffic is recorded even for a failed child, so callers must check exitCode first.
  figures.exitCode = usage.exitCode;
  FromDevice(device, figures);
  return figures;
}

RunFigures ProgramSimulatedDeviceDeviceSide(const LineModel& line) {
  RunFigures figures;
  devsim::Device device(TimedDevice(line));
  if (device.Start() != 0) return figures;
  std::ostringstream out, err;
  cli::CliEnvironment env;
  env.out = &out;
  env.err = &err;
  figures.exitCode = cli::RunCli({"--port", device.SlavePath(), "--quiet"}, env);
  device.Stop();
  FromDevice(device, figures);
  return figures;
}

}  // namespace orvanel::bench
