// Where the port comes from and what a port that cannot be used says.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>

#include "record/exit_codes.h"
#include "support/cli_device_rig.h"
#include "support/env_override.h"
#include "support/plain_holder.h"
#include "support/temp_dir.h"

namespace orvanel::cli {
namespace {

namespace fs = std::filesystem;

// A private port map in which the device is published as COM<k>.
class PortMapTest : public CliDeviceTest {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    StartDevice(Device26K80());
  }
  void Publish(const std::string& comName) {
    fs::create_symlink(Device().SlavePath(), dir_.path() + "/" + comName);
  }
  static CliEnvironment Saved(std::string text, int* variantSeen = nullptr) {
    CliEnvironment env;
    env.readSetting = [text, variantSeen](const std::string& name, int variant) {
      EXPECT_EQ(name, "com");
      if (variantSeen) *variantSeen = variant;
      return text;
    };
    return env;
  }

  testing::TempDir dir_;
  testing::EnvOverride map_{"ORVANEL_PORT_MAP", dir_.path().c_str()};
};

TEST_F(PortMapTest, TheSavedSettingOfTheVariantChoosesThePort) {
  Publish("COM8");
  int variant = -1;
  // Leading blank, digits, then a letter: the number conversion gives 7, COM8.
  const CliRun run = Run({"--variant", "upgrade"}, Saved(" 7x", &variant));
  EXPECT_EQ(run.code, kExitSuccess) << run.out << run.err;
  EXPECT_EQ(variant, 1);  // the Upgrade variant's key
  EXPECT_EQ(run.Lines().front(), "COM8");
}

TEST_F(PortMapTest, TheOptionNamesAComPortOfThePortMap) {
  Publish("COM12");
  const CliRun run = Run({"--port", "com12", "--variant", "updater"}, Saved("3"));
  EXPECT_EQ(run.code, kExitSuccess) << run.out << run.err;
  EXPECT_EQ(run.Lines().front(), "COM12");
}

TEST_F(PortMapTest, LoaderWithoutASavedPortSaysSoAndStillSearchesCom1) {
  Publish("COM1");
  const CliRun run = Run({"--variant", "loader"}, Saved(""));
  EXPECT_EQ(run.code, kExitSuccess) << run.out << run.err;
  EXPECT_EQ(run.Lines().front(), "Port not valid. Select a new port.");
  EXPECT_EQ(run.Lines().back(), "Successfully updated");
}

TEST_F(PortMapTest, NoPortSelectedIsPortUnusable) {
  const CliRun run = Run({"--variant", "updater"}, Saved("-1"));
  EXPECT_EQ(run.code, kExitPortUnusable);
  EXPECT_EQ(run.Lines().front(), "-----");
  EXPECT_NE(run.err.find("no port selected"), std::string::npos) << run.err;
}

struct UnusableCase {
  const char* port;
  const char* variant;
  const char* lastLine;
};

TEST_F(PortMapTest, APortThatCannotBeOpenedSaysWhyOnStandardError) {
  const UnusableCase cases[] = {
      {"COM200", "loader", "Port not valid. Select a new port."},  // not in the map, past the fixed table
      {"/nonexistent/tty", "updater", "/nonexistent/tty"},  // the port panel, as given, follows the outcome
  };
  for (const UnusableCase& c : cases) {
    const CliRun run = Run({"--port", c.port, "--variant", c.variant});
    EXPECT_EQ(run.code, kExitPortUnusable) << c.port;
    EXPECT_TRUE(run.Printed("Invalid Port Com")) << run.out;
    EXPECT_EQ(run.Lines().back(), c.lastLine);
    EXPECT_NE(run.err.find("no such device"), std::string::npos) << run.err;
  }
}

TEST_F(PortMapTest, ADevicePathIsShownAsThePath) {
  const CliRun run = Run({"--port", Device().SlavePath(), "--variant", "updater"});
  EXPECT_EQ(run.code, kExitSuccess) << run.out << run.err;
  EXPECT_EQ(run.Lines().front(), Device().SlavePath());
}

TEST_F(PortMapTest, APortAnotherProcessHoldsIsRefusedAndTheHolderNamed) {
  testing::PlainHolder holder(Device().SlavePath());
  ASSERT_TRUE(holder.ok());
  Publish("COM12");
  const std::string named = "in use by plainholder (pid " + std::to_string(holder.pid()) + ")";
  const struct {
    std::string port;
    std::string where;
  } cases[] = {{"COM12", "COM12 (" + dir_.path() + "/COM12" + ")"}, {Device().SlavePath(), Device().SlavePath()}};
  for (const auto& c : cases) {
    const CliRun run = Run({"--port", c.port, "--variant", "updater"});
    EXPECT_EQ(run.code, kExitPortUnusable) << c.port;
    EXPECT_TRUE(run.Printed("Invalid Port Com")) << run.out;
    EXPECT_EQ(run.err, "orvanel-cli: " + c.where + " is " + named + "\n");
  }
}

// Only terminals are ports, and a port-map entry whose device went away is
// no such device: never the fixed table's port of that name (COM1 is
// /dev/ttyS0, maybe another board on the line).
// /dev/console is the kernel's console only where we may open it and it is
// not a pty standing in for it (as in many containers).
bool KernelConsoleOpens() {
  const int fd = ::open("/dev/console", O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  const bool console = ::fstat(fd, &info) == 0 && ::isatty(fd) == 1 && major(info.st_rdev) == 5;
  ::close(fd);
  return console;
}

TEST_F(PortMapTest, WhatIsNoSerialPortIsRefusedWithItsReason) {
  fs::create_symlink(dir_.path() + "/gone", dir_.path() + "/COM1");
  const struct {
    const char* port;
    bool applies;
    std::string err;
  } cases[] = {
      {"/dev/null", fs::exists("/dev/null"), "orvanel-cli: /dev/null is not a serial port (not a terminal)\n"},
      {"/dev/zero", fs::exists("/dev/zero"), "orvanel-cli: /dev/zero is not a serial port (not a terminal)\n"},
      {"/dev/console", KernelConsoleOpens(), "orvanel-cli: /dev/console is not a serial port (the console)\n"},
      {"COM1", true, "orvanel-cli: cannot use COM1 (" + dir_.path() + "/COM1): no such device\n"},
  };
  for (const auto& c : cases) {
    if (!c.applies) continue;
    const CliRun run = Run({"--port", c.port, "--variant", "updater"});
    EXPECT_EQ(run.code, kExitPortUnusable) << c.port;
    EXPECT_EQ(run.err, c.err);
  }
}

}  // namespace
}  // namespace orvanel::cli
