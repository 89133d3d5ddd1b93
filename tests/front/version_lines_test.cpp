/*
 * Checks the version list at two levels: FormatVersionLine for a single line, then
 * VersionListLines for the whole list. The single-line tests pin how the codes pick table entries,
 * and the list tests build on that by using FormatVersionLine for their expected text. For these,
 * CatalogueSet makes images in memory, runs them through ImageStore::BuildImageTable and returns
 * the lines. Its buffers must stay alive during that run, because each generated image holds only
 * a pointer to its bytes.
 */
#include <gtest/gtest.h>

#include "build_settings.h"
#include "images/image_table.h"
#include "protocol/board_names.h"
#include "front/version_lines.h"

namespace orvanel {
namespace {

TEST(FormatVersionLine, KnownBoardWithPreparation) {
  // The device text keeps its padding to six characters, so there are three spaces before the
  // first dash. Names come from the tables, so a changed table text does not break the test.
  const std::string expected = std::string("2580   - ") + BoardNameTable[5] + "[" +
                               BoardConnectorTable[5] + "] - " + PreparationNameTable[1] +
                               "  RES[Code:81]";
  EXPECT_EQ(FormatVersionLine(0, "2580  ", 5, 0x81), expected);
}

struct PrepCase {
  std::uint8_t preparation;
  const char* name;
  const char* mark;
  const char* code;
};

TEST(FormatVersionLine, PreparationIndexMasksBitsSevenAndFour) {
  // The index is the code with 0x90 masked out: 0x81 gives 1 and 0x1A gives 10, while 0 and
  // anything from 11 up have no name. Bit 7 alone decides the RES mark, and the printed code is
  // the unmasked byte in lower-case hex.
  const PrepCase cases[] = {
      {0x81, PreparationNameTable[1], "RES", "81"},
      {0x10, "UNKNOWN", " ", "10"},  // index 0
      {0x0B, "UNKNOWN", " ", "0b"},  // index 11
      {0x1A, PreparationNameTable[10], " ", "1a"},
      {0x00, "UNKNOWN", " ", "00"},
      {0xFF, "UNKNOWN", "RES", "ff"},  // index 0x6F
  };
  for (const PrepCase& c : cases) {
    const std::string line = FormatVersionLine(0, "248   ", 2, c.preparation);
    const std::string tail = std::string(" - ") + c.name + "  " + c.mark + "[Code:" + c.code + "]";
    // Only the end of the line is compared, so the board part in front of it cannot affect these
    // cases.
    EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
  }
}

struct BoardCase {
  std::int8_t board;
  std::int8_t lineNumber;
  std::size_t nameEntry;
  std::size_t connectorEntry;
  const char* preparation;
};

TEST(FormatVersionLine, BoardOutsideTheTableFallsBackByLineNumber) {
  // Board codes 1 to 32 index the tables directly. For any other code the line number picks the
  // entry, and the preparation becomes UNKNOWN although code 0x01 has a name of its own; the
  // printed code stays 01.
  const BoardCase cases[] = {
      {32, 0, 32, 32, nullptr},       // last entry of the tables
      {33, 0, 2, 2, "UNKNOWN"},       // one past: the fallback
      {0, 5, 2, 2, "UNKNOWN"},        // first six lines: entry 2
      {0, 6, 0, 3, "UNKNOWN"},        // from the seventh: entry 0, connector 3
      {-5, 7, 0, 3, "UNKNOWN"},
  };
  for (const BoardCase& c : cases) {
    const std::string line = FormatVersionLine(c.lineNumber, "258   ", c.board, 0x01);
    const std::string head = std::string("258    - ") + BoardNameTable[c.nameEntry] + "[" +
                             BoardConnectorTable[c.connectorEntry] + "] - " +
                             (c.preparation ? c.preparation : PreparationNameTable[1]) + "   [Code:01]";
    EXPECT_EQ(line, head) << int(c.board) << "/" << int(c.lineNumber);
  }
}

// A set of program images with chosen marks at the identification offsets.
class CatalogueSet {
 public:
  // Column 6 has its marks at 1024 and 1025, the other columns at 14 and 15. A mark beyond the
  // chosen length is left out: with 15 bytes the board code is written at 14 but the preparation
  // is not.
  void Add(int row, int column, std::uint8_t board, std::uint8_t preparation,
           std::int32_t length = 2048, std::uint8_t plain = 0) {
    auto data = std::make_unique<std::vector<std::uint8_t>>(static_cast<std::size_t>(length), 0xFF);
    const int offset = column == 6 ? 1024 : 14;
    const std::uint8_t key = build::kImageKeyConstant;  // ImageKey(0)
    if (offset < length) (*data)[offset] = board ^ key;
    if (offset + 1 < length) (*data)[offset + 1] = preparation ^ key;
    // The pointer stays valid when the unique_ptr moves into buffers_ below and when that vector
    // grows, since the byte vector itself does not move.
    images_.push_back(
        {row, column, placeholder_, 1, data->data(), length, placeholder_, 1, plain, 0, 0});
    buffers_.push_back(std::move(data));
  }
  std::vector<std::string> Lines() {
    GeneratedImageSet set{"CAT", images_.data(), images_.size()};
    ImageStore store(build::kImageKeyConstant);
    store.BuildImageTable(set);
    return VersionListLines(store);
  }

