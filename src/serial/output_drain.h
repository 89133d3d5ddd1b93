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
  // Discards what is still queued.
  std::function<void()> dropQueued;
};

// True when the queue was seen empty before the deadline; false when the
// deadline passed first (what is still queued is then dropped, so that it
// neither follows a later frame out nor holds up the close) or the line went.
bool DrainOutput(const DrainProbe& probe, std::chrono::microseconds byteTime, DrainClock::time_point deadline);

class SerialDevice;

// POSIX devices: `adjust` may change the probe of each later flush, so that a
// test can act out a line that does not drain (a pty never shows queued
// output). False when `device` is no POSIX device.
bool AdjustDrainProbe(SerialDevice& device, std::function<void(DrainProbe&)> adjust);

}  // namespace orvanel
