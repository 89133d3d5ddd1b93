#include <windows.h>

#include "serial/serial_device.h"

namespace orvanel {

namespace {

constexpr DWORD kInputQueueBytes = 32768;
constexpr DWORD kOutputQueueBytes = 9216;
constexpr unsigned kMbOk = MB_OK;

// The one place where a Windows error becomes an open failure. A COM port
// that another program holds answers ERROR_ACCESS_DENIED, so that is Busy.
OpenFailure FailureFromError(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_BAD_UNIT:
    case ERROR_DEV_NOT_EXIST:
      return OpenFailure::NoSuchDevice;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY:
      return OpenFailure::Busy;
    case ERROR_PRIVILEGE_NOT_HELD:
      return OpenFailure::PermissionDenied;
    default:
      return OpenFailure::Other;
  }
}

// Plain reads return at once with whatever is buffered; a write may take 10 ms
// a byte plus a second.
COMMTIMEOUTS ImmediateTimeouts(const COMMTIMEOUTS& current) {
  COMMTIMEOUTS timeouts = current;
  timeouts.ReadIntervalTimeout = MAXDWORD;
  timeouts.ReadTotalTimeoutMultiplier = 0;
  timeouts.ReadTotalTimeoutConstant = 0;
  timeouts.WriteTotalTimeoutMultiplier = 10;
  timeouts.WriteTotalTimeoutConstant = 1000;
  return timeouts;
}

// The documented "first byte" mode: a read returns as soon as one byte is
// there, or empty after waitMs. The driver completes the read when the byte
// arrives, so the wake-up does not wait for the next timer tick.
COMMTIMEOUTS FirstByteTimeouts(const COMMTIMEOUTS& immediate, DWORD waitMs) {
  COMMTIMEOUTS timeouts = immediate;
  timeouts.ReadIntervalTimeout = MAXDWORD;
  timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
  timeouts.ReadTotalTimeoutConstant = waitMs;
  return timeouts;
}

class Win32SerialDevice : public SerialDevice {
 public:
  explicit Win32SerialDevice(HANDLE handle) : handle_(handle) {}
  Win32SerialDevice(const Win32SerialDevice&) = delete;
  Win32SerialDevice& operator=(const Win32SerialDevice&) = delete;
  ~Win32SerialDevice() override { CloseHandle(handle_); }

  HANDLE Handle() const { return handle_; }
  void SetTimeouts(const COMMTIMEOUTS& immediate) { immediate_ = immediate; }

  bool Write(const std::uint8_t* bytes, std::size_t count) override {
    DWORD written = 0;
    if (WriteFile(handle_, bytes, static_cast<DWORD>(count), &written, nullptr) != 0 && written == count) {
      return true;
    }
    // A short write (its time-out ran out) fails, and as on POSIX the unsent
    // tail must not go out ahead of the next frame.
    PurgeComm(handle_, PURGE_TXABORT | PURGE_TXCLEAR);
    return false;
  }

  long Read(std::uint8_t* buffer, std::size_t capacity) override;

  bool WaitReadable(int timeoutMs) override;

  bool Flush() override;
  void SetDtr(bool on) override { EscapeCommFunction(handle_, on ? SETDTR : CLRDTR); }
  void SetRts(bool on) override { EscapeCommFunction(handle_, on ? SETRTS : CLRRTS); }
  bool LineLost() const override { return lost_; }

 private:
  // Bytes waiting in the driver; -1 (and the line lost) when it cannot tell.
  long InputQueued();
  // The read time-outs in force: 0 the plain ones, else the first-byte wait in ms.
  bool UseReadMode(DWORD waitMs);

