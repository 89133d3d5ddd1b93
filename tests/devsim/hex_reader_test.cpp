/*
 * Feeds Intel HEX text to ParseHex and checks the program and EEPROM images that ImageFromHex cuts
 * from it for a controller's layout.
 */
#include "hex_reader.h"

#include <gtest/gtest.h>

using namespace orvanel::devsim;

namespace {

TEST(HexReader, Pic18ProgramWithGapAndEeprom) {
  // The type 04 records set the upper address half: 0x0030 leads to 0x300000, 0x00F0 to 0xF00000.
  // EEPROM data starts at offset 1 there, so offset 0 is filled with 0xFF, like the program gap at
  // 4 and 5.
  const std::string text =
      ":0400000001020304F2\n"
      ":02000600AABB93\n"
      ":020000040030CA\n"
      ":0100000011EE\n"  // configuration byte at 0x300000: not program memory
      ":0200000400F00A\n"
      ":02000100556642\n"
      ":00000001FF\n";
  HexBytes bytes;
  std::string error;
  ASSERT_EQ(ParseHex(text, bytes, error), 0) << error;
  const SourceImage image = ImageFromHex(bytes, LayoutForFamily(0x43, 9));
  EXPECT_EQ(image.program, (std::vector<std::uint8_t>{1, 2, 3, 4, 0xFF, 0xFF, 0xAA, 0xBB}));
  EXPECT_EQ(image.eeprom, (std::vector<std::uint8_t>{0xFF, 0x55, 0x66}));
}

TEST(HexReader, Pic24WordsKeepAZeroPhantomByteInGaps) {
  // One word at program address 0 (file address 0), one at program address 4 (file 8).
  const std::string text =
      ":040000001122330096\n"
      ":0400080044556600F5\n"
      ":00000001FF\n";
  HexBytes bytes;
  std::string error;
  ASSERT_EQ(ParseHex(text, bytes, error), 0) << error;
  const SourceImage image = ImageFromHex(bytes, LayoutForFamily(0xFC, 9));
  // File addresses are twice the program addresses. In the gap, the fourth byte of the word stays
  // 0x00 while the other three read as erased.
  EXPECT_EQ(image.program, (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0x00, 0xFF, 0xFF, 0xFF, 0x00,
                                                      0x44, 0x55, 0x66, 0x00}));
  EXPECT_TRUE(image.eeprom.empty());
}

TEST(HexReader, RejectsDamagedRecords) {
  HexBytes bytes;
  std::string error;
  EXPECT_EQ(ParseHex(":0400000001020304F3\n", bytes, error), -1);  // checksum
  EXPECT_NE(error.find("line 1"), std::string::npos);
  // Announces four data bytes but holds three.
  EXPECT_EQ(ParseHex(":04000000010203F2\n", bytes, error), -1);  // length
  EXPECT_EQ(ParseHex("0400000001020304F2\n", bytes, error), -1);  // no colon
}

}  // namespace
