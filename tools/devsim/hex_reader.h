// A small Intel HEX reader for the check of what a device received: the
// application's program bytes and data EEPROM in the form the updater sends.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "memory_model.h"

namespace orvanel::devsim {

// Byte address -> value, as the file states it.
using HexBytes = std::map<std::uint32_t, std::uint8_t>;

// 0, or -1 on a malformed record (bad digits, length or checksum); `error`
// names the line.
int ParseHex(const std::string& text, HexBytes& out, std::string& error);

// The image a controller is programmed with. PIC18: program bytes at their
// byte addresses, gaps 0xFF, data EEPROM from 0xF00000. PIC24/dsPIC33: the
// file's byte addresses are twice the program address, 4 bytes per
// instruction word with a zero phantom byte; gaps are FF FF FF 00 and the
// image ends on a whole word. Bytes at or above the program memory are left out.
SourceImage ImageFromHex(const HexBytes& bytes, const MemoryLayout& layout);

}  // namespace orvanel::devsim
