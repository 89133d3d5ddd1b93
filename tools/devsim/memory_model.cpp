/*
 * Keeps a byte copy of program memory and EEPROM for blocks to be written into, and separately
 * works out what both must hold after a correct update. BuildExpected lays the image, the jump
 * from BootloaderJump and the fix block over erased bytes, and FirstDifference compares two such
 * vectors. Program addresses come in address units and are multiplied by the unit size, because
 * the vectors are indexed in bytes.
 */
#include "memory_model.h"

#include <algorithm>

namespace orvanel::devsim {

// Only the low address byte counts and the sum wraps at 256: address 0x1240 with constant 0xD0
// gives 0x40 + 0xD0 = 0x110, so the key is 0x10.
std::uint8_t BlockKey(std::uint32_t address, std::uint8_t key_constant) {
  return static_cast<std::uint8_t>((address & 0xFF) + key_constant);
}

void ApplyBlockKey(std::vector<std::uint8_t>& bytes, std::uint32_t address, std::uint8_t key_constant) {
  const std::uint8_t key = BlockKey(address, key_constant);
  for (std::uint8_t& b : bytes) b ^= key;
}

MemoryModel::MemoryModel(const MemoryLayout& layout)
    : unit_(layout.address_unit), program_(layout.program_bytes, 0xFF), eeprom_(kEepromBytes, 0xFF) {}

bool MemoryModel::WriteProgram(std::uint32_t address, const std::vector<std::uint8_t>& data) {
  // The product is taken in 64 bits so that a large address cannot wrap round and pass the size
  // check.
  const std::uint64_t offset = static_cast<std::uint64_t>(address) * unit_;
  if (offset + data.size() > program_.size()) return false;
  std::copy(data.begin(), data.end(), program_.begin() + static_cast<std::ptrdiff_t>(offset));
  return true;
}

namespace {

// Where each bootloader starts (address units), by family and version group.
std::uint32_t BootloaderStart(std::uint8_t family, std::uint8_t version) {
  const bool v5 = version >= 5;
  switch (family) {
    case 0x42: case 0x43: return v5 ? 0x7E80 : 0x7F00;
    case 0x44: case 0x45: return v5 ? 0x3E80 : 0x3F00;
    case 0x46: return 0x1F00;
    case 0x47: return 0x7E80;
    case 0x48: return 0xFE80;
    case 0xC7: return 0x3C00;
    case 0xFC: case 0xFE: return 0xA800;
    case 0xFD: return 0x15400;
    default: return 0;
  }
}

bool KeepsOnlyGoto(std::uint8_t family) { return family == 0x47 || family == 0x48; }

}  // namespace

std::vector<std::uint8_t> BootloaderJump(std::uint8_t family, std::uint8_t version) {
  const std::uint32_t target = BootloaderStart(family, version);
  if (IsWordAddressed(family)) {
    // GOTO: 0x04 opcode with target bits 15-0, then a word with bits 22-16.
    return {static_cast<std::uint8_t>(target), static_cast<std::uint8_t>(target >> 8), 0x04, 0x00,
            static_cast<std::uint8_t>((target >> 16) & 0x7F), 0x00, 0x00, 0x00};
  }
  // GOTO: 0xEF00 | word address bits 7-0, then 0xF000 | bits 19-8; words low byte first.
  const std::uint32_t word = target / 2;
  return {static_cast<std::uint8_t>(word), 0xEF, static_cast<std::uint8_t>(word >> 8),
          static_cast<std::uint8_t>(0xF0 | ((word >> 16) & 0x0F))};
}

ExpectedMemory BuildExpected(const SourceImage& image, const ControllerConfig& controller,
                             std::uint32_t entry_code_length) {
  const MemoryLayout& layout = controller.layout;
  ExpectedMemory out{std::vector<std::uint8_t>(layout.program_bytes, 0xFF),
                     std::vector<std::uint8_t>(kEepromBytes, 0xFF)};
  const std::size_t limit_bytes = static_cast<std::size_t>(layout.ApplicationLimit()) * layout.address_unit;
  const std::size_t n = std::min(image.program.size(), limit_bytes);
  std::copy(image.program.begin(), image.program.begin() + static_cast<std::ptrdiff_t>(n), out.program.begin());

  const std::vector<std::uint8_t> jump = BootloaderJump(controller.family, controller.version);
  // The jump stops at the image's end, so an image shorter than the jump gets only part of it.
  for (std::size_t i = 0; i < jump.size() && i < n; ++i) out.program[i] = jump[i];

  std::vector<std::uint8_t> entry(entry_code_length, 0xFF);
  for (std::size_t i = 0; i < entry.size(); ++i) {
    // Read from the image and not from out.program, whose first bytes already hold the jump.
    entry[i] = i < image.program.size() ? image.program[i] : 0xFF;
    if (KeepsOnlyGoto(controller.family) && i >= 4) entry[i] = 0;
  }
  // The entry code is aligned to the end of the block after the limit: with a 64-byte block and 8
  // entry bytes it starts at limit + 56.
  const std::size_t fix_end = limit_bytes + layout.block_bytes;
  if (entry.size() <= layout.block_bytes && fix_end <= out.program.size())
    std::copy(entry.begin(), entry.end(), out.program.begin() + static_cast<std::ptrdiff_t>(fix_end - entry.size()));

  // EEPROM data beyond 256 bytes wraps, so byte 256 replaces byte 0.
  for (std::size_t i = 0; i < image.eeprom.size(); ++i) out.eeprom[i % kEepromBytes] = image.eeprom[i];
  return out;
}

std::optional<std::uint32_t> FirstDifference(const std::vector<std::uint8_t>& actual,
                                             const std::vector<std::uint8_t>& expected) {
  const std::size_t n = std::min(actual.size(), expected.size());
  for (std::size_t i = 0; i < n; ++i)
    if (actual[i] != expected[i]) return static_cast<std::uint32_t>(i);
  // When one vector is the start of the other, the shorter length is reported: 4 against 6 bytes
  // gives 4.
  if (actual.size() != expected.size()) return static_cast<std::uint32_t>(n);
  return std::nullopt;
}

}  // namespace orvanel::devsim
