/*
 * Pins how stored setting text becomes a 16-bit number and how a number becomes text again.
 * Leading blanks and one sign are accepted, reading stops at the first other character, and no
 * digits means 0.
 */
#include <gtest/gtest.h>

#include "shell/setting_number.h"

namespace orvanel {
namespace {

// Numbers out of range wrap modulo 65536 rather than clamp: 70000 - 65536 = 4464, and -32769 +
// 65536 = 32767.
TEST(SettingNumber, ParsesLikeTheWindowsDo) {
  struct Case {
    const char* text;
    std::int16_t value;
  } const cases[] = {
      {"", 0},       {"2", 2},          {"11", 11},       {" 7x", 7},       {"-1", -1},
      {"+5", 5},     {"abc", 0},        {"- 3", 0},       {" \t\n12", 12},  {"007", 7},
      {"70000", 4464}, {"-32769", 32767}, {"65535", -1},  {"32767", 32767}, {"-32768", -32768},
      {"99999999999999999999", static_cast<std::int16_t>(0xFFFF)},  // low 16 bits of the number
  };
  for (const Case& c : cases) EXPECT_EQ(ParseSettingNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(SettingNumber, FormatsForWritingBack) {
  EXPECT_EQ(FormatSettingNumber(-1), "-1");
  EXPECT_EQ(FormatSettingNumber(0), "0");
  EXPECT_EQ(FormatSettingNumber(11), "11");
  EXPECT_EQ(FormatSettingNumber(-32768), "-32768");
  for (std::int16_t value : {-1, 0, 2, 32767, -32768}) {
    EXPECT_EQ(ParseSettingNumber(FormatSettingNumber(value)), value);
  }
}

}  // namespace
}  // namespace orvanel
