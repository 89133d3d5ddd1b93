// The embedded firmware images: which are present, which one fits an
// identified device, the multi-image bookkeeping and the scrambling key.
// Nothing here fails: a missing image is a ProgramLength of 0 or 1.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "images/generated_image_set.h"

namespace orvanel {

inline constexpr int kImageRows = 255;
inline constexpr int kImageColumns = 47;
inline constexpr int kUsedColumns = 10;

inline constexpr std::uint8_t kPendingNone = 255;
inline constexpr std::uint8_t kPendingWaiting = 1;
inline constexpr std::uint8_t kPendingDone = 0;

struct ImageSlot {
  std::uint8_t* EntryCode = nullptr;
  std::int32_t EntryCodeLength = 0;
  std::uint8_t* ProgramImage = nullptr;
  std::int32_t ProgramLength = 0;
  std::uint8_t* EepromImage = nullptr;
  std::int32_t EepromLength = 0;
  std::uint8_t PlainImage = 0;
  std::uint8_t ImageBoardCode = 0;
  std::uint8_t ImagePreparation = 0;
  std::uint8_t PendingMark = 0;
  std::uint8_t KindMark = 0;
};

// The copy of the chosen slot that programming works from (PlainImage widened).
struct SelectedImageCopy {
  std::uint8_t* EntryCode = nullptr;
  std::int32_t EntryCodeLength = 0;
  std::uint8_t* ProgramImage = nullptr;
  std::int32_t ProgramLength = 0;
  std::uint8_t* EepromImage = nullptr;
  std::int32_t EepromLength = 0;
  std::int32_t PlainImage = 0;
  std::uint8_t ImageBoardCode = 0;
  std::uint8_t ImagePreparation = 0;
};

// Column of the image table for a reported family code (unknown codes: 0).
std::uint8_t ControllerColumnFor(std::uint8_t familyCode);

// True for the family codes whose images hold two bytes per address unit.
bool IsWideFamily(std::uint8_t familyCode);

// Process-wide image store: build one per process (or per test).
class ImageStore {
 public:
  explicit ImageStore(std::uint8_t imageKeyConstant);

  // Fills the table from generated data, marks present images, returns their count.
  std::int8_t BuildImageTable(const GeneratedImageSet& set);
  std::int8_t MarkPresentImages();
  std::uint8_t SelectImage(std::uint8_t familyCode, std::uint8_t boardCode);
  std::uint8_t IsImagePending(std::uint8_t column) const;
  std::uint8_t ImageKindMark(std::uint8_t column) const;
  void MarkImageDone(std::uint8_t column);
  std::uint8_t ImageKey(std::uint8_t x) const;
  void LoadImageIdentity(std::uint8_t familyCode);

  ImageSlot& Slot(int row, int column);
  const ImageSlot& Slot(int row, int column) const;

  SelectedImageCopy SelectedImage;
  // Where SelectedImage came from; -1 until SelectImage ran.
  int SelectedRow = -1;
  int SelectedColumn = -1;
  std::int8_t ImagesRemaining = 0;
  std::uint8_t MultiImageMode = 0;

 private:
  std::uint8_t* OwnedCopy(const std::uint8_t* data, std::int32_t length);
  void FillSlot(const GeneratedImage& image);

  std::uint8_t keyConstant_;
  std::vector<ImageSlot> table_;  // kImageRows x kImageColumns, row-major
  // Writable copies of the generated arrays; slots that share an array share its copy.
  std::map<const std::uint8_t*, std::vector<std::uint8_t>> buffers_;
};

}  // namespace orvanel
