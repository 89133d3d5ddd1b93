// The parts of a batch that need no device: naming several ports, the order
// of exit codes, the service record's line and file, and the shared console.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "batch_console.h"
#include "batch_run.h"
#include "cli_options.h"
#include "images/boot_parameters.h"
#include "images/image_table.h"
#include "protocol/protocol.h"
#include "record/exit_codes.h"
#include "record/log_file.h"
#include "record/run_record.h"
#include "serial/port_driver.h"
#include "support/file_text.h"
#include "support/recording_presenter.h"
#include "support/temp_dir.h"

namespace orvanel::cli {
namespace {

// Repeated options, the equals form and comma lists all feed one list in command-line order: COM3,
// then /dev/ttyUSB1 and COM4 split from one value, then COM9, four ports in all. The single port
// option keeps the first of them.
TEST(BatchOptions, PortsRepeatedOrWithCommasKeepTheirOrder) {
  const ParsedOptions a = ParseOptions({"--port", "COM3", "--port=/dev/ttyUSB1,COM4", "--port", "COM9"});
  ASSERT_TRUE(a.ok) << a.error;
  EXPECT_EQ(a.options.ports, (std::vector<std::string>{"COM3", "/dev/ttyUSB1", "COM4", "COM9"}));
  EXPECT_EQ(a.options.port.value(), "COM3");

  const ParsedOptions b = ParseOptions({"--log", "runs.jsonl", "--port", "COM1"});
  ASSERT_TRUE(b.ok) << b.error;
  EXPECT_EQ(b.options.ports.size(), 1u);
  EXPECT_EQ(b.options.logPath.value(), "runs.jsonl");

  // An empty name is an error wherever the comma leaves one: at the end, at the start or in the
  // middle. A log option needs a value too, so both the bare form and the one with nothing after
  // the equals sign fail.
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--port", "COM3,"}, {"--port", ",COM3"}, {"--port", "COM3,,COM4"},
        {"--log"}, {"--log="}}) {
    EXPECT_FALSE(ParseOptions(bad).ok) << bad.back();
  }
}

TEST(BatchExitCode, TheMostSeriousFailureWins) {
  struct Case {
    std::vector<int> codes;
    int expected;
  };
  // Each row sets one code against a neighbour in rank, so together they fix the whole order, from
  // least to most serious: success, record lost, port unusable, no device, device refused, user
  // abort, transfer failed, unexpected. A new exit code needs a place in this chain and a row on
  // either side of it.
  const Case cases[] = {
      {{0, 0, 0, 0}, kExitSuccess},
      {{0, kExitRecordLost}, kExitRecordLost},
      {{kExitRecordLost, kExitPortUnusable}, kExitPortUnusable},  // a device left untouched outweighs a lost record
      {{0, kExitPortUnusable}, kExitPortUnusable},
      {{kExitPortUnusable, kExitNoDevice}, kExitNoDevice},
      {{kExitNoDevice, kExitDeviceRefused, 0}, kExitDeviceRefused},
      {{kExitDeviceRefused, kExitUserAbort}, kExitUserAbort},
      {{kExitUserAbort, kExitTransferFailed, kExitUserAbort}, kExitTransferFailed},
      {{kExitTransferFailed, kExitUnexpected, 0}, kExitUnexpected},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MostSeriousExitCode(c.codes), c.expected);
    std::vector<int> reversed(c.codes.rbegin(), c.codes.rend());
    EXPECT_EQ(MostSeriousExitCode(reversed), c.expected) << "the order of the ports does not matter";
  }
}

TEST(RunRecord, UtcTimesAcrossLeapDaysAndTheEpoch) {
  using std::chrono::milliseconds;
  // The second case is the last millisecond of a leap day. At -500 ms the seconds must round down,
  // to -1 s plus 500 ms; cutting toward zero would give a negative fraction. The last case is the
  // midnight after 28 February 2100, a century year without a leap day.
  const std::pair<long long, const char*> cases[] = {
      {0, "1970-01-01T00:00:00.000Z"},
      {1709251199999, "2024-02-29T23:59:59.999Z"},
      {1797248405123, "2026-12-14T11:40:05.123Z"},
      {-500, "1969-12-31T23:59:59.500Z"},
      {4107542400000, "2100-03-01T00:00:00.000Z"},
  };
  for (const auto& [ms, text] : cases) {
    EXPECT_EQ(UtcTimeText(std::chrono::system_clock::time_point(milliseconds(ms))), text);
  }
}

