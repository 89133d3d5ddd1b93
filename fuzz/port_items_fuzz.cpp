// The port names come from the system's device list. Any list must give a
// valid selection, and a well-formed "COMn" item must map to port n-1 and
// back.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "front/port_items.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// "COM" and a number from 1 to 32768 without a leading zero: the names a
// port index can be written as.
bool CanonicalName(const std::string& item, int& number) {
  if (item.size() < 4 || item.size() > 8 || item.compare(0, 3, "COM") != 0 || item[3] == '0') return false;
  number = 0;
  for (std::size_t i = 3; i < item.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(item[i]))) return false;
    number = number * 10 + (item[i] - '0');
  }
  return number <= 32768;
}

}  // namespace

// Input: two bytes of port index, two bytes of list index, then the items,
// one per line.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const auto port = static_cast<std::int16_t>(data[0] | data[1] << 8);
  const auto index = static_cast<std::int16_t>(data[2] | data[3] << 8);
  std::vector<std::string> items(1);
  for (std::size_t i = 4; i < size; ++i) {
    if (data[i] == '\n') {
      items.emplace_back();
    } else {
      items.back() += static_cast<char>(data[i]);
    }
  }

  const std::string wanted = "COM" + std::to_string(port + 1);
  const std::int16_t found = orvanel::FindPortItem(items, port);
  Check(found >= 0 && static_cast<std::size_t>(found) < items.size());
  // The dialog's lists never hold more items than a 16-bit index reaches.
  const std::size_t limit = items.size() < 32768 ? items.size() : 32768;
  std::size_t first = 0;
  while (first < limit && !EqualIgnoringCase(items[first], wanted)) ++first;
  Check(found == (first < limit ? static_cast<std::int16_t>(first) : 0));

  const std::int16_t named = orvanel::PortFromItem(items, index);
  if (index < 0 || static_cast<std::size_t>(index) >= items.size() || items[index].empty()) Check(named == 0);

  for (std::size_t i = 0; i < limit; ++i) {
    int number = 0;
    if (!CanonicalName(items[i], number)) continue;
    const auto itemPort = static_cast<std::int16_t>(number - 1);
    Check(orvanel::PortFromItem(items, static_cast<std::int16_t>(i)) == itemPort);
    const std::int16_t back = orvanel::FindPortItem(items, itemPort);
    Check(back <= static_cast<std::int16_t>(i) && EqualIgnoringCase(items[back], items[i]));
  }
  return 0;
}
