// The driver over real pseudo-terminals, reached through a port map.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "serial/output_drain.h"
#include "serial/port_driver.h"
#include "serial/port_names.h"
#include "support/env_override.h"
#include "support/pty_pair.h"
#include "support/temp_dir.h"

namespace orvanel {
namespace {

using testing::PtyPair;
using testing::TempDir;
using Bytes = std::vector<std::uint8_t>;

// Indexes count from zero, so the link made in SetUp has to be named COM5 for this one.
constexpr int kIndex = 4;  // COM5

class PtyPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    ASSERT_FALSE(portMap.path().empty());
    // The driver opens the link in the temporary directory, which leads to the pty's slave side.
    // The tests play the device on the master side.
    ASSERT_EQ(symlink(pty.slavePath().c_str(), (portMap.path() + "/COM5").c_str()), 0);
  }

  PortDriver MakeDriver() {
    // The directory is captured by value, so the resolver keeps its own copy of the path for as
    // long as the driver holds it.
    return PortDriver([dir = portMap.path()](int index) { return DevicePathForIndex(index, dir); });
  }

  PortRecord* OpenProtocolPort(PortDriver& driver, std::uint8_t halfDuplex = 0) {
    return driver.PortOpen(kIndex, 115200, 0, 2, 8, halfDuplex);
  }

  Bytes ReadPort(PortDriver& driver, std::size_t count) {
    Bytes bytes;
    // Gives up after 100 waits of 20 ms, about two seconds on a silent line, and then returns what
    // it has. Input may arrive in pieces, and the result can be longer than count because a whole
    // chunk is appended.
    for (int step = 0; step < 100 && bytes.size() < count; ++step) {
      if (!driver.PortWaitInput(kIndex, 20)) continue;
      std::uint8_t chunk[3072];
      const std::size_t got = driver.PortRead(kIndex, chunk, sizeof chunk);
      bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
  }

  PtyPair pty;
  TempDir portMap;
};

TEST_F(PtyPortTest, ProtocolSettingsGiveRawLineWithTwoStopBits) {
  PortDriver driver = MakeDriver();
  PortRecord* record = OpenProtocolPort(driver);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->index, kIndex);
  EXPECT_EQ(record->open, 1);
  EXPECT_EQ(driver.LastOpenPath(kIndex), portMap.path() + "/COM5");
  EXPECT_EQ(driver.LastOpenFailure(kIndex), OpenFailure::None);
  driver.PortSetModemLines(kIndex, true);  // a pty refuses modem lines: must be harmless
  EXPECT_EQ(driver.PortFlush(kIndex), 0);

  termios tio{};
  // The settings belong to the terminal and not to one descriptor, so the test's own slave
  // descriptor shows what the driver has set through another.
  ASSERT_EQ(tcgetattr(pty.slaveFd(), &tio), 0);
  EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B115200));
  EXPECT_EQ(cfgetispeed(&tio), static_cast<speed_t>(B115200));
  EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_NE(tio.c_cflag & CSTOPB, 0u);
  EXPECT_EQ(tio.c_cflag & (PARENB | CRTSCTS), 0u);
  EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
  EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | ISTRIP), 0u);
  EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(tio.c_oflag & OPOST, 0u);
  EXPECT_EQ(tio.c_cc[VMIN], 0);
  EXPECT_EQ(tio.c_cc[VTIME], 0);
}

// A pty keeps speed and stop bits but forces CS8 without parity; those two
// are checked on the termios form itself (line_settings_test.cpp).
TEST_F(PtyPortTest, OtherSpeedsAndStopBitsReachTheDevice) {
  struct Case {
    std::uint32_t baud;
    std::uint8_t stop;
    speed_t speed;
    tcflag_t stopBits;
  } const cases[] = {{9600, 0, B9600, 0}, {57600, 2, B57600, CSTOPB}, {19200, 1, B19200, CSTOPB}};
  PortDriver driver = MakeDriver();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.baud);
    // The same index is opened again for each row without a close between them; the driver gives
    // up the earlier device itself.
    ASSERT_NE(driver.PortOpen(kIndex, c.baud, 0, c.stop, 8, 0), nullptr);
    termios tio{};
    ASSERT_EQ(tcgetattr(pty.slaveFd(), &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), c.speed);
    EXPECT_EQ(tio.c_cflag & CSTOPB, c.stopBits);
  }
}