TEST(RunRecord, OneJsonLineWithEveryField) {
  RunRecord r;
  r.start = std::chrono::system_clock::time_point(std::chrono::milliseconds(1797248405123));
  r.port = "COM33";
  r.path = "/dev/ttyUSB1";
  DeviceFacts d;
  d.familyCode = 0x48;
  d.family = "18F26k80";
  d.boardCode = 2;
  d.board = "BASE-2";
  d.preparation = 1;
  d.bootloaderVersion = 9;
  d.recordText = "say \"hi\"";
  r.device = d;
  r.imageColumn = 0;  // a real column and row, not "none"
  r.imageRow = 0;
  r.buildIdentity = "YOQ_RAZU 01.14.00";
  r.bytesSent = 30707;
  r.seconds = 4.2461;
  r.outcome = " Program Ok ";
  r.exitCode = 0;
  EXPECT_EQ(RecordJsonLine(r),
            R"({"start":"2026-12-14T11:40:05.123Z","port":"COM33","path":"/dev/ttyUSB1",)"
            R"("family":"18F26k80","family_code":72,"board":"BASE-2","board_code":2,"preparation":1,)"
            R"("bootloader":9,"record":"say \"hi\"","image_column":0,"image_row":0,)"
            R"("build":"YOQ_RAZU 01.14.00","bytes":30707,"seconds":4.246,"outcome":" Program Ok ","code":0})");
  EXPECT_EQ(DeviceSummary(r), "18F26k80, BASE-2, prep 0x01, BL 9");

  RunRecord none;
  none.port = "COM4";
  const std::string line = RecordJsonLine(none);
  EXPECT_NE(line.find(R"("family":null,"family_code":null,"board":null)"), std::string::npos) << line;
  EXPECT_NE(line.find(R"("image_column":null,"image_row":null)"), std::string::npos) << line;
  EXPECT_EQ(DeviceSummary(none), "-");

  // A name that is not UTF-8 keeps its bytes, so that a reader finds the port.
  none.port = "/dev/tty\xff";
  none.path = "/dev/l\xfe";
  const std::string raw = RecordJsonLine(none);
  EXPECT_NE(raw.find(R"("port_bytes":"2f6465762f747479ff")"), std::string::npos) << raw;
  EXPECT_NE(raw.find(R"("path_bytes":"2f6465762f6cfe")"), std::string::npos) << raw;
}

