#include "record/system_log.h"

namespace orvanel {

// A build without libsystemd: --syslog says so instead of dropping records.
bool SendToSystemLog(const StationRecord&, std::string& error) {
  error = "this build has no system log";
  return false;
}

}  // namespace orvanel
