// The system's own log (--syslog): journald on Linux, the event log on
// Windows, so that the tools a site already runs collect the records. The
// build picks system_log_journald.cpp, system_log_win32.cpp or
// system_log_none.cpp.
#pragma once
#include <string>

#include "record/station_record.h"

namespace orvanel {

// The event source the Windows installer registers.
inline constexpr const char* kSystemLogSource = "Orvanel";

// False with a reason when the system's log did not take it.
bool SendToSystemLog(const StationRecord& record, std::string& error);

}  // namespace orvanel
