/*
 * Reads the host name into a zeroed buffer, keeping its last byte as terminator.
 */
#include <unistd.h>

#include "record/station_record.h"

namespace orvanel {

std::string StationName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

}  // namespace orvanel
