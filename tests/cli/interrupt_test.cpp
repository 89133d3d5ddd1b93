// Ctrl-C on the real program: SIGINT to a running orvanel-cli stops the run.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "record/exit_codes.h"
#include "support/cli_device_rig.h"

extern char** environ;

namespace orvanel::cli {
namespace {

// Reads what the child writes until it closes its output or the deadline passes.
bool ReadUntil(int fd, std::string& text, std::chrono::steady_clock::time_point deadline,
               const std::string& awaited) {
  char buffer[512];
  while (std::chrono::steady_clock::now() < deadline) {
    if (!awaited.empty() && text.find(awaited) != std::string::npos) return true;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return awaited.empty();
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return false;
}

TEST_F(CliDeviceTest, SigintStopsTheRunWithUserAbort) {
  devsim::ControllerConfig silent = Controller26K80();
  silent.search_bytes = {};  // the search would take ten seconds
  StartDevice(OneController(silent));

  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string cli = ORVANEL_CLI_PATH;
  const std::string port = Device().SlavePath();
  char* argv[] = {const_cast<char*>(cli.c_str()), const_cast<char*>("--port"),
                  const_cast<char*>(port.c_str()), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, cli.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  std::string text;
  const bool searching = ReadUntil(out[0], text, deadline, "Search Device");
  ::kill(pid, SIGINT);
  ReadUntil(out[0], text, deadline + std::chrono::seconds(2), "");
  ::close(out[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);

  EXPECT_TRUE(searching) << text;
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
  EXPECT_EQ(WEXITSTATUS(status), kExitUserAbort) << text;
  EXPECT_NE(text.find("\n User Abort !! \n"), std::string::npos) << text;
}

// With several ports one Ctrl-C stops every run.
TEST_F(CliDeviceTest, SigintStopsEveryRunOfABatch) {
  devsim::ControllerConfig silent = Controller26K80();
  silent.search_bytes = {};
  devsim::Device first(OneController(silent));
  devsim::Device second(OneController(silent));
  ASSERT_EQ(first.Start(), 0);
  ASSERT_EQ(second.Start(), 0);

  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string cli = ORVANEL_CLI_PATH;
  const std::string ports = first.SlavePath() + "," + second.SlavePath();
  char* argv[] = {const_cast<char*>(cli.c_str()), const_cast<char*>("--port"),
                  const_cast<char*>(ports.c_str()), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, cli.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  std::string text;
  const bool searching = ReadUntil(out[0], text, deadline, second.SlavePath() + ": Search Device") &&
                         ReadUntil(out[0], text, deadline, first.SlavePath() + ": Search Device");
  ::kill(pid, SIGINT);
  ReadUntil(out[0], text, deadline + std::chrono::seconds(2), "");
  ::close(out[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);

  EXPECT_TRUE(searching) << text;
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
  EXPECT_EQ(WEXITSTATUS(status), kExitUserAbort) << text;
  for (const devsim::Device* device : {&first, &second}) {
    EXPECT_NE(text.find("\n" + device->SlavePath() + ":  User Abort !! \n"), std::string::npos) << text;
  }
}

struct Spawned {
  pid_t pid = 0;
  int out = -1;  // the child's standard output
};

Spawned SpawnCli(const std::vector<std::string>& args) {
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

// The record wait (no record comes) and the entry wait after it go on
// whatever a stop says; a Ctrl-C there must still end the run, and a second
// one must not kill it.
TEST_F(CliDeviceTest, SigintDuringTheRecordWaitStopsTheRunBeforeProgramming) {
  for (const int presses : {1, 2}) {
    SCOPED_TRACE(presses);
    devsim::ControllerConfig recordless = Controller26K80();
    recordless.record.reset();
    StartDevice(OneController(recordless));
    const Spawned child = SpawnCli({"--port", Device().SlavePath()});
    ASSERT_GT(child.pid, 0);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    std::string text;
    const bool searching = ReadUntil(child.out, text, deadline, "Search Device");
    // The identity takes a few ms; the record wait then lasts about 1.25 s.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int i = 0; i < presses; ++i) {
      ::kill(child.pid, SIGINT);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ReadUntil(child.out, text, deadline + std::chrono::seconds(2), "");
    ::close(child.out);
    int status = 0;
    ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);

    EXPECT_TRUE(searching) << text;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), kExitUserAbort) << text;
    EXPECT_NE(text.find("\n User Abort !! \n"), std::string::npos) << text;
    // The stop is seen at the first frame's reply at the latest.
    EXPECT_LE(Device().Inspect([](const devsim::Engine& e) { return e.FramesCounted(); }), 1) << text;
  }
}

}  // namespace
}  // namespace orvanel::cli
