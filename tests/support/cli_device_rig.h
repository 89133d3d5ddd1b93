// A simulated device on a pty and orvanel-cli run in-process against it.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cli_app.h"
#include "config.h"
#include "device.h"
#include "support/sim_devices.h"
#include "support/test_image_set.h"

namespace orvanel::cli {

using testing::Controller26K80;
using testing::Device26K80;
using testing::OneController;

struct CliRun {
  int code = -1;
  std::string out;
  std::string err;

  std::vector<std::string> Lines() const;
  bool Printed(const std::string& line) const;
};

class CliDeviceTest : public ::testing::Test {
 protected:
  void StartDevice(devsim::DeviceConfig config);
  devsim::Device& Device() { return *device_; }

  CliRun Run(std::vector<std::string> args, CliEnvironment env = {});
  // Runs with --port naming the device's pty directly.
  CliRun RunOnDevice(std::vector<std::string> args, CliEnvironment env = {});

  std::unique_ptr<devsim::Device> device_;
};

}  // namespace orvanel::cli
