/*
 * Checks that Intel HEX text becomes a map from absolute address to byte, with the source line
 * kept beside the value. Good texts are compared as flat address and value pairs, while broken
 * ones must return false and leave a line number and a known piece of message in the diagnostic.
 * Most records come from shared text helpers; literal strings cover forms such as lower case
 * digits or a missing colon.
 */
#include "intel_hex.h"

#include <gtest/gtest.h>

#include "hex_text.h"

namespace orvanel::imagegen {
namespace {

using test::EndRecord;
using test::HexRecord;
using test::Upper;

// Drops the line numbers so that the contents can be compared with literal lists.
std::vector<std::pair<std::uint32_t, std::uint8_t>> Bytes(const HexMemory& memory) {
  std::vector<std::pair<std::uint32_t, std::uint8_t>> bytes;
  for (const auto& [address, byte] : memory) bytes.emplace_back(address, byte.value);
  return bytes;
}

struct GoodCase {
  const char* name;
  std::string text;
  // Must be in ascending address order, the order in which the map is walked, not the order of the
  // records.
  std::vector<std::pair<std::uint32_t, std::uint8_t>> expected;
};

TEST(IntelHex, ReadsDataAtTheAddressesItsRecordsGive) {
  // A linear upper address is shifted by 16 bits: 0x00F0 and offset 3 give 0xF00003. A segment
  // address is multiplied by 16: 0x1234 and offset 1 give 0x12341.
  const GoodCase cases[] = {
      {"plain data", HexRecord(0x0010, 0, {1, 2}) + EndRecord(), {{0x10, 1}, {0x11, 2}}},
      {"linear upper address", Upper(0x00F0) + HexRecord(0x0003, 0, {9}) + EndRecord(), {{0xF00003, 9}}},
      {"segment address", HexRecord(0, 0x02, {0x12, 0x34}) + HexRecord(0x0001, 0, {7}) + EndRecord(),
       {{0x12341, 7}}},
      {"upper address changes back", Upper(1) + HexRecord(0, 0, {1}) + Upper(0) + HexRecord(0, 0, {2}) + EndRecord(),
       {{0x0, 2}, {0x10000, 1}}},
      {"start records ignored",
       HexRecord(0, 0x03, {0, 0, 1, 0}) + HexRecord(0, 0x05, {0, 0, 0, 8}) + HexRecord(0, 0, {5}) + EndRecord(),
       {{0, 5}}},
      {"lower case, CRLF, blank lines", ":0100000041be\r\n\r\n:00000001ff\r\n", {{0, 0x41}}},
      {"no data at all", EndRecord(), {}},
  };
  for (const GoodCase& c : cases) {
    HexMemory memory;
    Diagnostic error;
    EXPECT_TRUE(ParseIntelHex(c.text, memory, error)) << c.name << ": " << error.message;
    EXPECT_EQ(Bytes(memory), c.expected) << c.name;
  }
}

TEST(IntelHex, RemembersTheLineOfEveryByte) {
  HexMemory memory;
  Diagnostic error;
  ASSERT_TRUE(ParseIntelHex(HexRecord(0, 0, {1}) + "\n" + HexRecord(8, 0, {2}) + EndRecord(), memory, error));
  EXPECT_EQ(memory.at(0).line, 1);
  EXPECT_EQ(memory.at(8).line, 3);
}

struct BadCase {
  const char* name;
  std::string text;
  // Counted from 1. For an overlap it is the later record, and the message names the earlier one.
  int line;
  const char* message;  // a part of the message
};

TEST(IntelHex, RefusesBrokenRecordsNamingTheLine) {
  const BadCase cases[] = {
      {"checksum", HexRecord(0, 0, {1, 2}) + HexRecord(2, 0, {3}, 1) + EndRecord(), 2, "checksum"},
      {"checksum of an address record", HexRecord(0, 0x04, {0, 1}, -1) + EndRecord(), 1, "checksum"},
      {"checksum of the end record", ":00000001FE\n", 1, "checksum"},
      {"no colon", "0100000041BE\n" + EndRecord(), 1, "':'"},
      {"odd digit count", ":0100000041B\n" + EndRecord(), 1, "odd"},
      {"not a hex digit", ":01000000G1BE\n" + EndRecord(), 1, "hex digit"},
      {"too short", ":000000\n" + EndRecord(), 1, "too short"},
      {"length field too big", ":0200000041BD\n" + EndRecord(), 1, "does not match"},
      {"unknown type", HexRecord(0, 0x06, {}) + EndRecord(), 1, "unknown record type 0x06"},
      {"short upper address", HexRecord(0, 0x04, {1}) + EndRecord(), 1, "must carry 2"},
      {"end record with data", HexRecord(0, 0x01, {1}), 1, "must carry 0"},
      {"overlap", HexRecord(0, 0, {1, 2, 3}) + HexRecord(2, 0, {3}) + EndRecord(), 2, "overlaps data given on line 1"},
      {"overlap through extended address", HexRecord(0x10, 0, {1}) + HexRecord(0, 0x02, {0, 1}) +
                                               HexRecord(0, 0, {1}) + EndRecord(),
       3, "overlaps"},
      {"no end record", HexRecord(0, 0, {1}), 1, "no end-of-file"},
      {"data after the end", EndRecord() + HexRecord(0, 0, {1}), 2, "after the end-of-file"},
  };
  for (const BadCase& c : cases) {
    HexMemory memory;
    Diagnostic error;
    EXPECT_FALSE(ParseIntelHex(c.text, memory, error)) << c.name;
    EXPECT_EQ(error.line, c.line) << c.name;
    EXPECT_NE(error.message.find(c.message), std::string::npos) << c.name << ": " << error.message;
  }
}

}  // namespace
}  // namespace orvanel::imagegen
