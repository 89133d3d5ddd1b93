// Builds every slot of an image set from its manifest and HEX files.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "diagnostic.h"
#include "image_builder.h"
#include "manifest.h"

namespace orvanel::imagegen {

struct SlotImage {
  int row = 0;
  int column = 0;
  bool present = false;  // false: the three one-byte placeholders
  BuiltImage image;      // program already scrambled unless plain
  bool plain = false;
  std::uint8_t board = 0;
  std::uint8_t preparation = 0;
};

struct ImageSetData {
  std::optional<std::string> identity;
  // One per slot the table fills, in table order, except the shared row 32 of
  // column 6, which the emitter points at row 16.
  std::vector<SlotImage> slots;
};

// Reads a whole file; false when it cannot be read.
using FileReader = std::function<bool(const std::string& path, std::string& contents)>;

// HEX file names are taken relative to manifestDir. Errors name the HEX file
// and record, or the manifest and section line for a file that cannot be read.
bool AssembleImageSet(const Manifest& manifest, const std::string& manifestPath, std::uint8_t keyConstant,
                      const FileReader& readFile, ImageSetData& set, Diagnostic& error);

}  // namespace orvanel::imagegen
