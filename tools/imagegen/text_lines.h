// Small text helpers shared by the HEX and manifest readers.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvanel::imagegen {

// Splits on '\n'; a trailing '\r' of each line is dropped.
std::vector<std::string_view> SplitLines(std::string_view text);

std::string_view Trim(std::string_view text);

// Decimal or 0x-prefixed hexadecimal, no sign, no blanks; false when out of range.
bool ParseNumber(std::string_view text, std::uint32_t maximum, std::uint32_t& value);

// "0x1F" style, at least two digits.
std::string Hex(std::uint32_t value, int digits = 2);

}  // namespace orvanel::imagegen
