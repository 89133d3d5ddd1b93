// The controller's program memory and data EEPROM as the bootloader would
// leave them, and what they should hold after an image was written.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "config.h"

namespace orvanel::devsim {

inline constexpr std::uint32_t kEepromBytes = 256;  // the frame carries an 8-bit address

// The key a write block at `address` (address units) was scrambled with.
std::uint8_t BlockKey(std::uint32_t address, std::uint8_t key_constant);
// XOR with BlockKey; the same call scrambles and unscrambles.
void ApplyBlockKey(std::vector<std::uint8_t>& bytes, std::uint32_t address, std::uint8_t key_constant);

class MemoryModel {
 public:
  explicit MemoryModel(const MemoryLayout& layout);

  // Writes data at address (units); false when it does not fit program memory.
  bool WriteProgram(std::uint32_t address, const std::vector<std::uint8_t>& data);
  void WriteEeprom(std::uint8_t address, std::uint8_t value) { eeprom_[address] = value; }

  const std::vector<std::uint8_t>& Program() const { return program_; }
  const std::vector<std::uint8_t>& Eeprom() const { return eeprom_; }

 private:
  std::uint32_t unit_;
  std::vector<std::uint8_t> program_;  // erased: 0xFF
  std::vector<std::uint8_t> eeprom_;   // erased: 0xFF
};

// An application as it comes from its HEX file: program bytes from address 0
// in image form (PIC24/dsPIC33: 4 bytes per instruction word), EEPROM bytes
// from EEPROM address 0.
struct SourceImage {
  std::vector<std::uint8_t> program;
  std::vector<std::uint8_t> eeprom;
};

// The jump into the bootloader that must end up at address 0, in image byte
// order: a PIC18 GOTO (4 bytes) or a PIC24/dsPIC33 GOTO (8 bytes).
std::vector<std::uint8_t> BootloaderJump(std::uint8_t family, std::uint8_t version);

struct ExpectedMemory {
  std::vector<std::uint8_t> program;
  std::vector<std::uint8_t> eeprom;
};

// Memory after a correct update: the image (cut at the application limit),
// the bootloader jump over its first bytes, and the fix block at the limit:
// erased, with the application's first `entry_code_length` bytes at its end.
// For the 25K80/26K80 only the first 4 of those bytes survive (the rest is 0).
ExpectedMemory BuildExpected(const SourceImage& image, const ControllerConfig& controller,
                             std::uint32_t entry_code_length = 8);

// First byte offset where the two differ (also when the lengths differ).
std::optional<std::uint32_t> FirstDifference(const std::vector<std::uint8_t>& actual,
                                             const std::vector<std::uint8_t>& expected);

}  // namespace orvanel::devsim
