/*
 * Checks how a byte stream is cut into commands, program blocks, EEPROM frames and boot frames.
 * Feed pushes bytes one at a time into a FrameReader and gathers the frames that complete, while
 * the reader keeps its state between calls. A table covers single frames, good and damaged, and
 * separate tests cover streams, overlong lengths and Reset. A long pseudo-random run at the end
 * checks that frame sizes stay bounded.
 */
#include "frame_reader.h"

#include <gtest/gtest.h>

#include "wire_bytes.h"

using namespace orvanel::devsim;
using namespace devsim_test;

namespace {

// Bytes of an unfinished frame give no result here but stay in the reader, so a later call with
// the same reader carries on from them.
std::vector<Frame> Feed(FrameReader& reader, const Bytes& bytes) {
  std::vector<Frame> frames;
  for (std::uint8_t b : bytes)
    if (auto f = reader.Push(b)) frames.push_back(std::move(*f));
  return frames;
}

// The step of 7 is odd, so no value repeats within 256 bytes, and a lost or shifted byte shows up
// in the comparison.
Bytes Counting(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return b;
}

// One wire sequence and the single frame it must give. `data` is compared only when `problem` is
// kNone, so the damaged cases leave it empty.
struct ReaderCase {
  const char* name;
  int length_bytes;
  bool boot_allowed;
  Bytes wire;
  FrameKind kind;
  std::uint8_t command;
  std::uint32_t address;
  Bytes data;
  FrameProblem problem;
};

class FrameReaderTable : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(FrameReaderTable, ParsesOneFrame) {
  const ReaderCase& c = GetParam();
  // The second argument is the largest data length taken: 256 with a two-byte length field, 64
  // with a one-byte field.
  FrameReader reader(c.length_bytes, c.length_bytes == 2 ? 256 : 64);
  reader.SetBootFramesAllowed(c.boot_allowed);
  const std::vector<Frame> frames = Feed(reader, c.wire);
  ASSERT_EQ(frames.size(), 1u);
  const Frame& f = frames[0];
  EXPECT_EQ(f.kind, c.kind);
  EXPECT_EQ(f.problem, c.problem);
  EXPECT_EQ(f.command, c.command);
  EXPECT_EQ(f.address, c.address);
  if (c.problem == FrameProblem::kNone) {
    EXPECT_EQ(f.data, c.data);
  }
  // The raw copy must hold the whole frame, checksum included, even when the frame is damaged.
  EXPECT_EQ(f.raw, c.wire);
  EXPECT_TRUE(reader.AtBoundary());
}

const Bytes kToken = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O'};

// Flips one bit of the last checksum byte. The length stays the same, so the frame still completes
// and fails on its sum alone.
Bytes Corrupted(Bytes b) {
  b.back() ^= 0x01;
  return b;
}

// The hard cases start with 0x00, which opens both a low-address block and an access boot frame. A
// block at 0x000F00 begins 00 0F, just like a boot frame with a 15-byte token, so only the
// boot_allowed flag separates them. EepromBadTail has a correct checksum, so that its 0x02 in
// place of 0x01 is what gets reported. The lambda turns each name into a test name, so names must
// be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameReaderTable,
    ::testing::Values(
        ReaderCase{"Pic18Block", 1, false, Block(0x000040, Counting(64)), FrameKind::kBlock, 0, 0x40, Counting(64), FrameProblem::kNone},
        ReaderCase{"Pic18ShortLastBlock", 1, false, Block(0x7E00, Counting(36)), FrameKind::kBlock, 0, 0x7E00, Counting(36), FrameProblem::kNone},
        ReaderCase{"Pic24TwoByteLength", 2, false, Block(0x000180, Counting(256), 2), FrameKind::kBlock, 0, 0x180, Counting(256), FrameProblem::kNone},
        ReaderCase{"Pic24Length44", 2, false, Block(0x000080, Counting(44), 2), FrameKind::kBlock, 0, 0x80, Counting(44), FrameProblem::kNone},
        ReaderCase{"EepromPic18", 1, false, Eeprom(0x02, 0xAB), FrameKind::kEeprom, 0, 0x02, {0xAB}, FrameProblem::kNone},
        ReaderCase{"EepromUnderTwoByteLength", 2, false, Eeprom(0xFF, 0x00), FrameKind::kEeprom, 0, 0xFF, {0x00}, FrameProblem::kNone},
        ReaderCase{"BadChecksum", 1, false, Corrupted(Block(0x40, Counting(64))), FrameKind::kBlock, 0, 0x40, {}, FrameProblem::kBadChecksum},
        ReaderCase{"EepromBadChecksum", 1, false, Corrupted(Eeprom(1, 2)), FrameKind::kEeprom, 0, 1, {}, FrameProblem::kBadChecksum},
        ReaderCase{"EepromBadTail", 1, false, WithChecksum({0x40, 1, 2, 0x02, 0x00}), FrameKind::kEeprom, 0, 1, {}, FrameProblem::kBadEepromTail},
        ReaderCase{"HandOverBootFrame", 1, true, Bytes{0x04, 0x00, 0x00, 0x04}, FrameKind::kBoot, 0x04, 0, {}, FrameProblem::kNone},
        ReaderCase{"AccessBootFrame", 1, true, Boot(0x00, kToken), FrameKind::kBoot, 0x00, 0, kToken, FrameProblem::kNone},
        ReaderCase{"BootFrameBadSum", 1, true, Corrupted(Boot(0x00, kToken)), FrameKind::kBoot, 0x00, 0, {}, FrameProblem::kBadChecksum},
        ReaderCase{"ZeroThenBlockWhileBootAllowed", 1, true, Block(0x000000, Counting(64)), FrameKind::kBlock, 0, 0, Counting(64), FrameProblem::kNone},
        ReaderCase{"ZeroIsBlockWhenBootNotAllowed", 1, false, Block(0x000F00, Counting(15)), FrameKind::kBlock, 0, 0xF00, Counting(15), FrameProblem::kNone},
        ReaderCase{"SearchByte", 1, true, Bytes{0xC5}, FrameKind::kCommand, 0xC5, 0, {}, FrameProblem::kNone},
        ReaderCase{"EntryByte", 2, false, Bytes{0xCC}, FrameKind::kCommand, 0xCC, 0, {}, FrameProblem::kNone}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

TEST(FrameReader, ChecksumMakesTheFrameAddUpToZero) {
  // Header and data add up to 0x1F0: the checksum is 0x10.
  const Bytes body = {0x00, 0x00, 0x40, 0x03, 0xFF, 0xAE, 0x00};
  ASSERT_EQ(WithChecksum(body).back(), 0x10);
  FrameReader reader;
  std::vector<Frame> frames = Feed(reader, WithChecksum(body));
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_TRUE(frames[0].Ok());
  Bytes off_by_one = body;
  // 0x1F0 + 0x11 = 0x201, whose low byte is 1 and not 0. Reusing the reader also shows that the
  // good frame left it ready for another.
  off_by_one.push_back(0x11);
  frames = Feed(reader, off_by_one);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].problem, FrameProblem::kBadChecksum);
}

