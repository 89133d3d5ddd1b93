// The simulated device's own floor: a bare client that sends program blocks
// back to back and reads each 'K' as soon as it can, with nothing of the
// updater in between. Whatever it loses against the bound, the simulator costs.
#pragma once

#include "throughput_run.h"

namespace orvanel::bench {

struct RawFigures {
  bool ok = false;
  int blocks = 0;
  double seconds = 0;       // the block loop only
  double boundSeconds = 0;  // wire time of its bytes plus the device's writes
};

RawFigures RawBlockLoop(const LineModel& line, int blocks);

}  // namespace orvanel::bench
