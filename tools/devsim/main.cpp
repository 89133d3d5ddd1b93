// orvanel-devsim: a simulated device bootloader on a pseudo-terminal that the
// updater finds as a COM port.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <tuple>
#include <utility>

#include "device.h"
#include "hex_reader.h"
#include "options.h"
#include "port_publisher.h"
#include "program_version.h"
#include "serial/port_names.h"

using namespace orvanel::devsim;

namespace {

// The handler only sets this flag, as little else may be done inside a signal handler; the main
// loop does the shutdown.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

constexpr int kTickMs = 20;
// How long the updater must have let go of the line, after at least one counted frame, for the run
// to end.
constexpr std::int64_t kDetachEndsMs = 500;

// Programming ended: the device closed the line, the updater let go of it
// after sending frames, or every fix block is in and the line went quiet (the
// EEPROM frames, if any, are through).
bool ProgrammingEnded(const Device& device, int settle_ms) {
  const auto [closed, frames, fixed] = device.Inspect([](const Engine& e) {
    return std::make_tuple(e.LineClosed(), e.FramesCounted(), e.AllFixBlocksWritten());
  });
  if (closed) return true;
  // Without the frame count, a port that was merely opened and closed again would end the run.
  // Search bytes and BootFrames do not raise it.
  if (frames > 0 && device.DetachedForMs() >= kDetachEndsMs) return true;
  // The quiet time leaves room for frames that follow the last fix block.
  return fixed && device.QuietForMs() >= settle_ms;
}

// The memories of one update (one per controller) against the images;
// `label` names the update when there are several.
int CompareOneUpdate(const std::vector<ControllerConfig>& configs, const std::vector<MemoryModel>& memories,
                     const ToolOptions& options, const std::string& label) {
  int rc = 0;
  for (const HexCheck& check : options.hex) {
    // Stays 0, the first controller, when the check names no column or no controller's family
    // matches it. If several match, the first in the chain is used.
    std::size_t index = 0;
    for (std::size_t i = 0; check.column >= 0 && i < configs.size(); ++i) {
      if (ColumnForFamily(configs[i].family) == check.column) { index = i; break; }
    }
    std::ifstream in(check.file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    HexBytes bytes;
    std::string error;
    if (!in || ParseHex(text.str(), bytes, error) != 0) {
      std::printf("devsim: cannot read %s %s\n", check.file.c_str(), error.c_str());
      // One failed check marks the result but does not stop the others, so each file gets its own
      // line of output.
      rc = 1;
      continue;
    }
    // The same index picks the config and the memory, so both lists must be in chain order.
    const ControllerConfig& config = configs[index];
    const ExpectedMemory expected = BuildExpected(ImageFromHex(bytes, config.layout), config,
                                                  static_cast<std::uint32_t>(options.entry_code_length));
    const MemoryModel& memory = memories[index];
    const auto program = FirstDifference(memory.Program(), expected.program);
    const auto eeprom = FirstDifference(memory.Eeprom(), expected.eeprom);
    if (!program && !eeprom) {
      std::printf("devsim: %smemory equals image\n", label.c_str());
      continue;
    }
    rc = 1;
    // A program difference hides an EEPROM difference in the same check; the latter shows only
    // once the program matches.
    if (program) std::printf("devsim: %smemory differs at 0x%04X\n", label.c_str(), *program);
    else std::printf("devsim: %smemory differs at EEPROM 0x%02X\n", label.c_str(), *eeprom);
  }
  return rc;
}

// Copies configs and memories out of the engine and returns 0 only if no check failed.
int CompareWithHex(const Device& device, const ToolOptions& options) {
  auto [configs, updates] = device.Inspect([](const Engine& e) {
    std::vector<ControllerConfig> configs;
    std::vector<MemoryModel> now;
    for (std::size_t i = 0; i < e.ControllerCount(); ++i) {
      configs.push_back(e.Controller(i).config);
      now.push_back(e.Controller(i).memory);
    }
    std::vector<std::vector<MemoryModel>> updates = e.EarlierUpdates();
    // The live memories go last, after the ones filed at each erase. Two filed sets and the
    // current one are thus printed as updates 1, 2 and 3.
    updates.push_back(std::move(now));
    return std::make_pair(std::move(configs), std::move(updates));
  });
  if (!options.device.erase_each_update) return CompareOneUpdate(configs, updates.back(), options, "");
  int rc = 0;
  for (std::size_t i = 0; i < updates.size(); ++i) {
    rc |= CompareOneUpdate(configs, updates[i], options, "update " + std::to_string(i + 1) + ": ");
  }
  return rc;
}

// Frames are counted by number and refusals by arrival: a frame refused twice and then accepted
// adds 1 frame and 2 refusals.
void PrintSummary(const Device& device) {
  const std::vector<LogEntry> log = device.Log();
  std::size_t bytes = 0;
  int refused = 0;
  for (const LogEntry& e : log) {
    // Commands and BootFrames have no frame number. Skipping them keeps the 'K' of a search byte
    // out of the byte count.
    if (e.frame_index < 0) continue;
    if (e.answer == 'K') bytes += e.data.size();
    if (e.answer == 'N') ++refused;
  }
  const int frames = device.Inspect([](const Engine& e) { return e.FramesCounted(); });
  std::printf("devsim: received %d frames, %zu data bytes accepted, %d refusals\n", frames, bytes, refused);
}

}  // namespace

// Returns 2 for bad options or a failed setup, otherwise the result of the comparison: 0 for a
// match, 1 for a difference or an unreadable file.
int main(int argc, char** argv) {
  ToolOptions options;
  std::string error;
  if (ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options, error) != 0) {
    std::fprintf(stderr, "orvanel-devsim: %s\n%s", error.c_str(), UsageText());
    return 2;
  }
  if (options.help) {
    // --version is the simulated bootloader's, so the release is named here.
    std::printf("%s\norvanel-devsim %s\n", UsageText(), orvanel::build::kProgramVersion);
    return 0;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  // With the signal ignored, writing to a closed pipe returns an error instead of ending the
  // process.
  std::signal(SIGPIPE, SIG_IGN);

  Device device(options.device);
  if (const int rc = device.Start(); rc != 0) {
    std::fprintf(stderr, "orvanel-devsim: no pseudo-terminal (%d)\n", rc);
    return 2;
  }
  PortPublisher publisher;
  // Needs a started device, because the published name points to its pseudo-terminal path.
  if (const int rc = publisher.Publish(device.SlavePath(), options.com_number, orvanel::PortMapDirectory()); rc != 0) {
    std::fprintf(stderr, "orvanel-devsim: cannot publish the port in %s (%d)\n", orvanel::PortMapDirectory().c_str(), rc);
    return 2;
  }
  std::printf("devsim: %s -> %s\n", publisher.ComNameText().c_str(), device.SlavePath().c_str());
  // Output to a pipe or file is buffered, so without the flush a script waiting for the port name
  // would not see it yet.
  std::fflush(stdout);

  // Without exit_after_programming only a signal ends the loop, at the latest about one tick after
  // it arrives.
  while (!g_stop) {
    if (options.exit_after_programming && ProgrammingEnded(device, options.settle_ms)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs));
  }
  device.Stop();
  publisher.Withdraw();
  PrintSummary(device);
  // Also reached after SIGINT or SIGTERM, so an interrupted run still reports how far its memory
  // matches.
  const int rc = CompareWithHex(device, options);
  std::fflush(stdout);
  return rc;
}
