// Splits the byte stream the updater sends into commands and frames. Pure:
// fed one byte at a time, no I/O, no clock; the device resets it after a
// silence on the line to regain frame sync.
//
// What a byte at a frame boundary starts:
//   0x80..0xFF  a one-byte command (search bytes, programming entry); no
//               program address reaches 0x800000, so these never open a frame
//   0x40        an EEPROM frame: 0x40, address, data, 0x01, 0x00, checksum.
//               Program addresses stay below 0x400000 on every controller, so
//               the mark never collides with a BlockFrame, whatever the width
//               of the length field
//   0x04        a BootFrame, while BootFrames are allowed
//   0x00        while BootFrames are allowed: a BootFrame when the next byte is
//               15 (the access-token frame), else a BlockFrame at 0x00xxxx
//   other       a BlockFrame: 3 address bytes, length (1 or 2 bytes), data,
//               checksum
// A BlockFrame announcing more than max_data bytes cannot be resynced from
// inside: the reader reports it and swallows bytes until Reset().
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace orvanel::devsim {

enum class FrameKind { kCommand, kBlock, kEeprom, kBoot };

enum class FrameProblem {
  kNone,
  kBadChecksum,     // BlockFrame / EEPROM frame bytes do not add up to 0, or BootFrame sum wrong
  kBadEepromTail,   // EEPROM frame without 0x01 0x00 after the data byte
  kTooLong,         // BlockFrame length beyond max_data; the rest is swallowed
};

struct Frame {
  FrameKind kind = FrameKind::kCommand;
  std::uint8_t command = 0;          // kCommand: the byte; kBoot: the command code
  std::uint32_t address = 0;         // kBlock: 24-bit address; kEeprom: EEPROM address
  std::uint32_t declared_length = 0; // kBlock: the length field
  std::vector<std::uint8_t> data;    // kBlock: data field; kEeprom: the data byte; kBoot: payload
  std::vector<std::uint8_t> raw;     // every byte of the frame as received
  FrameProblem problem = FrameProblem::kNone;

  bool Ok() const { return problem == FrameProblem::kNone; }
};

class FrameReader {
 public:
  FrameReader(int length_bytes = 1, std::size_t max_data = 64);

  void SetBootFramesAllowed(bool allowed) { boot_allowed_ = allowed; }
  bool BootFramesAllowed() const { return boot_allowed_; }

  // One byte in; a frame when this byte completed one.
  std::optional<Frame> Push(std::uint8_t byte);
  // Drops a partial frame and ends swallowing.
  void Reset();
  bool AtBoundary() const { return state_ == State::kBoundary; }

 private:
  enum class State { kBoundary, kZeroSeen, kBlockHeader, kBlockData, kEeprom, kBootHeader, kBootBody, kSwallow };

  std::optional<Frame> Start(std::uint8_t byte);
  std::optional<Frame> BlockHeaderByte(std::uint8_t byte);
  std::optional<Frame> Finish(FrameProblem problem);

  int length_bytes_;
  std::size_t max_data_;
  bool boot_allowed_ = false;
  State state_ = State::kBoundary;
  Frame frame_;
  std::size_t need_ = 0;  // bytes still expected in the current state
};

}  // namespace orvanel::devsim
