// The device on a real pseudo-terminal, driven by a small raw client.
#include "device.h"
#include "port_publisher.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <cstdlib>
#include <termios.h>
#include <unistd.h>

#include "wire_bytes.h"

using namespace orvanel::devsim;
using namespace devsim_test;

namespace {

// An upper bound, not a pause: reads and waits return as soon as they have what they need, so only
// a failing test takes this long.
constexpr int kDeadlineMs = 3000;

// Owns one open end of the terminal. Its lifetime is what the device sees as an updater coming and
// going, so the tests close scopes on purpose to let go of the line.
class RawClient {
 public:
  explicit RawClient(const std::string& path) {
    // O_NOCTTY keeps the terminal from becoming the test's controlling one; O_NONBLOCK lets Read
    // give up at its deadline.
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) return;
    termios tio{};
    tcgetattr(fd_, &tio);
    // Without raw mode the terminal would translate CR and LF, hold back input until a line ends
    // and echo bytes.
    cfmakeraw(&tio);
    tcsetattr(fd_, TCSANOW, &tio);
  }
  ~RawClient() { Close(); }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    // Marks the line as closed, so the destructor does nothing after an explicit Close.
    fd_ = -1;
  }
  bool Ok() const { return fd_ >= 0; }
  // A failed ASSERT leaves only this method; the calling test carries on and usually fails at its
  // next read.
  void Write(const Bytes& b) { ASSERT_EQ(::write(fd_, b.data(), b.size()), static_cast<ssize_t>(b.size())); }
  // Reads until n bytes came or the deadline passed; `hung_up` tells a closed line.
  Bytes Read(std::size_t n, int deadline_ms = kDeadlineMs) {
    Bytes out;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadline_ms);
    while (out.size() < n && std::chrono::steady_clock::now() < end) {
      pollfd p{fd_, POLLIN, 0};
      ::poll(&p, 1, 10);
      std::uint8_t buf[512];
      // Never asks for more than is still wanted, so bytes beyond n stay in the line for the next
      // Read.
      const ssize_t got = ::read(fd_, buf, std::min(sizeof buf, n - out.size()));
      if (got > 0) out.insert(out.end(), buf, buf + got);
      // End of file or EIO means the other side is gone. Other errors, such as EAGAIN when nothing
      // has come yet, just lead to another round.
      if (got == 0 || (got < 0 && errno == EIO)) {
        hung_up = true;
        break;
      }
    }
    return out;
  }
  bool hung_up = false;

 private:
  int fd_ = -1;
};

// The values 0x43 and 9 come back in the identity answer, as its third and second byte. The
// failures are the script of what goes wrong in a test.
DeviceConfig OneController(std::vector<Failure> failures = {}) {
  ControllerConfig c = MakeController(0x43, 9);
  c.record = DeviceRecordConfig{"PTY", 0, 0};
  return DeviceConfig{{c}, std::move(failures), Timing{}, 200};
}

TEST(DevicePty, SearchEntryAndFramesRoundTrip) {
  // The frame with index 1 is refused twice and then taken, hence N, N, K for three equal sends.
  Device device(OneController({Failure::Refuse(1, 2)}));
  ASSERT_EQ(device.Start(), 0);
  ASSERT_FALSE(device.SlavePath().empty());
  RawClient client(device.SlavePath());
  ASSERT_TRUE(client.Ok());

  client.Write({0xC2});
  const Bytes identity = client.Read(6 + 32);
  ASSERT_EQ(identity.size(), 38u);
  EXPECT_EQ(Bytes(identity.begin(), identity.begin() + 6), (Bytes{'V', 9, 0x43, 2, 1, 'K'}));
  EXPECT_EQ(identity[6], 'R');
  EXPECT_EQ(identity[9], 'P');
  EXPECT_EQ(identity.back(), 'K');

  client.Write({0xCC});
  EXPECT_EQ(client.Read(1), Bytes{'K'});
  client.Write(Block(0x00, Bytes(64, 0x0D)));  // CR bytes pass untouched on a raw line
  EXPECT_EQ(client.Read(1), Bytes{'K'});
  const Bytes second = Block(0x40, Bytes(64, 0x0A));
  Bytes answers;
  for (int i = 0; i < 3; ++i) {
    client.Write(second);
    const Bytes a = client.Read(1);
    answers.insert(answers.end(), a.begin(), a.end());
  }
  EXPECT_EQ(answers, (Bytes{'N', 'N', 'K'}));
  // Two commands and four sent frames make six entries. The repeats keep their frame index, so the
  // last entry still has index 1.
  ASSERT_TRUE(device.WaitUntil([](const Engine& e) { return e.Log().size() >= 6; }, kDeadlineMs));
  const std::vector<LogEntry> log = device.Log();
  EXPECT_EQ(log.back().frame_index, 1);
  EXPECT_EQ(log.back().answer, 'K');
  // The memory holds the sent byte XORed with a key that depends on the block's address and the
  // controller's constant.
  const std::uint8_t key = BlockKey(0x40, device.Inspect([](const Engine& e) { return e.Controller(0).config.key_constant; }));
  EXPECT_EQ(device.Memory().Program()[0x40], 0x0A ^ key);
}

