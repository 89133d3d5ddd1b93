// The shape of the image data that the image generator writes at build time.
// A build carries one set (BuiltInImageSet); tests build sets of their own.
#pragma once
#include <cstddef>
#include <cstdint>

namespace orvanel {

// One slot the image table fills. Absent images are one-byte placeholders
// holding 0, each with length 1.
struct GeneratedImage {
  int row;     // BoardCode, 0..254
  int column;  // ControllerColumn, 0..46
  const std::uint8_t* entryCode;
  std::int32_t entryCodeLength;
  const std::uint8_t* programImage;  // scrambled unless plainImage
  std::int32_t programLength;
  const std::uint8_t* eepromImage;
  std::int32_t eepromLength;
  std::uint8_t plainImage;        // only row 0 columns 6 and 7 may set it
  std::uint8_t imageBoardCode;    // only row 0 column 6
  std::uint8_t imagePreparation;  // only row 0 column 6
};

struct GeneratedImageSet {
  const char* buildIdentity;  // nullptr: a build without identity
  const GeneratedImage* images;
  std::size_t imageCount;
};

// The set this program was built with (generated into the build tree).
const GeneratedImageSet& BuiltInImageSet();

}  // namespace orvanel
