// Stops on the real program: Ctrl-C typed on its terminal, SIGTERM and SIGHUP
// end a running orvanel-cli as the user's stop, with its record; a second
// ends it at once.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "exit_hold.h"
#include "record/exit_codes.h"
#include "support/cli_device_rig.h"
#include "support/file_text.h"
#include "support/temp_dir.h"

extern char** environ;

namespace orvanel::cli {
namespace {

using Clock = std::chrono::steady_clock;

// Reads what the child writes until `awaited` shows, it closes its output,
// or the deadline passes.
bool ReadUntil(int fd, std::string& text, Clock::time_point deadline, const std::string& awaited) {
  char buffer[512];
  while (Clock::now() < deadline) {
    if (!awaited.empty() && text.find(awaited) != std::string::npos) return true;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return awaited.empty();
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return false;
}

struct Spawned {
  pid_t pid = 0;
  int out = -1;  // the child's standard output
};

// The child inherits an ignored signal as `nohup` leaves SIGHUP.
class IgnoredWhileSpawning {
 public:
  explicit IgnoredWhileSpawning(int signal) : signal_(signal) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    if (signal_ != 0) ::sigaction(signal_, &ignore, &saved_);
  }
  ~IgnoredWhileSpawning() {
    if (signal_ != 0) ::sigaction(signal_, &saved_, nullptr);
  }
  IgnoredWhileSpawning(const IgnoredWhileSpawning&) = delete;
  IgnoredWhileSpawning& operator=(const IgnoredWhileSpawning&) = delete;

 private:
  int signal_;
  struct sigaction saved_ {};
};

Spawned SpawnCli(const std::vector<std::string>& args, int ignoredSignal = 0) {
  const IgnoredWhileSpawning ignored(ignoredSignal);
  Spawned child;
  int out[2];
  if (::pipe(out) != 0) return child;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string cli = ORVANEL_CLI_PATH;
  std::vector<char*> argv = {const_cast<char*>(cli.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  if (posix_spawn(&child.pid, cli.c_str(), &actions, nullptr, argv.data(), environ) != 0) child.pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  child.out = out[0];
  return child;
}

// Runs orvanel-cli on a terminal of its own, as from a shell: a Ctrl-C typed
// on it reaches the program through the terminal.
Spawned SpawnCliOnTerminal(const std::vector<std::string>& args) {
  Spawned child;
  const std::string cli = ORVANEL_CLI_PATH;
  std::vector<char*> argv = {const_cast<char*>(cli.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  child.pid = forkpty(&child.out, nullptr, nullptr, nullptr);
  if (child.pid == 0) {
    ::execv(cli.c_str(), argv.data());
    std::_Exit(127);
  }
  if (child.pid < 0) child.pid = 0;
  return child;
}

int WaitFor(const Spawned& child, std::string& text, Clock::time_point deadline) {
  ReadUntil(child.out, text, deadline, "");
  ::close(child.out);
  int status = 0;
  if (::waitpid(child.pid, &status, 0) != child.pid) return -1;
  return status;
}

int EntryBytesSeen(const devsim::Device& device) {
  return device.Inspect([](const devsim::Engine& e) {
    int count = 0;
    for (const devsim::LogEntry& entry : e.Log()) {
      count += entry.kind == devsim::LogKind::kCommand && entry.command == 0xCC ? 1 : 0;
    }
    return count;
  });
}

int FramesSeen(const devsim::Device& device) {
  return device.Inspect([](const devsim::Engine& e) { return e.FramesCounted(); });
}

// SIGTERM (a service stop, timeout) and SIGHUP (a closed terminal, a dropped
// ssh session) stop the run as Ctrl-C does, and its record is written.
TEST_F(CliDeviceTest, EveryStopSignalEndsTheRunWithUserAbortAndItsRecord) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    devsim::ControllerConfig silent = Controller26K80();
    silent.search_bytes = {};  // the search would take ten seconds
    StartDevice(OneController(silent));
    testing::TempDir dir;
    const std::string log = dir.path() + "/runs.jsonl";
    const Spawned child = SpawnCli({"--port", Device().SlavePath(), "--log", log});
    ASSERT_GT(child.pid, 0);

    const auto deadline = Clock::now() + std::chrono::seconds(8);
    std::string text;
    const bool searching = ReadUntil(child.out, text, deadline, "Search Device");
    ::kill(child.pid, signal);
    const int status = WaitFor(child, text, deadline + std::chrono::seconds(2));

    EXPECT_TRUE(searching) << text;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), kExitUserAbort) << text;
    EXPECT_NE(text.find("\n User Abort !! \n"), std::string::npos) << text;
    EXPECT_NE(testing::FileText(log).find("\"code\":4}\n"), std::string::npos) << testing::FileText(log);
  }
}

// Under `nohup` (SIGHUP ignored when the program starts) a closed terminal
// does not stop the run: it programs the device to the end.
TEST_F(CliDeviceTest, AnInheritedIgnoredHangupLetsTheRunFinish) {
  StartDevice(OneController(Controller26K80()));
  const Spawned child = SpawnCli({"--port", Device().SlavePath()}, SIGHUP);
  ASSERT_GT(child.pid, 0);

  const auto deadline = Clock::now() + std::chrono::seconds(20);
  std::string text;
  const bool found = ReadUntil(child.out, text, deadline, "Found 18F26k80");
  ::kill(child.pid, SIGHUP);
  const int status = WaitFor(child, text, deadline);

  EXPECT_TRUE(found) << text;
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
  EXPECT_EQ(WEXITSTATUS(status), 0) << text;
  EXPECT_EQ(text.find("User Abort"), std::string::npos) << text;
}

// One stop stops every run of a batch, whichever signal brings it.
TEST_F(CliDeviceTest, AStopSignalStopsEveryRunOfABatch) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    devsim::ControllerConfig silent = Controller26K80();
    silent.search_bytes = {};
    devsim::Device first(OneController(silent));
    devsim::Device second(OneController(silent));
    ASSERT_EQ(first.Start(), 0);
    ASSERT_EQ(second.Start(), 0);
    const Spawned child = SpawnCli({"--port", first.SlavePath() + "," + second.SlavePath()});
    ASSERT_GT(child.pid, 0);

