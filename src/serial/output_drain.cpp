#include "serial/output_drain.h"

#include <algorithm>

namespace orvanel {

namespace {

// Short enough to notice the end of a frame promptly, long enough not to spin.
constexpr std::chrono::microseconds kShortestPause{200};
constexpr std::chrono::microseconds kLongestPause{5000};

}  // namespace

bool DrainOutput(const DrainProbe& probe, std::chrono::microseconds byteTime, DrainClock::time_point deadline) {
  for (;;) {
    const long queued = probe.queuedBytes();
    if (queued == 0) return true;
    if (queued < 0) return false;
    const auto now = probe.now();
    if (now >= deadline) {
      if (probe.dropQueued) probe.dropQueued();
      return false;
    }
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - now);
    const auto lineTime = byteTime * queued;
    probe.pause(std::min({std::clamp(lineTime, kShortestPause, kLongestPause), left}));
  }
}

}  // namespace orvanel
