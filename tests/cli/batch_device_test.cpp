// Several simulated devices updated at once by one orvanel-cli: each run keeps
// to its own device, ends in its own outcome and leaves its own record.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <system_error>
#include <thread>

#include "record/exit_codes.h"
#include "support/cli_device_rig.h"
#include "support/env_override.h"
#include "support/file_text.h"
#include "support/temp_dir.h"

namespace orvanel::cli {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBlock = 64;  // the 26K80's program block

// Program memory as it should be when exactly the blocks `written` picks
// arrived: those as after a full update, the others still erased.
std::vector<std::uint8_t> WithBlocks(const std::vector<std::uint8_t>& full,
                                     const std::function<bool(std::size_t)>& written) {
  std::vector<std::uint8_t> memory(full.size(), 0xFF);
  for (std::size_t at = 0; at < full.size(); at += kBlock) {
    if (!written(at / kBlock)) continue;
    std::copy(full.begin() + at, full.begin() + std::min(full.size(), at + kBlock), memory.begin() + at);
  }
  return memory;
}

// The log line of the run on `port` (empty when there is none or several).
std::string LogLineOf(const std::vector<std::string>& lines, const std::string& port) {
  std::string found;
  for (const std::string& line : lines) {
    if (line.find("\"port\":\"" + port + "\"") == std::string::npos) continue;
    if (!found.empty()) return "";
    found = line;
  }
  return found;
}

class BatchTest : public CliDeviceTest {
 protected:
  devsim::Device& Add(devsim::DeviceConfig config) {
    devices_.push_back(std::make_unique<devsim::Device>(std::move(config)));
    EXPECT_EQ(devices_.back()->Start(), 0);
    return *devices_.back();
  }
  std::vector<std::unique_ptr<devsim::Device>> devices_;
  testing::TempDir temp_;
};

struct DeviceCase {
  const char* what;
  std::vector<devsim::Failure> failures;
  const char* outcome;
  int code;
  std::function<bool(std::size_t)> blockWritten;  // by block index
  bool fixAndEeprom;
};

TEST_F(BatchTest, FourDevicesAtOnceEachEndInTheirOwnOutcomeAndMemory) {
  const DeviceCase cases[] = {
      {"succeeds", {}, " Program Ok ", kExitSuccess, [](std::size_t) { return true; }, true},
      {"refused five times", {devsim::Failure::Refuse(3, 5)}, " CHK Error !! ", kExitTransferFailed,
       [](std::size_t k) { return k < 3; }, false},
      // An unanswered middle block is not repeated: the rest is written, the run fails.
      {"goes silent", {devsim::Failure::Silent(5)}, " not Response ", kExitTransferFailed,
       [](std::size_t k) { return k != 5; }, true},
      {"unplugged", {devsim::Failure::CloseAfter(10)}, " not Response ", kExitTransferFailed,
       [](std::size_t k) { return k <= 10; }, false},
  };
  std::vector<std::string> args = {"--variant", "updater", "--json"};
  for (const DeviceCase& c : cases) {
    args.push_back("--port");
    args.push_back(Add(Device26K80(c.failures)).SlavePath());
  }
  const std::string missing = "/nonexistent/ttyBATCH";  // fails alone
  args.insert(args.end(), {"--port", missing});
  const std::string log = temp_.path() + "/batch.log";
  args.insert(args.end(), {"--log", log});

  const CliRun run = Run(args);
  EXPECT_EQ(run.code, kExitTransferFailed) << run.out << run.err;

  // Every JSON event names its port; the batch ends with the overall code.
  const std::vector<std::string> lines = run.Lines();
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    if (line.rfind("{\"kind\":\"exit\",\"text\"", 0) == 0) continue;
    EXPECT_EQ(line.rfind("{\"kind\":\"", 0), 0u) << line;
    EXPECT_NE(line.find("\"port\":\""), std::string::npos) << line;
  }
  EXPECT_EQ(lines.back(), R"({"kind":"exit","text":"transfer failed","code":6})");
  // Before it, the summary: one result a port, with the fields of the log line.
  ASSERT_GE(lines.size(), 6u);
  for (std::size_t i = lines.size() - 6; i + 1 < lines.size(); ++i) {
    EXPECT_EQ(lines[i].rfind(R"({"kind":"result","start":")", 0), 0u) << lines[i];
  }

  const devsim::ExpectedMemory full = testing::ExpectedAfterUpdate(Controller26K80(), "demo26k80_eeprom.hex");
  const std::vector<std::string> records = testing::FileLines(log);
  EXPECT_EQ(records.size(), 5u);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const DeviceCase& c = cases[i];
    SCOPED_TRACE(c.what);
    devsim::Device& device = *devices_[i];
    const std::string record = LogLineOf(records, device.SlavePath());
    EXPECT_NE(record.find(std::string("\"outcome\":\"") + c.outcome + "\""), std::string::npos) << record;
    EXPECT_NE(record.find(",\"code\":" + std::to_string(c.code) + "}"), std::string::npos) << record;
    EXPECT_NE(record.find(R"("family":"18F26k80","family_code":72)"), std::string::npos) << record;
    EXPECT_NE(record.find(R"("board_code":2,"preparation":1,"bootloader":9)"), std::string::npos);

    const devsim::MemoryModel memory = device.Memory(0);
    EXPECT_FALSE(devsim::FirstDifference(memory.Program(), WithBlocks(full.program, c.blockWritten)))
        << "program memory";
    const std::vector<std::uint8_t> erased(full.eeprom.size(), 0xFF);
    EXPECT_EQ(memory.Eeprom(), c.fixAndEeprom ? full.eeprom : erased);
    EXPECT_EQ(device.Inspect([](const devsim::Engine& e) { return e.AllFixBlocksWritten(); }),
              c.fixAndEeprom);
  }
  // Only the unplugged device's port is named as the cause of its end.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string failure = R"({"kind":"port_failure","port":")" + devices_[i]->SlavePath() + "\"";
    const auto event = std::find_if(lines.begin(), lines.end(),
                                    [&](const std::string& l) { return l.rfind(failure, 0) == 0; });
    const bool unplugged = std::string(cases[i].what) == "unplugged";
    ASSERT_EQ(event != lines.end(), unplugged) << cases[i].what;
    if (unplugged) EXPECT_NE(event->find(R"("text":"the port was disconnected")"), std::string::npos) << *event;
  }
  const std::string lost = LogLineOf(records, missing);
  EXPECT_NE(lost.find(R"("outcome":"Invalid Port Com","code":2})"), std::string::npos) << lost;
  EXPECT_NE(lost.find(R"("family":null)"), std::string::npos) << lost;
}

