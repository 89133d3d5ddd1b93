/*
 * Gathers what a device run left behind into a RunRecord and turns that record into text.
 * TakeRunFacts fills the device, image and byte-count parts and leaves the other fields as they
 * are. AddRecordFields alone fixes the key names and their order; RecordJsonLine wraps it, and a
 * caller with more fields can add them to the same JsonObject afterwards. A missing device or
 * image becomes a null value, not a missing key.
 */
#include "record/run_record.h"

#include <cstdio>

#include "images/image_table.h"
#include "protocol/board_names.h"
#include "protocol/protocol.h"
#include "record/json_object.h"

namespace orvanel {
namespace {

// Days since 1970-01-01 to a civil date (proleptic Gregorian): gmtime without
// its shared buffer.
void CivilFromDays(long long days, int& year, unsigned& month, unsigned& day) {
  // Counts from 0000-03-01 instead, so that a leap day comes last in its year. Day 0 gives 719468:
  // era 4, doe 135080, yoe 369, doy 306, mp 10, hence day 1, month 1 and year 369 + 1600 + 1 =
  // 1970.
  days += 719468;
  // Division truncates toward zero, so a negative count is lowered first to round down; doe then
  // stays within 0 to 146096.
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(days - era * 146097);
  // Takes the leap days out before dividing; the last term keeps day 146096 in year 399 instead of
  // 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = doy - (153 * mp + 2) / 5 + 1;
  month = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// Preparation and Extended do not count: a device with only those set is recorded as none.
bool HasIdentity(const DeviceIdentity& id) {
  return id.FamilyCode != 0 || id.BootloaderVersion != 0 || id.BoardCode != 0;
}

std::string FamilyName(std::uint8_t code) {
  const char* text = FamilyText(code);
  const std::string prefix = "Found ";
  if (text != nullptr) {
    const std::string name = text;
    // "Found 18F26k80" becomes "18F26k80"; a text without the prefix is kept whole.
    return name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : name;
  }
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", code);
  return hex;
}

// The device's fields are there with or without a device, null without one,
// so that every line of a log has the same keys.
void AddDeviceFields(JsonObject& json, const std::optional<DeviceFacts>& device) {
  if (!device) {
    // These keys must match the ones added below, in the same order.
    for (const char* name : {"family", "family_code", "board", "board_code", "preparation",
                             "bootloader", "record"}) {
      json.AddNull(name);
    }
    return;
  }
  json.Add("family", device->family).AddNumber("family_code", device->familyCode);
  json.Add("board", device->board).AddNumber("board_code", device->boardCode);
  json.AddNumber("preparation", device->preparation);
  json.AddNumber("bootloader", device->bootloaderVersion);
  json.Add("record", device->recordText);
}

// -1 stands for "none chosen".
void AddIndexOrNull(JsonObject& json, const char* key, int index) {
  if (index < 0) {
    json.AddNull(key);
  } else {
    json.AddNumber(key, index);
  }
}

}  // namespace

void TakeRunFacts(const Protocol& protocol, const ImageStore& images, RunRecord& record) {
  const DeviceIdentity& id = protocol.Parser.Identity;
  if (HasIdentity(id)) {
    DeviceFacts facts;
    facts.familyCode = id.FamilyCode;
    facts.family = FamilyName(id.FamilyCode);
    facts.boardCode = id.BoardCode;
    facts.board = BoardName(id.BoardCode);
    facts.preparation = id.Preparation;
    facts.bootloaderVersion = id.BootloaderVersion;
    facts.extended = id.Extended;
    const DeviceRecord& r = protocol.Parser.Record;
    // The cast matters where char is signed: byte 0xFF would read as -1 and never equal 0xFF. A
    // skipped record leaves recordText empty, which is logged as "" and not as null.
    if (r.Complete && static_cast<unsigned char>(r.Text[0]) != 0xFF) facts.recordText = r.Text;
    record.device = facts;
  }
  record.imageColumn = images.SelectedColumn;
  record.imageRow = images.SelectedRow;
  record.bytesSent = protocol.counters.bytesWritten;
}

std::string UtcTimeText(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const long long ms = duration_cast<milliseconds>(time.time_since_epoch()).count();
  long long days = ms / 86400000;
  long long rest = ms % 86400000;
  // Before 1970 the remainder is negative, so a day is borrowed: -1 ms becomes day -1 with
  // 86399999 ms, 1969-12-31T23:59:59.999Z.
  if (rest < 0) {
    rest += 86400000;
    --days;
  }
  int year = 0;
  unsigned month = 0, day = 0;
  CivilFromDays(days, year, month, day);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld:%02lld:%02lld.%03lldZ", year, month, day,
                rest / 3600000, rest / 60000 % 60, rest / 1000 % 60, rest % 1000);
  return text;
}

void AddRecordFields(JsonObject& json, const RunRecord& r) {
  json.Add("start", UtcTimeText(r.start)).AddPath("port", r.port).AddPath("path", r.path);
  AddDeviceFields(json, r.device);
  AddIndexOrNull(json, "image_column", r.imageColumn);
  AddIndexOrNull(json, "image_row", r.imageRow);
  json.Add("build", r.buildIdentity);
  json.AddNumber("bytes", static_cast<std::int64_t>(r.bytesSent));
  json.AddFixed("seconds", r.seconds, 3);
  json.Add("outcome", r.outcome).AddNumber("code", r.exitCode);
}

std::string RecordJsonLine(const RunRecord& record) {
  JsonObject json;
  AddRecordFields(json, record);
  return json.Text();
}

std::string DeviceSummary(const RunRecord& r) {
  if (!r.device) return "-";
  const DeviceFacts& d = *r.device;
  // snprintf cuts a longer summary to 159 characters instead of overrunning.
  char text[160];
  std::snprintf(text, sizeof text, "%s, %s, prep 0x%02X, BL %u", d.family.c_str(), d.board.c_str(),
                d.preparation, d.bootloaderVersion);
  return text;
}

// Only spaces are trimmed, not tabs or newlines; a text of nothing but spaces gives an empty one.
std::string TrimmedOutcome(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace orvanel