TEST_F(PtyPortTest, RefusedSettingsShowTheBoxAndLeaveThePortFree) {
  PortDriver driver = MakeDriver();
  std::vector<std::string> boxes;
  driver.SetErrorBox([&](const std::string& text, const std::string& caption, unsigned style) {
    boxes.push_back(text + "|" + caption + "|" + std::to_string(style));
    return 1;
  });
  struct Case {
    std::uint32_t baud;
    std::uint8_t parity, stop, data;
  } const bad[] = {{12345, 0, 2, 8}, {115200, 9, 2, 8}, {115200, 0, 3, 8}, {115200, 0, 2, 9},
                   {115200, 0, 2, 7}};  // accepted by tcsetattr, but a pty keeps eight bits
  for (const Case& c : bad) {
    EXPECT_EQ(driver.PortOpen(kIndex, c.baud, c.parity, c.stop, c.data, 0), nullptr);
    EXPECT_EQ(driver.LastOpenFailure(kIndex), OpenFailure::Configuration);
    // -2 is the answer for a port that is not open, so no half-configured device stays behind the
    // index.
    EXPECT_EQ(driver.PortFlush(kIndex), -2);
  }
  ASSERT_EQ(boxes.size(), std::size(bad));
  EXPECT_EQ(boxes[0], "Unable to configure the serial port|Error|0");
  // Nothing kept the device locked.
  EXPECT_NE(OpenProtocolPort(driver), nullptr);
}

TEST_F(PtyPortTest, ReadWithNothingSentReturnsZero) {
  PortDriver driver = MakeDriver();
  ASSERT_NE(OpenProtocolPort(driver), nullptr);
  std::uint8_t buffer[3072];
  // An empty read is normal on a silent line and must not count as a hang-up, hence the check of
  // PortLineLost below.
  EXPECT_EQ(driver.PortRead(kIndex, buffer, sizeof buffer), 0u);
  EXPECT_FALSE(driver.PortWaitInput(kIndex, 0));
  EXPECT_FALSE(driver.PortLineLost(kIndex));
}

// A wait never ends before its time-out: ending a fraction of a millisecond
// early leaves the caller's slice partly unwatched.
TEST_F(PtyPortTest, AWaitWithNothingArrivingLastsItsWholeTimeOut) {
  PortDriver driver = MakeDriver();
  ASSERT_NE(OpenProtocolPort(driver), nullptr);
  auto shortest = std::chrono::steady_clock::duration::max();
  for (int i = 0; i < 20; ++i) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(driver.PortWaitInput(kIndex, 5));
    // The shortest of the twenty waits is kept because a busy machine can only make a wait longer.
    // One early return is enough to fail the test.
    shortest = std::min(shortest, std::chrono::steady_clock::now() - start);
  }
  EXPECT_GE(shortest, std::chrono::milliseconds(5))
      << std::chrono::duration_cast<std::chrono::microseconds>(shortest).count() << " us";
}

TEST_F(PtyPortTest, BytesPassUnchangedBothWays) {
  PortDriver driver = MakeDriver();
  ASSERT_NE(OpenProtocolPort(driver), nullptr);
  // CR, LF, XON/XOFF, ^C, NUL and 0xFF: any cooking of the line would show.
  const Bytes awkward = {0x0D, 0x0A, 0x11, 0x13, 0x03, 0x00, 0xFF, 0x7F, 'K'};
  ASSERT_NE(driver.PortWrite(kIndex, awkward.data(), awkward.size()), 0);
  EXPECT_EQ(pty.Receive(awkward.size()), awkward);

  ASSERT_TRUE(pty.Send(awkward));
  EXPECT_EQ(ReadPort(driver, awkward.size()), awkward);
}