    const auto deadline = Clock::now() + std::chrono::seconds(8);
    std::string text;
    const bool searching = ReadUntil(child.out, text, deadline, second.SlavePath() + ": Search Device") &&
                           ReadUntil(child.out, text, deadline, first.SlavePath() + ": Search Device");
    ::kill(child.pid, signal);
    const int status = WaitFor(child, text, deadline + std::chrono::seconds(2));

    EXPECT_TRUE(searching) << text;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), kExitUserAbort) << text;
    for (const devsim::Device* device : {&first, &second}) {
      EXPECT_NE(text.find("\n" + device->SlavePath() + ":  User Abort !! \n"), std::string::npos) << text;
    }
  }
}

// The last port still running is stopped too, once the others have ended.
TEST_F(CliDeviceTest, CtrlCStopsTheLastRunningPortOfABatch) {
  devsim::ControllerConfig silent = Controller26K80();
  silent.search_bytes = {};
  StartDevice(OneController(silent));
  testing::TempDir dir;
  const std::string gone = dir.path() + "/no-such-port";
  const Spawned child = SpawnCli({"--port", gone + "," + Device().SlavePath()});
  ASSERT_GT(child.pid, 0);

  const auto deadline = Clock::now() + std::chrono::seconds(8);
  std::string text;
  const bool searching = ReadUntil(child.out, text, deadline, Device().SlavePath() + ": Search Device");
  // The other port's run has ended by now: its port cannot be opened.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ::kill(child.pid, SIGINT);
  const int status = WaitFor(child, text, deadline + std::chrono::seconds(2));

  EXPECT_TRUE(searching) << text;
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
  // Not 3 (the ten-second search ran out): the stop reached the last run.
  EXPECT_EQ(WEXITSTATUS(status), kExitUserAbort) << text;
  EXPECT_NE(text.find("\n" + Device().SlavePath() + ":  User Abort !! \n"), std::string::npos) << text;
}

