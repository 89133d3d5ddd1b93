/*
 * Holds the program's images in a table of board rows and controller columns and picks the one to
 * program. BuildImageTable copies a generated set into the slots and marks what is waiting;
 * SelectImage then finds the slot for a controller and board, and LoadImageIdentity reads the
 * marks of that selection, so it must come after SelectImage. Row 0 is the general row: it serves
 * boards without an image of their own and carries the pending marks. A ProgramLength of 0 or 1
 * means no image throughout.
 */
#include "images/image_table.h"

namespace orvanel {
namespace {

// Bytes that programming patches or reads in an image: the reset vector (up to
// 8 bytes) and, unless the image is plain, the identification bytes at 14/15
// (PIC18) or 1024/1025 (PIC24/dsPIC33). Shorter images count as no image.
std::int32_t MinimumImageLength(int column, bool plain) {
  if (plain) return 8;
  // One past the last identification byte: 1025 + 1 and 15 + 1.
  return (column == 6 || column == 7) ? 1026 : 16;
}

}  // namespace

// Codes not listed share column 0, so a result of 0 does not show that the family is known.
std::uint8_t ControllerColumnFor(std::uint8_t familyCode) {
  switch (familyCode) {
    case 0x43: return 1;
    case 0x44: return 2;
    case 0x45: return 3;
    case 0x46: return 4;
    case 0xC7: return 5;
    case 0xFC:
    case 0xFE: return 6;
    case 0xFD: return 7;
    case 0x47: return 8;
    case 0x48: return 9;
    default: return 0;
  }
}

// Covers the three codes that ControllerColumnFor sends to columns 6 and 7.
bool IsWideFamily(std::uint8_t familyCode) {
  return familyCode >= 0xFC && familyCode <= 0xFE;
}

ImageStore::ImageStore(std::uint8_t imageKeyConstant)
    : keyConstant_(imageKeyConstant), table_(kImageRows * kImageColumns) {}

// Rows lie one after another in the table. Neither index is checked, so callers must keep both in
// range.
ImageSlot& ImageStore::Slot(int row, int column) {
  return table_[static_cast<std::size_t>(row) * kImageColumns + column];
}

const ImageSlot& ImageStore::Slot(int row, int column) const {
  return table_[static_cast<std::size_t>(row) * kImageColumns + column];
}

// Copies are keyed by the source pointer: slots that name the same data share one buffer, and a
// rebuild reuses it instead of copying again. The first call fixes the size, so the same pointer
// must come with the same length each time.
std::uint8_t* ImageStore::OwnedCopy(const std::uint8_t* data, std::int32_t length) {
  if (data == nullptr || length <= 0) return nullptr;
  auto found = buffers_.find(data);
  if (found == buffers_.end()) {
    found = buffers_.emplace(data, std::vector<std::uint8_t>(data, data + length)).first;
  }
  return found->second.data();
}

// An entry outside the table is ignored, and a later entry for the same row and column replaces
// the earlier one. A part without data gets a null pointer and length 0.
void ImageStore::FillSlot(const GeneratedImage& image) {
  if (image.row < 0 || image.row >= kImageRows || image.column < 0 ||
      image.column >= kImageColumns) {
    return;
  }
  ImageSlot& slot = Slot(image.row, image.column);
  slot.EntryCode = OwnedCopy(image.entryCode, image.entryCodeLength);
  slot.EntryCodeLength = slot.EntryCode ? image.entryCodeLength : 0;
  slot.ProgramImage = OwnedCopy(image.programImage, image.programLength);
  slot.ProgramLength = slot.ProgramImage ? image.programLength : 0;
  slot.EepromImage = OwnedCopy(image.eepromImage, image.eepromLength);
  slot.EepromLength = slot.EepromImage ? image.eepromLength : 0;
  // The plain flag is taken over only for these two slots and the explicit marks only for column
  // 6; elsewhere the values in the set are ignored and stored as 0.
  const bool extras = image.row == 0 && (image.column == 6 || image.column == 7);
  slot.PlainImage = extras ? image.plainImage : 0;
  const bool marks = image.row == 0 && image.column == 6;
  slot.ImageBoardCode = marks ? image.imageBoardCode : 0;
  slot.ImagePreparation = marks ? image.imagePreparation : 0;
  // An image too short for the bytes programming patches or reads is no image.
  if (slot.ProgramLength > 1 && slot.ProgramLength < MinimumImageLength(image.column, slot.PlainImage != 0)) {
    // Length 1 is the placeholder's length, so every presence test sees no image. For example 500
    // bytes in column 6 fall short of 1026 and end up as 1.
    slot.ProgramLength = 1;
  }
}

std::int8_t ImageStore::BuildImageTable(const GeneratedImageSet& set) {
  // Only the lengths are cleared; a slot that the new set does not fill keeps its old pointers, so
  // presence must be judged by ProgramLength.
  for (ImageSlot& slot : table_) slot.ProgramLength = 0;
  for (std::size_t i = 0; i < set.imageCount; ++i) FillSlot(set.images[i]);
  return MarkPresentImages();
}

// Starts a fresh round: marks left by MarkImageDone are overwritten and the count begins again at
// 0. Only row 0 is looked at, so an image held only in a board row is not counted.
std::int8_t ImageStore::MarkPresentImages() {
  ImagesRemaining = 0;
  for (int column = 0; column < kUsedColumns; ++column) {
    ImageSlot& slot = Slot(0, column);
    slot.PendingMark = kPendingNone;
    if (slot.ProgramLength > 10) {
      slot.PendingMark = kPendingWaiting;
      ++ImagesRemaining;
    }
  }
  // Set whether or not these slots hold an image.
  Slot(0, 6).KindMark = 2;
  Slot(0, 7).KindMark = 2;
  Slot(0, 9).KindMark = 1;
  return ImagesRemaining;
}

// Prefers the board's own row and falls back to row 0. Family 0x45 with board 12 looks at row 12,
// column 3, and if that is absent takes row 0, column 3. Row 0 may be empty too, so the caller
// still has to check the selected length.
std::uint8_t ImageStore::SelectImage(std::uint8_t familyCode, std::uint8_t boardCode) {
  const std::uint8_t column = ControllerColumnFor(familyCode);
  // Board code 255 has no row of its own: it reads as an empty row.
  const ImageSlot* slot = boardCode < kImageRows ? &Slot(boardCode, column) : nullptr;
  SelectedRow = boardCode;
  if (slot == nullptr || slot->ProgramLength <= 1) {
    slot = &Slot(0, column);
    SelectedRow = 0;
  }
  SelectedColumn = column;
  // Copies the pointers, not the bytes: the selection shares its buffers with the table, and a
  // write through it changes the stored image.
  SelectedImage.EntryCode = slot->EntryCode;
  SelectedImage.EntryCodeLength = slot->EntryCodeLength;
  SelectedImage.ProgramImage = slot->ProgramImage;
  SelectedImage.ProgramLength = slot->ProgramLength;
  SelectedImage.EepromImage = slot->EepromImage;
  SelectedImage.EepromLength = slot->EepromLength;
  SelectedImage.PlainImage = slot->PlainImage;
  SelectedImage.ImageBoardCode = slot->ImageBoardCode;
  SelectedImage.ImagePreparation = slot->ImagePreparation;
  return column;
}

std::uint8_t ImageStore::IsImagePending(std::uint8_t column) const {
  return column < kImageColumns ? Slot(0, column).PendingMark : 0;
}

std::uint8_t ImageStore::ImageKindMark(std::uint8_t column) const {
  return column < kImageColumns ? Slot(0, column).KindMark : 0;
}

void ImageStore::MarkImageDone(std::uint8_t column) {
  if (column >= kImageColumns) return;
  ImageSlot& slot = Slot(0, column);
  // Only a mark that is positive as a signed byte lowers the count, so a column that was not
  // waiting leaves it alone.
  if (static_cast<std::int8_t>(slot.PendingMark) > 0) --ImagesRemaining;
  slot.PendingMark = kPendingDone;
}

std::uint8_t ImageStore::ImageKey(std::uint8_t x) const {
  // The sum wraps at 8 bits: 0xF0 + 0x20 gives 0x10.
  return static_cast<std::uint8_t>(x + keyConstant_);
}

void ImageStore::LoadImageIdentity(std::uint8_t familyCode) {
  std::int32_t offset = -1;
  if ((familyCode >= 0x42 && familyCode <= 0x48) || familyCode == 0xC7) offset = 14;
  if (familyCode >= 0xFB && familyCode <= 0xFE) offset = 1024;
  // Tested before the plain check, so an unlisted family clears the marks even for a plain image.
  if (offset < 0) {
    SelectedImage.ImageBoardCode = 0;
    SelectedImage.ImagePreparation = 0;
    return;
  }
  // A plain image has no scrambled marks to read; it keeps those SelectImage took from the slot.
  if (SelectedImage.PlainImage != 0) return;
  // Never read past the end of a short image: its marks read as 0.
  if (SelectedImage.ProgramImage == nullptr || SelectedImage.ProgramLength < offset + 2) {
    SelectedImage.ImageBoardCode = 0;
    SelectedImage.ImagePreparation = 0;
    return;
  }
  // With a key of 0x5A, a stored 0x59 reads as board code 3.
  SelectedImage.ImageBoardCode = SelectedImage.ProgramImage[offset] ^ ImageKey(0);
  SelectedImage.ImagePreparation = SelectedImage.ProgramImage[offset + 1] ^ ImageKey(0);
}

}  // namespace orvanel