TEST_F(BatchTest, PlainOutputPrefixesEveryLineWithItsPortAndEndsWithASummary) {
  const std::string a = Add(Device26K80()).SlavePath();
  const std::string b = Add(Device26K80()).SlavePath();
  const std::string missing = "/nonexistent/ttyBATCH";
  const CliRun run = Run({"--variant", "updater", "--port", a + "," + b + "," + missing});
  EXPECT_EQ(run.code, kExitPortUnusable) << run.out << run.err;
  EXPECT_TRUE(run.Printed(a + ": Found 18F26k80")) << run.out;
  EXPECT_TRUE(run.Printed(b + ": Found 18F26k80")) << run.out;
  EXPECT_TRUE(run.Printed(b + ":  Program Ok ")) << run.out;
  // Error lines too say which port they are about.
  std::istringstream err(run.err);
  int errLines = 0;
  for (std::string line; std::getline(err, line); ++errLines) {
    EXPECT_EQ(line.rfind(missing + ": orvanel-cli: ", 0), 0u) << line;
  }
  EXPECT_GT(errLines, 0);

  const std::vector<std::string> lines = run.Lines();
  const auto header = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.rfind("PORT ", 0) == 0;
  });
  ASSERT_NE(header, lines.end()) << run.out;
  EXPECT_EQ(lines.end() - header, 4);  // header, then a row for each port, in the order named
  for (auto line = lines.begin(); line != header; ++line) {
    if (line->empty()) continue;
    EXPECT_TRUE(line->rfind(a + ": ", 0) == 0 || line->rfind(b + ": ", 0) == 0 ||
                line->rfind(missing + ": ", 0) == 0)
        << *line;
  }
  EXPECT_EQ(header[1].rfind(a + " ", 0), 0u) << header[1];
  EXPECT_NE(header[1].find("18F26k80, "), std::string::npos) << header[1];
  EXPECT_NE(header[1].find("Program Ok"), std::string::npos) << header[1];
  EXPECT_EQ(header[2].rfind(b + " ", 0), 0u) << header[2];
}

