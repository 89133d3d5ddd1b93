// A run record as a station writes it: the run's fields, the station's host
// name and the front end that ran it ("qt", "win32").
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "record/run_record.h"

namespace orvanel {

struct StationRecord {
  RunRecord run;
  std::string station;
  std::string frontEnd;
};

// The host name; empty when the system does not say.
std::string StationName();

// The log line: the command line's fields, then "station" and "front_end".
std::string StationRecordLine(const StationRecord& record);

// "COM3 18F26k80, BASE-2, prep 0x01, BL 9: Program OK (0) in 4.210 s" — the
// system log's message.
std::string StationRecordSummary(const StationRecord& record);

// The record's values as upper-case field names ("PORT", "OUTCOME", ...) for
// the system log; a value that is null in the log line is left out.
std::vector<std::pair<std::string, std::string>> StationRecordFields(const StationRecord& record);

}  // namespace orvanel
