// The console the program runs in. The build picks console_posix.cpp or
// console_win32.cpp.
#pragma once
#include <atomic>
#include <cstdint>

namespace orvanel::cli {

// Every Ctrl-C stores 1 into the flag last given to SetInterruptTarget
// (nothing while none is set); none ends the program. A closed standard output
// or a full log file does not end it either.
void InstallInterruptHandler();
void SetInterruptTarget(std::atomic<std::uint8_t>* flag);

bool StandardErrorIsTerminal();

}  // namespace orvanel::cli
