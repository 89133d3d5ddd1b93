// The agreement text the program carries, one entry per line.
#pragma once
#include <string>
#include <vector>

namespace orvanel {

std::vector<std::string> AgreementLines();

}  // namespace orvanel
