// The named mutex that keeps a second copy out.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "shell/instance_guard.h"

namespace orvanel {
namespace {

// Test cases run as parallel processes under one wineserver: a name per process.
std::string UniqueName(const char* tag) {
  return std::string("ORVANEL.TEST.") + tag + "." + std::to_string(GetCurrentProcessId());
}

TEST(InstanceGuardWin32, SecondAcquireFindsTheFirstCopy) {
  const std::string name = UniqueName("second");
  InstanceGuard first = InstanceGuard::Acquire(name);
  ASSERT_EQ(first.State(), GuardState::Owned);
  InstanceGuard second = InstanceGuard::Acquire(name);
  EXPECT_EQ(second.State(), GuardState::AlreadyRunning);
}

TEST(InstanceGuardWin32, NameIsFreeAgainOnceTheOwnerEnds) {
  const std::string name = UniqueName("free");
  {
    InstanceGuard first = InstanceGuard::Acquire(name);
    ASSERT_EQ(first.State(), GuardState::Owned);
    InstanceGuard refused = InstanceGuard::Acquire(name);
    ASSERT_EQ(refused.State(), GuardState::AlreadyRunning);
  }
  InstanceGuard again = InstanceGuard::Acquire(name);
  EXPECT_EQ(again.State(), GuardState::Owned);
}

TEST(InstanceGuardWin32, MovedGuardKeepsTheName) {
  const std::string name = UniqueName("moved");
  InstanceGuard kept = InstanceGuard::Acquire(name);
  {
    InstanceGuard source = InstanceGuard::Acquire(name + ".src");
    ASSERT_EQ(source.State(), GuardState::Owned);
    kept = std::move(source);  // releases the first name, takes over the second
  }
  EXPECT_EQ(InstanceGuard::Acquire(name + ".src").State(), GuardState::AlreadyRunning);
  EXPECT_EQ(InstanceGuard::Acquire(name).State(), GuardState::Owned);
}

TEST(InstanceGuardWin32, NameTheSystemRefusesLeavesStartUpUnguarded) {
  // A backslash asks for a namespace directory that does not exist.
  InstanceGuard guard = InstanceGuard::Acquire("NoSuchNamespace\\" + UniqueName("bad"));
  EXPECT_EQ(guard.State(), GuardState::Unguarded);
}

}  // namespace
}  // namespace orvanel
