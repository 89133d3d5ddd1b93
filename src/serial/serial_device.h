// One open serial device of the operating system, behind a small interface.
// The build picks the backend file: serial_device_posix.cpp or _win32.cpp.
// Error contract: no exceptions; failures are false / -1 results, and the
// reason of a failed open is an OpenFailure mapped from the OS error in one
// function per backend.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace orvanel {

enum class OpenFailure {
  None,
  NoSuchDevice,      // nothing at that name
  PermissionDenied,  // e.g. the user is not in the dialout group
  Busy,              // another program (or another open of ours) holds it
  Configuration,     // the device refused the line settings or time-outs
  Other,
};

const char* OpenFailureText(OpenFailure failure);

struct LineSettings {
  std::uint32_t baudRate = 115200;
  std::uint8_t parityCode = 0;  // Win32 codes: 0 none
  std::uint8_t stopBitCode = 2;  // Win32 codes: 0 one, 1 one and a half, 2 two
  std::uint8_t dataBits = 8;
};

// Shows one of the two configuration error boxes ("Unable to configure the
// serial port", "Unable to set the time-out parameters"); provided by the front end.
using ErrorBoxFn = std::function<int(const std::string& text, const std::string& caption,
                                     unsigned styleFlags)>;

class SerialDevice {
 public:
  virtual ~SerialDevice() = default;
  // Writes all bytes in one call (a short write inside the write time-out is not detected).
  virtual bool Write(const std::uint8_t* bytes, std::size_t count) = 0;
  // Never blocks: returns what has arrived (0 when nothing), or -1 when the
  // line is gone (hang-up, device removed).
  virtual long Read(std::uint8_t* buffer, std::size_t capacity) = 0;
  // Waits at most timeoutMs for input (or a hang-up); true when a read would not be empty.
  virtual bool WaitReadable(int timeoutMs) = 0;
  // Waits until everything written has left (FlushFileBuffers / the output
  // queue), at most the write time-out; false when it did not.
  virtual bool Flush() = 0;
  virtual void SetDtr(bool on) = 0;
  virtual void SetRts(bool on) = 0;
  // True once the other end hung up or the device vanished.
  virtual bool LineLost() const = 0;
};

// Opens a device path ("/dev/ttyUSB0", "\\.\COM5") exclusively with the line settings,
// DTR and RTS low.
// detail, when given, receives what the system told about a failure beyond
// its kind, e.g. "in use by ModemManager (pid 812)"; empty when nothing.
std::unique_ptr<SerialDevice> OpenSerialDevice(const std::string& path, const LineSettings& settings,
                                               OpenFailure& failure, const ErrorBoxFn& errorBox,
                                               std::string* detail = nullptr);

}  // namespace orvanel