TEST_F(PtyPortTest, LargeWriteSurvivesAFullBuffer) {
  PortDriver driver = MakeDriver();
  ASSERT_NE(OpenProtocolPort(driver), nullptr);
  Bytes block(40000);
  // Multiplying by 7 runs through all 256 byte values before repeating, for example byte 37 is 259
  // - 256 = 3. Lost or swapped stretches therefore show in the comparison unless they are shifted
  // by a multiple of 256.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 7);
  Bytes received;
  // The reader has to run beside the write: a line that nobody empties would fill up and hold the
  // write until it times out. The join comes before the checks, since the thread fills received.
  std::thread reader([&] { received = pty.Receive(block.size(), 10000); });
  const int result = driver.PortWrite(kIndex, block.data(), block.size());
  reader.join();
  EXPECT_NE(result, 0);
  EXPECT_EQ(received, block);
}

TEST_F(PtyPortTest, AWriteThatTimesOutLeavesNothingQueued) {
  PortDriver driver = MakeDriver();
  ASSERT_NE(OpenProtocolPort(driver), nullptr);
  // Nobody reads the far end; the test's own descriptor fills the line first.
  const int fd = pty.slaveFd();
  // Makes the filling write return an error when the line is full instead of blocking for good.
  // The flag stays with this open descriptor and does not touch the one the driver opened.
  ASSERT_EQ(fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK), 0);
  const Bytes filler(4096, 'x');
  std::size_t filled = 0;
  // The kernel moves bytes on to the reader's side behind our back: full is
  // when a pause frees no more room.
  for (std::size_t round = 1; round > 0;) {
    round = 0;
    for (ssize_t put = 0; (put = write(fd, filler.data(), filler.size())) > 0;) round += static_cast<std::size_t>(put);
    filled += round;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_GT(filled, 8192u);

  // 0x55 differs from the 'x' of the filler, so any byte of the frame that still gets out can be
  // counted below.
  const Bytes frame(8, 0x55);
  EXPECT_EQ(driver.PortWrite(kIndex, frame.data(), frame.size()), 0);
  // Asks for everything that was ever written, so the call collects whatever is left and ends by
  // its time-out if the queue was dropped.
  const Bytes left = pty.Receive(filled + frame.size(), 500);
  // What the far end's reader already holds may stay; the queue must not.
  EXPECT_LE(left.size(), 4096u) << "of " << filled;
  EXPECT_EQ(std::count(left.begin(), left.end(), 0x55), 0);
}

TEST_F(PtyPortTest, ReopeningAnOpenIndexClosesTheOldDeviceFirst) {
  PortDriver driver = MakeDriver();
  ASSERT_NE(OpenProtocolPort(driver), nullptr);
  // This works only because the driver lets go of its own device first. While the device is held,
  // another open is refused as busy, as the next test shows.
  ASSERT_NE(OpenProtocolPort(driver), nullptr);
  const Bytes hello = {'h', 'i'};
  ASSERT_NE(driver.PortWrite(kIndex, hello.data(), hello.size()), 0);
  EXPECT_EQ(pty.Receive(hello.size()), hello);
  driver.PortClose(kIndex);
  EXPECT_EQ(driver.PortFlush(kIndex), -2);
  EXPECT_EQ(driver.Record(kIndex).handle, nullptr);
}

TEST_F(PtyPortTest, SecondOpenOfAHeldPortIsBusy) {
  PortDriver first = MakeDriver();
  PortDriver second = MakeDriver();
  ASSERT_NE(OpenProtocolPort(first), nullptr);
  EXPECT_EQ(OpenProtocolPort(second), nullptr);
  EXPECT_EQ(second.LastOpenFailure(kIndex), OpenFailure::Busy);

  OpenFailure failure = OpenFailure::None;
  // Goes to the pty by its real path instead of the COM5 link. The hold is on the device, so
  // another name for it is refused as well.
  EXPECT_EQ(OpenSerialDevice(pty.slavePath(), LineSettings{}, failure, nullptr), nullptr);
  EXPECT_EQ(failure, OpenFailure::Busy);

  // The refused opens did not disturb the holder.
  const Bytes ping = {'p'};
  EXPECT_NE(first.PortWrite(kIndex, ping.data(), ping.size()), 0);
  EXPECT_EQ(pty.Receive(1), ping);

  first.PortClose(kIndex);
  EXPECT_NE(OpenProtocolPort(second), nullptr);
}