TEST_F(BatchTest, TheSamePortTwiceIsAUsageError) {
  const std::string a = Add(Device26K80()).SlavePath();
  const std::vector<std::vector<std::string>> twice = {
      {"--port", "COM3", "--port", "com3"},
      {"--port", a + "," + a},
      {"--port", a, "--port", fs::path(a).parent_path().string() + "/./" + fs::path(a).filename().string()},
  };
  for (const auto& args : twice) {
    const CliRun run = Run(args);
    EXPECT_EQ(run.code, kExitUsage) << args[1];
    EXPECT_NE(run.err.find("named twice"), std::string::npos) << run.err;
    EXPECT_EQ(devices_.front()->Inspect([](const devsim::Engine& e) { return e.FramesCounted(); }), 0);
  }
}

// One device under two names: a COM name whose port-map entry leads to it
// and its path, or a second device node of it.
TEST_F(BatchTest, OneDeviceUnderTwoNamesIsAUsageError) {
  const std::string a = Add(Device26K80()).SlavePath();
  const std::string& dir = temp_.path();
  fs::create_symlink(a, dir + "/COM33");
  testing::EnvOverride map("ORVANEL_PORT_MAP", dir.c_str());
  std::vector<std::string> twice = {"COM33," + a};
  struct stat pty {};
  const std::string node = dir + "/ttyUSB0";
  if (::stat(a.c_str(), &pty) == 0 && ::mknod(node.c_str(), S_IFCHR | 0600, pty.st_rdev) == 0) {
    twice.push_back(a + "," + node);  // only root may make the node
  }
  for (const std::string& ports : twice) {
    const CliRun run = Run({"--port", ports});
    EXPECT_EQ(run.code, kExitUsage) << ports;
    EXPECT_NE(run.err.find("named twice"), std::string::npos) << run.err;
  }
  EXPECT_EQ(devices_.front()->Inspect([](const devsim::Engine& e) { return e.FramesCounted(); }), 0);
}

TEST_F(BatchTest, AStopReachesEveryRun) {
  std::vector<std::string> args = {"--variant", "loader", "--quiet"};
  for (int i = 0; i < 3; ++i) {
    // Each device holds back one answer well past the stop, so no run can
    // finish before the stop reaches it, however the runs are scheduled.
    args.push_back("--port");
    args.push_back(Add(Device26K80({devsim::Failure::Late(20, 1500)})).SlavePath());
  }
  std::thread stopper;
  CliEnvironment env;
  env.abortFlag = [this, &stopper](std::atomic<std::uint8_t>* flag) {
    if (!flag) return;
    stopper = std::thread([this, flag] {
      for (const auto& device : devices_) {
        device->WaitUntil([](const devsim::Engine& e) { return e.FramesCounted() >= 10; }, 10000);
      }
      flag->store(1);  // as Ctrl-C
    });
  };
  const CliRun run = Run(args, env);
  stopper.join();
  EXPECT_EQ(run.code, kExitUserAbort) << run.out << run.err;
  EXPECT_TRUE(run.out.empty()) << run.out;
  for (const auto& device : devices_) {
    EXPECT_FALSE(device->Inspect([](const devsim::Engine& e) { return e.AllFixBlocksWritten(); }));
  }
}

// The system may have no thread to give: that port fails with the cause,
// the others are updated.
TEST_F(BatchTest, APortWhoseThreadCannotStartFailsAlone) {
  const std::string a = Add(Device26K80()).SlavePath();
  const std::string b = Add(Device26K80()).SlavePath();
  CliEnvironment env;
  int started = 0;
  env.startThread = [&started](std::function<void()> run) {
    if (started++ == 0) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    return std::thread(std::move(run));
  };
  const std::string log = temp_.path() + "/batch.log";
  const CliRun run = Run({"--variant", "updater", "--port", a + "," + b, "--log", log}, env);
  EXPECT_EQ(run.code, kExitUnexpected) << run.out << run.err;
  EXPECT_NE(run.err.find(a + ": orvanel-cli: cannot start the run: Resource temporarily unavailable"),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(run.Printed(b + ":  Program Ok ")) << run.out;
  EXPECT_EQ(devices_[0]->Inspect([](const devsim::Engine& e) { return e.FramesCounted(); }), 0);
  EXPECT_TRUE(devices_[1]->Inspect([](const devsim::Engine& e) { return e.AllFixBlocksWritten(); }));
  const std::string record = LogLineOf(testing::FileLines(log), a);
  EXPECT_NE(record.find(R"("outcome":"not started: Resource temporarily unavailable","code":1})"),
            std::string::npos)
      << record;
}

}  // namespace
}  // namespace orvanel::cli
