/*
 * Fills in the description of a simulated device: memory geometry by family code, a controller
 * with its family's defaults, and the scripted failures. MakeController takes its layout from
 * LayoutForFamily, and the family test there also decides how a chain moves on. The Failure
 * factories set only the fields their kind uses and leave the rest at the defaults.
 */
#include "config.h"

#include <utility>

#include "build_settings.h"

namespace orvanel::devsim {

namespace {

std::uint32_t Pic18ProgramBytes(std::uint8_t family) {
  switch (family) {
    case 0x44: case 0x45: case 0xC7: return 0x4000;
    case 0x46: return 0x2000;
    case 0x48: return 0x10000;
    default: return 0x8000;  // 'B', 'C', 'G' and unknown codes
  }
}

}  // namespace

bool IsWordAddressed(std::uint8_t family) { return family >= 0xFC && family <= 0xFE; }

MemoryLayout LayoutForFamily(std::uint8_t family, std::uint8_t version) {
  MemoryLayout layout;
  if (IsWordAddressed(family)) {
    // Sizes here are in address units of two bytes. Family 0xFD has 0x15400 units, so 0x2A800
    // bytes, and its application limit is 0x15400 - 128 = 0x15380.
    const std::uint32_t units = family == 0xFD ? 0x15400 : 0xA800;
    layout.address_unit = 2;
    layout.program_bytes = units * 2;
    layout.block_bytes = 256;
    layout.reserved_top = 128;  // the fix block; the bootloader sits above the program area
    return layout;
  }
  layout.program_bytes = Pic18ProgramBytes(family);
  // Family 0x48 at version 9 reserves 0x1C0 of its 0x10000 units, which puts the application limit
  // at 0xFE40.
  layout.reserved_top = family == 0xC7 ? 0x440 : (version < 5 ? 0x140 : 0x1C0);
  return layout;
}

ControllerConfig MakeController(std::uint8_t family, std::uint8_t version) {
  ControllerConfig c;
  c.family = family;
  c.version = version;
  c.layout = LayoutForFamily(family, version);
  if (version >= 8 && version <= 31) c.record = DeviceRecordConfig{"DEVSIM", 0, 0};
  c.hand_over = IsWordAddressed(family) ? HandOver::kAfterBootFrames : HandOver::kQuietGap;
  c.key_constant = build::kImageKeyConstant;
  c.access_token.assign(build::kAccessToken.begin(), build::kAccessToken.end());
  return c;
}

Failure Failure::Refuse(int frame, int times) {
  Failure f;
  f.kind = Kind::kRefuse;
  f.frame = frame;
  f.count = times;
  return f;
}

Failure Failure::Silent(int frame, int times) {
  Failure f;
  f.kind = Kind::kSilent;
  f.frame = frame;
  f.count = times;
  return f;
}

Failure Failure::Garbage(std::vector<std::uint8_t> bytes, int times) {
  Failure f;
  f.kind = Kind::kGarbage;
  f.bytes = std::move(bytes);
  f.count = times;
  return f;
}

Failure Failure::CloseAfter(int frame) {
  Failure f;
  f.kind = Kind::kCloseAfter;
  f.frame = frame;
  return f;
}

Failure Failure::Late(int frame, int delay_ms) {
  Failure f;
  f.kind = Kind::kLate;
  f.frame = frame;
  f.delay_ms = delay_ms;
  return f;
}

Failure Failure::Flood(std::vector<std::uint8_t> bytes) {
  Failure f;
  f.kind = Kind::kFlood;
  f.bytes = bytes.empty() ? std::vector<std::uint8_t>{0xAA} : std::move(bytes);
  return f;
}

Failure Failure::LateEntry(int delay_ms) {
  Failure f;
  f.kind = Kind::kLateEntry;
  f.delay_ms = delay_ms;
  return f;
}

Failure Failure::LateRecord(int fill_bytes, int byte_ms, int latest_ms) {
  Failure f;
  f.kind = Kind::kLateRecord;
  // The filler bytes reuse count and delay_ms, so for this kind count is a number of bytes and not
  // of repeats.
  f.count = fill_bytes;
  f.delay_ms = byte_ms;
  f.latest_ms = latest_ms;
  return f;
}

std::int64_t Timing::ByteMicros() const {
  if (baud == 0) return 0;
  // Multiplied in 64 bits, then truncated: 11 bits at 115200 baud give 95 microseconds a byte. A
  // zero baud returns 0 above instead of dividing.
  return static_cast<std::int64_t>(bits_per_byte) * 1000000 / baud;
}

}  // namespace orvanel::devsim
