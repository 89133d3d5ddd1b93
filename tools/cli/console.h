// The console the program runs in. The build picks console_posix.cpp or
// console_win32.cpp.
#pragma once
#include <atomic>
#include <cstdint>

namespace orvanel::cli {

// Ctrl-C stores 1 into the flag last given to SetInterruptTarget (nothing
// while none is set); a second Ctrl-C ends the program the usual way. A
// closed standard output does not end the program either.
void InstallInterruptHandler();
void SetInterruptTarget(std::atomic<std::uint8_t>* flag);

bool StandardErrorIsTerminal();

}  // namespace orvanel::cli
