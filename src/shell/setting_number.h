// The saved port as text: the conversion the front windows apply to the
// "com" value and the text they write back.
#pragma once
#include <cstdint>
#include <string>

namespace orvanel {

// Leading blanks skipped, an optional sign, then decimal digits up to the
// first other character; no digits (or empty text) give 0. The result is the
// low 16 bits of the number, so "70000" gives 4464.
std::int16_t ParseSettingNumber(const std::string& text);

// Decimal text with a leading minus for negative values ("-1").
std::string FormatSettingNumber(std::int16_t value);

}  // namespace orvanel
