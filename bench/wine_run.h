// The Windows build of the command-line updater, run under Wine against the
// same timed simulated device. Its time is taken on the device's side, from
// the first search byte to the last reply, so Wine's start-up is left out.
#pragma once
#include <string>

#include "throughput_run.h"

namespace orvanel::bench {

struct WineSetup {
  std::string loader;      // the wine64 loader
  std::string cli;         // orvanel-cli.exe
  std::string prefix;      // WINEPREFIX, booted already
  std::string comName = "COM9";  // never COM1: Wine maps it to a real UART
};

// seconds: first byte in to last answer out; bytes as the device counted them.
RunFigures ProgramUnderWine(const LineModel& line, const WineSetup& wine);

// The in-process run's figures as the device saw them, for a like-for-like comparison.
RunFigures ProgramSimulatedDeviceDeviceSide(const LineModel& line);

}  // namespace orvanel::bench
