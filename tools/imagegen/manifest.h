// Reader of imageset.ini, the manifest of an image-set folder:
//
//   identity=YOQ_RAZU 01.14.00      optional; absent: a build without identity
//   [row 0 column 9]                one section per slot of the image table
//   hex=demo.hex                    Intel HEX file, relative to the manifest
//   entry=8                         EntryCodeLength: 4 or 8
//   plain=1                         row 0 of columns 6 and 7 only
//   board=0x05                      row 0 of column 6 only
//   preparation=0x01                row 0 of column 6 only
//
// '#' starts a comment anywhere on a line (an identity cannot hold one).
// Blanks around keys and values are ignored. The identity line must come
// before the first section. Row 32 of column 6 cannot be given: the table
// shares row 16's image with it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostic.h"

namespace orvanel::imagegen {

struct ManifestSlot {
  int row = 0;
  int column = 0;
  int line = 0;  // the section header
  std::string hexFile;
  int entryLength = 0;
  bool plain = false;
  std::uint8_t board = 0;
  std::uint8_t preparation = 0;
};

struct Manifest {
  std::optional<std::string> identity;
  std::vector<ManifestSlot> slots;
};

// On failure fills error.line and error.message (not error.file).
bool ParseManifest(std::string_view text, Manifest& manifest, Diagnostic& error);

}  // namespace orvanel::imagegen