TEST(RunRecord, TakesTheDevicesRecordTextUnlessItIsErased) {
  PortDriver ports;
  ImageStore images(0);
  BootParameters boot;
  orvanel::testing::RecordingPresenter presenter;
  Protocol protocol(ports, images, boot, presenter, [] {}, {});
  // No port is opened: the parser's fields are filled in by hand, as if a device had already
  // answered, and TakeRunFacts reads them from the protocol object.
  protocol.Parser.Identity.FamilyCode = 0x48;
  protocol.Parser.Identity.BootloaderVersion = 9;
  // The text is kept only when it is complete and not erased. Four 0xFF bytes count as erased
  // memory and give an empty text, and so does "REL" when the record is not marked complete. The
  // device facts are present in all three cases.
  const struct {
    const char* text;
    bool complete;
    const char* expected;
  } cases[] = {{"REL 1.2", true, "REL 1.2"}, {"\xFF\xFF\xFF\xFF", true, ""}, {"REL", false, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::snprintf(protocol.Parser.Record.Text, sizeof protocol.Parser.Record.Text, "%s", c.text);
    protocol.Parser.Record.Complete = c.complete;
    RunRecord record;
    TakeRunFacts(protocol, images, record);
    ASSERT_TRUE(record.device.has_value());
    EXPECT_EQ(record.device->recordText, c.expected);
  }
}

class LogFile : public ::testing::Test {
 protected:
  // Declared before file_, whose initializer uses its path; members are initialized in the order
  // of declaration.
  testing::TempDir temp_;
  const std::string file_ = temp_.path() + "/runs.jsonl";
};

TEST_F(LogFile, ALineCutShortBeforeDoesNotSwallowTheNext) {
  // The second line has no newline, as after a run that died while writing. The append has to end
  // that fragment first, so that only the fragment is unreadable and the new record stands on its
  // own line. The temporary stream is closed at the end of this statement, so the text is in the
  // file before the append.
  std::ofstream(file_, std::ios::binary) << "{\"run\":1}\n{\"run\":2,\"tru";
  std::string error;
  ASSERT_TRUE(AppendLogLine(file_, "{\"run\":3}", error)) << error;
  EXPECT_EQ(testing::FileText(file_), "{\"run\":1}\n{\"run\":2,\"tru\n{\"run\":3}\n");
}

// A full disk or quota, as a file size limit gives it: the part of the line
// that fitted is taken back, so the file ends where the last whole line did.
TEST_F(LogFile, AShortWriteFailsAndLeavesTheFileAsItWas) {
  const std::string before = "{\"run\":1}\n";
  std::ofstream(file_, std::ios::binary) << before;
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // The file holds 10 bytes, so the limit is 18 and just 8 bytes of the new line fit. That line is
  // 29 characters and a newline, which gives the "8 of 30" in the expected error. Only the soft
  // limit is lowered, so it can be raised again without privileges.
  small.rlim_cur = before.size() + 8;
  // By default this signal ends the process when a write passes the limit. Ignored, it lets the
  // write fail with an error that the append can report.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  const bool written = AppendLogLine(file_, "{\"run\":2,\"outcome\":\"success\"}", error);
  // The limit and the signal handler belong to the whole process, so both are put back before the
  // checks, and a failed check cannot leave them in force for later tests.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_EQ(error, "the file size limit is reached (8 of 30 bytes written)");
  EXPECT_EQ(testing::FileText(file_), before);
}

// A FIFO (with or without a reader), a device or a socket is refused before
// any device is touched: none can be synced, and each could hold a run up.
TEST_F(LogFile, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
  const std::string fifo = temp_.path() + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string socketPath = temp_.path() + "/socket";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  // Binding creates the socket's entry in the directory, which is all the cases below need;
  // nothing listens on it or connects.
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const struct {
    std::string path;
    const char* kind;
  } cases[] = {{fifo, "a FIFO"}, {"/dev/null", "a device"}, {socketPath, "a socket"}};
  // The FIFO has no reader during this loop, so a plain blocking open for writing would hang the
  // test here instead of failing it.
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(CheckLogFile(c.path, error)) << c.path;
    EXPECT_EQ(error, std::string("not a regular file (") + c.kind + ")") << c.path;
    EXPECT_FALSE(AppendLogLine(c.path, "{\"run\":1}", error)) << c.path;
    std::ostringstream out, err;
    CliEnvironment env;
    env.out = &out;
    env.err = &err;
    // The port does not exist either. Getting the usage code and not the one for an unusable port
    // shows that the log is checked before the port is tried.
    EXPECT_EQ(RunCli({"--port", "/nonexistent/tty", "--log", c.path}, env), kExitUsage);
    EXPECT_EQ(err.str().rfind("orvanel-cli: cannot open the log " + c.path + ": not a regular file", 0), 0u)
        << err.str();
  }
  // One with a reader too: an append there goes nowhere a service can keep.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string error;
  EXPECT_FALSE(AppendLogLine(fifo, "{\"run\":1}", error));
  char got[32] = {};
  // A read of 0 means end of file: the append left no bytes in the FIFO and no writing end open.
  // Had the line gone through, its bytes would be read here.
  EXPECT_EQ(::read(reader, got, sizeof got), 0);
  ::close(reader);
  ::close(listener);
}

