// Who else has a serial device open. A plain open() by another program
// (ModemManager probing a new adapter, a terminal left running) is not stopped
// by flock or TIOCEXCL, and its reads would take the device's replies, so the
// port is refused while anyone holds it. Found as fuser does: through the
// open descriptors under /proc.
#pragma once
#include <string>
#include <vector>

namespace orvanel {

struct PortHolder {
  int pid = 0;
  std::string name;  // the process's command name; empty when unreadable
};

// Processes other than ownPid with a descriptor on the character device at
// devicePath (links followed). Processes whose descriptors we may not read
// (another user's, without rights) are passed over, not reported.
std::vector<PortHolder> FindPortHolders(const std::string& devicePath, const std::string& procRoot,
                                        int ownPid);
// The same for this process on the real /proc.
std::vector<PortHolder> FindPortHolders(const std::string& devicePath);

// "in use by ModemManager (pid 812)", several joined with ", "; empty for none.
std::string HoldersText(const std::vector<PortHolder>& holders);

}  // namespace orvanel
