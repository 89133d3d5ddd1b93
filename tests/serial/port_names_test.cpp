/*
 * Checks two conversions in both directions: COM names to indexes one lower, and tty names to
 * slots of a fixed table.
 */
#include <gtest/gtest.h>

#include "serial/port_names.h"

namespace orvanel {
namespace {

TEST(ComNames, ParseOnlyPlainComNames) {
  struct Case {
    const char* name;
    int index;
  } const cases[] = {
      {"COM1", 0}, {"com12", 11}, {"Com257", 256}, {"COM999", 998},
      {"COM0", -1}, {"COM", -1},  {"COMX", -1},    {"COM1000", -1},
      {"COM01", -1}, {"COM1 ", -1}, {"LPT1", -1},   {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(ComIndexFromName(c.name), c.index) << c.name;
  EXPECT_EQ(ComName(0), "COM1");
  EXPECT_EQ(ComName(35), "COM36");
}

TEST(ComNames, FixedTableBothWays) {
  struct Case {
    const char* tty;
    int index;
  } const cases[] = {
      {"ttyS0", 0}, {"ttyS31", 31}, {"ttyUSB0", 32}, {"ttyUSB3", 35},
      {"ttyUSB31", 63}, {"ttyACM0", 64}, {"ttyACM31", 95},
  };
  // Each tty family fills 32 slots, from 0, 32 and 64, so ttyUSB3 is 32 + 3 = 35.
  for (const Case& c : cases) {
    EXPECT_EQ(FixedTableIndex(c.tty), c.index) << c.tty;
    EXPECT_EQ(FixedTableTtyName(c.index), c.tty);
  }
  // Unchecked, ttyS32 would land on slot 32, which belongs to ttyUSB0. Refusing ttyS01 keeps one
  // spelling per slot.
  for (const char* outside : {"ttyS32", "ttyUSB32", "ttyS", "ttyS01", "tty0", "ttyAMA0", "ttyUSB-1"}) {
    EXPECT_EQ(FixedTableIndex(outside), -1) << outside;
  }
  EXPECT_EQ(FixedTableTtyName(96), "");
  EXPECT_EQ(FixedTableTtyName(-1), "");
}

}  // namespace
}  // namespace orvanel
