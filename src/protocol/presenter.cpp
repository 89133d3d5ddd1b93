/*
 * Names a port from its zero-based index, so 0 gives "COM1" and -1 gives dashes.
 */
#include "protocol/presenter.h"

namespace orvanel {

std::string PortNameText(std::int16_t selectedPort) {
  if (selectedPort < 0) return "-----";
  return "COM" + std::to_string(selectedPort + 1);
}

}  // namespace orvanel