// Another appender that keeps its turn (stopped, or not one of ours) costs
// the record, not the run: the append gives up after its wait.
TEST_F(LogFile, ATurnThatNeverComesEndsTheAppendWithItsCause) {
  std::ofstream(file_, std::ios::binary) << "{\"run\":1}\n";
  // An flock lock belongs to the open file, not to the process, so this separate descriptor shuts
  // out the append just as another program would.
  const int holder = ::open(file_.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  std::string error;
  EXPECT_FALSE(AppendLogLine(file_, "{\"run\":2}", error, std::chrono::milliseconds(30)));
  EXPECT_EQ(error, "another program held the log's lock for 30 ms");
  ::close(holder);
  // Closing the holder released its lock, so the same 30 ms wait is now enough. The record appears
  // once in the file, which shows that the failed attempt wrote nothing.
  EXPECT_TRUE(AppendLogLine(file_, "{\"run\":2}", error, std::chrono::milliseconds(30))) << error;
  EXPECT_EQ(testing::FileText(file_), "{\"run\":1}\n{\"run\":2}\n");
}

TEST_F(LogFile, ConcurrentAppendsStayWholeLines) {
  std::string error;
  ASSERT_TRUE(AppendLogLine(file_, "{\"first\":true}", error)) << error;

  constexpr int kWriters = 6;
  constexpr int kLines = 60;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([this, w] {
      for (int i = 0; i < kLines; ++i) {
        // Long enough that a torn write would show.
        const std::string line = "{\"writer\":" + std::to_string(w) + ",\"line\":" + std::to_string(i) +
                                 ",\"pad\":\"" + std::string(900, static_cast<char>('a' + w)) + "\"}";
        // Each thread has its own error string; sharing the outer one would be a data race.
        std::string e;
        EXPECT_TRUE(AppendLogLine(file_, line, e)) << e;
      }
    });
  }
  for (std::thread& t : writers) t.join();

  const std::vector<std::string> lines = testing::FileLines(file_);
  // The first line plus 6 writers times 60 lines makes 361.
  ASSERT_EQ(lines.size(), 1u + kWriters * kLines);
  EXPECT_EQ(lines.front(), "{\"first\":true}");
  std::set<std::pair<int, int>> seen;
  for (std::size_t n = 1; n < lines.size(); ++n) {
    int w = -1, i = -1;
    ASSERT_EQ(std::sscanf(lines[n].c_str(), "{\"writer\":%d,\"line\":%d,", &w, &i), 2) << lines[n];
    // The line is built again from the two numbers read out of it, so a piece of another writer's
    // line anywhere in the padding shows as a difference. The set then proves that no pair was
    // lost or written twice. The order between writers is left open.
    const std::string expected = "{\"writer\":" + std::to_string(w) + ",\"line\":" + std::to_string(i) +
                                 ",\"pad\":\"" + std::string(900, static_cast<char>('a' + w)) + "\"}";
    EXPECT_EQ(lines[n], expected);
    seen.insert({w, i});
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kWriters * kLines));
}

TEST_F(LogFile, AFileThatCannotBeOpenedSaysWhy) {
  std::string error;
  EXPECT_FALSE(CheckLogFile("/nonexistent/dir/runs.jsonl", error));
  EXPECT_FALSE(error.empty());
  std::ostringstream out, err;
  CliEnvironment env;
  env.out = &out;
  env.err = &err;
  EXPECT_EQ(RunCli({"--port", "COM3", "--log", "/nonexistent/dir/runs.jsonl"}, env), kExitUsage);
  EXPECT_NE(err.str().find("cannot open the log"), std::string::npos) << err.str();
}

