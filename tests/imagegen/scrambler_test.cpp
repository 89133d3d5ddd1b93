/*
 * Checks the XOR scramble of program bytes, where a block's key is the low byte of its start
 * address plus a constant, modulo 256. Single bytes at block edges are checked first, then a
 * separate inverse must restore the whole image, including its short last block.
 */
#include "scrambler.h"

#include <gtest/gtest.h>

namespace orvanel::imagegen {
namespace {

TEST(Scrambler, ImageKeyAddsTheConstantModulo256) {
  EXPECT_EQ(ImageKey(0x00, 0x5A), 0x5A);
  // 0xC0 + 0x5A is 0x11A, of which the low byte 0x1A remains.
  EXPECT_EQ(ImageKey(0xC0, 0x5A), 0x1A);
  EXPECT_EQ(ImageKey(0x80, 0x00), 0x80);
}

// The step 37 is odd, so the values repeat only after 256 bytes.
std::vector<std::uint8_t> Pattern(std::size_t length) {
  std::vector<std::uint8_t> bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
  return bytes;
}

// Undoes the scramble the way the bootloader does: from each block's address.
void Unscramble(std::vector<std::uint8_t>& bytes, std::size_t blockBytes, std::size_t addressUnit, std::uint8_t key) {
  for (std::size_t block = 0; block * blockBytes < bytes.size(); ++block) {
    // Wide blocks of 256 bytes span 128 addresses: blocks 0, 1 and 2 start at 0, 0x80 and 0x100,
    // so their low bytes alternate between 0 and 0x80.
    const std::uint32_t address = static_cast<std::uint32_t>(block * blockBytes / addressUnit);
    const std::uint8_t blockKey = static_cast<std::uint8_t>((address & 0xFF) + key);
    for (std::size_t i = block * blockBytes; i < std::min(bytes.size(), (block + 1) * blockBytes); ++i) {
      bytes[i] ^= blockKey;
    }
  }
}

TEST(Scrambler, Pic18BlocksOf64BytesUnscrambleByTheirAddress) {
  const std::vector<std::uint8_t> plain = Pattern(64 * 5 + 17);
  std::vector<std::uint8_t> bytes = plain;
  ScrambleProgram(bytes, false, 0x5A);
  EXPECT_EQ(bytes[0], plain[0] ^ 0x5A);
  EXPECT_EQ(bytes[63], plain[63] ^ 0x5A);
  EXPECT_EQ(bytes[64], plain[64] ^ static_cast<std::uint8_t>(0x40 + 0x5A));
  EXPECT_EQ(bytes[0xC0], plain[0xC0] ^ static_cast<std::uint8_t>(0xC0 + 0x5A));
  EXPECT_EQ(bytes[0x100], plain[0x100] ^ 0x5A);  // low byte of 0x100 is 0
  Unscramble(bytes, 64, 1, 0x5A);
  EXPECT_EQ(bytes, plain);
}

TEST(Scrambler, WideBlocksOf256BytesUse128AddressUnits) {
  const std::vector<std::uint8_t> plain = Pattern(256 * 3 + 44);
  std::vector<std::uint8_t> bytes = plain;
  ScrambleProgram(bytes, true, 0x33);
  EXPECT_EQ(bytes[255], plain[255] ^ 0x33);
  EXPECT_EQ(bytes[256], plain[256] ^ static_cast<std::uint8_t>(0x80 + 0x33));
  EXPECT_EQ(bytes[512], plain[512] ^ 0x33);
  Unscramble(bytes, 256, 2, 0x33);
  EXPECT_EQ(bytes, plain);
}

}  // namespace
}  // namespace orvanel::imagegen
