// Index to device path on POSIX: port map entries, then the fixed table.
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "support/env_override.h"

#include "serial/port_names.h"
#include "support/temp_dir.h"

namespace orvanel {
namespace {

TEST(DevicePaths, PortMapEntryWinsOnlyWhenItLeadsToADevice) {
  testing::TempDir map;
  ASSERT_EQ(symlink("/dev/null", (map.path() + "/COM3").c_str()), 0);
  ASSERT_EQ(symlink("/nonexistent/ttyX", (map.path() + "/COM34").c_str()), 0);
  std::ofstream(map.path() + "/COM66") << "not a device";

  EXPECT_EQ(DevicePathForIndex(2, map.path()), map.path() + "/COM3");
  EXPECT_EQ(DevicePathForIndex(33, map.path()), "/dev/ttyUSB1");  // dangling: fall through
  EXPECT_EQ(DevicePathForIndex(65, map.path()), "/dev/ttyACM1");  // a plain file is no device
  EXPECT_EQ(DevicePathForIndex(0, map.path()), "/dev/ttyS0");
  EXPECT_EQ(DevicePathForIndex(96, map.path()), "");
  EXPECT_EQ(DevicePathForIndex(-1, map.path()), "");
  EXPECT_EQ(DevicePathForIndex(2, ""), "/dev/ttyS2");
}

using testing::EnvOverride;

TEST(DevicePaths, PortMapDirectoryPrecedence) {
  {
    EnvOverride map(kPortMapEnv, "/custom/map");
    EnvOverride runtime("XDG_RUNTIME_DIR", "/run/user/7");
    EXPECT_EQ(PortMapDirectory(), "/custom/map");
  }
  {
    EnvOverride map(kPortMapEnv, nullptr);
    EnvOverride runtime("XDG_RUNTIME_DIR", "/run/user/7");
    EXPECT_EQ(PortMapDirectory(), "/run/user/7/orvanel/ports");
  }
  {
    EnvOverride map(kPortMapEnv, "");
    EnvOverride runtime("XDG_RUNTIME_DIR", nullptr);
    EXPECT_EQ(PortMapDirectory(), "/tmp/orvanel-" + std::to_string(getuid()) + "/ports");
  }
}

}  // namespace
}  // namespace orvanel
