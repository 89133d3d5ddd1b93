// Index to device path on Windows: the COM device itself; there is no port map.
#include "serial/port_names.h"

namespace orvanel {

std::string PortMapDirectory(const std::string& /*fallbackParent*/) { return std::string(); }
std::string TrustedPortMapDirectory(const std::string& /*fallbackParent*/) { return std::string(); }
bool IsPrivateFolder(const std::string& /*path*/) { return false; }

std::string DevicePathForIndex(int index) { return DevicePathForIndex(index, std::string()); }

std::string DevicePathForIndex(int index, const std::string& /*portMapDirectory*/) {
  if (index < 0) return std::string();
  return "\\\\.\\" + ComName(index);
}

std::string DeviceKey(const std::string& /*path*/) { return std::string(); }

}  // namespace orvanel
