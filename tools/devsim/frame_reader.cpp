/*
 * Runs a state machine over the incoming bytes: Start picks the frame kind from the first byte,
 * Push collects the rest in raw, and Finish hands the frame out and returns to the boundary. need_
 * counts the bytes a state still waits for, and fields are cut from raw once enough have arrived.
 * Checksum faults come back as frames with a problem set, so the caller can log and refuse them.
 */
#include "frame_reader.h"

#include <utility>

namespace orvanel::devsim {

namespace {

constexpr std::uint8_t kEepromMark = 0x40;
constexpr std::uint8_t kBootAccess = 0x00;
constexpr std::uint8_t kBootHandOver = 0x04;
constexpr std::uint8_t kAccessTokenLength = 15;
constexpr std::size_t kEepromFrameBytes = 6;

std::uint8_t Sum8(const std::vector<std::uint8_t>& bytes) {
  std::uint8_t sum = 0;
  for (std::uint8_t b : bytes) sum = static_cast<std::uint8_t>(sum + b);
  return sum;
}

}  // namespace

// Any width other than 2 is treated as 1.
FrameReader::FrameReader(int length_bytes, std::size_t max_data)
    : length_bytes_(length_bytes == 2 ? 2 : 1), max_data_(max_data) {}

void FrameReader::Reset() {
  state_ = State::kBoundary;
  frame_ = Frame{};
  need_ = 0;
}

std::optional<Frame> FrameReader::Push(std::uint8_t byte) {
  if (state_ == State::kSwallow) return std::nullopt;
  if (state_ == State::kBoundary) return Start(byte);
  // Stored before the switch, so each case finds the current byte already in raw.
  frame_.raw.push_back(byte);
  switch (state_) {
    case State::kZeroSeen:
      if (byte == kAccessTokenLength) {
        frame_.kind = FrameKind::kBoot;
        frame_.command = kBootAccess;
        state_ = State::kBootBody;
        // 15 token bytes and the two sum bytes.
        need_ = kAccessTokenLength + 2u;
        return std::nullopt;
      }
      frame_.kind = FrameKind::kBlock;
      state_ = State::kBlockHeader;
      // Two address bytes are in by now, so one is left plus the length field; Start asks for two
      // because it has seen only the first.
      need_ = 1u + static_cast<std::size_t>(length_bytes_);
      return std::nullopt;
    case State::kBlockHeader:
      return BlockHeaderByte(byte);
    case State::kBlockData:
      if (--need_ > 0) return std::nullopt;
      // All bytes including the checksum add up to 0 modulo 256: 00 10 00 01 AA sums to BB, so 45
      // completes it. On a mismatch data stays empty and raw holds the bytes.
      if (Sum8(frame_.raw) != 0) return Finish(FrameProblem::kBadChecksum);
      frame_.data.assign(frame_.raw.end() - 1 - frame_.declared_length, frame_.raw.end() - 1);
      return Finish(FrameProblem::kNone);
    case State::kEeprom:
      if (frame_.raw.size() < kEepromFrameBytes) return std::nullopt;
      frame_.address = frame_.raw[1];
      frame_.data = {frame_.raw[2]};
      // The sum is tested before the tail, so a frame with both wrong reports kBadChecksum.
      if (Sum8(frame_.raw) != 0) return Finish(FrameProblem::kBadChecksum);
      if (frame_.raw[3] != 0x01 || frame_.raw[4] != 0x00) return Finish(FrameProblem::kBadEepromTail);
      return Finish(FrameProblem::kNone);
    case State::kBootHeader:
      state_ = State::kBootBody;
      // Payload length plus two sum bytes. 04 00 00 04 is a whole frame with no payload: need_
      // starts at 2 and the sum is 0x0004.
      need_ = byte + 2u;
      return std::nullopt;
    case State::kBootBody: {
      if (--need_ > 0) return std::nullopt;
      const std::size_t n = frame_.raw.size();
      std::uint16_t sum = 0;
      // A 16-bit sum over everything but the last two bytes, which carry it high byte first.
      for (std::size_t i = 0; i + 2 < n; ++i) sum = static_cast<std::uint16_t>(sum + frame_.raw[i]);
      const std::uint16_t sent = static_cast<std::uint16_t>(frame_.raw[n - 2] << 8 | frame_.raw[n - 1]);
      frame_.data.assign(frame_.raw.begin() + 2, frame_.raw.end() - 2);
      return Finish(sum == sent ? FrameProblem::kNone : FrameProblem::kBadChecksum);
    }
    default:
      return std::nullopt;
  }
}

std::optional<Frame> FrameReader::Start(std::uint8_t byte) {
  frame_ = Frame{};
  frame_.raw.push_back(byte);
  if (byte >= 0x80) {
    frame_.kind = FrameKind::kCommand;
    frame_.command = byte;
    return Finish(FrameProblem::kNone);
  }
  if (byte == kEepromMark) {
    frame_.kind = FrameKind::kEeprom;
    state_ = State::kEeprom;
    return std::nullopt;
  }
  if (boot_allowed_ && byte == kBootHandOver) {
    frame_.kind = FrameKind::kBoot;
    frame_.command = byte;
    state_ = State::kBootHeader;
    return std::nullopt;
  }
  if (boot_allowed_ && byte == kBootAccess) {
    state_ = State::kZeroSeen;
    return std::nullopt;
  }
  frame_.kind = FrameKind::kBlock;
  state_ = State::kBlockHeader;
  need_ = 2u + static_cast<std::size_t>(length_bytes_);
  return std::nullopt;
}

std::optional<Frame> FrameReader::BlockHeaderByte(std::uint8_t) {
  if (--need_ > 0) return std::nullopt;
  const std::vector<std::uint8_t>& r = frame_.raw;
  frame_.address = static_cast<std::uint32_t>(r[0]) << 16 | static_cast<std::uint32_t>(r[1]) << 8 | r[2];
  frame_.declared_length = length_bytes_ == 2 ? (static_cast<std::uint32_t>(r[3]) << 8 | r[4]) : r[3];
  // A length equal to max_data_ still passes. The oversized frame is handed out here instead of
  // through Finish, which would return to the boundary and read the frame's data as new commands.
  if (frame_.declared_length > max_data_) {
    Frame bad = std::move(frame_);
    bad.problem = FrameProblem::kTooLong;
    frame_ = Frame{};
    state_ = State::kSwallow;
    return bad;
  }
  state_ = State::kBlockData;
  // A length of 0 leaves need_ at 1, so the checksum alone completes the frame.
  need_ = frame_.declared_length + 1u;  // data and checksum
  return std::nullopt;
}

std::optional<Frame> FrameReader::Finish(FrameProblem problem) {
  Frame done = std::move(frame_);
  done.problem = problem;
  // Gives frame_ a fresh value after the move and clears need_ for the next frame.
  Reset();
  return done;
}

}  // namespace orvanel::devsim
