// The Linux device source for discovery: the port-map entries first (named
// COM<k>, in number order), then the ttys of the fixed table that have a real
// device behind them in sysfs, in COM order. Roots are injectable for tests.
#pragma once
#include <memory>
#include <string>

#include "serial/port_source.h"

namespace orvanel {

struct LinuxPortRoots {
  std::string sysClassTty = "/sys/class/tty";
  std::string portMapDirectory;  // empty: PortMapDirectory()
  std::string devDirectory = "/dev";  // only used to show the device path
};

std::unique_ptr<PortDeviceSource> MakeLinuxPortSource(LinuxPortRoots roots);

}  // namespace orvanel
