// The Win32 serial backend. The line tests need a COM port that loops back
// what is written: scripts/windows-tests maps one (ORVANEL_TEST_COM, e.g.
// COM5) onto a pseudo-terminal through Wine's dosdevices.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "serial/port_driver.h"
#include "serial/port_names.h"
#include "serial/serial_device.h"
#include "import_patch.h"

namespace orvanel {
namespace {

struct BoxCall {
  std::string text;
  std::string caption;
  unsigned flags;
};

class ErrorBoxRecorder {
 public:
  ErrorBoxFn Fn() {
    return [this](const std::string& text, const std::string& caption, unsigned flags) {
      calls.push_back({text, caption, flags});
      return IDOK;
    };
  }
  std::vector<BoxCall> calls;
};

// A driver that takes the first-byte read mode but refuses the plain
// time-outs once armed, and a count of the program's ReadFile calls.
class CommFaults {
 public:
  CommFaults()
      : timeouts_("kernel32.dll", "SetCommTimeouts", reinterpret_cast<void*>(&SetTimeouts)),
        reads_("kernel32.dll", "ReadFile", reinterpret_cast<void*>(&CountedRead)) {
    active_ = this;
  }
  ~CommFaults() { active_ = nullptr; }
  bool ok() const { return timeouts_.ok() && reads_.ok(); }

  bool refusePlainTimeouts = false;
  int readFileCalls = 0;

 private:
  static BOOL WINAPI SetTimeouts(HANDLE handle, LPCOMMTIMEOUTS timeouts) {
    const bool plain = timeouts->ReadTotalTimeoutMultiplier == 0 && timeouts->ReadTotalTimeoutConstant == 0;
    if (active_->refusePlainTimeouts && plain) {
      SetLastError(ERROR_GEN_FAILURE);
      return FALSE;
    }
    return active_->timeouts_.original<decltype(&SetCommTimeouts)>()(handle, timeouts);
  }
  static BOOL WINAPI CountedRead(HANDLE handle, LPVOID buffer, DWORD count, LPDWORD got, LPOVERLAPPED overlapped) {
    ++active_->readFileCalls;
    return active_->reads_.original<decltype(&ReadFile)>()(handle, buffer, count, got, overlapped);
  }

  static inline CommFaults* active_ = nullptr;
  testing::ImportPatch timeouts_;
  testing::ImportPatch reads_;
};

// A driver whose writes time out half-way, as a stalled line (flow control,
// a full queue) does: WriteFile succeeds having sent only part. The program's
// purges are recorded.
class WriteFaults {
 public:
  WriteFaults()
      : writes_("kernel32.dll", "WriteFile", reinterpret_cast<void*>(&HalfWrite)),
        purges_("kernel32.dll", "PurgeComm", reinterpret_cast<void*>(&RecordedPurge)) {
    active_ = this;
  }
  ~WriteFaults() { active_ = nullptr; }
  bool ok() const { return writes_.ok() && purges_.ok(); }

  bool shortWrites = false;
  std::vector<DWORD> purgeFlags;

 private:
  static BOOL WINAPI HalfWrite(HANDLE handle, LPCVOID bytes, DWORD count, LPDWORD written,
                               LPOVERLAPPED overlapped) {
    const DWORD sent = active_->shortWrites ? count / 2 : count;
    return active_->writes_.original<decltype(&WriteFile)>()(handle, bytes, sent, written, overlapped);
  }
  static BOOL WINAPI RecordedPurge(HANDLE handle, DWORD flags) {
    active_->purgeFlags.push_back(flags);
    return active_->purges_.original<decltype(&PurgeComm)>()(handle, flags);
  }

  static inline WriteFaults* active_ = nullptr;
  testing::ImportPatch writes_;
  testing::ImportPatch purges_;
};

std::string TestPortName() {
  const char* name = std::getenv("ORVANEL_TEST_COM");
  return name != nullptr ? std::string(name) : std::string();
}

TEST(PortPathsWin32, IndexNamesTheComDevice) {
  EXPECT_EQ(DevicePathForIndex(0), "\\\\.\\COM1");
  EXPECT_EQ(DevicePathForIndex(4), "\\\\.\\COM5");
  EXPECT_EQ(DevicePathForIndex(256), "\\\\.\\COM257");
  EXPECT_EQ(DevicePathForIndex(-1), "");
  EXPECT_EQ(PortMapDirectory(), "");
}

TEST(SerialDeviceWin32, AbsentPortIsNoSuchDeviceWithoutABox) {
  ErrorBoxRecorder boxes;
  OpenFailure failure = OpenFailure::None;
  auto device = OpenSerialDevice("\\\\.\\COM251", LineSettings{}, failure, boxes.Fn());
  EXPECT_EQ(device, nullptr);
  EXPECT_EQ(failure, OpenFailure::NoSuchDevice);
  EXPECT_TRUE(boxes.calls.empty());
}

class LoopbackPort : public ::testing::Test {
 protected:
  void SetUp() override {
    name_ = TestPortName();
    if (name_.empty()) GTEST_SKIP() << "ORVANEL_TEST_COM not set (scripts/windows-tests sets it)";
    path_ = "\\\\.\\" + name_;
  }

