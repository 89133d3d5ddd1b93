// Waiting for the output queue to empty, with a limit. tcdrain() alone has
// none: an adapter stalled by flow control or a wedged driver would hold the
// caller forever. The queue is probed, with pauses about as long as the
// queued bytes take on the line, until it is empty or the deadline passes.
#pragma once
#include <chrono>
#include <functional>

namespace orvanel {

using DrainClock = std::chrono::steady_clock;

struct DrainProbe {
  // Bytes still queued for the line; negative when the line is gone.
  std::function<long()> queuedBytes;
  std::function<DrainClock::time_point()> now;
  std::function<void(std::chrono::microseconds)> pause;
};

// True when the queue was seen empty before the deadline; false when the
// deadline passed first or the line went.
bool DrainOutput(const DrainProbe& probe, std::chrono::microseconds byteTime, DrainClock::time_point deadline);

}  // namespace orvanel