  HANDLE handle_;
  bool lost_ = false;
  COMMTIMEOUTS immediate_{};
  DWORD readMode_ = 0;
  bool hasPending_ = false;
  std::uint8_t pending_ = 0;
};

long Win32SerialDevice::InputQueued() {
  DWORD errors = 0;
  COMSTAT status{};
  if (ClearCommError(handle_, &errors, &status) != 0) return static_cast<long>(status.cbInQue);
  lost_ = true;
  return -1;
}

// A synchronous write has usually left the queue by the time it returns; the
// flush is then skipped, as it costs a driver round trip (a server call under Wine).
bool Win32SerialDevice::Flush() {
  DWORD errors = 0;
  COMSTAT status{};
  if (ClearCommError(handle_, &errors, &status) != 0 && status.cbOutQue == 0) return true;
  return FlushFileBuffers(handle_) != 0;
}

// Switching costs a driver call (a server round trip under Wine), so the mode
// stays until a different one is needed: a run of waits keeps the first-byte
// mode.
bool Win32SerialDevice::UseReadMode(DWORD waitMs) {
  if (readMode_ == waitMs) return true;
  COMMTIMEOUTS timeouts = waitMs == 0 ? immediate_ : FirstByteTimeouts(immediate_, waitMs);
  if (SetCommTimeouts(handle_, &timeouts) == 0) return false;
  readMode_ = waitMs;
  return true;
}

// The byte a wait took out of the driver comes first. The driver is read only
// when it holds more, so a read never waits: the plain time-outs return what
// is buffered at once, and so does the first-byte mode once a byte is there.
// Read therefore leaves the mode as it is; a failed switch back would
// otherwise fail every read while the wait saw bytes, a spin to the time-out.
long Win32SerialDevice::Read(std::uint8_t* buffer, std::size_t capacity) {
  if (capacity == 0) return 0;
  long taken = 0;
  if (hasPending_) {
    buffer[0] = pending_;
    hasPending_ = false;
    taken = 1;
  }
  if (capacity == static_cast<std::size_t>(taken)) return taken;
  const long queued = InputQueued();
  if (queued == 0) return taken;
  if (queued < 0) return taken > 0 ? taken : -1;
  DWORD got = 0;
  if (ReadFile(handle_, buffer + taken, static_cast<DWORD>(capacity - taken), &got, nullptr) == 0) {
    lost_ = true;
    return taken > 0 ? taken : -1;
  }
  return taken + static_cast<long>(got);
}

// Waits in the driver for the first byte (one read of one byte under the
// first-byte time-outs). A sleep-and-poll loop would wake a timer tick (15.6 ms
// on stock Windows) late.
bool Win32SerialDevice::WaitReadable(int timeoutMs) {
  if (hasPending_ || lost_) return true;
  const long queued = InputQueued();
  if (queued != 0) return true;  // bytes, or a loss the next read reports
  if (timeoutMs <= 0) return false;
  if (!UseReadMode(static_cast<DWORD>(timeoutMs))) {
    Sleep(static_cast<DWORD>(timeoutMs));  // the driver refused the mode: wait plainly
    return InputQueued() != 0;
  }
  DWORD got = 0;
  if (ReadFile(handle_, &pending_, 1, &got, nullptr) == 0) {
    lost_ = true;
    return true;
  }
  hasPending_ = got == 1;
  return hasPending_;
}

// Only the fields the protocol depends on change; the rest stay as the driver reported them.
void ConfigureDcb(DCB& dcb, const LineSettings& settings) {
  dcb.BaudRate = settings.baudRate;
  dcb.fBinary = TRUE;
  dcb.fParity = FALSE;
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fTXContinueOnXoff = FALSE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  dcb.fRtsControl = RTS_CONTROL_DISABLE;
  dcb.fAbortOnError = FALSE;
  dcb.ByteSize = settings.dataBits;
  dcb.Parity = settings.parityCode;
  dcb.StopBits = settings.stopBitCode;
}

bool ApplyTimeouts(Win32SerialDevice& device) {
  COMMTIMEOUTS current{};
  if (GetCommTimeouts(device.Handle(), &current) == 0) return false;
  COMMTIMEOUTS immediate = ImmediateTimeouts(current);
  if (SetCommTimeouts(device.Handle(), &immediate) == 0) return false;
  device.SetTimeouts(immediate);
  return true;
}

void ShowError(const ErrorBoxFn& errorBox, const char* text) {
  if (errorBox) errorBox(text, "Error", kMbOk);
}

}  // namespace

std::unique_ptr<SerialDevice> OpenSerialDevice(const std::string& path, const LineSettings& settings,
                                               OpenFailure& failure, const ErrorBoxFn& errorBox,
                                               std::string* detail) {
  failure = OpenFailure::None;
  if (detail) detail->clear();  // Windows does not say who holds a port
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    failure = FailureFromError(GetLastError());
    return nullptr;
  }
  // Owns the handle from here: every early return below closes it.
  auto device = std::make_unique<Win32SerialDevice>(handle);
  FlushFileBuffers(handle);

  DCB dcb{};
  dcb.DCBlength = sizeof(DCB);
  if (GetCommState(handle, &dcb) == 0) {  // not a serial device: closed silently
    failure = OpenFailure::Configuration;
    return nullptr;
  }
  ConfigureDcb(dcb, settings);
  if (SetCommState(handle, &dcb) == 0) {
    failure = OpenFailure::Configuration;
    ShowError(errorBox, "Unable to configure the serial port");
    return nullptr;
  }
  if (SetupComm(handle, kInputQueueBytes, kOutputQueueBytes) == 0) {
    failure = OpenFailure::Configuration;
    return nullptr;
  }
  if (!ApplyTimeouts(*device)) {
    failure = OpenFailure::Configuration;
    ShowError(errorBox, "Unable to set the time-out parameters");
    return nullptr;
  }
  return device;
}

}  // namespace orvanel
