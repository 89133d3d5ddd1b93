// SerialDevice over a POSIX tty: raw termios, non-blocking reads, exclusive
// access and modem lines by ioctl.
//
// Differences from the Win32 device that callers may notice:
// - No queue sizes: the kernel's tty buffers are fixed (no SetupComm twin).
// - VMIN=0/VTIME=0 plus O_NONBLOCK are the read time-outs, set with the line
//   settings, so the time-out error box never shows here.
// - Stop-bit code 1 (one and a half) does not exist in termios: two are used.
// - A port that another program has open is refused (Busy, naming it), as
//   Windows refuses a COM port that someone holds.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/serial.h>
#include <sys/sysmacros.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "serial/line_settings_posix.h"
#include "serial/output_drain.h"
#include "serial/port_holders.h"
#include "serial/serial_device.h"

namespace orvanel {

namespace {

constexpr unsigned kMbOk = 0;
constexpr long kWriteMsPerByte = 10;
constexpr long kWriteConstantMs = 1000;

// Every OS error of an open lands here.
OpenFailure FailureFromErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case EIO:
      return OpenFailure::NoSuchDevice;
    case EACCES:
    case EPERM:
      return OpenFailure::PermissionDenied;
    case EBUSY:
    case EWOULDBLOCK:
      return OpenFailure::Busy;
    case ENOTTY:
    case EINVAL:
      return OpenFailure::Configuration;
    default:
      return OpenFailure::Other;
  }
}

// USB adapters otherwise hold input for up to 16 ms; other ttys refuse, which is fine.
void RequestLowLatency(int fd) {
#ifdef ASYNC_LOW_LATENCY
  serial_struct serial{};
  if (ioctl(fd, TIOCGSERIAL, &serial) != 0) return;
  serial.flags |= ASYNC_LOW_LATENCY;
  ioctl(fd, TIOCSSERIAL, &serial);
#else
  (void)fd;
#endif
}

long MsLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<long>(left.count()) : 0;
}

bool IsLineGoneError(int error) { return error == EIO || error == ENXIO || error == ENODEV; }

std::chrono::milliseconds WriteTimeout(std::size_t count) {
  return std::chrono::milliseconds(kWriteConstantMs + kWriteMsPerByte * static_cast<long>(count));
}

// Start bit, data bits, parity bit, stop bits: what one byte costs on the line.
std::chrono::microseconds ByteTime(const LineSettings& settings) {
  const unsigned bits = 1u + settings.dataBits + (settings.parityCode != 0 ? 1u : 0u) +
                        (settings.stopBitCode != 0 ? 2u : 1u);
  const std::uint32_t baud = settings.baudRate > 0 ? settings.baudRate : 115200;
  return std::chrono::microseconds(1000000ull * bits / baud + 1);
}

class PosixSerialDevice final : public SerialDevice {
 public:
  explicit PosixSerialDevice(int fd) : fd_(fd) {}
  ~PosixSerialDevice() override {
    if (exclusive_) ioctl(fd_, TIOCNXCL);  // a pty keeps the flag past our close otherwise
    close(fd_);                            // also drops the flock
  }
  PosixSerialDevice(const PosixSerialDevice&) = delete;
  PosixSerialDevice& operator=(const PosixSerialDevice&) = delete;

  bool Write(const std::uint8_t* bytes, std::size_t count) override;
  long Read(std::uint8_t* buffer, std::size_t capacity) override;
  bool WaitReadable(int timeoutMs) override;
  bool Flush() override;
  void SetDtr(bool on) override { SetModemBit(TIOCM_DTR, on); }
  void SetRts(bool on) override { SetModemBit(TIOCM_RTS, on); }
  bool LineLost() const override { return lost_; }
  // flock holds off a second open even by root, whom TIOCEXCL lets through.
  int TakeExclusive();
  void SetByteTime(std::chrono::microseconds byteTime) { byteTime_ = byteTime; }
  void AdjustProbe(std::function<void(DrainProbe&)> adjust) { adjustProbe_ = std::move(adjust); }

 private:
  // A pseudo-terminal refuses modem lines (ENOTTY/EINVAL): nothing to drive there.
  void SetModemBit(int bit, bool on) { ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit); }
  bool HungUp();
  bool WaitWritable(long timeoutMs);
  long QueuedOutput();

  int fd_;
  bool lost_ = false;
  bool exclusive_ = false;
  std::chrono::microseconds byteTime_{100};
  // The deadline of the last write, which its flush shares; unset otherwise.
  std::optional<std::chrono::steady_clock::time_point> writeDeadline_;
  std::function<void(DrainProbe&)> adjustProbe_;
};

