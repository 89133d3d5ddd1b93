// The service record of one device run: what --log appends and what the
// batch summary table shows.
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace orvanel {
class Protocol;
class ImageStore;
class JsonObject;

struct DeviceFacts {
  std::uint8_t familyCode = 0;
  std::string family;  // "18F26k80", or the code in hexadecimal when the table lacks it
  std::uint8_t boardCode = 0;
  std::string board;   // the board name
  std::uint8_t preparation = 0;
  std::uint8_t bootloaderVersion = 0;
  bool extended = false;
  std::string recordText;  // the device's record, when it sent one
};

struct RunRecord {
  std::chrono::system_clock::time_point start{};
  std::string port;  // as the user named it (or the saved port's COM name)
  std::string path;  // the device path the port resolved to
  std::optional<DeviceFacts> device;  // empty when no device answered
  int imageColumn = -1;  // -1: no image was chosen
  int imageRow = -1;
  std::string buildIdentity;
  std::uint64_t bytesSent = 0;
  double seconds = 0;
  std::string outcome;  // the final text the window showed, or what the exit code means
  int exitCode = 0;
};

// The device and image facts a finished run left in its protocol and image store.
void TakeRunFacts(const Protocol& protocol, const ImageStore& images, RunRecord& record);

// "2026-12-14T11:40:05.123Z"
std::string UtcTimeText(std::chrono::system_clock::time_point time);

// The record's fields, in the order of a log line.
void AddRecordFields(JsonObject& json, const RunRecord& record);
// One JSON object, without the newline: a line of the --log file.
std::string RecordJsonLine(const RunRecord& record);

// "18F26k80, <board>, prep 0x01, BL 9" for the summary table; "-" without a device.
std::string DeviceSummary(const RunRecord& record);

// The outcome text without its framing blanks.
std::string TrimmedOutcome(const std::string& text);

}  // namespace orvanel
