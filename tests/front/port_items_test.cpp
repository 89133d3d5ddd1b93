#include <gtest/gtest.h>

#include "front/port_items.h"

namespace orvanel {
namespace {

using Names = std::vector<std::string>;

struct FindCase {
  Names names;
  std::int16_t port;
  std::int16_t expected;
};

TEST(FindPortItem, FirstMatchIgnoringCaseElseZero) {
  const FindCase cases[] = {
      {{"COM1", "COM4", "COM7"}, 3, 1},     // COM4 is the second item
      {{"COM1", "COM4", "COM7"}, 6, 2},
      {{"COM1", "com4"}, 3, 1},             // case does not matter
      {{"COM1", "COM4", "COM7"}, -1, 0},    // COM0: nobody has it
      {{"COM2", "COM4"}, 8, 0},             // COM9 gone: the first item
      {{"COM12", "COM1"}, 0, 1},            // no prefix match: COM1 is not COM12
      {{"COM3", "COM3"}, 2, 0},             // the first of two equal items
      {{}, 0, 0},
  };
  for (const FindCase& c : cases) {
    EXPECT_EQ(FindPortItem(c.names, c.port), c.expected) << "port " << c.port;
  }
}

struct FromCase {
  const char* text;
  std::int16_t expected;
};

TEST(PortFromItem, SplitsAtUpperCaseComLetters) {
  const FromCase cases[] = {
      {"COM5", 4},   {"COM12", 11}, {"COM1", 0},   {"com4", -1},  // case-sensitive split
      {"", 0},       {"COM", 0},    {"MOC", 0},    {"COMx7", -1},
      {"C7O", 6},    {"OM3", 2},    {"COM0", -1},  {"COM65536", -1},  // 16 bits kept
      {"COM32768", 32767},
  };
  for (const FromCase& c : cases) {
    EXPECT_EQ(PortFromItem({c.text}, 0), c.expected) << c.text;
  }
}

TEST(PortFromItem, IndexOutsideTheListGivesZero) {
  const Names names = {"COM5", "COM9"};
  EXPECT_EQ(PortFromItem(names, 1), 8);
  EXPECT_EQ(PortFromItem(names, -1), 0);
  EXPECT_EQ(PortFromItem(names, 2), 0);
  EXPECT_EQ(PortFromItem({}, 0), 0);
}

}  // namespace
}  // namespace orvanel