TEST(BatchConsole, LinesOfManyRunsNeverMix) {
  std::ostringstream out, err;
  const std::vector<std::string> ports = {"COM1", "COM22", "/dev/ttyUSB0", "COM4"};
  BatchConsole console(out, err, false, ports);
  std::vector<std::thread> runs;
  for (const std::string& port : ports) {
    runs.emplace_back([&console, port] {
      // Each run writes to its own stream, which hands the console whole lines with the port in
      // front. The last text has no newline, so it must be delivered when the stream goes out of
      // scope, before the thread ends. That makes 200 lines and 1 more, the 201 checked for each
      // port.
      LineStream stream(port + ": ", [&console](const std::string& l) { console.Line(false, l); });
      for (int i = 0; i < 200; ++i) stream << "line " << i << " of " << port << '\n' << std::flush;
      stream << "no newline";
    });
  }
  for (std::thread& t : runs) t.join();
  console.Finish();
  EXPECT_TRUE(err.str().empty());

  std::istringstream in(out.str());
  std::map<std::string, int> next;
  for (std::string line; std::getline(in, line);) {
    const std::string port = line.substr(0, line.find(": "));
    ASSERT_NE(std::find(ports.begin(), ports.end(), port), ports.end()) << line;
    // Lines of different ports may come in any order, but those of one port must keep theirs, so
    // each port has its own counter.
    const int i = next[port]++;
    EXPECT_EQ(line, i < 200 ? port + ": line " + std::to_string(i) + " of " + port
                            : port + ": no newline");
  }
  for (const std::string& port : ports) EXPECT_EQ(next[port], 201) << port;
}

TEST(BatchConsole, ProgressLinesStayBelowTheTextOnATerminal) {
  std::ostringstream out, err;
  BatchConsole console(out, err, true, {"COM1", "COM22"});
  // The index 0 picks COM1 from the list. The byte counter stays at zero, which keeps the rate in
  // the expected text at 0 B/s.
  std::unique_ptr<ProgressView> first = console.ProgressFor(0, [] { return std::uint64_t{0}; });
  ASSERT_NE(first, nullptr);
  CliEvent e;
  e.kind = EventKind::Progress;
  e.line = "main";
  e.max = 10;
  first->Update(e);  // a new range starts a phase, nothing to draw yet
  e.position = 10;
  first->Update(e);
  // The block has a row for each port, even for COM22, which has no progress yet, and names are
  // padded to the longest. The escape at the end of a row clears what a longer earlier text may
  // have left there.
  const std::string block =
      "COM1:  [####################] 100%        0 B/s  --:-- left\x1b[K\n"
      "COM22: \x1b[K\n";
  EXPECT_EQ(err.str(), block);
  // Text goes to out and progress to err, which may share one terminal. The block is therefore
  // removed first: up two rows, one for each port, back to the left edge, and clear to the end of
  // the screen.
  console.Line(false, "COM22: Found 18F26k80");
  // The block is taken off, the line printed, the block drawn again below it.
  EXPECT_EQ(err.str(), block + "\x1b[2A\r\x1b[J" + block);
  EXPECT_EQ(out.str(), "COM22: Found 18F26k80\n");
  console.Finish();
  const std::string after = err.str();
  console.Line(false, "summary");
  EXPECT_EQ(err.str(), after) << "no progress after the end";
}

TEST(BatchSummary, ColumnsLineUpWithNumbersOnTheRight) {
  RunRecord a;
  a.port = "COM33";
  a.outcome = " Program Ok ";
  a.bytesSent = 30707;
  // 4.25 lies exactly halfway and is printed with one decimal as 4.2.
  a.seconds = 4.25;
  DeviceFacts d;
  d.family = "18F26k80";
  d.board = "BASE-2";
  d.preparation = 1;
  d.bootloaderVersion = 9;
  a.device = d;
  RunRecord b;
  b.port = "/dev/ttyUSB1";
  b.outcome = "Invalid Port Com";
  // Each column is as wide as its longest cell, so the longer port name in the second record moves
  // the first row too. The outcome loses its outer spaces here, unlike in the log line, and a
  // record without a device shows a dash.
  const std::vector<std::string> table = SummaryTable({a, b});
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0], "PORT          DEVICE                             OUTCOME           BYTES   TIME");
  EXPECT_EQ(table[1], "COM33         18F26k80, BASE-2, prep 0x01, BL 9  Program Ok        30707  4.2 s");
  EXPECT_EQ(table[2], "/dev/ttyUSB1  -                                  Invalid Port Com      0  0.0 s");
}

}  // namespace
}  // namespace orvanel::cli
