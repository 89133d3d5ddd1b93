// Index to device path on POSIX: port map entries, then the fixed table.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "support/env_override.h"

#include "serial/port_names.h"
#include "support/temp_dir.h"

namespace orvanel {
namespace {

// An entry that leads nowhere is opened as itself and fails, never handed to
// the fixed table, whose port of that name may be another board.
TEST(DevicePaths, APortMapEntryWinsWhereverItLeads) {
  testing::TempDir map;
  ASSERT_EQ(symlink("/dev/null", (map.path() + "/COM3").c_str()), 0);
  ASSERT_EQ(symlink("/nonexistent/ttyX", (map.path() + "/COM34").c_str()), 0);
  std::ofstream(map.path() + "/COM66") << "not a device";

  EXPECT_EQ(DevicePathForIndex(2, map.path()), map.path() + "/COM3");
  EXPECT_EQ(DevicePathForIndex(33, map.path()), map.path() + "/COM34");  // dangling
  EXPECT_EQ(DevicePathForIndex(65, map.path()), map.path() + "/COM66");  // a plain file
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

// Anyone may make folders under /tmp: the fallback map is read only while it
// is this user's and closed to others. A relative XDG_RUNTIME_DIR is ignored.
TEST(DevicePaths, TheFallbackPortMapIsTrustedOnlyWhenItIsOurs) {
  EnvOverride map(kPortMapEnv, nullptr);
  testing::TempDir tmp;
  const std::string folder = tmp.path() + "/orvanel-" + std::to_string(getuid());
  const std::string ports = folder + "/ports";
  {
    EnvOverride runtime("XDG_RUNTIME_DIR", "run/user");
    EXPECT_EQ(PortMapDirectory(tmp.path()), ports);
    EXPECT_EQ(TrustedPortMapDirectory(tmp.path()), "");  // not there yet
  }
  EnvOverride runtime("XDG_RUNTIME_DIR", nullptr);
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(ports.c_str(), 0700), 0);
  EXPECT_EQ(TrustedPortMapDirectory(tmp.path()), ports);
  for (const char* path : {"", "/ports"}) {
    SCOPED_TRACE(path);
    const std::string opened = folder + path;
    ASSERT_EQ(chmod(opened.c_str(), 0777), 0);
    EXPECT_EQ(TrustedPortMapDirectory(tmp.path()), "");
    ASSERT_EQ(chmod(opened.c_str(), 0700), 0);
  }
  // A link to a private folder is not one: whoever made the link chose where it leads.
  const std::string elsewhere = tmp.path() + "/elsewhere";
  ASSERT_EQ(rename(folder.c_str(), elsewhere.c_str()), 0);
  ASSERT_EQ(symlink(elsewhere.c_str(), folder.c_str()), 0);
  EXPECT_EQ(TrustedPortMapDirectory(tmp.path()), "");
  EXPECT_TRUE(IsPrivateFolder(elsewhere));
}

}  // namespace
}  // namespace orvanel
