/*
 * Splitting and trimming return views into the caller's text, which must therefore outlive them;
 * number parsing leaves its output untouched on failure.
 */
#include "text_lines.h"

#include <cstdio>

namespace orvanel::imagegen {

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // Text ending in '\n' adds no empty last line, but blank lines between others are kept, so
    // index + 1 is the line number.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string_view Trim(std::string_view text) {
  const char* blanks = " \t\r\f\v";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

namespace {

int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  // Rejects 'a' in base 10, where its value 10 is not below the base.
  return value < base ? value : -1;
}

}  // namespace

bool ParseNumber(std::string_view text, std::uint32_t maximum, std::uint32_t& value) {
  int base = 10;
  // A bare "0x" is too short for this branch and fails as decimal at the 'x'.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return false;
  std::uint64_t result = 0;
  for (char c : text) {
    const int digit = DigitValue(c, base);
    if (digit < 0) return false;
    result = result * base + digit;
    // Checking after every digit keeps result within 32 bits before the next multiplication, so
    // the 64-bit sum cannot overflow.
    if (result > maximum) return false;
  }
  value = static_cast<std::uint32_t>(result);
  return true;
}

std::string Hex(std::uint32_t value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%0*X", digits, static_cast<unsigned>(value));
  return buffer;
}

}  // namespace orvanel::imagegen
