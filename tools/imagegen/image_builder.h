// Turns the bytes of a HEX file into the images of one table slot.
#pragma once
#include <cstdint>
#include <vector>

#include "controllers.h"
#include "diagnostic.h"
#include "intel_hex.h"

namespace orvanel::imagegen {

struct BuiltImage {
  std::vector<std::uint8_t> entryCode;  // first program bytes, in the clear
  std::vector<std::uint8_t> program;    // plain, not yet scrambled
  std::vector<std::uint8_t> eeprom;
};

// PIC18: program bytes below 0x200000 from address 0, gaps 0xFF; EEPROM from
// 0xF00000 (at most 256 bytes, the EEPROM frame has a one-byte address);
// ID locations and configuration are left out.
// PIC24/dsPIC33: HEX byte addresses below 0x1F00000 as they are, gaps filled
// with FF FF FF 00 by position in the instruction word, whole words only;
// configuration is left out.
// On failure fills error.line (the HEX record at fault, 0 if none) and error.message.
bool BuildImage(const HexMemory& memory, const ControllerInfo& controller, int entryLength,
                BuiltImage& image, Diagnostic& error);

}  // namespace orvanel::imagegen
