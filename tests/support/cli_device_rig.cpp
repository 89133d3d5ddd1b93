/*
 * Runs the command line in-process and returns its exit code and captured output for checks.
 * StartDevice() must come before RunOnDevice(), which reads the pty path from the device and then
 * goes through Run().
 */
#include "support/cli_device_rig.h"

#include <algorithm>
#include <sstream>
#include <utility>

namespace orvanel::cli {

std::vector<std::string> CliRun::Lines() const {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool CliRun::Printed(const std::string& line) const {
  const std::vector<std::string> lines = Lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

void CliDeviceTest::StartDevice(devsim::DeviceConfig config) {
  device_ = std::make_unique<devsim::Device>(std::move(config));
  ASSERT_EQ(device_->Start(), 0);
}

CliRun CliDeviceTest::Run(std::vector<std::string> args, CliEnvironment env) {
  std::ostringstream out, err;
  env.out = &out;
  env.err = &err;
  // An image set chosen by the caller stays; only a null pointer gets the shared test set.
  if (!env.imageSet) env.imageSet = &TestImageSet();
  CliRun run;
  run.code = RunCli(args, env);
  run.out = out.str();
  run.err = err.str();
  return run;
}

CliRun CliDeviceTest::RunOnDevice(std::vector<std::string> args, CliEnvironment env) {
  args.insert(args.begin(), {"--port", device_->SlavePath()});
  return Run(std::move(args), std::move(env));
}

}  // namespace orvanel::cli
