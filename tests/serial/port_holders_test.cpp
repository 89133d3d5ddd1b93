// Finding the other programs that have a port open, over a fake /proc and
// over the real one with a second process holding a pseudo-terminal.
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <cstdarg>

#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "serial/port_driver.h"
#include "support/plain_holder.h"
#include "serial/port_holders.h"
#include "support/pty_pair.h"
#include "support/temp_dir.h"

// The updater's flock() comes here (this test links with --wrap=flock), so a
// test can act at the moment the port is being locked.
namespace {
std::function<void()> beforeLock;
}  // namespace

extern "C" int __real_flock(int fd, int operation);
extern "C" int __wrap_flock(int fd, int operation) {
  if (beforeLock) std::exchange(beforeLock, nullptr)();
  return __real_flock(fd, operation);
}

// And its ioctl() (--wrap=ioctl): the modem-line requests it made.
namespace {
std::vector<unsigned long> modemRequests;
}  // namespace

extern "C" int __real_ioctl(int fd, unsigned long request, ...);
extern "C" int __wrap_ioctl(int fd, unsigned long request, ...) {
  va_list args;
  va_start(args, request);
  void* argument = va_arg(args, void*);
  va_end(args);
  if (request == TIOCMBIS || request == TIOCMBIC || request == TIOCMSET) modemRequests.push_back(request);
  return __real_ioctl(fd, request, argument);
}

namespace orvanel {
namespace {

namespace fs = std::filesystem;

class FakeProc : public ::testing::Test {
 protected:
  // <root>/<pid>/comm and <pid>/fd/<n> -> target, as the kernel shows them.
  void Process(const std::string& pid, const std::string& comm, const std::vector<std::string>& fds) {
    const fs::path dir = fs::path(root.path()) / pid;
    fs::create_directories(dir / "fd");
    std::ofstream(dir / "comm") << comm << "\n";
    for (std::size_t i = 0; i < fds.size(); ++i) fs::create_symlink(fds[i], dir / "fd" / std::to_string(i));
  }

