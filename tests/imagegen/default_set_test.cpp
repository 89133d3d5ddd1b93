// The image data this program is built with, from imagesets/default.
#include <gtest/gtest.h>

#include <cstring>

#include "build_settings.h"
#include "images/image_table.h"

namespace orvanel {
namespace {

class DefaultSet : public ::testing::Test {
 protected:
  // The expected values below belong to the default image set, so a build with another set skips
  // the tests instead of failing them.
  void SetUp() override {
    if (!UPDATER_IMAGE_SET_IS_DEFAULT) GTEST_SKIP() << "UPDATER_IMAGE_SET names another folder";
  }
  ImageStore store{build::kImageKeyConstant};
};

TEST_F(DefaultSet, CarriesOneImageForThe26K80) {
  EXPECT_STREQ(BuiltInImageSet().buildIdentity, "YOQ_RAZU 01.14.00");
  EXPECT_EQ(store.BuildImageTable(BuiltInImageSet()), 1);
  // The result is a code and not a plain yes or no: 255 stands for no image and 1 for a pending
  // one, so a test for non-zero would accept both.
  for (std::uint8_t column = 0; column <= 8; ++column) EXPECT_EQ(store.IsImagePending(column), 255) << int(column);
  EXPECT_EQ(store.IsImagePending(9), 1);
  EXPECT_EQ(store.ImageKindMark(6), 2);
  EXPECT_EQ(store.ImageKindMark(7), 2);
  EXPECT_EQ(store.ImageKindMark(9), 1);
  EXPECT_EQ(store.ImageKindMark(8), 0);
  const ImageSlot& slot = store.Slot(0, 9);
  EXPECT_EQ(slot.ProgramLength, 28390);
  EXPECT_EQ(slot.EntryCodeLength, 8);
  EXPECT_EQ(slot.EepromLength, 0);
  EXPECT_EQ(slot.PlainImage, 0);
}

TEST_F(DefaultSet, EntryCodeIsClearAndTheMarksUnscrambleToBoard2Preparation1) {
  store.BuildImageTable(BuiltInImageSet());
  // SelectImage fills SelectedImage, so it has to run before the entry code and program bytes are
  // read. Family 0x48 leads to column 9.
  EXPECT_EQ(store.SelectImage(0x48, 2), 9);
  const std::uint8_t gotoMain[] = {0x10, 0xEF, 0x00, 0xF0, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(std::memcmp(store.SelectedImage.EntryCode, gotoMain, 8), 0);
  // The stored first bytes are the same GOTO, scrambled with the key of block 0.
  EXPECT_EQ(store.SelectedImage.ProgramImage[1], 0xEF ^ store.ImageKey(0));
  // The board and preparation codes are read after this call, which takes them from the image
  // selected above.
  store.LoadImageIdentity(0x48);
  EXPECT_EQ(store.SelectedImage.ImageBoardCode, 2);
  EXPECT_EQ(store.SelectedImage.ImagePreparation, 1);
}

TEST_F(DefaultSet, OtherControllersHaveNoImage) {
  store.BuildImageTable(BuiltInImageSet());
  for (std::uint8_t family : {0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0xC7, 0xFC, 0xFD}) {
    store.SelectImage(family, 2);
    // A length of 0 or 1 both count as having no image, hence the comparison with 1 instead of 0.
    EXPECT_LE(store.SelectedImage.ProgramLength, 1) << std::hex << int(family);
  }
}

}  // namespace
}  // namespace orvanel