TEST(FrameReader, BackToBackFramesAndCommandsSplitCorrectly) {
  FrameReader reader;
  // Nothing separates the frames, so a length misread in one would shift the start of those after
  // it. The short 10-byte block checks that the length field decides, not a fixed block size.
  const Bytes wire = Concat({Bytes{0xC2}, Bytes{0xCC}, Block(0, Counting(64)), Block(0x40, Counting(10)),
                             Eeprom(0, 1), Eeprom(1, 2)});
  const std::vector<Frame> frames = Feed(reader, wire);
  ASSERT_EQ(frames.size(), 6u);
  EXPECT_EQ(frames[0].kind, FrameKind::kCommand);
  EXPECT_EQ(frames[1].command, 0xCC);
  EXPECT_EQ(frames[3].address, 0x40u);
  EXPECT_EQ(frames[3].data.size(), 10u);
  EXPECT_EQ(frames[5].kind, FrameKind::kEeprom);
  EXPECT_EQ(frames[5].data, Bytes{2});
}

TEST(FrameReader, OverlongLengthIsReportedThenSwallowedUntilReset) {
  FrameReader reader(2, 256);
  // The length 0x0101 is one above the limit of 256. The report comes as soon as the length is
  // read, without waiting for data.
  std::vector<Frame> frames = Feed(reader, {0x00, 0x00, 0x00, 0x01, 0x01});  // 257 bytes announced
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].problem, FrameProblem::kTooLong);
  // A valid frame is swallowed here because the reader no longer trusts where frames start; only
  // the Reset below makes it listen again.
  EXPECT_TRUE(Feed(reader, Block(0, Counting(4), 2)).empty());
  reader.Reset();
  frames = Feed(reader, Block(0, Counting(4), 2));
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_TRUE(frames[0].Ok());
}

TEST(FrameReader, ResetDropsAPartialFrame) {
  FrameReader reader;
  const Bytes full = Block(0x80, Counting(64));
  EXPECT_TRUE(Feed(reader, Bytes(full.begin(), full.begin() + 20)).empty());
  reader.Reset();
  const std::vector<Frame> frames = Feed(reader, full);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_TRUE(frames[0].Ok());
  EXPECT_EQ(frames[0].address, 0x80u);
}

}  // namespace

namespace {

// The seed is fixed, so a failure repeats on each run. The state carries over from width 1 to
// width 2, which gives the second reader different bytes.
TEST(FrameReader, ArbitraryBytesKeepFramesBounded) {
  std::uint32_t state = 12345;
  for (int width = 1; width <= 2; ++width) {
    FrameReader reader(width, width == 2 ? 256 : 64);
    for (int i = 0; i < 200000; ++i) {
      state = state * 1103515245u + 12345u;
      if (i % 997 == 0) reader.SetBootFramesAllowed(((state >> 8) & 1) != 0);
      // Random bytes soon announce an overlong block, after which the reader swallows its input.
      // Without regular resets most of the loop would test nothing.
      if (i % 4099 == 0) reader.Reset();
      // Takes bits 16 to 23, because the low bits of this kind of generator repeat after short
      // periods.
      if (auto f = reader.Push(static_cast<std::uint8_t>(state >> 16))) {
        // The largest block has 3 address bytes, 2 length bytes, 256 data bytes and 1 checksum
        // byte, 262 in total.
        ASSERT_LE(f->raw.size(), 5u + 256u + 1u);
        if (f->Ok() && f->kind == FrameKind::kBlock) {
          ASSERT_EQ(f->data.size(), f->declared_length);
        }
      }
    }
  }
}

}  // namespace
