// orvanel-cli against the simulated device: every end of a run gives its
// texts and its exit code.
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <atomic>
#include <thread>

#include "protocol/board_names.h"
#include "record/exit_codes.h"
#include "support/cli_device_rig.h"
#include "support/temp_dir.h"

namespace orvanel::cli {
namespace {

// Runs the whole program against a simulated device and checks the exit code, the printed text
// and, where it matters, what the device received. Each test shapes a controller, a failure plan
// or an environment, starts the device, then runs and inspects. Tests with a table of cases start
// a new device each pass, so frames or memory from one case can't satisfy the next. The device
// object outlives the run, which is why it can still be inspected after the exit code is known.
struct VariantCase {
  const char* variant;
  std::uint8_t searchByte;
  const char* successLine;
};

TEST_F(CliDeviceTest, EachVariantProgramsTheDeviceWithItsSearchByteAndSuccessText) {
  const VariantCase cases[] = {
      {"updater", 0xC2, " Program Ok "},
      {"loader", 0xC2, "Successfully updated"},  // the test set's identity sets no search flag
      {"upgrade", 0xC5, "Program OK"},
  };
  for (const VariantCase& c : cases) {
    devsim::ControllerConfig controller = Controller26K80();
    controller.search_bytes = {c.searchByte};  // any other search byte finds nothing
    StartDevice(OneController(controller));
    const CliRun run = RunOnDevice({"--variant", c.variant});
    EXPECT_EQ(run.code, kExitSuccess) << c.variant << "\n" << run.out << run.err;
    // Stops the test here on empty output, since back() on an empty vector is undefined.
    ASSERT_FALSE(run.Lines().empty());
    EXPECT_EQ(run.Lines().back(), c.successLine) << c.variant;
    EXPECT_TRUE(run.Printed("Found 18F26k80")) << c.variant;
    EXPECT_TRUE(Device().Inspect([](const devsim::Engine& e) { return e.AllFixBlocksWritten(); }));
  }
}

// One image set identity, with the search byte and closing text it must lead to when no --variant
// is given.
struct IdentityCase {
  const char* identity;
  std::uint8_t searchByte;
  const char* successLine;
};

TEST_F(CliDeviceTest, TheBuildIdentityChoosesTheWindowAndItsSearchByte) {
  const IdentityCase cases[] = {
      {"JUX 1.0", 0xC6, "Successfully updated"},   // Loader with the search flag
      {"XOBEK 1.0", 0xC2, "Successfully updated"},  // Loader without it
      {"QAJ 1.0", 0xC5, "Program OK"},              // Upgrade
      {"KT700 1.0", 0xC2, " Program Ok "},          // kept out of the Loader group
  };
  for (const IdentityCase& c : cases) {
    // A copy, so the identity set here doesn't leak into the shared set that other tests use. It
    // has to live until the run returns, because env holds only its address.
    GeneratedImageSet set = TestImageSet();
    set.buildIdentity = c.identity;
    devsim::ControllerConfig controller = Controller26K80();
    controller.search_bytes = {c.searchByte};
    StartDevice(OneController(controller));
    CliEnvironment env;
    env.imageSet = &set;
    const CliRun run = RunOnDevice({}, env);
    EXPECT_EQ(run.code, kExitSuccess) << c.identity << "\n" << run.out;
    ASSERT_FALSE(run.Lines().empty());
    EXPECT_EQ(run.Lines().back(), c.successLine) << c.identity;
  }
}

// A multi-image build programs every controller of the device in one START.
TEST_F(CliDeviceTest, UpgradeWithQivProgramsEachControllerOfTheChain) {
  const testing::ChainImageSet chain;
  StartDevice(testing::Chain26K80And25K80());
  CliEnvironment env;
  env.imageSet = &chain.Set();
  const CliRun run = RunOnDevice({"--json"}, env);
  EXPECT_EQ(run.code, kExitSuccess) << run.out;

  const std::string ok = R"({"kind":"panel","text":"Program OK","panel":1})";
  const std::size_t first = run.out.find(ok);
  ASSERT_NE(first, std::string::npos);
  // Both controllers report the same text with panel 1, so one find can't tell one success from
  // two. Searching again from first + 1 passes only if the event occurs a second time.
  EXPECT_NE(run.out.find(ok, first + 1), std::string::npos) << "the second controller";
  EXPECT_NE(run.out.find(R"({"kind":"panel","text":"Found 18F25k80","panel":3})"), std::string::npos);
  EXPECT_NE(run.out.find(R"({"kind":"progress","bar":"overall","position":3,"max":3,"state":"normal"})"),
            std::string::npos);
  EXPECT_TRUE(Device().Inspect([](const devsim::Engine& e) { return e.AllFixBlocksWritten(); }));
}

TEST_F(CliDeviceTest, ProgrammedMemoryEqualsTheImage) {
  StartDevice(Device26K80());
  const CliRun run = RunOnDevice({"--variant", "loader"});
  ASSERT_EQ(run.code, kExitSuccess) << run.out << run.err;

  // Reads the device's memory itself, since a success code alone doesn't show that the right bytes
  // arrived.
  EXPECT_EQ(testing::MemoryMismatch(Device(), "demo26k80_eeprom.hex"), "");
}

TEST_F(CliDeviceTest, LoaderShowsItsDeviceLinesAndPrintsTheSearchOnce) {
  StartDevice(Device26K80());
  const CliRun run = RunOnDevice({"--variant", "loader"});
  ASSERT_EQ(run.code, kExitSuccess) << run.out << run.err;
  const std::vector<std::string> lines = run.Lines();
  // Counted rather than checked with Printed, which would also accept a repeated line.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Search Device"), 1);
  EXPECT_TRUE(run.Printed("HW : " + std::string(BoardName(2)) + " - 0x01"));
  EXPECT_TRUE(run.Printed("BS : 0x09"));
  EXPECT_TRUE(run.Printed(" Programming... "));
}

// Each row departs in one value from the accepted controller, family 0x48, version 9, board 2:
// version 33, family 0x50, family 0x44, then board 5. The outcome is a std::string because the
// last row is joined at run time; it names board 2, which the image is for, and not the device's
// board 5.
struct RefusalCase {
  const char* what;
  std::uint8_t family;
  std::uint8_t version;
  std::uint8_t board;
  std::string outcome;
};

TEST_F(CliDeviceTest, RefusedDevicesExitWithDeviceRefused) {
  const RefusalCase cases[] = {
      {"incompatible bootloader", 0x48, 33, 2, " Incompatible Bootloader !! "},
      {"unknown family code", 0x50, 9, 2, " Error !! "},
      {"no image for the controller", 0x44, 9, 2, " No Hex inside !! "},
      {"board not suitable", 0x48, 9, 5, std::string(BoardName(2)) + " - Preparation 1"},
  };
  for (const RefusalCase& c : cases) {
    devsim::ControllerConfig controller = devsim::MakeController(c.family, c.version);
    controller.board = c.board;
    StartDevice(OneController(controller));
    const CliRun run = RunOnDevice({"--variant", "updater"});
    EXPECT_EQ(run.code, kExitDeviceRefused) << c.what << "\n" << run.out;
    EXPECT_TRUE(run.Printed(c.outcome)) << c.what << "\n" << run.out;
    // Exit code and text could be right even if the refusal came late; zero counted frames shows
    // it came before programming.
    const int frames = Device().Inspect([](const devsim::Engine& e) { return e.FramesCounted(); });
    EXPECT_EQ(frames, 0) << c.what << ": nothing may be written to a refused device";
  }
}

TEST_F(CliDeviceTest, AFrameRefusedFiveTimesIsATransferFailure) {
  // The 5 is the number of refusals. Numbering starts at 0, so they print Resend 0 to Resend 4,
  // and the run then gives up with the checksum error as its last line.
  StartDevice(Device26K80({devsim::Failure::Refuse(3, 5)}));
  const CliRun run = RunOnDevice({"--variant", "updater"});
  EXPECT_EQ(run.code, kExitTransferFailed) << run.out;
  for (const char* resend : {"Resend 0", "Resend 1", "Resend 2", "Resend 3", "Resend 4"}) {
    EXPECT_TRUE(run.Printed(resend)) << resend;
  }
  EXPECT_EQ(run.Lines().back(), " CHK Error !! ");
}

// The search runs through all its tries, 100 x 100 ms, so this test takes about ten seconds.
TEST_F(CliDeviceTest, NoAnswerToTheSearchIsNoDevice) {
  devsim::ControllerConfig silent = Controller26K80();
  silent.search_bytes = {};  // answers no search byte: 100 tries of 100 ms
  StartDevice(OneController(silent));
  const CliRun run = RunOnDevice({"--variant", "loader"});
  EXPECT_EQ(run.code, kExitNoDevice) << run.out;
  EXPECT_TRUE(run.Printed("Device not Found"));
  EXPECT_EQ(run.Lines().back(), "The device is not find.");
}

TEST_F(CliDeviceTest, AStopBeforeTheFirstReplyEndsTheSearch) {
  StartDevice(Device26K80());
  CliEnvironment env;
  // Sets the flag inside the callback that hands it over, so the stop already stands when the
  // search looks for it. No thread or timing is involved.
  env.abortFlag = [](std::atomic<std::uint8_t>* flag) {
    if (flag) flag->store(1);  // as a Ctrl-C before the first reply
  };
  const CliRun run = RunOnDevice({"--variant", "updater"}, env);
  EXPECT_EQ(run.code, kExitUserAbort) << run.out;
  EXPECT_EQ(run.Lines().back(), " User Abort !! ");
}

TEST_F(CliDeviceTest, AStopDuringProgrammingEndsTheRunAtTheNextReply) {
  StartDevice(Device26K80());
  std::thread stopper;
  CliEnvironment env;
  // Starts a thread because the run blocks this one. The callback must bring a non-null flag
  // exactly once: assigning over a thread that is still joinable terminates the program, and join
  // on one never started throws.
  env.abortFlag = [this, &stopper](std::atomic<std::uint8_t>* flag) {
    if (!flag) return;
    stopper = std::thread([this, flag] {
      // Twenty frames put the stop well inside programming. The result of the wait isn't used, so
      // the flag is set even if the count was never reached, and the run can't be left without a
      // stop.
      Device().WaitUntil([](const devsim::Engine& e) { return e.FramesCounted() >= 20; }, 10000);
      flag->store(1);
    });
  };
  const CliRun run = RunOnDevice({"--variant", "loader", "--json"}, env);
  stopper.join();
  EXPECT_EQ(run.code, kExitUserAbort) << run.out;
  EXPECT_NE(run.out.find(R"({"kind":"outcome","text":" User Abort !! ","colour":"clRed","code":0})"),
            std::string::npos);
  // Shows that the stop cut programming short, rather than arriving after the last block.
  EXPECT_FALSE(Device().Inspect([](const devsim::Engine& e) { return e.AllFixBlocksWritten(); }));
}

TEST_F(CliDeviceTest, JsonGivesOneObjectALineEndingWithTheExitCode) {
  StartDevice(Device26K80());
  const CliRun run = RunOnDevice({"--variant", "updater", "--json"});
  ASSERT_EQ(run.code, kExitSuccess);
  const std::vector<std::string> lines = run.Lines();
  ASSERT_GT(lines.size(), 10u);
  for (const std::string& line : lines) {
    // rfind with position 0 can match only at the start of the line, so this is a prefix test.
    EXPECT_EQ(line.rfind("{\"kind\":\"", 0), 0u) << line;
    EXPECT_EQ(line.back(), '}') << line;
    EXPECT_EQ(line.find('\n'), std::string::npos);
  }
  EXPECT_EQ(lines.back(), R"({"kind":"exit","text":"success","code":0})");
  EXPECT_NE(run.out.find(R"({"kind":"outcome","text":" Program Ok ","colour":"clGreen","code":1})"),
            std::string::npos);
  EXPECT_NE(run.out.find(R"({"kind":"panel","text":"Found 18F26k80","panel":2})"), std::string::npos);
  EXPECT_NE(run.out.find(R"({"kind":"device","line":"device","text":"BIOS:09 - )" +
                         std::string(BoardName(2)) + R"( - Preparation01"})"),
            std::string::npos);
  EXPECT_NE(run.out.find(R"("kind":"progress","bar":"main")"), std::string::npos);
}

