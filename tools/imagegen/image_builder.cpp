/*
 * Turns the sparse byte map of a HEX file into contiguous program, EEPROM and entry-code bytes for
 * one controller. BuildImage picks the PIC18 or the wide builder, which finds the highest program
 * address, checks the resulting length, fills the gaps and then lays the given bytes over them.
 * The entry code is copied last, from the finished program.
 */
#include "image_builder.h"

#include <iterator>
#include <string>

#include "text_lines.h"

namespace orvanel::imagegen {
namespace {

constexpr std::uint32_t kPic18ProgramEnd = 0x200000;
constexpr std::uint32_t kPic18EepromStart = 0xF00000;
constexpr std::uint32_t kEepromFrameBytes = 256;
constexpr std::uint32_t kWideConfigurationStart = 0x1F00000;
// An instruction word is 24 bits wide but takes four HEX bytes: three that read 0xFF when erased
// and a fourth, always 0x00, with no flash behind it.
constexpr std::uint8_t kWideGap[4] = {0xFF, 0xFF, 0xFF, 0x00};

// Highest address below `end`, or memory.end() when there is none.
HexMemory::const_iterator LastBelow(const HexMemory& memory, std::uint32_t end) {
  // The map is sorted by address, so the entry before the first one at or above `end` is the
  // highest below it. An empty map stops at the begin() test, before std::prev could step out of
  // range.
  auto after = memory.lower_bound(end);
  if (after == memory.begin()) return memory.end();
  return std::prev(after);
}

bool CheckSize(std::uint32_t length, const HexByte& last, const ControllerInfo& controller, Diagnostic& error) {
  if (length <= controller.maxProgramBytes) return true;
  return Fail(error, last.line, "program image of " + std::to_string(length) + " bytes is larger than the " +
                                    controller.name + " holds (" + std::to_string(controller.maxProgramBytes) +
                                    " bytes)");
}

bool BuildPic18(const HexMemory& memory, const ControllerInfo& controller, BuiltImage& image, Diagnostic& error) {
  const auto last = LastBelow(memory, kPic18ProgramEnd);
  if (last == memory.end()) return Fail(error, 0, "the HEX file holds no program data");
  const std::uint32_t length = last->first + 1;
  // Checked before the application limit, so an image too big for the chip gets the size message
  // and one that only reaches into the reserved top gets the other.
  if (!CheckSize(length, last->second, controller, error)) return false;
  const std::uint32_t limit = ApplicationLimit(controller);
  if (length > limit) {
    return Fail(error, last->second.line,
                std::string(controller.name) + " image has its last byte at " + Hex(last->first, 4) +
                    ", at or above its application limit " + Hex(limit, 4) + " (the bootloader's reserved top " +
                    Hex(controller.maxProgramBytes - limit, 3) + " bytes; the updater would cut it there)");
  }
  image.program.assign(length, 0xFF);
  for (auto it = memory.begin(); it != memory.end() && it->first < kPic18ProgramEnd; ++it) {
    image.program[it->first] = it->second.value;
  }
  // Everything from 0xF00000 up counts as EEPROM, so a stray byte far above it is an error here
  // and is not dropped.
  for (auto it = memory.lower_bound(kPic18EepromStart); it != memory.end(); ++it) {
    const std::uint32_t offset = it->first - kPic18EepromStart;
    if (offset >= kEepromFrameBytes) {
      return Fail(error, it->second.line, "EEPROM data at address " + Hex(offset, 3) +
                                              " is beyond 255: the EEPROM frame has a one-byte address");
    }
    // Addresses come in ascending order, so the vector only grows. With bytes at offsets 0 and 3
    // alone it ends 4 long, with 0xFF at 1 and 2; without EEPROM data it stays empty.
    if (image.eeprom.size() <= offset) image.eeprom.resize(offset + 1, 0xFF);
    image.eeprom[offset] = it->second.value;
  }
  return true;
}

bool BuildWide(const HexMemory& memory, const ControllerInfo& controller, BuiltImage& image, Diagnostic& error) {
  const auto last = LastBelow(memory, kWideConfigurationStart);
  if (last == memory.end()) return Fail(error, 0, "the HEX file holds no program data");
  // Rounds up to a whole instruction word: a last byte at 0x402 gives 0x404, and so does one at
  // 0x403.
  const std::uint32_t length = (last->first / 4 + 1) * 4;
  if (!CheckSize(length, last->second, controller, error)) return false;
  image.program.resize(length);
  for (std::uint32_t i = 0; i < length; ++i) image.program[i] = kWideGap[i % 4];
  for (auto it = memory.begin(); it != memory.end() && it->first < kWideConfigurationStart; ++it) {
    image.program[it->first] = it->second.value;
  }
  return true;
}

}  // namespace

bool BuildImage(const HexMemory& memory, const ControllerInfo& controller, int entryLength, BuiltImage& image,
                Diagnostic& error) {
  // Clears what an earlier call left, as the EEPROM vector is only ever extended. After a failure
  // the image may be partly filled and must not be used.
  image = BuiltImage{};
  const bool built = controller.wide ? BuildWide(memory, controller, image, error)
                                     : BuildPic18(memory, controller, image, error);
  if (!built) return false;
  // Keeps the copy below inside the program. A negative entryLength becomes a huge size_t and
  // fails here as well.
  if (image.program.size() < static_cast<std::size_t>(entryLength)) {
    return Fail(error, 0, "program image of " + std::to_string(image.program.size()) +
                              " bytes is shorter than its entry code of " + std::to_string(entryLength) + " bytes");
  }
  image.entryCode.assign(image.program.begin(), image.program.begin() + entryLength);
  return true;
}

}  // namespace orvanel::imagegen
