// The bounded wait for the output queue, on a fake clock.
#include <gtest/gtest.h>

#include "serial/output_drain.h"

namespace orvanel {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr microseconds kByteTime{96};  // 115200 baud, 11 bits

// A queue that sends one byte a byte time, unless stuck; the clock moves only in pauses.
struct FakeLine {
  DrainClock::time_point now{};
  long queued = 0;
  bool stuck = false;
  bool gone = false;
  int probes = 0;
  int drops = 0;

  DrainProbe Probe() {
    DrainProbe probe;
    probe.queuedBytes = [this]() -> long {
      ++probes;
      return gone ? -1 : queued;
    };
    probe.now = [this] { return now; };
    probe.pause = [this](microseconds pause) {
      EXPECT_GT(pause.count(), 0);
      now += pause;
      if (!stuck) queued = std::max(0L, queued - static_cast<long>(pause / kByteTime));
    };
    probe.dropQueued = [this] {
      ++drops;
      queued = 0;
    };
    return probe;
  }
};

TEST(OutputDrain, EndsSoonAfterTheQueueEmpties) {
  FakeLine line;
  line.queued = 70;  // one 64-byte block frame
  const auto start = line.now;
  EXPECT_TRUE(DrainOutput(line.Probe(), kByteTime, start + milliseconds(1700)));
  // The line needs 6.7 ms; the wait may end one short pause later, no more.
  EXPECT_LE(line.now - start, microseconds(70 * 96 + 300));
  EXPECT_EQ(line.drops, 0);
}

TEST(OutputDrain, AQueueThatNeverEmptiesIsBoundedByTheDeadline) {
  FakeLine line;
  line.queued = 70;
  line.stuck = true;  // flow control held off, or a wedged driver
  const auto deadline = line.now + milliseconds(1700);
  EXPECT_FALSE(DrainOutput(line.Probe(), kByteTime, deadline));
  EXPECT_EQ(line.now, deadline);
  EXPECT_LT(line.probes, 1700 * 5);  // pauses, not a spin
  EXPECT_EQ(line.drops, 1) << "what could not leave must not follow a later frame out";
}

TEST(OutputDrain, EmptyQueueAndLostLineAnswerAtOnce) {
  FakeLine empty;
  EXPECT_TRUE(DrainOutput(empty.Probe(), kByteTime, empty.now + milliseconds(1000)));
  EXPECT_EQ(empty.probes, 1);

  FakeLine gone;
  gone.queued = 10;
  gone.gone = true;
  EXPECT_FALSE(DrainOutput(gone.Probe(), kByteTime, gone.now + milliseconds(1000)));
  EXPECT_EQ(gone.probes, 1);
  EXPECT_EQ(gone.drops, 0);

  FakeLine late;  // a deadline already past: one look, no pause
  late.queued = 10;
  EXPECT_FALSE(DrainOutput(late.Probe(), kByteTime, late.now));
  EXPECT_EQ(late.now, DrainClock::time_point{});
  EXPECT_EQ(late.drops, 1);
}

}  // namespace
}  // namespace orvanel
