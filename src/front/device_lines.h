// What ShowDeviceInfo puts on each front window, free of any toolkit: the
// Loader's "HW" and "BS" lines, the main window's "device" and "release".
#pragma once
#include <string>
#include <vector>

#include "protocol/presenter.h"
#include "shell/identity.h"

namespace orvanel {

struct DeviceLine {
  const char* line;  // "HW", "BS", "device" or "release"
  std::string text;
};

// The Loader shows its lines only for an extended identity, the Upgrade
// window none; the main window's "release" line is there only for the
// bootloader versions that send a record.
std::vector<DeviceLine> DeviceLines(WindowVariant front, const DeviceInfo& info);

}  // namespace orvanel
