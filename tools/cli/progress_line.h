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

// Where plain output hands the progress events of a run. Clear: a text line
// is about to be printed, or the run is idle again.
class ProgressView {
 public:
  virtual ~ProgressView() = default;
  virtual void Update(const CliEvent& progress) = 0;
  virtual void Clear() = 0;
};

// What one progress line says: position, phase, rate and time left.
class ProgressMeter {
 public:
  using Clock = std::chrono::steady_clock;
  // bytesSent: bytes written to the device so far (the protocol's counters).
  explicit ProgressMeter(std::function<std::uint64_t()> bytesSent);

  // Takes an event; true when the line has something new to show (an event of
  // the overall bar, or one that only starts a phase, has not).
  bool Take(const CliEvent& progress, Clock::time_point now);
  std::string Text(Clock::time_point now, int barWidth = 30) const;
  int Position() const { return position_; }
  int Max() const { return max_; }

 private:
  void StartPhase(Clock::time_point now);

  std::function<std::uint64_t()> bytesSent_;
  int position_ = 0;
  int max_ = 0;
  BarState state_ = BarState::Normal;
  Clock::time_point phaseStart_{};
  std::uint64_t phaseBytes_ = 0;
  int phasePosition_ = 0;
};

class ProgressLine : public ProgressView {
 public:
  using Clock = ProgressMeter::Clock;
  ProgressLine(std::ostream& out, std::function<std::uint64_t()> bytesSent);

  void Update(const CliEvent& progress) override;
  // Erases the line so that a text line can be printed in its place.
  void Clear() override;

 private:
  std::ostream& out_;
  ProgressMeter meter_;
  bool shown_ = false;
  Clock::time_point lastDraw_{};
};

}  // namespace orvanel::cli