// A Ctrl-C typed before programming begins leaves the device's memory as it
// was: before the entry byte, the byte is never sent; in its wait, no block
// follows. Moments: in the record wait (a device of version 9 that sends no
// record), when "Found ..." shows, and in a slow entry wait.
TEST_F(CliDeviceTest, CtrlCBeforeProgrammingLeavesTheDeviceUntouched) {
  struct Moment {
    const char* name;
    const char* awaited;  // the output that comes just before the moment
    int afterMs;          // then this long
    int entryLateMs;
    bool entrySent;  // whether the entry byte has gone out by then
  };
  const Moment moments[] = {
      {"record wait", "Search Device", 300, 0, false},
      // The entry byte follows "Found" at once: its slow answer keeps a stop
      // that reaches a loaded machine late inside the entry wait.
      {"Found", "Found 18F26k80", 0, 1500, true},
      {"entry wait", "Entry in PrgMode", 0, 1500, true},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.name);
    devsim::ControllerConfig recordless = Controller26K80();
    recordless.record.reset();
    devsim::DeviceConfig config = OneController(recordless);
    if (m.entryLateMs > 0) config.failures.push_back(devsim::Failure::LateEntry(m.entryLateMs));
    StartDevice(config);
    testing::TempDir dir;
    const std::string log = dir.path() + "/runs.jsonl";
    const Spawned child = SpawnCliOnTerminal({"--port", Device().SlavePath(), "--log", log});
    ASSERT_GT(child.pid, 0);

    const auto deadline = Clock::now() + std::chrono::seconds(8);
    std::string text;
    const bool seen = ReadUntil(child.out, text, deadline, m.awaited);
    // The identity takes a few ms; the record wait then lasts about 1.25 s.
    if (m.afterMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(m.afterMs));
    const char ctrlC = 0x03;
    ASSERT_EQ(::write(child.out, &ctrlC, 1), 1);
    const int status = WaitFor(child, text, deadline + std::chrono::seconds(4));

    EXPECT_TRUE(seen) << text;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), kExitUserAbort) << text;
    EXPECT_NE(text.find(" User Abort !! "), std::string::npos) << text;
    EXPECT_EQ(FramesSeen(Device()), 0) << text;
    // What the updater itself sent: the search and entry bytes, no block (the
    // device may not even have read a block sent while it was answering).
    const std::string record = testing::FileText(log);
    const std::size_t at = record.find("\"bytes\":");
    ASSERT_NE(at, std::string::npos) << record;
    EXPECT_LT(std::stoul(record.substr(at + 8)), 64u) << record;
    if (!m.entrySent) {
      EXPECT_EQ(EntryBytesSeen(Device()), 0) << text;
    }
  }
}

// A second stop while the first is being honoured (here in the record wait,
// which looks at no stop) ends the program at once with 128 + the signal.
TEST_F(CliDeviceTest, ASecondStopEndsTheProgramAtOnce) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    devsim::ControllerConfig recordless = Controller26K80();
    recordless.record.reset();
    StartDevice(OneController(recordless));
    const Spawned child = SpawnCli({"--port", Device().SlavePath()});
    ASSERT_GT(child.pid, 0);

    const auto deadline = Clock::now() + std::chrono::seconds(8);
    std::string text;
    const bool searching = ReadUntil(child.out, text, deadline, "Search Device");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(child.pid, signal);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::kill(child.pid, signal);
    const int status = WaitFor(child, text, deadline + std::chrono::seconds(2));

    EXPECT_TRUE(searching) << text;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal) << text;
    EXPECT_EQ(EntryBytesSeen(Device()), 0) << text;
  }
}

// The exit a second stop asks for waits for a record line being written.
TEST(ExitHoldTest, ASecondStopWaitsForTheLineBeingWritten) {
  EXPECT_EXIT(
      {
        {
          const LineWriteHold hold;
          ExitWhenNoLineIsWritten(143);
          std::fputs("line whole\n", stderr);
        }
        std::fputs("ran on\n", stderr);
        std::exit(0);
      },
      ::testing::ExitedWithCode(143), "line whole\n$");
  EXPECT_EXIT(
      {
        ExitWhenNoLineIsWritten(130);
        std::fputs("ran on\n", stderr);
        std::exit(0);
      },
      ::testing::ExitedWithCode(130), "^$");
}

}  // namespace
}  // namespace orvanel::cli
