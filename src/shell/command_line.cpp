/*
 * Recognises one two-character switch in the first argument; the argv form builds a list and hands
 * it to the vector form.
 */
#include "shell/command_line.h"

namespace orvanel {

bool IsNotifierSwitch(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return false;
  const std::string& first = arguments.front();
  return first.size() == 2 && first[0] == '\\' && (first[1] == 'P' || first[1] == 'p');
}

bool IsNotifierSwitch(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  // A null entry becomes empty text, since std::string can't be built from null.
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
  return IsNotifierSwitch(arguments);
}

}  // namespace orvanel
