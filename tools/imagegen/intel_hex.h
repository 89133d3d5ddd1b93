// Intel HEX reader: turns the text of a HEX file into a sparse byte map.
#pragma once
#include <cstdint>
#include <map>
#include <string_view>

#include "diagnostic.h"

namespace orvanel::imagegen {

struct HexByte {
  std::uint8_t value;
  int line;  // the record that gave it, for messages about it later
};

// Byte address (as the HEX file counts) -> byte.
using HexMemory = std::map<std::uint32_t, HexByte>;

// Accepts record types 00, 01, 02 and 04; 03 and 05 (start addresses) are
// checked and ignored. Every record's checksum is verified, an address given
// twice is an error, and the text must end with an end-of-file record.
// On failure fills error.line and error.message (not error.file).
bool ParseIntelHex(std::string_view text, HexMemory& memory, Diagnostic& error);

}  // namespace orvanel::imagegen
