#include <sys/uio.h>
#include <systemd/sd-journal.h>

#include <cstring>
#include <vector>

#include "record/system_log.h"

namespace orvanel {

// sd_journal_sendv takes every field as "NAME=value" and passes any bytes,
// newlines included, so device texts go as they are.
bool SendToSystemLog(const StationRecord& record, std::string& error) {
  std::vector<std::string> fields;
  fields.push_back("MESSAGE=" + StationRecordSummary(record));
  fields.push_back(record.run.exitCode == 0 ? "PRIORITY=6" : "PRIORITY=4");  // info, warning
  fields.push_back(std::string("SYSLOG_IDENTIFIER=") + "orvanel");
  for (const auto& [name, value] : StationRecordFields(record)) {
    fields.push_back("ORVANEL_" + name + "=" + value);
  }
  std::vector<iovec> parts;
  for (std::string& field : fields) parts.push_back({field.data(), field.size()});
  const int result = sd_journal_sendv(parts.data(), static_cast<int>(parts.size()));
  if (result >= 0) return true;
  error = std::strerror(-result);
  return false;
}

}  // namespace orvanel
