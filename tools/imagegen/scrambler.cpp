/*
 * Works in place, turning a byte's index into the device address of its write block and deriving
 * the XOR key from that.
 */
#include "scrambler.h"

namespace orvanel::imagegen {

std::uint8_t ImageKey(std::uint8_t x, std::uint8_t keyConstant) {
  return static_cast<std::uint8_t>(x + keyConstant);
}

void ScrambleProgram(std::vector<std::uint8_t>& program, bool wide, std::uint8_t keyConstant) {
  const std::size_t blockBytes = wide ? 256 : 64;
  const std::size_t addressUnit = wide ? 2 : 1;
  for (std::size_t i = 0; i < program.size(); ++i) {
    // Wide, i = 300: block 1 starts at byte 256, which is address 128.
    const std::size_t blockAddress = (i / blockBytes) * blockBytes / addressUnit;
    program[i] ^= ImageKey(static_cast<std::uint8_t>(blockAddress & 0xFF), keyConstant);
  }
}

}  // namespace orvanel::imagegen
