// Driver rules that need no device: index checks, and the order of line
// operations, seen through a scripted device placed in the port table.
#include <algorithm>

#include <gtest/gtest.h>

#include "serial/port_driver.h"
#include "serial/port_names.h"

namespace orvanel {
namespace {

// Stands in for a real port by appending calls as text to one shared log, so a test can compare a
// whole sequence, across methods, with a single vector. WaitReadable and LineLost answer false and
// leave no entry.
class ScriptedDevice final : public SerialDevice {
 public:
  explicit ScriptedDevice(std::vector<std::string>& log) : log_(log) {}
  bool Write(const std::uint8_t*, std::size_t count) override {
    log_.push_back("write " + std::to_string(count));
    return writeWorks;
  }
  long Read(std::uint8_t*, std::size_t capacity) override {
    ++reads;
    // The buffer is never filled; the count alone plays the echo. With echoPerRead 2, asking for 5
    // gives 2 and asking for 1 gives 1. The default 0 plays a line that returns nothing.
    const long got = static_cast<long>(std::min<std::size_t>(capacity, echoPerRead));
    log_.push_back("read " + std::to_string(capacity));
    return got;
  }
  bool WaitReadable(int) override { return false; }
  bool Flush() override {
    log_.push_back("flush");
    return true;
  }
  void SetDtr(bool on) override { log_.push_back(on ? "dtr on" : "dtr off"); }
  void SetRts(bool on) override { log_.push_back(on ? "rts on" : "rts off"); }
  bool LineLost() const override { return false; }

  bool writeWorks = true;
  std::size_t echoPerRead = 0;
  int reads = 0;

 private:
  std::vector<std::string>& log_;
};

class ScriptedPortTest : public ::testing::Test {
 protected:
  // Puts a device straight into the port table and marks the record open, bypassing PortOpen and
  // its path lookup. The returned reference is good only while the record keeps that device.
  ScriptedDevice& Install(int index, std::uint8_t halfDuplex) {
    auto device = std::make_unique<ScriptedDevice>(log);
    ScriptedDevice& ref = *device;
    PortRecord& record = driver.Record(index);
    record.handle = std::move(device);
    record.open = 1;
    record.halfDuplex = halfDuplex;
    return ref;
  }

  // Must stay declared before driver: members are destroyed in reverse order, and the devices in
  // the driver's table hold a reference to this log.
  std::vector<std::string> log;
  std::vector<int> resolved;
  // Notes each index the driver wants a path for and hands back an empty path, so no open in these
  // tests reaches a real device.
  PortDriver driver{[this](int index) {
    resolved.push_back(index);
    return std::string();
  }};
  const std::uint8_t bytes[5] = {1, 2, 3, 4, 5};
};

TEST_F(ScriptedPortTest, IndexesOutsideTheTableTouchNothing) {
  // Valid indexes run from 0 to 256, so -1 and 257 are the nearest misses on either side; the
  // other two lie far out.
  for (int index : {-1, 257, -32768, 100000}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(driver.PortOpen(index, 115200, 0, 2, 8, 0), nullptr);
    EXPECT_EQ(driver.PortWrite(index, bytes, 5), 0);
    std::uint8_t buffer[4];
    EXPECT_EQ(driver.PortRead(index, buffer, 4), 0u);
    EXPECT_EQ(driver.PortFlush(index), -2);
    EXPECT_FALSE(driver.PortWaitInput(index, 0));
    EXPECT_FALSE(driver.PortLineLost(index));
    driver.PortSetModemLines(index, true);
    driver.PortClose(index);
    EXPECT_EQ(driver.LastOpenPath(index), "");
  }
  // An empty list proves that PortOpen rejects the index before it asks for a path.
  EXPECT_TRUE(resolved.empty());
}

TEST_F(ScriptedPortTest, TableEndsAreValidIndexes) {
  EXPECT_EQ(driver.PortOpen(0, 115200, 0, 2, 8, 0), nullptr);
  EXPECT_EQ(driver.PortOpen(256, 115200, 0, 2, 8, 0), nullptr);
  EXPECT_EQ(resolved, (std::vector<int>{0, 256}));
  EXPECT_EQ(driver.Record(256).index, 256);  // written even when the open fails
  EXPECT_EQ(driver.LastOpenFailure(256), OpenFailure::NoSuchDevice);
  EXPECT_EQ(ComName(256), "COM257");
}

TEST_F(ScriptedPortTest, OpenClearsTheOpenFlagBeforeTrying) {
  // The record starts out open with a device, so the checks below show that a failed PortOpen
  // drops both the flag and the old handle.
  Install(3, 0);
  EXPECT_EQ(driver.PortOpen(3, 115200, 0, 2, 8, 0), nullptr);
  EXPECT_EQ(driver.Record(3).open, 0);
  EXPECT_EQ(driver.Record(3).handle, nullptr);
  EXPECT_EQ(driver.PortFlush(3), -2);
}

TEST_F(ScriptedPortTest, FlushOfAnOpenRecordWithoutHandleIsMinusOne) {
  // Open flag without a handle gives -1, which callers can tell from the -2 of a port that is not
  // open.
  driver.Record(2).open = 1;
  EXPECT_EQ(driver.PortFlush(2), -1);
  Install(2, 0);
  EXPECT_EQ(driver.PortFlush(2), 0);
}

TEST_F(ScriptedPortTest, FullDuplexWriteLeavesRtsAlone) {
  Install(0, 0);
  EXPECT_NE(driver.PortWrite(0, bytes, 5), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"write 5", "flush"}));
}