 private:
  static constexpr std::uint8_t placeholder_[1] = {0};
  std::vector<GeneratedImage> images_;
  std::vector<std::unique_ptr<std::vector<std::uint8_t>>> buffers_;
};

// Skips the two header lines and keeps the six-character device field, which is enough to check
// which images are listed and in what order.
std::vector<std::string> Devices(const std::vector<std::string>& lines) {
  std::vector<std::string> devices;
  for (std::size_t i = 2; i < lines.size(); ++i) devices.push_back(lines[i].substr(0, 6));
  return devices;
}

TEST(VersionListLines, EmptyCatalogueGivesTheTwoHeaderLines) {
  CatalogueSet set;
  set.Add(0, 9, 2, 1);  // column 9 is never listed
  const auto lines = set.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Device - Print          - Preparation");
  EXPECT_EQ(lines[1], std::string(37, '-'));
}

TEST(VersionListLines, RowZeroHidesTheVariantsOfItsGroup) {
  CatalogueSet set;
  // Row 0 of column 6 suppresses row 5 of the same column, so 24HJ64 appears once. Column 1 has no
  // row 0, so its rows 2 and 6 give two 2580 lines.
  set.Add(0, 6, 5, 1);
  set.Add(5, 6, 5, 1);
  set.Add(2, 1, 2, 1);  // group B without row 0: its variants
  set.Add(6, 1, 6, 2);
  set.Add(0, 5, 3, 1);  // group G
  set.Add(0, 3, 4, 1);  // group E
  EXPECT_EQ(Devices(set.Lines()),
            (std::vector<std::string>{"24HJ64", "2580  ", "2580  ", "248   ", "24J10 "}));
}

TEST(VersionListLines, MarksAreReadThroughTheKey) {
  CatalogueSet set;
  // Added first but listed second: the order of the lines follows the groups, not the order of the
  // Add calls.
  set.Add(2, 1, 7, 0x83);
  set.Add(0, 6, 9, 0x02);  // group A reads at 1024
  const auto lines = set.Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], FormatVersionLine(0, "24HJ64", 9, 0x02));
  EXPECT_EQ(lines[3], FormatVersionLine(1, "2580  ", 7, 0x83));
}

TEST(VersionListLines, SeventhLineUsesTheLateFallback) {
  CatalogueSet set;
  // Board 0 is outside the table, so each line uses the fallback. Seven images and two headers
  // make nine lines; lines[7] is line number 5, the last with the early fallback, and lines[8] is
  // number 6.
  for (int row : {5, 6, 7, 8, 11, 16, 19}) set.Add(row, 6, 0, 0x01);
  const auto lines = set.Lines();
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[7], FormatVersionLine(5, "24HJ64", 0, 0x01));
  EXPECT_NE(lines[8].find(std::string(BoardNameTable[0]) + "[" + BoardConnectorTable[3] + "]"),
            std::string::npos);
}

TEST(VersionListLines, ShortImageIsNeverReadPastItsEnd) {
  CatalogueSet set;
  set.Add(0, 2, 5, 0x01, 15);       // too short to be an image at all
  set.Add(0, 6, 5, 0x01, 1000, 1);  // a plain image is kept, but has no marks at 1024
  const auto lines = set.Lines();
  ASSERT_EQ(lines.size(), 3u);
  // Marks that cannot be read count as 0 for both codes, so the line shows the fallback board and
  // an unknown preparation.
  EXPECT_EQ(lines[2], FormatVersionLine(0, "24HJ64", 0, 0));
}

}  // namespace
}  // namespace orvanel
