// What a simulated device is: one controller or a chain of them, the failures
// it plays in a run, and optional line timing.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvanel::devsim {

// Program memory geometry of a controller. Addresses on the wire are in
// address units; memory holds `address_unit` bytes per unit.
struct MemoryLayout {
  std::uint32_t program_bytes = 0x8000;
  std::uint32_t block_bytes = 64;
  std::uint32_t address_unit = 1;
  std::uint32_t reserved_top = 0x1C0;  // address units above the application limit

  std::uint32_t ProgramUnits() const { return program_bytes / address_unit; }
  std::uint32_t BlockUnits() const { return block_bytes / address_unit; }
  // First address of the bootloader's area: where the fix block goes.
  std::uint32_t ApplicationLimit() const { return ProgramUnits() - reserved_top; }
  // Bytes of the length field of a BlockFrame.
  int LengthFieldBytes() const { return block_bytes > 255 ? 2 : 1; }
};

// Geometry by family code and bootloader version (the top reserve grows from
// version 5 on; the 24J10 keeps a bigger one).
MemoryLayout LayoutForFamily(std::uint8_t family, std::uint8_t version);
bool IsWordAddressed(std::uint8_t family);  // the PIC24/dsPIC33 codes

struct DeviceRecordConfig {
  std::string text;  // up to 24 characters
  std::uint16_t protected_start = 0;
  std::uint16_t protected_length = 0;
};

// When a controller of a chain stops answering and lets the next one answer.
enum class HandOver {
  kNever,         // keeps answering (the last controller of a chain always does)
  kQuietGap,      // after its fix block, the first byte that follows a silence of hand_over_gap_ms
  kAfterBootFrames,  // after its fix block, on BootFrame 0x04 following 0x00 with the right token
};

struct ControllerConfig {
  std::uint8_t family = 0x48;
  std::uint8_t version = 9;
  std::uint8_t board = 2;
  std::uint8_t preparation = 1;
  bool short_identity = false;
  std::optional<DeviceRecordConfig> record;  // sent only for extended versions 8..31
  std::vector<std::uint8_t> search_bytes = {0xC2, 0xC5, 0xC6};
  MemoryLayout layout;
  bool plain = false;  // images for this controller are sent unscrambled
  HandOver hand_over = HandOver::kQuietGap;
  int hand_over_gap_ms = 1000;
  std::uint8_t key_constant = 0;
  std::vector<std::uint8_t> access_token;  // 15 bytes
};

// A controller with the defaults of its family: geometry, a short record for
// versions 8..31, the build's key constant and access token, and the hand-over
// the updater's multi-image run expects (BootFrames for the PIC24/dsPIC33
// codes, a quiet gap otherwise).
ControllerConfig MakeController(std::uint8_t family, std::uint8_t version = 9);

// Failure modes. Frames are the BlockFrames (program, fix, EEPROM) numbered
// from 0 in arrival order over the whole run; a resend of a frame that was not
// accepted (same kind and address) keeps its number.
struct Failure {
  enum class Kind {
    kRefuse,         // answer 'N' to the first `count` arrivals of frame `frame`
    kSilent,         // no answer and no write for the first `count` arrivals of frame `frame`
    kGarbage,        // `bytes` before each of the first `count` identity answers
    kCloseAfter,     // accept frame `frame`, then close the line (cable pulled)
    kLate,           // answer frame `frame` after `delay_ms`
    kFlood,          // keep sending `bytes` (0xAA if empty) for as long as the line is up
    kLateRecord,     // `count` 'K' bytes trickle `delay_ms` apart before the record, which leaves
                     // no later than `latest_ms` after the identity (a repeated 'K' after an
                     // identity only commits it again); first identity of a visit only
    kLateEntry,      // answer the programming-mode entry byte after `delay_ms`
  };
  Kind kind = Kind::kRefuse;
  int frame = 0;
  int count = 1;
  int delay_ms = 0;
  int latest_ms = 0;
  std::vector<std::uint8_t> bytes;

  static Failure Refuse(int frame, int times);
  static Failure Silent(int frame, int times = 1);
  static Failure Garbage(std::vector<std::uint8_t> bytes, int times = 1);
  static Failure CloseAfter(int frame);
  static Failure Late(int frame, int delay_ms);
  static Failure Flood(std::vector<std::uint8_t> bytes = {});
  static Failure LateRecord(int fill_bytes, int byte_ms, int latest_ms);
  static Failure LateEntry(int delay_ms);
};

// Line timing, off by default: every byte in both directions takes
// bits_per_byte / baud seconds, and every program, fix or EEPROM write
// takes write_ms before its answer.
struct Timing {
  bool enabled = false;
  std::uint32_t baud = 115200;
  std::uint32_t bits_per_byte = 11;
  int write_ms = 2;

  std::int64_t ByteMicros() const;
};

struct DeviceConfig {
  std::vector<ControllerConfig> chain;  // answers one at a time, in this order
  std::vector<Failure> failures;
  Timing timing;
  // A partial frame is dropped when the line was silent this long (resync).
  int frame_gap_ms = 200;
  // Each update (an identity answered after frames came in) starts on erased
  // memory; what the earlier ones left is kept for the check at the end.
  bool erase_each_update = false;
};

}  // namespace orvanel::devsim
