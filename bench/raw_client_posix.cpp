/*
 * Times a minimal stop-and-wait client against a simulated device. RawBlockLoop starts the device,
 * opens its terminal through RawLine, and sends the search and enter bytes, each of which must be
 * answered by a 'K'. Only then does the clock start, for a loop that writes one BlockFrame and
 * waits for its 'K' before the next. A step that fails returns early with ok still false, so
 * callers must test ok before they use the times.
 */
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "device.h"
#include "raw_client.h"

namespace orvanel::bench {
namespace {

constexpr int kBlockBytes = 64;
// Three address bytes and a length byte, the data, then the checksum: 69 bytes in all.
constexpr int kFrameBytes = 4 + kBlockBytes + 1;

class RawLine {
 public:
  explicit RawLine(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY)) {
    if (fd_ < 0) return;
    // Without raw mode the terminal layer could alter binary bytes and hold back a 'K' until a
    // newline came.
    termios tio{};
    tcgetattr(fd_, &tio);
    cfmakeraw(&tio);
    tcsetattr(fd_, TCSANOW, &tio);
  }
  ~RawLine() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  bool Write(const std::uint8_t* bytes, std::size_t n) {
    return ::write(fd_, bytes, n) == static_cast<ssize_t>(n);
  }
  // Reads until a 'K' arrived or timeoutMs passed without input.
  bool AwaitK(int timeoutMs) {
    std::uint8_t buffer[256];
    // The timeout starts afresh after each read. Bytes before the 'K' are skipped and bytes read
    // along with it are dropped, which suits a client with one request under way at a time.
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, timeoutMs) <= 0) return false;
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) return false;
      for (ssize_t i = 0; i < n; ++i) {
        if (buffer[i] == 'K') return true;
      }
    }
  }

 private:
  int fd_;
};

// The last byte makes the whole frame sum to 0 modulo 256. For address 0 the length adds 0x40 and
// the 64 fill bytes add 0x80 modulo 256, so the checksum is 0x40.
std::vector<std::uint8_t> BlockFrame(std::uint32_t address) {
  std::vector<std::uint8_t> frame(kFrameBytes, 0x5A);
  frame[0] = static_cast<std::uint8_t>(address >> 16);
  frame[1] = static_cast<std::uint8_t>(address >> 8);
  frame[2] = static_cast<std::uint8_t>(address);
  frame[3] = kBlockBytes;
  std::uint8_t sum = 0;
  for (int i = 0; i < kFrameBytes - 1; ++i) sum = static_cast<std::uint8_t>(sum - frame[i]);
  frame[kFrameBytes - 1] = sum;
  return frame;
}

}  // namespace

RawFigures RawBlockLoop(const LineModel& line, int blocks) {
  RawFigures figures;
  devsim::DeviceConfig config;
  config.chain = {devsim::MakeController(0x48, 9)};
  config.chain[0].record.reset();  // the identity then ends with its 'K'
  config.timing.enabled = true;
  config.timing.baud = line.baud;
  config.timing.bits_per_byte = line.bitsPerByte;
  config.timing.write_ms = line.writeMs;
  devsim::Device device(config);
  if (device.Start() != 0) return figures;
  RawLine raw(device.SlavePath());
  if (!raw.ok()) return figures;

  const std::uint8_t search = 0xC2;
  const std::uint8_t enter = 0xCC;
  if (!raw.Write(&search, 1) || !raw.AwaitK(1000)) return figures;
  if (!raw.Write(&enter, 1) || !raw.AwaitK(1000)) return figures;

  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < blocks; ++i) {
    const std::vector<std::uint8_t> frame = BlockFrame(static_cast<std::uint32_t>(i * kBlockBytes));
    if (!raw.Write(frame.data(), frame.size()) || !raw.AwaitK(2000)) return figures;
  }
  figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  figures.blocks = blocks;
  // The extra byte is the 'K' that comes back. At 115200 baud, 11 bits a byte and 2 ms a write, a
  // block takes at least 70 * 95.5 us + 2 ms, about 8.68 ms.
  figures.boundSeconds = blocks * ((kFrameBytes + 1) * line.ByteSeconds() + line.writeMs / 1000.0);
  figures.ok = true;
  device.Stop();
  return figures;
}

}  // namespace orvanel::bench
