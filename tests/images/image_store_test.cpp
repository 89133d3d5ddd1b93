/*
 * Checks the table built from a generated set: which slot a family and board select, where an
 * image's board and preparation marks come from, and how waiting images are counted down. The
 * table tests describe a set with a builder, hand it to BuildImageTable and then call SelectImage,
 * which fills SelectedImage; LoadImageIdentity works on that selection, so it has to come after.
 * The selection is replaced by the next call, but its program pointer leads to the table's own
 * bytes, so patches made through it last.
 */
#include "images/image_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvanel {
namespace {

constexpr std::uint8_t kKey = 0x5A;

// A hand-made generated set: images are added per slot, the rest stays empty.
class SetBuilder {
 public:
  // A program of `length` bytes whose identification bytes (14/15, or
  // 1024/1025 for wide columns) hold board and preparation, stored scrambled.
  SetBuilder& Image(int row, int column, std::int32_t length, std::uint8_t board = 0, std::uint8_t preparation = 0) {
    std::vector<std::uint8_t> program(static_cast<std::size_t>(length), 0x00);
    // Both offsets fall in blocks whose address has a low byte of 0: byte 14 is in block 0, and
    // byte 1024 starts wide block 4 at address 0x200. The plain constant is therefore the whole
    // key for these marks.
    const std::size_t offset = (column == 6 || column == 7) ? 1024 : 14;
    // A program too short for both bytes gets neither, which keeps the writes below inside the
    // vector.
    if (program.size() >= offset + 2) {
      program[offset] = board ^ kKey;
      program[offset + 1] = preparation ^ kKey;
    }
    const std::uint8_t* programData = Keep(std::move(program));
    const std::uint8_t* entry = Keep({0xEF, 0x10, 0xF0, 0x00});
    const std::uint8_t* eeprom = Keep({1, 2, 3});
    // The last three zeros are the plain flag, the board and the preparation, which Plain fills in
    // afterwards.
    images_.push_back({row, column, entry, 4, programData, length, eeprom, 3, 0, 0, 0});
    return *this;
  }

  SetBuilder& Plain(int row, int column, std::int32_t length, std::uint8_t board, std::uint8_t preparation) {
    // No marks are passed on, so mark bytes inside the program, if it is long enough for them,
    // decode to 0. A store that read them instead of the slot fields would give a different
    // answer.
    Image(row, column, length);
    images_.back().plainImage = 1;
    images_.back().imageBoardCode = board;
    images_.back().imagePreparation = preparation;
    return *this;
  }

  // Points another row at the arrays of the last image, as the generator does for row 32.
  SetBuilder& Share(int row) {
    // Needs an image added before it. The copy takes the pointers and not the bytes, so both rows
    // refer to one program.
    GeneratedImage copy = images_.back();
    copy.row = row;
    images_.push_back(copy);
    return *this;
  }

  // The result points into images_, so it must be taken after the last image is added and used
  // while the builder is alive.
  GeneratedImageSet Set() const { return {"T", images_.data(), images_.size()}; }

 private:
  const std::uint8_t* Keep(std::vector<std::uint8_t> bytes) {
    arrays_.push_back(std::move(bytes));
    return arrays_.back().data();
  }

