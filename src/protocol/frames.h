// Pure frame building: checksums and the two frame forms of the wire.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvanel {

// Two's complement of the 8-bit sum, so the frame with it sums to 0 mod 256.
std::uint8_t BlockChecksum(const std::uint8_t* bytes, std::size_t count);

// command, length, payload, then the 16-bit sum of those (high byte first).
std::vector<std::uint8_t> BuildBootFrame(std::uint8_t command, const std::uint8_t* payload,
                                         std::uint8_t length);

// Header of a BlockFrame: 3 address bytes (MSB first), the length in one byte
// when blockSize <= 255, else two (MSB first). Returns the header size (4 or 5).
std::size_t WriteBlockHeader(std::uint8_t* out, std::uint32_t address, std::uint32_t blockSize,
                             std::uint32_t length);

}  // namespace orvanel