  std::unique_ptr<SerialDevice> Open(const LineSettings& settings = LineSettings{}) {
    OpenFailure failure = OpenFailure::Other;
    auto device = OpenSerialDevice(path_, settings, failure, boxes_.Fn());
    EXPECT_EQ(failure, device ? OpenFailure::None : failure);
    return device;
  }

  // What the driver now holds for the line, read through a second handle
  // (Wine does not enforce share mode 0, Windows would refuse it).
  DCB CurrentState() {
    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    HANDLE other = CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    if (other == INVALID_HANDLE_VALUE) return dcb;
    GetCommState(other, &dcb);
    CloseHandle(other);
    return dcb;
  }

  // Reads until count bytes came or the bounded wait gave up.
  static std::vector<std::uint8_t> ReadBytes(SerialDevice& device, std::size_t count) {
    std::vector<std::uint8_t> got;
    std::uint8_t buffer[3072];
    while (got.size() < count && device.WaitReadable(3000)) {
      const long n = device.Read(buffer, sizeof(buffer));
      if (n <= 0) break;
      got.insert(got.end(), buffer, buffer + n);
    }
    return got;
  }

  std::string name_;
  std::string path_;
  ErrorBoxRecorder boxes_;
};

TEST_F(LoopbackPort, OpensWithTheProtocolLineSettings) {
  auto device = Open();
  ASSERT_NE(device, nullptr);
  const DCB dcb = CurrentState();
  EXPECT_EQ(dcb.BaudRate, 115200u);
  EXPECT_EQ(dcb.ByteSize, 8);
  EXPECT_EQ(dcb.Parity, NOPARITY);
  EXPECT_EQ(dcb.StopBits, TWOSTOPBITS);
  EXPECT_FALSE(dcb.fOutxCtsFlow);
  EXPECT_FALSE(dcb.fOutX);
  EXPECT_FALSE(dcb.fInX);
  EXPECT_TRUE(boxes_.calls.empty());
}

TEST_F(LoopbackPort, OtherLineSettingsReachTheDriver) {
  // A Linux pseudo-terminal keeps 8 data bits and no parity whatever is
  // asked, so only the baud rate and the stop bits can show here.
  LineSettings settings;
  settings.baudRate = 9600;
  settings.stopBitCode = ONESTOPBIT;
  auto device = Open(settings);
  ASSERT_NE(device, nullptr);
  const DCB dcb = CurrentState();
  EXPECT_EQ(dcb.BaudRate, 9600u);
  EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
}

TEST_F(LoopbackPort, ReadRightAfterOpenReturnsNothingAtOnce) {
  auto device = Open();
  ASSERT_NE(device, nullptr);
  std::uint8_t buffer[16];
  EXPECT_EQ(device->Read(buffer, sizeof(buffer)), 0);
  EXPECT_FALSE(device->WaitReadable(50));
  EXPECT_FALSE(device->LineLost());
}

TEST_F(LoopbackPort, WrittenBytesComeBack) {
  auto device = Open();
  ASSERT_NE(device, nullptr);
  std::vector<std::uint8_t> frame(300);
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i * 7);
  ASSERT_TRUE(device->Write(frame.data(), frame.size()));
  EXPECT_TRUE(device->Flush());
  EXPECT_EQ(ReadBytes(*device, frame.size()), frame);
  EXPECT_FALSE(device->LineLost());
}

// The wait sits in the driver until the first byte (no timer-tick polling),
// and a read after it still returns at once.
TEST_F(LoopbackPort, AWaitEndsWithTheFirstByteAndLeavesReadsImmediate) {
  auto device = Open();
  ASSERT_NE(device, nullptr);
  EXPECT_FALSE(device->WaitReadable(300));
  std::uint8_t buffer[16];
  ULONGLONG start = GetTickCount64();
  EXPECT_EQ(device->Read(buffer, sizeof(buffer)), 0);
  EXPECT_LT(GetTickCount64() - start, 150u);

  const std::vector<std::uint8_t> ping = {0x55, 0x00, 0xAA};
  ASSERT_TRUE(device->Write(ping.data(), ping.size()));
  start = GetTickCount64();
  ASSERT_TRUE(device->WaitReadable(5000));
  EXPECT_LT(GetTickCount64() - start, 2500u);
  EXPECT_EQ(ReadBytes(*device, ping.size()), ping);  // the byte the wait took comes first
  start = GetTickCount64();
  EXPECT_EQ(device->Read(buffer, sizeof(buffer)), 0);
  EXPECT_LT(GetTickCount64() - start, 150u);
}

TEST_F(LoopbackPort, ModemLinesCanBeDrivenWithoutHarm) {
  auto device = Open();
  ASSERT_NE(device, nullptr);
  // A pseudo-terminal has no modem lines; the calls must still be harmless.
  device->SetDtr(false);
  device->SetRts(false);
  device->SetDtr(true);
  device->SetRts(true);
  const std::uint8_t byte = 0x55;
  ASSERT_TRUE(device->Write(&byte, 1));
  EXPECT_EQ(ReadBytes(*device, 1), std::vector<std::uint8_t>{0x55});
}

TEST_F(LoopbackPort, RefusedLineSettingsShowTheConfigurationBox) {
  LineSettings settings;
  settings.dataBits = 9;  // no UART has nine data bits
  OpenFailure failure = OpenFailure::None;
  auto device = OpenSerialDevice(path_, settings, failure, boxes_.Fn());
  EXPECT_EQ(device, nullptr);
  EXPECT_EQ(failure, OpenFailure::Configuration);
  ASSERT_EQ(boxes_.calls.size(), 1u);
  EXPECT_EQ(boxes_.calls[0].text, "Unable to configure the serial port");
  EXPECT_EQ(boxes_.calls[0].caption, "Error");
  EXPECT_EQ(boxes_.calls[0].flags, static_cast<unsigned>(MB_OK));
  // The refused open closed its handle: the port opens again at once.
  EXPECT_NE(Open(), nullptr);
}

TEST_F(LoopbackPort, ReopeningAfterCloseWorks) {
  for (int round = 0; round < 3; ++round) {
    auto device = Open();
    ASSERT_NE(device, nullptr) << "round " << round;
    const std::uint8_t byte = static_cast<std::uint8_t>(0xA0 + round);
    ASSERT_TRUE(device->Write(&byte, 1));
    EXPECT_EQ(ReadBytes(*device, 1), std::vector<std::uint8_t>{byte});
  }
}

// A write that timed out part-way is a failure, not the frame sent; its unsent
// tail is dropped from the driver so it cannot go out ahead of the next frame.
// The receive side is left alone: the device's reply may already be there.
// (Whether the half that was written got out before the purge is the line's
// race, so only the reply waiting beforehand and the next whole frame count.)
TEST_F(LoopbackPort, AShortWriteFailsAndPurgesTheUnsentOutput) {
  auto device = Open();
  ASSERT_NE(device, nullptr);
  WriteFaults faults;
  ASSERT_TRUE(faults.ok());
  constexpr std::uint8_t kReply = 0xA5, kHalf = 0x5A, kWhole = 0x3C;
  ASSERT_TRUE(device->Write(&kReply, 1));
  ASSERT_TRUE(device->WaitReadable(3000));  // the "reply" waits on the receive side

  const std::vector<std::uint8_t> half(64, kHalf);
  faults.shortWrites = true;
  EXPECT_FALSE(device->Write(half.data(), half.size()));
  ASSERT_EQ(faults.purgeFlags.size(), 1u);
  const DWORD tx = PURGE_TXABORT | PURGE_TXCLEAR;
  EXPECT_EQ(faults.purgeFlags[0] & tx, tx);
  EXPECT_EQ(faults.purgeFlags[0] & (PURGE_RXABORT | PURGE_RXCLEAR), 0u);

  const std::vector<std::uint8_t> whole(64, kWhole);
  faults.shortWrites = false;
  EXPECT_TRUE(device->Write(whole.data(), whole.size()));
  EXPECT_EQ(faults.purgeFlags.size(), 1u);  // a whole write purges nothing
  std::vector<std::uint8_t> got;
  std::size_t wholeBytes = 0;
  std::uint8_t buffer[256];
  while (wholeBytes < whole.size() && device->WaitReadable(3000)) {
    const long n = device->Read(buffer, sizeof(buffer));
    if (n <= 0) break;
    got.insert(got.end(), buffer, buffer + n);
    wholeBytes = static_cast<std::size_t>(std::count(got.begin(), got.end(), kWhole));
  }
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.front(), kReply) << "the purge emptied the receive side";
  got.erase(std::remove(got.begin(), got.end(), kHalf), got.end());  // what got out in time
  EXPECT_EQ(got.size(), 1 + whole.size());
  EXPECT_EQ(std::vector<std::uint8_t>(got.begin() + 1, got.end()), whole);
}