TEST(DevicePty, UpdaterMayLetGoAndComeBack) {
  Device device(OneController());
  ASSERT_EQ(device.Start(), 0);
  {
    RawClient first(device.SlavePath());
    first.Write({0xC6});
    EXPECT_EQ(first.Read(38).size(), 38u);
  }
  // The device must have noticed the first client leave before the second opens, or it might see
  // one unbroken connection.
  ASSERT_TRUE(device.WaitUntil([&](const Engine&) { return !device.Attached(); }, kDeadlineMs));
  RawClient again(device.SlavePath());
  again.Write({0xC2});
  EXPECT_EQ(again.Read(38).size(), 38u);
  EXPECT_TRUE(device.EverAttached());
}

TEST(DevicePty, CloseAfterFrameHangsUpTheLine) {
  Device device(OneController({Failure::CloseAfter(0)}));
  ASSERT_EQ(device.Start(), 0);
  RawClient client(device.SlavePath());
  client.Write({0xC2, 0xCC});
  // 38 bytes of identity for 0xC2 and one K for 0xCC, read in one go.
  EXPECT_EQ(client.Read(39).back(), 'K');
  client.Write(Block(0x00, Bytes(64, 1)));
  EXPECT_EQ(client.Read(1), Bytes{'K'});
  // No byte is expected: this read is there to run into the closed line and set hung_up.
  client.Read(1);
  EXPECT_TRUE(client.hung_up);
  EXPECT_TRUE(device.Inspect([](const Engine& e) { return e.LineClosed(); }));
}

TEST(DevicePty, LateAnswerArrivesAfterItsDelay) {
  Device device(OneController({Failure::Late(0, 400)}));
  ASSERT_EQ(device.Start(), 0);
  RawClient client(device.SlavePath());
  client.Write({0xC2, 0xCC});
  client.Read(39);
  client.Write(Block(0x00, Bytes(64, 1)));
  // 100 ms is well short of the 400 ms delay, so nothing may have come yet; the next read waits
  // long enough to get it.
  EXPECT_TRUE(client.Read(1, 100).empty());
  EXPECT_EQ(client.Read(1), Bytes{'K'});
}

TEST(DevicePty, FloodNeverStops) {
  Device device(OneController({Failure::Flood({0x55})}));
  ASSERT_EQ(device.Start(), 0);
  RawClient client(device.SlavePath());
  // Nothing is written first: the flood needs no command. The longer deadline allows for the 64
  // KiB asked for.
  const Bytes got = client.Read(64 * 1024, 10000);
  ASSERT_EQ(got.size(), 64u * 1024u);
  EXPECT_EQ(got.front(), 0x55);
  EXPECT_EQ(got.back(), 0x55);
}

// A client that only listens: the device must notice it from the line alone,
// also after it saw the line down (as before the first open).
TEST(DevicePty, FloodReachesAListenerThatComesAfterTheLineWasDown) {
  Device device(OneController({Failure::Flood({0x55})}));
  ASSERT_EQ(device.Start(), 0);
  {
    RawClient first(device.SlavePath());
    EXPECT_EQ(first.Read(4096).size(), 4096u);
  }
  ASSERT_TRUE(device.WaitUntil([&](const Engine&) { return !device.Attached(); }, kDeadlineMs));
  RawClient again(device.SlavePath());
  EXPECT_EQ(again.Read(4096).size(), 4096u);
}

TEST(DevicePty, StopEndsAWaitingDevicePromptly) {
  // The answer is due only after 60 seconds, so a Stop that waited for it would break the 5 second
  // limit below.
  Device device(OneController({Failure::Late(0, 60000)}));
  ASSERT_EQ(device.Start(), 0);
  RawClient client(device.SlavePath());
  client.Write({0xC2, 0xCC});
  client.Read(39);
  client.Write(Block(0x00, Bytes(64, 1)));
  // Makes sure the frame has arrived and its answer is pending; otherwise Stop might meet an idle
  // device and prove nothing.
  ASSERT_TRUE(device.WaitUntil([](const Engine& e) { return e.FramesCounted() == 1; }, kDeadlineMs));
  const auto before = std::chrono::steady_clock::now();
  device.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
}

// The publisher makes the map folder when it is missing; one that was there
// must be ours and closed to others, or readers would be handed its links.
TEST(PortPublisherFolder, AFolderOthersMayWriteToIsRefused) {
  // A writable array, because mkdtemp puts the real name in place of the X letters.
  char pattern[] = "/tmp/devsim-publish-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string root = pattern;
  const std::string map = root + "/ports";
  {
    PortPublisher publisher;
    EXPECT_EQ(publisher.Publish("/dev/null", 5, map), 0);  // made here: ours
    EXPECT_EQ(publisher.ComNameText(), "COM5");
  }
  // Set with chmod, which the umask does not touch, so the folder really is open to others.
  ASSERT_EQ(::chmod(map.c_str(), 0777), 0);
  PortPublisher publisher;
  EXPECT_EQ(publisher.Publish("/dev/null", 5, map), -EPERM);
  ASSERT_EQ(::chmod(map.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(root.c_str(), 0777), 0);  // a parent anyone may swap the map in
  EXPECT_EQ(publisher.Publish("/dev/null", 5, map), -EPERM);
  ASSERT_EQ(::chmod(root.c_str(), 0700), 0);
  EXPECT_EQ(publisher.Publish("/dev/null", 5, map), 0);
  // The link has to go first, as rmdir removes only an empty folder.
  publisher.Withdraw();
  ::rmdir(map.c_str());
  ::rmdir(root.c_str());
}

}  // namespace
