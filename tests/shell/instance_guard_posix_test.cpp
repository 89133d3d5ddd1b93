// One running copy per logon: the second one is told so, and the name frees up.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"
#include "shell/instance_guard.h"
#include "support/env_override.h"

namespace orvanel {
namespace {

TEST(InstanceGuard, SecondCopyIsRefusedUntilTheFirstEnds) {
  const testing::TempDir runtime;
  const std::string& dir = runtime.path();
  {
    InstanceGuard first = InstanceGuard::Acquire(kInstanceGuardName, dir);
    ASSERT_EQ(first.State(), GuardState::Owned);
    // Another process, as a second copy of the program would be.
    const pid_t child = fork();
    if (child == 0) {
      InstanceGuard second = InstanceGuard::Acquire(kInstanceGuardName, dir);
      _exit(second.State() == GuardState::AlreadyRunning ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  InstanceGuard again = InstanceGuard::Acquire(kInstanceGuardName, dir);
  EXPECT_EQ(again.State(), GuardState::Owned);
}

TEST(InstanceGuard, AnUnusableRuntimeFolderLeavesTheProgramUnguarded) {
  InstanceGuard guard = InstanceGuard::Acquire(kInstanceGuardName, "/nonexistent/orvanel");
  EXPECT_EQ(guard.State(), GuardState::Unguarded);
}

// Without a usable XDG_RUNTIME_DIR every copy must still meet in one folder,
// or the guard is silently off and two copies run at once.
TEST(InstanceGuard, RuntimeFolderFallsBackToAPrivateFolderItCreates) {
  testing::TempDir temp;
  const std::string fallback = temp.path() + "/orvanel-" + std::to_string(getuid());
  const struct {
    const char* xdg;
    std::string expected;
  } cases[] = {
      {nullptr, fallback}, {"", fallback}, {"run/user", fallback}, {"/run/user/1000", "/run/user/1000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    std::filesystem::remove_all(fallback);
    testing::EnvOverride xdg("XDG_RUNTIME_DIR", c.xdg);
    EXPECT_EQ(GuardRuntimeDir(temp.path()), c.expected);
    EXPECT_EQ(std::filesystem::is_directory(fallback), c.expected == fallback);
  }
}

}  // namespace
}  // namespace orvanel
