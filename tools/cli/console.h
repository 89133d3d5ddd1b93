// The console the program runs in. The build picks console_posix.cpp or
// console_win32.cpp.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace orvanel::cli {

// The first stop (Ctrl-C, SIGTERM or SIGHUP; on Windows Ctrl-C, Ctrl-Break, a
// closed console, logoff or shutdown) stores 1 into the flag given to
// SetInterruptTarget, also into one given after it: the run stops at its next
// reply wait and its record is written. A second ends the program at once
// with 128 + the signal (130, 143, 129), after a record line being written.
// A closed standard output or a full log file does not end it.
void InstallInterruptHandler();
void SetInterruptTarget(std::atomic<std::uint8_t>* flag);

// The run has ended and its record is written: a close, logoff or shutdown
// waiting for it may let Windows end the process now. Nothing on POSIX.
void RunFinished();

bool StandardErrorIsTerminal();

// The --help paragraph on the stops above, as this platform sends them.
std::string StopHelpText();

}  // namespace orvanel::cli