// The port table as the protocol drives it: index -> "\\.\COM<n+1>" -> this backend.
TEST_F(LoopbackPort, PortTableOpensTheComPortByIndex) {
  const int index = ComIndexFromName(name_);
  ASSERT_GE(index, 0);
  PortDriver driver;
  ASSERT_NE(driver.PortOpen(index, 115200, 0, 2, 8, 0), nullptr);
  EXPECT_EQ(driver.LastOpenPath(index), path_);
  driver.PortSetModemLines(index, true);
  EXPECT_EQ(driver.PortFlush(index), 0);
  const std::uint8_t search[] = {0x7F, 0x00, 0xFF};
  ASSERT_NE(driver.PortWrite(index, search, sizeof(search)), 0);
  std::vector<std::uint8_t> got;
  std::uint8_t buffer[3072];
  while (got.size() < sizeof(search) && driver.PortWaitInput(index, 3000)) {
    const std::size_t n = driver.PortRead(index, buffer, sizeof(buffer));
    got.insert(got.end(), buffer, buffer + n);
  }
  EXPECT_EQ(got, std::vector<std::uint8_t>(search, search + sizeof(search)));
  driver.PortClose(index);
  EXPECT_EQ(driver.PortFlush(index), -2);
  EXPECT_EQ(driver.PortWrite(index, search, sizeof(search)), 0);
}

