// One running copy per logon: the second one is told so, and the name frees up.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "shell/instance_guard.h"

namespace orvanel {
namespace {

std::string TempRuntimeDir() {
  char pattern[] = "/tmp/orvanel-guard-XXXXXX";
  return mkdtemp(pattern);
}

TEST(InstanceGuard, SecondCopyIsRefusedUntilTheFirstEnds) {
  const std::string dir = TempRuntimeDir();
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

}  // namespace
}  // namespace orvanel