TEST_F(ScriptedPortTest, HalfDuplexWriteSwitchesTheTransmitterAroundTheBytes) {
  struct Case {
    std::uint8_t polarity;
    const char* on;
    const char* off;
  } const cases[] = {{1, "rts on", "rts off"}, {0, "rts off", "rts on"}};
  for (const Case& c : cases) {
    log.clear();
    ScriptedDevice& device = Install(0, 1);
    // The whole echo arrives in one read, so exactly one "read 5" ends the log.
    device.echoPerRead = 5;
    driver.TransmitterPolarity = c.polarity;
    driver.echoPauseMs = 0;
    EXPECT_NE(driver.PortWrite(0, bytes, 5), 0);
    EXPECT_EQ(log, (std::vector<std::string>{c.on, "write 5", "flush", c.off, "read 5"}));
  }
}

TEST_F(ScriptedPortTest, EchoReadBackStopsAfterAHundredPasses) {
  ScriptedDevice& device = Install(0, 1);
  driver.echoPauseMs = 0;
  EXPECT_NE(driver.PortWrite(0, bytes, 5), 0);
  // echoPerRead is still 0, so no pass makes progress and only the pass limit ends the loop. The
  // missing echo does not fail the write.
  EXPECT_EQ(device.reads, 100);
}

TEST_F(ScriptedPortTest, EchoReadBackAsksOnlyForWhatIsStillMissing) {
  ScriptedDevice& device = Install(0, 1);
  device.echoPerRead = 2;
  driver.echoPauseMs = 0;
  EXPECT_NE(driver.PortWrite(0, bytes, 5), 0);
  // Each read returns at most 2: 5 - 2 leaves 3, 3 - 2 leaves 1, and the last read takes that 1.
  EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
            (std::vector<std::string>{"read 5", "read 3", "read 1"}));
}

TEST_F(ScriptedPortTest, EchoOfALongWriteIsReadInScratchSizedPieces) {
  ScriptedDevice& device = Install(0, 1);
  // More than any single request, so each read is filled and the log shows the piece size: 4000 =
  // 3000 + 1000.
  device.echoPerRead = 100000;
  driver.echoPauseMs = 0;
  const std::vector<std::uint8_t> block(4000, 0x55);
  EXPECT_NE(driver.PortWrite(0, block.data(), block.size()), 0);
  EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()),
            (std::vector<std::string>{"read 3000", "read 1000"}));
}

TEST_F(ScriptedPortTest, NoEchoReadWhenSuppressionIsOff) {
  ScriptedDevice& device = Install(0, 1);
  driver.EchoSuppression = 0;
  EXPECT_NE(driver.PortWrite(0, bytes, 5), 0);
  EXPECT_EQ(device.reads, 0);
}

TEST_F(ScriptedPortTest, FailedWriteReturnsZeroWithoutFlushOrSwitchBack) {
  ScriptedDevice& device = Install(0, 1);
  device.writeWorks = false;
  EXPECT_EQ(driver.PortWrite(0, bytes, 5), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"rts on", "write 5"}));
}

TEST_F(ScriptedPortTest, ModemLinesGoDtrThenRts) {
  Install(0, 0);
  // The flag works in reverse: true switches both lines off, false switches both on.
  driver.PortSetModemLines(0, true);
  driver.PortSetModemLines(0, false);
  EXPECT_EQ(log, (std::vector<std::string>{"dtr off", "rts off", "dtr on", "rts on"}));
  // Cleared before PortClose, so the empty log below covers the close itself as well as the call
  // on the closed port.
  log.clear();
  driver.PortClose(0);
  driver.PortSetModemLines(0, true);
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace orvanel
