/*
 * Turns progress events into a single terminal line with bar, percentage, byte rate and time left.
 * ProgressLine::Update hands an event to the meter's Take, which stores position, range and state
 * and says whether there is anything to draw. Text then works out rate and time left from the
 * start of the current phase, and FormatProgress lays them out. The line is rewritten in place, so
 * Clear has to wipe it before other text is printed on that terminal.
 */
#include "progress_line.h"

#include <cstdio>

namespace orvanel::cli {
namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

std::string Duration(double seconds) {
  if (seconds < 0) return "--:--";
  // Rounds to the nearest second, so 59.5 gives 01:00. Minutes are not carried into hours: 3600
  // gives 60:00.
  const long total = static_cast<long>(seconds + 0.5);
  char text[48];
  std::snprintf(text, sizeof text, "%02ld:%02ld", total / 60, total % 60);
  return text;
}

}  // namespace

std::string FormatProgress(int position, int max, bool paused, double bytesPerSecond,
                           double secondsLeft, int barWidth) {
  const int clamped = max <= 0 ? 0 : (position < 0 ? 0 : (position > max ? max : position));
  // Widened before multiplying so a large position cannot overflow int. Position 50 of 200 at
  // width 30 gives 1500 / 200 = 7 '#' and 23 dots.
  const int filled = max <= 0 ? 0 : static_cast<int>(static_cast<long long>(clamped) * barWidth / max);
  std::string line = "[" + std::string(filled, '#') + std::string(barWidth - filled, '.') + "] ";
  if (paused) return line + "searching";
  char text[64];
  const int percent = max <= 0 ? 0 : static_cast<int>(static_cast<long long>(clamped) * 100 / max);
  std::snprintf(text, sizeof text, "%3d%%  %7.0f B/s  %s left", percent, bytesPerSecond,
                Duration(secondsLeft).c_str());
  return line + text;
}

ProgressMeter::ProgressMeter(std::function<std::uint64_t()> bytesSent)
    : bytesSent_(std::move(bytesSent)) {}

void ProgressMeter::StartPhase(Clock::time_point now) {
  phaseStart_ = now;
  phaseBytes_ = bytesSent_ ? bytesSent_() : 0;
  phasePosition_ = position_;
}

bool ProgressMeter::Take(const CliEvent& progress, Clock::time_point now) {
  if (progress.line != "main") return false;  // the overall bar of multi-image runs is not drawn
  // Both comparisons need the previous event's values, so they come before the fields are
  // overwritten.
  const bool newPhase = progress.max != max_ || progress.state != state_;
  const bool startedOver = progress.position < position_;
  position_ = progress.position;
  max_ = progress.max;
  state_ = progress.state;
  // A new range or state only starts a phase: the search sets its bar back
  // to normal while it still stands at its last count.
  if (newPhase) {
    StartPhase(now);
    return false;
  }
  // The bar went back (the next image of a run): its rate starts anew.
  if (startedOver) StartPhase(now);
  return max_ > 0;
}

std::string ProgressMeter::Text(Clock::time_point now, int barWidth) const {
  const double elapsed = std::chrono::duration<double>(now - phaseStart_).count();
  const std::uint64_t bytes = (bytesSent_ ? bytesSent_() : 0) - phaseBytes_;
  const double rate = elapsed > 0.05 ? static_cast<double>(bytes) / elapsed : 0.0;
  const int done = position_ - phasePosition_;
  // Only steps made in this phase count. From 10 to 30 of 100 in 2 s leaves 70 * 2 / 20 = 7 s.
  const double left = (elapsed > 0.05 && done > 0) ? (max_ - position_) * elapsed / done : -1.0;
  return FormatProgress(position_, max_, state_ == BarState::Paused, rate, left, barWidth);
}

ProgressLine::ProgressLine(std::ostream& out, std::function<std::uint64_t()> bytesSent)
    : out_(out), meter_(std::move(bytesSent)) {}

void ProgressLine::Update(const CliEvent& progress) {
  const auto now = Clock::now();
  if (!meter_.Take(progress, now)) return;
  if (meter_.Position() == 0 && !shown_) return;
  // The last position skips the redraw limit, so a finished bar is not left short of its end.
  if (shown_ && now - lastDraw_ < kRedrawInterval && meter_.Position() != meter_.Max()) return;
  out_ << '\r' << meter_.Text(now) << "\x1b[K" << std::flush;
  shown_ = true;
  lastDraw_ = now;
}

void ProgressLine::Clear() {
  if (!shown_) return;
  out_ << "\r\x1b[K" << std::flush;
  shown_ = false;
}

}  // namespace orvanel::cli
