// The port table: 257 records indexed by port number (index n is COM n+1).
// Results: PortOpen gives the record or nullptr,
// PortWrite non-zero on success, PortRead a byte count (0 when nothing or not
// open), PortFlush 0 / -1 invalid handle / -2 not open. Nothing here prints or
// shows anything; the two configuration error boxes go through a callback.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "serial/serial_device.h"

namespace orvanel {

inline constexpr int kHighestPortIndex = 256;
inline constexpr std::size_t kEchoScratchSize = 3000;

struct PortRecord {
  std::int32_t index = 0;
  std::uint8_t halfDuplex = 0;
  std::int32_t open = 0;
  std::unique_ptr<SerialDevice> handle;
};

// Resolves a port index to a device path; the default uses the port map and
// the fixed COM table (serial/port_names.h).
using PortPathResolver = std::function<std::string(int index)>;

// Opens the device behind a port; the default is OpenSerialDevice. A test may
// wrap the real device to watch what the driver does to it (modem lines).
using DeviceOpener = std::function<std::unique_ptr<SerialDevice>(
    const std::string& path, const LineSettings& settings, OpenFailure& failure, const ErrorBoxFn& errorBox,
    std::string* detail)>;

class PortDriver {
 public:
  PortDriver();
  explicit PortDriver(PortPathResolver resolver);

  PortRecord* PortOpen(int index, std::uint32_t baudRate, std::uint8_t parityCode,
                       std::uint8_t stopBitCode, std::uint8_t dataBits, std::uint8_t halfDuplex);
  void PortClose(int index);
  int PortWrite(int index, const std::uint8_t* bytes, std::size_t count);
  std::size_t PortRead(int index, std::uint8_t* buffer, std::size_t capacity);
  std::int16_t PortFlush(int index);
  void PortSetModemLines(int index, bool release);
  void PortDriveTransmitter(bool on, SerialDevice* handle);

  // Our additions for the frame layer: wait for input at most timeoutMs, and
  // whether the line of an open port was lost (hang-up, removed adapter).
  bool PortWaitInput(int index, int timeoutMs);
  bool PortLineLost(int index) const;

  // Why the last PortOpen of this index failed (None after a success).
  OpenFailure LastOpenFailure(int index) const;
  // The device path the index resolved to at its last open attempt.
  std::string LastOpenPath(int index) const;
  // What the system told about the last failed open beyond its kind, e.g.
  // "in use by ModemManager (pid 812)"; empty when nothing or after a success.
  std::string LastOpenDetail(int index) const;

  void SetErrorBox(ErrorBoxFn errorBox) { errorBox_ = std::move(errorBox); }
  void SetPathResolver(PortPathResolver resolver) { resolver_ = std::move(resolver); }
  void SetDeviceOpener(DeviceOpener opener) { opener_ = std::move(opener); }

  std::uint8_t TransmitterPolarity = 1;
  std::uint8_t EchoSuppression = 1;
  // Echo read-back pause; a test may shorten it.
  int echoPauseMs = 5;

  PortRecord& Record(int index) { return PortTable[static_cast<std::size_t>(index)]; }

  std::array<PortRecord, kHighestPortIndex + 1> PortTable;

 private:
  bool ValidIndex(int index) const { return index >= 0 && index <= kHighestPortIndex; }
  PortPathResolver resolver_;
  DeviceOpener opener_ = OpenSerialDevice;
  ErrorBoxFn errorBox_;
  std::array<OpenFailure, kHighestPortIndex + 1> lastFailure_{};
  std::array<std::string, kHighestPortIndex + 1> lastPath_{};
  std::array<std::string, kHighestPortIndex + 1> lastDetail_{};
};

}  // namespace orvanel
