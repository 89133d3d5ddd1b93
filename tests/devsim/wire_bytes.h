// Frames as the updater puts them on the wire, written out by hand for the
// device tests.
#pragma once
#include <cstdint>
#include <vector>

namespace devsim_test {

using Bytes = std::vector<std::uint8_t>;

// Appends the byte that makes the frame add up to 0.
inline Bytes WithChecksum(Bytes b) {
  std::uint8_t sum = 0;
  for (std::uint8_t x : b) sum = static_cast<std::uint8_t>(sum + x);
  b.push_back(static_cast<std::uint8_t>(0x100 - sum));
  return b;
}

inline Bytes Block(std::uint32_t address, const Bytes& data, int length_bytes = 1) {
  Bytes b = {static_cast<std::uint8_t>(address >> 16), static_cast<std::uint8_t>(address >> 8),
             static_cast<std::uint8_t>(address)};
  if (length_bytes == 2) b.push_back(static_cast<std::uint8_t>(data.size() >> 8));
  b.push_back(static_cast<std::uint8_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return WithChecksum(b);
}

inline Bytes Eeprom(std::uint8_t address, std::uint8_t value) {
  return WithChecksum({0x40, address, value, 0x01, 0x00});
}

inline Bytes Boot(std::uint8_t command, const Bytes& payload) {
  Bytes b = {command, static_cast<std::uint8_t>(payload.size())};
  b.insert(b.end(), payload.begin(), payload.end());
  std::uint16_t sum = 0;
  for (std::uint8_t x : b) sum = static_cast<std::uint16_t>(sum + x);
  b.push_back(static_cast<std::uint8_t>(sum >> 8));
  b.push_back(static_cast<std::uint8_t>(sum));
  return b;
}

// Image bytes as stored scrambled: XOR with (low address byte + key) of the block.
inline Bytes Scrambled(Bytes data, std::uint32_t block_address, std::uint8_t key_constant) {
  const std::uint8_t key = static_cast<std::uint8_t>((block_address & 0xFF) + key_constant);
  for (std::uint8_t& x : data) x ^= key;
  return data;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace devsim_test
