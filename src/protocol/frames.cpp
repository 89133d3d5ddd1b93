/*
 * Builds the byte sequences of the wire without touching a port: an 8-bit checksum, a complete
 * boot frame with a 16-bit sum, and a block header.
 */
#include "protocol/frames.h"

namespace orvanel {

// Subtracts each byte modulo 256: 0x10 and 0x20 give 0xD0, and 0x30 + 0xD0 wraps to 0. An empty
// range gives 0.
std::uint8_t BlockChecksum(const std::uint8_t* bytes, std::size_t count) {
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum = static_cast<std::uint8_t>(sum - bytes[i]);
  return sum;
}

std::vector<std::uint8_t> BuildBootFrame(std::uint8_t command, const std::uint8_t* payload,
                                         std::uint8_t length) {
  std::vector<std::uint8_t> frame;
  frame.reserve(static_cast<std::size_t>(length) + 4);
  frame.push_back(command);
  frame.push_back(length);
  for (std::uint8_t i = 0; i < length; ++i) frame.push_back(payload[i]);
  // Summed before the two sum bytes are appended, so they are not counted. The largest case, 257
  // bytes of 255, is 65535 and just fits. Command 1 with payload FF FF sums to 0x0201, sent as 02
  // 01.
  std::uint16_t sum = 0;
  for (std::uint8_t byte : frame) sum = static_cast<std::uint16_t>(sum + byte);
  frame.push_back(static_cast<std::uint8_t>(sum >> 8));
  frame.push_back(static_cast<std::uint8_t>(sum & 0xFF));
  return frame;
}

std::size_t WriteBlockHeader(std::uint8_t* out, std::uint32_t address, std::uint32_t blockSize,
                             std::uint32_t length) {
  out[0] = static_cast<std::uint8_t>(address >> 16);
  out[1] = static_cast<std::uint8_t>(address >> 8);
  out[2] = static_cast<std::uint8_t>(address);
  // The block size decides, not this block's length, so a short last block keeps the same header
  // form. With blockSize 256, a length of 16 is sent as 00 10.
  if (blockSize <= 255) {
    out[3] = static_cast<std::uint8_t>(length);
    return 4;
  }
  out[3] = static_cast<std::uint8_t>(length >> 8);
  out[4] = static_cast<std::uint8_t>(length);
  return 5;
}

}  // namespace orvanel
