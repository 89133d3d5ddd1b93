// The "com" value is whatever the settings store holds, possibly edited by
// hand. Every int16 must survive a write and a read, and any text must read
// as a number that agrees with a plain wide-integer conversion.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shell/setting_number.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The same reading done with 64-bit arithmetic, for texts short enough not to
// overflow it.
bool WideReading(const std::string& text, std::int16_t& result) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (int digits = 0; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
    if (digits == 18) return false;
    value = value * 10 + (text[i] - '0');
  }
  if (negative) value = -value;
  result = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(value) & 0xFFFFu));
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  for (int v = INT16_MIN; v <= INT16_MAX; ++v) {
    const auto value = static_cast<std::int16_t>(v);
    Check(orvanel::ParseSettingNumber(orvanel::FormatSettingNumber(value)) == value);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::int16_t value = orvanel::ParseSettingNumber(text);

  Check(orvanel::ParseSettingNumber(orvanel::FormatSettingNumber(value)) == value);
  Check(orvanel::ParseSettingNumber(" \t" + text) == value);
  Check(orvanel::ParseSettingNumber(text + "x") == value);

  std::int16_t wide = 0;
  if (WideReading(text, wide)) Check(wide == value);
  return 0;
}
