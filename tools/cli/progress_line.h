// The progress bar on a terminal's standard error: bar, bytes a second and
// time left, redrawn in place at most ten times a second.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "cli_event.h"

namespace orvanel::cli {

// One rendered line. secondsLeft < 0: not known yet. paused: the search's countdown.
std::string FormatProgress(int position, int max, bool paused, double bytesPerSecond,
                           double secondsLeft, int barWidth = 30);

class ProgressLine {
 public:
  using Clock = std::chrono::steady_clock;
  // bytesSent: bytes written to the device so far (the protocol's counters).
  ProgressLine(std::ostream& out, std::function<std::uint64_t()> bytesSent);

  void Update(const CliEvent& progress);
  // Erases the line so that a text line can be printed in its place.
  void Clear();

 private:
  void StartPhase(Clock::time_point now);
  void Draw(Clock::time_point now);

  std::ostream& out_;
  std::function<std::uint64_t()> bytesSent_;
  int position_ = 0;
  int max_ = 0;
  BarState state_ = BarState::Normal;
  bool shown_ = false;
  Clock::time_point phaseStart_{};
  std::uint64_t phaseBytes_ = 0;
  int phasePosition_ = 0;
  Clock::time_point lastDraw_{};
};

}  // namespace orvanel::cli
