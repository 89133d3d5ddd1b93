// orvanel-lineprobe: writes to a serial port through the updater's own serial
// device until a write fails, then closes it, and prints how long each step
// took. It shows on a real tty whose far end stopped reading that a write
// ends with a failure within its bound and that closing does not wait on the
// stuck output. Exit 0 when a write failed and the port closed again.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "serial/serial_device.h"

namespace {

// Small chunks keep each write's bound short (1 s + 10 ms a byte).
constexpr std::size_t kChunk = 256;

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
  std::printf("lineprobe: stalled after %zu bytes; the write of %zu failed after %ld ms (bound %ld ms)\n", written,
              kChunk, MsSince(start), 1000L + 10L * static_cast<long>(kChunk));
  start = Clock::now();
  device.reset();
  std::printf("lineprobe: close took %ld ms\n", MsSince(start));
  return 0;
}
