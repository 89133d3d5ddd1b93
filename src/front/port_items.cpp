/*
 * Converts between zero-based port numbers and positions in a list of names such as COM3, in both
 * directions, without any state of its own.
 */
#include "front/port_items.h"

#include <cctype>

namespace orvanel {
namespace {

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // std::toupper is undefined for negative values, which a plain char above 127 can be.
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (std::toupper(x) != std::toupper(y)) return false;
  }
  return true;
}

bool IsSplitChar(char c) { return c == 'C' || c == 'O' || c == 'M'; }

}  // namespace

std::int16_t FindPortItem(const std::vector<std::string>& portNames, std::int16_t port) {
  const std::string wanted = "COM" + std::to_string(static_cast<int>(port) + 1);
  // Keeps the index within std::int16_t: the last one tried is 32767.
  const std::size_t limit = portNames.size() < 32768 ? portNames.size() : 32768;
  for (std::size_t i = 0; i < limit; ++i) {
    if (EqualIgnoringCase(portNames[i], wanted)) return static_cast<std::int16_t>(i);
  }
  return 0;
}

std::int16_t PortFromItem(const std::vector<std::string>& portNames, std::int16_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= portNames.size()) return 0;
  const std::string& text = portNames[static_cast<std::size_t>(index)];
  std::size_t pos = 0;
  while (pos < text.size() && IsSplitChar(text[pos])) ++pos;
  // "COM" alone ends here and gives 0, whereas "COMX" goes on, reads no digits and gives 0 - 1,
  // that is -1.
  if (pos == text.size()) return 0;
  // Wraps like a 32-bit conversion would; only the low 16 bits are kept.
  std::uint32_t value = 0;
  for (; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])); ++pos) {
    value = value * 10u + static_cast<std::uint32_t>(text[pos] - '0');
  }
  // "COM12" skips three letters, reads 12 and gives 11. "COM65536" gives 65535, which becomes -1
  // in 16 bits.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value - 1u));
}

}  // namespace orvanel
