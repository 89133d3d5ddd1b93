/*
 * Parses Intel HEX text into a map from absolute address to byte and source line. ParseIntelHex
 * takes the lines in order, since address records set a base that applies to the data records
 * after them. DecodeRecord checks the form and checksum of a line before its type is looked at,
 * and StoreData enters the bytes. On failure the map keeps what was stored before the bad byte.
 */
#include "intel_hex.h"

#include <string>
#include <vector>

#include "text_lines.h"

namespace orvanel::imagegen {
namespace {

enum RecordType : std::uint8_t {
  kData = 0x00,
  kEndOfFile = 0x01,
  kSegmentAddress = 0x02,
  kSegmentStart = 0x03,
  kLinearAddress = 0x04,
  kLinearStart = 0x05,
};

struct Record {
  std::uint8_t type = 0;
  std::uint16_t offset = 0;
  std::vector<std::uint8_t> data;
};

// Returns -1 for a character that is not a hex digit; both cases of letters are accepted.
int Nibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool DecodeRecord(std::string_view line, int lineNumber, Record& record, Diagnostic& error) {
  if (line.empty() || line[0] != ':') return Fail(error, lineNumber, "record does not start with ':'");
  line.remove_prefix(1);
  // Must come before the loop, which reads two characters at a time.
  if (line.size() % 2 != 0) return Fail(error, lineNumber, "record has an odd number of hex digits");
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < line.size(); i += 2) {
    const int high = Nibble(line[i]);
    const int low = Nibble(line[i + 1]);
    if (high < 0 || low < 0) return Fail(error, lineNumber, "record holds a character that is not a hex digit");
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  // Five bytes are the least possible: length, two offset bytes, type and checksum. Checking this
  // first also makes bytes[0] and the subtraction below valid.
  if (bytes.size() < 5) return Fail(error, lineNumber, "record is too short");
  if (bytes.size() != bytes[0] + 5u) {
    return Fail(error, lineNumber, "record length " + std::to_string(bytes[0]) + " does not match its " +
                                       std::to_string(bytes.size() - 5) + " data bytes");
  }
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);
  // The checksum is the two's complement of the byte sum. For 03 00 30 00 02 33 7A the sum is
  // 0xE2, so 0x1E is expected; a sum of 0 gives 0x100, which the cast cuts to 0.
  const std::uint8_t expected = static_cast<std::uint8_t>(0x100 - sum);
  if (bytes.back() != expected) {
    return Fail(error, lineNumber, "checksum " + Hex(bytes.back()) + " is wrong (expected " + Hex(expected) + ")");
  }
  record.offset = static_cast<std::uint16_t>(bytes[1] << 8 | bytes[2]);
  record.type = bytes[3];
  record.data.assign(bytes.begin() + 4, bytes.end() - 1);
  return true;
}

bool StoreData(const Record& record, std::uint64_t base, int lineNumber, HexMemory& memory, Diagnostic& error) {
  for (std::size_t i = 0; i < record.data.size(); ++i) {
    // The sum is 64 bits wide, so an address past 0xFFFFFFFF is seen and refused instead of
    // wrapping to 0. An offset running past 0xFFFF carries on into the next 64 KB.
    const std::uint64_t address = base + record.offset + i;
    if (address > 0xFFFFFFFFu) return Fail(error, lineNumber, "data address lies beyond 32 bits");
    // emplace leaves an existing byte in place, so where still holds the line that gave it first.
    // A repeat is an error even when the values are equal.
    const auto [where, added] = memory.emplace(static_cast<std::uint32_t>(address), HexByte{record.data[i], lineNumber});
    if (!added) {
      return Fail(error, lineNumber, "data at address " + Hex(static_cast<std::uint32_t>(address), 6) +
                                         " overlaps data given on line " + std::to_string(where->second.line));
    }
  }
  return true;
}

bool NeedLength(const Record& record, std::size_t length, int lineNumber, Diagnostic& error) {
  if (record.data.size() == length) return true;
  return Fail(error, lineNumber, "record type " + Hex(record.type) + " must carry " + std::to_string(length) +
                                     " data bytes");
}

}  // namespace

bool ParseIntelHex(std::string_view text, HexMemory& memory, Diagnostic& error) {
  const std::vector<std::string_view> lines = SplitLines(text);
  std::uint64_t base = 0;
  // Line numbers start at 1, so 0 means that no end-of-file record has been seen.
  int endLine = 0;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const int lineNumber = static_cast<int>(index) + 1;
    const std::string_view line = Trim(lines[index]);
    // Blank lines are skipped but still counted, and they are allowed after the end-of-file
    // record.
    if (line.empty()) continue;
    if (endLine != 0) return Fail(error, lineNumber, "record after the end-of-file record");
    Record record;
    if (!DecodeRecord(line, lineNumber, record, error)) return false;
    switch (record.type) {
      case kData:
        if (!StoreData(record, base, lineNumber, memory, error)) return false;
        break;
      case kEndOfFile:
        if (!NeedLength(record, 0, lineNumber, error)) return false;
        endLine = lineNumber;
        break;
      case kSegmentAddress:
        if (!NeedLength(record, 2, lineNumber, error)) return false;
        // The value counts 16-byte paragraphs: data 10 00 gives base 0x10000. The length check
        // must come first, as both bytes are read.
        base = static_cast<std::uint64_t>(record.data[0] << 8 | record.data[1]) << 4;
        break;
      case kLinearAddress:
        if (!NeedLength(record, 2, lineNumber, error)) return false;
        // The value is the upper half of the address: data 00 F0 gives base 0xF00000. Each address
        // record replaces the base, whichever kind set it.
        base = static_cast<std::uint64_t>(record.data[0] << 8 | record.data[1]) << 16;
        break;
      // Start addresses do not affect the image, so only their length is checked.
      case kSegmentStart:
      case kLinearStart:
        if (!NeedLength(record, 4, lineNumber, error)) return false;
        break;
      default:
        return Fail(error, lineNumber, "unknown record type " + Hex(record.type));
    }
  }
  if (endLine == 0) return Fail(error, static_cast<int>(lines.size()), "no end-of-file record (file cut short?)");
  return true;
}

}  // namespace orvanel::imagegen