  // Moving an inner vector keeps its buffer, so handed-out pointers stay valid.
  std::vector<std::vector<std::uint8_t>> arrays_;
  std::vector<GeneratedImage> images_;
};

TEST(ImageStore, BuildCountsRowZeroImagesLongerThanTen) {
  SetBuilder builder;
  // An image counts if it is in row 0 and longer than 10 bytes. Lengths 64, 11 and 2048 qualify,
  // while 10 is just too short and the 64 bytes in row 2 are in the wrong row.
  builder.Image(0, 1, 64).Plain(0, 7, 10, 0, 0).Plain(0, 6, 11, 0, 0).Image(2, 0, 64).Image(0, 9, 2048);
  ImageStore store(kKey);
  EXPECT_EQ(store.BuildImageTable(builder.Set()), 3);  // columns 1, 6 and 9
  EXPECT_EQ(store.ImagesRemaining, 3);
  EXPECT_EQ(store.IsImagePending(1), 1);
  EXPECT_EQ(store.IsImagePending(6), 1);
  EXPECT_EQ(store.IsImagePending(7), 255);  // 10 bytes: selectable but not counted
  EXPECT_EQ(store.IsImagePending(0), 255);  // row 2 is never counted
  EXPECT_EQ(store.IsImagePending(9), 1);
  store.SelectImage(0xFD, 0);
  EXPECT_EQ(store.SelectedImage.ProgramLength, 10);
  EXPECT_EQ(store.ImageKindMark(6), 2);
  // The plain image gets its mark 2 even though it is too short to be counted.
  EXPECT_EQ(store.ImageKindMark(7), 2);
  EXPECT_EQ(store.ImageKindMark(9), 1);
  EXPECT_EQ(store.ImageKindMark(1), 0);
}

struct SelectCase {
  const char* name;
  std::uint8_t family;
  std::uint8_t board;
  std::uint8_t column;
  std::int32_t expectedLength;  // identifies which image was taken
};

TEST(ImageStore, SelectImageTakesTheBoardRowElseRowZero) {
  SetBuilder builder;
  // The images differ in length, so the length alone tells which one was taken; rows 16 and 32
  // share 1116. The lengths are also large enough for the mark bytes, or the store would treat the
  // images as missing.
  builder.Image(0, 0, 100).Image(5, 0, 105).Image(0, 1, 200).Image(2, 1, 202).Image(0, 6, 1100)
      .Image(16, 6, 1116).Share(32).Image(0, 9, 900).Image(0, 7, 1700);
  ImageStore store(kKey);
  store.BuildImageTable(builder.Set());
  const SelectCase cases[] = {
      {"unknown family goes to column 0", 0x41, 0, 0, 100},
      {"unknown family, board row", 0x00, 5, 0, 105},
      {"'B' default", 0x42, 2, 0, 100},
      {"'C' board 2", 0x43, 2, 1, 202},
      {"'C' board without row image", 0x43, 4, 1, 200},
      {"board 255 reads as an empty row", 0x43, 255, 1, 200},
      {"'H' board 5 has only row 0", 0x48, 5, 9, 900},
      {"0xFC board 16", 0xFC, 16, 6, 1116},
      {"0xFE board 16", 0xFE, 16, 6, 1116},
      {"board 32 shares row 16", 0xFC, 32, 6, 1116},
      {"0xFC other board", 0xFC, 19, 6, 1100},
      {"0xFD", 0xFD, 16, 7, 1700},
      {"'G' without any image", 0x47, 2, 8, 0},
      {"0xC7 column 5", 0xC7, 0, 5, 0},
  };
  // One store runs through the cases in turn, so a length of 0 after the 1700 of the case before
  // shows that a selection without an image clears the old one. The column is returned even then.
  for (const SelectCase& c : cases) {
    EXPECT_EQ(store.SelectImage(c.family, c.board), c.column) << c.name;
    EXPECT_EQ(store.SelectedImage.ProgramLength, c.expectedLength) << c.name;
  }
}

TEST(ImageStore, Rows16And32ShareOneWritableCopy) {
  SetBuilder builder;
  builder.Image(16, 6, 1100).Share(32);
  ImageStore store(kKey);
  store.BuildImageTable(builder.Set());
  // Equal pointers, not just equal bytes: the store has to notice that both rows were given the
  // same source array.
  EXPECT_EQ(store.Slot(16, 6).ProgramImage, store.Slot(32, 6).ProgramImage);
  store.SelectImage(0xFC, 16);
  store.SelectedImage.ProgramImage[0] = 0x77;  // programming patches the image in place
  store.SelectImage(0xFC, 32);
  // The second SelectImage filled the selection anew, so 0x77 can come only from the shared
  // buffer.
  EXPECT_EQ(store.SelectedImage.ProgramImage[0], 0x77);
}

TEST(ImageStore, ShortImagesCountAsNoImage) {
  SetBuilder builder;
  // Marks at bytes 14 and 15 need 16 bytes, and marks at 1024 and 1025 need 1026. One byte less,
  // 15 or 1025, and the length is set to 1, as for a placeholder.
  builder.Image(2, 1, 15).Image(0, 1, 16).Image(16, 6, 1025).Image(0, 6, 1026).Plain(0, 7, 8, 0, 0);
  ImageStore store(kKey);
  store.BuildImageTable(builder.Set());
  EXPECT_EQ(store.Slot(2, 1).ProgramLength, 1);
  EXPECT_EQ(store.Slot(0, 1).ProgramLength, 16);
  EXPECT_EQ(store.Slot(16, 6).ProgramLength, 1);
  EXPECT_EQ(store.Slot(0, 6).ProgramLength, 1026);
  EXPECT_EQ(store.Slot(0, 7).ProgramLength, 8);  // a plain image has no marks to read
  store.SelectImage(0x43, 2);
  EXPECT_EQ(store.SelectedImage.ProgramLength, 16);  // fell back to row 0
}

TEST(ImageStore, MarkImageDoneCountsOnlyWaitingImages) {
  SetBuilder builder;
  builder.Image(0, 1, 64).Image(0, 9, 64);
  ImageStore store(kKey);
  ASSERT_EQ(store.BuildImageTable(builder.Set()), 2);
  store.MarkImageDone(2);  // PendingMark 255: no image
  EXPECT_EQ(store.ImagesRemaining, 2);
  // The mark changes from 255 to 0 although no image was there. The count must not follow it, or
  // it would drop below the number of images still waiting.
  EXPECT_EQ(store.IsImagePending(2), 0);
  store.MarkImageDone(9);
  EXPECT_EQ(store.ImagesRemaining, 1);
  store.MarkImageDone(9);  // already done
  EXPECT_EQ(store.ImagesRemaining, 1);
  // The marks are derived from the table again, so column 9 waits once more and column 2 returns
  // to 255.
  EXPECT_EQ(store.MarkPresentImages(), 2);  // a new run waits for both again
  EXPECT_EQ(store.IsImagePending(9), 1);
  EXPECT_EQ(store.IsImagePending(2), 255);
}

TEST(ImageStore, ImageKeyAddsTheConstant) {
  ImageStore store(kKey);
  EXPECT_EQ(store.ImageKey(0), kKey);
  EXPECT_EQ(store.ImageKey(0xC0), static_cast<std::uint8_t>(0xC0 + kKey));
  // 0xFF + 0x80 is 0x17F, and the key keeps the low byte 0x7F.
  EXPECT_EQ(ImageStore(0xFF).ImageKey(0x80), 0x7F);
}

struct IdentityCase {
  const char* name;
  std::uint8_t family;
  std::uint8_t board;  // device board for selection
  std::uint8_t expectedBoard;
  std::uint8_t expectedPreparation;
};

TEST(ImageStore, LoadImageIdentityReadsMarksOrKeepsPlainFields) {
  SetBuilder builder;
  // The plain image has 300 bytes and thus no byte 1024, so its marks can come only from the slot
  // fields.
  builder.Image(0, 1, 64, 0x21, 0x83).Image(0, 7, 2048, 0x07, 0x02).Plain(0, 6, 300, 0x05, 0x01)
      .Image(16, 6, 1100, 0x20, 0x04);
  ImageStore store(kKey);
  store.BuildImageTable(builder.Set());
  const IdentityCase cases[] = {
      {"PIC18 bytes 14 and 15", 0x43, 0, 0x21, 0x83},
      {"PIC24 bytes 1024 and 1025", 0xFD, 0, 0x07, 0x02},
      {"plain image keeps its slot fields", 0xFC, 0, 0x05, 0x01},
      {"scrambled board row of column 6", 0xFE, 16, 0x20, 0x04},
  };
  for (const IdentityCase& c : cases) {
    store.SelectImage(c.family, c.board);
    store.LoadImageIdentity(c.family);
    EXPECT_EQ(store.SelectedImage.ImageBoardCode, c.expectedBoard) << c.name;
    EXPECT_EQ(store.SelectedImage.ImagePreparation, c.expectedPreparation) << c.name;
  }
  store.SelectImage(0x43, 0);
  // The selected image does hold 0x21 and 0x83. The family passed here, not the selection, decides
  // where the marks are read.
  store.LoadImageIdentity(0x41);  // no family of the table: both marks 0
  EXPECT_EQ(store.SelectedImage.ImageBoardCode, 0);
  EXPECT_EQ(store.SelectedImage.ImagePreparation, 0);
}

TEST(ImageStore, BoardMarksOfRowsOtherThanRowZeroColumnSixAreIgnored) {
  SetBuilder builder;
  // The three images carry the plain flag and the marks 9 and 9. The flag is honoured in row 0 of
  // columns 6 and 7, and the board code in row 0 of column 6 alone, the same limits the manifest
  // parser sets.
  builder.Plain(5, 6, 1100, 9, 9).Plain(0, 1, 64, 9, 9).Plain(0, 7, 64, 9, 9);
  ImageStore store(kKey);
  store.BuildImageTable(builder.Set());
  EXPECT_EQ(store.Slot(5, 6).PlainImage, 0);
  EXPECT_EQ(store.Slot(5, 6).ImageBoardCode, 0);
  EXPECT_EQ(store.Slot(0, 1).PlainImage, 0);
  EXPECT_EQ(store.Slot(0, 7).PlainImage, 1);
  EXPECT_EQ(store.Slot(0, 7).ImageBoardCode, 0);
}

}  // namespace
}  // namespace orvanel
