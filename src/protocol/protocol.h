// The bootloader protocol: frame layer, device search and identification,
// the programming procedure PrgMode and the outcome reports. One object holds
// the subsystem's process-wide state; tests build a fresh one each.
//
// Results (small signed codes, never exceptions):
//   WaitReply     1 'K', -1 'N', -2 stopped, 0 time-out (or the line is gone)
//   SendFrame     FrameResult: 0 accepted, -1 no reply, -2 stopped, -3 refused five times
//   SearchDevice  0 found, -1 port not usable, -2 no device in 100 tries, -3 stopped
//   PrgMode       0 done (or failed, reported), 1 repeat visit passed over,
//                 ImagesRemaining after success in MultiImageMode
#pragma once
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "images/boot_parameters.h"
#include "images/image_table.h"
#include "protocol/presenter.h"
#include "protocol/protocol_constants.h"
#include "protocol/reply_parser.h"
#include "serial/port_driver.h"

namespace orvanel {

using FrameResult = std::int16_t;
inline constexpr FrameResult kFrameAccepted = 0;
inline constexpr FrameResult kFrameNoReply = -1;
inline constexpr FrameResult kFrameStopped = -2;
inline constexpr FrameResult kFrameRefused = -3;
inline constexpr FrameResult kFrameIncompatible = -4;

struct TargetPlan {
  std::uint8_t ControllerColumn = 0;
  bool PadLastBlock = false;
  std::int32_t BlockSize = 64;         // bytes
  std::int32_t ApplicationLimit = 0;   // address units
  std::int32_t ProgrammingLength = 0;  // bytes
};

// The controller's text of the family code table ("Found 18F26k80");
// nullptr for a code the table does not know.
const char* FamilyText(std::uint8_t familyCode);

// How a wait pass spends its 5 ms: Responsive waits for input on the port for
// at most 5 ms and acts on a reply at once; Literal sleeps 5 ms blindly and
// then reads (the plain form, kept as the benchmark's baseline).
enum class WaitStyle { Responsive, Literal };

// Counts of what went over the wire, for benchmarks and tests.
struct WireCounters {
  std::uint64_t bytesWritten = 0;
  std::uint64_t bytesRead = 0;
  std::uint64_t framesWritten = 0;
  std::uint64_t framesUnanswered = 0;  // SendFrame gave up waiting for 'K' or 'N'
};

class Protocol {
 public:
  Protocol(PortDriver& ports, ImageStore& images, BootParameters& boot, StatusPresenter& presenter,
           EventPump pump, const std::array<std::uint8_t, 15>& accessToken);

  // Frame layer.
  void PumpWait(int ms);
  void DrainInput();
  std::uint16_t ReadRaw();
  std::uint16_t PollReplies();
  int WaitReply(int ms);
  FrameResult SendFrame(std::uint8_t* frame, int count);  // room for one more byte
  void SendBootFrame(std::uint8_t command, const std::uint8_t* payload, std::uint8_t length);
  void SendCommandByte(std::uint8_t byte);

  // Search and identification.
  void OpenSelectedPort();
  std::int16_t SearchDevice(ProgressBar& bar, StatusBar& status);
  std::optional<TargetPlan> IdentifyTarget(StatusBar& status);
  void ReadImageMarks();
  bool CheckPreparation(StatusBar& status);

  // Programming.
  std::int8_t PrgMode(ProgressBar& bar, StatusBar& status);

  // Outcomes.
  void ReportFailure(FrameResult result);
  void ReportNoImage(StatusBar& status);
  void ReportImageTooBig(StatusBar& status);
  void ShowDeviceInfo();
  // Empties a record text of erased flash as it reads it.
  DeviceInfo CurrentDeviceInfo();

  // Process-wide state of the subsystem.
  std::int16_t SelectedPort = 0;
  std::int16_t OpenedPort = -1;
  std::uint8_t LoaderSearchFlag = 0;
  // Set by the Upgrade window: its devices answer a search byte of their own.
  std::uint8_t UpgradeSearchFlag = 0;
  // Set by the stop buttons (and by a signal handler in the console front end).
  std::atomic<std::uint8_t> AbortRequested{0};
  // A stop that stays set (the console front end's); null in the windows,
  // whose Stop button keeps its described effect. PrgMode also looks at it
  // just before the programming-mode entry byte and just after its wait: a
  // stop seen there leaves the device's memory as it was.
  const std::atomic<std::uint8_t>* HeldStop = nullptr;
  ReplyParser Parser;
  std::array<std::uint8_t, wire::kReceiveBufferSize> ReceiveBuffer{};
  std::uint16_t ProtectedStart = 0;
  std::uint16_t ProtectedLength = 0;

  WaitStyle waitStyle = WaitStyle::Responsive;
  // How long a frame waits for its 'K' or 'N'; tests shorten it.
  int frameReplyMs = wire::kFrameReplyMs;
  WireCounters counters;

 private:
  using Clock = std::chrono::steady_clock;
  void PumpEvents();
  void WaitPass(Clock::time_point deadline);
  bool PortUsable() const;
  bool WriteBytes(const std::uint8_t* bytes, std::size_t count);
  void WaitForRecord();
  bool StoppedBeforeProgramming();
  std::int8_t RepeatVisit(std::uint8_t column);
  void ReportImageProblem(const char* text, StatusBar& status);
  bool ProgramBlocks(const TargetPlan& plan, ProgressBar& bar, StatusBar& status,
                     bool& anyUnanswered);
  bool ProgramFixBlock(const TargetPlan& plan);
  bool ProgramEeprom(ProgressBar& bar, StatusBar& status);
  void ReportSuccess(StatusBar& status);
  void PatchResetVector();
  std::uint8_t PadByte(std::uint32_t blockAddress) const;

  PortDriver& ports_;
  ImageStore& images_;
  BootParameters& boot_;
  StatusPresenter& presenter_;
  EventPump pump_;
  std::array<std::uint8_t, 15> accessToken_;
  std::array<std::uint8_t, wire::kFrameBufferSize> frameBuffer_{};
  bool lineWriteFailed_ = false;
};

}  // namespace orvanel
