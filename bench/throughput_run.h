// One timed update of the default image into a simulated device with line
// timing, through the command-line updater's own run logic.
#pragma once
#include <cstdint>
#include <string>

#include "config.h"
#include "protocol/protocol.h"

namespace orvanel::bench {

struct RunFigures {
  int exitCode = -1;
  double seconds = 0;     // from the first search byte to the outcome
  double cpuSeconds = 0;  // the updater thread's user + system time in that span
  std::uint64_t bytesWritten = 0;
  std::uint64_t bytesRead = 0;
  int deviceWrites = 0;   // frames the device accepted, each costing its write time
  int refusals = 0;
};

struct LineModel {
  std::uint32_t baud = 115200;
  std::uint32_t bitsPerByte = 11;
  int writeMs = 2;

  double ByteSeconds() const { return static_cast<double>(bitsPerByte) / baud; }
  // What the wire and the device cannot do faster: every byte both ways plus every write.
  double BoundSeconds(const RunFigures& run) const {
    return static_cast<double>(run.bytesWritten + run.bytesRead) * ByteSeconds() +
           run.deviceWrites * writeMs / 1000.0;
  }
};

// The default image's PIC18F26K80 with the line's timing.
devsim::DeviceConfig TimedDevice(const LineModel& line);

RunFigures ProgramSimulatedDevice(const LineModel& line, WaitStyle style);

}  // namespace orvanel::bench
