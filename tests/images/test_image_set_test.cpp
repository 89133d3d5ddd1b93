// The test image set (imagesets/testset) as the protocol tests see it.
#include <gtest/gtest.h>

#include "build_settings.h"
#include "images/image_table.h"
#include "support/test_image_set.h"

namespace orvanel {
namespace {

// GoogleTest creates a new fixture for each test, so selections and marks made in one test cannot
// reach the next. The key constant comes from the build settings and has to be the one the set was
// scrambled with, or the marks and entry codes read below would not match.
class TestSet : public ::testing::Test {
 protected:
  void SetUp() override { count_ = store_.BuildImageTable(TestImageSet()); }
  ImageStore store_{build::kImageKeyConstant};
  std::int8_t count_ = 0;
};

TEST_F(TestSet, IdentitySelectsNoVariantTokenAndFiveRowZeroImagesWait) {
  // The identity text is kept in the set itself, so it is read from there and not from the store.
  EXPECT_STREQ(TestImageSet().buildIdentity, "TESTSET 09.99.00");
  EXPECT_EQ(count_, 5);
  for (std::uint8_t column : {1, 6, 7, 8, 9}) EXPECT_EQ(store_.IsImagePending(column), 1) << int(column);
  // 255 means that row 0 of the column has no image to wait for. Images in other rows would not
  // change this.
  for (std::uint8_t column : {0, 2, 3, 4, 5}) EXPECT_EQ(store_.IsImagePending(column), 255) << int(column);
}

struct SlotCase {
  std::uint8_t family;
  std::uint8_t board;  // device board used for selection
  std::int32_t programLength;
  std::int32_t entryLength;
  std::int32_t eepromLength;
  std::int32_t plain;
  // The mark read from the image, which can differ from the device board: board 16 selects an
  // image marked 0x20.
  std::uint8_t imageBoard;
  std::uint8_t imagePreparation;
};

TEST_F(TestSet, SlotsHoldWhatTheReadmeLists) {
  // Board 3 of family 0x43 repeats the values of board 0, because it has no image of its own and
  // falls back to row 0. Boards 16 and 32 of 0xFC give equal values, as they share one image.
  const SlotCase cases[] = {
      {0x43, 0, 1000, 4, 5, 0, 0x00, 0x00},   {0x43, 2, 130, 8, 0, 0, 0x02, 0x01},
      {0x43, 4, 200, 4, 0, 0, 0x04, 0x02},    {0x43, 5, 256, 8, 0, 0, 0x05, 0x05},
      {0x43, 6, 70, 8, 0, 0, 0x06, 0x04},     {0x43, 3, 1000, 4, 5, 0, 0x00, 0x00},
      {0xFC, 0, 300, 8, 0, 1, 0x05, 0x01},    {0xFE, 5, 1536, 8, 0, 0, 0x05, 0x02},
      {0xFC, 16, 1100, 8, 0, 0, 0x20, 0x01},  {0xFC, 32, 1100, 8, 0, 0, 0x20, 0x01},
      {0xFD, 0, 2560, 8, 0, 0, 0x07, 0x01},   {0x47, 2, 100, 8, 0, 0, 0x03, 0x01},
      {0x48, 2, 28390, 8, 6, 0, 0x02, 0x01},
  };
  for (const SlotCase& c : cases) {
    store_.SelectImage(c.family, c.board);
    // Must follow SelectImage, since it fills in the marks of the current selection; the two mark
    // checks below depend on it.
    store_.LoadImageIdentity(c.family);
    const SelectedImageCopy& image = store_.SelectedImage;
    // The numbers are printed in decimal, so family 0x43 shows up as 67 in a failure.
    const std::string name = "family " + std::to_string(c.family) + " board " + std::to_string(c.board);
    EXPECT_EQ(image.ProgramLength, c.programLength) << name;
    EXPECT_EQ(image.EntryCodeLength, c.entryLength) << name;
    EXPECT_EQ(image.EepromLength, c.eepromLength) << name;
    EXPECT_EQ(image.PlainImage, c.plain) << name;
    EXPECT_EQ(image.ImageBoardCode, c.imageBoard) << name;
    EXPECT_EQ(image.ImagePreparation, c.imagePreparation) << name;
  }
}

TEST_F(TestSet, PlainImageHoldsFilledGapAndScrambledOnesUnscrambleToTheirEntryCode) {
  store_.SelectImage(0xFC, 0);
  const std::uint8_t* plain = store_.SelectedImage.ProgramImage;
  // The fill repeats every four bytes, three times 0xFF and then 0x00. The range starts at a
  // multiple of four, so it must begin with a full group.
  EXPECT_EQ(std::vector<std::uint8_t>(plain + 0x100, plain + 0x108),
            (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x00}));
  for (std::uint8_t family : {0x43, 0x47, 0x48, 0xFD}) {
    store_.SelectImage(family, 0);
    const SelectedImageCopy& image = store_.SelectedImage;
    for (std::int32_t i = 0; i < image.EntryCodeLength; ++i) {
      // The entry code is a clear copy of the first program bytes. With at most 8 bytes it stays
      // inside the first block at address 0, so the single key ImageKey(0) undoes the scramble for
      // the whole loop.
      EXPECT_EQ(image.ProgramImage[i] ^ store_.ImageKey(0), image.EntryCode[i]) << int(family) << " byte " << i;
    }
  }
}

TEST_F(TestSet, EepromBytesAreStoredInTheClear) {
  store_.SelectImage(0x43, 0);
  const std::uint8_t* eeprom = store_.SelectedImage.EepromImage;
  // Compared directly, with no key applied, unlike the program bytes above.
  EXPECT_EQ(std::vector<std::uint8_t>(eeprom, eeprom + 5), (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0x44, 0x55}));
  store_.SelectImage(0x48, 0);
  // The pointer has to be fetched again, because the old one still leads to the image of family
  // 0x43.
  eeprom = store_.SelectedImage.EepromImage;
  EXPECT_EQ(std::string(eeprom, eeprom + 4), "DEMO");
}

}  // namespace
}  // namespace orvanel
