// Builds Intel HEX text for tests, with correct checksums unless told otherwise.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace orvanel::imagegen::test {

// The count byte is the size of data, so a record can hold at most 255 bytes. A non-zero
// checksumError is added to the correct checksum to make a broken record.
inline std::string HexRecord(std::uint16_t offset, std::uint8_t type, const std::vector<std::uint8_t>& data,
                             int checksumError = 0) {
  std::vector<std::uint8_t> body = {static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(offset >> 8),
                                    static_cast<std::uint8_t>(offset), type};
  body.insert(body.end(), data.begin(), data.end());
  std::uint8_t sum = 0;
  for (std::uint8_t b : body) sum = static_cast<std::uint8_t>(sum + b);
  // The checksum brings the sum of all bytes to 0 modulo 256. For Upper(0x0030) the bytes add up
  // to 0x36, so it is 0xCA and the record reads :020000040030CA.
  body.push_back(static_cast<std::uint8_t>(0x100 - sum + checksumError));
  std::string text = ":";
  char buffer[4];
  for (std::uint8_t b : body) {
    std::snprintf(buffer, sizeof buffer, "%02X", b);
    text += buffer;
  }
  return text + "\n";
}

// Sets the upper 16 address bits for the data records that follow, until the next such record.
// After Upper(0x00F0), offset 2 means address 0xF00002.
inline std::string Upper(std::uint16_t upper) {
  return HexRecord(0, 0x04, {static_cast<std::uint8_t>(upper >> 8), static_cast<std::uint8_t>(upper)});
}

inline std::string EndRecord() { return ":00000001FF\n"; }

}  // namespace orvanel::imagegen::test
