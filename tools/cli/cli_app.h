// orvanel-cli as a function, so that tests run it in-process: parse the
// command line, run the action, return the exit code. Everything the program
// touches outside itself comes in through CliEnvironment.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "images/generated_image_set.h"
#include "serial/port_source.h"

namespace orvanel {
class Protocol;
}

namespace orvanel::cli {

struct CliEnvironment {
  std::ostream* out = nullptr;
  std::ostream* err = nullptr;
  bool errIsTerminal = false;
  // nullptr: the set this program was built with.
  const GeneratedImageSet* imageSet = nullptr;
  // Handed the run's abort flag when the run starts, nullptr when it ends.
  std::function<void(std::atomic<std::uint8_t>*)> abortFlag;
  // The saved setting (value name, variant index); empty: the build's store.
  std::function<std::string(const std::string&, int)> readSetting;
  // The device source for --list-ports; empty: the platform's.
  std::function<std::unique_ptr<PortDeviceSource>()> portSource;
  // Shown the protocol before the run (to set its wait style) and after it
  // (to read its counters); for benchmarks.
  std::function<void(Protocol&)> beforeRun;
  std::function<void(const Protocol&)> afterRun;
  // Starts one port's thread of a batch; empty: std::thread. May throw
  // std::system_error as std::thread does when the system has none to give.
  std::function<std::thread(std::function<void()>)> startThread;
};

int RunCli(const std::vector<std::string>& arguments, const CliEnvironment& env);

// Says what is wrong with the command line, points to --help; the usage exit code.
int UsageError(const std::string& message, std::ostream& err);

// The index a --port value selects (-1: neither a COM name nor a path), and
// for a path, that the port driver must resolve the index to it.
struct PortArgument {
  int index = -1;
  std::string path;  // empty for a COM name
};
PortArgument ParsePortArgument(const std::string& value);

// The index a device path given with --port is opened under ("COM257"): past
// the fixed table and not a name the port map would normally hold.
inline constexpr int kPathPortIndex = 256;

}  // namespace orvanel::cli
