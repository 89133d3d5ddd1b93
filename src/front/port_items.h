// The port setup dialog's two list lookups, over the hidden list of port
// names (item i names the port whose friendly name is item i of the shown
// list). Pure functions so they can be tested and fuzzed without a window.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace orvanel {

// Index of the first item equal to "COM<port+1>" ignoring case; 0 when none.
std::int16_t FindPortItem(const std::vector<std::string>& portNames, std::int16_t port);

// The port index item `index` names: the text is split at 'C', 'O' and 'M'
// (upper case only), the first piece's leading digits minus one. An index
// outside the list, an empty text or no piece give 0; a piece without
// leading digits gives -1.
std::int16_t PortFromItem(const std::vector<std::string>& portNames, std::int16_t index);

}  // namespace orvanel