// The flag is cleared on close only when we set it: root passes another
// program's TIOCEXCL, and must leave that program's flag as it found it.
int PosixSerialDevice::TakeExclusive() {
  if (flock(fd_, LOCK_EX | LOCK_NB) != 0) return errno;
  int alreadySet = 0;
#ifdef TIOCGEXCL
  if (ioctl(fd_, TIOCGEXCL, &alreadySet) != 0) alreadySet = 0;
#endif
  if (ioctl(fd_, TIOCEXCL) != 0) return errno;
  exclusive_ = alreadySet == 0;
  return 0;
}

long PosixSerialDevice::QueuedOutput() {
  int queued = 0;
  if (ioctl(fd_, TIOCOUTQ, &queued) == 0) return queued;
  if (!IsLineGoneError(errno)) return 0;  // a tty that cannot tell: nothing to wait for
  lost_ = true;
  return -1;
}

// Bounded by the write time-out, unlike a bare tcdrain(), which waits for the
// queue without limit; once the queue is empty, tcdrain() only waits out the
// UART's own FIFO (the drivers bound that), so RTS of a half-duplex write
// drops after the last bit. Output that could not leave in time is dropped
// (close() would otherwise wait out the driver's closing wait for it).
bool PosixSerialDevice::Flush() {
  if (lost_) return false;
  const auto now = std::chrono::steady_clock::now();
  const auto deadline = writeDeadline_.value_or(now + WriteTimeout(0));
  writeDeadline_.reset();
  DrainProbe probe;
  probe.queuedBytes = [this] { return QueuedOutput(); };
  probe.now = [] { return std::chrono::steady_clock::now(); };
  probe.pause = [](std::chrono::microseconds pause) { usleep(static_cast<useconds_t>(pause.count())); };
  probe.dropQueued = [this] { tcflush(fd_, TCOFLUSH); };
  if (adjustProbe_) adjustProbe_(probe);
  if (!DrainOutput(probe, byteTime_, deadline)) return false;
  return tcdrain(fd_) == 0 || errno != EIO;
}

bool PosixSerialDevice::HungUp() {
  pollfd entry{fd_, POLLIN, 0};
  if (poll(&entry, 1, 0) <= 0) return false;
  return (entry.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

long PosixSerialDevice::Read(std::uint8_t* buffer, std::size_t capacity) {
  if (lost_) return -1;
  if (capacity == 0) return 0;
  const ssize_t got = read(fd_, buffer, capacity);
  if (got > 0) return static_cast<long>(got);
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
  // An empty read is either "nothing yet" or a hang-up; poll tells them apart.
  if (got == 0 && !HungUp()) return 0;
  lost_ = true;
  return -1;
}

// The whole time-out, to the microsecond: poll's whole milliseconds would end
// the wait up to one early and leave the rest of the caller's slice unwatched.
bool PosixSerialDevice::WaitReadable(int timeoutMs) {
  if (lost_) return true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const auto left = std::max(std::chrono::nanoseconds::zero(),
                               std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   deadline - std::chrono::steady_clock::now()));
    const timespec wait{static_cast<time_t>(left.count() / 1000000000),
                        static_cast<long>(left.count() % 1000000000)};
    pollfd entry{fd_, POLLIN, 0};
    const int ready = ppoll(&entry, 1, &wait, nullptr);
    if (ready > 0) return true;  // data, or a hang-up that the next read reports
    if (ready == 0 || errno != EINTR) return false;
  }
}

bool PosixSerialDevice::WaitWritable(long timeoutMs) {
  pollfd entry{fd_, POLLOUT, 0};
  const int ready = poll(&entry, 1, static_cast<int>(timeoutMs));
  if (ready < 0) return errno == EINTR;
  return ready > 0 && (entry.revents & POLLOUT) != 0;
}

