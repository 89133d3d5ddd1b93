// The device's protocol side without any I/O: bytes from the updater in,
// answers out. A chain of controllers shares the line; only the active one
// answers, and it hands over to the next by its HandOver rule. Time comes in
// from the caller (milliseconds, any monotonic origin) so tests need no clock.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "config.h"
#include "failure_plan.h"
#include "frame_reader.h"
#include "memory_model.h"

namespace orvanel::devsim {

enum class LogKind {
  kCommand,   // search byte or programming entry
  kProgram,   // BlockFrame into the application area
  kFix,       // BlockFrame at the application limit
  kEeprom,
  kBoot,      // BootFrame
  kOther,     // BlockFrame before any identity, outside memory, or cut short
};

struct LogEntry {
  int controller = 0;
  int frame_index = -1;        // BlockFrames (program, fix, EEPROM) only
  LogKind kind = LogKind::kCommand;
  std::uint8_t command = 0;    // kCommand, kBoot
  std::uint32_t address = 0;   // address units; EEPROM address for kEeprom
  std::uint32_t length = 0;    // length field
  std::vector<std::uint8_t> data;  // as received (still scrambled)
  FrameProblem problem = FrameProblem::kNone;
  char answer = 0;             // 'K', 'N', or 0 for none
  std::string note;
};

struct Output {
  std::vector<std::uint8_t> bytes;
  std::int64_t delay_us = 0;   // wait this long before sending
  bool close_line = false;     // after sending, close the line
  // Filler: dropped once this long has passed since the answer began (-1: never).
  std::int64_t drop_after_us = -1;
};

enum class Phase { kWaiting, kIdentified, kProgramming };

struct ControllerState {
  explicit ControllerState(ControllerConfig c) : config(std::move(c)), memory(config.layout) {}
  ControllerConfig config;
  MemoryModel memory;
  Phase phase = Phase::kWaiting;
  bool fix_written = false;
  bool access_granted = false;  // BootFrame 0x00 with the right token seen
  bool handed_over = false;
  int identities_sent = 0;
};

class Engine {
 public:
  explicit Engine(DeviceConfig config);

  std::vector<Output> Receive(const std::uint8_t* data, std::size_t n, std::int64_t now_ms);
  // The updater let go of the line: a partial frame is lost.
  void LineDropped() { reader_.Reset(); }

  int Active() const { return active_; }
  std::size_t ControllerCount() const { return controllers_.size(); }
  const ControllerState& Controller(std::size_t i) const { return controllers_.at(i); }
  const std::vector<LogEntry>& Log() const { return log_; }
  int FramesCounted() const { return next_index_; }
  bool LineClosed() const { return closed_; }
  // Every controller of the chain got its fix block.
  bool AllFixBlocksWritten() const;
  std::int64_t LastByteMs() const { return last_byte_ms_; }
  const std::vector<std::uint8_t>& FloodBytes() const { return flood_; }
  const DeviceConfig& Config() const { return config_; }
  // With erase_each_update: the memories each earlier update left, one entry a controller.
  const std::vector<std::vector<MemoryModel>>& EarlierUpdates() const { return earlier_updates_; }

 private:
  ControllerState& Current() { return controllers_[static_cast<std::size_t>(active_)]; }
  void ConfigureReader();
  void HandOverIfDue(std::int64_t gap_ms);
  void HandOver();
  void OnFrame(Frame frame, std::vector<Output>& out);
  void OnCommand(const Frame& frame, std::vector<Output>& out);
  void OnBoot(const Frame& frame);
  void OnBlock(Frame frame, std::vector<Output>& out);
  void StartUpdateOnErasedMemory();
  void SendLateRecord(const ControllerConfig& c, const Failure& late, std::vector<Output>& out) const;
  int IndexFor(LogKind kind, std::uint32_t address);
  char Store(LogEntry& entry, const Frame& frame);
  std::int64_t LineMicros(std::size_t bytes) const;

  DeviceConfig config_;
  FailurePlan failures_;
  std::vector<ControllerState> controllers_;
  int active_ = 0;
  FrameReader reader_;
  std::vector<LogEntry> log_;
  std::vector<std::uint8_t> flood_;
  std::int64_t last_byte_ms_ = -1;
  bool closed_ = false;
  int next_index_ = 0;
  int garbage_sent_ = 0;
  // Resend detection: the last BlockFrame and whether it was accepted.
  bool have_last_ = false;
  LogKind last_kind_ = LogKind::kProgram;
  std::uint32_t last_address_ = 0;
  int last_index_ = -1;
  bool last_accepted_ = true;
  std::map<int, int> arrivals_;  // frame index -> arrivals so far
  std::vector<std::vector<MemoryModel>> earlier_updates_;
  int frames_before_update_ = 0;
};

}  // namespace orvanel::devsim