// errno of a plain open(2) by another, unprivileged program (0: it opened;
// 255: the test could not drop its privileges).
int PlainOpenError(const std::string& path) {
  const pid_t child = fork();
  if (child == 0) {
    // A process with root's rights may open a terminal despite its exclusive mode, so the child
    // gives them up before it tries.
    if (getuid() == 0 && setuid(65534) != 0) _exit(255);
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    // The child leaves with _exit so that it does not run the test program's exit handlers or
    // flush its copied output buffers. The exit status carries the errno.
    _exit(fd >= 0 ? 0 : errno);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(PtyPortTest, NoOtherProgramOpensTheTtyWhileWeHoldIt) {
  // The other user needs permission on the device file. Without it the open would fail for that
  // reason, and the EBUSY check would say nothing about the driver.
  ASSERT_EQ(chmod(pty.slavePath().c_str(), 0666), 0);
  const int before = PlainOpenError(pty.slavePath());
  if (before == 255) GTEST_SKIP() << "cannot run the other program unprivileged";
  // Shows that the open works before the driver holds the port, so the later EBUSY comes from the
  // driver's hold.
  ASSERT_EQ(before, 0);
  PortDriver driver = MakeDriver();
  ASSERT_NE(OpenProtocolPort(driver), nullptr);
  EXPECT_EQ(PlainOpenError(pty.slavePath()), EBUSY);
  driver.PortClose(kIndex);
  EXPECT_EQ(PlainOpenError(pty.slavePath()), 0);
}

TEST_F(PtyPortTest, PortLockedByAnotherProgramIsBusy) {
  const int other = open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  // The lock belongs to this open of the file, so it conflicts with the driver's open even inside
  // one process. Closing the descriptor below releases it.
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  PortDriver driver = MakeDriver();
  EXPECT_EQ(OpenProtocolPort(driver), nullptr);
  EXPECT_EQ(driver.LastOpenFailure(kIndex), OpenFailure::Busy);
  close(other);
  EXPECT_NE(OpenProtocolPort(driver), nullptr);
}

TEST_F(PtyPortTest, FailedReopenLeavesTheRecordClosed) {
  PortDriver driver = MakeDriver();
  ASSERT_NE(OpenProtocolPort(driver), nullptr);
  ASSERT_EQ(unlink((portMap.path() + "/COM5").c_str()), 0);  // COM5 falls back to /dev/ttyS4
  // The old device is closed before the new path is tried, so a failed reopen does not fall back
  // to it: the record is closed and reads, writes and flushes find no port.
  driver.SetPathResolver([](int) { return std::string("/dev/orvanel-no-such-port"); });

  EXPECT_EQ(OpenProtocolPort(driver), nullptr);
  EXPECT_EQ(driver.LastOpenFailure(kIndex), OpenFailure::NoSuchDevice);
  EXPECT_EQ(driver.Record(kIndex).open, 0);
  EXPECT_EQ(driver.PortFlush(kIndex), -2);
  const Bytes byte = {1};
  EXPECT_EQ(driver.PortWrite(kIndex, byte.data(), byte.size()), 0);
  std::uint8_t buffer[8];
  EXPECT_EQ(driver.PortRead(kIndex, buffer, sizeof buffer), 0u);
}

TEST_F(PtyPortTest, HalfDuplexWriteSwallowsItsEchoButNotTheReply) {
  PortDriver driver = MakeDriver();
  driver.echoPauseMs = 2;
  ASSERT_NE(OpenProtocolPort(driver, 1), nullptr);
  const Bytes frame = {0x55, 0x0D, 0xAA, 0x00};
  // Acts as a line on which the sender hears itself. The four frame bytes and the 'K' go back in
  // one piece, so the driver may find both waiting together and has to take off exactly four
  // bytes, leaving the reply for the next read.
  std::thread device([&] {
    Bytes echo = pty.Receive(frame.size());
    echo.push_back('K');  // the device's answer right behind the echo
    pty.Send(echo);
  });
  const int result = driver.PortWrite(kIndex, frame.data(), frame.size());
  device.join();
  ASSERT_NE(result, 0);
  EXPECT_EQ(ReadPort(driver, 1), Bytes{'K'});
}

TEST_F(PtyPortTest, HangUpIsReportedAsALostLine) {
  PortDriver driver = MakeDriver();
  ASSERT_NE(OpenProtocolPort(driver), nullptr);
  ASSERT_TRUE(pty.Send({'A', 'B'}));
  EXPECT_EQ(ReadPort(driver, 2), (Bytes{'A', 'B'}));
  EXPECT_FALSE(driver.PortLineLost(kIndex));
  pty.CloseMaster();

  std::uint8_t buffer[16];
  // A hang-up ends the wait as if input had arrived. The caller learns the difference from the
  // read that returns nothing and from PortLineLost.
  EXPECT_TRUE(driver.PortWaitInput(kIndex, 2000));
  EXPECT_EQ(driver.PortRead(kIndex, buffer, sizeof buffer), 0u);
  EXPECT_TRUE(driver.PortLineLost(kIndex));
  EXPECT_EQ(driver.PortRead(kIndex, buffer, sizeof buffer), 0u);
  const Bytes byte = {1};
  EXPECT_EQ(driver.PortWrite(kIndex, byte.data(), byte.size()), 0);
  driver.PortClose(kIndex);
  // The lost mark goes with the open device, so a closed port does not report it.
  EXPECT_FALSE(driver.PortLineLost(kIndex));
}

TEST_F(PtyPortTest, DefaultResolverFollowsThePortMapVariable) {
  testing::EnvOverride map(kPortMapEnv, portMap.path().c_str());
  PortDriver driver;
  PortRecord* record = OpenProtocolPort(driver);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(driver.LastOpenPath(kIndex), portMap.path() + "/COM5");
}

// A pty never shows queued output (and passes it on at once), so the probe
// acts out a line that does not drain.
TEST_F(PtyPortTest, AFlushOutOfTimeDropsWhatCouldNotLeave) {
  OpenFailure failure = OpenFailure::None;
  std::unique_ptr<SerialDevice> device = OpenSerialDevice(pty.slavePath(), LineSettings{}, failure, nullptr);
  ASSERT_NE(device, nullptr);
  bool devicesDrop = false;
  int drops = 0;
  ASSERT_TRUE(AdjustDrainProbe(*device, [&](DrainProbe& probe) {
    probe.queuedBytes = [] { return 4L; };
    // No deadline lies beyond the largest time point, so the flush runs out of time at its first
    // look and the test does not have to wait.
    probe.now = [] { return DrainClock::time_point::max(); };
    devicesDrop = static_cast<bool>(probe.dropQueued);
    // The device's own drop function is copied into the wrapper before it is replaced, so the call
    // is counted and still carried out.
    probe.dropQueued = [&drops, drop = probe.dropQueued] {
      ++drops;
      if (drop) drop();
    };
  }));
  const Bytes stale = {'o', 'l', 'd', '!'};
  ASSERT_TRUE(device->Write(stale.data(), stale.size()));
  EXPECT_FALSE(device->Flush());
  EXPECT_TRUE(devicesDrop);
  EXPECT_EQ(drops, 1);
  // Running out of time is not a hang-up: the flush fails, yet the line stays usable.
  EXPECT_FALSE(device->LineLost());
}

TEST_F(PtyPortTest, AWriteToAVanishedLineMarksItLost) {
  OpenFailure failure = OpenFailure::None;
  std::unique_ptr<SerialDevice> device = OpenSerialDevice(pty.slavePath(), LineSettings{}, failure, nullptr);
  ASSERT_NE(device, nullptr);
  // With the master side closed the slave's writes fail. No wait or read comes first, so the write
  // has to notice the loss by itself.
  pty.CloseMaster();
  const Bytes byte = {1};
  EXPECT_FALSE(device->Write(byte.data(), byte.size()));
  EXPECT_TRUE(device->LineLost()) << "the next wait must end at once";
}

}  // namespace
}  // namespace orvanel
