// The program's one command-line rule.
#pragma once
#include <string>
#include <vector>

namespace orvanel {

// True when the first argument after the program name is "\P" in any case.
// Later arguments, other leading characters or extra letters do not count.
bool IsNotifierSwitch(const std::vector<std::string>& arguments);
bool IsNotifierSwitch(int argc, const char* const* argv);

}  // namespace orvanel
