/*
 * Converts setting text to a signed 16-bit number and back, wrapping numbers that are out of range
 * instead of rejecting them.
 */
#include "shell/setting_number.h"

#include <cctype>

namespace orvanel {

std::int16_t ParseSettingNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Unsigned arithmetic wraps instead of overflowing, and only the low 16 bits survive.
  std::uint16_t value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    // Cutting to 16 bits at each digit gives the same result as cutting once at the end: "70000"
    // runs 7, 70, 700, 7000, 4464.
    value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(text[i] - '0'));
  }
  if (negative) value = static_cast<std::uint16_t>(0u - value);
  // From 32768 up the sign flips: "40000" gives -25536.
  return static_cast<std::int16_t>(value);
}

std::string FormatSettingNumber(std::int16_t value) { return std::to_string(value); }

}  // namespace orvanel
