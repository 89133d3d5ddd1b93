// How a run ends, as the process exit code. Derived only from what the front
// window showed: the last search result and the last outcome text.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace orvanel {

enum ExitCode : int {
  kExitSuccess = 0,
  kExitUnexpected = 1,     // an end no rule below knows (should not happen)
  kExitPortUnusable = 2,   // no port selected, or it cannot be opened or configured
  kExitNoDevice = 3,       // no answer in 100 search tries
  kExitUserAbort = 4,      // stopped with Ctrl-C (" User Abort !! ")
  kExitDeviceRefused = 5,  // incompatible bootloader, unknown device, no image, too big, not suitable
  kExitTransferFailed = 6, // " not Response ", " CHK Error !! "
  kExitRecordLost = 7,     // with --log-required: the device succeeded, its record was not written
  kExitUsage = 64,         // bad command line
};

// What a run left behind. searchResult: SearchDevice's result of the last
// search (0 found, -1 port, -2 no device, -3 stopped). endText: the last final
// text shown after that search: a ShowOutcome text or a success text
// ("Successfully updated", "Program OK"); empty when nothing final was shown.
struct RunEnd {
  std::int16_t searchResult = 0;
  std::string endText;
};

int ExitCodeFor(const RunEnd& end);

// The success texts of the three windows.
bool IsSuccessText(const std::string& text);

// What a code means, in a few words ("success", "transfer failed").
const char* ExitCodeMeaning(int code);

// One line per code, for --help and the README.
const char* ExitCodeHelp();

// A batch exits with the code of its most serious run: a run that ended in a
// way nobody foresaw first, then what leaves a device half-written (transfer
// failed, stopped), then what left it untouched (refused, no device, port).
int MostSeriousExitCode(const std::vector<int>& codes);
const char* BatchExitCodeHelp();

}  // namespace orvanel