  testing::TempDir root;
};

TEST_F(FakeProc, NamesEveryOtherProcessThatHoldsTheDevice) {
  Process("812", "ModemManager", {"/dev/zero", "/dev/null"});
  Process("900", "bash", {"/dev/zero", "/dev/random"});
  Process("1001", "minicom", {"/dev/null"});
  Process("77", "orvanel-cli", {"/dev/null"});                // ourselves
  Process("self", "orvanel-cli", {"/dev/null"});              // not a process folder
  fs::create_directories(fs::path(root.path()) / "1500");    // descriptors not readable
  fs::create_directories(fs::path(root.path()) / "1600" / "fd");
  fs::create_symlink(root.path() + "/gone", fs::path(root.path()) / "1600" / "fd" / "0");

  std::vector<PortHolder> holders = FindPortHolders("/dev/null", root.path(), 77);
  std::sort(holders.begin(), holders.end(), [](auto& a, auto& b) { return a.pid < b.pid; });
  ASSERT_EQ(holders.size(), 2u);
  EXPECT_EQ(holders[0].pid, 812);
  EXPECT_EQ(holders[0].name, "ModemManager");
  EXPECT_EQ(holders[1].pid, 1001);
  EXPECT_EQ(HoldersText(holders), "in use by ModemManager (pid 812), minicom (pid 1001)");
}

TEST_F(FakeProc, NothingToReportForAFreeDeviceOrANonDevice) {
  Process("812", "ModemManager", {"/dev/zero"});
  EXPECT_TRUE(FindPortHolders("/dev/null", root.path(), 1).empty());
  EXPECT_TRUE(FindPortHolders(root.path(), root.path(), 1).empty());  // a folder, not a device
  EXPECT_TRUE(FindPortHolders(root.path() + "/none", root.path(), 1).empty());
  EXPECT_EQ(HoldersText({}), "");
  EXPECT_EQ(HoldersText({PortHolder{5, ""}}), "in use by (pid 5)");
  // A process names itself: escape sequences in the name must not reach a terminal.
  EXPECT_EQ(HoldersText({PortHolder{6, "x\x1b[2J\x1b]0;t\x07\xc2\x9by"}}), "in use by x?[2J?]0;t??y (pid 6)");
}

// Only targets under /dev/ are followed: a descriptor on a hung network or
// FUSE mount would block the look. Paths elsewhere that lead to the device
// all the same, a link to it or a node of it, show that nothing outside /dev/
// was looked at.
TEST_F(FakeProc, OnlyTargetsUnderDevAreFollowed) {
  const fs::path mount = fs::path(root.path()) / "mnt";
  fs::create_directories(mount);
  fs::create_symlink("/dev/null", mount / "null-link");
  Process("811", "nfs-user", {(mount / "null-link").string()});
  struct stat null {};
  ASSERT_EQ(stat("/dev/null", &null), 0);
  const std::string twin = (mount / "null-twin").string();
  const bool haveTwin = mknod(twin.c_str(), S_IFCHR | 0600, null.st_rdev) == 0;  // needs root
  if (haveTwin) Process("812", "fuse-user", {twin});
  Process("900", "bash", {"/dev/null"});

  const std::vector<PortHolder> holders = FindPortHolders("/dev/null", root.path(), 1);
  ASSERT_EQ(holders.size(), 1u);
  EXPECT_EQ(holders[0].pid, 900);
  if (!haveTwin) GTEST_SKIP() << "the device node outside /dev/ needs root (mknod)";
}

TEST(PortHolders, APortHeldByAPlainOpenIsRefusedAndTheHolderNamed) {
  testing::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  testing::PlainHolder holder(pty.slavePath());
  ASSERT_TRUE(holder.ok());

  PortDriver driver([&pty](int) { return pty.slavePath(); });
  EXPECT_EQ(driver.PortOpen(32, 115200, 0, 2, 8, 0), nullptr);
  EXPECT_EQ(driver.PortFlush(32), -2);
  EXPECT_EQ(driver.LastOpenFailure(32), OpenFailure::Busy);
  EXPECT_EQ(driver.LastOpenDetail(32), "in use by plainholder (pid " + std::to_string(holder.pid()) + ")");

  holder.Stop();
  EXPECT_NE(driver.PortOpen(32, 115200, 0, 2, 8, 0), nullptr);
  EXPECT_EQ(driver.LastOpenDetail(32), "");
}

// A program that opens the port after the updater's open() but before its
// lock (a modem prober, say) must be seen too: a look taken before the lock
// would miss it and leave it reading the device's replies.
TEST(PortHolders, AProgramThatOpensThePortJustBeforeTheLockIsFound) {
  testing::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  testing::PlainHolder holder(pty.slavePath(), testing::PlainHolder::OnCue);
  beforeLock = [&holder] { holder.OpenNow(); };

  PortDriver driver([&pty](int) { return pty.slavePath(); });
  EXPECT_EQ(driver.PortOpen(32, 115200, 0, 2, 8, 0), nullptr);
  beforeLock = nullptr;
  EXPECT_TRUE(holder.ok());
  EXPECT_EQ(driver.LastOpenFailure(32), OpenFailure::Busy);
  EXPECT_EQ(driver.LastOpenDetail(32), "in use by plainholder (pid " + std::to_string(holder.pid()) + ")");
}

// A refused open leaves the other program's port alone: its modem lines are
// not driven, and its own exclusive flag (which root passes) stays set.
TEST(PortHolders, ARefusedOpenLeavesTheHoldersPortAlone) {
  testing::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  testing::PlainHolder holder(pty.slavePath());
  ASSERT_TRUE(holder.ok());
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::ioctl(pty.slaveFd(), TIOCEXCL), 0);  // as the holder would
  }

  modemRequests.clear();
  PortDriver driver([&pty](int) { return pty.slavePath(); });
  EXPECT_EQ(driver.PortOpen(32, 115200, 0, 2, 8, 0), nullptr);
  EXPECT_EQ(driver.LastOpenFailure(32), OpenFailure::Busy);
  EXPECT_TRUE(modemRequests.empty()) << modemRequests.size() << " modem-line requests";
  if (!root) GTEST_SKIP() << "passing another program's TIOCEXCL needs root";
  int exclusive = 0;
  ASSERT_EQ(::ioctl(pty.slaveFd(), TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 1) << "the holder's exclusive flag was cleared";
  ::ioctl(pty.slaveFd(), TIOCNXCL);
}

}  // namespace
}  // namespace orvanel