bool PosixSerialDevice::Write(const std::uint8_t* bytes, std::size_t count) {
  if (lost_) return false;
  const auto deadline = std::chrono::steady_clock::now() + WriteTimeout(count);
  writeDeadline_ = deadline;
  std::size_t done = 0;
  while (done < count) {
    const ssize_t put = write(fd_, bytes + done, count - done);
    if (put > 0) {
      done += static_cast<std::size_t>(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno != EAGAIN) {
      if (IsLineGoneError(errno)) lost_ = true;
      return false;
    }
    const long left = MsLeft(deadline);
    if (left == 0 || !WaitWritable(left)) {
      // As in Flush: a stale tail must not go out ahead of the next frame.
      tcflush(fd_, TCOFLUSH);
      return false;
    }
  }
  return true;
}

// An ordinary user meets another holder's TIOCEXCL or lock as a refused
// open: whoever of them we may see is named, as when the port opens.
void NameHoldersOfBusyPort(const std::string& path, OpenFailure failure, std::string* detail) {
  if (failure != OpenFailure::Busy || detail == nullptr) return;
  if (const std::vector<PortHolder> holders = FindPortHolders(path); !holders.empty()) *detail = HoldersText(holders);
}

// Only terminals are ports, and not the console or the controlling
// terminal: bytes meant for a device must not land on a screen or in
// /dev/null. nullptr for a port.
const char* NotAPortReason(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) return "not a character device";
  if (!isatty(fd)) return "not a terminal";
#ifdef __linux__
  constexpr unsigned kTtyMajor = 4;      // tty0-63: the virtual consoles
  constexpr unsigned kConsoleMajor = 5;  // /dev/tty, /dev/console, /dev/ptmx
  const unsigned deviceMajor = major(info.st_rdev);
  if (deviceMajor == kConsoleMajor || (deviceMajor == kTtyMajor && minor(info.st_rdev) < 64)) {
    return "the console";
  }
#endif
  return nullptr;
}

void ShowConfigurationError(const ErrorBoxFn& errorBox) {
  if (errorBox) errorBox("Unable to configure the serial port", "Error", kMbOk);
}

}  // namespace

bool AdjustDrainProbe(SerialDevice& device, std::function<void(DrainProbe&)> adjust) {
  auto* posix = dynamic_cast<PosixSerialDevice*>(&device);
  if (posix == nullptr) return false;
  posix->AdjustProbe(std::move(adjust));
  return true;
}

std::unique_ptr<SerialDevice> OpenSerialDevice(const std::string& path, const LineSettings& settings,
                                               OpenFailure& failure, const ErrorBoxFn& errorBox,
                                               std::string* detail) {
  failure = OpenFailure::None;
  if (detail) detail->clear();
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    failure = FailureFromErrno(errno);
    NameHoldersOfBusyPort(path, failure, detail);
    return nullptr;
  }
  // From here on the device owns fd, so every early return closes it.
  auto device = std::make_unique<PosixSerialDevice>(fd);
  if (const char* why = NotAPortReason(fd)) {
    failure = OpenFailure::Other;
    if (detail) *detail = std::string("not a serial port (") + why + ")";
    return nullptr;
  }
  if (const int error = device->TakeExclusive(); error != 0) {
    failure = FailureFromErrno(error);
    NameHoldersOfBusyPort(path, failure, detail);
    return nullptr;
  }
  // Looked for once the port is ours, so that nobody slips in after the look,
  // and before the modem lines are touched: a port someone else holds keeps
  // its lines. What remains is open() itself, which raises DTR and RTS on a
  // real port whoever else has it open; no call can look before that.
  if (const std::vector<PortHolder> holders = FindPortHolders(path); !holders.empty()) {
    failure = OpenFailure::Busy;
    if (detail) *detail = HoldersText(holders);
    return nullptr;
  }
  // open() raised DTR and RTS and left the last user's settings (often
  // XON/XOFF and echo) on the line: undo both before anything else.
  device->SetDtr(false);
  device->SetRts(false);
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) {
    failure = FailureFromErrno(errno);
    return nullptr;
  }
  termios took{};
  if (!ApplyLineSettings(tio, settings) || tcsetattr(fd, TCSANOW, &tio) != 0 ||
      tcgetattr(fd, &took) != 0 || !LineSettingsTook(tio, took)) {
    failure = OpenFailure::Configuration;
    ShowConfigurationError(errorBox);
    return nullptr;
  }
  device->Flush();
  RequestLowLatency(fd);
  device->SetByteTime(ByteTime(settings));
  return device;
}

}  // namespace orvanel
