// A simulated device on a pty and orvanel-cli run in-process against it.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli_app.h"
#include "config.h"
#include "device.h"

namespace orvanel {
// Runs the command line in the test's own process against a simulated device, so a test can check
// both what was printed and what reached the device. StartDevice puts the device in device_, and
// RunOnDevice and Device read it there, so a test must call StartDevice first. RunOnDevice adds
// the device's pty path and hands over to Run, which collects both output streams and the exit
// code in a CliRun.
const GeneratedImageSet& TestImageSet();
}

namespace orvanel::cli {

struct CliRun {
  int code = -1;
  std::string out;
  std::string err;

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  bool Printed(const std::string& line) const {
    for (const std::string& l : Lines()) {
      if (l == line) return true;
    }
    return false;
  }
};

// The test image set's PIC18F26K80 slot is written for board 2, preparation 1.
inline devsim::ControllerConfig Controller26K80() { return devsim::MakeController(0x48, 9); }

inline devsim::DeviceConfig OneController(devsim::ControllerConfig controller) {
  devsim::DeviceConfig config;
  config.chain = {std::move(controller)};
  return config;
}

class CliDeviceTest : public ::testing::Test {
 protected:
  void StartDevice(devsim::DeviceConfig config) {
    // A second call replaces the device, so a loop of cases gets a new one each pass. References
    // taken from Device() before that no longer hold.
    device_ = std::make_unique<devsim::Device>(std::move(config));
    ASSERT_EQ(device_->Start(), 0);
  }

  devsim::Device& Device() { return *device_; }

  CliRun Run(std::vector<std::string> args, CliEnvironment env = {}) {
    std::ostringstream out, err;
    env.out = &out;
    env.err = &err;
    // An image set chosen by the test is kept; only an unset one falls back to the shared set.
    if (!env.imageSet) env.imageSet = &TestImageSet();
    CliRun run;
    run.code = RunCli(args, env);
    run.out = out.str();
    run.err = err.str();
    return run;
  }

  // Runs with --port naming the device's pty directly.
  CliRun RunOnDevice(std::vector<std::string> args, CliEnvironment env = {}) {
    args.insert(args.begin(), {"--port", device_->SlavePath()});
    return Run(std::move(args), std::move(env));
  }

  std::unique_ptr<devsim::Device> device_;
};

}  // namespace orvanel::cli
