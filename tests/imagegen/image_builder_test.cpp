#include "image_builder.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "hex_text.h"

namespace orvanel::imagegen {
namespace {

using test::EndRecord;
using test::HexRecord;
using test::Upper;

// A parse failure is reported but does not stop the test, so later failures in the same test may
// only follow from it.
HexMemory Parse(const std::string& text) {
  HexMemory memory;
  Diagnostic error;
  EXPECT_TRUE(ParseIntelHex(text, memory, error)) << error.message;
  return memory;
}

// The column must be one that ControllerForColumn knows, because its result is dereferenced here.
const ControllerInfo& Column(int column) { return *ControllerForColumn(column); }

using Bytes = std::vector<std::uint8_t>;

TEST(ImageBuilder, Pic18FillsGapsAndSplitsProgramAndEeprom) {
  // The first record ends at address 8 and the next byte is at 12, so 9 to 11 become 0xFF and the
  // program is 13 bytes long. The EEPROM data starts at offset 2, so two 0xFF bytes come before
  // it. The ID and configuration bytes appear in neither part.
  const HexMemory memory = Parse(HexRecord(0, 0, {0xEF, 0x10, 0xF0, 0x00, 1, 2, 3, 4, 5}) + HexRecord(12, 0, {0xAA}) +
                                 Upper(0x0020) + HexRecord(0, 0, {0x11}) +   // ID locations
                                 Upper(0x0030) + HexRecord(0, 0, {0x22}) +   // configuration
                                 Upper(0x00F0) + HexRecord(2, 0, {7, 8}) + EndRecord());
  BuiltImage image;
  Diagnostic error;
  ASSERT_TRUE(BuildImage(memory, Column(9), 8, image, error)) << error.message;
  EXPECT_EQ(image.program, (Bytes{0xEF, 0x10, 0xF0, 0x00, 1, 2, 3, 4, 5, 0xFF, 0xFF, 0xFF, 0xAA}));
  EXPECT_EQ(image.entryCode, (Bytes{0xEF, 0x10, 0xF0, 0x00, 1, 2, 3, 4}));
  EXPECT_EQ(image.eeprom, (Bytes{0xFF, 0xFF, 7, 8}));
}

TEST(ImageBuilder, Pic18EepromUpToAddress255IsTakenBeyondIsRefused) {
  BuiltImage image;
  Diagnostic error;
  ASSERT_TRUE(BuildImage(Parse(HexRecord(0, 0, {1, 2, 3, 4}) + Upper(0xF0) + HexRecord(0xFF, 0, {9}) + EndRecord()),
                         Column(1), 4, image, error));
  EXPECT_EQ(image.eeprom.size(), 256u);
  EXPECT_EQ(image.eeprom[255], 9);

  // The second data byte falls on EEPROM address 256. Its record is the third line of the text,
  // which is the line reported.
  const HexMemory beyond = Parse(HexRecord(0, 0, {1, 2, 3, 4}) + Upper(0xF0) + HexRecord(0xFF, 0, {9, 10}) + EndRecord());
  EXPECT_FALSE(BuildImage(beyond, Column(1), 4, image, error));
  EXPECT_EQ(error.line, 3);
  EXPECT_NE(error.message.find("beyond 255"), std::string::npos) << error.message;
}

enum class Fit { kFits, kPastLimit, kLargerThanChip };

struct SizeCase {
  int column;
  std::uint32_t lastByteAddress;  // HEX byte address
  Fit fit;
  const char* limit;  // in the refusal past the application limit
};

// PIC18: the top 0x1C0 bytes (0x440 on the J part) hold the bootloader of
// version 5 and up; an image reaching into them would be cut by the updater.
TEST(ImageBuilder, RefusesImagesPastTheApplicationLimitOrLargerThanTheController) {
  const SizeCase cases[] = {
      {0, 0x7E3F, Fit::kFits, ""},          {0, 0x7E41, Fit::kPastLimit, "0x7E40"},
      {1, 0x7E40, Fit::kPastLimit, "0x7E40"}, {2, 0x3E3F, Fit::kFits, ""},
      {3, 0x3E40, Fit::kPastLimit, "0x3E40"}, {4, 0x1E3F, Fit::kFits, ""},
      {4, 0x1FFF, Fit::kPastLimit, "0x1E40"}, {4, 0x2000, Fit::kLargerThanChip, ""},
      {5, 0x3BBF, Fit::kFits, ""},          {5, 0x3BC0, Fit::kPastLimit, "0x3BC0"},
      {8, 0x7E40, Fit::kPastLimit, "0x7E40"}, {9, 0xFE3F, Fit::kFits, ""},
      {9, 0xFE40, Fit::kPastLimit, "0xFE40"}, {9, 0x10000, Fit::kLargerThanChip, ""},
      {6, 0x157FF, Fit::kFits, ""},         {6, 0x15800, Fit::kLargerThanChip, ""},
      {7, 0x2AFFF, Fit::kFits, ""},         {7, 0x2B000, Fit::kLargerThanChip, ""},
  };
  for (const SizeCase& c : cases) {
    const std::string text = HexRecord(0, 0, {0, 0, 0, 0, 0, 0, 0, 0}) +
                             Upper(static_cast<std::uint16_t>(c.lastByteAddress >> 16)) +
                             HexRecord(static_cast<std::uint16_t>(c.lastByteAddress), 0, {0x55}) + EndRecord();
    BuiltImage image;
    Diagnostic error;
    const bool built = BuildImage(Parse(text), Column(c.column), 8, image, error);
    char last[16];
    std::snprintf(last, sizeof last, "0x%04X", static_cast<unsigned>(c.lastByteAddress));
    SCOPED_TRACE("column " + std::to_string(c.column) + " last " + last);
    EXPECT_EQ(built, c.fit == Fit::kFits);
    if (built) continue;
    EXPECT_EQ(error.line, 3);
    if (c.fit == Fit::kLargerThanChip) {
      EXPECT_NE(error.message.find("larger than"), std::string::npos) << error.message;
      continue;
    }
    const std::string expected = std::string(Column(c.column).name) + " image has its last byte at " + last +
                                 ", at or above its application limit " + c.limit;
    EXPECT_EQ(error.message.rfind(expected, 0), 0u) << error.message;
  }
}

TEST(ImageBuilder, WideImagesFillGapsByWordPositionAndDropConfiguration) {
  // Words 0 and 1, then one byte of word 3 only; configuration at 0x1F00000.
  const HexMemory memory = Parse(HexRecord(0, 0, {0x00, 0x02, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00}) +
                                 HexRecord(13, 0, {0x12}) + Upper(0x01F0) + HexRecord(0, 0, {0xCF, 0, 0, 0}) +
                                 EndRecord());
  BuiltImage image;
  Diagnostic error;
  ASSERT_TRUE(BuildImage(memory, Column(6), 8, image, error)) << error.message;
  // Each instruction word takes four bytes, and the fourth is filled with 0x00 instead of 0xFF.
  // Missing word 2 thus becomes FF FF FF 00, and word 3, with only its second byte given, becomes
  // FF 12 FF 00.
  EXPECT_EQ(image.program, (Bytes{0x00, 0x02, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00,
                                  0xFF, 0x12, 0xFF, 0x00}));
  EXPECT_TRUE(image.eeprom.empty());
  EXPECT_EQ(image.entryCode, (Bytes{0x00, 0x02, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00}));
}

TEST(ImageBuilder, RefusesImagesWithoutProgramOrShorterThanTheirEntryCode) {
  BuiltImage image;
  Diagnostic error;
  // Configuration data alone does not count as a program, although the HEX text itself is valid.
  EXPECT_FALSE(BuildImage(Parse(Upper(0x30) + HexRecord(0, 0, {1}) + EndRecord()), Column(9), 8, image, error));
  EXPECT_NE(error.message.find("no program data"), std::string::npos) << error.message;
  EXPECT_FALSE(BuildImage(Parse(HexRecord(0, 0, {1, 2, 3, 4, 5}) + EndRecord()), Column(9), 8, image, error));
  EXPECT_NE(error.message.find("shorter than its entry code"), std::string::npos) << error.message;
  // The same five bytes that were too short for an entry code of 8 are enough for one of 4, so the
  // limit depends on the length passed in.
  EXPECT_TRUE(BuildImage(Parse(HexRecord(0, 0, {1, 2, 3, 4, 5}) + EndRecord()), Column(9), 4, image, error));
}

}  // namespace
}  // namespace orvanel::imagegen
