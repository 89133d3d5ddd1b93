/*
 * Turns Intel HEX text into a byte map and that map into the image a controller should hold.
 * ParseHex checks each record through DecodeLine and applies the current base address;
 * ImageFromHex then fills gaps and splits program from EEPROM by the controller's layout.
 */
#include "hex_reader.h"

#include <cctype>
#include <sstream>
#include <vector>

namespace orvanel::devsim {

namespace {

constexpr std::uint32_t kPic18EepromBase = 0xF00000;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool DecodeLine(const std::string& line, std::vector<std::uint8_t>& bytes) {
  // A colon plus digit pairs makes an odd length, so an even one has a digit too few or too many.
  if (line.empty() || line[0] != ':' || line.size() % 2 == 0) return false;
  bytes.clear();
  std::uint8_t sum = 0;
  for (std::size_t i = 1; i + 1 < line.size(); i += 2) {
    const int hi = HexDigit(line[i]);
    const int lo = HexDigit(line[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
    sum = static_cast<std::uint8_t>(sum + bytes.back());
  }
  // Count, two address bytes, type and checksum make 5 bytes besides the data. The sum includes
  // the checksum and must come to 0.
  return bytes.size() >= 5 && bytes[0] + 5u == bytes.size() && sum == 0;
}

}  // namespace

// Adds to `out` without clearing it, and bytes from records before a malformed one stay there.
// Text without an end record is accepted.
int ParseHex(const std::string& text, HexBytes& out, std::string& error) {
  std::istringstream in(text);
  std::string line;
  std::uint32_t base = 0;
  int number = 0;
  std::vector<std::uint8_t> b;
  while (std::getline(in, line)) {
    ++number;
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    if (line.empty()) continue;
    if (!DecodeLine(line, b)) {
      error = "malformed record on line " + std::to_string(number);
      return -1;
    }
    const std::uint32_t offset = static_cast<std::uint32_t>(b[1]) << 8 | b[2];
    const std::uint8_t type = b[3];
    if (type == 0x00) {
      for (std::size_t i = 0; i < b[0]; ++i) out[base + offset + static_cast<std::uint32_t>(i)] = b[4 + i];
    } else if (type == 0x01) {
      return 0;
    } else if (type == 0x02 && b[0] == 2) {
      // A segment base counts in 16-byte steps: 0x1000 gives 0x10000. Type 04 below supplies the
      // upper 16 bits instead, so 0x00F0 gives 0xF00000.
      base = (static_cast<std::uint32_t>(b[4]) << 8 | b[5]) << 4;
    } else if (type == 0x04 && b[0] == 2) {
      base = (static_cast<std::uint32_t>(b[4]) << 8 | b[5]) << 16;
    }
  }
  return 0;
}

SourceImage ImageFromHex(const HexBytes& bytes, const MemoryLayout& layout) {
  SourceImage image;
  const bool words = layout.address_unit == 2;
  std::uint32_t end = 0;
  for (const auto& [address, value] : bytes) {
    (void)value;
    // The map runs in ascending order, so the last address that passes sets the end.
    if (address < layout.program_bytes) end = address + 1;
  }
  // Fills up the last instruction word: an end of 6 becomes 8.
  if (words) end = (end + 3) / 4 * 4;
  image.program.resize(end, 0xFF);
  for (std::uint32_t i = 3; words && i < end; i += 4) image.program[i] = 0x00;
  for (const auto& [address, value] : bytes) {
    if (address < end) image.program[address] = value;
    if (words || address < kPic18EepromBase || address >= kPic18EepromBase + 0x10000) continue;
    const std::uint32_t at = address - kPic18EepromBase;
    // Grows to the highest address seen, with gaps as 0xFF: a lone byte at 0xF00003 gives an
    // EEPROM of 4 bytes.
    if (image.eeprom.size() <= at) image.eeprom.resize(at + 1, 0xFF);
    image.eeprom[at] = value;
  }
  return image;
}

}  // namespace orvanel::devsim
