#include "record/station_record.h"

#include <cctype>
#include <cstdio>

#include "record/json_object.h"

namespace orvanel {
namespace {

// A JSON string literal back to its text; the log line's escapes are only
// \" \\ and \u00XX.
std::string Unquote(const std::string& json) {
  std::string text;
  for (std::size_t at = 1; at + 1 < json.size(); ++at) {
    if (json[at] != '\\') {
      text += json[at];
    } else if (json[at + 1] == 'u') {
      text += static_cast<char>(std::stoi(json.substr(at + 2, 4), nullptr, 16));
      at += 5;
    } else {
      text += json[++at];
    }
  }
  return text;
}

// Splits the flat object of a record line into its keys and values, so that
// the system log carries exactly the line's fields under the same names.
std::vector<std::pair<std::string, std::string>> LineFields(const std::string& line) {
  std::vector<std::pair<std::string, std::string>> fields;
  std::size_t at = 1;
  while (at < line.size() && line[at] == '"') {
    const std::size_t keyEnd = line.find('"', at + 1);
    std::string key = line.substr(at + 1, keyEnd - at - 1);
    std::size_t valueEnd = keyEnd + 2;
    if (line[valueEnd] == '"') {
      for (++valueEnd; line[valueEnd] != '"'; ++valueEnd) {
        if (line[valueEnd] == '\\') ++valueEnd;
      }
      ++valueEnd;
    } else {
      valueEnd = line.find_first_of(",}", valueEnd);
    }
    const std::string value = line.substr(keyEnd + 2, valueEnd - keyEnd - 2);
    if (value != "null") fields.emplace_back(std::move(key), value[0] == '"' ? Unquote(value) : value);
    at = valueEnd + 1;
  }
  return fields;
}

}  // namespace

std::string StationRecordLine(const StationRecord& record) {
  JsonObject json;
  AddRecordFields(json, record.run);
  json.Add("station", record.station).Add("front_end", record.frontEnd);
  return json.Text();
}

std::string StationRecordSummary(const StationRecord& record) {
  const RunRecord& r = record.run;
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f", r.seconds);
  return r.port + " " + DeviceSummary(r) + ": " + TrimmedOutcome(r.outcome) + " (" +
         std::to_string(r.exitCode) + ") in " + seconds + " s";
}

std::vector<std::pair<std::string, std::string>> StationRecordFields(const StationRecord& record) {
  auto fields = LineFields(StationRecordLine(record));
  for (auto& field : fields) {
    for (char& c : field.first) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return fields;
}

}  // namespace orvanel
