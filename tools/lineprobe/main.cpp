// orvanel-lineprobe: writes to a serial port through the updater's own serial
// device until a write fails, then closes it, and prints how long each step
// took. It shows on a real tty whose far end stopped reading that a write
// ends with a failure within its bound and that closing does not wait on the
// stuck output. Exit 0 when a write failed within twice its bound and the
// port closed again within kCloseLimitMs.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "serial/serial_device.h"

namespace {

// Small chunks keep each write's bound short (1 s + 10 ms a byte).
constexpr std::size_t kChunk = 256;
constexpr long kWriteBoundMs = 1000L + 10L * static_cast<long>(kChunk);
// Output left queued would hold close() for the driver's closing wait (30 s).
constexpr long kCloseLimitMs = 3000;

using Clock = std::chrono::steady_clock;

long MsSince(Clock::time_point start) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: orvanel-lineprobe PORT MAX-BYTES\n");
    return 2;
  }
  // Each line as it happens: a probe killed at its bound still shows how far it got.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::size_t limit = std::strtoul(argv[2], nullptr, 10);
  orvanel::OpenFailure failure = orvanel::OpenFailure::None;
  std::unique_ptr<orvanel::SerialDevice> device =
      orvanel::OpenSerialDevice(argv[1], orvanel::LineSettings{}, failure, nullptr);
  if (!device) {
    std::printf("lineprobe: cannot open %s: %s\n", argv[1], orvanel::OpenFailureText(failure));
    return 1;
  }
  const std::vector<std::uint8_t> chunk(kChunk, 0x55);
  std::size_t written = 0;
  bool failed = false;
  Clock::time_point start;
  while (!failed && written < limit) {
    start = Clock::now();
    failed = !device->Write(chunk.data(), chunk.size()) || !device->Flush();
    if (!failed) written += chunk.size();
  }
  if (!failed) {
    std::printf("lineprobe: %zu bytes left without a failure: the line never stalled\n", written);
    return 1;
  }
  const long writeMs = MsSince(start);
  std::printf("lineprobe: stalled after %zu bytes; the write of %zu failed after %ld ms (bound %ld ms)\n", written,
              kChunk, writeMs, kWriteBoundMs);
  start = Clock::now();
  device.reset();
  const long closeMs = MsSince(start);
  std::printf("lineprobe: close took %ld ms (limit %ld ms)\n", closeMs, kCloseLimitMs);
  if (writeMs > 2 * kWriteBoundMs) std::printf("lineprobe: the write failed later than twice its bound\n");
  if (closeMs > kCloseLimitMs) std::printf("lineprobe: closing waited on the stuck output\n");
  return writeMs <= 2 * kWriteBoundMs && closeMs <= kCloseLimitMs ? 0 : 1;
}
