// The program's command line: its arguments, and its one rule.
#pragma once
#include <string>
#include <vector>

namespace orvanel {

// True when the first argument after the program name is "\P" in any case.
// Later arguments, other leading characters or extra letters do not count.
bool IsNotifierSwitch(const std::vector<std::string>& arguments);
bool IsNotifierSwitch(int argc, const char* const* argv);

// The arguments after the program's name, as UTF-8 (command_line_posix.cpp,
// command_line_win32.cpp). Windows reads them from the UTF-16 command line:
// argv holds them in the ANSI code page, which loses every character outside
// it, so a path with such a name would name another file.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace orvanel