// The service record cannot be written (a full device) or needs no sync (a
// device file): either way the run's own outcome and exit code stand.
// A record that cannot be written (here the file size limit, as a full disk)
// is reported and leaves the device's exit code; with --log-required a
// programmed device whose record is lost exits 7.
TEST_F(CliDeviceTest, ALogThatCannotBeWrittenIsReportedAndFailsTheRunOnlyWhenRequired) {
  const struct {
    bool full;
    bool required;
    int code;
    const char* exitLine;
  } cases[] = {
      {false, true, kExitSuccess, R"({"kind":"exit","text":"success","code":0})"},
      {true, false, kExitSuccess, R"({"kind":"exit","text":"success","code":0})"},
      {true, true, kExitRecordLost, R"({"kind":"exit","text":"record not written","code":7})"},
  };
  for (const auto& c : cases) {
    // The trace shows full, then required, as digits: "10" is a full disk without --log-required.
    SCOPED_TRACE(std::to_string(c.full) + std::to_string(c.required));
    StartDevice(Device26K80());
    testing::TempDir dir;
    const std::string log = dir.path() + "/runs.jsonl";
    // The line is 9 characters and a newline, 10 bytes, equal to the limit set below, so the first
    // byte appended already fails. The temporary stream closes at the end of this statement, so
    // the line is on file before the limit applies.
    std::ofstream(log) << "{\"run\":1}\n";
    std::vector<std::string> args = {"--variant", "updater", "--json", "--log", log};
    if (c.required) args.push_back("--log-required");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ kills the process when a write passes the limit. Ignored, the write fails
    // with EFBIG instead, whose text is the "File too large" expected below.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (c.full) {
      rlimit full = saved;
      // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
      // one again without privileges.
      full.rlim_cur = 10;  // the file's size: no byte more
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    }
    const CliRun run = RunOnDevice(args);
    // The limit covers the whole test process, so it is lifted before any check can write output.
    // It goes before the signal handler is put back, so no write can meet the limit with the
    // default action in force.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(run.code, c.code) << run.err;
    EXPECT_EQ(run.Lines().back(), c.exitLine);
    const std::string event = R"({"kind":"log_failure","path":")" + log + R"(","text":"File too large"})";
    // Compares two truth values: the event must be there when the disk is full and absent when it
    // isn't.
    EXPECT_EQ(run.out.find(event) != std::string::npos, c.full) << run.out;
    EXPECT_EQ(run.err.find("cannot write the log") != std::string::npos, c.full) << run.err;
  }
}

}  // namespace
}  // namespace orvanel::cli