// A read after a wait takes what is buffered in the wait's first-byte mode;
// switching back to the plain time-outs is not needed, and when the driver
// refused that switch every read failed while the wait saw bytes: the reply
// wait spun until its time-out without taking a byte.
TEST_F(LoopbackPort, ReadsNeedNoSwitchBackFromTheWaitMode) {
  const int index = ComIndexFromName(name_);
  ASSERT_GE(index, 0);
  PortDriver driver;
  ASSERT_NE(driver.PortOpen(index, 115200, 0, 2, 8, 0), nullptr);
  CommFaults faults;
  ASSERT_TRUE(faults.ok());
  faults.refusePlainTimeouts = true;
  // A wait on a quiet line leaves the port in the first-byte mode, as the
  // reply wait does while the device has not answered yet.
  ASSERT_FALSE(driver.PortWaitInput(index, 50));

  std::vector<std::uint8_t> frame(64);
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(0x30 + i);
  ASSERT_NE(driver.PortWrite(index, frame.data(), frame.size()), 0);
  std::vector<std::uint8_t> got;
  std::uint8_t buffer[256];
  const std::size_t maxPasses = 2 * frame.size();  // every pass brings a byte at least
  for (std::size_t pass = 0; pass < maxPasses && got.size() < frame.size(); ++pass) {
    if (!driver.PortWaitInput(index, 3000)) break;
    const std::size_t n = driver.PortRead(index, buffer, sizeof(buffer));
    got.insert(got.end(), buffer, buffer + n);
  }
  EXPECT_EQ(got, frame);
  EXPECT_FALSE(driver.PortLineLost(index));
  EXPECT_LE(faults.readFileCalls, static_cast<int>(maxPasses));
}

// Half-duplex: the loopback plays the transceiver's echo, which the write
// reads back and drops.
TEST_F(LoopbackPort, HalfDuplexWriteSwallowsItsEcho) {
  const int index = ComIndexFromName(name_);
  ASSERT_GE(index, 0);
  PortDriver driver;
  ASSERT_NE(driver.PortOpen(index, 115200, 0, 2, 8, 1), nullptr);
  const std::uint8_t frame[] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_NE(driver.PortWrite(index, frame, sizeof(frame)), 0);
  EXPECT_FALSE(driver.PortWaitInput(index, 200));
  std::uint8_t buffer[16];
  EXPECT_EQ(driver.PortRead(index, buffer, sizeof(buffer)), 0u);
}

}  // namespace
}  // namespace orvanel
